#pragma once

// Control interface of the emulated serial-port list.
//
// The emulator is a test-only shared library that carries the SONAME of the
// system's libudev (libudev.so.1) and implements the device enumeration that
// Qt's serial-port listing (QSerialPortInfo::availablePorts) asks udev for.
// A test that links it lists the serial ports added here instead of the
// machine's own, each with the USB vendor and product id of the adapter
// behind it, as a port of a USB serial cable shows up when it is plugged in.
//
// With no port added, the enumeration finds nothing, and Qt falls back to
// what /sys lists (never a USB adapter's ids in a container). Everything
// here is thread-safe.

#include <cstdint>
#include <string>
#include <vector>

namespace udevemu {

struct SerialPort
{
    std::string name;           // ttyUSB0, ttyACM1, ...: the port name listed
    uint16_t vendorId = 0;      // 0: the port has no USB ids
    uint16_t productId = 0;
    std::string serialNumber;   // the adapter's USB serial string
};

// Lists a port, or changes the one of that name.
void addSerialPort(const SerialPort &port);
// Takes the port of that name off the list.
void removeSerialPort(const std::string &name);
// Takes every port off the list.
void reset();
std::vector<SerialPort> serialPorts();
// Enumerations run since the last reset().
int scanCount();
bool isEmulator();   // true: proves the emulator is the one bound

} // namespace udevemu
