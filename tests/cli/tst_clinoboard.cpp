// With no USB device at all, every operation of the console tool ends on its
// own with its error code: none waits for a board that never comes.

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

// A single data-driven test: each row is one operation of the tool, paired with the exit code and
// error line it must end with when no board is present.
class TestCliNoBoard : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationEnds_data();
    void everyOperationEnds();
};

void TestCliNoBoard::everyOperationEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    // Every operation that needs a board connection shares this line. Reset and voltage report
    // their failure in their own words.
    const QString noBoard = QStringLiteral("Could not connect to board");
    // image.hex is the file the test function writes before each run, so the program rows get past
    // the parse and fail only on the missing board.
    QTest::newRow("program") << QStringList{QStringLiteral("-p"), QStringLiteral("image.hex")} << 2 << noBoard;
    QTest::newRow("program on board 3, ISP")
        << QStringList{QStringLiteral("--program"), QStringLiteral("image.hex"), QStringLiteral("-b"),
                       QStringLiteral("3"), QStringLiteral("-t"), QStringLiteral("isp"),
                       QStringLiteral("-mt"), QStringLiteral("B7")}
        << 2 << noBoard;
    QTest::newRow("program by serial number")
        << QStringList{QStringLiteral("-p"), QStringLiteral("image.hex"), QStringLiteral("-snr"),
                       QStringLiteral("NONE")}
        << 2 << noBoard;
    // No FTDI driver is installed either.
    QTest::newRow("program over FTDI")
        << QStringList{QStringLiteral("-p"), QStringLiteral("image.hex"), QStringLiteral("-ftdi"),
                       QStringLiteral("FT1")}
        << 7 << QStringLiteral("The FTDI D2XX library (libftd2xx.so) was not found");
    QTest::newRow("erase") << QStringList{QStringLiteral("-e"), QStringLiteral("0")} << 2 << noBoard;
    // Reset fails with exit code 2 like the others, but its error line is just "FAILED".
    QTest::newRow("reset") << QStringList{QStringLiteral("-r"), QStringLiteral("0")} << 2
                           << QStringLiteral("FAILED");
    // The voltage rows, with or without a value to set, end with exit code 3.
    QTest::newRow("voltage") << QStringList{QStringLiteral("-vo")} << 3
                             << QStringLiteral("The selected board is not connected");
    QTest::newRow("voltage set") << QStringList{QStringLiteral("-vo"), QStringLiteral("-s"), QStringLiteral("33")}
                                 << 3 << QStringLiteral("The selected board is not connected");
    // An empty error column means the run must end with exit code 0 and write nothing to standard
    // error.
    QTest::newRow("set-id") << QStringList{QStringLiteral("--setid")} << 0 << QString();
}

void TestCliNoBoard::everyOperationEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    // The Runner is built locally and given no scenario, so no USB device exists for the run.
    Runner runner;
    QVERIFY(runner.isValid());
    runner.writeFile(QStringLiteral("image.hex"), intelHex({{0x100, pattern(32)}}));
    // Gives every row the same time limit; a run that must be stopped fails the check below.
    const Result result = runner.run(arguments, 20000);
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY(!result.crashed);
    QCOMPARE(result.exitCode, exitCode);
    // A non-empty error column expects exactly one error line on standard error, prefixed with
    // "ERROR: ".
    QCOMPARE(result.err, error.isEmpty() ? QString() : QStringLiteral("ERROR: ") + error + QLatin1Char('\n'));
}

// Expands to a main that runs the test under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestCliNoBoard)
#include "tst_clinoboard.moc"
