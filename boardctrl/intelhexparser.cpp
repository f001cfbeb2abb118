#include "intelhexparser.h"

#include "hexmodel.h"

#include <QDebug>
#include <QIODevice>

IntelHexParser::IntelHexParser(QObject *parent)
    : AbstractHexFileParser(parent)
{
}

IntelHexParser::IntelHexParser(AbstractHexFileParser *source, QObject *parent)
    : AbstractHexFileParser(source, parent)
{
}

bool IntelHexParser::supports(const QString &suffix)
{
    return suffix.compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0;
}

QStringList IntelHexParser::supportedReadFormats()
{
    return {QStringLiteral("hex")};
}

QStringList IntelHexParser::supportedWriteFormats()
{
    return {QStringLiteral("hex")};
}

bool IntelHexParser::read(QIODevice &device, int column)
{
    m_validParse = false;
    if (!m_model)
        return false;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return false;

    const uchar target = setColumn(device, column);
    m_word = 0; // the current address offset
    m_endOfFileRecord = false;

    bool ok = true;
    HexLine line;
    const QByteArray content = device.readAll();
    int pos = 0;
    while (pos < content.size()) {
        int end = content.indexOf('\n', pos);
        const int next = end < 0 ? content.size() : end + 1;
        if (end < 0)
            end = content.size();
        if (end > pos && content.at(end - 1) == '\r')
            --end;
        const QString lineText = QString::fromLatin1(content.constData() + pos, end - pos);
        pos = next;
        line.parseLine(lineText);
        line.setAddressOffset(m_word);

        const HexLine::RecordType type = line.getRecordType();
        const bool addressRecord = type == HexLine::EXTENDED_SEGMENT_ADDRESS_RECORD
                                   || type == HexLine::EXTENDED_LINEAR_ADDRESS_RECORD;
        // An address record without its two address bytes cannot place
        // what follows; it fails the read like any other bad line.
        if (!line.isValid() || (addressRecord && line.getLength() < 2)) {
            qDebug() << "hexline invalid" << lineText;
            ok = false;
            break;
        }

        const QByteArray data = line.getContent();
        const quint32 addressWord = addressRecord
                                        ? quint32(quint8(data.at(0))) * 256 + quint8(data.at(1))
                                        : 0;
        bool endOfFile = false;
        switch (type) {
        case HexLine::DATA_RECORD:
            m_model->setData(line, target);
            break;
        case HexLine::END_OF_FILE_RECORD:
            endOfFile = m_endOfFileRecord = true;
            break;
        case HexLine::EXTENDED_SEGMENT_ADDRESS_RECORD:
            m_word = addressWord * 16;
            break;
        case HexLine::EXTENDED_LINEAR_ADDRESS_RECORD:
            m_word = addressWord * 65536;
            break;
        default:
            break;
        }
        if (endOfFile)
            break;
    }

    m_validParse = ok;
    device.close();
    m_model->clean();
    return ok;
}

bool IntelHexParser::write(QIODevice &device)
{
    if (!m_model || device.isOpen())
        return false;
    return writeDevice(device, [this](QIODevice &out) { return writeRecords(out); });
}

bool IntelHexParser::writeRecords(QIODevice &device)
{
    m_word = 0; // the upper 16 address bits announced so far
    resetNextAddress();
    for (;;) {
        const HexLine line = createLine(16);
        const QByteArray text = line.toString().toLatin1() + '\n';
        if (device.write(text) != text.size())
            return false;
        if (line.getRecordType() == HexLine::END_OF_FILE_RECORD)
            return true;
    }
}

HexLine IntelHexParser::createLine(uchar maxLength)
{
    HexLine line;
    const quint64 highest = getHighestAddress();
    const quint64 address = findInitialAddress(m_nextAddress);
    m_nextAddress = address;

    if (address > highest) {
        line.setRecordType(HexLine::END_OF_FILE_RECORD);
        line.setStartAddress(0);
        line.setValid(true);
        return line;
    }

    const quint32 upper = quint32(address >> 16);
    if (upper != m_word) {
        m_word = upper;
        QByteArray content;
        content.append(char(upper >> 8));
        content.append(char(upper));
        line.setRecordType(HexLine::EXTENDED_LINEAR_ADDRESS_RECORD);
        line.setStartAddress(0);
        line.setContent(content);
        line.setValid(true);
        return line;
    }

    // A lone 0xFF between other bytes is written; two in a row end the
    // record.
    auto byteAt = [this](quint64 a) -> uint { return a > 0xFFFFFFFFu ? 0xFF : getValueAtAddress(uint(a)); };
    QByteArray content;
    content.reserve(maxLength);
    uint byte = byteAt(address);
    for (uint i = 0; i < maxLength; ++i) {
        const uint following = byteAt(address + i + 1);
        if (byte == 0xFF && following == 0xFF)
            break;
        content.append(char(byte));
        byte = following;
    }
    line.setRecordType(HexLine::DATA_RECORD);
    line.setStartAddress(quint32(address & 0xFFFF));
    line.setContent(content);
    line.setValid(true);
    m_nextAddress = address + quint64(content.size());
    return line;
}

quint64 IntelHexParser::findInitialAddress(quint64 address) const
{
    const quint64 highest = getHighestAddress();
    if (!m_model || address > highest)
        return qMax(address, highest + 1);
    const qint64 next = m_model->nextUsedAddress(address, 0);
    return next < 0 || quint64(next) > highest ? highest + 1 : quint64(next);
}

void IntelHexParser::resetNextAddress()
{
    m_nextAddress = 0;
}
