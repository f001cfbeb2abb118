// The Direct Test Mode page drives the reset line of the FTDI chip behind
// its port: a pulse before it opens the port, a release after it closes it.
// A typed port (a pseudo-terminal) has no USB serial number, so the device
// is found by its COM number; a listed port of a USB adapter is found by the
// adapter's serial number. The release goes to the port the test opened,
// whatever port the chooser shows by the time the test ends.
//
// A port the user picked is the one the test opens, also while it is gone
// from the list beside the QenB9 kit's port, which the chooser otherwise
// prefers: no other device's line is opened or reset in its place.
//
// One source, two test programs (see CMakeLists.txt): CORVO_FTD2XX_STAND_IN
// tells which driver lies beside the program: "full", or "nocomport"
// (without FT_GetComPortNumber, like the Linux driver): then no pin of a
// port without a serial number is driven and the test still runs.
#include "dtmwidget.h"

#include "comboboxchoice.h"
#include "dtmdevice.h"
#include "ftd2xxemulator.h"
#include "dialogcatcher.h"
#include "serialportdevices.h"
#include "toolsfixture.h"
#include "udevemulator.h"
#include "usbemulator.h"

#include "comportselectorcombobox.h"
#include "connectionmanager.h"

#include <QApplication>
#include <QFile>
#include <QMap>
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

const QStringList pulseAndRelease{"c4/20", "cc/20", "c4/20", "40/20"};

} // namespace

class tst_DTMReset : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void resetLineOfThePortsDeviceOnly();
    void releaseOnThePortTheTestOpened();
    void pickedPortGoneBesideTheKit_data();
    void pickedPortGoneBesideTheKit();

private:
    ftd2xxemu::Control *emu = nullptr;
};

// Every test begins with the D2XX stand-in and the system's serial-port list
// empty.
void tst_DTMReset::init()
{
    emu = emulator();
    QVERIFY(emu);
    emu->reset();
    QVERIFY(usbemu::isEmulator());
    QVERIFY(udevemu::isEmulator());
    udevemu::reset();
}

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

void tst_DTMReset::pickedPortGoneBesideTheKit_data()
{
    // Whether the kit's port is listed when the page opens (and selected by
    // the chooser, which prefers it).
    QTest::addColumn<bool>("kitFirst");
    // "pick device" clicks the device's port in the chooser. "-device" and
    // "+device": its port leaves or arrives and the user clicks the list's
    // refresh button (the kit comes as a board, which the board library
    // reports); after ": " the device whose port the chooser then gives.
    // "start device": Start and Stop run a test on that device's line;
    // "start none": Start cannot open the port and says so.
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("picked port leaves")
        << true << QStringList{"pick cable", "-cable: cable", "start none"};
    QTest::newRow("picked port gone, the kit arrives")
        << false << QStringList{"pick cable", "-cable: cable", "+kit: cable", "start none"};
    QTest::newRow("picked port comes back")
        << true << QStringList{"pick adapter", "-adapter: adapter", "+adapter: adapter", "start adapter"};
    QTest::newRow("another port picked meanwhile")
        << true << QStringList{"pick adapter", "-adapter: adapter", "pick other", "+adapter: other", "start other"};
    QTest::newRow("nothing picked, the kit arrives") << false << QStringList{"+kit: kit", "start kit"};
    QTest::newRow("nothing picked, a port leaves beside the kit")
        << true << QStringList{"-cable: kit", "start kit"};
}

// The devices: "adapter", "kit" and "other" are Direct Test Mode devices on
// pseudo-terminals, the adapter and the kit on FTDI cables (the kit's also
// a board on the USB bus), "other" on a cable of another maker without a
// serial number; "cable" is an FTDI cable's port (ttyUSB41) whose line the
// test never has, so that it cannot be opened.
void tst_DTMReset::pickedPortGoneBesideTheKit()
{
    QFETCH(bool, kitFirst);
    QFETCH(QStringList, steps);

    QMap<QString, std::shared_ptr<DtmDevice>> lines;
    for (const char *name : {"adapter", "kit", "other"}) {
        auto line = std::make_shared<DtmDevice>();
        QVERIFY(line->isValid());
        lines.insert(QString::fromLatin1(name), line);
    }
    SerialPortDevices devices(emu);
    devices.add(QStringLiteral("adapter"), lines.value(QStringLiteral("adapter"))->slavePath(),
                ftd2xxemu::FtdiVendorId, 0x6001, "FTDTMADP");
    devices.add(QStringLiteral("kit"), lines.value(QStringLiteral("kit"))->slavePath(), ftd2xxemu::FtdiVendorId,
                SerialPortDevices::KitProductId, "QENB9KIT");
    devices.add(QStringLiteral("other"), lines.value(QStringLiteral("other"))->slavePath(), 0x1915, 0x521F);
    devices.add(QStringLiteral("cable"), QStringLiteral("ttyUSB41"), ftd2xxemu::FtdiVendorId, 0x6001, "FTCABLE1");
    int kitBoard = 0;
    auto unplugKit = qScopeGuard([&kitBoard] {
        if (kitBoard)
            usbemu::removeDevice(kitBoard);
    });
    const auto plugIn = [&](const QString &name) {
        devices.plugIn(name);
        if (name != QLatin1String("kit"))
            return;
        usbemu::DeviceSpec kit;
        kit.vendorId = ftd2xxemu::FtdiVendorId;
        kit.productId = SerialPortDevices::KitProductId;
        kit.serialNumber = "QENB9KIT";
        kitBoard = usbemu::addDevice(kit);
        ConnectionManager::Instance()->update();
    };
    for (const char *name : {"adapter", "cable", "other"})
        plugIn(QString::fromLatin1(name));
    if (kitFirst)
        plugIn(QStringLiteral("kit"));

    DialogCatcher catcher;
    DTMWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *ports = child<ComportSelectorComboBox>(&page, "comport");
    auto *refresh = child<QPushButton>(&page, "refreshComportListButton");
    auto *start = child<QPushButton>(&page, "startButton");
    if (kitFirst)
        QCOMPARE(ports->portName(), devices.portName(QStringLiteral("kit")));

    for (const QString &step : qAsConst(steps)) {
        const QString action = step.section(QStringLiteral(": "), 0, 0);
        QString name = action.section(QLatin1Char(' '), -1);
        if (action.startsWith(QLatin1Char('+')) || action.startsWith(QLatin1Char('-')))
            name = name.mid(1);
        if (action.startsWith(QLatin1String("pick "))) {
            QVERIFY(comboboxchoice::chooseWithMouse(ports, ports->findData(devices.portName(name))));
        } else if (action.startsWith(QLatin1Char('+')) || action.startsWith(QLatin1Char('-'))) {
            const bool arrives = action.startsWith(QLatin1Char('+'));
            if (arrives)
                plugIn(name);
            else
                devices.unplug(name);
            if (name == QLatin1String("kit"))
                QTRY_VERIFY_WITH_TIMEOUT(ports->findData(devices.portName(name)) >= 0, 20000);
            else
                QTest::mouseClick(refresh, Qt::LeftButton);
            QCOMPARE(ports->findData(devices.portName(name)) >= 0, arrives);
            // The port given is its entry's, or a gone port's name with no
            // entry current.
            const QString shown = devices.portName(step.section(QStringLiteral(": "), 1));
            QCOMPARE(ports->portName(), shown);
            if (ports->findData(shown) >= 0)
                QCOMPARE(ports->currentData().toString(), shown);
            else
                QCOMPARE(ports->currentIndex(), -1);
        } else if (action.startsWith(QLatin1String("start "))) {
            // Start and Stop on the device's line, or a box that says the
            // port cannot be opened; no other line hears a command, no
            // other device's reset line moves.
            const bool opens = name != QLatin1String("none");
            start->click();
            if (opens) {
                QCOMPARE(start->text(), QStringLiteral("Stop test"));
                start->click();
            }
            QCOMPARE(start->text(), QStringLiteral("Start test"));
            for (auto line = lines.cbegin(); line != lines.cend(); ++line) {
                QCOMPARE(line.value()->commands().size(), line.key() == name ? 2 : 0);
                line.value()->clearCommands();
            }
            for (const QString &device : devices.names()) {
                if (!devices.serialNumber(device).empty())
                    QCOMPARE(bitModes(emu, devices.serialNumber(device)),
                             device == name ? pulseAndRelease : QStringList());
            }
            QStringList boxes;
            for (const DialogCatcher::Seen &box : qAsConst(catcher.boxes))
                boxes << box.title + QStringLiteral(": ") + box.text;
            QCOMPARE(boxes, opens ? QStringList()
                                  : QStringList("Could not open: Could not open the selected COM port. Aborting"));
            catcher.boxes.clear();
            emu->clearLogs();
        }
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(emu->openHandleCount(), 0);
}

QTEST_MAIN(tst_DTMReset)
#include "tst_dtmreset.moc"
