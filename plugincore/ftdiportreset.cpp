#include "ftdiportreset.h"

#include "ftdi.h"
#include "serialportlist.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QThread>

namespace {

constexpr unsigned char CbusBitBang = 0x20;
constexpr unsigned char ResetLow = 0xC4;     // CBUS3, CBUS2 outputs; CBUS2 high
constexpr unsigned char ResetHigh = 0xCC;    // and CBUS3 high
constexpr unsigned char Released = 0x40;     // CBUS2 output, low; CBUS3 input
constexpr unsigned long PulseMilliseconds = 100;

// The driver reports 32-bit values; a COM number of -1 ("none") must stay
// negative whatever the width of long.
long comNumberFrom(long reported)
{
    return long(qint32(quint32(reported)));
}

} // namespace

FtdiPortReset::PortIdentity FtdiPortReset::identify(const QString &portName)
{
    QString name = portName;
    if (name.startsWith(QLatin1Char('/'))) {
        // /dev/serial/by-id/... names the same device as the node it links to.
        const QString target = QFileInfo(name).canonicalFilePath();
        if (!target.isEmpty())
            name = target;
    }
    PortIdentity identity;
    if (!name.isEmpty()) {
        const QSerialPortInfo info(name);
        if (!info.isNull())
            identity.usbSerialNumber = info.serialNumber();
    }
    static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
    identity.portNumber = trailingDigits.match(name).hasMatch() ? serialPortNumber(name) : -1;
    return identity;
}

int FtdiPortReset::pickDevice(const PortIdentity &port, const QList<Device> &devices)
{
    if (!port.usbSerialNumber.isEmpty()) {
        const QByteArray wanted = port.usbSerialNumber.toLatin1();
        for (int i = 0; i < devices.size(); ++i) {
            if (devices.at(i).serialNumber == wanted)
                return i;
        }
        return -1;
    }
    if (port.portNumber < 0)
        return -1;
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).comPortNumber >= 0 && devices.at(i).comPortNumber == port.portNumber)
            return i;
    }
    return -1;
}

bool FtdiPortReset::drive(const QString &portName, Action action)
{
    return drive(identify(portName), action);
}

bool FtdiPortReset::drive(const PortIdentity &port, Action action)
{
    FTDI *ftdi = FTDI::Instance();

    // The QenB9 kit's cable has a product of its own, which the driver lists
    // only once told: the listing of every FTDI product of the boards.
    QList<Device> devices;
    for (const FTDI::Device &device : ftdi->getDevices())
        devices.append({device.serialNumber, -1});

    // Only a port without a USB serial number needs the COM numbers, and only
    // a driver that has FT_GetComPortNumber (resolved last) can give them.
    if (port.usbSerialNumber.isEmpty() && ftdi->resolvedEntryPoints() == FTDI::EntryPointCount) {
        for (Device &device : devices) {
            if (ftdi->OpenEx(device.serialNumber.data(), FTDI::FT_OPEN_BY_SERIAL_NUMBER) != FTDI::FT_OK)
                continue;
            long number = 0;
            const FT_STATUS status = ftdi->GetComPortNumber(&number);
            const FT_STATUS closed = ftdi->Close();
            if (status == FTDI::FT_OK)
                device.comPortNumber = comNumberFrom(number);
            qDebug() << "FTDI" << device.serialNumber << "port number:" << device.comPortNumber
                     << "wanted" << port.portNumber << "status" << status << closed;
        }
    }

    const int picked = pickDevice(port, devices);
    if (picked < 0)
        return false;
    QByteArray serial = devices.at(picked).serialNumber;
    if (ftdi->OpenEx(serial.data(), FTDI::FT_OPEN_BY_SERIAL_NUMBER) != FTDI::FT_OK) {
        qDebug() << "FTDI" << serial << "could not be opened";
        return false;
    }
    bool driven = true;
    if (action == Pulse) {
        driven = ftdi->SetBitMode(ResetLow, CbusBitBang) == FTDI::FT_OK && driven;
        driven = ftdi->SetBitMode(ResetHigh, CbusBitBang) == FTDI::FT_OK && driven;
        QThread::msleep(PulseMilliseconds);
        driven = ftdi->SetBitMode(ResetLow, CbusBitBang) == FTDI::FT_OK && driven;
        QThread::msleep(PulseMilliseconds);
        qDebug() << "Reset" << serial;
    } else {
        driven = ftdi->SetBitMode(Released, CbusBitBang) == FTDI::FT_OK;
    }
    ftdi->Close();
    return driven;
}
