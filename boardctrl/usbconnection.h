#pragma once

#include "connection.h"

struct libusb_device;
struct libusb_device_handle;

// A bulk-transfer channel to one USB device through libusb-1.0. The
// constructor opens the device; whether that worked shows in isOpen().
//
// The transport holds no reference on the libusb device: once the caller has
// freed its device list, the device stays valid through the open handle only.
class QENM5CTRL_EXPORT USBConnection : public Connection
{
    Q_OBJECT

public:
    explicit USBConnection(libusb_device *device, QObject *parent = nullptr);
    ~USBConnection() override;

    using Connection::read;
    using Connection::write;

    // One bulk transfer each (250 ms time-out). A failure is reported as one
    // line on standard error (standard output belongs to the programs, such
    // as the console tool's progress lines); the transferred count is
    // returned either way.
    int write(const char *data, int length) override;
    int read(char *buffer, int length) override;
    // Reads and drops whatever arrives within the time-out, until a read
    // brings nothing.
    void discardLateInput() override;

    bool open() override;
    bool closeConnection() override;
    QByteArray getSerialNumber() override;
    void close() override;
    int getDeviceAddress() override;

    int getBusNumber() const;
    void setReadEndpoint(uchar endpoint);
    void setWriteEndpoint(uchar endpoint);

protected:
    libusb_device *m_device = nullptr;
    libusb_device_handle *m_handle = nullptr;
    int m_busNumber = 0;
    int m_deviceAddress = 0;
    uchar m_readEndpoint = 0x81;
    uchar m_writeEndpoint = 0x02;
    int m_interfaceNumber = 0;
    int m_configurationValue = 1;
    int m_stringBufferSize = 64;
    int m_timeout = 250;

private:
    int transfer(uchar endpoint, char *data, int length, const char *errorWord);
};
