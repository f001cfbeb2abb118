// The emulated serial-port list as Qt's serial-port listing sees it: the
// ports added, with their adapters' USB ids, and none once taken off.
#include "udevemulator.h"

#include <QSerialPortInfo>
#include <QtTest>

#include <dlfcn.h>

extern "C" struct udev *udev_new(void);

namespace {

// The listed ports in words: "name vid:pid serial", the ids in hexadecimal,
// "-" for a port without them.
QStringList listed()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) {
            ports << info.portName() + QStringLiteral(" - ") + info.serialNumber();
            continue;
        }
        ports << QStringLiteral("%1 %2:%3 %4")
                     .arg(info.portName())
                     .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                     .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
                     .arg(info.serialNumber());
    }
    ports.sort();
    return ports;
}

} // namespace

class tst_UdevEmulator : public QObject
{
    Q_OBJECT

private slots:
    void boundInsteadOfTheSystemLibrary();
    void portsAsAdded();
};

void tst_UdevEmulator::boundInsteadOfTheSystemLibrary()
{
    QVERIFY(udevemu::isEmulator());
    Dl_info own{};
    Dl_info used{};
    QVERIFY(dladdr(reinterpret_cast<void *>(&udevemu::isEmulator), &own));
    QVERIFY(dladdr(reinterpret_cast<void *>(&udev_new), &used));
    QCOMPARE(QString::fromLocal8Bit(used.dli_fname), QString::fromLocal8Bit(own.dli_fname));
}

void tst_UdevEmulator::portsAsAdded()
{
    udevemu::reset();
    udevemu::addSerialPort({"ttyUSB3", 0x0403, 0x91C1, "QENB9KIT"});
    udevemu::addSerialPort({"ttyACM0", 0x1915, 0x521F, ""});
    udevemu::addSerialPort({"ttyS9", 0, 0, ""});
    QCOMPARE(listed(), (QStringList{"ttyACM0 1915:521f ", "ttyS9 - ", "ttyUSB3 0403:91c1 QENB9KIT"}));
    QCOMPARE(QSerialPortInfo(QStringLiteral("ttyUSB3")).systemLocation(), QStringLiteral("/dev/ttyUSB3"));
    QVERIFY(udevemu::scanCount() >= 2);

    // The same name again changes the port; one taken off is gone.
    udevemu::addSerialPort({"ttyUSB3", 0x0403, 0x6001, "OTHER"});
    udevemu::removeSerialPort("ttyACM0");
    QCOMPARE(listed(), (QStringList{"ttyS9 - ", "ttyUSB3 0403:6001 OTHER"}));
    udevemu::reset();
    QVERIFY(udevemu::serialPorts().empty());
}

QTEST_GUILESS_MAIN(tst_UdevEmulator)
#include "tst_udevemulator.moc"
