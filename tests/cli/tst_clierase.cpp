// The erase operation of the console tool, run through the real program
// against emulated motherboards and their chips.

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

namespace {

const QString Board = QStringLiteral("QENM5-ERASE");

} // namespace

// Each slot runs the console tool once through the Runner and checks three things: its standard
// output and error text, its exit code, and the report the emulated board keeps of memory
// contents, erase counts and commands received.
class TestCliErase : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void eraseAndVerify();
    void eraseTargets_data();
    void eraseTargets();
    void verifyFailure_data();
    void verifyFailure();
    void eraseFailure();
    void badBoardNumber_data();
    void badBoardNumber();
    void noBoard();
    void boardLeavesTheBus_data();
    void boardLeavesTheBus();

private:
    // Replaced in init before every test function, so a scenario or known board set by one test
    // never reaches the next.
    std::unique_ptr<Runner> m_runner;
};

void TestCliErase::init()
{
    // QtTest calls init before each test function and before each data row, so every run gets a
    // fresh Runner; an invalid one fails the test here.
    m_runner.reset(new Runner);
    QVERIFY(m_runner->isValid());
}

void TestCliErase::eraseAndVerify()
{
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 0 flash 0x100 0102030405")));
    // Maps board number 1 to this serial so that "--erase 1" reaches it; the other tests erase
    // board 0 without this call.
    m_runner->setKnownBoard(Board, 1);
    const Result result = m_runner->run({QStringLiteral("--erase"), QStringLiteral("1")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Erasing the chip DONE\nVerifying DONE\n"));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    // Chip 0 held five bytes at 0x100 before the run and must read back empty after it.
    QVERIFY(result.report.isEmpty(Board, 0, QStringLiteral("flash")));
    QCOMPARE(result.report.count(Board, QStringLiteral("chip 0 erases")), 1);
    // The reset is the run's last command and comes after the verify.
    QCOMPARE(result.report.commands(Board).last(), ResetCommand);
    // The information page is not part of the erase.
    QVERIFY(!result.report.isEmpty(Board, 0, QStringLiteral("infopage")));
}

// The connector column is the index of the chip expected to be erased: 0 for the module socket, 2
// for the ISP connector.
void TestCliErase::eraseTargets_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("connector");

    QTest::newRow("-t module") << QStringList{QStringLiteral("-t"), QStringLiteral("MODULE")} << 0;
    // An unknown target leaves the default, the module socket.
    QTest::newRow("-t flash") << QStringList{QStringLiteral("-t"), QStringLiteral("flash")} << 0;
    // A chip type given without -t isp, even an unknown one, keeps the erase on the module socket.
    QTest::newRow("-mt x") << QStringList{QStringLiteral("-mt"), QStringLiteral("x")} << 0;
    QTest::newRow("-t isp -mt L3") << QStringList{QStringLiteral("-t"), QStringLiteral("isp"),
                                                  QStringLiteral("-mt"), QStringLiteral("L3")} << 2;
    // Choosing the board by its serial number leaves the connector at the module socket.
    QTest::newRow("-snr") << QStringList{QStringLiteral("-snr"), Board} << 0;
}

void TestCliErase::eraseTargets()
{
    QFETCH(QStringList, options);
    QFETCH(int, connector);
    // Both chips hold flash data before the run, so an erase on the wrong connector shows up as a
    // chip that lost its bytes.
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 0 flash 0x100 0102030405\n"
                                                           "chip 2 configure 0x4800 0x400 0x200\n"
                                                           "chip 2 flash 0x200 0607\n"
                                                           "chip 2 infopage 0 ")
                                                + factoryInfopageText()));
    const Result result = m_runner->run(QStringList{QStringLiteral("-e"), QStringLiteral("0")} + options);
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Erasing the chip DONE\nVerifying DONE\n"));
    QCOMPARE(result.exitCode, 0);
    // Only the chip on the row's connector may be empty and erased once. For "-t isp -mt L3", chip
    // 2 must be empty with one erase, while chip 0 keeps its bytes and has no erase.
    for (int chip : {0, 2}) {
        QCOMPARE(result.report.isEmpty(Board, chip, QStringLiteral("flash")), chip == connector);
        QCOMPARE(result.report.count(Board, QStringLiteral("chip %1 erases").arg(chip)),
                 chip == connector ? 1 : 0);
    }
}

// The address column is the text printed after "at address" for the row's defective cell.
void TestCliErase::verifyFailure_data()
{
    QTest::addColumn<QString>("defect");
    QTest::addColumn<QString>("address");

    // A bad cell at 0x1A2 reads 0x00 after the erase: the read-back is longer
    // than the empty image (DifferentModelSize, -6), printed as an unsigned
    // 32-bit number.
    QTest::newRow("0x1a2") << QStringLiteral("0x1a2") << QStringLiteral("fffffffa");
    // A bad cell at 0: the read-back is as long as the empty image and
    // differs at its first address, which is named.
    QTest::newRow("0x0") << QStringLiteral("0x0") << QStringLiteral("0000");
}

void TestCliErase::verifyFailure()
{
    QFETCH(QString, defect);
    QFETCH(QString, address);
    // The defective cell reads 0x00 after the erase, where an erased cell would read back as
    // empty.
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 0 defect %1 0x00").arg(defect)));
    const Result result = m_runner->run({QStringLiteral("-e"), QStringLiteral("0")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Erasing the chip DONE\nVerifying FAILED at address %1\n").arg(address));
    // Exit code 6 marks a failed verify; the erase itself reported DONE.
    QCOMPARE(result.exitCode, 6);
    // A failed verify ends the run without resetting the chip, unlike the successful run in
    // eraseAndVerify.
    QCOMPARE(result.report.count(Board, QStringLiteral("resets")), 0);
}

void TestCliErase::eraseFailure()
{
    // The chip never answers with its information page selected: the erase
    // (a programming of the empty image) fails.
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 0 infen cannotenable")));
    const Result result = m_runner->run({QStringLiteral("-e"), QStringLiteral("0")});
    QVERIFY(result.finished);
    QCOMPARE(result.toolOutput(), QStringLiteral("Erasing the chip FAILED\n"));
    QCOMPARE(result.exitCode, 5);
    // The run fails before the chip erase command is ever sent.
    QVERIFY(!result.report.commands(Board).contains(ChipEraseCommand));
}

// The fault column is the second error line, the one that names the option at fault. The last row
// gives a valid "-e 0" but ends on an option with no value.
void TestCliErase::badBoardNumber_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fault");     // the line that names the option at fault
    QTest::newRow("no number") << QStringList{QStringLiteral("--erase")}
                               << QStringLiteral("Option --erase: the value is missing");
    QTest::newRow("not a number") << QStringList{QStringLiteral("--erase"), QStringLiteral("abc")}
                                  << QStringLiteral("Option --erase: \"abc\" is not a decimal number");
    QTest::newRow("negative") << QStringList{QStringLiteral("--erase"), QStringLiteral("-1")}
                              << QStringLiteral("Option --erase: \"-1\" is no board number");
    QTest::newRow("value missing at the end")
        << QStringList{QStringLiteral("-e"), QStringLiteral("0"), QStringLiteral("-t")}
        << QStringLiteral("Option -t: the value is missing");
}

void TestCliErase::badBoardNumber()
{
    // Board 0 is there: a run that fell back to number 0 would erase it.
    QFETCH(QStringList, arguments);
    QFETCH(QString, fault);
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 0 flash 0x100 0102030405")));
    const Result result = m_runner->run(arguments);
    QVERIFY(result.finished);
    // The general parameter line and the fault line appear plain on standard output and, each
    // prefixed with ERROR:, on standard error.
    QCOMPARE(result.out, ParameterError + QLatin1Char('\n') + fault + QLatin1Char('\n'));
    QCOMPARE(result.err, QStringLiteral("ERROR: %1\nERROR: %2\n").arg(ParameterError, fault));
    QCOMPARE(result.exitCode, 1);
    // After a parameter error, no erase command may reach the board, and the five bytes at 0x100
    // must be unchanged.
    QVERIFY(!result.report.commands(Board).contains(ChipEraseCommand));
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("flash"), 0x100, 5),
             QByteArray::fromHex("0102030405"));
}

void TestCliErase::noBoard()
{
    // No board number is mapped, so "-e 4" finds no board; exit code 2 marks the failed
    // connection.
    m_runner->setScenario(qenL3Board(Board));
    const Result result = m_runner->run({QStringLiteral("-e"), QStringLiteral("4")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Could not connect to board\n"));
    QCOMPARE(result.err, QStringLiteral("ERROR: Could not connect to board\n"));
    QCOMPARE(result.exitCode, 2);
}

void TestCliErase::boardLeavesTheBus_data()
{
    QTest::addColumn<int>("transfers");

    // Each count makes the board leave the bus after that many transfers, so the removal falls at
    // different steps of the erase and verify.
    for (int transfers : {4, 5, 6, 7, 30})
        QTest::newRow(qPrintable(QStringLiteral("after %1 transfers").arg(transfers))) << transfers;
}

void TestCliErase::boardLeavesTheBus()
{
    // However the removal falls, the run ends with the failure of the step
    // under way; it never waits for a result that the board cannot send.
    QFETCH(int, transfers);
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("unplug %1").arg(transfers)));
    const Result result = m_runner->run({QStringLiteral("-e"), QStringLiteral("0")}, 20000);
    // A run that had to be stopped fails here with its own message, before any output is checked.
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY(!result.crashed);
    const QString out = result.toolOutput();
    // Each accepted exit code must come with exactly one output; any other code fails with the
    // code and output in the message.
    switch (result.exitCode) {
    case 2:
        QCOMPARE(out, QStringLiteral("Could not connect to board\n"));
        break;
    case 5:
        QCOMPARE(out, QStringLiteral("Erasing the chip FAILED\n"));
        break;
    case 6:
        // The -3 status prints as an unsigned 32-bit value: -3 becomes 0xFFFFFFFD, just as -6 gave
        // fffffffa in verifyFailure_data.
        QCOMPARE(out, QStringLiteral("Erasing the chip DONE\nVerifying FAILED at address fffffffd\n"));
        break;
    default:
        QFAIL(qPrintable(QStringLiteral("exit code %1: %2").arg(result.exitCode).arg(out)));
    }
    // However the run fails, the chip is never reset.
    QCOMPARE(result.report.count(Board, QStringLiteral("resets")), 0);
}

// Expands to a main that runs every slot under a QCoreApplication without a GUI. The moc include
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCliErase)
#include "tst_clierase.moc"
