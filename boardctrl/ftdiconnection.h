#pragma once

#include "usbconnection.h"

// The transport of the QenB9 kit cable. Its traffic goes through the FTDI
// driver, so it counts as open whether libusb could open the device or not;
// its connection type says whether libusb did.
class QENM5CTRL_EXPORT FTDIConnection : public USBConnection
{
    Q_OBJECT

public:
    explicit FTDIConnection(libusb_device *device, QObject *parent = nullptr);

    bool open() override;
};
