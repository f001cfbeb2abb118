/*
 * Tests FTDIBoard's programming of an SPI flash through an emulated ftd2xx driver library that
 * sits next to the test binary and is controlled through ftd2xxemu::Control. Before each test,
 * init resets the emulator, adds two channels with the master board's product id, attaches a flash
 * to the first channel and opens a fresh temporary folder. Each test writes an Intel HEX image
 * with writeImage, calls FTDIBoard::program, then checks the step named in board.operation. It
 * also checks the emulator's logged driver calls, written bytes, SPI frames and flash contents.
 * The last tests cover matching by USB ids, the board's idle thread, and how ConnectionManager
 * adds and removes boards as cables appear and go.
 */
#include "connection.h"
#include "connectionmanager.h"
#include "ftdi.h"
#include "ftdiboard.h"
#include "usbids.h"

#include "managerfixture.h"

#include "ftd2xxemulator.h"

#include <QtTest>

#include <memory>

// The Vireo master board's SPI flash programmer over the stand-in FTDI
// driver, which emulates the cable's MPSSE engine and the flash chip.

namespace {

// Serial of the channel that holds the flash; a board built with "FT12345" opens this channel, as
// openSequence checks.
const std::string Channel = "FT12345A";

// Attaches to the emulated library in the application's own folder; initTestCase fails the whole
// run when this returns null.
ftd2xxemu::Control *emulator()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so");
    return ftd2xxemu::attach(QFile::encodeName(path).toStdString());
}

// An Intel HEX file of the given bytes (addresses below 64 KB).
QByteArray intelHex(const QMap<int, uchar> &bytes)
{
    QByteArray text;
    // Builds one data record: byte count, address high and low bytes, record type 0, data, then
    // the two's complement of the byte sum. For {0x1234: 0x55} the bytes 01 12 34 00 55 sum to
    // 0x9C, so the checksum is 0x64 and the line is ":011234005564".
    auto record = [&text](int address, const QByteArray &data) {
        QByteArray raw;
        raw.append(char(data.size()));
        raw.append(char(address >> 8));
        raw.append(char(address & 0xFF));
        raw.append(char(0x00));
        raw.append(data);
        uchar sum = 0;
        for (char c : qAsConst(raw))
            sum = uchar(sum + uchar(c));
        raw.append(char(uchar(-sum)));
        text += ':' + raw.toHex().toUpper() + "\r\n";
    };
    QByteArray run;
    int start = -1;
    // Starts at -2 so that the first key never counts as continuing a run, for any key from 0 up.
    int previous = -2;
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it) {
        // A gap in the keys or a full run of 16 bytes ends the record; 1,024 consecutive bytes
        // give 64 records.
        if (it.key() != previous + 1 || run.size() == 16) {
            if (!run.isEmpty())
                record(start, run);
            run.clear();
            start = it.key();
        }
        run.append(char(it.value()));
        previous = it.key();
    }
    if (!run.isEmpty())
        record(start, run);
    // End-of-file record, written even when the map is empty.
    text += ":00000001FF\r\n";
    return text;
}

// Copies the bytes into the emulator's byte type so they compare directly with its logs.
ftd2xxemu::Bytes toBytes(const QByteArray &data)
{
    return ftd2xxemu::Bytes(data.begin(), data.end());
}

// A connection that only reports USB ids.
class IdConnection : public Connection
{
public:
    // Sets the protected id fields directly; the connection does nothing else.
    IdConnection(int vendor, int product)
    {
        m_vendorID = vendor;
        m_productID = product;
    }
};

} // namespace

class tst_FTDIBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parseFailures_data();
    void parseFailures();
    void openSequence();
    void programmingRun();
    void informationPage();
    void verifyMismatch();
    void lastByteIsVerified();
    void shortVerifyRead_data();
    void shortVerifyRead();
    void stuckFlashTimesOut();
    void openFailures_data();
    void openFailures();
    void boardFromConnection();
    void hasConnectionInfo_data();
    void hasConnectionInfo();
    void idleThread();
    void managerFollowsCables();

private:
    QString writeImage(const QMap<int, uchar> &bytes);

    // Attached once in initTestCase and shared by all tests; init and cleanup reset it.
    ftd2xxemu::Control *m_emu = nullptr;
    // Replaced in each init, which deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_FTDIBoard::initTestCase()
{
    m_emu = emulator();
    QVERIFY(m_emu);
}

void tst_FTDIBoard::init()
{
    m_emu->reset();
    // The master board's own product, which the driver opens only once told.
    m_emu->addDevice(Channel, -1, UsbIds::FTDIBoardProductID);
    // A second channel with the same product but no flash; openSequence checks that nothing is
    // written to it.
    m_emu->addDevice("FT12345B", -1, UsbIds::FTDIBoardProductID);
    m_emu->attachFlash(Channel);
    m_folder.reset(new QTemporaryDir);
    QVERIFY(m_folder->isValid());
}

void tst_FTDIBoard::cleanup()
{
    m_emu->reset();
}

// Returns an empty path when the file cannot be created; program reports an empty path as a
// "parse" failure.
QString tst_FTDIBoard::writeImage(const QMap<int, uchar> &bytes)
{
    const QString path = m_folder->filePath(QStringLiteral("image.hex"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(intelHex(bytes));
    return path;
}

void tst_FTDIBoard::parseFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Every row must fail at "parse" before any driver call is made.
    QTest::newRow("no parser for the suffix") << QStringLiteral("image.bin") << QByteArray(":00000001FF\r\n");
    QTest::newRow("no suffix") << QStringLiteral("image") << QByteArray(":00000001FF\r\n");
    QTest::newRow("empty name") << QString() << QByteArray();
    // The name is set but there is no content, so no file is written and the path points to
    // nothing.
    QTest::newRow("missing file") << QStringLiteral("missing.hex") << QByteArray();
    QTest::newRow("broken record") << QStringLiteral("broken.hex") << QByteArray(":10000000ZZ\r\n");
}

void tst_FTDIBoard::parseFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // A file is created only when both a name and content are given.
    QString path;
    if (!name.isEmpty()) {
        path = m_folder->filePath(name);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    FTDIBoard board("FT12345");
    // Cleared after construction, so the empty log at the end shows that program reached no driver
    // call.
    m_emu->clearLogs();
    QVERIFY(!board.program(path));
    QCOMPARE(board.operation, QStringLiteral("parse"));
    QVERIFY(m_emu->calls().empty());
}

void tst_FTDIBoard::openSequence()
{
    const QString path = writeImage({{0, 0x12}});
    FTDIBoard board("FT12345");
    // The serial comes back exactly as given, without the channel letter.
    QCOMPARE(board.getSerialNumber(), QByteArray("FT12345"));
    m_emu->clearLogs();
    QVERIFY(board.program(path));

    // "FT12345" opens its first channel, "FT12345A", its product named to
    // the driver first (found by a listing of the devices).
    const std::vector<std::string> calls = m_emu->calls();
    const auto open = std::find(calls.begin(), calls.end(), "FT_OpenEx FT12345A 1");
    // The open must have a call before it, and nine entries from the open onward must exist, so
    // that open + 9 stays in range.
    QVERIFY(open != calls.begin() && calls.end() - open > 9);
    QCOMPARE(calls.front(), std::string("FT_Rescan"));
    // 1027 and 37312 are the decimal forms of 0x0403 and 0x91C0, the ids of the first row of
    // hasConnectionInfo_data.
    QCOMPARE(*(open - 1), std::string("FT_SetVIDPID 1027 37312"));
    // Keeps the rescan plus the nine calls from the open onward, so the device-listing calls in
    // between are not pinned down.
    std::vector<std::string> opening{calls.front()};
    opening.insert(opening.end(), open, open + 9);
    // "FT_SetBitMode 107" carries mask 0x6B, as bitMask confirms below; "FT_Write 7" is the seven
    // set-up bytes checked against writes.front().
    const std::vector<std::string> expected{
        "FT_Rescan", "FT_OpenEx FT12345A 1", "FT_SetBitMode 107 2", "FT_SetTimeouts 4000 4000",
        "FT_SetLatencyTimer 1", "FT_GetStatus", "FT_Write 7", "FT_GetStatus", "FT_Read 0",
        "FT_Purge 3"};
    QCOMPARE(opening, expected);

    // The set-up bytes: lines 0x28, clock divisor 0x0016, loopback off.
    const std::vector<ftd2xxemu::Bytes> writes = m_emu->writes(Channel);
    QVERIFY(!writes.empty());
    QCOMPARE(writes.front(), toBytes(QByteArray::fromHex("80286b86160085")));
    QVERIFY(m_emu->writes("FT12345B").empty());
    QCOMPARE(int(m_emu->latencyTimer(Channel)), 1);
    QCOMPARE(int(m_emu->bitMask(Channel)), 0x6B);
}

void tst_FTDIBoard::programmingRun()
{
    // An image that fills only the first kilobyte.
    QMap<int, uchar> image;
    for (int address = 0; address < 1024; ++address)
        image.insert(address, uchar(address * 7 + 1) == 0xFF ? 0x00 : uchar(address * 7 + 1));
    const QString path = writeImage(image);

    // The 64 KB main block starts as all zeros, so any 0xFF found later proves that the erase ran.
    m_emu->setFlashMainBlock(Channel, ftd2xxemu::Bytes(0x10000, 0x00));
    FTDIBoard board("FT12345");
    QVERIFY(board.program(path));
    QCOMPARE(board.operation, QStringLiteral("no"));
    // A successful run closes its handle; compare verifyMismatch, where the handle stays open.
    QCOMPARE(m_emu->openHandleCount(), 0);
    // The output lines end at 0x28, the same value the set-up bytes load.
    QCOMPARE(int(m_emu->lines(Channel)), 0x28);

    // The flash holds the image and 0xFF everywhere else.
    const ftd2xxemu::Bytes flash = m_emu->flashMainBlock(Channel);
    for (int address = 0; address < 0x10000; ++address) {
        // An address missing from the image defaults to 0xFF.
        const uchar expected = image.value(address, 0xFF);
        if (flash[size_t(address)] != expected)
            QFAIL(qPrintable(QStringLiteral("flash byte %1 differs").arg(address, 0, 16)));
    }

    std::vector<ftd2xxemu::SpiFrame> programs;
    int erases = 0;
    int reads = 0;
    for (const ftd2xxemu::SpiFrame &frame : m_emu->spiFrames(Channel)) {
        // The emulator marks frames it did not act on; no such frame may appear.
        QVERIFY2(!frame.ignored, qPrintable(QStringLiteral("opcode %1 ignored").arg(frame.opcode)));
        // Only page programs aimed at the main block are collected; the information-page write is
        // checked in informationPage.
        if (frame.opcode == 0x02 && !frame.informationPage)
            programs.push_back(frame);
        if (frame.opcode == 0x62) {
            ++erases;
            QVERIFY(frame.informationPage);
        }
        if (frame.opcode == 0x03) {
            ++reads;
            // The whole flash is read back.
            QCOMPARE(frame.inCount, 0x10000);
        }
    }
    QCOMPARE(erases, 1);
    QCOMPARE(reads, 1);
    // 64 program commands of 1,024 bytes, also for the pages of 0xFF bytes.
    QCOMPARE(int(programs.size()), 64);
    for (int g = 0; g < 64; ++g) {
        const ftd2xxemu::SpiFrame &frame = programs[size_t(g)];
        // Three header bytes (opcode and a two-byte address) followed by 1,024 data bytes.
        QCOMPARE(int(frame.out.size()), 3 + 1024);
        // Big-endian address from bytes 1 and 2; for g = 3 it must be 3 * 1024 = 0x0C00.
        QCOMPARE(int(frame.out[1]) << 8 | int(frame.out[2]), g * 1024);
        // The image ends at address 1023, so every page after the first carries only 0xFF.
        if (g > 0) {
            QVERIFY(std::all_of(frame.out.begin() + 3, frame.out.end(),
                                [](uint8_t b) { return b == 0xFF; }));
        }
    }
}

void tst_FTDIBoard::informationPage()
{
    const QString path = writeImage({{0x100, 0x42}});
    FTDIBoard board("FT12345");
    QVERIFY(board.program(path));

    // The fixed 20 bytes that a run writes to the information page, whatever the image holds.
    const QByteArray block = QByteArray::fromHex("E6BF501010000000" "00B1000000000000" "0280FFFF");
    QCOMPARE(block.size(), 20);
    int infopageFrames = 0;
    for (const ftd2xxemu::SpiFrame &frame : m_emu->spiFrames(Channel)) {
        if (frame.opcode != 0x02 || !frame.informationPage)
            continue;
        ++infopageFrames;
        // Opcode 0x02 with address 0x0010, followed by the block.
        QCOMPARE(frame.out, toBytes(QByteArray::fromHex("020010") + block));
    }
    QCOMPARE(infopageFrames, 1);
    const ftd2xxemu::Bytes page = m_emu->flashInformationPage(Channel);
    // The block lands at bytes 0x10 to 0x23 of the page, since 0x24 - 0x10 = 20.
    QCOMPARE(ftd2xxemu::Bytes(page.begin() + 0x10, page.begin() + 0x24), toBytes(block));
    // Erasing covered the information page: the rest of it is blank.
    QCOMPARE(int(page[0]), 0xFF);
    // The main block is mapped again afterwards.
    QCOMPARE(int(m_emu->flashMainBlock(Channel)[0x100]), 0x42);
}

void tst_FTDIBoard::verifyMismatch()
{
    const QString path = writeImage({{0x1234, 0x55}});
    // Flash address 0x1234 will hold 0x54 instead of the image's 0x55.
    m_emu->setDefectiveByte(Channel, 0x1234, 0x54);
    {
        FTDIBoard board("FT12345");
        QVERIFY(!board.program(path));
        QCOMPARE(board.operation, QStringLiteral("verify"));
        // The failed run leaves the device open ...
        QCOMPARE(m_emu->openHandleCount(), 1);
    }
    // ... until the board goes.
    QCOMPARE(m_emu->openHandleCount(), 0);
}

void tst_FTDIBoard::lastByteIsVerified()
{
    // The flash's last byte is read back too.
    const QString path = writeImage({{0xFFFF, 0x01}});
    // 0xFFFF is the final address of the 0x10000 bytes that are read back.
    m_emu->setDefectiveByte(Channel, 0xFFFF, 0x00);
    FTDIBoard board("FT12345");
    QVERIFY(!board.program(path));
    QCOMPARE(board.operation, QStringLiteral("verify"));
}

void tst_FTDIBoard::shortVerifyRead_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("bytes lost on the way") << QStringLiteral("lost");
    QTest::newRow("driver read fails") << QStringLiteral("FT_Read");
    QTest::newRow("driver status fails") << QStringLiteral("FT_GetStatus");
}

void tst_FTDIBoard::shortVerifyRead()
{
    QFETCH(QString, fault);
    const QString path = writeImage({{0x10, 0x01}});
    // Armed when the read command reaches the flash.
    ftd2xxemu::Control *emu = m_emu;
    const std::string name = fault.toStdString();
    // The hook runs for each SPI command but arms the fault only on the read command 0x03, so
    // opening and programming finish normally first. "lost" lets only 1,000 bytes of the read
    // arrive; the other rows make the named driver function return IoError.
    m_emu->setCommandHook([emu, name](const std::string &serial, uint8_t opcode) {
        if (opcode != 0x03)
            return;
        if (name == "lost")
            emu->setReadDeliveryLimit(serial, 1000);
        else
            emu->failFunction(name, ftd2xxemu::IoError);
    });
    FTDIBoard board("FT12345");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!board.program(path));
    QCOMPARE(board.operation, QStringLiteral("verify"));
    // The short read must end the run within three wait time-outs rather than hang.
    QVERIFY(timer.elapsed() < 3 * FTDIBoard::WaitTimeoutMs);
    m_emu->failFunction(name, ftd2xxemu::Ok);
}

void tst_FTDIBoard::stuckFlashTimesOut()
{
    const QString path = writeImage({{0x10, 0x01}});
    // The flash reports busy on every status poll.
    m_emu->setStuckBusy(Channel, true);
    FTDIBoard board("FT12345");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!board.program(path));
    QCOMPARE(board.operation, QStringLiteral("erase chip"));
    // The run waits at least one full time-out before giving up at the chip erase, but fewer than
    // four.
    QVERIFY(timer.elapsed() >= FTDIBoard::WaitTimeoutMs);
    QVERIFY(timer.elapsed() < 4 * FTDIBoard::WaitTimeoutMs);
    // Nothing was erased or written while the flash was busy.
    for (const ftd2xxemu::SpiFrame &frame : m_emu->spiFrames(Channel))
        QVERIFY(frame.opcode == 0x05 || frame.ignored);
}

void tst_FTDIBoard::openFailures_data()
{
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("failing");
    // No device carries this serial, so the open fails without any fault being armed.
    QTest::newRow("no such cable") << QByteArray("FT99999") << QString();
    QTest::newRow("rescan") << QByteArray("FT12345") << QStringLiteral("FT_Rescan");
    QTest::newRow("bit mode") << QByteArray("FT12345") << QStringLiteral("FT_SetBitMode");
    QTest::newRow("time-outs") << QByteArray("FT12345") << QStringLiteral("FT_SetTimeouts");
    QTest::newRow("latency") << QByteArray("FT12345") << QStringLiteral("FT_SetLatencyTimer");
    QTest::newRow("status") << QByteArray("FT12345") << QStringLiteral("FT_GetStatus");
    QTest::newRow("drain read") << QByteArray("FT12345") << QStringLiteral("FT_Read");
}

void tst_FTDIBoard::openFailures()
{
    QFETCH(QByteArray, serial);
    QFETCH(QString, failing);
    const QString path = writeImage({{0x10, 0x01}});
    if (!failing.isEmpty())
        m_emu->failFunction(failing.toStdString(), ftd2xxemu::IoError);
    FTDIBoard board(serial);
    QVERIFY(!board.program(path));
    QCOMPARE(board.operation, QStringLiteral("open"));
    // A failed open lets no SPI frame other than 0x05 reach the flash.
    for (const ftd2xxemu::SpiFrame &frame : m_emu->spiFrames(Channel))
        QVERIFY(frame.opcode == 0x05);
}

void tst_FTDIBoard::boardFromConnection()
{
    // The board takes the connection pointer; no serial is known, and the board id is 255.
    FTDIBoard board(new IdConnection(0x0403, 0x91C0));
    QCOMPARE(board.getTypeConnected(), Connectable::TypeConnectedFTDIBoard);
    QCOMPARE(board.getBoardName(), QStringLiteral("Vireo Master board"));
    QVERIFY(board.getSerialNumber().isEmpty());
    QCOMPARE(int(board.getBoardID()), 255);
    // It only marks the cable; it cannot program.
    m_emu->clearLogs();
    // Without a serial, program fails at "open" and never calls the driver.
    QVERIFY(!board.program(writeImage({{0, 1}})));
    QCOMPARE(board.operation, QStringLiteral("open"));
    QVERIFY(m_emu->calls().empty());
}

void tst_FTDIBoard::hasConnectionInfo_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("matches");
    QTest::newRow("vireo master") << 0x0403 << 0x91C0 << true;
    // Product 0x6010 matches as well; 0x91C1 does not.
    QTest::newRow("dual-channel cable") << 0x0403 << 0x6010 << true;
    QTest::newRow("qenb9 cable") << 0x0403 << 0x91C1 << false;
    QTest::newRow("other vendor") << 0x0404 << 0x91C0 << false;
}

void tst_FTDIBoard::hasConnectionInfo()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, matches);
    IdConnection connection(vendor, product);
    QCOMPARE(FTDIBoard::hasConnectionInfo(&connection), matches);
    // A null connection never matches.
    QVERIFY(!FTDIBoard::hasConnectionInfo(nullptr));
}

void tst_FTDIBoard::idleThread()
{
    FTDIBoard board("FT12345");
    QCOMPARE(board.getTypeConnected(), Connectable::TypeConnectedFTDIBoard);
    board.start();
    // The thread must still be running after 150 ms, so it idles until stopped.
    QTest::qWait(150);
    QVERIFY(board.isRunning());
    board.stop();
    // wait returns true only once the thread has finished within 2 s.
    QVERIFY(board.wait(2000));

    // A stop that comes before the thread runs is not lost.
    FTDIBoard early("FT12345");
    early.stop();
    early.start();
    QVERIFY(early.wait(2000));
}

void tst_FTDIBoard::managerFollowsCables()
{
    // Collects the serials of the FTDIBoard entries only, sorted so that comparisons do not depend
    // on the order of the map.
    auto ftdiSerials = [](ConnectionManager *manager) {
        QList<QByteArray> serials;
        QMapIterator<int, Connectable *> it = manager->getBoardIterator();
        while (it.hasNext()) {
            it.next();
            if (auto *board = qobject_cast<FTDIBoard *>(it.value()))
                serials << board->getSerialNumber();
        }
        std::sort(serials.begin(), serials.end());
        return serials;
    };
    const int timeout = 5000;
    testbus::removeLibrarySettings();
    // Cables of the same driver that carry no master board: the QenB9 kit's
    // own and a plain serial cable.
    m_emu->addDevice("QENB9KIT", 5, UsbIds::QenB9BoardProductID);
    m_emu->addDevice("FTSERIAL", 6, 0x6001);
    ConnectionManager *manager = ConnectionManager::Instance();
    testbus::ManagerRecorder recorder(manager);

    // Without FTDI support the driver is not asked.
    m_emu->clearLogs();
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, timeout);
    QVERIFY(m_emu->calls().empty());
    QVERIFY(ftdiSerials(manager).isEmpty());

    manager->setFTDISupport(true);
    manager->update();
    // Both master-board channels appear as separate boards, keyed by their full channel serials.
    QTRY_COMPARE_WITH_TIMEOUT(ftdiSerials(manager), (QList<QByteArray>{"FT12345A", "FT12345B"}), timeout);
    auto *board = qobject_cast<FTDIBoard *>(manager->getBoardBySerialNumber("FT12345A"));
    QVERIFY(board);
    QCOMPARE(board->getBoardName(), QStringLiteral("Vireo Master board"));
    // Boards found this way get ids of 16 or more.
    QVERIFY(board->getBoardID() >= 16);
    QSignalSpy gone(board, &Connectable::disconnected);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 2, timeout);

    // The same cables again: nothing changes.
    manager->update();
    QTest::qWait(100);
    QCOMPARE(recorder.updates, 2);

    // Removing channel A disconnects its board and logs the message checked below, while the new
    // cable FT777A is picked up.
    m_emu->removeDevice(Channel);
    m_emu->addDevice("FT777A");
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(ftdiSerials(manager), (QList<QByteArray>{"FT12345B", "FT777A"}), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, timeout);
    QVERIFY(recorder.log.contains(QStringLiteral("Vireo Master board is disconnected")));

    // Support switched off: the next pass removes the cables' boards.
    manager->setFTDISupport(false);
    m_emu->clearLogs();
    manager->update();
    QTRY_VERIFY_WITH_TIMEOUT(ftdiSerials(manager).isEmpty(), timeout);
    QVERIFY(m_emu->calls().empty());
    // Tears down the shared manager instance so that later tests start without it.
    testbus::destroyManager(manager);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_FTDIBoard)
#include "tst_ftdiboard.moc"
