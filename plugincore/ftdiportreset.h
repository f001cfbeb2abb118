#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The reset line of a device under test that hangs on the CBUS pins of the
// FTDI USB serial chip carrying its serial port (the QenB9 kit cable, the
// Direct Test Mode adapter). The pins are driven through the D2XX driver in
// CBUS bit-bang mode: the mask's high nibble makes CBUS3..CBUS0 outputs, the
// low nibble gives their levels.
//
// The FTDI device behind a port is the one whose serial number equals the
// port's USB serial number. A port without one (a pseudo-terminal, a plain
// UART) falls back to the COM number that a driver with
// FT_GetComPortNumber reports; the Linux driver has none, so such a port
// drives no pin.
class FtdiPortReset
{
public:
    enum Action {
        // CBUS2 high throughout, CBUS3 low, high for 100 ms, low, then
        // 100 ms for the device to start. Blocks the calling thread 200 ms.
        Pulse,
        // Only CBUS2 stays an output, driven low; CBUS3 is released.
        Release
    };

    // What identifies a serial port to the FTDI driver.
    struct PortIdentity
    {
        QString usbSerialNumber;   // empty: not a USB port, or none reported
        int portNumber = 0;        // the trailing number of the port's name
    };

    // One FTDI device as the driver lists it.
    struct Device
    {
        QByteArray serialNumber;
        long comPortNumber = -1;   // -1: not known
    };

    // The identity of the port QSerialPort opens under that name (a name such
    // as "ttyUSB0" or a device path; links are followed).
    static PortIdentity identify(const QString &portName);

    // The index in devices of the FTDI device behind the port, -1 for none:
    // the first device whose serial number equals the port's USB serial
    // number; for a port without one, the first device whose COM number
    // equals the port number.
    static int pickDevice(const PortIdentity &port, const QList<Device> &devices);

    // Drives the reset line of the port's FTDI device; false when no device
    // was found or the driver refused (nothing is reported to the user: a
    // port without a reset line is still usable).
    static bool drive(const PortIdentity &port, Action action);
    static bool drive(const QString &portName, Action action);
};
