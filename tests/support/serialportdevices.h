#pragma once

// The serial ports of USB adapters as the system lists them, plugged in and
// out by name, for the tests of the pages' serial-port choosers: each a port
// on the emulated serial-port list with the USB ids of the adapter behind
// it, and an adapter with a USB serial number also a device on the stand-in
// D2XX driver, whose reset line the pages pulse. The test owns the lines
// behind the ports (pseudo-terminals); a port without one cannot be opened.
// Needs the udev stand-in linked and the D2XX stand-in beside the program.

#include "ftd2xxemulator.h"
#include "udevemulator.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

class SerialPortDevices
{
public:
    // The QenB9 kit's cable.
    static constexpr uint16_t KitProductId = 0x91C1;

    explicit SerialPortDevices(ftd2xxemu::Control *driver)
        : driver(driver)
    {
    }
    SerialPortDevices(const SerialPortDevices &) = delete;
    SerialPortDevices &operator=(const SerialPortDevices &) = delete;
    ~SerialPortDevices()
    {
        for (const QString &name : names())
            unplug(name);
    }

    // A device whose port the system lists as `port` once it is plugged
    // in: a name below /dev (ttyUSB41), or a pseudo-terminal's path, which
    // the pages open as it stands.
    void add(const QString &name, const QString &port, uint16_t vendorId, uint16_t productId,
             const std::string &serialNumber = std::string())
    {
        devices.insert(name, {port.toStdString(), vendorId, productId, serialNumber});
    }

    QStringList names() const { return devices.keys(); }
    // The name the choosers list the device's port under.
    QString portName(const QString &name) const { return QString::fromStdString(devices.value(name).name); }
    // The USB serial number of the adapter, the D2XX driver's name of it;
    // empty for an adapter without one.
    std::string serialNumber(const QString &name) const { return devices.value(name).serialNumber; }

    // The system lists the port, the driver the adapter.
    void plugIn(const QString &name)
    {
        const udevemu::SerialPort &port = devices[name];
        udevemu::addSerialPort(port);
        if (driver && !port.serialNumber.empty())
            driver->addDevice(port.serialNumber, -1, port.productId);
    }
    // The port leaves the list, the adapter the driver.
    void unplug(const QString &name)
    {
        const udevemu::SerialPort &port = devices[name];
        udevemu::removeSerialPort(port.name);
        if (driver && !port.serialNumber.empty())
            driver->removeDevice(port.serialNumber);
    }

private:
    ftd2xxemu::Control *driver;
    QMap<QString, udevemu::SerialPort> devices;
};
