#include "connectionmanager.h"
#include "jlinkseggerwrapper.h"
#include "seggerboard.h"
#include "vendorlibrary.h"

#include "jlinkstandin.h"
#include "managerfixture.h"

#include <QtTest>

// One source, three test programs (see CMakeLists.txt): CORVO_JLINK_STAND_IN
// tells which J-Link library lies beside the program: "full", "partial"
// (one function missing) or "none".

namespace {

// An unset variable yields an empty array, which main rejects.
QByteArray standIn()
{
    return qgetenv("CORVO_JLINK_STAND_IN");
}

} // namespace

class tst_JLinkLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loaded();
    void serialNumbers_data();
    void serialNumbers();
    void emulatorRecords();
    void moreProbesThanRecords();
    void readWords();
    void readFailures();
    void targetControl();

private:
    jlinkemu::Control *m_emu = nullptr;
};

// Qt Test calls init before every test function. reset clears the probes and the call log, so a
// test never sees probes or calls left over from an earlier one.
void tst_JLinkLibrary::init()
{
    m_emu = jlinkStandIn();
    QVERIFY(m_emu);
    m_emu->reset();
}

void tst_JLinkLibrary::loaded()
{
    JLinkSeggerWrapper *wrapper = JLinkSeggerWrapper::instance();
    // The wrapper is a process-wide singleton, so every call returns the same pointer.
    QCOMPARE(wrapper, JLinkSeggerWrapper::instance());
    QVERIFY(wrapper->isLoaded());
    QCOMPARE(wrapper->resolvedEntryPoints(), 20);
    QVERIFY(m_emu->isComplete());
}

void tst_JLinkLibrary::serialNumbers_data()
{
    QTest::addColumn<QList<uint>>("serials");
    QTest::newRow("none") << QList<uint>();
    QTest::newRow("one") << QList<uint>{480212345u};
    // 4294967295 is the largest uint, so any signed conversion would show up as a mismatch;
    // serials must come back in the order the library lists them.
    QTest::newRow("three in library order") << QList<uint>{408000001u, 4294967295u, 480100002u};
}

void tst_JLinkLibrary::serialNumbers()
{
    QFETCH(QList<uint>, serials);
    for (uint s : serials)
        m_emu->addProbe(s);
    QCOMPARE(JLinkSeggerWrapper::instance()->getSerialNumbers(), serials);
    // A single GetList call is made whatever the number of probes, including none.
    const std::vector<std::string> expected{"JLINKARM_EMU_GetList 1 50"};
    QCOMPARE(m_emu->calls(), expected);
}

void tst_JLinkLibrary::emulatorRecords()
{
    m_emu->addProbe(480200001u);
    m_emu->addProbe(480100002u);
    // The records are heap objects that belong to the caller, hence the qDeleteAll at the end.
    const QList<JLinkEmulatorInfo *> list = JLinkSeggerWrapper::instance()->getEmulatorList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0)->serialNumber, 480200001u);
    QCOMPARE(list.at(1)->serialNumber, 480100002u);
    QCOMPARE(list.at(1)->connection, 1u);
    QCOMPARE(list.at(1)->usbAddress, 1u);
    QCOMPARE(list.at(1)->time, 1001);
    QCOMPARE(list.at(1)->timeMicroseconds, quint64(2001));
    QCOMPARE(list.at(1)->hardwareVersion, 80000u);
    qDeleteAll(list);
}

void tst_JLinkLibrary::moreProbesThanRecords()
{
    // The library reports every probe it knows but fills only the records it
    // was given; the wrapper never reads beyond them.
    QList<uint> expected;
    // 60 probes are added but only the first 50 are expected, because the wrapper gives the
    // library room for 50 records.
    for (uint i = 0; i < 60; ++i) {
        m_emu->addProbe(100 + i);
        if (i < 50)
            expected << 100 + i;
    }
    QCOMPARE(JLinkSeggerWrapper::instance()->getSerialNumbers(), expected);
}

void tst_JLinkLibrary::readWords()
{
    m_emu->addProbe(480212345u);
    m_emu->loadQenC4Registers(480212345u);
    JLinkSeggerWrapper *wrapper = JLinkSeggerWrapper::instance();
    wrapper->selectByUSBSN(480212345u);
    // open returns a null QString on success and an error text on failure.
    QVERIFY(wrapper->open().isNull());
    QVERIFY(wrapper->isConnected());

    // ignoreMessage also makes the test fail if the wrapper does not log this exact debug line.
    QTest::ignoreMessage(QtDebugMsg, "Read32Bit returned: 1");
    QCOMPARE(wrapper->readU32(0x10000010), 0x400u);
    // The two reads agree with a little-endian layout: the halfword at 0x1000005C is 0x004A, so
    // its high byte at 0x1000005D is 0x00.
    QCOMPARE(wrapper->readMemU16(0x1000005C), quint16(0x004A));
    QCOMPARE(wrapper->readMemU8(0x1000005D), uchar(0x00));

    uint words[5] = {};
    // The log prints the start address in hex without a prefix, and the size as a count of 32-bit
    // words.
    QTest::ignoreMessage(QtDebugMsg, "startadress: 10000010 size: 5");
    QTest::ignoreMessage(QtDebugMsg, "Read32Bit returned: 5");
    wrapper->readMemory(words, 0x10000010, 5);
    QCOMPARE(words[0], 0x400u);
    QCOMPARE(words[1], 0x100u);
    QCOMPARE(words[4], 0u);
    wrapper->close();
    QVERIFY(!m_emu->isOpen());
}

void tst_JLinkLibrary::readFailures()
{
    // The second argument false adds a probe with no target attached to it.
    m_emu->addProbe(480212345u, false);
    JLinkSeggerWrapper *wrapper = JLinkSeggerWrapper::instance();
    // Selecting a probe that is not there.
    QCOMPARE(wrapper->selectByUSBSN(1u), -1);
    QCOMPARE(wrapper->open(), QStringLiteral("Cannot connect to J-Link via USB."));

    // A probe without a target: reads fail, and readU32 answers all ones.
    QCOMPARE(wrapper->selectByUSBSN(480212345u), 0);
    // open still succeeds without a target, but isConnected reports false.
    QVERIFY(wrapper->open().isNull());
    QVERIFY(!wrapper->isConnected());
    QTest::ignoreMessage(QtDebugMsg, "Read32Bit returned: -1");
    // A failed 32-bit read gives all ones.
    QCOMPARE(wrapper->readU32(0x10000000), 0xFFFFFFFFu);
    uint words[2] = {7, 7};
    QTest::ignoreMessage(QtDebugMsg, "startadress: 0 size: 2");
    QTest::ignoreMessage(QtDebugMsg, "Read32Bit returned: -1");
    wrapper->readMemory(words, 0, 2);
    // The sentinel 7s show that a failed block read leaves the caller's buffer untouched.
    QCOMPARE(words[0], 7u);
    QCOMPARE(words[1], 7u);
    wrapper->close();
}

void tst_JLinkLibrary::targetControl()
{
    m_emu->addProbe(480212345u);
    JLinkSeggerWrapper *wrapper = JLinkSeggerWrapper::instance();
    wrapper->selectByUSBSN(480212345u);
    QVERIFY(wrapper->open().isNull());
    wrapper->setSpeed(1000);
    QCOMPARE(m_emu->speed(), 1000u);
    QVERIFY(wrapper->execCommand(QStringLiteral("device=qenc4")).isEmpty());
    QCOMPARE(m_emu->deviceName(), std::string("qenc4"));
    QCOMPARE(wrapper->tifSelect(1), 0);
    QCOMPARE(m_emu->targetInterface(), 1);
    QVERIFY(!wrapper->isHalted());
    QVERIFY(wrapper->halt());
    QVERIFY(wrapper->isHalted());
    wrapper->go();
    QVERIFY(!wrapper->isHalted());
    QCOMPARE(wrapper->reset(), 0);
    wrapper->setResetDelay(20);
    wrapper->beginDownload();
    QCOMPARE(wrapper->endDownload(), 0);
    wrapper->close();

    // Halting without a target reports failure.
    m_emu->setTargetConnected(480212345u, false);
    QVERIFY(wrapper->open().isNull());
    QVERIFY(!wrapper->halt());
    wrapper->close();

    const std::vector<std::string> calls = m_emu->calls();
    QVERIFY(std::find(calls.begin(), calls.end(), "JLINKARM_BeginDownload 0") != calls.end());
    QVERIFY(std::find(calls.begin(), calls.end(), "JLINKARM_SetResetDelay 20") != calls.end());
}

// The library missing, or lacking one of its functions: every wrapper gives
// its default and the library is not called.
class tst_JLinkNotLoaded : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void probeBoardsReadNothing();
    void managerMakesNoBoards();
};

void tst_JLinkNotLoaded::defaults()
{
    jlinkemu::Control *emu = nullptr;
    JLinkSeggerWrapper *wrapper = JLinkSeggerWrapper::instance();
    if (standIn() == "partial") {
        emu = jlinkStandIn();
        QVERIFY(emu);
        QVERIFY(!emu->isComplete());
        emu->reset();
        emu->addProbe(480212345u);
        emu->loadQenC4Registers(480212345u);
        // 19 of the 20 entry points resolve, yet isLoaded is false, so a single missing function
        // disables the whole wrapper.
        QCOMPARE(wrapper->resolvedEntryPoints(), 19);
    } else {
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libjlinkarm.so")));
        QCOMPARE(wrapper->resolvedEntryPoints(), 0);
    }
    QVERIFY(!wrapper->isLoaded());

    // The fallbacks are empty lists, -1 for int results, null strings, false, and all-ones reads.
    QVERIFY(wrapper->getEmulatorList().isEmpty());
    QVERIFY(wrapper->getSerialNumbers().isEmpty());
    QCOMPARE(wrapper->selectByUSBSN(480212345u), -1);
    QVERIFY(wrapper->open().isNull());
    QVERIFY(!wrapper->isConnected());
    QCOMPARE(wrapper->tifSelect(1), -1);
    wrapper->setSpeed(1000);
    QVERIFY(wrapper->execCommand(QStringLiteral("device=qenc4")).isNull());
    QVERIFY(!wrapper->halt());
    QVERIFY(!wrapper->isHalted());
    wrapper->go();
    QCOMPARE(wrapper->reset(), -1);
    wrapper->setResetDelay(1);
    wrapper->beginDownload();
    // endDownload returns 0 even without a library.
    QCOMPARE(wrapper->endDownload(), 0);
    QCOMPARE(wrapper->readMemU8(0x10000010), uchar(0xFF));
    QCOMPARE(wrapper->readMemU16(0x10000010), quint16(0xFFFF));
    QCOMPARE(wrapper->readU32(0x10000010), 0xFFFFFFFFu);
    uint words[2] = {3, 3};
    QTest::ignoreMessage(QtDebugMsg, "startadress: 10000010 size: 2");
    // The block read logs this line and leaves the buffer as it was.
    QTest::ignoreMessage(QtDebugMsg, "no function loaded");
    wrapper->readMemory(words, 0x10000010, 2);
    QCOMPARE(words[0], 3u);
    wrapper->close();

    if (emu)
        QVERIFY(emu->calls().empty());
}

void tst_JLinkNotLoaded::probeBoardsReadNothing()
{
    // No library selects the probe: nothing is opened or read, and the map
    // stays as it was.
    SeggerBoard board(nullptr, 480212345u);
    // Without a library the probe cannot be selected, so readAddress returns SeggerBoard::NoWord.
    QCOMPARE(board.readAddress(0x10000010), SeggerBoard::NoWord);
    QMap<uint, uint> map{{0x10000010, 5}, {0x10001004, 5}};
    QVERIFY(!board.readAddresses(map));
    QCOMPARE(map.keys(), (QList<uint>{0x10000010, 0x10001004}));
    QCOMPARE(map.values(), (QList<uint>{5, 5}));
    QCOMPARE(board.getFicr(), SeggerBoard::NoWord);
}

void tst_JLinkNotLoaded::managerMakesNoBoards()
{
    if (jlinkemu::Control *emu = jlinkStandIn()) {
        emu->reset();
        emu->addProbe(480212345u);
    }
    testbus::removeLibrarySettings();
    ConnectionManager *manager = ConnectionManager::Instance();
    testbus::ManagerRecorder recorder(manager);
    manager->update();
    // Waits up to 5000 ms for the manager to report one finished update.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, 5000);
    QCOMPARE(manager->numberOfConnectedDevices(), 0);
    // Tears down the manager singleton that ConnectionManager::Instance created.
    testbus::destroyManager(manager);
}

int main(int argc, char **argv)
{
    // QCoreApplication must exist before qExec.
    QCoreApplication app(argc, argv);
    const QByteArray variant = standIn();
    if (variant == "full") {
        tst_JLinkLibrary test;
        return QTest::qExec(&test, argc, argv);
    }
    if (variant == "partial" || variant == "none") {
        tst_JLinkNotLoaded test;
        return QTest::qExec(&test, argc, argv);
    }
    // An unset or unknown variant fails the run instead of letting it pass with no tests.
    qWarning("CORVO_JLINK_STAND_IN must be full, partial or none");
    return 1;
}

#include "tst_jlink.moc"
