/*
 * Tests ConnectionManager, the single shared object that scans an emulated USB bus (usbemu), makes
 * a board object for each recognised device, gives each an id and keeps per-board values in a
 * library settings file. A test fills the bus, gets the manager from Instance(), calls update() to
 * start a pass and then waits with QTRY on the ManagerRecorder's count of updated() signals and
 * its log lines, since passes finish later. init and cleanup reset the bus, the factory's
 * board-type mask and the settings file, and cleanup destroys the manager, so every test starts
 * with an empty bus and a new manager. The cases cover id ranges (motherboards 0 to 14, other
 * boards 16 to 253, 255 when none is free), stored ids, boards without serial numbers, removal,
 * renew, notification switches and devices that fail to open.
 */
#include "managerfixture.h"

#include "boardfactory.h"
#include "connectioninfo.h"
#include "usbdemoboard.h"
#include "usbids.h"

#include <QPointer>
#include <QtTest>

using namespace testbus;

namespace {
// How long a state may take to come about: a cap for a loaded machine.
const int Timeout = 30000;

// Builds a device the factory makes into a USB Demoboard, the name seen in the log lines; the
// serial may be empty.
usbemu::DeviceSpec demoBoard(const std::string &serial)
{
    return spec(UsbIds::MakerVendorID, UsbIds::UsbDemoBoardProductID, serial);
}
}

class tst_ConnectionManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstPassAlwaysEmitsUpdated();
    void unchangedPassEmitsNothing();
    void nextBoardID_data();
    void nextBoardID();
    void motherboardIdsAndLogLines();
    void boardsGetIdsFrom16();
    void storedIdComesBack();
    void boardsWithoutSerialShareValues();
    void manyBoardsShareOneKey();
    void noFreeIdKeepsTheRegistryWhole();
    void settingsFile();
    void settingsWrittenWithoutAnyPass();
    void unpluggedBoardIsRemoved();
    void disconnectedArrivesWhileBoardLives();
    void lookups();
    void automaticNotificationsOff();
    void renewFindsTheBoardAgain();
    void avrBootloaderAnnounced();
    void unopenableDeviceIsRetried();
    void kitCableWithoutLibusbStays();

private:
    ConnectionManager *m_manager = nullptr;
};

void tst_ConnectionManager::init()
{
    usbemu::reset();
    // 0xFFFF sets every bit of the factory's type mask so any board type may be created;
    // avrBootloaderAnnounced narrows the mask, hence the reset here and in cleanup.
    BoardFactory::boardTypes = 0xFFFF;
    // Removes the library settings file so ids stored by an earlier test do not carry over.
    removeLibrarySettings();
}

void tst_ConnectionManager::cleanup()
{
    // Instance() returns one shared object, so it must be destroyed here or the next test would
    // see this test's boards.
    if (m_manager)
        destroyManager(m_manager);
    m_manager = nullptr;
    usbemu::reset();
    BoardFactory::boardTypes = 0xFFFF;
}

void tst_ConnectionManager::firstPassAlwaysEmitsUpdated()
{
    m_manager = ConnectionManager::Instance();
    QCOMPARE(ConnectionManager::Instance(), m_manager);
    ManagerRecorder recorder(m_manager);
    // Not initialized until a pass completes; the first pass emits updated() even with an empty
    // bus.
    QVERIFY(!m_manager->isInitialized());
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QVERIFY(m_manager->isInitialized());
    QCOMPARE(m_manager->numberOfConnectedDevices(), 0);
}

void tst_ConnectionManager::unchangedPassEmitsNothing()
{
    usbemu::addDevice(demoBoard("A"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    m_manager->update();
    m_manager->update();
    // A board arriving after the unchanged passes: its pass is the next
    // updated(), so the passes before it emitted nothing.
    usbemu::addDevice(demoBoard("B"));
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->numberOfConnectedDevices(), 2, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    // Gives a late extra updated() time to arrive before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(recorder.updates, 2);
}

void tst_ConnectionManager::nextBoardID_data()
{
    QTest::addColumn<QList<int>>("assigned");
    QTest::addColumn<bool>("motherboard");
    QTest::addColumn<int>("expected");

    // Every motherboard id, 0 to 14, so the sixteenth motherboard finds none free.
    QList<int> motherboardsFull;
    for (int id = 0; id <= 14; ++id)
        motherboardsFull << id;
    QList<int> othersFull;
    // Every other-board id, 16 to 253; with all of them taken the answer is 255, not 254.
    for (int id = 16; id <= 253; ++id)
        othersFull << id;

    QTest::newRow("first motherboard") << QList<int>() << true << 0;
    QTest::newRow("first other board") << QList<int>() << false << 16;
    QTest::newRow("lowest free motherboard id") << QList<int>{0, 1, 3} << true << 2;
    // Ids on file for boards that are not connected stay reserved: with 1 and 2 stored, 0 is still
    // the lowest free.
    QTest::newRow("absent boards keep their ids") << QList<int>{1, 2} << true << 0;
    // 0 is in the motherboard range and does not affect other boards; 16 and 17 taken gives 18.
    QTest::newRow("other boards skip taken ids") << QList<int>{16, 17, 0} << false << 18;
    QTest::newRow("sixteenth motherboard") << motherboardsFull << true << 255;
    // 15 lies between the ranges: with 0 to 14 and 16 taken, a non-motherboard gets 17, never 15.
    QTest::newRow("15 is never given") << (QList<int>(motherboardsFull) << 16) << false << 17;
    // Drops 253 from the full list, so 253 is the only free other-board id.
    QTest::newRow("last other id") << othersFull.mid(0, othersFull.size() - 1) << false << 253;
    QTest::newRow("other ids full") << othersFull << false << 255;
}

void tst_ConnectionManager::nextBoardID()
{
    QFETCH(QList<int>, assigned);
    QFETCH(bool, motherboard);
    QFETCH(int, expected);

    QList<QPair<QString, int>> known;
    for (int id : assigned)
        known.append(qMakePair(QStringLiteral("KNOWN%1").arg(id), id));
    writeKnownBoards(known);
    m_manager = ConnectionManager::Instance();
    // No pass runs here: the assigned ids come straight from the settings written before
    // Instance().
    QCOMPARE(m_manager->getListOfAssignedBoardIDs().size(), assigned.size());
    QCOMPARE(int(m_manager->getNextBoardID(motherboard)), expected);
}

void tst_ConnectionManager::motherboardIdsAndLogLines()
{
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    QList<FakeMotherBoard *> boards;
    for (int i = 0; i < 16; ++i) {
        auto *board = new FakeMotherBoard(QByteArray("MB") + QByteArray::number(i));
        // addBoard registers a board directly, with no USB device behind it, and assigns its id at
        // once.
        m_manager->addBoard(board);
        boards.append(board);
    }
    for (int i = 0; i < 15; ++i)
        QCOMPARE(int(boards[i]->getBoardID()), i);
    // The sixteenth motherboard finds 0 to 14 taken and gets 255.
    QCOMPARE(int(boards[15]->getBoardID()), 255);
    QCOMPARE(boards[0]->getConnectionStatus(), Connectable::ConnectionStatusConnected);
    // The id is also written into the board's own values under boardIDString.
    QCOMPARE(boards[3]->read(ConnectionManager::boardIDString).toInt(), 3);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 16);

    // One "Board <id> is connected" line per board, arriving after the calls; 255 appears in the
    // last line.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.log.size(), 16, Timeout);
    QCOMPARE(recorder.log.first(), QStringLiteral("Board 0 is connected"));
    QCOMPARE(recorder.log.last(), QStringLiteral("Board 255 is connected"));

    // No device backs them: the next pass removes them all.
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    // Sixteen more lines: one disconnect line for each board.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.log.size(), 32, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 0);
    QVERIFY(recorder.log.contains(QStringLiteral("Board 0 is disconnected")));
    QVERIFY(recorder.log.contains(QStringLiteral("Board 14 is disconnected")));
}

void tst_ConnectionManager::boardsGetIdsFrom16()
{
    usbemu::addDevice(demoBoard("D1"));
    usbemu::addDevice(demoBoard("D2"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 2);
    QList<int> ids;
    auto it = m_manager->getBoardIterator();
    while (it.hasNext()) {
        it.next();
        // Each key in the iterated registry equals that board's own id.
        QCOMPARE(int(it.value()->getBoardID()), it.key());
        QCOMPARE(it.value()->getConnectionStatus(), Connectable::ConnectionStatusConnected);
        ids << it.key();
    }
    // Demo boards are not motherboards, so their ids start at 16.
    QCOMPARE(ids, (QList<int>{16, 17}));
    QCOMPARE(recorder.log, (QStringList{"USB Demoboard is connected", "USB Demoboard is connected"}));
}

void tst_ConnectionManager::storedIdComesBack()
{
    // DEMO-A has 40 on file; GONE holds 16 without being plugged in.
    writeKnownBoards({{"DEMO-A", 40}, {"GONE", 16}});
    usbemu::addDevice(demoBoard("NEW"));
    usbemu::addDevice(demoBoard("DEMO-A"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    // The known board gets its stored 40 back instead of a new id.
    Connectable *known = m_manager->getBoardByID(40);
    QVERIFY(known);
    QCOMPARE(known->getBoardSerialNumber(), QByteArray("DEMO-A"));
    // 16 stays reserved for the absent board.
    Connectable *fresh = m_manager->getBoardBySerialNumber("NEW");
    QVERIFY(fresh);
    // NEW skips 16, held by GONE, and gets 17.
    QCOMPARE(int(fresh->getBoardID()), 17);
}

void tst_ConnectionManager::boardsWithoutSerialShareValues()
{
    // Two boards with empty serial numbers, which share one entry of stored values.
    usbemu::addDevice(demoBoard(""));
    usbemu::addDevice(demoBoard(""));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    Connectable *first = m_manager->getBoardByID(16);
    Connectable *second = m_manager->getBoardByID(17);
    QVERIFY(first && second);
    // One set of values: the second board's fresh id replaced the first's.
    QVERIFY(first->store("shared", 1));
    QCOMPARE(second->read("shared").toInt(), 1);
    QCOMPARE(first->read(ConnectionManager::boardIDString).toInt(), 17);
    // Destroying the manager is what writes the values to the file.
    destroyManager(m_manager);
    m_manager = nullptr;

    // Values without a serial number sit directly in the "Connections" group
    // and are found again by the next run.
    QSettings settings(librarySettingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value("Connections/BoardID").toInt(), 17);
    QCOMPARE(settings.value("Connections/shared").toInt(), 1);

    // A new run with one serial-less board: it takes the stored 17 and finds the shared value.
    usbemu::reset();
    usbemu::addDevice(demoBoard(""));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder again(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(again.updates, 1, Timeout);
    QVERIFY(m_manager->getBoardByID(17));
    QCOMPARE(m_manager->getBoardByID(17)->read("shared").toInt(), 1);
}

void tst_ConnectionManager::manyBoardsShareOneKey()
{
    // The stored id names only the last of them: each new one must still
    // find an id that no connected board holds.
    for (int i = 0; i < 4; ++i)
        usbemu::addDevice(demoBoard(""));
    usbemu::addDevice(demoBoard("OWN"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 5);
    QList<int> ids;
    auto it = m_manager->getBoardIterator();
    while (it.hasNext()) {
        it.next();
        QCOMPARE(int(it.value()->getBoardID()), it.key());
        ids << it.key();
    }
    // Four serial-less boards and OWN each get their own id, 16 to 20, even though the stored id
    // for the empty serial names only one of them.
    QCOMPARE(ids, (QList<int>{16, 17, 18, 19, 20}));
    QCOMPARE(recorder.log.filter(" is connected").size(), 5);
    // Every connected board keeps its handle open: five boards, five handles.
    QCOMPARE(usbemu::openHandleCount(), 5);
}

void tst_ConnectionManager::noFreeIdKeepsTheRegistryWhole()
{
    QList<QPair<QString, int>> known;
    // Absent boards reserve every other-board id, 16 to 253.
    for (int id = 16; id <= 253; ++id)
        known.append(qMakePair(QStringLiteral("KNOWN%1").arg(id), id));
    writeKnownBoards(known);
    usbemu::addDevice(demoBoard("EXTRA1"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    // With no free id, EXTRA1 is given 255.
    Connectable *first = m_manager->getBoardByID(255);
    QVERIFY(first);
    QCOMPARE(first->getBoardSerialNumber(), QByteArray("EXTRA1"));

    // A second board without a free id would replace the first in the
    // registry; it is left out instead, and nothing of it stays open.
    usbemu::addDevice(demoBoard("EXTRA2"));
    m_manager->update();
    m_manager->update();
    // Each of the two passes refuses EXTRA2 again and logs it, so the line appears twice.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.log.count("USB Demoboard is not connected: no free board id"), 2, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);
    QCOMPARE(m_manager->getBoardByID(255), first);
    // The refused board goes after its log line: its handle closes then.
    QTRY_COMPARE_WITH_TIMEOUT(usbemu::openHandleCount(), 1, Timeout);
    // A refused board leaves the registry unchanged, so those passes emit no updated().
    QCOMPARE(recorder.updates, 1);
}

void tst_ConnectionManager::settingsFile()
{
    // The second argument, 7, comes back below as General/LowestID once the manager writes the
    // file.
    writeKnownBoards({{"OLD", 20}}, 7);
    usbemu::addDevice(demoBoard("DEMO-S"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    Connectable *board = m_manager->getBoardBySerialNumber("DEMO-S");
    QVERIFY(board);
    QVERIFY(board->store("LastHexFile", "/tmp/a.hex"));
    QVERIFY(board->contains("LastHexFile"));
    QVERIFY(board->store("Scratch", 1));
    // A cleared key is left out of the file.
    QVERIFY(board->clear("Scratch"));
    // Values live in memory until the manager goes.
    QSettings before(librarySettingsFile(), QSettings::IniFormat);
    QVERIFY(!before.contains("Connections/DEMO-S/LastHexFile"));

    destroyManager(m_manager);
    m_manager = nullptr;
    QSettings settings(librarySettingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), (QStringList{"Connections", "General"}));
    QCOMPARE(settings.value("General/LowestID").toInt(), 7);
    settings.beginGroup("Connections");
    // OLD was absent this run and still keeps its entry.
    QCOMPARE(settings.childGroups(), (QStringList{"DEMO-S", "OLD"}));
    // DEMO-S got 16 even with LowestID set to 7.
    QCOMPARE(settings.value("DEMO-S/BoardID").toInt(), 16);
    QCOMPARE(settings.value("DEMO-S/LastHexFile").toString(), QStringLiteral("/tmp/a.hex"));
    QVERIFY(!settings.contains("DEMO-S/Scratch"));
    QCOMPARE(settings.value("OLD/BoardID").toInt(), 20);
}

void tst_ConnectionManager::settingsWrittenWithoutAnyPass()
{
    m_manager = ConnectionManager::Instance();
    destroyManager(m_manager);
    m_manager = nullptr;
    QSettings settings(librarySettingsFile(), QSettings::IniFormat);
    // Destroying a manager that never ran a pass still writes the file, with LowestID 0.
    QVERIFY(settings.contains("General/LowestID"));
    QCOMPARE(settings.value("General/LowestID").toInt(), 0);
    // Creating and destroying the manager alone never initialised the emulated USB library.
    QCOMPARE(usbemu::initCount(), 0);
}

void tst_ConnectionManager::unpluggedBoardIsRemoved()
{
    const int device = usbemu::addDevice(demoBoard("GOING"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    // QPointer lets the test see the board object being deleted; QTRY is used because deletion can
    // come later than updated().
    QPointer<Connectable> board = m_manager->getBoardByID(16);
    QVERIFY(board);
    int notices = 0;
    connect(board.data(), &Connectable::disconnected, this, [&] { ++notices; });

    usbemu::removeDevice(device);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 0);
    QVERIFY(!m_manager->getBoardByID(16));
    QTRY_VERIFY_WITH_TIMEOUT(board.isNull(), Timeout);
    // disconnected arrived exactly once before the object went.
    QCOMPARE(notices, 1);
    QCOMPARE(recorder.log.last(), QStringLiteral("USB Demoboard is disconnected"));
    // The unplugged board's USB handle is closed.
    QCOMPARE(usbemu::openHandleCount(), 0);

    // It keeps its id for when it comes back.
    usbemu::addDevice(demoBoard("GOING"));
    usbemu::addDevice(demoBoard("OTHER"));
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 3, Timeout);
    QCOMPARE(m_manager->getBoardByID(16)->getBoardSerialNumber(), QByteArray("GOING"));
    // GOING gets its old 16 back; OTHER, new, gets 17.
    QCOMPARE(m_manager->getBoardByID(17)->getBoardSerialNumber(), QByteArray("OTHER"));
}

void tst_ConnectionManager::disconnectedArrivesWhileBoardLives()
{
    const int device = usbemu::addDevice(demoBoard("HELD"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);

    // A holder on this thread that touches the board when told it has gone.
    Connectable *board = m_manager->getBoardByID(16);
    QVERIFY(board);
    QStringList events;
    // The slot reads the board's name and serial, which works only if disconnected is delivered
    // while the object still exists.
    connect(board, &Connectable::disconnected, this, [&, board] {
        events << QStringLiteral("disconnected");
        events << board->getBoardName();
        events << QString::fromLatin1(board->getBoardSerialNumber());
    });
    // Direct so "destroyed" is recorded at the moment of deletion rather than later.
    connect(board, &QObject::destroyed, this, [&] { events << QStringLiteral("destroyed"); },
            Qt::DirectConnection);

    usbemu::removeDevice(device);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, Timeout);
    // disconnected, with the board's data, must come before destroyed.
    QCOMPARE(events, (QStringList{"disconnected", "USB Demoboard", "HELD", "destroyed"}));
}

void tst_ConnectionManager::lookups()
{
    usbemu::addDevice(demoBoard("L1"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QVERIFY(m_manager->getBoardByID(16));
    // Ids are bytes: 256 is no board's id.
    QVERIFY(!m_manager->getBoardByID(256));
    QVERIFY(!m_manager->getBoardByID(17));
    QVERIFY(!m_manager->getBoardBySerialNumber("L2"));
    QCOMPARE(m_manager->getBoardBySerialNumber("L1"), m_manager->getBoardByID(16));

    // The iterator works on a copy: it survives a change of the registry.
    auto it = m_manager->getBoardIterator();
    // The board added after the iterator was taken: the manager counts 2, the iterator still sees
    // only 1.
    m_manager->addBoard(new FakeMotherBoard("MB"));
    QCOMPARE(m_manager->numberOfConnectedDevices(), 2);
    int seen = 0;
    while (it.hasNext()) {
        it.next();
        ++seen;
    }
    QCOMPARE(seen, 1);
}

void tst_ConnectionManager::automaticNotificationsOff()
{
    usbemu::addDevice(demoBoard("QUIET"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    // update() then neither emits updated() nor marks the manager initialized within the 300 ms
    // wait.
    m_manager->disableAutomaticDeviceUpdateNotifications();
    m_manager->update();
    QTest::qWait(300);
    QCOMPARE(recorder.updates, 0);
    QVERIFY(!m_manager->isInitialized());

    // A removal request still runs its pass.
    m_manager->removeBoard(99);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);

    m_manager->enableAutomaticDeviceUpdateNotifications();
    usbemu::addDevice(demoBoard("LOUD"));
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 2);
}

void tst_ConnectionManager::renewFindsTheBoardAgain()
{
    usbemu::addDevice(demoBoard("RENEW"));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QPointer<Connectable> old = m_manager->getBoardByID(16);
    QVERIFY(old);
    // Notifications are off so that only renew's removal request drives the passes below.
    m_manager->disableAutomaticDeviceUpdateNotifications();
    old->renew();
    // renew marks the board Gone at once, before any pass runs.
    QCOMPARE(old->getConnectionStatus(), Connectable::ConnectionStatusGone);
    // One updated() for the removal, one for the board found again.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 3, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), Timeout);
    // The new object takes the stored id 16 again.
    Connectable *fresh = m_manager->getBoardByID(16);
    QVERIFY(fresh);
    QCOMPARE(fresh->getBoardSerialNumber(), QByteArray("RENEW"));
    QCOMPARE(recorder.log, (QStringList{"USB Demoboard is connected", "USB Demoboard is disconnected",
                                        "USB Demoboard is connected"}));
}

void tst_ConnectionManager::avrBootloaderAnnounced()
{
    usbemu::addDevice(spec(UsbIds::AtmelVendorID, UsbIds::AVRBootloaderProductID));
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    // Only the bootloader type may be created in this pass.
    BoardFactory::setCreatableBoards(Connectable::TypeConnectedAVRBootloader);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    // bootloaderNotices holds one notice, with argument true.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.bootloaderNotices, QList<bool>{true}, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);
    // The bootloader board holds no open handle once it is made.
    QCOMPARE(usbemu::openHandleCount(), 0);

    // Its closed transport still identifies it: later passes keep the board.
    m_manager->update();
    m_manager->update();
    // BARRIER is new, so the pass that sees it emits updated(); reaching 2 and no more shows the
    // passes before it emitted nothing.
    usbemu::addDevice(demoBoard("BARRIER"));
    // Every board type again, so BARRIER can be created.
    BoardFactory::setCreatableBoards(QFlags<Connectable::TypeConnected>(QFlag(0xFFFF)));
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 2);
    // No second bootloader notice for the board that stayed.
    QCOMPARE(recorder.bootloaderNotices.size(), 1);
}

void tst_ConnectionManager::unopenableDeviceIsRetried()
{
    const int device = usbemu::addDevice(demoBoard("STUCK"));
    // Opening fails, so the first pass makes no board for it.
    usbemu::setOpenFails(device, true);
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 0);

    usbemu::setOpenFails(device, false);
    // Once opening works, the next pass finds the device: a failed open is retried on every pass.
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);
}

// The QenB9 cable's traffic goes through the FTDI driver, which usually
// keeps libusb from opening it: the board stays all the same.
void tst_ConnectionManager::kitCableWithoutLibusbStays()
{
    const int cable = usbemu::addDevice(spec(UsbIds::FtdiVendorID, UsbIds::QenB9BoardProductID, "B9"));
    // libusb cannot open the cable, yet the board is made.
    usbemu::setOpenFails(cable, true);
    m_manager = ConnectionManager::Instance();
    ManagerRecorder recorder(m_manager);
    // The manager prints the serial with the ids in hex; ignoreMessage makes the test expect
    // exactly this debug line and keeps it out of the output.
    QTest::ignoreMessage(QtDebugMsg, "\"B9 VID: 0403 PID 91c1\"");
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);
    QPointer<Connectable> board = m_manager->getBoardByID(16);
    QVERIFY(board);
    // The board type comes from the vendor and product ids alone.
    QCOMPARE(board->getTypeConnected(), Connectable::TypeConnectedQenB9Board);

    // Unchanged passes: no new board object, no notice.
    m_manager->update();
    m_manager->update();
    usbemu::addDevice(demoBoard("BARRIER"));
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->numberOfConnectedDevices(), 2, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, Timeout);
    QTest::qWait(100);
    QCOMPARE(recorder.updates, 2);
    // The first object survives the unchanged passes.
    QVERIFY(board);
    QCOMPARE(m_manager->getBoardByID(16), board.data());
    QCOMPARE(recorder.log.filter(" is disconnected").size(), 0);

    // Unplugged, it goes.
    usbemu::removeDevice(cable);
    m_manager->update();
    // Removing the cable deletes its board; BARRIER stays.
    QTRY_VERIFY_WITH_TIMEOUT(board.isNull(), Timeout);
    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);
    QCOMPARE(recorder.log.last(), QStringLiteral("QenB9 is disconnected"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ConnectionManager)
#include "tst_connectionmanager.moc"
