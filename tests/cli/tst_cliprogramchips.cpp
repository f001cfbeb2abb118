// The program operation of the console tool on every chip family it can
// reach: each chip on the connector a user would put it on, programmed and
// verified end to end on the emulated motherboard.

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

namespace {

// Serial of the emulated motherboard. The scenario, the known board set for board 0 and every
// report query all name this one board, so they must stay equal.
const QString Board = QStringLiteral("QENM5-CHIPS");
// The image covers 0x100 to 0x13F. The same pattern is read back from flash over exactly this
// range after the run.
constexpr uint ImageStart = 0x100;
constexpr int ImageLength = 0x40;
// Connector numbers as chipLines and the report take them: 0 is the module socket, 2 the ISP
// connector.
constexpr int SocketConnector = 0;
constexpr int IspConnector = 2;

} // namespace

class TestCliProgramChips : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the extra options after the file, the module id the board reports, the
    // connector the chip sits on, and the chip family emulated there.
    void everyChipProgramsAndVerifies_data();
    void everyChipProgramsAndVerifies();
    void chipsProgrammedElsewhereAreRefused_data();
    void chipsProgrammedElsewhereAreRefused();
};

void TestCliProgramChips::everyChipProgramsAndVerifies_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("socketId");      // module id the board reports for its socket
    QTest::addColumn<int>("connector");
    QTest::addColumn<QString>("family");    // the chip on that connector (chipLines)

    // Every chip type the usage offers for the ISP connector.
    const QStringList isp{QStringLiteral("-t"), QStringLiteral("isp"), QStringLiteral("-mt")};
    QTest::newRow("ISP L3") << isp + QStringList{QStringLiteral("L3")} << 0 << IspConnector << "QenL3";
    // Both U3 and the lowercase u3+ are expected to reach the same QenU3+ chip.
    QTest::newRow("ISP U3") << isp + QStringList{QStringLiteral("U3")} << 0 << IspConnector << "QenU3+";
    QTest::newRow("ISP U3+") << isp + QStringList{QStringLiteral("u3+")} << 0 << IspConnector << "QenU3+";
    QTest::newRow("ISP B (QenB2)") << isp + QStringList{QStringLiteral("B")} << 0 << IspConnector << "QenB2";
    QTest::newRow("ISP B7 (QenB7)") << isp + QStringList{QStringLiteral("B7")} << 0 << IspConnector << "QenB7";
    // marlin and D8 are two names for one chip: both rows expect the QenD8.
    QTest::newRow("ISP marlin") << isp + QStringList{QStringLiteral("marlin")} << 0 << IspConnector << "QenD8";
    QTest::newRow("ISP D8") << isp + QStringList{QStringLiteral("D8")} << 0 << IspConnector << "QenD8";

    // One module id of each chip class in the module socket.
    QTest::newRow("socket QenL3 (24)") << QStringList() << 24 << SocketConnector << "QenL3";
    // Socket rows pass no options. The tool must pick the chip from the reported module id alone,
    // with the target left at its default.
    QTest::newRow("socket QenU3+ (36)") << QStringList() << 36 << SocketConnector << "QenU3+";
    QTest::newRow("socket QenB2 (125)") << QStringList() << 125 << SocketConnector << "QenB2";
    QTest::newRow("socket QenB7 (146)") << QStringList() << 146 << SocketConnector << "QenB7";
    QTest::newRow("socket QenD8 (2)") << QStringList() << 2 << SocketConnector << "QenD8";
    QTest::newRow("socket QenS1 (199)") << QStringList() << 199 << SocketConnector << "QenS1";
    QTest::newRow("socket QenS3 (191)") << QStringList() << 191 << SocketConnector << "QenS3";
}

// A passing run prints the two progress lines, writes nothing to standard error and exits with 0.
// The chip's flash then holds the pattern, and the board's last command is a reset.
void TestCliProgramChips::everyChipProgramsAndVerifies()
{
    QFETCH(QStringList, options);
    QFETCH(int, socketId);
    QFETCH(int, connector);
    QFETCH(QString, family);

    Runner runner;
    QVERIFY(runner.isValid());
    runner.setScenario(motherboard(Board, socketId, 0, chipLines(connector, family)));
    runner.setKnownBoard(Board, 0);
    // writeFile returns the path. The expected progress line quotes that exact path, so the
    // comparison below depends on it.
    const QString file = runner.writeFile(QStringLiteral("image.hex"), intelHex({{ImageStart, pattern(ImageLength)}}));

    const Result result = runner.run(QStringList{QStringLiteral("-p"), file} + options);
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n").arg(file));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    // The memory is read back from the connector of the row, so ISP rows check the chip on
    // connector 2 rather than the socket.
    QCOMPARE(result.report.memory(Board, connector, QStringLiteral("flash"), ImageStart, ImageLength),
             pattern(ImageLength));
    QCOMPARE(result.report.commands(Board).last(), ResetCommand);
}

// Module ids the tool recognises but must not program, each with the name it prints for them.
void TestCliProgramChips::chipsProgrammedElsewhereAreRefused_data()
{
    QTest::addColumn<int>("socketId");
    QTest::addColumn<QString>("name");

    // The QenC4 is programmed through a J-Link probe, the QenW6 not at all.
    QTest::newRow("QenC4 (184)") << 184 << QStringLiteral("QenX4/X5");
    QTest::newRow("QenW6 (175)") << 175 << QStringLiteral("UNKNOWN MODULE");
}

// A refusal prints the message on standard output and, prefixed with "ERROR: ", on standard error.
// The run exits with 1 and writes no record.
void TestCliProgramChips::chipsProgrammedElsewhereAreRefused()
{
    QFETCH(int, socketId);
    QFETCH(QString, name);

    Runner runner;
    QVERIFY(runner.isValid());
    // The socket is given the family "none". The refusal must therefore come from the reported
    // module id and not from any chip answering.
    runner.setScenario(motherboard(Board, socketId, 0, chipLines(SocketConnector, QStringLiteral("none"))));
    runner.setKnownBoard(Board, 0);
    const QString file = runner.writeFile(QStringLiteral("image.hex"), intelHex({{ImageStart, pattern(ImageLength)}}));

    const Result result = runner.run({QStringLiteral("-p"), file});
    QVERIFY(result.finished);
    const QString message =
        QStringLiteral("The chip at the selected target (%1) cannot be programmed through the motherboard").arg(name);
    QCOMPARE(result.out, message + QLatin1Char('\n'));
    QCOMPARE(result.err, QStringLiteral("ERROR: ") + message + QLatin1Char('\n'));
    QCOMPARE(result.exitCode, 1);
    // Nothing may reach the chip: no write record was sent and the socket's flash stays empty.
    QVERIFY(!result.report.commands(Board).contains(WriteRecordCommand));
    QVERIFY(result.report.isEmpty(Board, SocketConnector, QStringLiteral("flash")));
}

QTEST_GUILESS_MAIN(TestCliProgramChips)
#include "tst_cliprogramchips.moc"
