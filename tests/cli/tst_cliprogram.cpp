// The program operation of the console tool, run through the real program
// against emulated motherboards and their chips.

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

namespace {

const QString Board = QStringLiteral("QENM5-PROG");

constexpr uint ImageStart = 0x100;
constexpr int ImageLength = 0xC0;
constexpr uint ReadDisableMainblockAddress = 0x23;

// 0x100-0x1BF, no byte 0x00 or 0xFF.
QByteArray image()
{
    return pattern(ImageLength);
}

} // namespace

class TestCliProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void programAndVerify();
    void programAndVerifyShareOneFlashAccess();
    void runsOnceWhenAnotherBoardLeaves();
    void programBoardChosenByNumberOrSerial_data();
    void programBoardChosenByNumberOrSerial();
    void verifyFailure();
    void verifyFailureWithStatus_data();
    void verifyFailureWithStatus();
    void programmingFailure();
    void parseFailure_data();
    void parseFailure();
    void parameterError_data();
    void parameterError();
    void noBoard();
    void noFileName();
    void ispConnector();
    void otpMemory();
    void otpRefusedWithoutOtpChip();
    void readbackDisable();
    void clockSettingsOfQenB7();
    void boardLeavesTheBus_data();
    void boardLeavesTheBus();

private:
    Result program(const QStringList &options);
    QString m_file;
    std::unique_ptr<Runner> m_runner;
};

void TestCliProgram::init()
{
    m_runner.reset(new Runner);
    QVERIFY(m_runner->isValid());
    m_runner->setScenario(qenL3Board(Board));
    m_runner->setKnownBoard(Board, 0);
    m_file = m_runner->writeFile(QStringLiteral("image.hex"), intelHex({{ImageStart, image()}}));
}

Result TestCliProgram::program(const QStringList &options)
{
    return m_runner->run(QStringList{QStringLiteral("-p"), m_file} + options);
}

void TestCliProgram::programAndVerify()
{
    const Result result = program({});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n").arg(m_file));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("flash"), 0, 0x4000),
             QByteArray(int(ImageStart), char(0xFF)) + image() + QByteArray(0x4000 - int(ImageStart) - ImageLength, char(0xFF)));
    // The chip is reset after the verify, as the last command of the run.
    const QList<int> commands = result.report.commands(Board);
    QCOMPARE(result.report.count(Board, QStringLiteral("resets")), 1);
    QCOMPARE(commands.last(), ResetCommand);
    QVERIFY(commands.contains(ChipEraseCommand));
}

void TestCliProgram::programAndVerifyShareOneFlashAccess()
{
    // The tool keeps the flash access open from the programming into the
    // verify: one access, opened before the first record and closed after
    // the last read.
    const Result result = program({});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    const QList<int> commands = result.report.commands(Board);
    QCOMPARE(commands.count(FlashInitCommand), 1);
    QCOMPARE(commands.count(FlashExitCommand), 1);
    QVERIFY(commands.indexOf(FlashInitCommand) < commands.indexOf(WriteRecordCommand));
    QVERIFY(commands.lastIndexOf(ReadRecordCommand) < commands.indexOf(FlashExitCommand));
    QVERIFY(commands.lastIndexOf(WriteRecordCommand) < commands.indexOf(ReadRecordCommand, commands.lastIndexOf(WriteRecordCommand)));
}

void TestCliProgram::runsOnceWhenAnotherBoardLeaves()
{
    // Another board leaves the bus while board 0 is being programmed: the
    // board list changes again, and the operation must not start over.
    const QString other = QStringLiteral("QENM5-OTHER");
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("after 40 unplug %1").arg(other)) + qenL3Board(other));
    m_runner->setKnownBoard(other, 1);
    const Result result = program({});
    QVERIFY(result.finished);
    QCOMPARE(result.report.value(other, QStringLiteral("plugged")), QStringLiteral("0"));
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n").arg(m_file));
    QCOMPARE(result.exitCode, 0);
    const QList<int> commands = result.report.commands(Board);
    QCOMPARE(commands.count(FlashInitCommand), 1);
    QCOMPARE(commands.count(ChipEraseCommand), 1);
    QCOMPARE(result.report.count(Board, QStringLiteral("resets")), 1);
}

void TestCliProgram::programBoardChosenByNumberOrSerial_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("-b 3") << QStringList{QStringLiteral("-b"), QStringLiteral("3")};
    QTest::newRow("-snr") << QStringList{QStringLiteral("-snr"), QStringLiteral("QENM5-OTHER")};
}

void TestCliProgram::programBoardChosenByNumberOrSerial()
{
    QFETCH(QStringList, options);
    const QString other = QStringLiteral("QENM5-OTHER");
    m_runner->setScenario(qenL3Board(Board) + qenL3Board(other));
    m_runner->setKnownBoard(other, 3);
    const Result result = program(options);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.memory(other, 0, QStringLiteral("flash"), ImageStart, ImageLength), image());
    QVERIFY(result.report.isEmpty(Board, 0, QStringLiteral("flash")));
    QVERIFY(!result.report.commands(Board).contains(WriteRecordCommand));
}

void TestCliProgram::verifyFailure()
{
    // A bad cell at 0x1A2 reads 0x00 whatever was written.
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 0 defect 0x1a2 0x00")));
    const Result result = program({});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying FAILED at address 01a2\n")
                             .arg(m_file));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 6);
    QCOMPARE(result.report.count(Board, QStringLiteral("resets")), 0);
}

void TestCliProgram::verifyFailureWithStatus_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("status");

    // The chip hides its main block: the read-back is empty, shorter than the
    // image, and the page allows read-back: DifferentModelSize.
    QTest::newRow("-6") << QStringLiteral("chip 0 readbackblocked") << QStringLiteral("-0006");
    // A read record goes unanswered: the read-out ends, CouldNotContactBoard.
    QTest::newRow("-3") << QStringLiteral("chip 0 fail 0x1a2 read") << QStringLiteral("-0003");
    // A mismatch at address 0 has its own status; it names the address.
    QTest::newRow("address 0") << QStringLiteral("chip 0 defect 0x0 0x00") << QStringLiteral("0000");
}

void TestCliProgram::verifyFailureWithStatus()
{
    // A negative status is printed as a signed number, a failure at address
    // 0 as that address.
    QFETCH(QString, fault);
    QFETCH(QString, status);
    m_runner->setScenario(qenL3Board(Board, fault));
    const Result result = program({});
    QVERIFY(result.finished);
    QCOMPARE(result.toolOutput(), QStringLiteral("Programming the file %1 DONE\nVerifying FAILED at address %2\n")
                                      .arg(m_file, status));
    QCOMPARE(result.exitCode, 6);
}

void TestCliProgram::programmingFailure()
{
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 0 fail 0x150 write")));
    const Result result = program({});
    QVERIFY(result.finished);
    QCOMPARE(result.toolOutput(), QStringLiteral("Programming the file %1 FAILED\n").arg(m_file));
    QCOMPARE(result.exitCode, 5);
    QCOMPARE(result.report.count(Board, QStringLiteral("resets")), 0);
}

void TestCliProgram::parseFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    const QByteArray valid = intelHex({{ImageStart, image()}});
    QTest::newRow("missing file") << QStringLiteral("missing.hex") << QByteArray();
    QTest::newRow("broken record") << QStringLiteral("broken.hex")
                                   << QByteArray(":10010000ZZ\n:00000001FF\n");
    QTest::newRow("unsupported suffix") << QStringLiteral("image.bin") << valid;
    QTest::newRow("annotated dump") << QStringLiteral("image.mhex") << valid;
    QTest::newRow("no suffix") << QStringLiteral("image") << valid;
}

void TestCliProgram::parseFailure()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QString path = m_runner->workPath(name);
    if (!content.isEmpty())
        path = m_runner->writeFile(name, content);
    const Result result = m_runner->run({QStringLiteral("--program"), path});
    QVERIFY(result.finished);
    const QString message =
        QStringLiteral("Could not parse the HEX file. Please confirm that the file '%1' exists.").arg(path);
    QCOMPARE(result.out, message + QLatin1Char('\n'));
    QCOMPARE(result.errorLines(), QStringLiteral("ERROR: ") + message + QLatin1Char('\n'));
    QCOMPARE(result.exitCode, 4);
    QVERIFY(!result.report.commands(Board).contains(WriteRecordCommand));
}

void TestCliProgram::parameterError_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("fault");     // the line that names the option at fault

    QTest::newRow("ISP without chip type") << QStringList{QStringLiteral("-t"), QStringLiteral("ISP")}
        << QStringLiteral("Option -t ISP: the chip type on the ISP connector (-mt) is missing");
    QTest::newRow("unknown target") << QStringList{QStringLiteral("-t"), QStringLiteral("flash")}
        << QStringLiteral("Option -t: \"flash\" is not one of MODULE, ISP, EXT");
    QTest::newRow("unknown chip type") << QStringList{QStringLiteral("-mt"), QStringLiteral("x")}
        << QStringLiteral("Option -mt: \"x\" is not one of L3, U3, U3+, B, B7, marlin, D8");
    QTest::newRow("board number not a number") << QStringList{QStringLiteral("-b"), QStringLiteral("one")}
        << QStringLiteral("Option -b: \"one\" is not a decimal number");
    QTest::newRow("value missing at the end") << QStringList{QStringLiteral("-b")}
        << QStringLiteral("Option -b: the value is missing");
    QTest::newRow("stray word at the end") << QStringList{QStringLiteral("stray")}
        << QStringLiteral("\"stray\" at the end of the command line is no option with its value");
    QTest::newRow("clock source not a number") << QStringList{QStringLiteral("-cs"), QStringLiteral("x")}
        << QStringLiteral("Option -cs: \"x\" is not a decimal number");
    QTest::newRow("accuracy not a number") << QStringList{QStringLiteral("-ACC"), QStringLiteral("1.5")}
        << QStringLiteral("Option -ACC: \"1.5\" is not a decimal number");
}

void TestCliProgram::parameterError()
{
    // The general line, then the option and value at fault.
    QFETCH(QStringList, options);
    QFETCH(QString, fault);
    const Result result = program(options);
    QVERIFY(result.finished);
    QCOMPARE(result.out, ParameterError + QLatin1Char('\n') + fault + QLatin1Char('\n'));
    QCOMPARE(result.err, QStringLiteral("ERROR: %1\nERROR: %2\n").arg(ParameterError, fault));
    QCOMPARE(result.exitCode, 1);
    QVERIFY(!result.report.commands(Board).contains(WriteRecordCommand));
    QVERIFY(!result.report.commands(Board).contains(ChipEraseCommand));
}

void TestCliProgram::noBoard()
{
    // Board 0 is there, board 1 is not; a stray word in the middle and a
    // final -do are accepted.
    const Result result = program({QStringLiteral("stray"), QStringLiteral("-b"), QStringLiteral("1"),
                                   QStringLiteral("-do")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Could not connect to board\n"));
    QCOMPARE(result.err, QStringLiteral("ERROR: Could not connect to board\n"));
    QCOMPARE(result.exitCode, 2);
    QVERIFY(!result.report.commands(Board).contains(WriteRecordCommand));
}

void TestCliProgram::noFileName()
{
    const Result result = m_runner->run({QStringLiteral("-p"), QString()});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("No filename was supplied\n"));
    QCOMPARE(result.err, QStringLiteral("ERROR: No filename was supplied\n"));
    QCOMPARE(result.exitCode, 3);
}

void TestCliProgram::ispConnector()
{
    // -mt L3 puts a QenL3 on the ISP connector; its chip is programmed.
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("chip 2 configure 0x4800 0x400 0x200\n"
                                                           "chip 2 infopage 0 ")
                                                + factoryInfopageText()));
    const Result result = program({QStringLiteral("-t"), QStringLiteral("isp"), QStringLiteral("-mt"),
                                   QStringLiteral("l3")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n").arg(m_file));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.memory(Board, 2, QStringLiteral("flash"), ImageStart, ImageLength), image());
    QVERIFY(result.report.isEmpty(Board, 0, QStringLiteral("flash")));
}

void TestCliProgram::otpMemory()
{
    // A QenL3 OTP chip on the extension board, the module socket empty.
    // OTP memory cannot be erased: the run programs without a chip erase.
    m_runner->setScenario(QStringLiteral("motherboard %1\n"
                                         "ids 1 0 34\n"
                                         "chip 1 configure 0x4800 0x400 0x200\n"
                                         "chip 1 infopage 0 %2\n")
                              .arg(Board, factoryInfopageText()));
    const QStringList extension{QStringLiteral("-t"), QStringLiteral("ext")};

    Result result = program(extension + QStringList{QStringLiteral("-memtype"), QStringLiteral("OTP")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n").arg(m_file));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.memory(Board, 1, QStringLiteral("flash"), ImageStart, ImageLength), image());
    QCOMPARE(result.report.count(Board, QStringLiteral("chip 1 erases")), 0);

    // The same chip in flash mode is erased first.
    result = program(extension);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.count(Board, QStringLiteral("chip 1 erases")), 1);
}

void TestCliProgram::otpRefusedWithoutOtpChip()
{
    // The QenL3 in the module socket has no OTP memory: the option is refused
    // rather than ignored.
    const Result result = program({QStringLiteral("-memtype"), QStringLiteral("otp")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.err.startsWith(QLatin1String("ERROR: ")));
    QVERIFY(!result.out.contains(QLatin1String("DONE")));
    QVERIFY(!result.report.commands(Board).contains(WriteRecordCommand));
}

void TestCliProgram::readbackDisable()
{
    // Without the option the chip's page keeps read-back allowed (0xFF).
    Result result = program({QStringLiteral("-readbackdisable"), QStringLiteral("false")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("infopage"), ReadDisableMainblockAddress, 1),
             QByteArray(1, char(0xFF)));

    result = program({QStringLiteral("-readbackdisable"), QStringLiteral("TRUE")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n").arg(m_file));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("infopage"), ReadDisableMainblockAddress, 1),
             QByteArray(1, char(0x00)));
    // The rest of the factory page is kept.
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("infopage"), 0, 0x10),
             QByteArray::fromHex(factoryInfopageText().left(32).toLatin1()));
}

void TestCliProgram::clockSettingsOfQenB7()
{
    // A QenB7 ("QenB - PCB") whose page still allows read-back, which the
    // QenB7 does not: the page is rewritten, with the clock settings at
    // 0x106-0x108. The values keep their low 8 and 16 bits.
    m_runner->setScenario(QStringLiteral("motherboard %1\n"
                                         "ids 1 146 0\n"
                                         "chip 0 configure 0x10000 0x400 0x200\n"
                                         "chip 0 infopage 0 %2\n")
                              .arg(Board, factoryInfopageText()));
    const Result result = program({QStringLiteral("-cs"), QStringLiteral("256"), QStringLiteral("-acc"),
                                   QStringLiteral("70000")});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n").arg(m_file));
    QCOMPARE(result.exitCode, 0);
    // 70000 & 0xFFFF = 4464 = 0x1170; 256 & 0xFF = 0.
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("infopage"), 0x106, 3), QByteArray::fromHex("117000"));
}

void TestCliProgram::boardLeavesTheBus_data()
{
    QTest::addColumn<int>("transfers");

    // Early counts race the board's removal against the start of the
    // programming; the last one lets the programming finish and the board
    // leave during the verify.
    for (int transfers : {4, 5, 6, 7, 50})
        QTest::newRow(qPrintable(QStringLiteral("after %1 transfers").arg(transfers))) << transfers;
}

void TestCliProgram::boardLeavesTheBus()
{
    // However the removal falls, the run ends with the failure of the step
    // under way; it never waits for a result that the board cannot send.
    QFETCH(int, transfers);
    m_runner->setScenario(qenL3Board(Board, QStringLiteral("unplug %1").arg(transfers)));
    const Result result = program({});
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY(!result.crashed);
    const QString out = result.toolOutput();
    switch (result.exitCode) {
    case 2:
        QCOMPARE(out, QStringLiteral("Could not connect to board\n"));
        break;
    case 5:
        QCOMPARE(out, QStringLiteral("Programming the file %1 FAILED\n").arg(m_file));
        break;
    case 6:
        QCOMPARE(out, QStringLiteral("Programming the file %1 DONE\nVerifying FAILED at address -0003\n")
                          .arg(m_file));
        break;
    default:
        QFAIL(qPrintable(QStringLiteral("exit code %1: %2").arg(result.exitCode).arg(out)));
    }
    if (transfers == 50)
        QCOMPARE(result.exitCode, 6);
    QCOMPARE(result.report.count(Board, QStringLiteral("resets")), 0);
}

QTEST_GUILESS_MAIN(TestCliProgram)
#include "tst_cliprogram.moc"
