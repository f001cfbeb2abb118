#pragma once

// Intel HEX files made independently of the board library's writer.

#include <QByteArray>
#include <QMap>

namespace intelhextext {

// An Intel HEX file of the given runs (address -> bytes): data records of at
// most 16 bytes, an extended linear address record before data above 64 KiB,
// then the end-of-file record.
inline QByteArray intelHex(const QMap<uint, QByteArray> &runs)
{
    QByteArray text;
    auto record = [&text](uint address, int type, const QByteArray &data) {
        QByteArray bytes;
        bytes.append(char(data.size()));
        bytes.append(char((address >> 8) & 0xFF));
        bytes.append(char(address & 0xFF));
        bytes.append(char(type));
        bytes.append(data);
        uchar sum = 0;
        for (char byte : bytes)
            sum = uchar(sum + uchar(byte));
        bytes.append(char(uchar(0x100 - sum)));
        text += ':' + bytes.toHex().toUpper() + '\n';
    };
    uint upper = 0;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
        for (int offset = 0; offset < it.value().size(); offset += 16) {
            const uint address = it.key() + uint(offset);
            if (address >> 16 != upper) {
                upper = address >> 16;
                QByteArray word;
                word.append(char(upper >> 8)).append(char(upper & 0xFF));
                record(0, 4, word);
            }
            record(address, 0, it.value().mid(offset, 16));
        }
    }
    record(0, 1, QByteArray());
    return text;
}

} // namespace intelhextext
