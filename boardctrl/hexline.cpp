/*
 * Parses one Intel HEX record into its type, 16-bit address and data bytes, checks it, and prints
 * it back as text or raw bytes. Every parseLine() overload ends in the Latin-1 one: a QString is
 * converted to Latin-1, and a raw record is first written out as hex text. A short line is not cut
 * off early; each field takes what is left, so the fault shows as a checksum or length mismatch
 * and isValid() turns false. Only getStartAddress() and toByteArray() add the address offset.
 */
#include "hexline.h"

#include "hexrecordtext.h"

#include <QDebug>

namespace {

// The text as an unsigned base-16 number; 0 unless every character is a hex
// digit (an empty text is 0 too).
quint32 hexValue(const QString &text)
{
    const QByteArray latin = text.toLatin1(); // anything else is no digit
    return HexRecordText::value(latin.constData(), latin.size());
}

const char lowerDigits[] = "0123456789abcdef";

void appendByte(QString &text, quint8 value, const char *digits)
{
    // The high nibble comes first: 0x3C gives "3c".
    text += QLatin1Char(digits[value >> 4]);
    text += QLatin1Char(digits[value & 0xF]);
}

} // namespace

HexLine::HexLine(QObject *parent)
    : QObject(parent)
{
    clear();
}

// QObject cannot be copied, so the base is built fresh with the source's parent and only the
// fields are copied.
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
// A record address of 0x1000 with an offset of 0x20000 gives 0x21000; the sum wraps within 32
// bits.
quint32 HexLine::getStartAddress() const { return m_startAddress + m_addressOffset; }

void HexLine::setStartAddress(quint32 address)
{
    m_startAddress = address;
    // A reader must therefore set the offset after the address.
    m_addressOffset = 0;
}

quint32 HexLine::getAddressOffset() const { return m_addressOffset; }
void HexLine::setAddressOffset(quint32 offset) { m_addressOffset = offset; }
QByteArray HexLine::getContent() const { return m_content; }
void HexLine::setContent(const QByteArray &content) { m_content = content; }
int HexLine::getLength() const { return m_content.size(); }

void HexLine::parseLine(const QString &line)
{
    // Characters beyond Latin-1 become '?', which is no hex digit either.
    const QByteArray latin = line.toLatin1();
    parseLine(QLatin1String(latin.constData(), latin.size()));
}

void HexLine::parseLine(QLatin1String line)
{
    // As clear(), but the content keeps its buffer for the next line.
    m_valid = true;
    m_recordType = UNKNOWN_RECORD;
    m_startAddress = 0;
    m_content.resize(0);
    m_addressOffset = 0;

    const char *text = line.data();
    const int size = line.size();
    if (size == 0 || text[0] != ':') {
        qDebug() << "Doesn't start with :";
        m_valid = false;
        return;
    }

    // Each field takes what is left when the line is short.
    int pos = 1;
    // take() points field at pos and consumes up to count characters; on ":10" it gives 2 for the
    // count field and 0 for every field after it.
    auto take = [text, size, &pos](int count, const char *&field) {
        field = text + pos;
        const int n = qMin(count, size - pos);
        pos += n;
        return n;
    };
    const char *field = nullptr;
    int n = take(2, field);
    const quint8 count = quint8(HexRecordText::value(field, n));
    // The address is 256 times its first two characters plus its last two.
    n = take(4, field);
    // With the four characters 1234 this gives 0x12 * 256 + 0x34 = 0x1234; with fewer characters,
    // half shrinks so both halves stay inside the field.
    const int half = qMin(n, 2);
    m_startAddress = quint16(256 * HexRecordText::value(field, half)
                             + (HexRecordText::value(field + n - half, half) & 0xFF));
    n = take(2, field);
    // Types above 5 become UNKNOWN_RECORD, which is refused below.
    m_recordType = getRecordTypeFromByte(quint8(HexRecordText::value(field, n)));
    n = take(2 * count, field);
    // A cut-off data field with an odd number of characters drops its last lone character.
    m_content.resize(n / 2);
    char *content = m_content.data();
    for (int i = 0; i + 1 < n; i += 2)
        content[i / 2] = char(HexRecordText::value(field + i, 2));
    n = take(2, field);
    const quint8 checksum = quint8(HexRecordText::value(field, n));

    // The checksum is computed from the parsed fields, so characters after the checksum field are
    // never examined.
    const quint8 computed = calculateCRC();
    if (checksum != computed) {
        qDebug() << "Invalid CRC" << Qt::hex << Qt::showbase << uint(checksum) << uint(computed);
        m_valid = false;
    }
    if (m_content.size() != count) {
        qDebug() << "Wrong length" << Qt::hex << Qt::showbase << uint(count) << m_content.size();
        m_valid = false;
    }
    // All three checks run, so every fault found is logged.
    if (m_recordType == UNKNOWN_RECORD) {
        qDebug() << "Unknown record";
        m_valid = false;
    }
}

void HexLine::parseLine(const QByteArray &record)
{
    QString line;
    line.reserve(1 + 2 * record.size());
    // The record's own count and checksum bytes become fields of the text, so the same checks
    // apply to them.
    line += QLatin1Char(':');
    for (const char byte : record)
        appendByte(line, quint8(byte), lowerDigits);
    parseLine(line);
}

QString HexLine::toString() const
{
    // The 11 characters are the colon, the count, four address digits, the type and the checksum.
    QByteArray text(11 + 2 * m_content.size(), Qt::Uninitialized);
    HexRecordText::write(text.data(), quint8(m_recordType), quint16(m_startAddress),
                         reinterpret_cast<const quint8 *>(m_content.constData()), m_content.size());
    return QString::fromLatin1(text);
}

QByteArray HexLine::toByteArray() const
{
    const quint32 address = getStartAddress();
    QByteArray bytes;
    bytes.reserve(4 + m_content.size());
    bytes.append(char(m_content.size() & 0xFF));
    // Address bits above 15 are dropped.
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
    bytes.append(char(m_recordType & 0xFF));
    bytes.append(m_content);
    return bytes;
}

quint8 HexLine::calculateCRC() const
{
    return HexRecordText::checksum(quint8(m_recordType), quint16(m_startAddress),
                                   reinterpret_cast<const quint8 *>(m_content.constData()), m_content.size());
}

quint8 HexLine::getByteFromString(const QString &text) const
{
    return quint8(hexValue(text));
}

quint16 HexLine::getWordFromString(const QString &text) const
{
    const quint32 high = hexValue(text.left(2));
    // With the four characters 1234 the result is 0x1234; only the first two and the last two
    // characters are read.
    const quint32 low = hexValue(text.right(2)) & 0xFF;
    return quint16(256 * high + low);
}

QByteArray HexLine::getByteArrayFromString(const QString &text) const
{
    const QByteArray latin = text.toLatin1();
    QByteArray bytes;
    bytes.reserve(latin.size() / 2);
    // An odd trailing character is ignored.
    for (int i = 0; i + 1 < latin.size(); i += 2)
        bytes.append(char(HexRecordText::value(latin.constData() + i, 2)));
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
