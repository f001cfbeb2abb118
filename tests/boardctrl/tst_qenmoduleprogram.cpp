// Programming a chip end to end: the module on an emulated motherboard, the
// operation on the board's thread, the result through operationDone.

#include "modulebench.h"

#include <QtTest>

#include <functional>

using namespace modulebench;

Q_DECLARE_METATYPE(std::function<void(modulebench::Bench &)>)

using Setup = std::function<void(Bench &)>;
// Data records as (address, length) pairs.
using Records = QList<QPair<int, int>>;

class tst_QenModuleProgram : public QObject
{
    Q_OBJECT

private slots:
    void blankImageSendsOnlyTheClosingRecord();
    void recordsOfTheImage_data();
    void recordsOfTheImage();
    void abortStopsAtTheNextRecordAndCloses();
    void memoryParts_data();
    void memoryParts();
    void failures_data();
    void failures();
    void keepAccessSpansProgramAndVerify_data();
    void keepAccessSpansProgramAndVerify();
    void ramTakesTheRamRecords();
    void secondStartFindsNoPendingOperation();
    void standInModuleRunsNothing();
    void stoppedBoardReportsAtOnce();
};

void tst_QenModuleProgram::blankImageSendsOnlyTheClosingRecord()
{
    Bench b;
    b.start();

    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.done.first().first, quint32(QenModule::OperationProgram));

    const auto records = mainRecords(b.chip());
    QCOMPARE(records.size(), size_t(1));
    QVERIFY(isClosingRecord(records.front()));
    QVERIFY(b.progress.isEmpty());
    QCOMPARE(b.chip().chipEraseCount(), 1);
    QVERIFY(!b.board().accessOpen());
}

void tst_QenModuleProgram::recordsOfTheImage_data()
{
    QTest::addColumn<uint>("address");
    QTest::addColumn<QByteArray>("data");
    // Expected data records as (address, length) pairs.
    QTest::addColumn<Records>("expected");
    QTest::addColumn<int>("lastProgress");

    QByteArray run20;
    for (int i = 0; i < 20; ++i)
        run20.append(char(i));
    QTest::newRow("20 bytes at 0x100: 16 + 4") << 0x100u << run20
                                               << Records{{0x100, 16}, {0x110, 4}} << 100;

    QTest::newRow("0xFF inside a run splits it")
        << 0x200u << bytes({1, 2, 0xFF, 4, 5})
        << Records{{0x200, 2}, {0x203, 2}} << 100;

    QTest::newRow("3 bytes at 0x1234") << 0x1234u << bytes({0xA1, 0xB2, 0xC3})
                                       << Records{{0x1234, 3}} << 100;

    // Highest address 0: progress is complete, nothing divides by zero.
    QTest::newRow("one byte at address 0") << 0u << bytes({0x42})
                                           << Records{{0, 1}} << 100;

    QByteArray full(0x4000, char(0x5A));
    Records fullRecords;
    for (int a = 0; a < 0x4000; a += 16)
        fullRecords.append({a, 16});
    QTest::newRow("full 16 KiB") << 0u << full << fullRecords << 100;
}

void tst_QenModuleProgram::recordsOfTheImage()
{
    QFETCH(uint, address);
    QFETCH(QByteArray, data);
    QFETCH(Records, expected);
    QFETCH(int, lastProgress);

    Bench b;
    b.start();
    put(b.module->getModel(), address, data);

    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));

    auto records = mainRecords(b.chip());
    QVERIFY(!records.empty());
    QVERIFY(isClosingRecord(records.back()));
    records.pop_back();
    Records sent;
    for (const Chip::WrittenRecord &record : records)
        sent.append({record.address, int(record.data.size())});
    QCOMPARE(sent, expected);

    // One progress report per record, rising to the end.
    QCOMPARE(b.progress.size(), expected.size());
    QCOMPARE(b.progress.last(), lastProgress);
    QCOMPARE(toQByteArray(b.chip().flash(address, size_t(data.size()))), data);

    // The record on the wire: length, address high, address low, data.
    const auto out = usbemu::transfers(b.bench.deviceId);
    const QByteArray firstRecord = [&] {
        for (const usbemu::Transfer &t : out) {
            if (!(t.endpoint & 0x80) && !t.data.empty() && t.data[0] == 0x2C)
                return toQByteArray(t.data);
        }
        return QByteArray();
    }();
    const int length = expected.first().second;
    const int at = expected.first().first;
    QCOMPARE(firstRecord.left(4), bytes({0x2C, length, at >> 8, at & 0xFF}));
    QCOMPARE(firstRecord.mid(4), data.left(length));
}

void tst_QenModuleProgram::abortStopsAtTheNextRecordAndCloses()
{
    Bench b;
    b.start();
    put(b.module->getModel(), 0, QByteArray(0x4000, char(0x11)));
    // Abort as soon as the first record is reported, from the board thread
    // itself, so the moment is exact.
    QObject::connect(b.module, &QenModule::progressUpdate, b.module,
                     [&b](int) { b.module->abort(); }, Qt::DirectConnection);

    QCOMPARE(b.program(), code(QenM5Ctrl::UserCanceled));

    const auto records = mainRecords(b.chip());
    QCOMPARE(records.size(), size_t(2));
    QCOMPARE(records.front().address, uint16_t(0));
    QVERIFY(isClosingRecord(records.back()));
    QCOMPARE(records.back().address, uint16_t(16));
    QVERIFY(!b.board().accessOpen());

    // The next programming starts afresh.
    QObject::disconnect(b.module, &QenModule::progressUpdate, b.module, nullptr);
    b.chip().clearLog();
    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(mainRecords(b.chip()).size(), size_t(0x4000 / 16 + 1));
}

void tst_QenModuleProgram::memoryParts_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("userOption");     // ReadDisableMainblock set to 0
    QTest::addColumn<bool>("scrambled");      // the image came from a scrambled file
    QTest::addColumn<bool>("readBefore");     // a programming ran before
    QTest::addColumn<int>("infopageReads");   // 0x2D records sent
    QTest::addColumn<int>("infopageWrites");
    QTest::addColumn<int>("mainRecords");     // data records plus closing record
    QTest::addColumn<int>("erases");
    QTest::addColumn<bool>("trimsKept");

    const int both = int(PartInfopage | PartMainBlock);
    QTest::newRow("default, page unchanged") << both << false << false << false << 1 << 0 << 3 << 1 << true;
    QTest::newRow("default, user option changed") << both << true << false << false << 2 << 2 << 3 << 1 << true;
    // A scrambled image must not be read back: the page is rewritten with
    // read-back of the main block disabled, without the user asking.
    QTest::newRow("scrambled image") << both << false << true << false << 2 << 2 << 3 << 1 << true;
    // Written without reading first: an erase, then the wanted page with
    // the layout's defaults.
    QTest::newRow("always") << int(PartInfopageAlways | PartMainBlock) << false << false << false
                            << 1 << 2 << 3 << 2 << false;
    QTest::newRow("information page only") << int(PartInfopage) << true << false << false << 2 << 2 << 0 << 0 << true;
    QTest::newRow("main block only") << int(PartMainBlock) << true << false << true << 0 << 0 << 3 << 1 << true;
    QTest::newRow("no information page") << int(PartNoInfopage | PartMainBlock) << true << false << false
                                         << 0 << 0 << 3 << 1 << true;
}

void tst_QenModuleProgram::memoryParts()
{
    QFETCH(int, parts);
    QFETCH(bool, userOption);
    QFETCH(bool, scrambled);
    QFETCH(bool, readBefore);
    QFETCH(int, infopageReads);
    QFETCH(int, infopageWrites);
    QFETCH(int, mainRecords);
    QFETCH(int, erases);
    QFETCH(bool, trimsKept);

    Bench b;
    b.start();
    put(b.module->getModel(), 0x300, QByteArray(20, char(0x33)));
    if (readBefore) {
        QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
        b.chip().clearLog();
        b.board().clearCommands();
    }
    if (userOption)
        QVERIFY(b.module->getInfopage()->setValue(QenM5Ctrl::ReadDisableMainblock, 0));
    b.module->getModel()->setEncrypted(scrambled);
    b.module->setMemoryParts(ProgrammableMemoryParts(parts));

    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));

    QCOMPARE(b.board().commandCount(0x2D), infopageReads);
    QCOMPARE(int(infopageRecords(b.chip()).size()), infopageWrites);
    QCOMPARE(int(modulebench::mainRecords(b.chip()).size()), mainRecords);
    const uint8_t readDisable = b.chip().infopageByte(0x23);
    QCOMPARE(readDisable, uint8_t(infopageWrites && (userOption || scrambled) ? 0x00 : 0xFF));
    const usbemu::Bytes factory = factoryInfopage();
    QCOMPARE(b.chip().infopage(0x10, 10) == usbemu::Bytes(factory.begin() + 0x10, factory.begin() + 0x1A),
             trimsKept);
    if (infopageWrites)
        QCOMPARE(toQByteArray(b.chip().infopage(0, 0x26)), b.module->getInfopage()->getByteArray());
    QCOMPARE(b.chip().chipEraseCount(), erases);
    // The main block went to the main flash: INFEN was cleared before it.
    if (mainRecords) {
        QCOMPARE(toQByteArray(b.chip().flash(0x300, 20)), QByteArray(20, char(0x33)));
    } else {
        QCOMPARE(b.chip().flashByte(0x300), uint8_t(0xFF));
    }
    QVERIFY(!b.board().accessOpen());
}

void tst_QenModuleProgram::failures_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<quint32>("expected");
    QTest::addColumn<int>("mainDataRecords");
    // A failing main block leaves the access as the caller asked for it.
    QTest::addColumn<bool>("accessKept");

    QTest::newRow("-3: flash stays busy")
        << Setup([](Bench &b) { b.chip().setBusyStuck(true); })
        << code(QenM5Ctrl::CouldNotContactBoard) << 0 << false;
    QTest::newRow("-3: information page cannot be selected")
        << Setup([](Bench &b) { b.chip().setInfenFault(Chip::InfenFault::CannotEnable); })
        << code(QenM5Ctrl::CouldNotContactBoard) << 0 << false;
    // The contact reads the status twice; every later status read fails.
    QTest::newRow("-10: status answers stop after the contact")
        << Setup([](Bench &b) {
               b.board().setAnswerFault(0x16, usbemu::MotherboardModel::AnswerFault::NoAnswer, 1, 2);
           })
        << code(QenM5Ctrl::CouldNotEnableInfopage) << 0 << false;
    QTest::newRow("-8: erased information page")
        << Setup([](Bench &b) { b.chip().loadInfopage(0, usbemu::Bytes(0x40, 0xFF)); })
        << code(QenM5Ctrl::InfopageInsane) << 0 << false;
    QTest::newRow("-8: main block only, page never read")
        << Setup([](Bench &b) { b.module->setMemoryParts(PartMainBlock); })
        << code(QenM5Ctrl::InfopageInsane) << 0 << false;
    QTest::newRow("-9: information page stays selected")
        << Setup([](Bench &b) { b.chip().setInfenFault(Chip::InfenFault::CannotDisable); })
        << code(QenM5Ctrl::CouldNotDisableInfopage) << 0 << false;
    QTest::newRow("-1: information page write fails")
        << Setup([](Bench &b) {
               b.module->getInfopage()->setValue(QenM5Ctrl::ReadDisableMainblock, 0);
               b.chip().setFailingAddress(0x23, Chip::FailOnWrite);
           })
        << code(QenM5Ctrl::InfopageFailed) << 0 << false;
    QTest::newRow("address of the failing record")
        << Setup([](Bench &b) { b.chip().setFailingAddress(0x318, Chip::FailOnWrite); })
        << quint32(0x310) << 1 << true;
    // Only the record at 0 may be refused, so the flash is read as selected.
    QTest::newRow("-11: the record at address 0 fails")
        << Setup([](Bench &b) {
               put(b.module->getModel(), 0, bytes({1, 2, 3}));
               b.chip().setFailingAddress(0x0002, Chip::FailOnWrite);
           })
        << code(QenM5Ctrl::FailedAtAddressZero) << 0 << true;
}

void tst_QenModuleProgram::failures()
{
    QFETCH(Setup, setup);
    QFETCH(quint32, expected);
    QFETCH(int, mainDataRecords);
    QFETCH(bool, accessKept);

    Bench b;
    b.start();
    put(b.module->getModel(), 0x300, QByteArray(32, char(0x77)));
    b.module->keepAccess = true;
    setup(b);

    QCOMPARE(b.program(), expected);

    auto records = mainRecords(b.chip());
    int dataRecords = 0;
    for (const Chip::WrittenRecord &record : records)
        dataRecords += isClosingRecord(record) ? 0 : 1;
    QCOMPARE(dataRecords, mainDataRecords);
    // Any other failure closes the flash access although a verify was
    // announced; the verify opens it again.
    QCOMPARE(b.module->keepAccess, accessKept);
    QCOMPARE(b.board().accessOpen(), accessKept);
    QCOMPARE(b.board().commandCount(0x11), 1);
    QCOMPARE(b.board().commandCount(0x12), accessKept ? 0 : 1);

    if (expected == code(QenM5Ctrl::InfopageFailed)) {
        // Five attempts, each a refused page record and a closing record,
        // with an erase between two attempts.
        QCOMPARE(int(infopageRecords(b.chip()).size()), 5);
        QCOMPARE(b.chip().infopageEraseCount(), 4);
    }
}

void tst_QenModuleProgram::keepAccessSpansProgramAndVerify_data()
{
    QTest::addColumn<bool>("keepAccess");
    QTest::addColumn<int>("inits");
    QTest::newRow("kept") << true << 1;
    QTest::newRow("not kept") << false << 2;
}

void tst_QenModuleProgram::keepAccessSpansProgramAndVerify()
{
    QFETCH(bool, keepAccess);
    QFETCH(int, inits);

    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    Bench b;
    b.start();
    put(b.module->getModel(), 0x100, QByteArray(40, char(0x21)));
    b.module->keepAccess = keepAccess;

    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.board().accessOpen(), keepAccess);
    QCOMPARE(b.board().commandCount(0x12), keepAccess ? 0 : 1);

    QCOMPARE(b.verify(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.done.first().first, quint32(QenModule::OperationVerify));
    QCOMPARE(b.board().commandCount(0x11), inits);
    QCOMPARE(b.board().commandCount(0x12), inits);
    QVERIFY(!b.board().accessOpen());
}

void tst_QenModuleProgram::ramTakesTheRamRecords()
{
    Bench b;
    b.start();
    b.module->setTargetMemoryType(MemoryTypeRAM);
    b.module->setMemoryParts(ProgrammableMemoryParts(PartMainBlock | PartNoInfopage));
    put(b.module->getModel(), 0x20, bytes({1, 2, 3, 0xFF, 5}));

    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    // Two runs of the image and the closing record behind them, each at its
    // own RAM address; nothing reached the flash.
    QCOMPARE(b.board().commandCount(0x3F), 3);
    QCOMPARE(b.board().commandCount(0x2C), 0);
    QCOMPARE(toQByteArray(b.chip().ram(0x20, 5)), bytes({1, 2, 3, 0, 5}));
    QCOMPARE(toQByteArray(b.chip().ram(0x25, 16)), QByteArray(16, char(0xFF)));
    QCOMPARE(b.chip().flashByte(0x20), uint8_t(0xFF));

    // Reading back takes the RAM read records.
    HexModel *image = b.module->getModel();
    QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));
    QVERIFY(b.board().commandCount(0x40) > 0);
    QCOMPARE(b.board().commandCount(0x2D), 0);
    QByteArray readBack;
    for (uint a = 0x20; a < 0x25; ++a)
        readBack.append(char(image->data(image->index(int(a), 0)).toUInt()));
    QCOMPARE(readBack, bytes({1, 2, 3, 0, 5}));
}

void tst_QenModuleProgram::secondStartFindsNoPendingOperation()
{
    Bench b;
    b.start();
    b.module->startProgramming();
    b.bench.board->startOperation();
    QVERIFY(QTest::qWaitFor([&b] { return b.done.size() == 2; }, 20000));
    QCOMPARE(b.done.at(0), qMakePair(quint32(QenModule::OperationProgram), code(QenM5Ctrl::OperationOK)));
    QCOMPARE(b.done.at(1), qMakePair(quint32(QenModule::OperationNone), code(QenM5Ctrl::UnknownOperation)));
}

void tst_QenModuleProgram::standInModuleRunsNothing()
{
    // An unknown chip in the socket: the shared stand-in module, no board.
    Bench b;
    b.start(250);
    QCOMPARE(b.module, QenModuleFactory::QenModuleInstance);
    QCOMPARE(b.module->moduleName(), QStringLiteral("UNKNOWN MODULE"));
    QCOMPARE(b.program(), code(QenM5Ctrl::CouldNotContactBoard));
    QCOMPARE(b.board().commands().size(), size_t(0));
}

// A board that is leaving the bus has been told to stop: an operation started
// then must be answered, not queued behind the end of its thread for ever.
void tst_QenModuleProgram::stoppedBoardReportsAtOnce()
{
    Bench b;
    b.start();
    b.bench.board->stop();
    QVERIFY(b.bench.board->wait(5000));
    QCOMPARE(b.program(), code(QenM5Ctrl::CouldNotContactBoard));
    QCOMPARE(b.done.first().first, quint32(QenModule::OperationProgram));
    // Nothing is left pending: the next start is answered the same way.
    QCOMPARE(b.verify(), code(QenM5Ctrl::CouldNotContactBoard));
}

QTEST_GUILESS_MAIN(tst_QenModuleProgram)
#include "tst_qenmoduleprogram.moc"
