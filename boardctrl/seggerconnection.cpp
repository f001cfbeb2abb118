/*
 * Wraps a J-Link probe's serial number as a connection that never opens. serialNumberBytes gives
 * it most significant byte first, so 0x12345678 becomes 12 34 56 78.
 */
#include "seggerconnection.h"

SeggerConnection::SeggerConnection(QObject *parent)
    : Connection(parent)
{
}

void SeggerConnection::setSerialNumber(uint serialNumber)
{
    m_probeSerialNumber = serialNumber;
}

QByteArray SeggerConnection::serialNumberBytes() const
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(m_probeSerialNumber >> (8 * (3 - i)));
    return bytes;
}

bool SeggerConnection::open()
{
    // Marked closed on every call, so a board never sees this transport as open.
    m_open = false;
    return false;
}
