// The emulated chips behind the motherboard's connectors, driven through the
// board's flash commands the way the chip modules drive them: flash rules,
// information page selection, erase, busy status and the fault knobs that
// the programming, verify and read-out tests rely on.

#include "motherboardfixture.h"

#include "qenm5ctrl.h"

#include <QtTest>

#include <algorithm>

using usbemu::Bytes;
using usbemu::EmulatedChip;
using usbemu::MotherboardModel;

namespace {

// Status bit written with flashWriteStatus to select the information page; a status read then
// shows it set.
constexpr char INFEN = 0x08;
// Status bit a read shows while the flash is busy; 0 means ready.
constexpr int RDYN = 0x10;

// Builds a flash record as flashWriteRecord takes it: one length byte, the address high byte
// first, then the data; flashWriteRecord puts "2c" in front.
QByteArray record(uint16_t address, const QByteArray &data)
{
    QByteArray out;
    out.append(char(data.size()));
    out.append(char(address >> 8));
    out.append(char(address & 0xFF));
    out.append(data);
    return out;
}

// Copies a usbemu::Bytes vector into a QByteArray so chip contents compare against byte literals.
QByteArray bytes(const Bytes &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), int(data.size()));
}

} // namespace

// Drives the emulated chips only through MotherBoard's flash commands and inspects the result
// through the model's chip objects.
class TestMotherBoardChip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void recordsFollowFlashRules();
    void infopageSelection();
    void erase_data();
    void erase();
    void busyCountdown();
    void infopageFaults_data();
    void infopageFaults();
    void readbackBlocked();
    void failingAddress();
    void connectorsAreSeparate();
    void closedAccessFloats();
    void refusedWrites_data();
    void refusedWrites();
    void writePastTheMemory_data();
    void writePastTheMemory();
    void readbackByteBlocksAfterReset_data();
    void readbackByteBlocksAfterReset();
    void otpNeverErases();
    void answerFaultAfterAnswers();
    void lateAnswers_data();
    void lateAnswers();
    void unplugAfterTransfers();

private:
    // Model, board and device id; init() builds a fresh model for each test function and row.
    fixture::Bench m_bench;
};

void TestMotherBoardChip::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    QCOMPARE(libusb_init(nullptr), 0);
}

void TestMotherBoardChip::cleanupTestCase()
{
    m_bench.board.reset();
    libusb_exit(nullptr);
}

// Dropping the board before usbemu::reset() and the new model keeps chip contents and fault
// settings from crossing tests.
void TestMotherBoardChip::init()
{
    m_bench.board.reset();
    usbemu::reset();
    m_bench.model = MotherboardModel::create();
}

void TestMotherBoardChip::recordsFollowFlashRules()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    // 7 is the "2c" byte plus 3 header bytes plus 3 data bytes; the fourth byte read back is still
    // erased, 0xFF.
    QCOMPARE(board.flashWriteRecord(record(0x0100, QByteArray("\x12\x34\xF0", 3))), 7);
    QCOMPARE(board.flashReadRecord(0x0100, 4), QByteArray("\x12\x34\xF0\xFF", 4));
    // Writing again only clears bits.
    board.flashWriteRecord(record(0x0102, QByteArray("\x3C", 1)));
    // Programming only clears bits: 0xF0 AND 0x3C gives 0x30.
    QCOMPARE(chip.flashByte(0x0102), uint8_t(0x30));
    // The closing record of sixteen 0xFF bytes changes nothing.
    board.flashWriteRecord(record(0x0100, QByteArray(16, char(0xFF))));
    // A record of 0xFF bytes ANDs to no change, so the three bytes stay 12 34 30.
    QCOMPARE(bytes(chip.flash(0x0100, 3)), QByteArray("\x12\x34\x30", 3));

    // The chip logs every record it took, including the closing one: three in all.
    const auto records = chip.writtenRecords();
    QCOMPARE(int(records.size()), 3);
    QCOMPARE(records.at(1).address, uint16_t(0x0102));
    QVERIFY(!records.at(1).infopage);

    // Preloaded memory reads back through the board; bytes past the end of
    // the flash read as erased.
    chip.configure(0x4000, 0x200, 0x200);
    chip.loadFlash(0x3FFE, {0xAB, 0xCD});
    QCOMPARE(board.flashReadRecord(0x3FFE, 4), QByteArray("\xAB\xCD\xFF\xFF", 4));
}

void TestMotherBoardChip::infopageSelection()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetExtension);
    chip.loadInfopage(0, {0x00, 0x01, 0x02});
    chip.loadFlash(0, {0xA0, 0xA1, 0xA2});

    board.flashInit(QenM5Ctrl::FlashTargetExtension);
    // The page is not selected after flashInit: status 0.
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    QVERIFY(board.flashWriteStatus(INFEN));
    QCOMPARE(board.flashReadStatus(), QVariant(int(INFEN)));
    QCOMPARE(board.flashReadRecord(0, 3), QByteArray("\x00\x01\x02", 3));
    // With INFEN set, reads and writes go to the information page, and the chip marks the record
    // as an information-page record.
    board.flashWriteRecord(record(0x10, QByteArray("\x55", 1)));
    QCOMPARE(chip.infopageByte(0x10), uint8_t(0x55));
    QVERIFY(chip.writtenRecords().back().infopage);

    // Clearing the bit sends reads back to the flash, where 0x10 was never touched and still reads
    // 0xFF.
    QVERIFY(board.flashWriteStatus(0));
    QCOMPARE(board.flashReadRecord(0, 3), QByteArray("\xA0\xA1\xA2", 3));
    QCOMPARE(chip.flashByte(0x10), uint8_t(0xFF));

    // Leaving the flash access deselects the page.
    board.flashWriteStatus(INFEN);
    board.flashExit();
    // flashExit alone clears the page selection, with no status write needed.
    QVERIFY(!chip.infopageEnabled());
}

// A chip erase keeps the information page unless it is selected; a page erase touches only the
// page with the information page selected, and only flash page 1 otherwise.
void TestMotherBoardChip::erase_data()
{
    QTest::addColumn<bool>("infopageSelected");
    QTest::addColumn<bool>("pageErase");
    QTest::addColumn<QByteArray>("flashAfter");      // bytes at 0x000, 0x200, 0x400
    QTest::addColumn<QByteArray>("infopageAfter");   // byte 0 of the page

    QTest::newRow("chip erase") << false << false << QByteArray("\xFF\xFF\xFF", 3) << QByteArray("\x11", 1);
    QTest::newRow("chip erase with the page selected") << true << false << QByteArray("\xFF\xFF\xFF", 3)
                                                      << QByteArray("\xFF", 1);
    // Page 1 holds 0x200 but not 0x000 or 0x400, so only the middle byte is erased.
    QTest::newRow("page 1 erase") << false << true << QByteArray("\x00\xFF\x00", 3) << QByteArray("\x11", 1);
    QTest::newRow("page erase with the page selected") << true << true << QByteArray("\x00\x00\x00", 3)
                                                      << QByteArray("\xFF", 1);
}

void TestMotherBoardChip::erase()
{
    QFETCH(bool, infopageSelected);
    QFETCH(bool, pageErase);
    QFETCH(QByteArray, flashAfter);
    QFETCH(QByteArray, infopageAfter);

    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetISP);
    // A zero at 0x000, 0x200 and 0x400 shows which pages an erase reached; the page byte 0x11
    // shows whether the information page was reached.
    chip.loadFlash(0x000, {0x00});
    chip.loadFlash(0x200, {0x00});
    chip.loadFlash(0x400, {0x00});
    chip.loadInfopage(0, {0x11});

    board.flashInit(QenM5Ctrl::FlashTargetISP);
    // Status 0 clears any page selection, so the same flow tests both cases.
    board.flashWriteStatus(infopageSelected ? INFEN : 0);
    if (pageErase)
        board.flashErasePage(1);
    else
        board.flashEraseChip();

    QCOMPARE(bytes({chip.flashByte(0x000), chip.flashByte(0x200), chip.flashByte(0x400)}), flashAfter);
    QCOMPARE(QByteArray(1, char(chip.infopageByte(0))), infopageAfter);
}

void TestMotherBoardChip::busyCountdown()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);
    // Busy for two status reads after an erase and one after a record write.
    chip.setBusyReads(2, 1);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    board.flashEraseChip();
    QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    QCOMPARE(board.flashReadStatus(), QVariant(0));

    board.flashWriteRecord(record(0, QByteArray("\x01", 1)));
    QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    QCOMPARE(board.flashReadStatus(), QVariant(0));

    // Stuck busy holds for any number of reads until released.
    chip.setBusyStuck(true);
    for (int i = 0; i < 25; ++i)
        QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    chip.setBusyStuck(false);
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    // 3 reads after the erase, 2 after the write, 25 stuck and 1 after release make 31.
    QCOMPARE(chip.statusReadCount(), 31);
}

// Each row gives the status read back after writing INFEN and after writing 0, for one fault
// setting.
void TestMotherBoardChip::infopageFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("afterEnable");
    QTest::addColumn<int>("afterDisable");

    QTest::newRow("none") << int(EmulatedChip::InfenFault::None) << int(INFEN) << 0;
    QTest::newRow("cannot enable") << int(EmulatedChip::InfenFault::CannotEnable) << 0 << 0;
    QTest::newRow("cannot disable") << int(EmulatedChip::InfenFault::CannotDisable) << int(INFEN)
                                    << int(INFEN);
}

void TestMotherBoardChip::infopageFaults()
{
    QFETCH(int, fault);
    QFETCH(int, afterEnable);
    QFETCH(int, afterDisable);

    m_bench.start();
    MotherBoard &board = *m_bench.board;
    m_bench.model->chip(QenM5Ctrl::FlashTargetModule).setInfenFault(EmulatedChip::InfenFault(fault));

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    // The write itself goes through; only the read-back tells.
    QVERIFY(board.flashWriteStatus(INFEN));
    QCOMPARE(board.flashReadStatus(), QVariant(afterEnable));
    QVERIFY(board.flashWriteStatus(0));
    QCOMPARE(board.flashReadStatus(), QVariant(afterDisable));
}

// While read-back is blocked, flash reads come back all 0xFF; the information page byte at 0x23
// reads its stored 0x00.
void TestMotherBoardChip::readbackBlocked()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);
    chip.loadFlash(0, {1, 2, 3, 4});
    chip.loadInfopage(0x23, {0x00});
    chip.setReadbackBlocked(true);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    QCOMPARE(board.flashReadRecord(0, 4), QByteArray(4, char(0xFF)));
    board.flashWriteStatus(INFEN);
    QCOMPARE(board.flashReadRecord(0x23, 1), QByteArray(1, '\0'));
    // The chip still holds its code.
    QCOMPARE(bytes(chip.flash(0, 4)), QByteArray("\x01\x02\x03\x04", 4));
}

void TestMotherBoardChip::failingAddress()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);
    chip.loadFlash(0x20, {0x77});
    // FailOnBoth makes writes and reads covering 0x25 fail.
    chip.setFailingAddress(0x25, EmulatedChip::FailOnBoth);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    // Records that do not cover the address pass.
    QVERIFY(board.flashWriteRecord(record(0x10, QByteArray(16, '\x01'))) > 0);
    // 0x20..0x2F covers 0x25: the call returns 0 and none of the record is written, so 0x20 keeps
    // 0x77.
    QCOMPARE(board.flashWriteRecord(record(0x20, QByteArray(16, '\x02'))), 0);
    QCOMPARE(chip.flashByte(0x20), uint8_t(0x77));
    // The failed read keeps its 16-byte length, filled with zeros.
    QCOMPARE(board.flashReadRecord(0x20, 16), QByteArray(16, '\0'));
    QCOMPARE(board.flashReadRecord(0x10, 1), QByteArray(1, '\x01'));

    // -1 switches the failing address off, and the same record then writes.
    chip.setFailingAddress(-1);
    QVERIFY(board.flashWriteRecord(record(0x20, QByteArray(16, '\x02'))) > 0);
    QCOMPARE(chip.flashByte(0x25), uint8_t(0x02));
}

// A write on the extension connector reaches only that chip; the module and ISP chips still read
// 0xFF.
void TestMotherBoardChip::connectorsAreSeparate()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    board.flashInit(QenM5Ctrl::FlashTargetExtension);
    board.flashWriteRecord(record(0, QByteArray("\x42", 1)));
    board.flashExit();

    QCOMPARE(m_bench.model->chip(QenM5Ctrl::FlashTargetExtension).flashByte(0), uint8_t(0x42));
    QCOMPARE(m_bench.model->chip(QenM5Ctrl::FlashTargetModule).flashByte(0), uint8_t(0xFF));
    QCOMPARE(m_bench.model->chip(QenM5Ctrl::FlashTargetISP).flashByte(0), uint8_t(0xFF));
}

void TestMotherBoardChip::closedAccessFloats()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);
    chip.loadFlash(0, {0x01});

    // Set before the refused commands, as in each test here that provokes refusals, whose texts
    // are then compared.
    m_bench.model->setRefusalsExpected(true);

    // Without flashInit the chip is not write-enabled: it refuses, nothing
    // changes, reads float high.
    board.flashSetTarget(QenM5Ctrl::FlashTargetModule);
    board.flashEraseChip();
    board.flashWriteRecord(record(0, QByteArray("\x00", 1)));
    QCOMPARE(chip.flashByte(0), uint8_t(0x01));
    QCOMPARE(board.flashReadRecord(0, 1), QByteArray(1, char(0xFF)));
    // A closed access reads as 0xFF for both data and status; reads are not logged as refusals, so
    // the model lists two entries.
    QCOMPARE(board.flashReadStatus(), QVariant(0xFF));
    QCOMPARE(chip.chipEraseCount(), 0);
    QCOMPARE(m_bench.model->refusals(),
             (std::vector<std::string>{"chip 0: chip erase: flash access closed",
                                       "chip 0: write 0x0000+1: flash access closed"}));

    // After the access ended the chip refuses again.
    board.flashInit(QenM5Ctrl::FlashTargetModule);
    board.flashExit();
    board.flashWriteRecord(record(0, QByteArray("\x00", 1)));
    QCOMPARE(chip.flashByte(0), uint8_t(0x01));
    // The chip's own list keeps all three refusals, the third from writing after flashExit.
    QCOMPARE(chip.refusals().size(), size_t(3));

    // The dongle connector has no emulated chip.
    board.flashInit(QenM5Ctrl::FlashTargetDongle);
    // No chip sits on the dongle connector, so its status reads 0xFF like a closed access.
    QCOMPARE(board.flashReadStatus(), QVariant(0xFF));
}

// After the first erase the flash stays busy for three status reads, so a command is accepted only
// after the third.
void TestMotherBoardChip::refusedWrites_data()
{
    QTest::addColumn<int>("statusReads");   // after the erase, before the command
    QTest::addColumn<int>("command");       // 0x2C record, 0x13 chip erase, 0x14 page erase
    QTest::addColumn<QString>("refusal");   // empty: accepted

    // The erase keeps the flash busy for three status reads.
    QTest::newRow("record right after the erase") << 0 << 0x2C << "chip 0: write 0x0010+2: busy";
    QTest::newRow("record while still busy") << 2 << 0x2C << "chip 0: write 0x0010+2: busy";
    QTest::newRow("record once ready") << 3 << 0x2C << "";
    QTest::newRow("chip erase while busy") << 1 << 0x13 << "chip 0: chip erase: busy";
    QTest::newRow("page erase while busy") << 1 << 0x14 << "chip 0: page erase 0: busy";
    QTest::newRow("page erase once ready") << 4 << 0x14 << "";
}

void TestMotherBoardChip::refusedWrites()
{
    // A chip refuses what arrives while its flash is busy: only code that
    // waits for the ready status after an erase gets its bytes written.
    QFETCH(int, statusReads);
    QFETCH(int, command);
    QFETCH(QString, refusal);
    m_bench.start();
    m_bench.model->setRefusalsExpected(true);
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);
    chip.loadFlash(0, {0x00});

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    board.flashEraseChip();
    // Reloading 0 gives a second erase something to clear, so its effect shows at address 0.
    chip.loadFlash(0, {0x00});      // something for the second erase to take
    for (int i = 0; i < statusReads; ++i)
        board.flashReadStatus();
    if (command == 0x2C)
        QCOMPARE(board.flashWriteRecord(record(0x10, QByteArray("\x12\x34", 2))), 6);
    else if (command == 0x13)
        board.flashEraseChip();
    else
        board.flashErasePage(0);

    if (refusal.isEmpty()) {
        QCOMPARE(m_bench.model->refusals(), std::vector<std::string>());
        // Accepted: the record puts 0x12 at 0x10, or an erase turns 0 into 0xFF.
        QCOMPARE(chip.flashByte(command == 0x2C ? 0x10 : 0), uint8_t(command == 0x2C ? 0x12 : 0xFF));
    } else {
        QCOMPARE(m_bench.model->refusals(), std::vector<std::string>{refusal.toStdString()});
        // Refused: 0x10 is still erased by the first erase, and 0 keeps the reloaded 0x00.
        QCOMPARE(chip.flashByte(0x10), uint8_t(0xFF));
        QCOMPARE(chip.flashByte(0), uint8_t(0x00));
    }
}

void TestMotherBoardChip::writePastTheMemory_data()
{
    QTest::addColumn<bool>("infopage");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");

    // A 16 KiB flash and a 1 KiB information page.
    QTest::newRow("last bytes of the flash") << false << 0x3FF0 << QByteArray(16, '\x11') << true;
    QTest::newRow("one byte past the flash") << false << 0x3FF1 << QByteArray(16, '\x11') << false;
    QTest::newRow("wholly past the flash") << false << 0x4200 << QByteArray(2, '\x11') << false;
    // The closing record programs no bit: it passes wherever it lands.
    QTest::newRow("closing record past the flash") << false << 0x4000 << QByteArray(16, char(0xFF)) << true;
    // 0x3F8 + 16 reaches 0x408, past the 0x400 page.
    QTest::newRow("past the information page") << true << 0x3F8 << QByteArray(16, '\x11') << false;
}

void TestMotherBoardChip::writePastTheMemory()
{
    // The firmware answers a write past the chip's memory with an error
    // (the transfer fails) and writes none of it.
    QFETCH(bool, infopage);
    QFETCH(int, address);
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    m_bench.start();
    m_bench.model->setRefusalsExpected(true);
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);
    chip.configure(0x4000, 0x400, 0x200);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    board.flashWriteStatus(infopage ? INFEN : 0);
    const int sent = board.flashWriteRecord(record(uint16_t(address), data));
    // A refused record returns 0 here, unlike a busy refusal; an accepted one counts "2c", 3
    // header bytes and the data, 20 for 16 bytes.
    QCOMPARE(sent, accepted ? 3 + 1 + data.size() : 0);
    QCOMPARE(m_bench.model->refusals().size(), size_t(accepted ? 0 : 1));
    const Bytes memory = infopage ? chip.infopage(0, chip.infopageSize()) : chip.flash(0, chip.flashSize());
    // Any byte other than 0xFF anywhere in the memory means something was written.
    const bool written = std::any_of(memory.begin(), memory.end(), [](uint8_t b) { return b != 0xFF; });
    // The closing 0xFF record is accepted yet writes nothing.
    QCOMPARE(written, accepted && data.at(0) != char(0xFF));
}

void TestMotherBoardChip::readbackByteBlocksAfterReset_data()
{
    // The row with -1 has no read-back byte, so writing 0x00 at 0x23 has no effect.
    QTest::addColumn<int>("byteAddress");    // where the chip keeps its read-back byte; -1 none
    QTest::addColumn<int>("pageValue");      // the page's byte at 0x23
    QTest::addColumn<bool>("blocked");       // after the reset

    QTest::newRow("read-back disabled") << 0x23 << 0x00 << true;
    QTest::newRow("read-back allowed") << 0x23 << 0xFF << false;
    QTest::newRow("chip without a read-back byte") << -1 << 0x00 << false;
}

void TestMotherBoardChip::readbackByteBlocksAfterReset()
{
    QFETCH(int, byteAddress);
    QFETCH(int, pageValue);
    QFETCH(bool, blocked);
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetModule);
    chip.setReadbackByteAddress(byteAddress);
    chip.loadFlash(0, {1, 2, 3, 4});

    // Written through the page as a programming does: the chip takes the
    // protection only at its next reset.
    board.flashInit(QenM5Ctrl::FlashTargetModule);
    board.flashWriteStatus(INFEN);
    board.flashWriteRecord(record(0x23, QByteArray(1, char(pageValue))));
    board.flashWriteStatus(0);
    // The protection written to the page does not block reads yet.
    QCOMPARE(board.flashReadRecord(0, 4), QByteArray("\x01\x02\x03\x04", 4));
    board.flashExit();

    // The reset makes the chip take up the protection from its read-back byte.
    board.resetDevice();
    QCOMPARE(chip.isReadbackBlocked(), blocked);
    board.flashInit(QenM5Ctrl::FlashTargetModule);
    QCOMPARE(board.flashReadRecord(0, 4), blocked ? QByteArray(4, char(0xFF)) : QByteArray("\x01\x02\x03\x04", 4));
    // The page itself stays readable.
    board.flashWriteStatus(INFEN);
    QCOMPARE(board.flashReadRecord(0x23, 1), QByteArray(1, char(pageValue)));

    // Erasing with the page selected takes the protection away, again at
    // the next reset.
    board.flashEraseChip();
    // Polls until the busy bit clears, since commands sent while busy are refused.
    while (board.flashReadStatus().toInt() & RDYN) {
    }
    board.flashExit();
    // The protection stays as it was until the next reset takes the erased byte.
    QCOMPARE(chip.isReadbackBlocked(), blocked);
    board.resetDevice();
    QVERIFY(!chip.isReadbackBlocked());
}

void TestMotherBoardChip::otpNeverErases()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    EmulatedChip &chip = m_bench.model->chip(QenM5Ctrl::FlashTargetExtension);
    // In OTP mode the flash is never erased; only the information page is.
    chip.setOtp(true);
    chip.loadFlash(0x200, {0x0F});
    chip.loadInfopage(0, {0x00});

    board.flashInit(QenM5Ctrl::FlashTargetExtension);
    board.flashEraseChip();
    while (board.flashReadStatus().toInt() & RDYN) {
    }
    board.flashErasePage(1);
    while (board.flashReadStatus().toInt() & RDYN) {
    }
    // The chip erase and the page 1 erase both left 0x0F in place.
    QCOMPARE(chip.flashByte(0x200), uint8_t(0x0F));
    // Bits only go from 1 to 0.
    board.flashWriteRecord(record(0x200, QByteArray("\xF3", 1)));
    // 0xF3 AND 0x0F gives 0x03.
    QCOMPARE(chip.flashByte(0x200), uint8_t(0x03));
    // The information page is flash on these chips too.
    board.flashWriteStatus(INFEN);
    board.flashEraseChip();
    // With the page selected the erase clears the page while the flash keeps 0x03.
    QCOMPARE(chip.infopageByte(0), uint8_t(0xFF));
    QCOMPARE(chip.flashByte(0x200), uint8_t(0x03));
}

void TestMotherBoardChip::answerFaultAfterAnswers()
{
    // A chip that answers its first status reads and then falls silent: the
    // contact check passes, a later step does not.
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    // The first two status reads are answered and every later one goes unanswered.
    m_bench.model->setAnswerFault(0x16, MotherboardModel::AnswerFault::NoAnswer, 0, 2);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    // A missing answer gives an invalid QVariant, not 0.
    QCOMPARE(board.flashReadStatus(), QVariant());
    QCOMPARE(board.flashReadStatus(), QVariant());

    // Setting None removes the fault, and answers return.
    m_bench.model->setAnswerFault(0x16, MotherboardModel::AnswerFault::None);
    QCOMPARE(board.flashReadStatus(), QVariant(0));
}

// 250 ms per transfer makes 150 and 240 ms in time and 400 ms late.
void TestMotherBoardChip::lateAnswers_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("inTime");

    // Every transfer waits 250 ms for its answer.
    QTest::newRow("150 ms") << 150 << true;
    QTest::newRow("240 ms") << 240 << true;
    QTest::newRow("400 ms") << 400 << false;
}

void TestMotherBoardChip::lateAnswers()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    QFETCH(int, delayMs);
    QFETCH(bool, inTime);
    m_bench.model->chip(QenM5Ctrl::FlashTargetModule).loadFlash(0, {0x5A});
    board.flashInit(QenM5Ctrl::FlashTargetModule);
    // The delay is set after flashInit, so only the record read is late.
    m_bench.model->setAnswerDelay(0x2D, delayMs);

    int received = -1;
    // The third argument gets the number of bytes received: 1 in time, 0 after a time-out.
    const QByteArray answer = board.flashReadRecord(0, 1, &received);
    QCOMPARE(received, inTime ? 1 : 0);
    if (inTime)
        QCOMPARE(answer, QByteArray(1, '\x5A'));

    // Every transfer the board makes gives the same time-out.
    for (const usbemu::Transfer &transfer : usbemu::transfers(m_bench.deviceId))
        QCOMPARE(transfer.timeoutMs, 250u);

    if (!inTime) {
        // The late answer reaches the bus after all, where the next read
        // would take it for its own: the board drops it first.
        m_bench.model->setAnswerFault(0x2D, MotherboardModel::AnswerFault::None);
        m_bench.model->chip(QenM5Ctrl::FlashTargetModule).loadFlash(0x100, {0x33});
        // The read gave up at 250 ms and the answer comes at delayMs; waiting delayMs - 250 + 50
        // (200 ms for 400) puts us 50 ms past its arrival.
        QTest::qWait(delayMs - 250 + 50);
        // The read at 0x100 gets 0x33 rather than the stale 0x5A.
        QCOMPARE(board.flashReadRecord(0x100, 1, &received), QByteArray(1, '\x33'));
        QCOMPARE(received, 1);
        // The stale answer was dropped, not lost: reading 0 again fetches 0x5A afresh.
        QCOMPARE(board.flashReadRecord(0, 1, &received), QByteArray(1, '\x5A'));
    }
}

void TestMotherBoardChip::unplugAfterTransfers()
{
    m_bench.model->setFirmwareId(300);
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    // The device leaves the bus after the next two transfers.
    m_bench.model->unplugAfterTransfers(2);

    // The request and its answer are the two transfers, so this call still succeeds before the
    // device goes.
    QCOMPARE(board.getBoardFirmwareID(), 300);     // request and answer
    QCOMPARE(m_bench.model->deviceId(), 0);
    QCOMPARE(usbemu::device(m_bench.deviceId), nullptr);
    // Once the device is gone a call gives 0, and a status read an invalid QVariant.
    QCOMPARE(board.getBoardFirmwareID(), 0);
    QCOMPARE(board.flashReadStatus(), QVariant());
}

// Runs the class under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMotherBoardChip)
#include "tst_motherboardchip.moc"
