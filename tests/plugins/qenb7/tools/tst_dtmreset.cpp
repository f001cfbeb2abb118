// The Direct Test Mode page drives the reset line of the FTDI chip behind
// its port: a pulse before it opens the port, a release after it closes it.
// A typed port (a pseudo-terminal) has no USB serial number, so the device
// is found by its COM number; a listed port of a USB adapter is found by the
// adapter's serial number. The release goes to the port the test opened,
// whatever port the chooser shows by the time the test ends.
//
// One source, two test programs (see CMakeLists.txt): CORVO_FTD2XX_STAND_IN
// tells which driver lies beside the program: "full", or "nocomport"
// (without FT_GetComPortNumber, like the Linux driver): then no pin of a
// port without a serial number is driven and the test still runs.
#include "dtmwidget.h"

#include "dtmdevice.h"
#include "ftd2xxemulator.h"
#include "dialogcatcher.h"
#include "toolsfixture.h"
#include "udevemulator.h"
#include "usbemulator.h"

#include "comportselectorcombobox.h"
#include "connectionmanager.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using toolsfixture::child;

namespace {

ftd2xxemu::Control *emulator()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so");
    return ftd2xxemu::attach(QFile::encodeName(path).toStdString());
}

QStringList bitModes(ftd2xxemu::Control *emu, const std::string &serial)
{
    QStringList modes;
    for (const ftd2xxemu::BitModeChange &change : emu->bitModeChanges(serial))
        modes << QString::number(change.mask, 16) + QLatin1Char('/') + QString::number(change.mode, 16);
    return modes;
}

} // namespace

class tst_DTMReset : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void resetLineOfThePortsDeviceOnly();
    void releaseOnThePortTheTestOpened();
};

void tst_DTMReset::cleanupTestCase()
{
    ConnectionManager *manager = ConnectionManager::Instance();
    manager->stop();
    manager->wait();
    delete manager;
}

void tst_DTMReset::resetLineOfThePortsDeviceOnly()
{
    const bool comNumbers = qgetenv("CORVO_FTD2XX_STAND_IN") == "full";
    ftd2xxemu::Control *emu = emulator();
    QVERIFY(emu);
    emu->reset();
    DtmDevice device;
    QVERIFY(device.isValid());
    const QString path = device.slavePath();
    const long number = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLong();
    emu->addDevice("FTOTHER1", number + 1);
    emu->addDevice("FTDTMKIT", number);
    emu->addDevice("FTNOCOM1", -1);

    DialogCatcher catcher;
    DTMWidget page;
    child<ComportSelectorComboBox>(&page, "comport")->setEditText(path);
    auto *start = child<QPushButton>(&page, "startButton");

    start->click();
    QCOMPARE(device.commands().size(), 1);
    QCOMPARE(bitModes(emu, "FTDTMKIT"), comNumbers ? (QStringList{"c4/20", "cc/20", "c4/20"}) : QStringList());
    if (comNumbers) {
        const std::vector<ftd2xxemu::BitModeChange> pulse = emu->bitModeChanges("FTDTMKIT");
        QVERIFY(pulse.at(2).atMilliseconds - pulse.at(1).atMilliseconds >= 100);
    }

    start->click();
    QCOMPARE(device.commands().size(), 2);
    QCOMPARE(bitModes(emu, "FTDTMKIT"),
             comNumbers ? (QStringList{"c4/20", "cc/20", "c4/20", "40/20"}) : QStringList());
    QVERIFY(bitModes(emu, "FTOTHER1").isEmpty());
    QVERIFY(bitModes(emu, "FTNOCOM1").isEmpty());
    QCOMPARE(emu->openHandleCount(), 0);
    QVERIFY(catcher.boxes.isEmpty());
}

// The chooser picked the test adapter's port, the only one listed; while the
// test runs, a QenB9 kit arrives, and the chooser shows the kit's port (the
// user chose none, and a kit's port is preferred). Stop releases the reset
// line of the test adapter, and the kit's pins are never driven.
void tst_DTMReset::releaseOnThePortTheTestOpened()
{
    ftd2xxemu::Control *emu = emulator();
    QVERIFY(emu);
    emu->reset();
    QVERIFY(usbemu::isEmulator());
    QVERIFY(udevemu::isEmulator());
    udevemu::reset();
    DtmDevice device;
    QVERIFY(device.isValid());
    // The adapter's port is the pseudo-terminal, listed under its name below
    // /dev as a port of a plain FTDI cable.
    const std::string adapterPort = device.slavePath().mid(5).toStdString();
    QVERIFY(device.slavePath().startsWith(QLatin1String("/dev/")));
    udevemu::addSerialPort({adapterPort, ftd2xxemu::FtdiVendorId, 0x6001, "FTDTMADP"});
    emu->addDevice("FTDTMADP", -1, 0x6001);
    auto forget = qScopeGuard([] { udevemu::reset(); });

    DialogCatcher catcher;
    DTMWidget page;
    auto *ports = child<ComportSelectorComboBox>(&page, "comport");
    QCOMPARE(ports->portName(), QString::fromStdString(adapterPort));
    auto *start = child<QPushButton>(&page, "startButton");
    start->click();
    QCOMPARE(device.commands().size(), 1);
    QCOMPARE(bitModes(emu, "FTDTMADP"), QStringList({"c4/20", "cc/20", "c4/20"}));

    // The kit: its board on the USB bus, its serial port, its FTDI chip.
    usbemu::DeviceSpec kit;
    kit.vendorId = ftd2xxemu::FtdiVendorId;
    kit.productId = 0x91C1;
    kit.serialNumber = "QENB9KIT";
    const int kitDevice = usbemu::addDevice(kit);
    auto unplugKit = qScopeGuard([kitDevice] { usbemu::removeDevice(kitDevice); });
    udevemu::addSerialPort({"ttyUSB3", ftd2xxemu::FtdiVendorId, 0x91C1, "QENB9KIT"});
    emu->addDevice("QENB9KIT", -1, 0x91C1);
    ConnectionManager::Instance()->update();
    QTRY_COMPARE_WITH_TIMEOUT(ports->portName(), QStringLiteral("ttyUSB3"), 20000);
    QCOMPARE(start->text(), QStringLiteral("Stop test"));

    start->click();
    QCOMPARE(device.commands().size(), 2);
    QCOMPARE(start->text(), QStringLiteral("Start test"));
    QCOMPARE(bitModes(emu, "FTDTMADP"), QStringList({"c4/20", "cc/20", "c4/20", "40/20"}));
    QCOMPARE(bitModes(emu, "QENB9KIT"), QStringList());
    QCOMPARE(emu->openHandleCount(), 0);
    QVERIFY(catcher.boxes.isEmpty());
}

QTEST_MAIN(tst_DTMReset)
#include "tst_dtmreset.moc"
