/*
 * Tests that a QenM5Controller brings up the ConnectionManager singleton and that its update
 * passes follow the emulated USB bus. Every test starts from a cleared usbemu bus and no saved
 * library settings, then builds the controller and watches the manager through a ManagerRecorder,
 * which counts finished passes and logs their messages. Passes are queued by update(), by hotplug
 * notifications or, without hotplug support, by polling. cleanup destroys the controller before it
 * checks that no USB handle or library init is left.
 */
#include "managerfixture.h"

#include "boardfactory.h"
#include "qenm5controller.h"
#include "usbids.h"

#include <QtTest>

#include <memory>

using namespace testbus;

namespace {
// How long a state may take to come about: a cap for a loaded machine.
const int Timeout = 30000;

// The serial tells boards apart and is the key under which settings are saved, as in
// Connections/LIFE/BoardID below.
usbemu::DeviceSpec demoBoard(const std::string &serial)
{
    return spec(UsbIds::MakerVendorID, UsbIds::UsbDemoBoardProductID, serial);
}
}

class tst_QenM5Controller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lifecycle();
    void hotplugEventsRunPasses();
    void onePassPerEvent();
    void exactlyOnePassPerEvent_data();
    void exactlyOnePassPerEvent();
    void anyDeviceQueuesAPass();
    void notificationsOffIgnoresEvents();
    void pollingFindsBoards();

private:
    // Kept as a member so cleanup can destroy the controller even when a failed check has ended
    // the test early.
    std::unique_ptr<QenM5Controller> m_controller;
};

void tst_QenM5Controller::init()
{
    usbemu::reset();
    usbemu::setHotplugSupported(true);
    // Set before any controller is built, so every test gives the factory the same type mask.
    BoardFactory::boardTypes = 0xFFFF;
    removeLibrarySettings();
}

void tst_QenM5Controller::cleanup()
{
    // This has to come first: while the controller lives, its open handles and library init are
    // still counted.
    m_controller.reset();
    QCOMPARE(usbemu::openHandleCount(), 0);
    QCOMPARE(usbemu::initCount(), 0);
    usbemu::reset();
}

void tst_QenM5Controller::lifecycle()
{
    usbemu::addDevice(demoBoard("LIFE"));
    m_controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = m_controller->getConnectionManager();
    QCOMPARE(manager, ConnectionManager::Instance());
    QVERIFY(manager->isRunning());
    // Construction enumerates nothing.
    QTest::qWait(200);
    QVERIFY(!manager->isInitialized());
    QCOMPARE(manager->numberOfConnectedDevices(), 0);

    ManagerRecorder recorder(manager);
    // Construction queued no pass, so the first enumeration has to be asked for.
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(manager->numberOfConnectedDevices(), 1);
    QCOMPARE(usbemu::openHandleCount(), 1);

    // Destruction frees the remaining boards, releases USB and saves.
    m_controller.reset();
    QCOMPARE(usbemu::openHandleCount(), 0);
    QCOMPARE(usbemu::initCount(), 0);
    QSettings settings(librarySettingsFile(), QSettings::IniFormat);
    // The settings are written during destruction, and the next controller reads them back: its
    // manager lists the same board ID.
    QCOMPARE(settings.value("Connections/LIFE/BoardID").toInt(), 16);

    // A new controller makes a new manager that knows the board.
    m_controller = std::make_unique<QenM5Controller>();
    QVERIFY(m_controller->getConnectionManager()->getListOfAssignedBoardIDs().contains(16));
}

void tst_QenM5Controller::hotplugEventsRunPasses()
{
    m_controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = m_controller->getConnectionManager();
    ManagerRecorder recorder(manager);

    const int device = usbemu::addDevice(demoBoard("HOT"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(manager->numberOfConnectedDevices(), 1);
    QCOMPARE(recorder.log, QStringList{"USB Demoboard is connected"});

    usbemu::removeDevice(device);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    QCOMPARE(manager->numberOfConnectedDevices(), 0);
    QCOMPARE(recorder.log.last(), QStringLiteral("USB Demoboard is disconnected"));
}

// A board registered without a device is removed by the next pass, which
// makes each pass visible.
void tst_QenM5Controller::onePassPerEvent()
{
    m_controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = m_controller->getConnectionManager();
    ManagerRecorder recorder(manager);

    // This vendor matches no board type, so the pass it starts registers nothing and only sets the
    // pass count to 1.
    const int first = usbemu::addDevice(spec(0x1234, 0x0001));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);   // the first pass

    for (int round = 0; round < 3; ++round) {
        manager->addBoard(new FakeMotherBoard("PROBE"));
        QTest::qWait(300);
        // No event, no pass: the probe stays.
        QCOMPARE(manager->numberOfConnectedDevices(), 1);
        const int updatesBefore = recorder.updates;
        // A new product ID each round (0x0100, 0x0101, 0x0102) makes every arrival a new device,
        // and so a new event.
        const int device = usbemu::addDevice(spec(0x1234, 0x0100 + round));
        QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 0, Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, updatesBefore + 1, Timeout);
        usbemu::removeDevice(device);
        // The removal queues its own pass. Waiting lets it run before the next probe is added, so
        // that pass cannot remove the next round's probe.
        QTest::qWait(300);
    }
    usbemu::removeDevice(first);
}

void tst_QenM5Controller::exactlyOnePassPerEvent_data()
{
    QTest::addColumn<int>("before");    // devices plugged in before the events
    QTest::addColumn<int>("arrive");
    QTest::addColumn<int>("leave");

    QTest::newRow("a board arrives") << 0 << 1 << 0;
    QTest::newRow("a board leaves") << 1 << 0 << 1;
    QTest::newRow("three boards arrive") << 0 << 3 << 0;
    QTest::newRow("two leave, one arrives") << 2 << 1 << 2;
}

void tst_QenM5Controller::exactlyOnePassPerEvent()
{
    // Every device notification queues one update pass: not none, and not
    // two (a callback registered twice, or a pass per kind of event).
    QFETCH(int, before);
    QFETCH(int, arrive);
    QFETCH(int, leave);
    m_controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = m_controller->getConnectionManager();
    ManagerRecorder recorder(manager);
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    // What one pass costs on the bus: its device listings.
    const int listingsPerPass = usbemu::deviceListCount();
    QVERIFY(listingsPerPass > 0);

    QList<int> plugged;
    for (int i = 0; i < before; ++i)
        plugged.append(usbemu::addDevice(demoBoard("BEFORE" + std::to_string(i))));
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), before, Timeout);
    // Each device plugged in before the events is seen by one notification, so the later check can
    // add events on top of before.
    QTRY_COMPARE_WITH_TIMEOUT(usbemu::hotplugCallbackCount(), before, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(usbemu::deviceListCount(), listingsPerPass * (1 + before), Timeout);

    const int listings = usbemu::deviceListCount();
    for (int i = 0; i < leave; ++i)
        usbemu::removeDevice(plugged.at(i));
    for (int i = 0; i < arrive; ++i)
        usbemu::addDevice(demoBoard("EVENT" + std::to_string(i)));
    const int events = arrive + leave;
    // Each event reaches the notifier once and queues its pass ...
    QTRY_COMPARE_WITH_TIMEOUT(usbemu::hotplugCallbackCount(), before + events, Timeout);
    // ... and once the manager has run every queued pass, there were as
    // many passes as events.
    manager->stop();
    // A timeout fails the test here, so the counters below are never read while a pass is still
    // running.
    QVERIFY(manager->wait(Timeout));
    QCOMPARE(usbemu::deviceListCount() - listings, listingsPerPass * events);
    QCOMPARE(usbemu::hotplugCallbackCount(), before + events);
}

void tst_QenM5Controller::anyDeviceQueuesAPass()
{
    m_controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = m_controller->getConnectionManager();
    ManagerRecorder recorder(manager);
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);

    // Removal of a device that is no board.
    const int mouse = usbemu::addDevice(spec(0x046D, 0xC077));
    // Lets the arrival's pass finish before the probe is registered, so only the removal's pass
    // can remove it.
    QTest::qWait(300);
    manager->addBoard(new FakeMotherBoard("PROBE"));
    usbemu::removeDevice(mouse);
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 0, Timeout);
}

void tst_QenM5Controller::notificationsOffIgnoresEvents()
{
    m_controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = m_controller->getConnectionManager();
    ManagerRecorder recorder(manager);
    // Switched off before the device is plugged in, so its arrival raises no pass.
    manager->disableAutomaticDeviceUpdateNotifications();
    usbemu::addDevice(demoBoard("IGNORED"));
    QTest::qWait(500);
    QCOMPARE(recorder.updates, 0);
    QCOMPARE(manager->numberOfConnectedDevices(), 0);

    manager->enableAutomaticDeviceUpdateNotifications();
    usbemu::addDevice(demoBoard("SEEN"));
    // Two, not one: the pass started by SEEN lists the whole bus, so it also finds the IGNORED
    // board that is still plugged in.
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 2, Timeout);
}

void tst_QenM5Controller::pollingFindsBoards()
{
    // Without hotplug the manager must find the device by polling, and Timeout covers the gap
    // between polls.
    usbemu::setHotplugSupported(false);
    m_controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = m_controller->getConnectionManager();
    ManagerRecorder recorder(manager);
    QTest::qWait(200);

    const int device = usbemu::addDevice(demoBoard("POLLED"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(manager->numberOfConnectedDevices(), 1);
    QVERIFY(manager->getBoardBySerialNumber("POLLED"));

    usbemu::removeDevice(device);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    QCOMPARE(manager->numberOfConnectedDevices(), 0);
}

QTEST_GUILESS_MAIN(tst_QenM5Controller)
#include "tst_qenm5controller.moc"
