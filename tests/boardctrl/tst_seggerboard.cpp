/*
 * Tests SeggerBoard, SeggerConnection and the connection manager against an emulated J-Link
 * library that logs each call it receives as text. Each test starts from one emulated probe with
 * serial Probe whose target memory holds a preset register block. Most tests clear the call log
 * right after building a board, so that only the calls one read makes are compared. The checks
 * cover the board type derived from the serial, how reads select, open, halt, resume and close the
 * probe, what comes back when the target or the probe is missing, stopping the board thread, and
 * the manager adding and dropping boards as probes come and go.
 */
#include "connectionmanager.h"
#include "jlinkseggerwrapper.h"
#include "seggerboard.h"
#include "seggerconnection.h"

#include "jlinkstandin.h"
#include "managerfixture.h"

#include <QtTest>

// J-Link probe boards over the stand-in J-Link library beside the test.

namespace {

// Upper bound in milliseconds for waits on board threads and on the manager's asynchronous
// updates.
constexpr int Timeout = 5000;
// Serial of the probe init() adds before each test; the first boardType row shows that a serial of
// this form is an evaluation board.
constexpr uint Probe = 480212345u;

// Connection whose only content is a vendor and product id, written straight into the base-class
// fields, so hasConnectionInfo can be fed any pair without a device behind it.
class IdConnection : public Connection
{
public:
    IdConnection(int vendor, int product)
    {
        m_vendorID = vendor;
        m_productID = product;
    }
};

// Keeps only the manager's boards that cast to SeggerBoard, skipping other Connectable types, and
// sorts their serials so comparisons do not depend on the map's key order.
QList<uint> seggerSerials(ConnectionManager *manager)
{
    QList<uint> serials;
    QMapIterator<int, Connectable *> it = manager->getBoardIterator();
    while (it.hasNext()) {
        it.next();
        if (auto *board = qobject_cast<SeggerBoard *>(it.value()))
            serials << board->getSerialNumber();
    }
    std::sort(serials.begin(), serials.end());
    return serials;
}

} // namespace

class tst_SeggerBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void boardType_data();
    void boardType();
    void identity();
    void readAddressCallOrder();
    void readAddresses_data();
    void readAddresses();
    void readWithoutTarget();
    void probeThatHasGone();
    void ficr();
    void stopEndsThread();
    void seggerConnection();
    void hasConnectionInfo_data();
    void hasConnectionInfo();
    void managerFollowsProbeList();

private:
    jlinkemu::Control *m_emu = nullptr;
};

void tst_SeggerBoard::initTestCase()
{
    // Stops the whole run early if the emulator is missing or the wrapper did not load the
    // library, since every later test goes through both.
    m_emu = jlinkStandIn();
    QVERIFY(m_emu);
    QVERIFY(JLinkSeggerWrapper::instance()->isLoaded());
}

void tst_SeggerBoard::init()
{
    // Resetting first keeps probes and memory from an earlier test out of this one, so each test
    // starts from the same single probe and register block.
    m_emu->reset();
    m_emu->addProbe(Probe);
    m_emu->loadQenC4Registers(Probe);
}

void tst_SeggerBoard::boardType_data()
{
    QTest::addColumn<uint>("serial");
    QTest::addColumn<int>("type");
    // The rows expect the type to follow the first four decimal digits of the serial: 4802
    // evaluation board, 4801 dongle, 4080 lite. Fewer than four digits, other digits after 48, or
    // the prefix further inside the number all give unknown.
    QTest::newRow("evaluation board") << 480212345u << int(QenM5Ctrl::SeggerBoardTypeEvaluationBoard);
    QTest::newRow("usb dongle") << 480100001u << int(QenM5Ctrl::SeggerBoardTypeUSBDongle);
    QTest::newRow("j-link lite") << 408012345u << int(QenM5Ctrl::SeggerBoardTypeJLinkLite);
    QTest::newRow("prefix alone") << 4802u << int(QenM5Ctrl::SeggerBoardTypeEvaluationBoard);
    QTest::newRow("48 and other digits") << 480312345u << int(QenM5Ctrl::SeggerBoardTypeUnknown);
    QTest::newRow("too short") << 480u << int(QenM5Ctrl::SeggerBoardTypeUnknown);
    QTest::newRow("prefix not at the start") << 148021234u << int(QenM5Ctrl::SeggerBoardTypeUnknown);
    QTest::newRow("zero") << 0u << int(QenM5Ctrl::SeggerBoardTypeUnknown);
}

void tst_SeggerBoard::boardType()
{
    QFETCH(uint, serial);
    QFETCH(int, type);
    // A null connection is enough here, because the type comes from the serial alone.
    SeggerBoard board(nullptr, serial);
    QCOMPARE(int(board.getBoardType()), type);
}

void tst_SeggerBoard::identity()
{
    // Snapshot of the shared id counter, so the test can show that a SeggerBoard takes no
    // provisional id from it.
    const char counter = Connectable::nextFreeBoardID;
    // 4294967295 is the largest uint, checking that the serial survives both as an unsigned value
    // and as its decimal text.
    SeggerBoard board(nullptr, 4294967295u);
    QCOMPARE(board.getTypeConnected(), Connectable::TypeConnectedSeggerBoard);
    QCOMPARE(board.getSerialNumber(), 4294967295u);
    QCOMPARE(board.getBoardSerialNumber(), QByteArray("4294967295"));
    // The board reports 255 rather than drawing an id, and the next check confirms the counter did
    // not move.
    QCOMPARE(int(board.getBoardID()), 255);
    QCOMPARE(Connectable::nextFreeBoardID, counter);
    QVERIFY(!board.getConnection());
}

void tst_SeggerBoard::readAddressCallOrder()
{
    SeggerBoard board(nullptr, Probe);
    // Clearing the log here leaves only the calls made by this one read.
    m_emu->clearCalls();
    // ignoreMessage both hides this debug line and requires it; the test fails if the read never
    // logs it.
    QTest::ignoreMessage(QtDebugMsg, "Read32Bit returned: 1");
    QCOMPARE(board.readAddress(0x10000014), 0x100u);
    // A read selects the probe by serial, opens it, sets speed, device and interface, halts the
    // core, reads one word, resumes with Go and closes. The two checks after the comparison
    // confirm that the probe ends up closed and running.
    const std::vector<std::string> expected{
        "JLINKARM_EMU_SelectByUSBSN 480212345", "JLINKARM_Open", "JLINKARM_SetSpeed 1000",
        "JLINKARM_ExecCommand device=qenc4", "JLINKARM_TIF_Select 1", "JLINKARM_Halt",
        "JLINKARM_ReadMemU32 0x10000014 0x1", "JLINKARM_Go", "JLINKARM_Close"};
    QCOMPARE(m_emu->calls(), expected);
    QVERIFY(!m_emu->isOpen());
    QVERIFY(!m_emu->isHalted());
}

void tst_SeggerBoard::readAddresses_data()
{
    QTest::addColumn<QList<uint>>("keys");
    QTest::addColumn<QString>("read");          // the one block read, or empty
    QTest::addColumn<QList<uint>>("values");

    // The keys 0x10000000 and 0x10000010 are 16 bytes apart, so a single read from the lower key
    // of 0x10 / 4 + 1 = 5 words covers both.
    QTest::newRow("two keys 16 bytes apart") << QList<uint>{0x10000000, 0x10000010}
            << QStringLiteral("JLINKARM_ReadMemU32 0x10000000 0x5") << QList<uint>{0xA0, 0x400};
    QTest::newRow("one key") << QList<uint>{0x10000014}
            << QStringLiteral("JLINKARM_ReadMemU32 0x10000014 0x1") << QList<uint>{0x100};
    // A key between words gets the word below it.
    QTest::newRow("key 6 bytes above") << QList<uint>{0x10000010, 0x10000016}
            << QStringLiteral("JLINKARM_ReadMemU32 0x10000010 0x2") << QList<uint>{0x400, 0x100};
    // The span from 0x10000010 to 0x10001010 is 0x1000 bytes, which is 0x400 words; adding one for
    // the last word gives the 0x401-word read.
    QTest::newRow("register map") << QList<uint>{0x10000010, 0x10000014, 0x1000002C, 0x10001004, 0x10001010}
            << QStringLiteral("JLINKARM_ReadMemU32 0x10000010 0x401")
            << QList<uint>{0x400, 0x100, 0xFFFFFF00, 0x0000FF00, 0xFFFFFFFF};
    // With no keys there is no read and the expected text is empty, yet readAddresses must still
    // return true.
    QTest::newRow("empty map") << QList<uint>() << QString() << QList<uint>();
    // Keys far apart are read one by one instead of through a buffer of
    // hundreds of megabytes.
    QTest::newRow("keys far apart") << QList<uint>{0x10000010, 0xF0000000}
            << QStringLiteral("JLINKARM_ReadMemU32 0x10000010 0x1|JLINKARM_ReadMemU32 0xf0000000 0x1")
            << QList<uint>{0x400, 0xBEEF};
}

void tst_SeggerBoard::readAddresses()
{
    QFETCH(QList<uint>, keys);
    QFETCH(QString, read);
    QFETCH(QList<uint>, values);
    // Presets the word at the lowest key and one far above the register block, so the rows that
    // reach them read known values.
    m_emu->setWord(Probe, 0x10000000, 0xA0);
    m_emu->setWord(Probe, 0xF0000000, 0xBEEF);
    jlinkemu::QenC4Registers registers;
    // The register map row expects these two values at 0x1000002C and 0x10001004.
    registers.ppfc = 0xFFFFFF00;
    registers.rbpconf = 0x0000FF00;
    m_emu->loadQenC4Registers(Probe, registers);

    QMap<uint, uint> map;
    // 0xDEAD marks each slot, so any value that was left unread shows up in the comparison.
    for (uint key : keys)
        map.insert(key, 0xDEAD);
    SeggerBoard board(nullptr, Probe);
    m_emu->clearCalls();
    QVERIFY(board.readAddresses(map));
    // The keys must come back exactly as given; only the values are replaced.
    QCOMPARE(map.keys(), keys);
    QCOMPARE(map.values(), values);

    std::vector<std::string> reads;
    for (const std::string &call : m_emu->calls()) {
        // rfind with position 0 is a starts-with test, so only the memory reads are kept, not the
        // open, halt or close calls.
        if (call.rfind("JLINKARM_ReadMem", 0) == 0)
            reads.push_back(call);
    }
    QStringList texts;
    for (const std::string &call : reads)
        texts << QString::fromStdString(call);
    // Joining with | turns the reads into one string, so a row can expect either one block read or
    // one read per key.
    QCOMPARE(texts.join(QLatin1Char('|')), read);
}

void tst_SeggerBoard::readWithoutTarget()
{
    m_emu->setTargetConnected(Probe, false);
    SeggerBoard board(nullptr, Probe);
    // A single read without a target yields all ones.
    QCOMPARE(board.readAddress(0x10000010), 0xFFFFFFFFu);
    // The values come from the zero-filled buffer the library never wrote.
    QMap<uint, uint> map{{0x10000010, 7}, {0x10000014, 7}};
    // readAddresses still returns true here; only a probe that is absent makes it fail, as the
    // next test shows.
    QVERIFY(board.readAddresses(map));
    QCOMPARE(map.values(), (QList<uint>{0, 0}));

}

// A probe that has gone since it was listed is not opened: the library
// would open another probe in its place, and the reads would halt and read
// the chip behind that one.
void tst_SeggerBoard::probeThatHasGone()
{
    // 12345 is a serial the emulator never lists, so selecting it fails.
    SeggerBoard absent(nullptr, 12345u);
    // Only the select call may appear in the log: no Open, Halt or read may follow it.
    const std::vector<std::string> selectOnly{"JLINKARM_EMU_SelectByUSBSN 12345"};
    m_emu->clearCalls();
    // NoWord is what a read returns when it never got past selecting the probe.
    QCOMPARE(absent.readAddress(0x10000010), SeggerBoard::NoWord);
    QCOMPARE(m_emu->calls(), selectOnly);

    QMap<uint, uint> map{{0x10000010, 7}, {0x10000014, 7}};
    m_emu->clearCalls();
    QVERIFY(!absent.readAddresses(map));
    // The map keeps its 7s and readAddresses returns false, unlike the missing-target case above.
    QCOMPARE(map.values(), (QList<uint>{7, 7}));
    QCOMPARE(m_emu->calls(), selectOnly);

    m_emu->clearCalls();
    QCOMPARE(absent.getFicr(), SeggerBoard::NoWord);
    QCOMPARE(m_emu->calls(), selectOnly);
    // No probe was left open or halted by any of the three calls.
    QVERIFY(!m_emu->isOpen());
    QVERIFY(!m_emu->isHalted());
}

void tst_SeggerBoard::ficr()
{
    // getFicr reads the word at 0x10000000, which is preset here to 0x12345678.
    m_emu->setWord(Probe, 0x10000000, 0x12345678);
    SeggerBoard board(nullptr, Probe);
    m_emu->clearCalls();
    QTest::ignoreMessage(QtDebugMsg, "Read32Bit returned: 1");
    // The line gives the serial and then the word in hex without a 0x prefix.
    QTest::ignoreMessage(QtDebugMsg, "480212345 Ficr: 12345678");
    QCOMPARE(board.getFicr(), 0x12345678u);
    // Unlike readAddress, getFicr sets no speed, device or interface and does not halt or resume
    // the core: it only selects, opens, reads one word and closes.
    const std::vector<std::string> expected{
        "JLINKARM_EMU_SelectByUSBSN 480212345", "JLINKARM_Open",
        "JLINKARM_ReadMemU32 0x10000000 0x1", "JLINKARM_Close"};
    QCOMPARE(m_emu->calls(), expected);
}

void tst_SeggerBoard::stopEndsThread()
{
    SeggerBoard board(nullptr, Probe);
    // The board's thread must keep running until it is stopped; the 50 ms wait is required to time
    // out.
    board.start();
    QTRY_VERIFY(board.isRunning());
    QTest::qWait(20);
    QVERIFY(!board.wait(50));
    board.stop();
    QVERIFY(board.wait(Timeout));

    // Stopped right after the start, before its event loop runs.
    SeggerBoard quick(nullptr, Probe);
    // A stop() issued right after start() must still end the thread, so a stop that arrives early
    // is not lost.
    quick.start();
    quick.stop();
    QVERIFY(quick.wait(Timeout));
}

void tst_SeggerBoard::seggerConnection()
{
    SeggerConnection connection;
    connection.setSerialNumber(0x12345678u);
    // The serial comes back as four bytes, most significant first: 0x12345678 gives 12 34 56 78.
    QCOMPARE(connection.serialNumberBytes(), QByteArray::fromHex("12345678"));
    // A SeggerConnection only carries the serial: open() fails and it reports no connection type.
    QVERIFY(!connection.open());
    QVERIFY(!connection.isOpen());
    QCOMPARE(connection.getConnectionType(), QenM5Ctrl::NoConnection);
}

void tst_SeggerBoard::hasConnectionInfo_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("matches");
    // The vendor must match and the product must be one of those listed; the same vendor with
    // another product does not match.
    QTest::newRow("j-link") << 0x1366 << 0x0101 << true;
    QTest::newRow("j-link lite") << 0x1366 << 0x0105 << true;
    QTest::newRow("other product") << 0x1366 << 0x1015 << false;
    QTest::newRow("other vendor") << 0x0403 << 0x0101 << false;
}

void tst_SeggerBoard::hasConnectionInfo()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, matches);
    IdConnection connection(vendor, product);
    QCOMPARE(SeggerBoard::hasConnectionInfo(&connection), matches);
}

void tst_SeggerBoard::managerFollowsProbeList()
{
    testbus::removeLibrarySettings();
    // This test replaces the probe added by init() with two probes of its own.
    m_emu->reset();
    m_emu->addProbe(480200001u);
    m_emu->addProbe(408000002u);
    ConnectionManager *manager = ConnectionManager::Instance();
    testbus::ManagerRecorder recorder(manager);
    // update() finishes asynchronously, so the test waits on the recorder's update count instead
    // of assuming the work is done on return.
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, Timeout);
    QCOMPARE(seggerSerials(manager), (QList<uint>{408000002u, 480200001u}));
    auto *board = qobject_cast<SeggerBoard *>(manager->getBoardBySerialNumber("480200001"));
    QVERIFY(board);
    QCOMPARE(board->getBoardType(), QenM5Ctrl::SeggerBoardTypeEvaluationBoard);
    // Boards the manager adds are expected to get an id of at least 16.
    QVERIFY(board->getBoardID() >= 16);
    QTRY_VERIFY(board->isRunning());
    // The spy is attached now so that it counts this board's later disconnect.
    QSignalSpy gone(board, &Connectable::disconnected);

    // A pass with the same probes changes nothing.
    manager->update();
    // The 100 ms wait gives a stray update time to appear; the count must stay at 1 and the board
    // object must be the same one.
    QTest::qWait(100);
    QCOMPARE(recorder.updates, 1);
    QCOMPARE(manager->getBoardBySerialNumber("480200001"), static_cast<Connectable *>(board));

    // A probe leaves, another comes.
    m_emu->removeProbe(480200001u);
    // Removing one probe and adding another before a single pass must drop the first board and add
    // the new one.
    m_emu->addProbe(480100003u);
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(seggerSerials(manager), (QList<uint>{408000002u, 480100003u}), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, Timeout);
    QVERIFY(recorder.log.contains(QStringLiteral("Unknown board is disconnected")));

    m_emu->reset();
    manager->update();
    // With no probes left, the next pass must remove every SeggerBoard.
    QTRY_VERIFY_WITH_TIMEOUT(seggerSerials(manager).isEmpty(), Timeout);
    testbus::destroyManager(manager);
}

QTEST_GUILESS_MAIN(tst_SeggerBoard)
#include "tst_seggerboard.moc"
