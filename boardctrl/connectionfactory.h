#pragma once

#include "qenm5ctrl_global.h"

#include <QObject>

class Connection;
struct libusb_device;

// Picks the transport for a USB device.
class QENM5CTRL_EXPORT ConnectionFactory : public QObject
{
    Q_OBJECT

public:
    // A new transport for the device, owned by the caller: an FTDIConnection
    // for the QenB9 kit cable, a USBConnection for anything else.
    static Connection *getConnection(libusb_device *device);

private:
    ConnectionFactory() = delete;
};
