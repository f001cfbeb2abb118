/*
 * Talks to one USB device through libusb bulk transfers. The constructor opens the device at once,
 * then reads its vendor and product ids, bus and address. open claims the interface and keeps the
 * handle, and close releases and closes it, which the destructor also does. Reads and writes share
 * one helper that refuses a missing handle and prints failures to standard error. discardLateInput
 * drains answers left on the read endpoint.
 */
#include "usbconnection.h"

#include <libusb-1.0/libusb.h>

#include <QVarLengthArray>

#include <iostream>

USBConnection::USBConnection(libusb_device *device, QObject *parent)
    : Connection(parent)
    , m_device(device)
{
    // open returns false at once for a null device. The descriptor and bus data below need only
    // the device, so they are read even if opening failed.
    USBConnection::open();
    if (!m_device)
        return;
    libusb_device_descriptor descriptor{};
    // If the descriptor cannot be read, the vendor and product ids keep their defaults.
    if (libusb_get_device_descriptor(m_device, &descriptor) == LIBUSB_SUCCESS) {
        m_productID = descriptor.idProduct;
        m_vendorID = descriptor.idVendor;
    }
    m_busNumber = libusb_get_bus_number(m_device);
    m_deviceAddress = libusb_get_device_address(m_device);
}

USBConnection::~USBConnection()
{
    m_connectionType = QenM5Ctrl::NoConnection;
    USBConnection::close();
}

bool USBConnection::open()
{
    if (!m_device)
        return false;
    // Opening an open transport again would leak the handle it holds.
    if (m_handle) {
        m_open = true;
        return true;
    }
    libusb_device_handle *handle = nullptr;
    // A failed open leaves m_handle null, so the object stays closed and transfers report no
    // device.
    if (libusb_open(m_device, &handle) != LIBUSB_SUCCESS || !handle)
        return false;
    m_handle = handle;
    // The device may already be configured and the interface held by a
    // driver; transfers will tell.
    libusb_set_configuration(m_handle, m_configurationValue);
    libusb_claim_interface(m_handle, m_interfaceNumber);
    // Only a successful open marks the connection type as USB.
    m_connectionType = QenM5Ctrl::USBConnection;
    m_open = true;
    return true;
}

void USBConnection::close()
{
    // The flag is cleared even when already closed. Nulling the handle makes a second close, or
    // any later transfer, do nothing.
    m_open = false;
    if (m_handle) {
        libusb_release_interface(m_handle, m_interfaceNumber);
        libusb_close(m_handle);
        m_handle = nullptr;
    }
}

bool USBConnection::closeConnection()
{
    close();
    return true;
}

int USBConnection::transfer(uchar endpoint, char *data, int length, const char *errorWord)
{
    int transferred = 0;
    // Starts as no-device, so a missing handle or a negative length prints that error and returns
    // 0.
    int result = LIBUSB_ERROR_NO_DEVICE;
    // A closed transport never hands a null handle to libusb.
    if (m_handle && length >= 0) {
        result = libusb_bulk_transfer(m_handle, endpoint, reinterpret_cast<unsigned char *>(data),
                                      length, &transferred, static_cast<unsigned int>(m_timeout));
    }
    // Only negative results are printed. A short transfer that succeeds returns its count
    // silently, so 10 of 64 bytes gives 10 with no message.
    if (result < 0) {
        std::cerr << errorWord << result << " (" << libusb_strerror(result)
                  << ") Actual length: " << transferred << " Wanted length " << length
                  << std::endl;
    }
    return transferred;
}

int USBConnection::write(const char *data, int length)
{
    // libusb takes a non-const buffer for both directions, hence the const_cast.
    return transfer(m_writeEndpoint, const_cast<char *>(data), length, "Write error: ");
}

int USBConnection::read(char *buffer, int length)
{
    return transfer(m_readEndpoint, buffer, length, "Read error: ");
}

void USBConnection::discardLateInput()
{
    if (!m_handle)
        return;
    // More than any answer of the boards; a read takes at most one answer.
    unsigned char buffer[512];
    // Stops after 16 reads of 512 bytes, so draining ends even if the device keeps sending. Each
    // read waits up to m_timeout.
    for (int answers = 0; answers < 16; ++answers) {
        int transferred = 0;
        const int result = libusb_bulk_transfer(m_handle, m_readEndpoint, buffer, int(sizeof buffer),
                                                &transferred, static_cast<unsigned int>(m_timeout));
        // A time-out is a negative result, so an idle endpoint ends the loop after one wait.
        if (result < 0 || transferred == 0)
            return;
    }
}

QByteArray USBConnection::getSerialNumber()
{
    if (!m_handle)
        return QByteArray();
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(m_device, &descriptor) != LIBUSB_SUCCESS)
        return QByteArray();
    // Index 0 names no string: the device has no serial number.
    if (descriptor.iSerialNumber == 0)
        return QByteArray();
    // Sized by m_stringBufferSize, which is 64 and fits the inline storage. libusb cuts a longer
    // string to fit the buffer.
    QVarLengthArray<unsigned char, 64> buffer(m_stringBufferSize);
    const int length = libusb_get_string_descriptor_ascii(m_handle, descriptor.iSerialNumber,
                                                          buffer.data(), buffer.size());
    if (length < 0)
        return QByteArray();
    // The count libusb returns leaves out the terminator, so no trailing zero is copied.
    return QByteArray(reinterpret_cast<const char *>(buffer.constData()), length);
}

int USBConnection::getDeviceAddress()
{
    return m_deviceAddress;
}

int USBConnection::getBusNumber() const
{
    return m_busNumber;
}

void USBConnection::setReadEndpoint(uchar endpoint)
{
    m_readEndpoint = endpoint;
}

void USBConnection::setWriteEndpoint(uchar endpoint)
{
    m_writeEndpoint = endpoint;
}
