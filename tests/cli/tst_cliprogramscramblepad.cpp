// The program operation with a scrambled file (.ehex) and the scramble pad
// file that the board library's settings name ("Hex/ScramblePadFile"): a
// pad file of up to 32 KB scrambles the image, one reaching further is
// refused before the tool takes memory for its reach.

#include "clirunner.h"
#include "scrambledstream.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace clitest;

namespace {

const QString Board = QStringLiteral("QENM5-SCRAMBLED");
constexpr uint ImageStart = 0x100;
constexpr int ImageLength = 0xC0;
constexpr int MaxPadLength = 32 * 1024;

// A pad file holds its pad below its highest address; the byte there is not
// taken.
QByteArray padOf(const QMap<uint, QByteArray> &runs)
{
    uint highest = 0;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        highest = qMax(highest, it.key() + uint(it.value().size()) - 1);
    QByteArray pad(int(highest), char(0xFF));
    for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
        for (int i = 0; i < it.value().size() && it.key() + uint(i) < highest; ++i)
            pad[int(it.key()) + i] = it.value().at(i);
    }
    return pad;
}

} // namespace

class TestCliProgramScramblePad : public QObject
{
    Q_OBJECT

private slots:
    void padFileWithinItsLength();
    void farPadFileIsRefused_data();
    void farPadFileIsRefused();

private:
    Runner *makeRunner(const QMap<uint, QByteArray> &padRuns);
    std::unique_ptr<Runner> m_runner;
    QString m_padFile;
};

Runner *TestCliProgramScramblePad::makeRunner(const QMap<uint, QByteArray> &padRuns)
{
    m_runner.reset(new Runner);
    m_runner->setScenario(qenL3Board(Board));
    m_runner->setKnownBoard(Board, 0);
    m_padFile = m_runner->writeFile(QStringLiteral("pad.hex"), intelHex(padRuns));
    m_runner->setLibrarySetting(QStringLiteral("Hex/ScramblePadFile"), m_padFile);
    // The tool takes a few MB; reading a pad by the reach of its file took
    // up to 2 GB.
    m_runner->setDataLimit(128 * 1024 * 1024);
    return m_runner.get();
}

void TestCliProgramScramblePad::padFileWithinItsLength()
{
    // The longest pad: 32 KB below a byte at 0x8000. The image programs
    // only when the tool unscrambles it with this very pad.
    const QMap<uint, QByteArray> padRuns{{0, pattern(MaxPadLength, 0x31)}, {MaxPadLength, "\x01"}};
    const QByteArray pad = padOf(padRuns);
    QCOMPARE(pad.size(), MaxPadLength);
    Runner *runner = makeRunner(padRuns);
    // The records run past the end of the pad, so the image's bytes are
    // scrambled at positions that wrap round: a pad one byte shorter or
    // longer gives other bytes.
    const QByteArray filler = pattern(255, 0x40);
    QList<QByteArray> records;
    for (int used = 0; used < MaxPadLength; used += 3 + filler.size())
        records << scrambledstream::record(0x2000, filler);
    records << scrambledstream::record(ImageStart, pattern(ImageLength));
    const QString file = runner->writeFile(QStringLiteral("image.ehex"), scrambledstream::stream(pad, records));

    const Result result = runner->run({QStringLiteral("-p"), file});
    QVERIFY(result.finished);
    QCOMPARE(result.errorLines(), QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("flash"), ImageStart, ImageLength), pattern(ImageLength));
    QCOMPARE(result.report.memory(Board, 0, QStringLiteral("flash"), 0x2000, filler.size()), filler);
}

void TestCliProgramScramblePad::farPadFileIsRefused_data()
{
    QTest::addColumn<uint>("farAddress");
    QTest::newRow("just beyond 32 KB") << 0x8001u;
    QTest::newRow("256 MB") << 0x10000000u;
    QTest::newRow("2 GB less a byte") << 0x7FFFFFFFu;
    QTest::newRow("2 GB") << 0x80000000u;
    QTest::newRow("the last address") << 0xFFFFFFFFu;
}

void TestCliProgramScramblePad::farPadFileIsRefused()
{
    QFETCH(uint, farAddress);
    Runner *runner = makeRunner({{0, pattern(16)}, {farAddress, "\x12"}});
    const QString file = runner->writeFile(
        QStringLiteral("image.ehex"),
        scrambledstream::stream(pattern(16), {scrambledstream::record(ImageStart, pattern(ImageLength))}));

    // The refusal costs the time of reading a small file: within a second
    // of processor time (reading by the file's reach took 4 s and more),
    // and the run ends within a generous bound however busy the machine.
    runner->setCpuLimit(1);
    QElapsedTimer timer;
    timer.start();
    const Result result = runner->run({QStringLiteral("-p"), file}, 20000);
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(result.finished);
    QVERIFY2(!result.crashed, qPrintable(result.err));
    QCOMPARE(result.errorLines(),
             QStringLiteral("ERROR: The scramble pad file %1 reaches address 0x%2, beyond the 32768 bytes a pad holds\n")
                 .arg(m_padFile)
                 .arg(farAddress, 4, 16, QLatin1Char('0')));
    QCOMPARE(result.exitCode, 4);
    // Nothing was erased or sent to the chip.
    const QList<int> commands = result.report.commands(Board);
    QVERIFY(!commands.contains(FlashInitCommand));
    QVERIFY(!commands.contains(ChipEraseCommand));
    QVERIFY(result.report.isEmpty(Board, 0, QStringLiteral("flash")));
}

QTEST_GUILESS_MAIN(TestCliProgramScramblePad)
#include "tst_cliprogramscramblepad.moc"
