// Reading a chip back section by section: the record commands sent, what
// lands in the two models, progress, aborts and a board that goes away.

#include "modifiedhexparser.h"
#include "modulebench.h"
#include "qenl3.h"
#include "qenu3p.h"

#include <QtTest>

#include <functional>

using namespace modulebench;

namespace {

// A read record request as sent: (address, length) and whether the
// information page was selected, judged by the status writes before it.
struct ReadRecord
{
    int address;
    int length;
    bool infopage;
};

// The read records on the bus, in order, each marked with whether the last
// status write before it selected the information page.
QList<ReadRecord> readRecords(int deviceId)
{
    QList<ReadRecord> out;
    bool infen = false;
    for (const usbemu::Transfer &t : usbemu::transfers(deviceId)) {
        if ((t.endpoint & 0x80) || t.data.empty())
            continue;
        if (t.data[0] == 0x15 && t.data.size() >= 2)
            infen = t.data[1] & 0x08;
        else if (t.data[0] == 0x12)
            infen = false;
        else if (t.data[0] == 0x2D && t.data.size() >= 4)
            out.append({t.data[2] << 8 | t.data[3], t.data[1], infen});
    }
    return out;
}

QList<ReadRecord> recordsIn(const QList<ReadRecord> &records, int start, int end, bool infopage)
{
    QList<ReadRecord> out;
    for (const ReadRecord &r : records) {
        if (r.infopage == infopage && r.address >= start && r.address < end)
            out.append(r);
    }
    return out;
}

// The status bytes written with 0x15, in order.
QList<int> statusWrites(int deviceId)
{
    QList<int> out;
    for (const usbemu::Transfer &t : usbemu::transfers(deviceId)) {
        if (!(t.endpoint & 0x80) && t.data.size() >= 2 && t.data[0] == 0x15)
            out.append(t.data[1]);
    }
    return out;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A chip module that counts how often the post-read hook runs.
class CountingQenL3 : public QenL3
{
public:
    using QenL3::QenL3;
    int postReads = 0;
    int deviceSpecificPostReadProcessing() override
    {
        ++postReads;
        return QenL3::deviceSpecificPostReadProcessing();
    }
};

// The read-out of the annotated dump fixture: the same chip, on the board.
void loadFixtureChip(Chip &chip)
{
    chip.loadInfopage(0, toBytes(hex("3CA51000 7E814299 0102FE55 C30FF066"
                                     "26BF4E17 11FFFFFF FF82FFFF FFFFFFFF"
                                     "04FFFFFF 00FF")));
    chip.loadInfopage(0x100, toBytes("QUILLON"));
    chip.loadInfopage(0x1F0, {0x12, 0x34});
    chip.loadFlash(0x0000, toBytes(hex("02008075 817F1200 4080FE90 4400E004 F022A300")));
    chip.loadFlash(0x3FFE, {0xA5, 0x5A});
    chip.loadFlash(0x4400, {0x01, 0x02, 0x03});
    chip.loadFlash(0x47FF, {0x77});
}

} // namespace

class tst_QenModuleRead : public QObject
{
    Q_OBJECT

private slots:
    void recordsOfEachSection();
    void chunkPastTheSectionEnd_data();
    void chunkPastTheSectionEnd();
    void readOutIsDumpedAsAnnotatedHex();
    void progress();
    void nvDataNeedsItsFlagOnlyWhenVerifying();
    void debugSectionsAreReadWithExtendedReadout();
    void abortInTheInfopage();
    void abortInTheMainBlock();
    void boardGoesAway_data();
    void boardGoesAway();
    void throughTheBoardThread();
};

void tst_QenModuleRead::recordsOfEachSection()
{
    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    b.chip().loadInfopage(0, factoryInfopage());

    QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));

    const QList<ReadRecord> records = readRecords(b.bench.deviceId);
    // The information page (its 38 bytes), then its two sections, then the
    // main block: Program and NV Data.
    QCOMPARE(records.size(), 1 + 16 + 16 + 1024 + 64);
    QCOMPARE(records.first().address, 0);
    QCOMPARE(records.first().length, 0x26);
    QVERIFY(records.first().infopage);
    QCOMPARE(recordsIn(records, 0x000, 0x200, true).size(), 1 + 32);
    QCOMPARE(recordsIn(records, 0x0000, 0x4000, false).size(), 1024);
    const QList<ReadRecord> nv = recordsIn(records, 0x4400, 0x4800, false);
    QCOMPARE(nv.size(), 64);
    for (int i = 0; i < nv.size(); ++i) {
        QCOMPARE(nv.at(i).address, 0x4400 + 16 * i);
        QCOMPARE(nv.at(i).length, 16);
    }
    // Nothing between the program and the NV data, nothing after it.
    QCOMPARE(recordsIn(records, 0x4000, 0x4400, false).size(), 0);
    QCOMPARE(recordsIn(records, 0x4800, 0x10000, false).size(), 0);
    // The information page is deselected before the main block and the
    // access is closed at the end.
    QVERIFY(!b.chip().infopageEnabled());
    QVERIFY(!b.board().accessOpen());
}

void tst_QenModuleRead::chunkPastTheSectionEnd_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("infopage");
    QTest::addColumn<int>("end");

    // QenS1's information page section is 0-8: one record of 16, 8 stored.
    QTest::newRow("QenS1 infopage 0-8") << int(QenM5Ctrl::FlashTargetModule) << 199 << true << 0x8;
    // QenS2's program ends at 0x3FFF, not 0x4000: that byte is never stored.
    QTest::newRow("QenS2 program 0-3fff") << int(QenM5Ctrl::FlashTargetISP) << 3 << false << 0x3FFF;
}

void tst_QenModuleRead::chunkPastTheSectionEnd()
{
    QFETCH(int, target);
    QFETCH(int, id);
    QFETCH(bool, infopage);
    QFETCH(int, end);

    Bench b;
    b.start();
    const int connector = target == QenM5Ctrl::FlashTargetISP ? 2 : 0;
    Chip &chip = b.board().chip(connector);
    chip.configure(0x8000, 0x400, 0x200);
    // Bytes on both sides of the section end.
    const usbemu::Bytes around(0x20, 0x5A);
    if (infopage) {
        chip.loadInfopage(0, {0x72, 0xA2, 0x08, 0xFF, 0x11, 0x22, 0x33, 0x44});
        chip.loadInfopage(uint32_t(end), around);
    } else {
        chip.loadInfopage(0, factoryInfopage());
        chip.loadFlash(uint32_t(end) - 0x10, around);
    }
    std::unique_ptr<QenModule> module(QenModuleFactory::newModule(b.bench.board.get(),
                                                                  QenM5Ctrl::FlashTarget(target), uchar(id)));
    QVERIFY(module.get() != QenModuleFactory::QenModuleInstance);

    QCOMPARE(module->read(), code(QenM5Ctrl::OperationOK));

    const QList<ReadRecord> records = readRecords(b.bench.deviceId);
    HexModel *destination = infopage ? module->getInfopageModel() : module->getModel();
    if (infopage) {
        // The page itself (8 bytes), then the section as one whole record.
        QCOMPARE(recordsIn(records, 0, 0x100, true).size(), 2);
        QCOMPARE(recordsIn(records, 0, 0x100, true).last().length, 16);
        QCOMPARE(contentOf(destination, 0, 8), hex("72A208FF 11223344"));
    } else {
        // Whole records up to the end; the last one asks for 0x3FF0-0x3FFF.
        QCOMPARE(recordsIn(records, 0, 0x10000, false).size(), 0x400);
        QCOMPARE(recordsIn(records, 0, 0x10000, false).last().address, 0x3FF0);
        QCOMPARE(contentOf(destination, end - 0x0F, 0x10), QByteArray(0x0F, char(0x5A)) + char(0xFF));
    }
    QCOMPARE(int(destination->getHighestAddress()), end - 1);
    QCOMPARE(uint(destination->data(destination->index(end, 0)).toUInt()), 0xFFu);
}

void tst_QenModuleRead::readOutIsDumpedAsAnnotatedHex()
{
    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    loadFixtureChip(b.chip());

    QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));
    // The read-out's page is the chip's page.
    QCOMPARE(b.module->getInfopage()->getValue(QenM5Ctrl::Identifier, 0), uchar(0x3C));
    QCOMPARE(b.module->getInfopage()->getValue(QenM5Ctrl::EnableHWDebug), uchar(0x00));

    ModifiedHexParser parser;
    parser.setModel(b.module->getModel());
    parser.setInfopageModel(b.module->getInfopageModel());
    parser.setInfopage(b.module->getInfopage());
    parser.setReadSections(b.module->getMemorySectionList());
    QBuffer buffer;
    QVERIFY(parser.write(buffer));

    QFile fixture(QFINDTESTDATA("data/qenl3-readout.mhex"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(buffer.data(), fixture.readAll());
}

void tst_QenModuleRead::progress()
{
    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    b.chip().loadInfopage(0, factoryInfopage());
    QList<int> progress;
    QObject::connect(b.module, &QenModule::progressUpdate, &b.receiver,
                     [&progress](int percent) { progress.append(percent); }, Qt::DirectConnection);

    for (int pass = 0; pass < 2; ++pass) {
        progress.clear();
        QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));
        // One value per section record; every read starts from 0.
        QCOMPARE(progress.size(), 32 + 1024 + 64);
        QCOMPARE(progress.first(), 16 * 100 / 0x4600);
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    }
}

void tst_QenModuleRead::nvDataNeedsItsFlagOnlyWhenVerifying()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });

    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    b.chip().loadInfopage(0, factoryInfopage());
    b.chip().loadFlash(0x4400, {0x10, 0x20});

    // A verify without the flag leaves the NV data out, so the blank image
    // matches; its progress stays below 100.
    QCOMPARE(b.verify(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(recordsIn(readRecords(b.bench.deviceId), 0x4400, 0x4800, false).size(), 0);
    QVERIFY(b.progress.last() < 100);

    // With the flag the verify reads them.
    usbemu::clearTransfers();
    b.module->setReadNVData(true);
    QCOMPARE(b.verify(), code(QenM5Ctrl::DifferentModelSize));
    QCOMPARE(recordsIn(readRecords(b.bench.deviceId), 0x4400, 0x4800, false).size(), 64);
    QCOMPARE(b.progress.last(), 100);

    // A read reads them whatever the flag.
    usbemu::clearTransfers();
    b.module->setReadNVData(false);
    QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(recordsIn(readRecords(b.bench.deviceId), 0x4400, 0x4800, false).size(), 64);
    QCOMPARE(contentOf(b.module->getModel(), 0x4400, 2), hex("1020"));
}

void tst_QenModuleRead::debugSectionsAreReadWithExtendedReadout()
{
    Bench b;
    b.start();
    Chip &chip = b.chip();
    chip.configure(0x8000, 0x400, 0x200);
    usbemu::Bytes page(0x26, 0xFF);
    for (int i = 0; i < 5; ++i)
        page[size_t(0x0B + i)] = uint8_t(0x31 + i);
    chip.loadInfopage(0, page);
    chip.loadInfopage(0x300, {0xC0, 0xDE});

    QenModule::setExtendedReadoutEnabled(true);
    std::unique_ptr<QenModule> debug(QenModuleFactory::newModule(b.bench.board.get(),
                                                                 QenM5Ctrl::FlashTargetModule, 40));
    QenModule::setExtendedReadoutEnabled(false);
    std::unique_ptr<QenModule> plain(QenModuleFactory::newModule(b.bench.board.get(),
                                                                 QenM5Ctrl::FlashTargetModule, 40));

    QCOMPARE(plain->read(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(recordsIn(readRecords(b.bench.deviceId), 0x200, 0x400, true).size(), 0);
    QCOMPARE(contentOf(plain->getInfopageModel(), 0x300, 2), hex("FFFF"));

    usbemu::clearTransfers();
    QCOMPARE(debug->read(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(recordsIn(readRecords(b.bench.deviceId), 0x200, 0x400, true).size(), 32);
    QCOMPARE(contentOf(debug->getInfopageModel(), 0x300, 2), hex("C0DE"));
}

void tst_QenModuleRead::abortInTheInfopage()
{
    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    loadFixtureChip(b.chip());
    CountingQenL3 module(b.bench.board.get(), QenM5Ctrl::FlashTargetModule, 24);
    int records = 0;
    QObject::connect(&module, &QenModule::progressUpdate, &b.receiver, [&](int) {
        if (++records == 3)
            module.abort();
    }, Qt::DirectConnection);

    QCOMPARE(module.read(), code(QenM5Ctrl::UserCanceled));

    const QList<ReadRecord> sent = readRecords(b.bench.deviceId);
    // The page and three section records; then nothing of the main block.
    QCOMPARE(sent.size(), 1 + 3);
    QCOMPARE(recordsIn(sent, 0, 0x10000, false).size(), 0);
    // The information page was selected and is deselected again.
    const QList<int> writes = statusWrites(b.bench.deviceId);
    QVERIFY(writes.size() >= 2);
    QVERIFY(writes.at(writes.size() - 2) & 0x08);
    QVERIFY(!(writes.last() & 0x08));
    QVERIFY(!b.board().accessOpen());
    QCOMPARE(module.postReads, 1);
    // What was read before the abort is kept.
    QCOMPARE(contentOf(module.getInfopageModel(), 0x00, 2), hex("3CA5"));
    QCOMPARE(module.getModel()->getHighestAddress(), 0u);
    QCOMPARE(uint(module.getModel()->data(module.getModel()->index(0, 0)).toUInt()), 0xFFu);
}

void tst_QenModuleRead::abortInTheMainBlock()
{
    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    loadFixtureChip(b.chip());
    CountingQenL3 module(b.bench.board.get(), QenM5Ctrl::FlashTargetModule, 24);
    int records = 0;
    QObject::connect(&module, &QenModule::progressUpdate, &b.receiver, [&](int) {
        if (++records == 32 + 10)
            module.abort();
    }, Qt::DirectConnection);

    QCOMPARE(module.read(), code(QenM5Ctrl::UserCanceled));
    const QList<ReadRecord> sent = readRecords(b.bench.deviceId);
    QCOMPARE(recordsIn(sent, 0, 0x10000, false).size(), 10);
    QCOMPARE(recordsIn(sent, 0x4400, 0x4800, false).size(), 0);
    QCOMPARE(module.postReads, 1);
    QVERIFY(!b.board().accessOpen());
}

void tst_QenModuleRead::boardGoesAway_data()
{
    using Fault = usbemu::MotherboardModel::AnswerFault;
    QTest::addColumn<int>("unplugAfter");   // transfers; 0: the board stays
    QTest::addColumn<int>("fault");         // answer fault of read records
    QTest::addColumn<int>("after");         // whole answers before the fault

    // Two transfers per record; the page read and the first few sections pass.
    QTest::newRow("unplugged in the information page") << 40 << int(Fault::None) << 0;
    QTest::newRow("unplugged in the main block") << 400 << int(Fault::None) << 0;
    QTest::newRow("unplugged in the NV data") << 2200 << int(Fault::None) << 0;
    QTest::newRow("page read answers short") << 0 << int(Fault::Short) << 0;
    QTest::newRow("section record answers short") << 0 << int(Fault::Short) << 5;
    QTest::newRow("main block record does not answer") << 0 << int(Fault::NoAnswer) << 100;
}

void tst_QenModuleRead::boardGoesAway()
{
    QFETCH(int, unplugAfter);
    QFETCH(int, fault);
    QFETCH(int, after);

    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    loadFixtureChip(b.chip());
    if (unplugAfter)
        b.board().unplugAfterTransfers(unplugAfter);
    else
        b.board().setAnswerFault(0x2D, usbemu::MotherboardModel::AnswerFault(fault), 4, after);

    // Never success: the read-out would be silently incomplete.
    QCOMPARE(b.module->read(), code(QenM5Ctrl::CouldNotContactBoard));
    if (!unplugAfter) {
        // The board is still there: the page is deselected and the access closed.
        QVERIFY(!b.chip().infopageEnabled());
        QVERIFY(!b.board().accessOpen());
        QVERIFY(!(statusWrites(b.bench.deviceId).last() & 0x08));
    }
}

void tst_QenModuleRead::throughTheBoardThread()
{
    Bench b;
    b.start();
    b.chip().configure(0x8000, 0x400, 0x200);
    loadFixtureChip(b.chip());

    QCOMPARE(b.run(&QenModule::startReading), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.done.first().first, quint32(QenModule::OperationRead));
    QCOMPARE(b.progress.last(), 100);
    QCOMPARE(contentOf(b.module->getModel(), 0x3FFE, 2), hex("A55A"));

    b.board().unplugAfterTransfers(300);
    QCOMPARE(b.run(&QenModule::startReading), code(QenM5Ctrl::CouldNotContactBoard));
}

QTEST_GUILESS_MAIN(tst_QenModuleRead)
#include "tst_qenmoduleread.moc"
