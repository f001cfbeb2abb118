#pragma once

#include "connection.h"

#include <QByteArray>

// A transport that only carries a J-Link probe's serial number. It never
// opens: probes are reached through the J-Link library.
class SeggerConnection : public Connection
{
    Q_OBJECT

public:
    explicit SeggerConnection(QObject *parent = nullptr);

    void setSerialNumber(uint serialNumber);
    // The serial number, most significant byte first.
    QByteArray serialNumberBytes() const;

    bool open() override;

private:
    uint m_probeSerialNumber = 0;
};
