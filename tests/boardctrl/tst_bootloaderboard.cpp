/*
 * Tests BootloaderBoard, the QenU3+ USB bootloader board, against qenu3::BootloaderModel on the
 * emulated bus, in two chip variants. plugIn builds the model, plugs it in as a device, and wraps
 * it in a USBConnection and a started BootloaderBoard that reads the shared HexModel m_image.
 * runOperation then asks the board thread for one programming or verification run and reads its
 * single statusUpdated report. The model logs the pages written, the blocks read back and the
 * command bytes it received. The checks compare those logs with the page order, blank-page
 * handling, verification and read-back protection the board should follow.
 */
#include "boardfactory.h"
#include "bootloaderboard.h"
#include "hexmodel.h"
#include "usbconnection.h"
#include "usbids.h"

#include "emulatedbus.h"
#include "qenu3bootloadermodel.h"

#include <QtTest>

#include <memory>

// The QenU3+ USB bootloader board against the chip's bootloader model on the
// emulated USB bus.

namespace {

// Page layout of a variant: pageCount pages in all; the main pass covers pages up to lastMainPage,
// and the pages above it are written afterwards.
struct Variant
{
    int pageCount;
    int lastMainPage;
};

Variant layout(int variant)
{
    // Variant 0 is the 32 KB chip with 64 pages and variant 1 the 16 KB chip with 32, as the row
    // names have it; in both, the last four pages (60–63 and 28–31) lie above the main pass.
    return variant == 0 ? Variant{64, 59} : Variant{32, 27};
}

void put(HexModel &model, int address, uchar value)
{
    // Writes the byte into column 1 of the image, passed as an int in the edit role.
    model.setData(model.index(address, 1), int(value), Qt::EditRole);
}

// A value for each address that is never 0xFF.
uchar pattern(int address)
{
    // The % 255 keeps values in 0..254; for example, address 600 gives (7800 + 2) % 255 = 152.
    return uchar((address * 13 + address / 256) % 255);
}

std::vector<int> range(int first, int last)
{
    // Inclusive at both ends, and empty when first > last.
    std::vector<int> pages;
    for (int page = first; page <= last; ++page)
        pages.push_back(page);
    return pages;
}

} // namespace

class tst_BootloaderBoard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blankImage_data();
    void blankImage();
    void pageOrder_data();
    void pageOrder();
    void pagesAboveMainPass_data();
    void pagesAboveMainPass();
    void mismatchStopsRun();
    void verificationCoversAllPages_data();
    void verificationCoversAllPages();
    void readbackProtection_data();
    void readbackProtection();
    void shortWriteFails();
    void missingDeviceType();
    void noImage();
    void operationsRunInOrder();
    void factoryAndIdentity();

private:
    BootloaderBoard *plugIn(int variant);
    // Runs one operation and returns its reported status; -1 on time-out.
    int runOperation(bool programming);

    // Resolves emulated device ids to libusb devices; rebuilt in init after each bus reset.
    std::unique_ptr<testbus::DeviceLookup> m_lookup;
    std::shared_ptr<qenu3::BootloaderModel> m_chip;
    int m_deviceId = 0;
    BootloaderBoard *m_board = nullptr;
    // Shared by all tests and emptied in init; plugIn hands it to the board, so bytes put before
    // plugIn are what the board reads.
    HexModel m_image;
};

void tst_BootloaderBoard::init()
{
    // Every test needs the emulated bus, never real hardware.
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    m_lookup.reset(new testbus::DeviceLookup);
    m_image.empty();
}

void tst_BootloaderBoard::cleanup()
{
    // Stops the board thread and waits up to 5 s before deleting the board; this happens before
    // the lookup, chip model and bus are reset, so the board is torn down while its emulated
    // device still exists.
    if (m_board) {
        m_board->stop();
        QVERIFY(m_board->wait(5000));
        delete m_board;
        m_board = nullptr;
    }
    m_lookup.reset();
    m_chip.reset();
    usbemu::reset();
}

BootloaderBoard *tst_BootloaderBoard::plugIn(int variant)
{
    // The test keeps its own reference to the model, to read its logs and set faults after
    // plugging in.
    m_chip = std::make_shared<qenu3::BootloaderModel>(variant);
    m_deviceId = usbemu::addDevice(testbus::spec(UsbIds::MakerVendorID, UsbIds::BootloaderBoardProductID,
                                                 "QENU3"), m_chip);
    libusb_device *device = m_lookup->find(m_deviceId);
    // Null when the device is not found; callers QVERIFY the result.
    if (!device)
        return nullptr;
    auto *connection = new USBConnection(device);
    m_board = new BootloaderBoard(connection);
    // The image is set before start, so the thread has it from its first operation on.
    m_board->setHexModel(&m_image);
    m_board->start();
    return m_board;
}

int tst_BootloaderBoard::runOperation(bool programming)
{
    // Created before the start call, so no report can be missed.
    QSignalSpy status(m_board, &Connectable::statusUpdated);
    if (programming)
        m_board->startProgramming();
    else
        m_board->startVerification();
    // The board thread may finish before wait() starts listening, so poll the
    // spy instead of waiting for one more emission.
    QElapsedTimer elapsed;
    elapsed.start();
    while (status.isEmpty() && elapsed.elapsed() < 20000)
        status.wait(50);
    // A second report for one request counts as a failure too, returned as -1.
    if (status.size() != 1)
        return -1;
    const int what = status.first().at(0).toInt();
    // The first argument names the function that ran, so a report for the other function gives -2;
    // the second argument carries the QenM5Ctrl status.
    if (what != (programming ? QenM5Ctrl::BootloaderFunctionProgram : QenM5Ctrl::BootloaderFunctionVerify))
        return -2;
    return int(status.first().at(1).value<quint32>());
}

void tst_BootloaderBoard::blankImage_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("32 KB") << 0;
    QTest::newRow("16 KB") << 1;
}

void tst_BootloaderBoard::blankImage()
{
    QFETCH(int, variant);
    QVERIFY(plugIn(variant));
    QSignalSpy progress(m_board, &Connectable::progressUpdated);
    // Drops the traffic of plugging in, so only this run's transfers are counted.
    usbemu::clearTransfers();
    QCOMPARE(runOperation(true), int(QenM5Ctrl::Success));

    // Only the variant query crossed the bus.
    const std::vector<usbemu::Transfer> transfers = usbemu::transfers(m_deviceId);
    // The query is an OUT of byte 0x01 on endpoint 1 and an IN asking for two bytes on endpoint
    // 0x81; an all-blank image writes no page and still succeeds.
    QCOMPARE(int(transfers.size()), 2);
    QCOMPARE(transfers[0].endpoint, uint8_t(0x01));
    QCOMPARE(transfers[0].data, usbemu::Bytes{0x01});
    QCOMPARE(transfers[1].endpoint, uint8_t(0x81));
    QCOMPARE(transfers[1].requestedLength, 2);

    // Progress still runs through every page of the main pass and page 0,
    // once writing and once verifying, and ends at 100.
    const Variant v = layout(variant);
    // For 32 KB: 2 × (59 + 1) + 1 = 121 reports.
    QCOMPARE(progress.size(), 2 * (v.lastMainPage + 1) + 1);
    // Entry k of the write pass reports page k + 1 as (k + 1) * 100 / pageCount with integer
    // division: 100 / 64 = 1 first, and 59 * 100 / 64 = 92 at entry 58.
    QCOMPARE(progress.at(0).at(0).toInt(), 100 / v.pageCount);
    QCOMPARE(progress.at(v.lastMainPage - 1).at(0).toInt(), v.lastMainPage * 100 / v.pageCount);
    QCOMPARE(progress.at(2 * v.lastMainPage).at(0).toInt(), 0);
    QCOMPARE(progress.last().at(0).toInt(), 100);
}

void tst_BootloaderBoard::pageOrder_data()
{
    // Runs on the same two variants.
    blankImage_data();
}

void tst_BootloaderBoard::pageOrder()
{
    QFETCH(int, variant);
    const Variant v = layout(variant);
    // 64 × 512 = 32768 bytes for variant 0; every address gets a byte below 0xFF, so no page is
    // blank.
    const int size = v.pageCount * BootloaderBoard::PageSize;
    for (int address = 0; address < size; ++address)
        put(m_image, address, pattern(address));
    QVERIFY(plugIn(variant));
    QCOMPARE(runOperation(true), int(QenM5Ctrl::Success));

    // Page 0 after the last page of the main pass, then the upper pages.
    std::vector<int> expected = range(1, v.lastMainPage);
    expected.push_back(0);
    const std::vector<int> upper = range(v.lastMainPage + 1, v.pageCount - 1);
    expected.insert(expected.end(), upper.begin(), upper.end());
    // For 16 KB this is pages 1..27, then 0, then 28..31.
    QCOMPARE(m_chip->pagesWritten(), expected);

    // Every flash byte must match the pattern; the block count below expects eight 64-byte blocks
    // per 512-byte page, so 512 reads for 64 pages.
    const std::vector<uint8_t> flash = m_chip->flash();
    for (int address = 0; address < size; ++address) {
        if (flash[size_t(address)] != pattern(address))
            QFAIL(qPrintable(QStringLiteral("flash byte %1 differs").arg(address)));
    }
    // Verified right after programming: every block was read back.
    QCOMPARE(int(m_chip->blocksRead().size()), v.pageCount * 8);
    // Only the 32 KB chip has block banks.
    const std::vector<uint8_t> commands = m_chip->commands();
    const bool banks = std::find(commands.begin(), commands.end(), 0x06) != commands.end();
    QCOMPARE(banks, variant == 0);
    // 0x05 is the command readbackProtection counts; it is absent here because protection is off
    // by default, as factoryAndIdentity checks.
    QVERIFY(std::find(commands.begin(), commands.end(), 0x05) == commands.end());
}

void tst_BootloaderBoard::pagesAboveMainPass_data()
{
    QTest::addColumn<int>("variant");
    // Offset -1 is the last byte of page lastMainPage; 0 and 1 are the first two bytes of page
    // lastMainPage + 1.
    QTest::addColumn<int>("offset");        // from the first page above the main pass
    QTest::addColumn<bool>("skipBlank");
    QTest::addColumn<QString>("written");   // "main", "upper", "all"

    for (int variant : {0, 1}) {
        const char *name = variant == 0 ? "32 KB" : "16 KB";
        QTest::addRow("%s: last byte of the main pass", name) << variant << -1 << true << "main";
        // A byte on the first address of the upper pages lies in them.
        QTest::addRow("%s: first byte above", name) << variant << 0 << true << "upper";
        QTest::addRow("%s: one byte above", name) << variant << 1 << true << "upper";
        QTest::addRow("%s: one byte above, blanks written", name) << variant << 1 << false << "all";
    }
}

void tst_BootloaderBoard::pagesAboveMainPass()
{
    QFETCH(int, variant);
    QFETCH(int, offset);
    QFETCH(bool, skipBlank);
    QFETCH(QString, written);
    const Variant v = layout(variant);
    // 60 × 512 = 30720 for 32 KB, and 28 × 512 = 14336 for 16 KB.
    const int upperStart = (v.lastMainPage + 1) * BootloaderBoard::PageSize;
    // 600 / 512 = 1.
    put(m_image, 600, 0x11);                    // page 1
    put(m_image, upperStart + offset, 0x22);

    QVERIFY(plugIn(variant));
    m_board->setSkipBlankPages(skipBlank);
    QCOMPARE(runOperation(true), int(QenM5Ctrl::Success));

    std::vector<int> expected;
    if (written == QLatin1String("main")) {
        // With blank pages skipped, only the two pages holding data are written, page 1 first; for
        // 32 KB, offset -1 lands at 30719, in page 59.
        expected = {1, v.lastMainPage};
    } else if (written == QLatin1String("upper")) {
        expected = {1, v.lastMainPage + 1};
    } else {
        // With skipping off every page is written, in the same order as in pageOrder.
        expected = range(1, v.lastMainPage);
        expected.push_back(0);
        const std::vector<int> upper = range(v.lastMainPage + 1, v.pageCount - 1);
        expected.insert(expected.end(), upper.begin(), upper.end());
    }
    QCOMPARE(m_chip->pagesWritten(), expected);
    // Whichever pass wrote it, the byte landed at its own address.
    QCOMPARE(int(m_chip->flash()[size_t(upperStart + offset)]), 0x22);
}

void tst_BootloaderBoard::mismatchStopsRun()
{
    // Data in pages 5 to 7; block 3 of page 5 keeps a worn byte.
    for (int address = 5 * 512; address < 8 * 512; ++address)
        put(m_image, address, pattern(address));
    QVERIFY(plugIn(0));
    // 2560 + 192 + 10 = 2762, and 2762 / 64 = 43: block 3 of page 5, whose blocks are 40–47.
    m_chip->setStuckByte(5 * 512 + 3 * 64 + 10, 0x00);

    QCOMPARE(runOperation(true), int(QenM5Ctrl::Failure));
    // Verification stopped at that block: no later block or page was read,
    // and page 0 was never written.
    QCOMPARE(m_chip->blocksRead(), range(40, 43));
    // All three data pages were written before verification began at page 5, and the blank pages 1
    // to 4 were skipped.
    QCOMPARE(m_chip->pagesWritten(), (std::vector<int>{5, 6, 7}));

    m_chip->clearLog();
    // A plain verification stops at the same block.
    QCOMPARE(runOperation(false), int(QenM5Ctrl::Failure));
    QCOMPARE(m_chip->blocksRead(), range(40, 43));
}

void tst_BootloaderBoard::verificationCoversAllPages_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("verifyBlank");
    QTest::newRow("32 KB, blank pages passed over") << 0 << false;
    QTest::newRow("32 KB, blank pages verified") << 0 << true;
    QTest::newRow("16 KB, blank pages passed over") << 1 << false;
    QTest::newRow("16 KB, blank pages verified") << 1 << true;
}

void tst_BootloaderBoard::verificationCoversAllPages()
{
    QFETCH(int, variant);
    QFETCH(bool, verifyBlank);
    const Variant v = layout(variant);
    // Data in page 2 and in the last page, above the main pass.
    const int last = v.pageCount - 1;
    // Flash starts all 0xFF and receives the same two bytes as the image, so verification matches.
    std::vector<uint8_t> flash(size_t(v.pageCount) * 512, 0xFF);
    // The second address, last × 512 + 500, stays inside the last page because 500 < 512.
    for (int address : {2 * 512 + 7, last * 512 + 500}) {
        put(m_image, address, 0x5A);
        flash[size_t(address)] = 0x5A;
    }
    QVERIFY(plugIn(variant));
    m_chip->setFlash(flash);
    m_board->setVerifyBlankPages(verifyBlank);

    QSignalSpy progress(m_board, &Connectable::progressUpdated);
    QCOMPARE(runOperation(false), int(QenM5Ctrl::Success));
    QVERIFY(m_chip->pagesWritten().empty());
    std::vector<int> expected;
    if (verifyBlank) {
        // Every block of every page, from 0 to pageCount × 8 − 1.
        expected = range(0, v.pageCount * 8 - 1);
    } else {
        // Page 2 is blocks 16–23; the last page is blocks last × 8 to last × 8 + 7, which is
        // 504–511 for 32 KB.
        expected = range(16, 23);
        const std::vector<int> top = range(last * 8, last * 8 + 7);
        expected.insert(expected.end(), top.begin(), top.end());
    }
    QCOMPARE(m_chip->blocksRead(), expected);
    // One progress report per page, whether verified or passed over; the last is 63 × 100 / 64 =
    // 98 for 32 KB, never 100 here.
    QCOMPARE(progress.size(), v.pageCount);
    QCOMPARE(progress.last().at(0).toInt(), last * 100 / v.pageCount);
}

void tst_BootloaderBoard::readbackProtection_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("worn");     // the written byte does not stick
    // Per the rows, answer 0 from the model is accepted and 1 refused; sent is whether 0x05
    // reaches the chip, and the 16 KB row asks yet sends nothing and still succeeds.
    QTest::newRow("32 KB, set") << 0 << true << 0 << true << int(QenM5Ctrl::Success) << false;
    QTest::newRow("32 KB, verification failed") << 0 << true << 0 << false << int(QenM5Ctrl::Failure)
                                                << true;
    QTest::newRow("32 KB, refused") << 0 << true << 1 << true << int(QenM5Ctrl::Failure) << false;
    QTest::newRow("32 KB, not asked") << 0 << false << 0 << false << int(QenM5Ctrl::Success) << false;
    QTest::newRow("16 KB, asked") << 1 << true << 1 << false << int(QenM5Ctrl::Success) << false;
}

void tst_BootloaderBoard::readbackProtection()
{
    QFETCH(int, variant);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(bool, sent);
    QFETCH(int, status);
    QFETCH(bool, worn);
    put(m_image, 1000, 0x01);
    QVERIFY(plugIn(variant));
    if (worn)
        m_chip->setStuckByte(1000, 0x00);
    m_chip->setProtectionAnswer(uint8_t(answer));
    m_board->setReadbackProtection(asked);
    QCOMPARE(runOperation(true), status);
    const std::vector<uint8_t> commands = m_chip->commands();
    // Sent at most once and, when sent, as the last command of the run.
    QCOMPARE(std::count(commands.begin(), commands.end(), 0x05), long(sent ? 1 : 0));
    if (sent)
        QCOMPARE(commands.back(), uint8_t(0x05));
}

void tst_BootloaderBoard::shortWriteFails()
{
    // Pages 0 to 7 all carry data.
    for (int address = 0; address < 8 * 512; ++address)
        put(m_image, address, pattern(address));
    QVERIFY(plugIn(0));
    // The chip stops taking data when page 3 comes.
    m_chip->refuseFromPage(3);
    QCOMPARE(runOperation(true), int(QenM5Ctrl::Failure));
    // Page 0 comes after the main pass, so only pages 1 and 2 reached the chip before the refusal.
    QCOMPARE(m_chip->pagesWritten(), (std::vector<int>{1, 2}));
    // Nothing more was tried after the failed write.
    const std::vector<usbemu::Transfer> transfers = usbemu::transfers(m_deviceId);
    QVERIFY(!transfers.empty());
    // The last transfer is the failed write itself, with a nonzero result.
    QVERIFY(transfers.back().result != 0);
    QCOMPARE(transfers.back().data, (usbemu::Bytes{0x02, 0x03}));
}

void tst_BootloaderBoard::missingDeviceType()
{
    put(m_image, 1000, 0x01);
    QVERIFY(plugIn(0));
    // A mute chip never answers, so the variant stays unknown.
    m_chip->setMute(true);
    QCOMPARE(runOperation(true), int(QenM5Ctrl::Failure));
    QCOMPARE(runOperation(false), int(QenM5Ctrl::Failure));
    // Each run sends the variant query 0x01 once and gives up on silence, writing and reading
    // nothing.
    QCOMPARE(m_chip->commands(), (std::vector<uint8_t>{0x01, 0x01}));
}

void tst_BootloaderBoard::noImage()
{
    QVERIFY(plugIn(0));
    // With no image, both operations fail before any transfer.
    m_board->setHexModel(nullptr);
    usbemu::clearTransfers();
    QCOMPARE(runOperation(true), int(QenM5Ctrl::Failure));
    QCOMPARE(runOperation(false), int(QenM5Ctrl::Failure));
    QVERIFY(usbemu::transfers(m_deviceId).empty());
}

void tst_BootloaderBoard::operationsRunInOrder()
{
    put(m_image, 3000, 0x33);
    QVERIFY(plugIn(1));
    QSignalSpy status(m_board, &Connectable::statusUpdated);
    // Three requests are queued back to back while the thread runs; each gets its own report, in
    // request order.
    m_board->startProgramming();
    m_board->startVerification();
    m_board->startVerification();
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 3, 20000);
    QCOMPARE(status.at(0).at(0).toInt(), int(QenM5Ctrl::BootloaderFunctionProgram));
    QCOMPARE(status.at(1).at(0).toInt(), int(QenM5Ctrl::BootloaderFunctionVerify));
    QCOMPARE(status.at(2).at(0).toInt(), int(QenM5Ctrl::BootloaderFunctionVerify));
    for (const QList<QVariant> &report : status)
        QCOMPARE(report.at(1).value<quint32>(), quint32(QenM5Ctrl::Success));
    // Both durations must be set, and non-negative, after the runs.
    QVERIFY(m_board->getProgramTime() >= 0);
    QVERIFY(m_board->getVerificationTime() >= 0);
}

void tst_BootloaderBoard::factoryAndIdentity()
{
    m_chip = std::make_shared<qenu3::BootloaderModel>(0);
    m_deviceId = usbemu::addDevice(testbus::spec(UsbIds::MakerVendorID, UsbIds::BootloaderBoardProductID), m_chip);
    libusb_device *device = m_lookup->find(m_deviceId);
    QVERIFY(device);

    // nextFreeBoardID is a char: the new board must take its current value read as unsigned, and
    // the counter must advance by one.
    const char before = Connectable::nextFreeBoardID;
    // Goes through the factory rather than the constructor, to check that these ids yield a
    // BootloaderBoard.
    std::unique_ptr<Connectable> board(BoardFactory::newConnectable(new USBConnection(device)));
    QVERIFY(board);
    auto *bootloader = qobject_cast<BootloaderBoard *>(board.get());
    QVERIFY(bootloader);
    QCOMPARE(board->getTypeConnected(), Connectable::TypeConnectedBootloaderBoard);
    QCOMPARE(board->getBoardName(), QStringLiteral("QenU3+ Bootloader"));
    QCOMPARE(int(board->getBoardID()), int(uchar(before)));
    // char(before + 1) wraps the same way the counter does.
    QCOMPARE(int(Connectable::nextFreeBoardID), int(char(before + 1)));
    // Defaults: blank pages skipped, verify after programming, no protection.
    QVERIFY(bootloader->skipBlankPages());
    QVERIFY(bootloader->verifyAfterProgramming());
    QVERIFY(!bootloader->verifyBlankPages());
    QVERIFY(!bootloader->readbackProtection());

    // Not creatable while its bit is clear.
    BoardFactory::setCreatableBoards(Connectable::TypeConnectedAVRBootloader);
    // A second connection to the same device, this time with the bootloader bit clear.
    auto *connection = new USBConnection(device);
    QVERIFY(!BoardFactory::newConnectable(connection));
    // No board took it, so the test deletes it.
    delete connection;
    // Restores the full mask; BoardFactory::boardTypes is static and would otherwise carry into
    // later tests.
    BoardFactory::setCreatableBoards(QFlags<Connectable::TypeConnected>(0xFFFF));
}

QTEST_GUILESS_MAIN(tst_BootloaderBoard)
#include "tst_bootloaderboard.moc"
