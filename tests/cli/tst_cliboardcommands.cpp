// The short board operations of the console tool: reset, voltage and
// set-id, run through the real program against emulated motherboards.

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

namespace {

// The serial numbers key both the scenario's motherboards and the report lookups, and
// setKnownBoard stores board numbers under them, so a test picks a board by serial and checks
// which one was touched.
const QString First = QStringLiteral("QENM5-0001");
const QString Second = QStringLiteral("QENM5-0002");

} // namespace

// Each slot drives the real console tool through a Runner and judges it by three things: the
// printed text, the exit code and the report of what the emulated boards saw. The expected exit
// codes are 1 for a parameter error, 2 for a failed operation or out-of-range voltage, and 3 for a
// voltage command whose board is missing.
class TestCliBoardCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void resetBoard();
    void resetMissingBoard();
    void resetBySerialNumber();
    void resetBadBoardNumber_data();
    void resetBadBoardNumber();
    void resetOtherBoardKind();

    void voltage_data();
    void voltage();
    void voltageOutOfRange_data();
    void voltageOutOfRange();
    void voltageParameterError_data();
    void voltageParameterError();
    void voltageWithoutBoardZero();
    void voltageOfChosenBoard();

    void setId();

private:
    // Replaced before each test, so the old Runner and its temporary folder, with its stored board
    // numbers and settings, are dropped before the next run.
    std::unique_ptr<Runner> m_runner;
};

// Qt Test calls init before every test function and before every data row, so each row also starts
// from an empty configuration.
void TestCliBoardCommands::init()
{
    m_runner.reset(new Runner);
    QVERIFY(m_runner->isValid());
}

void TestCliBoardCommands::resetBoard()
{
    // Both boards are present; only the stored numbers tell them apart, and "-r 2" must reach
    // Second alone.
    m_runner->setScenario(qenL3Board(First) + qenL3Board(Second));
    m_runner->setKnownBoard(First, 0);
    m_runner->setKnownBoard(Second, 2);
    const Result result = m_runner->run({QStringLiteral("-r"), QStringLiteral("2")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Resetting board 2 DONE\n"));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    // count returns -1 when the key is missing or not a number, so 1 and 0 here mean the report
    // listed the counter, not that it was absent.
    QCOMPARE(result.report.count(Second, QStringLiteral("resets")), 1);
    QCOMPARE(result.report.count(First, QStringLiteral("resets")), 0);
    // The board kept the number stored for it.
    QCOMPARE(result.report.count(Second, QStringLiteral("boardid")), 2);
}

void TestCliBoardCommands::resetMissingBoard()
{
    m_runner->setScenario(qenL3Board(First));
    // No number is stored for First, and the expected text shows it is not given number 2.
    const Result result = m_runner->run({QStringLiteral("--reset"), QStringLiteral("2")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Resetting board 2 FAILED\nBoard 2 is not connected\n"));
    // The tool prints both lines on standard output, but only the short "ERROR: FAILED" line on
    // standard error.
    QCOMPARE(result.err, QStringLiteral("ERROR: FAILED\n"));
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.report.count(First, QStringLiteral("resets")), 0);
}

void TestCliBoardCommands::resetBySerialNumber()
{
    m_runner->setScenario(qenL3Board(First) + qenL3Board(Second));
    m_runner->setKnownBoard(First, 0);
    m_runner->setKnownBoard(Second, 1);
    // The serial number picks the board; the text names the number given.
    const Result result = m_runner->run({QStringLiteral("-r"), QStringLiteral("5"),
                                         QStringLiteral("-snr"), Second});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Resetting board 5 DONE\n"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.count(Second, QStringLiteral("resets")), 1);
    QCOMPARE(result.report.count(First, QStringLiteral("resets")), 0);
}

void TestCliBoardCommands::resetBadBoardNumber_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Every row expects the same first line, ParameterError; this column is the second line, which
    // differs per row.
    QTest::addColumn<QString>("fault");     // the line that names the option at fault

    QTest::newRow("no board number") << QStringList{QStringLiteral("-r")}
                                     << QStringLiteral("Option -r: the value is missing");
    QTest::newRow("not a number") << QStringList{QStringLiteral("-r"), QStringLiteral("x")}
                                  << QStringLiteral("Option -r: \"x\" is not a decimal number");
    // A bad board number is reported even when a valid -snr follows, so the serial number does not
    // rescue it.
    QTest::newRow("not a number, serial number after it")
        << QStringList{QStringLiteral("-r"), QStringLiteral("x"), QStringLiteral("-snr"), First}
        << QStringLiteral("Option -r: \"x\" is not a decimal number");
    QTest::newRow("serial number option without a value")
        << QStringList{QStringLiteral("-r"), QStringLiteral("0"), QStringLiteral("-snr")}
        << QStringLiteral("Option -snr: the value is missing");
}

void TestCliBoardCommands::resetBadBoardNumber()
{
    // Board 0 is there: a run that fell back to number 0 would reset it.
    QFETCH(QStringList, arguments);
    QFETCH(QString, fault);
    m_runner->setScenario(qenL3Board(First));
    m_runner->setKnownBoard(First, 0);
    // First is stored as 0, so a parser that fell back to 0 after a bad value would make this run
    // reset it.
    const Result result = m_runner->run(arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, ParameterError + QLatin1Char('\n') + fault + QLatin1Char('\n'));
    QCOMPARE(result.err, QStringLiteral("ERROR: %1\nERROR: %2\n").arg(ParameterError, fault));
    QCOMPARE(result.report.count(First, QStringLiteral("resets")), 0);
    // Both the reset counter and the raw command list are checked, so a ResetCommand (0x01) the
    // board received must not appear either.
    QVERIFY(!result.report.commands(First).contains(ResetCommand));
}

void TestCliBoardCommands::resetOtherBoardKind()
{
    // The maker's USB demo board gets the first number of other boards, 16;
    // it is no motherboard and cannot be reset.
    m_runner->setScenario(QStringLiteral("device 0x7C3A 0x001D DEMO-1\n"));
    // The expected text for a board that exists but is not a motherboard is the same as for a
    // missing one, with exit code 2.
    const Result result = m_runner->run({QStringLiteral("-r"), QStringLiteral("16")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Resetting board 16 FAILED\nBoard 16 is not connected\n"));
    QCOMPARE(result.exitCode, 2);
}

void TestCliBoardCommands::voltage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // The supply the report shows after the run; the extra "voltage 25" line sets the board to 25,
    // so rows that only print expect 25 unchanged.
    QTest::addColumn<int>("boardVoltage");

    QTest::newRow("no options: prints") << QStringList{} << QStringLiteral("25\n") << 25;
    QTest::newRow("-g prints") << QStringList{QStringLiteral("-g")} << QStringLiteral("25\n") << 25;
    QTest::newRow("-s 33 sets and prints") << QStringList{QStringLiteral("-s"), QStringLiteral("33")}
                                           << QStringLiteral("33\n") << 33;
    QTest::newRow("-s 19: lowest") << QStringList{QStringLiteral("-s"), QStringLiteral("19")}
                                   << QStringLiteral("19\n") << 19;
    // The row is named "-s" but passes "-S", so it also checks that the option is accepted in
    // upper case; "-B" in voltageOfChosenBoard does the same for -b.
    QTest::newRow("-s 36: highest") << QStringList{QStringLiteral("-S"), QStringLiteral("36")}
                                    << QStringLiteral("36\n") << 36;
    QTest::newRow("-s with -g sets and prints")
        << QStringList{QStringLiteral("-s"), QStringLiteral("30"), QStringLiteral("-g")}
        << QStringLiteral("30\n") << 30;
    // With -g before -s the tool still sets first and then prints the new value.
    QTest::newRow("-g before -s sets and prints")
        << QStringList{QStringLiteral("-g"), QStringLiteral("-s"), QStringLiteral("21")}
        << QStringLiteral("21\n") << 21;
    // No number is stored for the lone board; this row passes only if it is board 0, the board -vo
    // uses when -b is absent, as voltageWithoutBoardZero shows.
    QTest::newRow("-b 0") << QStringList{QStringLiteral("-b"), QStringLiteral("0"), QStringLiteral("-s"),
                                         QStringLiteral("27")}
                          << QStringLiteral("27\n") << 27;
}

void TestCliBoardCommands::voltage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(int, boardVoltage);
    m_runner->setScenario(qenL3Board(First, QStringLiteral("voltage 25")));
    // Every row is prefixed with -vo, which the set-id test runs without.
    const Result result = m_runner->run(QStringList{QStringLiteral("-vo")} + arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.count(First, QStringLiteral("voltage")), boardVoltage);
}

void TestCliBoardCommands::voltageOutOfRange_data()
{
    QTest::addColumn<QString>("voltage");
    // 18 and 37 lie one step outside each end of 19-36; "-33" checks that a negative value is
    // taken as the voltage and refused by range, not as an option.
    QTest::newRow("18") << QStringLiteral("18");
    QTest::newRow("37") << QStringLiteral("37");
    QTest::newRow("-33") << QStringLiteral("-33");
}

void TestCliBoardCommands::voltageOutOfRange()
{
    QFETCH(QString, voltage);
    m_runner->setScenario(qenL3Board(First, QStringLiteral("voltage 25")));
    const Result result = m_runner->run({QStringLiteral("--voltage"), QStringLiteral("-s"), voltage});
    QVERIFY(result.finished);
    const QString message =
        QStringLiteral("The selected voltage of %1 is not within legal values of 19-36").arg(voltage);
    QCOMPARE(result.out, message + QLatin1Char('\n'));
    QCOMPARE(result.err, QStringLiteral("ERROR: ") + message + QLatin1Char('\n'));
    // Unlike the parameter errors, a value out of range gives exit code 2, prints the message on
    // both streams and never sends SetVoltageCommand.
    QCOMPARE(result.exitCode, 2);
    QVERIFY(!result.report.commands(First).contains(SetVoltageCommand));
    QCOMPARE(result.report.count(First, QStringLiteral("voltage")), 25);
}

void TestCliBoardCommands::voltageParameterError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("-s without a value") << QStringList{QStringLiteral("-s")};
    QTest::newRow("-s abc") << QStringList{QStringLiteral("-s"), QStringLiteral("abc")};
    QTest::newRow("-s abc with -g") << QStringList{QStringLiteral("-g"), QStringLiteral("-s"),
                                                   QStringLiteral("abc")};
    QTest::newRow("-b without a value") << QStringList{QStringLiteral("-s"), QStringLiteral("30"),
                                                       QStringLiteral("-b")};
    QTest::newRow("-b x") << QStringList{QStringLiteral("-b"), QStringLiteral("x"), QStringLiteral("-s"),
                                         QStringLiteral("30")};
}

void TestCliBoardCommands::voltageParameterError()
{
    QFETCH(QStringList, arguments);
    m_runner->setScenario(qenL3Board(First, QStringLiteral("voltage 25")));
    const Result result = m_runner->run(QStringList{QStringLiteral("-vo")} + arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
    // These voltage parameter errors print nothing on either stream, while the reset parameter
    // errors print both lines on both.
    QCOMPARE(result.err, QString());
    QVERIFY(!result.report.commands(First).contains(SetVoltageCommand));
}

void TestCliBoardCommands::voltageWithoutBoardZero()
{
    // The only motherboard carries number 1.
    m_runner->setScenario(qenL3Board(First, QStringLiteral("voltage 25")));
    m_runner->setKnownBoard(First, 1);
    // The same Runner runs twice; run rewrites the scenario and deletes the old report first, so
    // each pass checks only its own report.
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("-s"), QStringLiteral("33")}}) {
        const Result result = m_runner->run(QStringList{QStringLiteral("-vo")} + arguments);
        QVERIFY(result.finished);
        QCOMPARE(result.out, QStringLiteral("The selected board is not connected\n"));
        QCOMPARE(result.err, QStringLiteral("ERROR: The selected board is not connected\n"));
        QCOMPARE(result.exitCode, 3);
        // Neither the print nor the set run may change the supply when board 0 is missing.
        QCOMPARE(result.report.count(First, QStringLiteral("voltage")), 25);
    }
}

void TestCliBoardCommands::voltageOfChosenBoard()
{
    // -b names the board; the other one keeps its supply.
    m_runner->setScenario(qenL3Board(First, QStringLiteral("voltage 25"))
                          + qenL3Board(Second, QStringLiteral("voltage 28")));
    m_runner->setKnownBoard(First, 0);
    m_runner->setKnownBoard(Second, 2);

    // Reading board 2 must print Second's 28, not First's 25.
    Result result = m_runner->run({QStringLiteral("-vo"), QStringLiteral("-B"), QStringLiteral("2")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("28\n"));
    QCOMPARE(result.exitCode, 0);

    result = m_runner->run({QStringLiteral("-vo"), QStringLiteral("-s"), QStringLiteral("30"),
                            QStringLiteral("-b"), QStringLiteral("2")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("30\n"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.count(Second, QStringLiteral("voltage")), 30);
    QCOMPARE(result.report.count(First, QStringLiteral("voltage")), 25);
    // The raw command list proves First got no SetVoltageCommand at all, not merely that its
    // voltage ended at 25.
    QVERIFY(!result.report.commands(First).contains(SetVoltageCommand));

    // No board 3: nothing is set anywhere.
    result = m_runner->run({QStringLiteral("-vo"), QStringLiteral("-b"), QStringLiteral("3"),
                            QStringLiteral("-s"), QStringLiteral("33")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("The selected board is not connected\n"));
    QCOMPARE(result.exitCode, 3);
    QVERIFY(!result.report.commands(First).contains(SetVoltageCommand));
    QVERIFY(!result.report.commands(Second).contains(SetVoltageCommand));
}

void TestCliBoardCommands::setId()
{
    m_runner->setScenario(qenL3Board(First));
    // Without -vo in front, "-s 7 anything" is taken as set-id, and the expected run prints
    // nothing on either stream.
    const Result result = m_runner->run({QStringLiteral("-s"), QStringLiteral("7"), QStringLiteral("anything")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
    // It ran after the first enumeration, which found and numbered the board.
    QCOMPARE(result.report.count(First, QStringLiteral("boardid")), 0);
    QCOMPARE(result.report.count(First, QStringLiteral("resets")), 0);
}

// QTEST_GUILESS_MAIN builds a QCoreApplication before running the tests, so no GUI is needed.
QTEST_GUILESS_MAIN(TestCliBoardCommands)
#include "tst_cliboardcommands.moc"
