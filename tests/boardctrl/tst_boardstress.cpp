/*
 * Drives a QenM5Controller's ConnectionManager while devices are plugged and unplugged on one
 * thread, passes and registry reads run on another, and this thread keeps using the boards it has
 * seen. Afterwards it checks three things. Every held board got its disconnected() notice while
 * still intact. Each " is connected" log line has a matching " is disconnected". Destroying the
 * controller leaves no open device handle and no libusb init. The two rows run the same scenario
 * with hotplug events over 400 cycles and without them over 30.
 */
#include "managerfixture.h"

#include "qenm5controller.h"
#include "usbids.h"

#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>

using namespace testbus;

class tst_BoardStress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void plugAndUnplugCycles_data();
    void plugAndUnplugCycles();
};

void tst_BoardStress::init()
{
    usbemu::reset();
    // Starts without board entries saved in the library settings by an earlier run.
    removeLibrarySettings();
}

void tst_BoardStress::plugAndUnplugCycles_data()
{
    QTest::addColumn<bool>("hotplug");
    QTest::addColumn<int>("cycles");
    QTest::newRow("hotplug") << true << 400;
    QTest::newRow("polling") << false << 30;
}

// Devices come and go on one thread, a second thread keeps asking for passes
// and reading the registry, and this thread holds boards the way pages do:
// it touches every board it holds until the board's disconnected() arrives.
void tst_BoardStress::plugAndUnplugCycles()
{
    QFETCH(bool, hotplug);
    QFETCH(int, cycles);
    // Set before the controller is built, so the manager sees the chosen hotplug support from its
    // start.
    usbemu::setHotplugSupported(hotplug);

    auto controller = std::make_unique<QenM5Controller>();
    ConnectionManager *manager = controller->getConnectionManager();
    // Created on this thread, so the manager's signals reach the recorder queued and count only
    // when this thread processes events.
    ManagerRecorder recorder(manager);
    manager->update();

    std::atomic<bool> plugging{true};
    std::thread plugger([&] {
        // Fixed seed: the same plugs, serials and pauses on every run.
        QRandomGenerator random(1234);
        std::deque<int> plugged;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            // Kind 0 is an AVR bootloader, 1 a demo board and 2 a QenB9 cable; serials come from
            // six choices per kind, so a serial often returns after its device has left.
            const int kind = random.bounded(3);
            usbemu::DeviceSpec s;
            if (kind == 0)
                s = spec(UsbIds::AtmelVendorID, UsbIds::AVRBootloaderProductID);
            else if (kind == 1)
                s = spec(UsbIds::MakerVendorID, UsbIds::UsbDemoBoardProductID,
                         "DEMO" + std::to_string(random.bounded(6)));
            else
                s = spec(UsbIds::FtdiVendorID, UsbIds::QenB9BoardProductID,
                         "B9-" + std::to_string(random.bounded(6)));
            plugged.push_back(usbemu::addDevice(s));
            // At most four devices stay plugged: a fifth always pushes out the oldest, and
            // otherwise the oldest leaves on a coin flip.
            if (plugged.size() > 4 || random.bounded(2)) {
                usbemu::removeDevice(plugged.front());
                plugged.pop_front();
            }
            // Pauses under 3000 µs with hotplug and under 60000 µs when the manager has to poll.
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(hotplug ? 3000 : 60000)));
        }
        for (int id : plugged)
            usbemu::removeDevice(id);
        plugging = false;
    });

    std::atomic<bool> reading{true};
    std::thread reader([&] {
        // Until plugging ends, asks for passes and walks and queries the registry from a second
        // thread; the lookup results and the count n are unused.
        while (reading) {
            manager->update();
            auto it = manager->getBoardIterator();
            int n = 0;
            while (it.hasNext()) {
                it.next();
                ++n;
            }
            Q_UNUSED(n)
            manager->getBoardByID(16);
            manager->getBoardBySerialNumber("DEMO1");
            manager->numberOfConnectedDevices();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    // The key is the raw pointer, still usable for removal; the QPointer beside it turns null if
    // the board is destroyed while still held.
    QHash<Connectable *, QPointer<Connectable>> held;
    int seen = 0;
    int notices = 0;
    int renewed = 0;
    QRandomGenerator random(99);
    auto holdBoards = [&] {
        auto it = manager->getBoardIterator();
        while (it.hasNext()) {
            it.next();
            Connectable *board = it.value();
            if (held.contains(board))
                continue;
            held.insert(board, board);
            ++seen;
            // With this test object as context, the handler runs on this thread; board is captured
            // by value for the handler to remove later.
            connect(board, &Connectable::disconnected, this, [&, board] {
                ++notices;
                // Still a whole object when the notice arrives.
                QVERIFY(!board->getBoardName().isEmpty());
                held.remove(board);
            });
        }
        for (auto it2 = held.cbegin(); it2 != held.cend(); ++it2) {
            Connectable *board = it2.key();
            // A null QPointer here would mean the board was destroyed before its disconnected()
            // notice reached this thread.
            QVERIFY(!it2.value().isNull());
            board->getBoardName();
            board->getBoardSerialNumber();
            board->read(ConnectionManager::boardIDString);
            board->store(QStringLiteral("Touched"), true);
            // About one touch in 200 also renews the board.
            if (random.bounded(200) == 0) {
                board->renew();
                ++renewed;
            }
        }
    };

    while (plugging) {
        holdBoards();
        // Lets queued disconnected() notices and recorder signals arrive between rounds.
        QTest::qWait(1);
    }
    plugger.join();
    reading = false;
    reader.join();

    // The reader thread has stopped, so this pass is the one that sees the final unplugs.
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(held.isEmpty(), 10000);
    // Each board entered held once and left only through its own notice, so the two counts must
    // match.
    QCOMPARE(notices, seen);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.log.filter(" is disconnected").size(),
                              recorder.log.filter(" is connected").size(), 10000);
    QVERIFY(seen > 0);
    qDebug("%d boards held, %d connected, %d renewed", seen,
           int(recorder.log.filter(" is connected").size()), renewed);

    // Destroying the controller must close every emulated device handle and undo every libusb
    // init.
    controller.reset();
    QCOMPARE(usbemu::openHandleCount(), 0);
    QCOMPARE(usbemu::initCount(), 0);
}

QTEST_GUILESS_MAIN(tst_BoardStress)
#include "tst_boardstress.moc"
