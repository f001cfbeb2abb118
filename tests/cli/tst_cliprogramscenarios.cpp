// The program operation of the console tool in the situations where a chip
// was once left wrong: each row a scenario run through the real program on
// an emulated motherboard, with the exit code, the output, and the chip as
// the run leaves it (flash, information page, the last commands it got).

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

namespace {

const QString Board = QStringLiteral("QENM5-SCENARIO");
constexpr uint ImageStart = 0x100;
constexpr int ImageLength = 0xC0;
constexpr int SocketConnector = 0;
constexpr int IspConnector = 2;

QByteArray image()
{
    return pattern(ImageLength);
}

QByteArray imageFile()
{
    return intelHex({{ImageStart, image()}});
}

QByteArray blank(int length)
{
    return QByteArray(length, char(0xFF));
}

// The board of most rows: a QenL3 in the module socket.
QString qenL3(const QString &extra = QString())
{
    return qenL3Board(Board, extra);
}

QString socketChip(int moduleId, const QString &family)
{
    return motherboard(Board, moduleId, 0, chipLines(SocketConnector, family));
}

} // namespace

class TestCliProgramScenarios : public QObject
{
    Q_OBJECT

private slots:
    void scenario_data();
    void scenario();
};

void TestCliProgramScenarios::scenario_data()
{
    QTest::addColumn<QString>("board");         // scenario of the board QENM5-SCENARIO
    QTest::addColumn<QByteArray>("file");       // content of image.hex
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");           // standard output; %1 is the file
    QTest::addColumn<QString>("err");           // standard error
    QTest::addColumn<int>("connector");         // the chip looked at
    QTest::addColumn<uint>("flashAddress");
    QTest::addColumn<QByteArray>("flash");      // what its flash holds there
    QTest::addColumn<uint>("pageAddress");
    QTest::addColumn<QByteArray>("page");       // what its information page holds there
    QTest::addColumn<QList<int>>("lastCommands");   // empty: flash access never opened

    const QString done = QStringLiteral("Programming the file %1 DONE\nVerifying DONE\n");
    const QList<int> verifiedAndReset{ReadRecordCommand, FlashExitCommand, ResetCommand};
    const QByteArray untouchedPage = QByteArray::fromHex(factoryInfopageText().toLatin1()).mid(0x20, 6);

    // -readbackdisable true on a chip that cannot block read-back: refused.
    QTest::newRow("read-back protection on a QenS3 (no page)")
        << socketChip(191, QStringLiteral("QenS3")) << imageFile()
        << QStringList{QStringLiteral("-readbackdisable"), QStringLiteral("true")} << 1
        << QStringLiteral("Readback of the chip at the selected target cannot be disabled\n")
        << QStringLiteral("ERROR: Readback of the chip at the selected target cannot be disabled\n")
        << SocketConnector << ImageStart << blank(ImageLength) << 0u << QByteArray() << QList<int>();
    QTest::newRow("read-back protection on a QenS1 (the chip's own byte)")
        << socketChip(199, QStringLiteral("QenS1")) << imageFile()
        << QStringList{QStringLiteral("-readbackdisable"), QStringLiteral("true")} << 1
        << QStringLiteral("Readback of the chip at the selected target cannot be disabled\n")
        << QStringLiteral("ERROR: Readback of the chip at the selected target cannot be disabled\n")
        << SocketConnector << ImageStart << blank(ImageLength) << 3u << QByteArray(1, char(0xFF))
        << QList<int>();
    QTest::newRow("read-back protection on a QenL3")
        << qenL3() << imageFile() << QStringList{QStringLiteral("-readbackdisable"), QStringLiteral("true")} << 0
        << done << QString() << SocketConnector << ImageStart << image() << 0x23u << QByteArray(1, '\0')
        << verifiedAndReset;

    // -mt B7 is the QenB7 of the module socket: its clock settings land at
    // 0x106 of the page; -mt B is the QenB2, which has none.
    const QStringList clock{QStringLiteral("-cs"), QStringLiteral("2"), QStringLiteral("-acc"),
                            QStringLiteral("500")};
    QTest::newRow("ISP chip B7 is a QenB7")
        << motherboard(Board, 0, 0, chipLines(IspConnector, QStringLiteral("QenB7"))) << imageFile()
        << QStringList{QStringLiteral("-t"), QStringLiteral("isp"), QStringLiteral("-mt"), QStringLiteral("B7")} + clock
        << 0 << done << QString() << IspConnector << ImageStart << image() << 0x106u
        << QByteArray::fromHex("01f402") << verifiedAndReset;
    QTest::newRow("ISP chip B is a QenB2")
        << motherboard(Board, 0, 0, chipLines(IspConnector, QStringLiteral("QenB2"))) << imageFile()
        << QStringList{QStringLiteral("-t"), QStringLiteral("isp"), QStringLiteral("-mt"), QStringLiteral("B")} + clock
        << 0 << done << QString() << IspConnector << ImageStart << image() << 0x106u << blank(3)
        << verifiedAndReset;

    // A failed programming closes the flash access before the run ends; the
    // chip is not reset.
    QTest::newRow("a record that cannot be written")
        << qenL3(QStringLiteral("chip 0 fail 0x150 write")) << imageFile() << QStringList() << 5
        << QStringLiteral("Programming the file %1 FAILED\n")
        << QStringLiteral("Write error: -9 (Pipe error) Actual length: 0 Wanted length 20\n")
        << SocketConnector << ImageStart << image().left(0x50) + blank(ImageLength - 0x50) << 0x20u
        << untouchedPage << QList<int>{WriteRecordCommand, FlashExitCommand};
    // The board takes every data record but not the closing one.
    QTest::newRow("a closing record that cannot be written")
        << qenL3(QStringLiteral("chip 0 fail 0x1c0 write")) << imageFile() << QStringList() << 5
        << QStringLiteral("Programming the file %1 FAILED\n")
        << QStringLiteral("Write error: -9 (Pipe error) Actual length: 0 Wanted length 20\n")
        << SocketConnector << ImageStart << image() << 0x20u << untouchedPage
        << QList<int>{WriteRecordCommand, FlashExitCommand};
    QTest::newRow("a verify that fails")
        << qenL3(QStringLiteral("chip 0 defect 0x1a2 0x00")) << imageFile() << QStringList() << 6
        << QStringLiteral("Programming the file %1 DONE\nVerifying FAILED at address 01a2\n") << QString()
        << SocketConnector << ImageStart << image() << 0x20u << untouchedPage
        << QList<int>{ReadRecordCommand, FlashExitCommand};

    // Bytes in the NV data area (0x4400) are written and verified.
    QTest::newRow("an image with NV data")
        << qenL3() << intelHex({{ImageStart, image()}, {0x4400, pattern(0x20, 0x40)}}) << QStringList() << 0
        << done << QString() << SocketConnector << 0x4400u << pattern(0x20, 0x40) << 0x20u << untouchedPage
        << verifiedAndReset;

    // An image without data would only erase the chip.
    QTest::newRow("an empty file")
        << qenL3() << QByteArray() << QStringList() << 4 << QStringLiteral("The file %1 holds no data\n")
        << QStringLiteral("ERROR: The file %1 holds no data\n")
        << SocketConnector << ImageStart << blank(ImageLength) << 0x20u << untouchedPage << QList<int>();
    QTest::newRow("only an end-of-file record")
        << qenL3() << QByteArray(":00000001FF\n") << QStringList() << 4
        << QStringLiteral("The file %1 holds no data\n") << QStringLiteral("ERROR: The file %1 holds no data\n")
        << SocketConnector << ImageStart << blank(ImageLength) << 0x20u << untouchedPage << QList<int>();
    // A file cut short still loads, and says so.
    QByteArray unfinished = imageFile();
    unfinished.chop(QByteArray(":00000001FF\n").size());
    QTest::newRow("no end-of-file record")
        << qenL3() << unfinished << QStringList() << 0
        << QStringLiteral("The file %1 ends without an end-of-file record\n") + done << QString()
        << SocketConnector << ImageStart << image() << 0x20u << untouchedPage << verifiedAndReset;

    // Messages: the option at fault; the transport's lines on standard error
    // only, so that the progress line stays whole.
    QTest::newRow("a value no option takes")
        << qenL3() << imageFile() << QStringList{QStringLiteral("-t"), QStringLiteral("flash")} << 1
        << ParameterError + QStringLiteral("\nOption -t: \"flash\" is not one of MODULE, ISP, EXT\n")
        << QStringLiteral("ERROR: %1\nERROR: Option -t: \"flash\" is not one of MODULE, ISP, EXT\n")
               .arg(ParameterError)
        << SocketConnector << ImageStart << blank(ImageLength) << 0x20u << untouchedPage << QList<int>();
    QTest::newRow("a status answer that does not come")
        << qenL3(QStringLiteral("fault 0x16 noanswer 0 1")) << imageFile() << QStringList() << 0 << done
        << QStringLiteral("Read error: -7 (Operation timed out) Actual length: 0 Wanted length 10\n")
        << SocketConnector << ImageStart << image() << 0x20u << untouchedPage << verifiedAndReset;

    // A status answer that comes after its time-out is not taken for the
    // next one's, and the wait for the erase goes on after it.
    QTest::newRow("a status answer that comes late")
        << qenL3(QStringLiteral("fault 0x16 late 400 6 1")) << imageFile() << QStringList() << 0 << done
        << QStringLiteral("Read error: -7 (Operation timed out) Actual length: 0 Wanted length 10\n")
        << SocketConnector << ImageStart << image() << 0x20u << untouchedPage << verifiedAndReset;

    // An image that does not fit the chip is refused before anything is
    // erased: above 64 KiB it would otherwise land on 0x0200.
    QTest::newRow("an image above 64 KiB")
        << qenL3(QStringLiteral("chip 0 flash 0x200 a5a5")) << intelHex({{ImageStart, image()}, {0x10200, pattern(4)}})
        << QStringList() << 4
        << QStringLiteral("The image does not fit the chip (QenL3 32pin 5x5mm - SMA): it ends at 0x10203\n")
        << QStringLiteral("ERROR: The image does not fit the chip (QenL3 32pin 5x5mm - SMA): it ends at 0x10203\n")
        << SocketConnector << 0x200u << QByteArray::fromHex("a5a5") << 0x20u << untouchedPage << QList<int>();
    QTest::newRow("an image past the 16 KiB flash")
        << qenL3() << intelHex({{0x3FF0, pattern(0x20)}}) << QStringList() << 4
        << QStringLiteral("The image does not fit the chip (QenL3 32pin 5x5mm - SMA): it ends at 0x400f\n")
        << QStringLiteral("ERROR: The image does not fit the chip (QenL3 32pin 5x5mm - SMA): it ends at 0x400f\n")
        << SocketConnector << 0x3FF0u << blank(0x10) << 0x20u << untouchedPage << QList<int>();
}

void TestCliProgramScenarios::scenario()
{
    QFETCH(QString, board);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, connector);
    QFETCH(uint, flashAddress);
    QFETCH(QByteArray, flash);
    QFETCH(uint, pageAddress);
    QFETCH(QByteArray, page);
    QFETCH(QList<int>, lastCommands);

    Runner runner;
    QVERIFY(runner.isValid());
    runner.setScenario(board);
    runner.setKnownBoard(Board, 0);
    const QString path = runner.writeFile(QStringLiteral("image.hex"), file);

    const Result result = runner.run(QStringList{QStringLiteral("-p"), path} + options);
    QVERIFY(result.finished);
    QCOMPARE(result.out, out.replace(QLatin1String("%1"), path));
    QCOMPARE(result.err, err.replace(QLatin1String("%1"), path));
    QCOMPARE(result.exitCode, exitCode);

    QCOMPARE(hexText(result.report.memory(Board, connector, QStringLiteral("flash"), flashAddress, flash.size())),
             hexText(flash));
    if (!page.isEmpty()) {
        QCOMPARE(hexText(result.report.memory(Board, connector, QStringLiteral("infopage"), pageAddress, page.size())),
                 hexText(page));
    }
    const QList<int> commands = result.report.commands(Board);
    if (lastCommands.isEmpty()) {
        QVERIFY(!commands.contains(FlashInitCommand));
    } else {
        QCOMPARE(commands.mid(commands.size() - lastCommands.size()), lastCommands);
        // The run ends with the flash access closed: as many exits as inits.
        QVERIFY(commands.count(FlashExitCommand) >= commands.count(FlashInitCommand));
        QVERIFY(commands.lastIndexOf(FlashInitCommand) < commands.lastIndexOf(FlashExitCommand));
    }
}

QTEST_GUILESS_MAIN(TestCliProgramScenarios)
#include "tst_cliprogramscenarios.moc"
