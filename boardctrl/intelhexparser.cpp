/*
 * Reads and writes Intel HEX text against a HexModel. read() takes lines from the device through
 * LineReader and parses each into a HexLine placed at the current extended address. It stores data
 * records in the target column, stops at the end-of-file record or the first bad line, and then
 * cleans the model. Writing runs writeRecords(), which asks nextRecord() for one record at a time
 * and buffers the text. nextRecord() and findInitialAddress() read column 0 and keep their place
 * in m_nextAddress and m_word, and createLine() continues from there.
 */
#include "intelhexparser.h"

#include "hexmodel.h"
#include "hexrecordtext.h"

#include <QDebug>
#include <QIODevice>

#include <cstring>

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
    // Case is ignored, so "HEX" matches; the suffix is given without its dot.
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

namespace {

// Lines of a device, read a block of the file at a time. A line is handed out
// without its line end ("\n", or "\r\n"; a "\r" at the very end of the
// text goes too) and stays valid until the next call.
class LineReader
{
public:
    enum Result { Line, TooLong, End };

    explicit LineReader(QIODevice &device)
        : m_device(device)
    {
        // A whole chunk still fits after the longest unfinished line that can be carried over, its
        // "\r" included.
        m_buffer.resize(Chunk + HexRecordText::MaxLineLength + 2);
    }

    Result next(const char *&line, int &length)
    {
        for (;;) {
            char *data = m_buffer.data();
            const int pending = m_end - m_pos;
            const auto *newline = static_cast<const char *>(std::memchr(data + m_pos, '\n', size_t(pending)));
            line = data + m_pos;
            if (newline) {
                length = int(newline - line);
                // The position moves past the "\n" before the "\r" is cut from the length.
                m_pos += length + 1;
                if (length > 0 && line[length - 1] == '\r')
                    --length;
                return length > HexRecordText::MaxLineLength ? TooLong : Line;
            }
            // Without its line end yet: too long once it is longer than the
            // longest record and a "\r" that may end it.
            length = pending;
            // MaxLineLength is 521. 523 pending bytes without a "\n" are always too long; 522 are
            // too long only if the last one is not "\r".
            if (pending > HexRecordText::MaxLineLength + 1
                || (pending == HexRecordText::MaxLineLength + 1 && line[pending - 1] != '\r')) {
                return TooLong;
            }
            // At the device's end the rest is a last line without a line end, and an empty rest
            // ends the reading.
            if (m_atEnd) {
                if (pending == 0)
                    return End;
                m_pos = m_end;
                if (line[length - 1] == '\r')
                    --length;
                return Line;
            }
            // The unfinished line moves to the front before the next read, so a line never
            // straddles the buffer's end; a result of got <= 0 finishes the reading in the next
            // round.
            std::memmove(data, line, size_t(pending));
            m_pos = 0;
            m_end = pending;
            const qint64 got = m_device.read(data + m_end, Chunk);
            if (got <= 0)
                m_atEnd = true;
            else
                m_end += int(got);
        }
    }

private:
    static constexpr int Chunk = 64 * 1024;

    QIODevice &m_device;
    QByteArray m_buffer;
    int m_pos = 0;
    int m_end = 0;
    bool m_atEnd = false;
};

// Diagnostics show the start of a bad line only.
const int ShownLength = 80;

void reportBadLine(const char *line, int length, bool tooLong)
{
    QDebug debug = qDebug();
    debug << "hexline invalid" << QString::fromLatin1(line, qMin(length, ShownLength));
    if (tooLong)
        debug << qPrintable(QStringLiteral("(line longer than %1 characters)").arg(HexRecordText::MaxLineLength));
    else if (length > ShownLength)
        debug << qPrintable(QStringLiteral("(first %1 of %2 characters)").arg(ShownLength).arg(length));
}

} // namespace

bool IntelHexParser::read(QIODevice &device, int column)
{
    // Cleared first, so a read that stops early leaves it false.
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
    LineReader lines(device);
    const char *text = nullptr;
    int length = 0;
    for (LineReader::Result result; (result = lines.next(text, length)) != LineReader::End;) {
        if (result == LineReader::TooLong) {
            reportBadLine(text, length, true);
            ok = false;
            break;
        }
        line.parseLine(QLatin1String(text, length));
        // Each record takes the offset of the last address record before it; before any address
        // record the offset is 0.
        line.setAddressOffset(m_word);

        const HexLine::RecordType type = line.getRecordType();
        const bool addressRecord = type == HexLine::EXTENDED_SEGMENT_ADDRESS_RECORD
                                   || type == HexLine::EXTENDED_LINEAR_ADDRESS_RECORD;
        // An address record without its two address bytes cannot place
        // what follows; it fails the read like any other bad line.
        if (!line.isValid() || (addressRecord && line.getLength() < 2)) {
            reportBadLine(text, length, false);
            ok = false;
            break;
        }

        bool endOfFile = false;
        switch (type) {
        case HexLine::DATA_RECORD:
            m_model->setData(line, target);
            break;
        case HexLine::END_OF_FILE_RECORD:
            endOfFile = m_endOfFileRecord = true;
            break;
        case HexLine::EXTENDED_SEGMENT_ADDRESS_RECORD:
        case HexLine::EXTENDED_LINEAR_ADDRESS_RECORD: {
            const QByteArray data = line.getContent();
            // The two bytes are big-endian: 0x12 0x34 give 0x1234, which becomes a segment offset
            // of 0x12340 or a linear one of 0x12340000.
            const quint32 word = quint32(quint8(data.at(0))) * 256 + quint8(data.at(1));
            m_word = type == HexLine::EXTENDED_SEGMENT_ADDRESS_RECORD ? word * 16 : word * 65536;
            break;
        }
        default:
            break;
        }
        if (endOfFile)
            break;
    }

    m_validParse = ok;
    device.close();
    // This runs after a bad line too, so column 0 takes the bytes stored before it.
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
    const int MaxData = 16;
    const int Flush = 64 * 1024;
    m_word = 0; // the upper 16 address bits announced so far
    resetNextAddress();
    // Room for Flush characters plus one more record: 11 characters, 32 data digits and a "\n".
    QByteArray text(Flush + 16 + 2 * MaxData, Qt::Uninitialized);
    int used = 0;
    // One spare byte for the look-ahead that nextRecord() reads past a full record.
    uchar data[MaxData + 1];
    for (;;) {
        HexLine::RecordType type = HexLine::END_OF_FILE_RECORD;
        quint16 address = 0;
        const int length = nextRecord(MaxData, type, address, data);
        used += HexRecordText::write(text.data() + used, quint8(type), address, data, length);
        text[used++] = '\n';
        const bool last = type == HexLine::END_OF_FILE_RECORD;
        // A short write fails the whole write, and the end-of-file record always flushes what
        // remains.
        if (last || used >= Flush) {
            if (device.write(text.constData(), used) != used)
                return false;
            used = 0;
        }
        if (last)
            return true;
    }
}

HexLine IntelHexParser::createLine(uchar maxLength)
{
    HexLine::RecordType type = HexLine::END_OF_FILE_RECORD;
    quint16 address = 0;
    // maxLength + 1 bytes leave room for the look-ahead, and the array is then cut to the record's
    // length.
    QByteArray content(maxLength + 1, Qt::Uninitialized);
    const int length = nextRecord(maxLength, type, address, reinterpret_cast<uchar *>(content.data()));
    content.truncate(length);
    HexLine line;
    line.setRecordType(type);
    line.setStartAddress(address);
    line.setContent(content);
    line.setValid(true);
    return line;
}

int IntelHexParser::nextRecord(uchar maxLength, HexLine::RecordType &type, quint16 &address, uchar *data)
{
    const quint64 highest = getHighestAddress();
    // m_nextAddress keeps the start that was found, so a call made after the end returns at once.
    const quint64 start = findInitialAddress(m_nextAddress);
    m_nextAddress = start;
    address = 0;

    if (start > highest) {
        type = HexLine::END_OF_FILE_RECORD;
        return 0;
    }

    const quint32 upper = quint32(start >> 16);
    // A new 64 KiB block first gets an extended linear address record: start 0x12345 gives 0x0001.
    // m_nextAddress stays at start for the data record that follows.
    if (upper != m_word) {
        m_word = upper;
        type = HexLine::EXTENDED_LINEAR_ADDRESS_RECORD;
        data[0] = uchar(upper >> 8);
        data[1] = uchar(upper);
        return 2;
    }

    // A lone 0xFF between other bytes is written; two in a row end the
    // record. The byte after the longest record decides about its last one.
    m_model->readContent(start, 0, data, maxLength + 1);
    int length = 0;
    // Bytes 01 FF 02 FF FF give length 3. Since start holds a byte other than 0xFF, a record has
    // at least one byte when maxLength is above 0.
    while (length < maxLength && !(data[length] == 0xFF && data[length + 1] == 0xFF))
        ++length;
    type = HexLine::DATA_RECORD;
    address = quint16(start & 0xFFFF);
    m_nextAddress = start + quint64(length);
    return length;
}

quint64 IntelHexParser::findInitialAddress(quint64 address) const
{
    const quint64 highest = getHighestAddress();
    // No model, or a start past the highest address, gives highest + 1, the end that nextRecord()
    // tests for.
    if (!m_model || address > highest)
        return qMax(address, highest + 1);
    const qint64 next = m_model->nextUsedAddress(address, 0);
    return next < 0 || quint64(next) > highest ? highest + 1 : quint64(next);
}

void IntelHexParser::resetNextAddress()
{
    // m_word is left as it is here, because writeRecords() sets it to 0 itself.
    m_nextAddress = 0;
}
