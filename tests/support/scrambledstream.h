#pragma once

// Scrambled ("ehex") files made and taken apart independently of the board
// library, with a pad the test chooses: a data stream (format of Qt 4.6) of
// byte arrays, one per record (count, address bits 8-15, bits 0-7, bytes),
// every record byte combined by exclusive-or with the pad byte at a
// position that runs on across the records.

#include <QByteArray>
#include <QDataStream>
#include <QList>

namespace scrambledstream {

// The bytes combined with the pad from `position` on; moves it on.
inline QByteArray scramble(const QByteArray &pad, QByteArray bytes, int &position)
{
    for (char &b : bytes)
        b = char(quint8(b) ^ quint8(pad.at(position++ % pad.size())));
    return bytes;
}

// A scrambled file of the records as they read before scrambling.
inline QByteArray stream(const QByteArray &pad, const QList<QByteArray> &records)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    int position = 0;
    for (const QByteArray &record : records)
        out << scramble(pad, record, position);
    return bytes;
}

// The record of a run of at most 255 bytes at a 16-bit address.
inline QByteArray record(quint16 address, const QByteArray &bytes)
{
    QByteArray result;
    result.append(char(bytes.size())).append(char(address >> 8)).append(char(address & 0xFF));
    return result + bytes;
}

} // namespace scrambledstream
