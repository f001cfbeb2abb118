// Cancelling a chip module's operations: an abort reaches every operation
// of the module started before it and not yet reported, wherever it is
// (waiting for the board thread, setting up, between records), and none
// started after it. A cancelled operation reports UserCanceled with its own
// kind, a cancelled read-out or verify gives nothing to take, and the next
// start runs whole.

#include "modulebench.h"

#include "boardhold.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace modulebench;

namespace {

constexpr int IspConnector = 2;
constexpr uint8_t CmdFlashInit = 0x11;
constexpr uint8_t CmdFlashExit = 0x12;
constexpr uint8_t CmdFlashEraseChip = 0x13;
constexpr uint8_t CmdFlashReadRecord = 0x2D;

// 2 KiB from 0x0000, none of them 0xFF.
QByteArray image()
{
    QByteArray bytes;
    for (int i = 0; i < 0x800; ++i)
        bytes.append(char(0x10 + (i * 7) % 0xE0));
    return bytes;
}

using StartCall = void (QenModule::*)();

StartCall startCall(int operation)
{
    switch (operation) {
    case QenModule::OperationProgram:
        return &QenModule::startProgramming;
    case QenModule::OperationVerify:
        return &QenModule::startVerifying;
    default:
        return &QenModule::startReading;
    }
}

// Where the operation is when the user cancels it.
enum Moment {
    // Started while the board thread runs another module's operation.
    Waiting,
    // Started while the board thread runs an earlier operation of the same
    // module, which the cancel reaches too.
    BehindItsOwnModule,
    // Contacting the chip, before its first record.
    SettingUp,
    // After its second record of data.
    BetweenRecords,
    // As its last record is done.
    AtItsLastRecord,
    // Closing the access, its last record done.
    AfterItsLastRecord
};

QStringList readoutCopies()
{
    return QDir(QStringLiteral("test")).entryList(QDir::Files);
}

} // namespace

class tst_QenModuleCancel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cancelAtEachMoment_data();
    void cancelAtEachMoment();
    void cancelReachesOnlyEarlierStarts_data();
    void cancelReachesOnlyEarlierStarts();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

void tst_QenModuleCancel::init()
{
    // A verify keeps copies of what it read in "./test".
    previousDir = QDir::currentPath();
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(QDir().mkpath(QStringLiteral("test")));
}

void tst_QenModuleCancel::cleanup()
{
    QDir::setCurrent(previousDir);
    dir.reset();
}

void tst_QenModuleCancel::cancelAtEachMoment_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("moment");
    QTest::addColumn<quint32>("result");

    const struct {
        const char *name;
        QenModule::Operation operation;
    } operations[] = {{"program", QenModule::OperationProgram},
                      {"verify", QenModule::OperationVerify},
                      {"read", QenModule::OperationRead}};
    const struct {
        const char *name;
        Moment moment;
    } moments[] = {{"waiting for the board thread", Waiting},
                   {"behind an earlier operation of its module", BehindItsOwnModule},
                   {"setting up", SettingUp},
                   {"between records", BetweenRecords},
                   {"at its last record", AtItsLastRecord},
                   {"after its last record", AfterItsLastRecord}};
    for (const auto &operation : operations) {
        for (const auto &moment : moments) {
            // Once its last record is done, an operation keeps its result.
            const bool lastRecordDone = moment.moment == AtItsLastRecord || moment.moment == AfterItsLastRecord;
            const quint32 result = lastRecordDone ? code(QenM5Ctrl::OperationOK) : code(QenM5Ctrl::UserCanceled);
            QTest::addRow("%s, %s", operation.name, moment.name)
                << int(operation.operation) << int(moment.moment) << result;
        }
    }
}

void tst_QenModuleCancel::cancelAtEachMoment()
{
    QFETCH(int, operation);
    QFETCH(int, moment);
    QFETCH(quint32, result);

    Bench b;
    b.start();
    MotherBoard *board = b.bench.board.get();
    put(b.module->getModel(), 0, image());
    // A read-out or verify finds the image on the chip; a programming
    // finds the chip as it left the factory.
    if (operation != QenModule::OperationProgram)
        b.chip().loadFlash(0, toBytes(image()));
    // A verify is announced, as the pages announce it: none follows a
    // cancelled programming. (One that ran whole closes no access then.)
    const bool cancelled = result == code(QenM5Ctrl::UserCanceled);
    b.module->keepAccess = operation == QenModule::OperationProgram && cancelled;

    // The other module, whose operation keeps the board thread busy.
    board->flashSetISPDeviceType(QenL3Id);
    qenl3chip::makeFactoryFresh(b.board().chip(IspConnector));
    QenModule *isp = board->getModule(QenM5Ctrl::FlashTargetISP);
    QList<QPair<quint32, quint32>> ispDone;
    QObject::connect(isp, &QenModule::operationDone, &b.receiver,
                     [&ispDone](quint32 kind, quint32 outcome) { ispDone.append({kind, outcome}); },
                     Qt::QueuedConnection);
    put(isp->getModel(), 0, image());

    boardhold::CommandHold hold(b.bench.model);
    // The user's cancel on the board thread, at its record: the moment is
    // exact. Its last record is counted in a whole run before.
    int records = 0;
    int cancelAt = moment == BetweenRecords ? 2 : 0;
    QObject::connect(b.module, &QenModule::progressUpdate, b.module, [&](int) {
        if (++records == cancelAt)
            b.module->abort();
    }, Qt::DirectConnection);
    if (moment == AtItsLastRecord) {
        (b.module->*startCall(operation))();
        QVERIFY(QTest::qWaitFor([&] { return b.done.size() == 1; }, 20000));
        QCOMPARE(b.done.first().second, code(QenM5Ctrl::OperationOK));
        b.done.clear();
        cancelAt = records;
        records = 0;
        QVERIFY(cancelAt > 2);
        QDir(QStringLiteral("test")).removeRecursively();
        QVERIFY(QDir().mkpath(QStringLiteral("test")));
    }

    switch (moment) {
    case Waiting:
        hold.at(5);
        isp->startProgramming();
        QVERIFY(hold.waitUntilHeld());
        (b.module->*startCall(operation))();
        b.module->abort();
        break;
    case BehindItsOwnModule:
        hold.at(5);
        b.module->startReading();
        QVERIFY(hold.waitUntilHeld());
        (b.module->*startCall(operation))();
        b.module->abort();
        break;
    case SettingUp:
        hold.at(2);
        (b.module->*startCall(operation))();
        QVERIFY(hold.waitUntilHeld());
        b.module->abort();
        break;
    case BetweenRecords:
    case AtItsLastRecord:
        (b.module->*startCall(operation))();
        break;
    case AfterItsLastRecord:
        hold.atNext(CmdFlashExit);
        (b.module->*startCall(operation))();
        QVERIFY(hold.waitUntilHeld());
        b.module->abort();
        break;
    }
    hold.letGo();

    const int reports = moment == BehindItsOwnModule ? 2 : 1;
    QVERIFY(QTest::qWaitFor([&] { return b.done.size() == reports; }, 20000));
    QCOMPARE(b.done.last(), qMakePair(quint32(operation), result));
    if (moment == BehindItsOwnModule)
        QCOMPARE(b.done.first(), qMakePair(quint32(QenModule::OperationRead), code(QenM5Ctrl::UserCanceled)));
    if (moment == Waiting) {
        // The cancel is the module's own: the other module's programming
        // runs whole.
        QVERIFY(QTest::qWaitFor([&] { return ispDone.size() == 1; }, 20000));
        QCOMPARE(ispDone.first(), qMakePair(quint32(QenModule::OperationProgram), code(QenM5Ctrl::OperationOK)));
        QCOMPARE(b.board().chip(IspConnector).flash(0, size_t(image().size())), toBytes(image()));
    }

    // What reached the chip.
    if (moment == Waiting || moment == BehindItsOwnModule) {
        // Nothing: the flash access was opened once, by the operation that
        // held the board thread.
        QCOMPARE(b.board().commandCount(CmdFlashInit), 1);
    }
    if (moment == SettingUp) {
        // Nothing of the chip was written or read but what the set-up reads
        // (the information page, for a read-out).
        QCOMPARE(b.board().commandCount(CmdFlashEraseChip), 0);
        QCOMPARE(mainRecords(b.chip()).size(), size_t(0));
        QCOMPARE(b.board().commandCount(CmdFlashReadRecord), operation == QenModule::OperationProgram ? 0 : 1);
    }
    if (moment == BetweenRecords && operation == QenModule::OperationProgram) {
        // Two records of data, then the closing record.
        const auto written = mainRecords(b.chip());
        QCOMPARE(written.size(), size_t(3));
        QVERIFY(isClosingRecord(written.back()));
    }
    // The access is closed: no verify follows a cancelled programming.
    QVERIFY(!b.board().accessOpen());
    if (cancelled)
        QVERIFY(!b.module->keepAccess);
    // A cancelled verify keeps no copies of what it read.
    if (operation == QenModule::OperationVerify)
        QCOMPARE(readoutCopies().size(), cancelled ? 0 : 2);

    // The next start runs whole. (The read-out before it filled the image.)
    QObject::disconnect(b.module, &QenModule::progressUpdate, b.module, nullptr);
    b.module->keepAccess = false;
    b.module->getModel()->empty();
    put(b.module->getModel(), 0, image());
    b.done.clear();
    (b.module->*startCall(operation))();
    QVERIFY(QTest::qWaitFor([&] { return !b.done.isEmpty(); }, 20000));
    QCOMPARE(b.done.first(), qMakePair(quint32(operation), code(QenM5Ctrl::OperationOK)));
    QCOMPARE(b.chip().flash(0, size_t(image().size())), toBytes(image()));
    if (operation == QenModule::OperationRead)
        QCOMPARE(contentOf(b.module->getModel(), 0, image().size()), image());
    QTest::qWait(50);
    QCOMPARE(b.done.size(), 1);
}

void tst_QenModuleCancel::cancelReachesOnlyEarlierStarts_data()
{
    // The first operation runs, held by the board, when the user cancels;
    // the second is started before or after the cancel.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("secondBeforeTheCancel");
    QTest::addColumn<quint32>("secondResult");

    const quint32 ok = code(QenM5Ctrl::OperationOK);
    const quint32 cancelled = code(QenM5Ctrl::UserCanceled);
    QTest::newRow("program started after the cancel of a program")
        << int(QenModule::OperationProgram) << int(QenModule::OperationProgram) << false << ok;
    QTest::newRow("program started after the cancel of a verify")
        << int(QenModule::OperationVerify) << int(QenModule::OperationProgram) << false << ok;
    QTest::newRow("read started after the cancel of a read")
        << int(QenModule::OperationRead) << int(QenModule::OperationRead) << false << ok;
    QTest::newRow("verify started before the cancel of a program")
        << int(QenModule::OperationProgram) << int(QenModule::OperationVerify) << true << cancelled;
    QTest::newRow("read started before the cancel of a read")
        << int(QenModule::OperationRead) << int(QenModule::OperationRead) << true << cancelled;
}

void tst_QenModuleCancel::cancelReachesOnlyEarlierStarts()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, secondBeforeTheCancel);
    QFETCH(quint32, secondResult);

    Bench b;
    b.start();
    put(b.module->getModel(), 0, image());
    b.chip().loadFlash(0, toBytes(image()));

    boardhold::CommandHold hold(b.bench.model);
    // Well into the first operation's records.
    hold.at(40);
    (b.module->*startCall(first))();
    QVERIFY(hold.waitUntilHeld());
    if (secondBeforeTheCancel)
        (b.module->*startCall(second))();
    b.module->abort();
    if (!secondBeforeTheCancel)
        (b.module->*startCall(second))();
    hold.letGo();

    QVERIFY(QTest::qWaitFor([&b] { return b.done.size() == 2; }, 20000));
    QCOMPARE(b.done.at(0), qMakePair(quint32(first), code(QenM5Ctrl::UserCanceled)));
    QCOMPARE(b.done.at(1), qMakePair(quint32(second), secondResult));
    QTest::qWait(50);
    QCOMPARE(b.done.size(), 2);
    // A programming that ran whole left the image on the chip.
    if (second == QenModule::OperationProgram && secondResult == code(QenM5Ctrl::OperationOK))
        QCOMPARE(b.chip().flash(0, size_t(image().size())), toBytes(image()));

    // A cancel while nothing is owed changes nothing for later starts. (A
    // read-out before it filled the image.)
    b.module->getModel()->empty();
    put(b.module->getModel(), 0, image());
    b.module->abort();
    b.done.clear();
    b.module->startProgramming();
    QVERIFY(QTest::qWaitFor([&b] { return !b.done.isEmpty(); }, 20000));
    QCOMPARE(b.done.first(), qMakePair(quint32(QenModule::OperationProgram), code(QenM5Ctrl::OperationOK)));
    QCOMPARE(b.chip().flash(0, size_t(image().size())), toBytes(image()));
}

QTEST_GUILESS_MAIN(tst_QenModuleCancel)
#include "tst_qenmodulecancel.moc"
