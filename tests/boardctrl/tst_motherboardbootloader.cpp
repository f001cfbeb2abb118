// A registered motherboard switched into its AVR USB DFU bootloader: the
// board leaves the bus, the manager drops its board object and registers the
// bootloader that arrives in its place.

#include "motherboardmodel.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"

#include <QSignalSpy>
#include <QtTest>

using usbemu::MotherboardModel;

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

    QSignalSpy updated(m_manager, &ConnectionManager::updated);
    QSignalSpy log(m_manager, &ConnectionManager::logmessage);
    QSignalSpy bootloader(m_manager, &ConnectionManager::bootloaderConnected);
    m_manager->update();
    QTRY_VERIFY(updated.count() >= 1);

    auto *board = qobject_cast<MotherBoard *>(m_manager->getBoardByID(0));
    QVERIFY(board);
    QCOMPARE(model->boardId(), uchar(0));   // the registry wrote the id into the board
    QSignalSpy disconnected(board, &Connectable::disconnected);
    log.clear();

    board->jumpToBootloader();

    QTRY_COMPARE(bootloader.count(), 1);
    QCOMPARE(bootloader.at(0).at(0).toBool(), true);
    QTRY_COMPARE(disconnected.count(), 1);
    QCOMPARE(model->deviceId(), 0);
    QVERIFY(model->bootloaderDeviceId() > 0);
    QCOMPARE(model->commandCount(0x00), 1);

    QStringList lines;
    for (const QList<QVariant> &entry : qAsConst(log))
        lines << QString("%1 %2").arg(entry.at(0).toInt()).arg(entry.at(1).toString());
    QCOMPARE(lines, QStringList({"0 Board 0 is disconnected", "0 AVR Bootloader is connected"}));

    QCOMPARE(m_manager->numberOfConnectedDevices(), 1);
    QMapIterator<int, Connectable *> it = m_manager->getBoardIterator();
    QVERIFY(it.hasNext());
    QCOMPARE(it.next().value()->getTypeConnected(), Connectable::TypeConnectedAVRBootloader);
}

QTEST_GUILESS_MAIN(TestMotherBoardBootloader)
#include "tst_motherboardbootloader.moc"
