/*
 * Chooses the transport from the device's USB descriptor: only a vendor and product match gives an
 * FTDIConnection; a null device or a failed descriptor read gives a USBConnection.
 */
#include "connectionfactory.h"

#include "ftdiconnection.h"
#include "usbconnection.h"
#include "usbids.h"

#include <libusb-1.0/libusb.h>

Connection *ConnectionFactory::getConnection(libusb_device *device)
{
    libusb_device_descriptor descriptor{};
    if (device && libusb_get_device_descriptor(device, &descriptor) == LIBUSB_SUCCESS
            && descriptor.idVendor == UsbIds::FtdiVendorID
            && descriptor.idProduct == UsbIds::QenB9BoardProductID) {
        return new FTDIConnection(device);
    }
    return new USBConnection(device);
}
