#include "hexline.h"

#include <QDebug>

namespace {

// Value of a hex digit, or -1 for any other character.
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The text as an unsigned base-16 number; 0 unless every character is a hex
// digit (an empty text is 0 too).
quint32 hexValue(const QStringRef &text)
{
    quint32 value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return 0;
        value = (value << 4) | quint32(digit);
    }
    return value;
}

const char lowerDigits[] = "0123456789abcdef";
const char upperDigits[] = "0123456789ABCDEF";

void appendByte(QString &text, quint8 value, const char *digits)
{
    text += QLatin1Char(digits[value >> 4]);
    text += QLatin1Char(digits[value & 0xF]);
}

} // namespace

HexLine::HexLine(QObject *parent)
    : QObject(parent)
{
    clear();
}

HexLine::HexLine(const HexLine &other)
    : QObject(other.parent())
{
    copy(other);
}

HexLine &HexLine::operator=(const HexLine &other)
{
    copy(other);
    return *this;
}

void HexLine::copy(const HexLine &other)
{
    if (&other == this)
        return;
    m_recordType = other.m_recordType;
    m_startAddress = other.m_startAddress;
    m_addressOffset = other.m_addressOffset;
    m_content = other.m_content;
    m_valid = other.m_valid;
}

void HexLine::clear()
{
    m_valid = false;
    m_recordType = UNKNOWN_RECORD;
    m_startAddress = 0;
    m_content.clear();
    m_addressOffset = 0;
}

bool HexLine::isValid() const { return m_valid; }
void HexLine::setValid(bool valid) { m_valid = valid; }
HexLine::RecordType HexLine::getRecordType() const { return RecordType(m_recordType); }
void HexLine::setRecordType(RecordType type) { m_recordType = type; }
quint32 HexLine::getStartAddress() const { return m_startAddress + m_addressOffset; }

void HexLine::setStartAddress(quint32 address)
{
    m_startAddress = address;
    m_addressOffset = 0;
}

quint32 HexLine::getAddressOffset() const { return m_addressOffset; }
void HexLine::setAddressOffset(quint32 offset) { m_addressOffset = offset; }
QByteArray HexLine::getContent() const { return m_content; }
void HexLine::setContent(const QByteArray &content) { m_content = content; }
int HexLine::getLength() const { return m_content.size(); }

void HexLine::parseLine(const QString &line)
{
    clear();
    m_valid = true;

    if (!line.startsWith(QLatin1Char(':'))) {
        qDebug() << "Doesn't start with :";
        m_valid = false;
        return;
    }

    // Each field takes what is left when the line is short.
    int pos = 1;
    auto take = [&line, &pos](int count) {
        const QString field = line.mid(pos, count);
        pos += field.size();
        return field;
    };
    const quint8 count = getByteFromString(take(2));
    const QString address = take(4);
    const quint8 type = getByteFromString(take(2));
    const QString data = take(2 * count);
    const quint8 checksum = getByteFromString(take(2));

    m_startAddress = getWordFromString(address);
    m_recordType = getRecordTypeFromByte(type);
    m_content = getByteArrayFromString(data);

    const quint8 computed = calculateCRC();
    if (checksum != computed) {
        qDebug() << "Invalid CRC" << Qt::hex << Qt::showbase << uint(checksum) << uint(computed);
        m_valid = false;
    }
    if (m_content.size() != count) {
        qDebug() << "Wrong length" << Qt::hex << Qt::showbase << uint(count) << m_content.size();
        m_valid = false;
    }
    if (m_recordType == UNKNOWN_RECORD) {
        qDebug() << "Unknown record";
        m_valid = false;
    }
}

void HexLine::parseLine(const QByteArray &record)
{
    QString line;
    line.reserve(1 + 2 * record.size());
    line += QLatin1Char(':');
    for (const char byte : record)
        appendByte(line, quint8(byte), lowerDigits);
    parseLine(line);
}

QString HexLine::toString() const
{
    QString line;
    line.reserve(11 + 2 * m_content.size());
    line += QLatin1Char(':');
    appendByte(line, quint8(m_content.size()), upperDigits);
    appendByte(line, quint8(m_startAddress >> 8), upperDigits);
    appendByte(line, quint8(m_startAddress), upperDigits);
    appendByte(line, quint8(m_recordType), upperDigits);
    for (const char byte : m_content)
        appendByte(line, quint8(byte), upperDigits);
    appendByte(line, calculateCRC(), upperDigits);
    return line;
}

QByteArray HexLine::toByteArray() const
{
    const quint32 address = getStartAddress();
    QByteArray bytes;
    bytes.reserve(4 + m_content.size());
    bytes.append(char(m_content.size() & 0xFF));
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
    bytes.append(char(m_recordType & 0xFF));
    bytes.append(m_content);
    return bytes;
}

quint8 HexLine::calculateCRC() const
{
    quint8 sum = quint8(m_content.size());
    sum += quint8(m_startAddress >> 8);
    sum += quint8(m_startAddress);
    sum += quint8(m_recordType);
    for (const char byte : m_content)
        sum += quint8(byte);
    return quint8(0x100 - sum);
}

quint8 HexLine::getByteFromString(const QString &text) const
{
    return quint8(hexValue(QStringRef(&text)));
}

quint16 HexLine::getWordFromString(const QString &text) const
{
    const quint32 high = hexValue(QStringRef(&text).left(2));
    const quint32 low = hexValue(QStringRef(&text).right(2)) & 0xFF;
    return quint16(256 * high + low);
}

QByteArray HexLine::getByteArrayFromString(const QString &text) const
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (int i = 0; i + 1 < text.size(); i += 2)
        bytes.append(char(hexValue(text.midRef(i, 2))));
    return bytes;
}

QString HexLine::writeByteFromquint8(quint8 value) const
{
    QString text;
    appendByte(text, value, lowerDigits);
    return text;
}

QString HexLine::writeWordFromquint16(quint16 value) const
{
    QString text;
    appendByte(text, quint8(value >> 8), lowerDigits);
    appendByte(text, quint8(value), lowerDigits);
    return text;
}

HexLine::RecordType HexLine::getRecordTypeFromByte(quint8 value) const
{
    return value <= START_LINEAR_ADDRESS_RECORD ? RecordType(value) : UNKNOWN_RECORD;
}
