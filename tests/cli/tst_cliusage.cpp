// The dispatcher of the console tool: usage, per-operation help and the
// echo of the command line, run through the real program.

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

namespace {

// Serial of the emulated board that every run here must leave without a single command.
const char Serial[] = "QENM5-USAGE";

// The usage text begins with the program's path. usage() fills that in with programPath(), so the
// expected text matches whatever path the tool was started by.
QString usageText(const QString &programName)
{
    return QStringLiteral(
               "Usage: %1 OPERATION OPTIONS\n"
               "Operations:\n"
               "  --program -p   Program the device\n"
               "  --reset -r     Trigger the Qen reset-line on the Corvo Motherboard\n"
               "  --voltage -vo  Adjust the VTG voltage on the motherboard\n"
               "  --erase -e     Erase the device and verify that it is empty\n"
               "  --help -h      Prints the detailed options for the selected operation\n"
               "  --verbose -v   Prints the contents of the commandline, then exits without doing "
               "anything else\n")
        .arg(programName);
}

// The help texts below are compared character for character with standard output. Any change to
// the tool's wording must be made here as well.
const char ResetHelp[] =
    "Operations for --reset -r\n"
    "  [0-16]  The board you want to reset. Required\n";

const char VoltageHelp[] =
    "Operations for --voltage -vo\n"
    "  -b [0-16]   The Corvo Motherboard to use. Default 0\n"
    "  -s [19-36]  Sets the voltage to the specified voltage. Parameter in decivolts. "
    "Automatically prints the set voltage afterwards.\n"
    "  -g          Prints the currently set voltage in dV\n";

const char ProgramHelp[] =
    "Operations for --program -p\n"
    "  filename                      The hexfile you want to program. Required. Needs to be first option\n"
    "  -t [MODULE|ISP|EXT]           The target on the Corvo Motherboard. Default MODULE\n"
    "  -b [0-16]                     The Corvo Motherboard to use. Default 0\n"
    "  -mt [L3|U3|U3+|B|B7]          The type of chip. Only needed for ISP. No default\n"
    "  -cs [0-256]                   Clocksource for QenB/B7. See Vireo specifications for valid values. Default 0\n"
    "  -acc [0-500]                  Clocksource accuracy for QenB/B7. See Vireo specifications for valid values. Default 0\n"
    "  -snr [serialnumber]           The serialnumberfor of the device to be programmed. Automatically assumes FTDI programming.\n"
    "  -memtype [FLASH|OTP]          Choose what memory architecture to use. Default: FLASH\n"
    "  -readbackdisable [true|false  Disable readback of mainblock of the memory. Default: false\n";

const char EraseHelp[] =
    "Operations for --erase -e\n"
    "  [0-16]                The board you want to erase. Required\n"
    "  -t [MODULE|ISP|EXT]   The target on the Corvo Motherboard. Default MODULE\n"
    "  -snr [serialnumber]   The serialnumber of the Corvo Motherboard to use instead of the board number\n"
    "  -mt [L3|U3|U3+|B|B7]  The type of chip. Only needed for ISP. No default\n";

} // namespace

class TestCliUsage : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row. Every run therefore starts
    // with a fresh Runner and a QenL3 board on the bus.
    void init();

    void usage_data();
    void usage();
    void usageColumnsLineUp();
    void operationHelp_data();
    void operationHelp();
    void echo_data();
    void echo();
    void operationNamesIgnoreCase();

private:
    // Owned here and replaced in init(), so no state carries over from one row to the next.
    std::unique_ptr<Runner> m_runner;
};

void TestCliUsage::init()
{
    m_runner.reset(new Runner);
    QVERIFY(m_runner->isValid());
    // A board on the bus, so that the runs can show they leave it alone.
    m_runner->setScenario(qenL3Board(QLatin1String(Serial)));
}

// Every one of these argument lists must fall back to the general usage: no arguments, an unknown
// option, an operation written without dashes, and -h followed by nothing or by a word that names
// no operation.
void TestCliUsage::usage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")};
    QTest::newRow("operation name without dashes") << QStringList{QStringLiteral("program")};
    QTest::newRow("help without a word") << QStringList{QStringLiteral("-h")};
    QTest::newRow("help of set-id") << QStringList{QStringLiteral("--help"), QStringLiteral("setid")};
    QTest::newRow("help of no operation") << QStringList{QStringLiteral("-h"), QStringLiteral("x")};
}

void TestCliUsage::usage()
{
    QFETCH(QStringList, arguments);
    const Result result = m_runner->run(arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, usageText(programPath()));
    QCOMPARE(result.err, QString());
    // Usage and help never start the board library: the board heard nothing.
    QVERIFY(result.report.hasBoard(QLatin1String(Serial)));
    QCOMPARE(result.report.commands(QLatin1String(Serial)), QList<int>());
}

void TestCliUsage::usageColumnsLineUp()
{
    const Result result = m_runner->run({});
    QVERIFY(result.finished);
    // The first two lines, the "Usage:" line and "Operations:", are dropped, which leaves the six
    // operation rows.
    const QStringList rows = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QCOMPARE(rows.size(), 6);
    for (const QString &row : rows) {
        // Two blanks, the key, blanks up to column 17, the description.
        QVERIFY2(row.startsWith(QLatin1String("  --")), qPrintable(row));
        // Every description starts at column 17. For example, in "  --program -p   Program" the
        // key spans columns 2 to 13, blanks fill 14 to 16, and "P" stands at 17.
        QVERIFY2(row.at(16) == QLatin1Char(' ') && row.at(17) != QLatin1Char(' '), qPrintable(row));
        // The long name ends before column 17. For --program the first blank after column 2 is at
        // 11.
        QVERIFY2(row.indexOf(QLatin1Char(' '), 2) < 17, qPrintable(row));
    }
}

// Each operation's help is reached by its long name, its short name, the name without dashes, and
// the name in other cases. Each row is named after the word it passes.
void TestCliUsage::operationHelp_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");

    for (const char *word : {"reset", "-r", "R", "--reset", "--RESET"})
        QTest::newRow(word) << QString::fromLatin1(word) << QString::fromLatin1(ResetHelp);
    for (const char *word : {"voltage", "-vo", "VO"})
        QTest::newRow(word) << QString::fromLatin1(word) << QString::fromLatin1(VoltageHelp);
    for (const char *word : {"program", "-p", "p", "--Program"})
        QTest::newRow(word) << QString::fromLatin1(word) << QString::fromLatin1(ProgramHelp);
    for (const char *word : {"erase", "-e", "E"})
        QTest::newRow(word) << QString::fromLatin1(word) << QString::fromLatin1(EraseHelp);
}

void TestCliUsage::operationHelp()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    const Result result = m_runner->run({QStringLiteral("-h"), word});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.report.commands(QLatin1String(Serial)), QList<int>());
}

// The echo prints each argument followed by one blank, then a newline. For example, "-v a b" gives
// "-v a b \n", with the trailing blank kept.
void TestCliUsage::echo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("-v a b") << QStringList{QStringLiteral("-v"), QStringLiteral("a"), QStringLiteral("b")}
                            << QStringLiteral("-v a b \n");
    // The echo option is matched regardless of case, the same as the operation names.
    QTest::newRow("--VERBOSE alone") << QStringList{QStringLiteral("--VERBOSE")}
                                     << QStringLiteral("--VERBOSE \n");
    // -v is the echo, never the voltage operation (-vo), whatever follows.
    QTest::newRow("-v with voltage options")
        << QStringList{QStringLiteral("-v"), QStringLiteral("-s"), QStringLiteral("33")}
        << QStringLiteral("-v -s 33 \n");
}

void TestCliUsage::echo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Result result = m_runner->run(arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.report.commands(QLatin1String(Serial)), QList<int>());
    // The report's "voltage" entry for the board must read 33 after every row.
    QCOMPARE(result.report.count(QLatin1String(Serial), QStringLiteral("voltage")), 33);
}

// An uppercase -P must select the program operation. With the board scenario cleared, the run must
// stop at connecting to board 0, exit with 2, and print the message plainly and with "ERROR: ".
void TestCliUsage::operationNamesIgnoreCase()
{
    // -P selects the program operation: with no board 0 it reports that.
    m_runner->setScenario(QString());
    // image.hex was never written. The expected output is the connect failure, not a file error.
    const Result result = m_runner->run({QStringLiteral("-P"), QStringLiteral("image.hex")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QStringLiteral("Could not connect to board\n"));
    QCOMPARE(result.err, QStringLiteral("ERROR: Could not connect to board\n"));
}

QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cliusage.moc"
