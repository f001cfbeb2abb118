// A registered motherboard switched into its AVR USB DFU bootloader: the
// board leaves the bus, the manager drops its board object and registers the
// bootloader that arrives in its place.

#include "managerfixture.h"
#include "motherboardmodel.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"

#include <QSignalSpy>
#include <QtTest>

using usbemu::MotherboardModel;

namespace {
// How long a state may take to come about; a cap for a loaded machine.
constexpr int Timeout = 30000;
}

class TestMotherBoardBootloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void jumpToBootloader();

private:
    ConnectionManager *m_manager = nullptr;
};

void TestMotherBoardBootloader::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    m_manager = ConnectionManager::Instance();
}

void TestMotherBoardBootloader::cleanupTestCase()
{
    m_manager->stop();
    QVERIFY(m_manager->wait(10000));
    delete m_manager;
}

void TestMotherBoardBootloader::jumpToBootloader()
{
    auto model = MotherboardModel::create();
    model->setHardwareIds(0, 25, 0);
    model->plugIn("QENM5-JUMP");

    // The manager signals from its own thread: they are recorded here as
    // they reach the GUI program, queued (a spy would record them on the
    // manager thread while this thread reads).
    testbus::ManagerRecorder recorder(m_manager);
    m_manager->update();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.updates >= 1, Timeout);

    auto *board = qobject_cast<MotherBoard *>(m_manager->getBoardByID(0));
    QVERIFY(board);
    QCOMPARE(model->boardId(), uchar(0));   // the registry wrote the id into the board
    // Emitted on this thread, where the board is deleted.
    QSignalSpy disconnected(board, &Connectable::disconnected);
    recorder.log.clear();

    board->jumpToBootloader();

    QTRY_COMPARE_WITH_TIMEOUT(recorder.bootloaderNotices, QList<bool>{true}, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.log.size(), 2, Timeout);
    QCOMPARE(model->deviceId(), 0);
    QVERIFY(model->bootloaderDeviceId() > 0);
    QCOMPARE(model->commandCount(0x00), 1);
    QCOMPARE(recorder.log, QStringList({"Board 0 is disconnected", "AVR Bootloader is connected"}));

    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);
    QMapIterator<int, Connectable *> it = m_manager->getBoardIterator();
    QVERIFY(it.hasNext());
    QCOMPARE(it.next().value()->getTypeConnected(), Connectable::TypeConnectedAVRBootloader);
}

QTEST_GUILESS_MAIN(TestMotherBoardBootloader)
#include "tst_motherboardbootloader.moc"
