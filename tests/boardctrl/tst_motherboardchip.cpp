// The emulated chips behind the motherboard's connectors, driven through the
// board's flash commands the way the chip modules drive them: flash rules,
// information page selection, erase, busy status and the fault knobs that
// the programming, verify and read-out tests rely on.

#include "motherboardfixture.h"

#include "qenm5ctrl.h"

#include <QtTest>

using usbemu::Bytes;
using usbemu::EmulatedChip;
using usbemu::MotherboardModel;

namespace {

constexpr char INFEN = 0x08;
constexpr int RDYN = 0x10;

QByteArray record(uint16_t address, const QByteArray &data)
{
    QByteArray out;
    out.append(char(data.size()));
    out.append(char(address >> 8));
    out.append(char(address & 0xFF));
    out.append(data);
    return out;
}

QByteArray bytes(const Bytes &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), int(data.size()));
}

} // namespace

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
    void answerFaultAfterAnswers();
    void unplugAfterTransfers();

private:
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
    QCOMPARE(board.flashWriteRecord(record(0x0100, QByteArray("\x12\x34\xF0", 3))), 7);
    QCOMPARE(board.flashReadRecord(0x0100, 4), QByteArray("\x12\x34\xF0\xFF", 4));
    // Writing again only clears bits.
    board.flashWriteRecord(record(0x0102, QByteArray("\x3C", 1)));
    QCOMPARE(chip.flashByte(0x0102), uint8_t(0x30));
    // The closing record of sixteen 0xFF bytes changes nothing.
    board.flashWriteRecord(record(0x0100, QByteArray(16, char(0xFF))));
    QCOMPARE(bytes(chip.flash(0x0100, 3)), QByteArray("\x12\x34\x30", 3));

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
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    QVERIFY(board.flashWriteStatus(INFEN));
    QCOMPARE(board.flashReadStatus(), QVariant(int(INFEN)));
    QCOMPARE(board.flashReadRecord(0, 3), QByteArray("\x00\x01\x02", 3));
    board.flashWriteRecord(record(0x10, QByteArray("\x55", 1)));
    QCOMPARE(chip.infopageByte(0x10), uint8_t(0x55));
    QVERIFY(chip.writtenRecords().back().infopage);

    QVERIFY(board.flashWriteStatus(0));
    QCOMPARE(board.flashReadRecord(0, 3), QByteArray("\xA0\xA1\xA2", 3));
    QCOMPARE(chip.flashByte(0x10), uint8_t(0xFF));

    // Leaving the flash access deselects the page.
    board.flashWriteStatus(INFEN);
    board.flashExit();
    QVERIFY(!chip.infopageEnabled());
}

void TestMotherBoardChip::erase_data()
{
    QTest::addColumn<bool>("infopageSelected");
    QTest::addColumn<bool>("pageErase");
    QTest::addColumn<QByteArray>("flashAfter");      // bytes at 0x000, 0x200, 0x400
    QTest::addColumn<QByteArray>("infopageAfter");   // byte 0 of the page

    QTest::newRow("chip erase") << false << false << QByteArray("\xFF\xFF\xFF", 3) << QByteArray("\x11", 1);
    QTest::newRow("chip erase with the page selected") << true << false << QByteArray("\xFF\xFF\xFF", 3)
                                                      << QByteArray("\xFF", 1);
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
    chip.loadFlash(0x000, {0x00});
    chip.loadFlash(0x200, {0x00});
    chip.loadFlash(0x400, {0x00});
    chip.loadInfopage(0, {0x11});

    board.flashInit(QenM5Ctrl::FlashTargetISP);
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
    chip.setBusyReads(2, 1);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    board.flashEraseChip();
    QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    QCOMPARE(board.flashReadStatus(), QVariant(0));

    board.flashWriteRecord(record(0, QByteArray("\x01", 1)));
    QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    QCOMPARE(board.flashReadStatus(), QVariant(0));

    chip.setBusyStuck(true);
    for (int i = 0; i < 25; ++i)
        QCOMPARE(board.flashReadStatus(), QVariant(RDYN));
    chip.setBusyStuck(false);
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    QCOMPARE(chip.statusReadCount(), 31);
}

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
    chip.setFailingAddress(0x25, EmulatedChip::FailOnBoth);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    // Records that do not cover the address pass.
    QVERIFY(board.flashWriteRecord(record(0x10, QByteArray(16, '\x01'))) > 0);
    QCOMPARE(board.flashWriteRecord(record(0x20, QByteArray(16, '\x02'))), 0);
    QCOMPARE(chip.flashByte(0x20), uint8_t(0x77));
    QCOMPARE(board.flashReadRecord(0x20, 16), QByteArray(16, '\0'));
    QCOMPARE(board.flashReadRecord(0x10, 1), QByteArray(1, '\x01'));

    chip.setFailingAddress(-1);
    QVERIFY(board.flashWriteRecord(record(0x20, QByteArray(16, '\x02'))) > 0);
    QCOMPARE(chip.flashByte(0x25), uint8_t(0x02));
}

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

    // Without flashInit no chip listens: nothing changes, reads float high.
    board.flashSetTarget(QenM5Ctrl::FlashTargetModule);
    board.flashEraseChip();
    board.flashWriteRecord(record(0, QByteArray("\x00", 1)));
    QCOMPARE(chip.flashByte(0), uint8_t(0x01));
    QCOMPARE(board.flashReadRecord(0, 1), QByteArray(1, char(0xFF)));
    QCOMPARE(board.flashReadStatus(), QVariant(0xFF));

    // The dongle connector has no emulated chip.
    board.flashInit(QenM5Ctrl::FlashTargetDongle);
    QCOMPARE(board.flashReadStatus(), QVariant(0xFF));
}

void TestMotherBoardChip::answerFaultAfterAnswers()
{
    // A chip that answers its first status reads and then falls silent: the
    // contact check passes, a later step does not.
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    m_bench.model->setAnswerFault(0x16, MotherboardModel::AnswerFault::NoAnswer, 0, 2);

    board.flashInit(QenM5Ctrl::FlashTargetModule);
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    QCOMPARE(board.flashReadStatus(), QVariant(0));
    QCOMPARE(board.flashReadStatus(), QVariant());
    QCOMPARE(board.flashReadStatus(), QVariant());

    m_bench.model->setAnswerFault(0x16, MotherboardModel::AnswerFault::None);
    QCOMPARE(board.flashReadStatus(), QVariant(0));
}

void TestMotherBoardChip::unplugAfterTransfers()
{
    m_bench.model->setFirmwareId(300);
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    m_bench.model->unplugAfterTransfers(2);

    QCOMPARE(board.getBoardFirmwareID(), 300);     // request and answer
    QCOMPARE(m_bench.model->deviceId(), 0);
    QCOMPARE(usbemu::device(m_bench.deviceId), nullptr);
    QCOMPARE(board.getBoardFirmwareID(), 0);
    QCOMPARE(board.flashReadStatus(), QVariant());
}

QTEST_GUILESS_MAIN(TestMotherBoardChip)
#include "tst_motherboardchip.moc"
