#pragma once

#include <QtGlobal>

// The text form of Intel HEX records, shared by HexLine and the Intel HEX
// reader and writer, which work on Latin-1 bytes rather than QString.
namespace HexRecordText {

// The longest valid record: ":", count, address, type, 255 data bytes and
// the checksum.
constexpr int MaxLineLength = 1 + 2 + 4 + 2 + 2 * 255 + 2;

// Value of each character as a hex digit in either case, -1 for any other.
struct DigitTable {
    constexpr DigitTable()
        : values()
    {
        for (int c = 0; c < 256; ++c)
            values[c] = -1;
        for (int d = 0; d < 10; ++d)
            values['0' + d] = qint8(d);
        for (int d = 0; d < 6; ++d) {
            values['a' + d] = qint8(10 + d);
            values['A' + d] = qint8(10 + d);
        }
    }
    qint8 values[256];
};
inline constexpr DigitTable digitTable{};

inline int digitValue(char c)
{
    return digitTable.values[uchar(c)];
}

// The characters as an unsigned base-16 number; 0 unless every one is a hex
// digit (no characters give 0 too); digits beyond eight shift out.
inline quint32 value(const char *text, int length)
{
    if (length == 2) {
        const int high = digitValue(text[0]);
        const int low = digitValue(text[1]);
        return (high | low) < 0 ? 0 : quint32(high << 4 | low);
    }
    quint32 result = 0;
    for (int i = 0; i < length; ++i) {
        const int digit = digitValue(text[i]);
        if (digit < 0)
            return 0;
        result = (result << 4) | quint32(digit);
    }
    return result;
}

// Two's complement of the sum of the record's bytes; the count byte is the
// low 8 bits of the data length.
inline quint8 checksum(quint8 type, quint16 address, const quint8 *data, int length)
{
    quint8 sum = quint8(length) + quint8(address >> 8) + quint8(address) + type;
    for (int i = 0; i < length; ++i)
        sum += data[i];
    return quint8(0x100 - sum);
}

// Writes the record as an upper-case line without line end into `out`,
// which has room for 11 + 2 * length characters; returns that number.
inline int write(char *out, quint8 type, quint16 address, const quint8 *data, int length)
{
    static const char digits[] = "0123456789ABCDEF";
    char *p = out;
    auto put = [&p](quint8 byte) {
        *p++ = digits[byte >> 4];
        *p++ = digits[byte & 0xF];
    };
    *p++ = ':';
    put(quint8(length));
    put(quint8(address >> 8));
    put(quint8(address));
    put(type);
    for (int i = 0; i < length; ++i)
        put(data[i]);
    put(checksum(type, address, data, length));
    return int(p - out);
}

} // namespace HexRecordText
