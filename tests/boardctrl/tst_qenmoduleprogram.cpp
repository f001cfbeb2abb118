// Programming a chip end to end: the module on an emulated motherboard, the
// operation on the board's thread, the result through operationDone.

#include "modulebench.h"

#include <QtTest>

#include <algorithm>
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
    void lateAnswerIsNotTakenForTheNext_data();
    void lateAnswerIsNotTakenForTheNext();
    void contactWaitsTwentyStatusReads_data();
    void contactWaitsTwentyStatusReads();
    void chipsWithoutInfopage_data();
    void chipsWithoutInfopage();
    void imageBeyondTheChip_data();
    void imageBeyondTheChip();
    void readbackProtection_data();
    void readbackProtection();
    void secondStartFindsNoPendingOperation();
    void startWhileAnOperationIsPending();
    void operationsOfTwoModulesOfOneBoard_data();
    void operationsOfTwoModulesOfOneBoard();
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
    // A verify was announced, but none follows an aborted programming.
    b.module->keepAccess = true;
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
    QVERIFY(!b.module->keepAccess);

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

    QTest::newRow("-3: flash stays busy")
        << Setup([](Bench &b) { b.chip().setBusyStuck(true); })
        << code(QenM5Ctrl::CouldNotContactBoard) << 0;
    QTest::newRow("-3: information page cannot be selected")
        << Setup([](Bench &b) { b.chip().setInfenFault(Chip::InfenFault::CannotEnable); })
        << code(QenM5Ctrl::CouldNotContactBoard) << 0;
    // The contact reads the status twice; every later status read fails.
    QTest::newRow("-10: status answers stop after the contact")
        << Setup([](Bench &b) {
               b.board().setAnswerFault(0x16, usbemu::MotherboardModel::AnswerFault::NoAnswer, 1, 2);
           })
        << code(QenM5Ctrl::CouldNotEnableInfopage) << 0;
    QTest::newRow("-8: erased information page")
        << Setup([](Bench &b) { b.chip().loadInfopage(0, usbemu::Bytes(0x40, 0xFF)); })
        << code(QenM5Ctrl::InfopageInsane) << 0;
    QTest::newRow("-8: main block only, page never read")
        << Setup([](Bench &b) { b.module->setMemoryParts(PartMainBlock); })
        << code(QenM5Ctrl::InfopageInsane) << 0;
    QTest::newRow("-9: information page stays selected")
        << Setup([](Bench &b) { b.chip().setInfenFault(Chip::InfenFault::CannotDisable); })
        << code(QenM5Ctrl::CouldNotDisableInfopage) << 0;
    QTest::newRow("-1: information page write fails")
        << Setup([](Bench &b) {
               b.module->getInfopage()->setValue(QenM5Ctrl::ReadDisableMainblock, 0);
               b.chip().setFailingAddress(0x23, Chip::FailOnWrite);
           })
        << code(QenM5Ctrl::InfopageFailed) << 0;
    QTest::newRow("address of the failing record")
        << Setup([](Bench &b) { b.chip().setFailingAddress(0x318, Chip::FailOnWrite); })
        << quint32(0x310) << 1;
    // Only the record at 0 may be refused, so the flash is read as selected.
    QTest::newRow("-11: the record at address 0 fails")
        << Setup([](Bench &b) {
               put(b.module->getModel(), 0, bytes({1, 2, 3}));
               b.chip().setFailingAddress(0x0002, Chip::FailOnWrite);
           })
        << code(QenM5Ctrl::FailedAtAddressZero) << 0;
    // The board does not take the closing record (it left the bus): the
    // image is not programmed, although every data record went out.
    QTest::newRow("address of a closing record that fails")
        << Setup([](Bench &b) { b.chip().setFailingAddress(0x320, Chip::FailOnWrite); })
        << quint32(0x320) << 2;
}

void tst_QenModuleProgram::failures()
{
    QFETCH(Setup, setup);
    QFETCH(quint32, expected);
    QFETCH(int, mainDataRecords);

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
    // Every failure closes the flash access although a verify was
    // announced: no verify follows a failed programming, and the chip must
    // not stay in flash access.
    QVERIFY(!b.module->keepAccess);
    QVERIFY(!b.board().accessOpen());
    QCOMPARE(b.board().commandCount(0x11), 1);
    QCOMPARE(b.board().commandCount(0x12), 1);
    QCOMPARE(b.board().commands().back(), uint8_t(0x12));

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

void tst_QenModuleProgram::lateAnswerIsNotTakenForTheNext_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("after");     // answers of the command before the late one
    QTest::addColumn<bool>("verify");   // the late answer falls into a verify

    QTest::newRow("status at the contact") << 0x16 << 0 << false;
    QTest::newRow("status after the erase") << 0x16 << 6 << false;
    QTest::newRow("record of the verify") << 0x2D << 10 << true;
}

void tst_QenModuleProgram::lateAnswerIsNotTakenForTheNext()
{
    // One answer comes after the 250 ms time-out. The operation it belongs
    // to may fail; the answer must not be taken for that of a later request,
    // or every later operation on the board would read answers one behind.
    QFETCH(int, command);
    QFETCH(int, after);
    QFETCH(bool, verify);
    Bench b;
    b.start();
    put(b.module->getModel(), 0x100, QByteArray(0x40, char(0x5A)));
    if (verify)
        QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    b.board().setAnswerDelay(uint8_t(command), 400, after, 1);
    verify ? b.verify() : b.program();

    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.verify(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.chip().flash(0x100, 0x40), usbemu::Bytes(0x40, 0x5A));
}

void tst_QenModuleProgram::contactWaitsTwentyStatusReads_data()
{
    QTest::addColumn<int>("busyReads");
    QTest::addColumn<quint32>("expected");
    QTest::addColumn<int>("waitingReads");

    // At most 21 status reads wait for a busy flash; a ready status counts
    // only within the first 20.
    QTest::newRow("ready at once") << 0 << code(QenM5Ctrl::OperationOK) << 1;
    QTest::newRow("ready at the 20th read") << 19 << code(QenM5Ctrl::OperationOK) << 20;
    QTest::newRow("ready at the 21st read") << 20 << code(QenM5Ctrl::CouldNotContactBoard) << 21;
    QTest::newRow("never ready") << 100 << code(QenM5Ctrl::CouldNotContactBoard) << 21;
}

void tst_QenModuleProgram::contactWaitsTwentyStatusReads()
{
    QFETCH(int, busyReads);
    QFETCH(quint32, expected);
    QFETCH(int, waitingReads);
    Bench b;
    b.start();
    b.module->setMemoryParts(PartMainBlock | PartNoInfopage);
    b.chip().setBusyFor(busyReads);

    QCOMPARE(b.program(), expected);
    // The status reads up to the status write that selects the page.
    const std::vector<uint8_t> commands = b.board().commands();
    const auto write = std::find(commands.begin(), commands.end(), uint8_t(0x15));
    QVERIFY(write != commands.end());
    QCOMPARE(int(std::count(commands.begin(), write, uint8_t(0x16))), waitingReads);
}

void tst_QenModuleProgram::chipsWithoutInfopage_data()
{
    QTest::addColumn<int>("moduleId");
    QTest::newRow("QenD8") << 2;
    QTest::newRow("QenW6") << 175;
    QTest::newRow("QenS3") << 191;
    QTest::newRow("QenC4") << 184;
}

void tst_QenModuleProgram::chipsWithoutInfopage()
{
    // A chip without an information page is programmed with the default
    // memory parts: no page step, nothing read or written there.
    QFETCH(int, moduleId);
    Bench b;
    b.start(uchar(moduleId));
    QVERIFY(!b.module->hasInfopage());
    put(b.module->getModel(), 0x100, bytes({1, 2, 3}));

    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.chip().flash(0x100, 3), (usbemu::Bytes{1, 2, 3}));
    QVERIFY(infopageRecords(b.chip()).empty());
    QCOMPARE(b.board().commandCount(0x2D), 0);
}

void tst_QenModuleProgram::imageBeyondTheChip_data()
{
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<uint>("address");     // of a run of 4 bytes
    QTest::addColumn<qint64>("beyond");    // the first byte the chip cannot hold; -1 none

    // QenL3: 16 KiB of flash, NV data at 0x4400-0x47FF.
    QTest::newRow("QenL3 last flash bytes") << 24 << 0x3FFCu << qint64(-1);
    QTest::newRow("QenL3 across the flash end") << 24 << 0x3FFEu << qint64(0x4000);
    QTest::newRow("QenL3 between flash and NV data") << 24 << 0x4200u << qint64(0x4200);
    QTest::newRow("QenL3 NV data") << 24 << 0x47FCu << qint64(-1);
    QTest::newRow("QenL3 above 64 KiB") << 24 << 0x10200u << qint64(0x10200);
    // QenB7: its flash size says 0xFFFF, its read-out ends at 0x10000.
    QTest::newRow("QenB7 last byte") << 146 << 0xFFFCu << qint64(-1);
    QTest::newRow("QenB7 above 64 KiB") << 146 << 0x1FFFEu << qint64(0x1FFFE);
    // QenS1: no flash size, its program section ends at 0x43F4.
    QTest::newRow("QenS1 program end") << 199 << 0x43F0u << qint64(-1);
    QTest::newRow("QenS1 past its program") << 199 << 0x43F2u << qint64(0x43F4);
    // QenD8: three windows, given as image addresses.
    QTest::newRow("QenD8 bank 2") << 2 << 0x2C000u << qint64(-1);
    QTest::newRow("QenD8 between its windows") << 2 << 0x10000u << qint64(0x10000);
    QTest::newRow("QenD8 end of bank 3") << 2 << 0x3D7FCu << qint64(-1);
    // Nothing is known of a chip the factory does not know.
    QTest::newRow("unknown chip") << 250 << 0x10200u << qint64(-1);
}

void tst_QenModuleProgram::imageBeyondTheChip()
{
    QFETCH(int, moduleId);
    QFETCH(uint, address);
    QFETCH(qint64, beyond);
    Bench b;
    b.start(uchar(moduleId));
    put(b.module->getModel(), 0x10, bytes({9}));
    put(b.module->getModel(), address, bytes({1, 2, 3, 4}));
    QCOMPARE(b.module->firstAddressBeyondChip(b.module->getModel()), beyond);
}

void tst_QenModuleProgram::readbackProtection_data()
{
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<bool>("possible");
    QTest::addColumn<int>("wanted");    // the page's byte 0x23 afterwards; -1: no page

    QTest::newRow("QenL3") << 24 << true << 0x00;
    QTest::newRow("QenB2") << 125 << true << 0x00;
    QTest::newRow("QenU3+") << 36 << true << 0x00;
    // The QenB7 page always blocks read-back.
    QTest::newRow("QenB7") << 146 << true << 0x00;
    // The byte is the chip's own on the QenS1, which never writes its page.
    QTest::newRow("QenS1") << 199 << false << -1;
    QTest::newRow("QenS3 (no page)") << 191 << false << -1;
    QTest::newRow("QenD8 (no page)") << 2 << false << -1;
}

void tst_QenModuleProgram::readbackProtection()
{
    QFETCH(int, moduleId);
    QFETCH(bool, possible);
    QFETCH(int, wanted);
    Bench b;
    b.start(uchar(moduleId));
    QCOMPARE(b.module->requestReadbackProtection(), possible);
    if (wanted >= 0)
        QCOMPARE(int(b.module->getInfopage()->getValue(uchar(0x23))), wanted);
}

void tst_QenModuleProgram::secondStartFindsNoPendingOperation()
{
    Bench b;
    b.start();
    b.module->startProgramming();
    b.bench.board->startOperation(b.module);
    QVERIFY(QTest::qWaitFor([&b] { return b.done.size() == 2; }, 20000));
    QCOMPARE(b.done.at(0), qMakePair(quint32(QenModule::OperationProgram), code(QenM5Ctrl::OperationOK)));
    QCOMPARE(b.done.at(1), qMakePair(quint32(QenModule::OperationNone), code(QenM5Ctrl::UnknownOperation)));
}

// A start while the module's operation is still pending or running queues
// behind it: both run whole, in order, and each reports with its own kind.
// (Cancels and the starts they reach: tst_qenmodulecancel.)
void tst_QenModuleProgram::startWhileAnOperationIsPending()
{
    Bench b;
    b.start();
    const QByteArray image(0x800, char(0x5A));
    put(b.module->getModel(), 0, image);

    b.module->startProgramming();
    b.module->startVerifying();
    QVERIFY(QTest::qWaitFor([&b] { return b.done.size() == 2; }, 20000));
    QCOMPARE(b.done.at(0), qMakePair(quint32(QenModule::OperationProgram), code(QenM5Ctrl::OperationOK)));
    QCOMPARE(b.done.at(1), qMakePair(quint32(QenModule::OperationVerify), code(QenM5Ctrl::OperationOK)));
    // Nothing more comes.
    QTest::qWait(100);
    QCOMPARE(b.done.size(), 2);
    QCOMPARE(b.chip().flash(0, size_t(image.size())), usbemu::Bytes(image.begin(), image.end()));
}

void tst_QenModuleProgram::operationsOfTwoModulesOfOneBoard_data()
{
    QTest::addColumn<bool>("replaceFirst");

    QTest::newRow("module socket, then ISP connector") << false;
    QTest::newRow("ISP module replaced before its program runs") << true;
}

// Operations of two modules of one board, started one right after the
// other, each run on their own module and chip and report to it.
void tst_QenModuleProgram::operationsOfTwoModulesOfOneBoard()
{
    QFETCH(bool, replaceFirst);
    constexpr int IspConnector = 2;
    Bench b;
    b.start();
    MotherBoard *board = b.bench.board.get();
    board->flashSetISPDeviceType(QenL3Id);
    qenl3chip::makeFactoryFresh(b.board().chip(IspConnector));
    QenModule *isp = board->getModule(QenM5Ctrl::FlashTargetISP);
    QList<QPair<quint32, quint32>> ispDone;
    QObject::connect(isp, &QenModule::operationDone, &b.receiver,
                     [&ispDone](quint32 operation, quint32 result) { ispDone.append({operation, result}); },
                     Qt::QueuedConnection);
    const QByteArray socketImage(0x400, char(0x11));
    const QByteArray ispImage(0x400, char(0x22));
    put(b.module->getModel(), 0, socketImage);
    put(isp->getModel(), 0x100, ispImage);

    QenModule *firstModule = replaceFirst ? isp : b.module;
    QenModule *secondModule = replaceFirst ? b.module : isp;
    firstModule->startProgramming();
    // The ISP connector may get another chip's module meanwhile: the
    // program started on the one it replaces still runs there.
    if (replaceFirst)
        board->flashSetISPDeviceType(QenL3Id);
    secondModule->startProgramming();

    QVERIFY(QTest::qWaitFor([&] { return b.done.size() == 1 && ispDone.size() == 1; }, 20000));
    QCOMPARE(b.done.first(), qMakePair(quint32(QenModule::OperationProgram), code(QenM5Ctrl::OperationOK)));
    QCOMPARE(ispDone.first(), qMakePair(quint32(QenModule::OperationProgram), code(QenM5Ctrl::OperationOK)));
    QCOMPARE(b.chip().flash(0, size_t(socketImage.size())),
             usbemu::Bytes(socketImage.begin(), socketImage.end()));
    QCOMPARE(b.board().chip(IspConnector).flash(0x100, size_t(ispImage.size())),
             usbemu::Bytes(ispImage.begin(), ispImage.end()));
    QTest::qWait(100);
    QCOMPARE(b.done.size() + ispDone.size(), 2);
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
