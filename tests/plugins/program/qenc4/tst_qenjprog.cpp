/*
 * Tests the qenjprog programmer by calling qenjprog::run in-process, and once as a separate
 * program, against the J-Link emulator library loaded from the test binary's folder. initTestCase
 * attaches the emulator's control. Before each test, init resets it to one probe whose chip holds
 * default QenC4 registers. Each test then seeds flash words, runs a command line, and checks the
 * return code, the chip words read back and the library calls the emulator recorded. hexFile
 * writes each Intel HEX image to a fresh numbered file in one temporary folder kept for the whole
 * run.
 */
#include "qenjprog.h"

#include "jlinkemulator.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

// The QenC4 programmer: its command line and exit codes, and what it does to
// the chip behind the stand-in J-Link library.
namespace {

// Serial number of the only probe that init registers; command lines pass it in decimal as
// "408012345".
constexpr uint32_t Probe = 408012345u;
// UICR words the tests read back through the emulator after each run.
constexpr uint32_t UicrClenr0 = 0x10001000;
constexpr uint32_t Rbpconf = 0x10001004;
constexpr uint32_t UicrFwid = 0x10001010;

// Both jlinkemu::attach and every in-process run load this same file, so the programmer drives the
// chip that the test seeds and inspects.
QString libraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libjlinkarm.so");
}

// qenjprog::run takes standard strings, so each QString is converted in order.
std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &item : list)
        result.push_back(item.toStdString());
    return result;
}

} // namespace

class tst_Qenjprog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void badCommandLines_data();
    void badCommandLines();
    void libraryMissing();
    void probeAndChipErrors_data();
    void probeAndChipErrors();
    void badFiles_data();
    void badFiles();
    void programStrata();
    void strataLengthFromImage();
    void strataLengthTwiceIsRefused();
    void programApplication();
    void applicationBelowRegion1IsRefused();
    void eraseAll();
    void eraseUicr();
    void recover();
    void exitStatusOfTheProgram_data();
    void exitStatusOfTheProgram();

private:
    // Runs the programmer in-process and hands back its return code; the printed text is kept only
    // when output is given.
    int run(const QStringList &arguments, QString *output = nullptr);
    QString hexFile(const QByteArray &content);

    // Set once in initTestCase; every other method dereferences it without a check.
    jlinkemu::Control *m_emu = nullptr;
    QTemporaryDir m_work;
    // Counter behind unique image file names; the first file is image1.hex.
    int m_files = 0;
};

void tst_Qenjprog::initTestCase()
{
    m_emu = jlinkemu::attach(QFile::encodeName(libraryPath()).toStdString());
    QVERIFY(m_emu);
    QVERIFY(m_work.isValid());
}

void tst_Qenjprog::init()
{
    // reset drops all probes and chip contents, so the probe must be added again and given
    // registers before each test.
    m_emu->reset();
    m_emu->addProbe(Probe);
    jlinkemu::QenC4Registers registers;
    m_emu->loadQenC4Registers(Probe, registers);
}

int tst_Qenjprog::run(const QStringList &arguments, QString *output)
{
    std::ostringstream out;
    // The output stream collects everything the programmer prints, including ERROR lines and usage
    // text.
    const int code = qenjprog::run(toStd(arguments), libraryPath().toStdString(), out);
    if (output)
        *output = QString::fromStdString(out.str());
    return code;
}

QString tst_Qenjprog::hexFile(const QByteArray &content)
{
    // The pre-increment gives image1.hex, image2.hex and so on, so no test overwrites another's
    // image.
    const QString path = m_work.path() + QStringLiteral("/image%1.hex").arg(++m_files);
    QFile file(path);
    // The path is returned whether or not the write succeeded.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// Incomplete command lines return -22, while malformed values, unknown options and conflicting
// options return -1.
void tst_Qenjprog::badCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::newRow("nothing") << QStringList{} << -22;
    QTest::newRow("serial number without value") << QStringList{"--snr"} << -22;
    QTest::newRow("no serial number") << QStringList{"--recover"} << -22;
    QTest::newRow("nothing to do") << QStringList{"--snr", "408012345"} << -22;
    QTest::newRow("program without file") << QStringList{"--snr", "408012345", "--program"} << -22;
    QTest::newRow("unknown option") << QStringList{"--snr", "408012345", "--bogus"} << -1;
    QTest::newRow("serial number not decimal") << QStringList{"--snr", "0x1234", "--recover"} << -1;
    // 4294967296 is 2^32, one more than the largest 32-bit serial number.
    QTest::newRow("serial number too large") << QStringList{"--snr", "4294967296", "--recover"} << -1;
    QTest::newRow("read-back protection of what")
        << QStringList{"--snr", "408012345", "--rbp", "CR1"} << -1;
    QTest::newRow("length without 0x")
        << QStringList{"--snr", "408012345", "--programs", "s.hex", "--clenr0", "14000"} << -1;
    QTest::newRow("length without Strata image")
        << QStringList{"--snr", "408012345", "--clenr0", "0x14000", "--eraseall"} << -1;
    QTest::newRow("two operations")
        << QStringList{"--snr", "408012345", "--eraseall", "--recover"} << -1;
}

void tst_Qenjprog::badCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    // Clearing the log first lets calls().empty() show that no library function ran before the
    // command line was rejected.
    m_emu->clearCalls();
    QString output;
    QCOMPARE(run(arguments, &output), code);
    QVERIFY(output.contains("ERROR: "));
    QVERIFY(output.contains("Usage: qenjprog"));
    QVERIFY(m_emu->calls().empty());
}

void tst_Qenjprog::libraryMissing()
{
    std::ostringstream out;
    QCOMPARE(qenjprog::run({"--snr", "408012345", "--eraseall"}, "/nonexistent/libjlinkarm.so", out),
             -5);
    // Never through the loader's search paths or the working folder.
    QCOMPARE(qenjprog::run({"--snr", "408012345", "--eraseall"}, "libjlinkarm.so", out), -5);
    // An empty path fails the same way, with -5.
    QCOMPARE(qenjprog::run({"--snr", "408012345", "--eraseall"}, "", out), -5);
}

void tst_Qenjprog::probeAndChipErrors_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("code");
    QTest::newRow("unknown serial number") << "other probe" << -19;
    QTest::newRow("no target behind the probe") << "no target" << -6;
    QTest::newRow("not a QenC4 chip") << "blank chip" << -7;
}

void tst_Qenjprog::probeAndChipErrors()
{
    QFETCH(QString, situation);
    QFETCH(int, code);
    // An unregistered serial number leads to -19.
    uint32_t serial = Probe;
    if (situation == "other probe")
        serial = 408099999u;
    if (situation == "no target")
        m_emu->setTargetConnected(Probe, false);
    // Reset followed by addProbe without loadQenC4Registers leaves a probe whose chip is not
    // recognised as a QenC4.
    if (situation == "blank chip") {
        m_emu->reset();
        m_emu->addProbe(Probe);
    }
    QCOMPARE(run({"--snr", QString::number(serial), "--eraseall", "--reset"}), code);
    // The connection is closed even when the run fails.
    QVERIFY(!m_emu->isOpen());
}

void tst_Qenjprog::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("code");
    // A null QByteArray marks the row for which badFiles points at a path that was never written.
    QTest::newRow("missing") << QByteArray() << -14;
    QTest::newRow("not a record") << QByteArray("hello\n") << -9;
    // This is the record used in programStrata, with a different final checksum byte.
    QTest::newRow("wrong checksum") << QByteArray(":0400000001020304F3\n:00000001FF\n") << -9;
    // A file holding only an end-of-file record gives -16.
    QTest::newRow("no data") << QByteArray(":00000001FF\n") << -16;
}

void tst_Qenjprog::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    const QString path = content.isNull() ? m_work.path() + "/missing.hex" : hexFile(content);
    // If this word is still there after the run, the chip was not erased.
    m_emu->setWord(Probe, 0x100, 0x12345678);
    QCOMPARE(run({"--snr", "408012345", "--programs", path, "--reset"}), code);
    // The chip was not erased for a file that cannot be programmed.
    QCOMPARE(m_emu->word(Probe, 0x100), 0x12345678u);
}

void tst_Qenjprog::programStrata()
{
    m_emu->setWord(Probe, 0x8000, 0x12345678);
    m_emu->setWord(Probe, UicrFwid, 0xFFFF0022);
    // One four-byte record at address 0; the bytes 01 02 03 04 read back as the little-endian word
    // 0x04030201.
    const QString file = hexFile(":0400000001020304F2\n:00000001FF\n");
    QString output;
    QCOMPARE(run({"--snr", "408012345", "--programs", file, "--rbp", "CR0", "--clenr0", "0x14000",
                  "--reset"},
                 &output),
             0);
    QCOMPARE(m_emu->word(Probe, 0x0), 0x04030201u);
    // The chip was erased first: old flash and UICR contents are gone.
    QCOMPARE(m_emu->word(Probe, 0x8000), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, UicrFwid), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, UicrClenr0), 0x14000u);
    QCOMPARE(m_emu->word(Probe, Rbpconf), 0xFFFFFF00u);
    // The programmer selects this device name and interface through the library.
    QCOMPARE(m_emu->deviceName(), std::string("qenc4"));
    QCOMPARE(m_emu->targetInterface(), 1);
    QVERIFY(!m_emu->isOpen());
    QVERIFY2(output.contains("Done"), qPrintable(output));

    // Probe selection by serial number comes first and closing comes last.
    const std::vector<std::string> calls = m_emu->calls();
    QCOMPARE(calls.front(), std::string("JLINKARM_EMU_SelectByUSBSN 408012345"));
    QCOMPARE(calls.back(), std::string("JLINKARM_Close"));
}

void tst_Qenjprog::strataLengthFromImage()
{
    // The image sets UICR.CLENR0 itself (0x14000), and protects the whole chip.
    const QString file = hexFile(":020000041000EA\n:0410000000400100AB\n:00000001FF\n");
    // No --clenr0 is given, so CLENR0 comes only from the image.
    QCOMPARE(run({"--snr", "408012345", "--programs", file, "--rbp", "ALL", "--reset"}), 0);
    QCOMPARE(m_emu->word(Probe, UicrClenr0), 0x14000u);
    QCOMPARE(m_emu->word(Probe, Rbpconf), 0xFFFF00FFu);
}

void tst_Qenjprog::strataLengthTwiceIsRefused()
{
    m_emu->setWord(Probe, 0x8000, 0x12345678);
    const QString file = hexFile(":020000041000EA\n:0410000000400100AB\n:00000001FF\n");
    // The length given in both the image and --clenr0 gives -17, and both later checks show that
    // nothing was erased or written.
    QCOMPARE(run({"--snr", "408012345", "--programs", file, "--clenr0", "0x18000", "--reset"}), -17);
    QCOMPARE(m_emu->word(Probe, UicrClenr0), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, 0x8000), 0x12345678u);
}

void tst_Qenjprog::programApplication()
{
    jlinkemu::QenC4Registers registers;
    // The chip already has CLENR0 set to 0x14000, so this image starts at the beginning of region
    // 1.
    registers.userClenr0 = 0x14000;
    m_emu->loadQenC4Registers(Probe, registers);
    m_emu->setWord(Probe, 0x1000, 0xAAAAAAAA);    // region 0
    m_emu->setWord(Probe, 0x14100, 0xBBBBBBBB);   // same page as the image
    m_emu->setWord(Probe, 0x15000, 0xCCCCCCCC);   // another page
    // Three bytes at 0x14000: the fourth of the word stays erased.
    const QString file = hexFile(":020000040001F9\n:0340000011223357\n:00000001FF\n");
    // --program erases only the pages the image touches: 0x14100 shares the image's page and is
    // cleared, while 0x15000 and region 0 keep their words.
    QCOMPARE(run({"--snr", "408012345", "--program", file, "--rbp", "ALL", "--reset"}), 0);
    QCOMPARE(m_emu->word(Probe, 0x14000), 0xFF332211u);
    QCOMPARE(m_emu->word(Probe, 0x14100), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, 0x15000), 0xCCCCCCCCu);
    QCOMPARE(m_emu->word(Probe, 0x1000), 0xAAAAAAAAu);
    // The existing CLENR0 is kept rather than erased.
    QCOMPARE(m_emu->word(Probe, UicrClenr0), 0x14000u);
    QCOMPARE(m_emu->word(Probe, Rbpconf), 0xFFFF00FFu);
}

void tst_Qenjprog::applicationBelowRegion1IsRefused()
{
    jlinkemu::QenC4Registers registers;
    registers.userClenr0 = 0x14000;
    m_emu->loadQenC4Registers(Probe, registers);
    m_emu->setWord(Probe, 0x0, 0xAAAAAAAA);
    const QString file = hexFile(":0400000001020304F2\n:00000001FF\n");
    // An image at address 0 lies below 0x14000, so the run returns -10 and the word at 0 is left
    // unchanged.
    QCOMPARE(run({"--snr", "408012345", "--program", file, "--reset"}), -10);
    QCOMPARE(m_emu->word(Probe, 0x0), 0xAAAAAAAAu);
}

void tst_Qenjprog::eraseAll()
{
    jlinkemu::QenC4Registers registers;
    registers.userClenr0 = 0x14000;
    registers.rbpconf = 0xFFFF0000;
    m_emu->loadQenC4Registers(Probe, registers);
    m_emu->setWord(Probe, 0x1000, 0xAAAAAAAA);
    m_emu->setWord(Probe, 0x20000, 0xBBBBBBBB);
    // Erase-all clears flash in both regions, together with CLENR0 and the read-back protection
    // word.
    QCOMPARE(run({"--snr", "408012345", "--eraseall", "--reset"}), 0);
    QCOMPARE(m_emu->word(Probe, 0x1000), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, 0x20000), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, UicrClenr0), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, Rbpconf), 0xFFFFFFFFu);
    // The factory information stays.
    QCOMPARE(m_emu->word(Probe, 0x10000010), 0x400u);
}

void tst_Qenjprog::eraseUicr()
{
    // A chip with a factory Strata image in region 0 (0x14000 bytes).
    jlinkemu::QenC4Registers registers;
    registers.ppfc = 0xFFFFFF00;
    registers.factoryClenr0 = 0x14000;
    registers.rbpconf = 0xFFFF0000;
    m_emu->loadQenC4Registers(Probe, registers);
    m_emu->setWord(Probe, 0x13FFC, 0xAAAAAAAA);
    m_emu->setWord(Probe, 0x14000, 0xBBBBBBBB);
    m_emu->setWord(Probe, 0x3FFFC, 0xCCCCCCCC);
    // Without --reset, flash from 0x14000 up to the last word checked is erased, while the factory
    // image below 0x14000 stays.
    QCOMPARE(run({"--snr", "408012345", "--eraseuicr"}), 0);
    QCOMPARE(m_emu->word(Probe, 0x13FFC), 0xAAAAAAAAu);
    QCOMPARE(m_emu->word(Probe, 0x14000), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, 0x3FFFC), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, Rbpconf), 0xFFFFFFFFu);
    // It resets the chip on its own.
    const std::vector<std::string> calls = m_emu->calls();
    // The call is matched exactly as the emulator records it.
    QVERIFY(std::find(calls.begin(), calls.end(), "JLINKARM_WriteU32 0xe000ed0c 0x5fa0004") != calls.end());
}

void tst_Qenjprog::recover()
{
    jlinkemu::QenC4Registers registers;
    registers.rbpconf = 0xFFFF0000;
    m_emu->loadQenC4Registers(Probe, registers);
    m_emu->setWord(Probe, 0x1000, 0xAAAAAAAA);
    // Clearing the log makes the count below include only the resets made by this run.
    m_emu->clearCalls();
    QCOMPARE(run({"--snr", "408012345", "--recover"}), 0);
    QCOMPARE(m_emu->word(Probe, 0x1000), 0xFFFFFFFFu);
    QCOMPARE(m_emu->word(Probe, Rbpconf), 0xFFFFFFFFu);
    std::vector<std::string> resets;
    for (const std::string &call : m_emu->calls()) {
        if (call == "JLINKARM_Reset")
            resets.push_back(call);
    }
    // Caught after one reset, released by a second one.
    QCOMPARE(resets.size(), size_t(2));
}

void tst_Qenjprog::exitStatusOfTheProgram_data()
{
    QTest::addColumn<bool>("library");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The stand-in library in the program's folder lists no probe there.
    QTest::newRow("unknown probe") << true << QStringList{"--snr", "408012345", "--recover"} << 237;
    // 255 is -1 modulo 256, the code for an illegal argument.
    QTest::newRow("illegal arguments") << true << QStringList{"--bogus"} << 255;
    QTest::newRow("library only in the working folder")
        << false << QStringList{"--snr", "408012345", "--recover"} << 251;
    // --help exits with 0 even with no library beside the program.
    QTest::newRow("help") << false << QStringList{"--help"} << 0;
}

void tst_Qenjprog::exitStatusOfTheProgram()
{
    QFETCH(bool, library);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    // The program and the working directory are placed in separate folders, so the test can tell
    // which folder the library is loaded from.
    QTemporaryDir folder;
    QTemporaryDir working;
    const QString program = folder.path() + "/qenjprog";
    // QENJPROG_PATH names the built programmer; the copy is given owner execute permission so it
    // can run.
    QVERIFY(QFile::copy(QStringLiteral(QENJPROG_PATH), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The library goes into the program's folder or into the working folder, depending on the row.
    QVERIFY(QFile::copy(libraryPath(), (library ? folder.path() : working.path()) + "/libjlinkarm.so"));

    QProcess process;
    process.setWorkingDirectory(working.path());
    process.start(program, arguments);
    // waitForFinished fails the test if the program runs longer than 30 seconds.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    // Only failing runs are required to print an ERROR line.
    if (status)
        QVERIFY(process.readAllStandardOutput().contains("ERROR: "));
}

// The test runs without a GUI application, and the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_Qenjprog)
#include "tst_qenjprog.moc"
