// The production upload tool vireo_cfg: its command line and refusals, and
// the transfer to a QenB9 responder on a pseudo-terminal with the wire
// bytes, retransmissions, time-out and report, and its end on lines that
// never answer as a QenB9 does.
#include "qenb9responder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Bytes = std::vector<uint8_t>;
using Fault = QenB9Responder::Fault;

// The exit code stays -1 and the lines stay empty when the tool was killed or did not exit
// normally.
struct Run
{
    int exitCode = -1;
    QStringList lines;
};

// The tool's run; one that has not ended within timeoutMs is killed and has
// no exit code.
Run runTool(const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess tool;
    // Standard output and standard error go to one channel, in the order the tool wrote them.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(VIREO_CFG), arguments);
    Run run;
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        // After the kill, waitForFinished() lets the process be reaped before the QProcess is
        // destroyed.
        tool.waitForFinished();
        return run;
    }
    if (tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    // Splitting on '\n' leaves an empty last element after the final newline, which is why usage
    // ends with "".
    run.lines = QString::fromLatin1(tool.readAll()).split(QLatin1Char('\n'));
    return run;
}

// Whether lines holds expected, in that order (other lines between them).
bool holdsInOrder(const QStringList &lines, const QStringList &expected)
{
    // Each expected line is searched from just after the previous match, by exact equality, so
    // repeated lines must appear as often as they are expected.
    int at = 0;
    for (const QString &line : expected) {
        at = lines.indexOf(line, at);
        if (at < 0) {
            qWarning() << "missing line" << line;
            return false;
        }
        ++at;
    }
    return true;
}

Bytes join(const std::vector<Bytes> &frames)
{
    Bytes all;
    for (const Bytes &frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

// A frame of the configuration library: command code, fragment byte, piece.
Bytes frame(uint8_t seqno, std::initializer_list<uint8_t> command)
{
    // commandFrame adds four bytes to the command: 60 command bytes give a 64-byte frame. In the
    // frames read below, byte 0 is the length, byte 1 is the sequence number and the last two
    // bytes are the CRC.
    return QenB9Responder::commandFrame(seqno, Bytes(command));
}

QString hex(const Bytes &bytes)
{
    // Gives for example "[ 0A FF ]": uppercase, two digits for each byte, each followed by a
    // space.
    QString text = QStringLiteral("[ ");
    for (uint8_t byte : bytes)
        text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return text + QLatin1Char(']');
}

// Both CRCs are printed with the first byte on the wire as the high byte.
QString hex4(uint16_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

class Fixture
{
public:
    // QVERIFY2 in a constructor only returns from the constructor. A failure is recorded, and the
    // test goes on with a device that is not open.
    Fixture() { QVERIFY2(device.isOpen(), qPrintable(device.errorText())); }

    QString file(const Bytes &bytes)
    {
        // The same path is used on every call, so a later call overwrites the earlier file.
        const QString path = folder.filePath(QStringLiteral("configuration.bin"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
        return path;
    }

    Run upload(const Bytes &bytes, int timeoutMs = 60000)
    {
        // The tool gets the port first and the file second.
        return runTool({port(), file(bytes)}, timeoutMs);
    }
    QString port() const { return device.portName(); }

    QTemporaryDir folder;
    QenB9Responder device;
};

const QStringList usage = {
    "QenB9 configuration utility",
    "",
    "Usage: vireo_cfg <port> <file>",
    "Where <port> is:",
    "                 \"/dev/ttySx\" (built-in serial ports)",
    "                 \"/dev/ttyUSBx\" (USB serial adapters)",
    "And <file> is the path to the file containing the configuration",
    "",
};

// The line of 78 hyphens that frames the report's header; its presence shows that the header was
// written.
const QString dashes(78, QLatin1Char('-'));

} // namespace

class tst_VireoCfg : public QObject
{
    Q_OBJECT

private slots:
    void usageText_data();
    void usageText();
    void refusals_data();
    void refusals();
    void largestFile();
    void transferAndReport();
    void retransmissionReasons_data();
    void retransmissionReasons();
    void abortAfterFiveAnswers_data();
    void abortAfterFiveAnswers();
    void endsOnAnyLine_data();
    void endsOnAnyLine();
    void framesOutsideTheBounds_data();
    void framesOutsideTheBounds();
};

void tst_VireoCfg::usageText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("one") << QStringList{"/dev/ttyUSB0"};
    // Any argument count other than two gives exactly the usage text and exit code 1.
    QTest::newRow("three") << QStringList{"/dev/ttyUSB0", "a.config", "b.config"};
}

void tst_VireoCfg::usageText()
{
    QFETCH(QStringList, arguments);
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines, usage);
}

void tst_VireoCfg::refusals_data()
{
    QTest::addColumn<QString>("file");      // "valid", "missing", "empty", "folder", "65535"
    QTest::addColumn<QString>("port");      // empty: the responder's
    QTest::addColumn<QStringList>("lines"); // in this order; %1 is the file's path
    QTest::addColumn<bool>("report");       // the report's header is written

    QTest::newRow("missing file") << "missing" << QString()
                                  << QStringList{"Opening: %1", "ERROR: No such file or directory"}
                                  << false;
    QTest::newRow("empty file") << "empty" << QString()
                                << QStringList{"Opening: %1", "Error: Success",
                                               "ERROR: Invalid file"}
                                << false;
    QTest::newRow("a folder") << "folder" << QString()
                              << QStringList{"Opening: %1", "Error: Is a directory",
                                             "ERROR: Is a directory"}
                              << false;
    QTest::newRow("65535 bytes") << "65535" << QString()
                                 << QStringList{"Opening: %1", "ERROR: Not enough memory"} << false;
    QTest::newRow("port name of 128 characters")
        << "valid" << QString(128, QLatin1Char('p'))
        << QStringList{"ERROR: COM port conversion failed (127 : 128)"} << false;
    QTest::newRow("port that is no terminal")
        << "valid" << "/dev/null"
        << QStringList{"Opening: %1", dashes, " Vireo Setup Configuration Transmission report",
                       "tcgetattr failed: Inappropriate ioctl for device"}
        << true;
    QTest::newRow("port that is not there")
        << "valid" << "ttyCorvoMissing"
        << QStringList{"Opening: %1", dashes, "open failed: No such file or directory"} << true;
}

void tst_VireoCfg::refusals()
{
    QFETCH(QString, file);
    QFETCH(QString, port);
    QFETCH(QStringList, lines);
    QFETCH(bool, report);

    Fixture fixture;
    // One valid frame by default. The other kinds replace the path, and "empty" and "65535"
    // overwrite the same file.
    QString path = fixture.file(frame(0, {1, 0}));
    if (file == QLatin1String("missing"))
        path = fixture.folder.filePath(QStringLiteral("missing.config"));
    else if (file == QLatin1String("empty"))
        path = fixture.file({});
    else if (file == QLatin1String("folder"))
        path = fixture.folder.path();
    else if (file == QLatin1String("65535"))
        path = fixture.file(Bytes(65535, 0x05));

    // An empty port column means the responder's own pseudo-terminal.
    const Run run = runTool({port.isEmpty() ? fixture.port() : port, path});
    QCOMPARE(run.exitCode, 1);
    lines.replaceInStrings(QStringLiteral("%1"), path);
    QVERIFY(holdsInOrder(run.lines, lines));
    // The header line is present only in the rows where the tool got as far as starting its
    // report.
    QCOMPARE(run.lines.contains(dashes), report);
    QVERIFY(!run.lines.contains(QStringLiteral("CFG FAILED")));
    // No refusal may put a single byte on the line.
    QVERIFY(fixture.device.received().empty());
}

void tst_VireoCfg::largestFile()
{
    // 65534 bytes, one byte less than the tool's buffer: 1023 frames of 64
    // bytes and one of 62.
    Fixture fixture;
    std::vector<Bytes> frames;
    // The sequence byte wraps every 256 frames, since uint8_t(1023) is 255, so sequence numbers
    // repeat over the upload.
    for (int i = 0; i < 1023; ++i)
        frames.push_back(QenB9Responder::commandFrame(uint8_t(i), Bytes(60, uint8_t(i))));
    frames.push_back(QenB9Responder::commandFrame(uint8_t(1023), Bytes(58, 0x11)));
    const Bytes stream = join(frames);
    // 1023 frames of 64 bytes make 65472 bytes; adding 62 gives 65534.
    QCOMPARE(stream.size(), std::size_t(65534));

    const Run run = fixture.upload(stream);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(holdsInOrder(run.lines,
                         {"CFG OK", "Frames TX: 1024", "Frames RX: 1024", "Retransmissions: 0"}));
    // The device must have parsed back exactly the frames that were sent, in order.
    QVERIFY(fixture.device.frames() == frames);
}

void tst_VireoCfg::transferAndReport()
{
    // Frames of the configuration library's form: a command in two pieces
    // (the device answers TRANSACTION_CONTINUE to the first), bytes that
    // travel escaped, a last short command; and END bytes between answers.
    Fixture fixture;
    // The responder sends three extra END bytes. The received-byte count below is three less than
    // what was sent.
    fixture.device.setExtraEnds(3);
    std::vector<Bytes> frames
        = {frame(0, {0x02, 0x80, 0xFF, 0x41}), frame(1, {0x02, 0x01, 0xFE, 0xFD, 0xFC}),
           frame(2, {0x1F, 0x00, 0x01})};
    // A frame whose CRC holds a byte to escape, so the answer's echo does too.
    for (uint8_t extra = 0; frames.size() < 4; ++extra) {
        const Bytes candidate = frame(3, {0x11, 0x00, extra});
        const uint8_t low = candidate[candidate.size() - 2];
        const uint8_t high = candidate[candidate.size() - 1];
        if (low >= 0xFE || high >= 0xFE)
            frames.push_back(candidate);
    }
    const Run run = fixture.upload(join(frames));
    QCOMPARE(run.exitCode, 0);

    // On the wire: each frame SLIP-coded once, nothing else.
    Bytes wire;
    // Each frame is SLIP-encoded on its own and the results are joined, so the comparison allows
    // no extra or repeated bytes.
    for (const Bytes &f : frames) {
        const Bytes coded = QenB9Responder::slipEncode(f);
        wire.insert(wire.end(), coded.begin(), coded.end());
    }
    QVERIFY(fixture.device.received() == wire);
    QVERIFY(fixture.device.frames() == frames);
    const Bytes sent = fixture.device.sent();
    const Bytes escapedEnd{QenB9Responder::Esc, QenB9Responder::EscEnd};
    const Bytes escapedEsc{QenB9Responder::Esc, QenB9Responder::EscEsc};
    // The answers echo the command CRC, so at least one escaped pair must appear in what the
    // device sent.
    QVERIFY(std::search(sent.begin(), sent.end(), escapedEnd.begin(), escapedEnd.end())
                != sent.end()
            || std::search(sent.begin(), sent.end(), escapedEsc.begin(), escapedEsc.end())
                != sent.end());

    // The report: header, each command and its accepted answer, and the
    // counters of every byte and frame.
    QCOMPARE(run.lines.value(1), dashes);
    QCOMPARE(run.lines.value(2), QStringLiteral(" Vireo Setup Configuration Transmission report"));
    // The time stamp has a three-letter day and month and a space-padded day of the month,
    // followed by "(UTC)".
    QVERIFY(QRegularExpression(
                QStringLiteral(
                    "^ Generated: \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4} \\(UTC\\)$"))
                .match(run.lines.value(3))
                .hasMatch());
    QCOMPARE(run.lines.value(4), dashes);
    QStringList expected;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes &f = frames[i];
        // As printed, the first CRC byte on the wire is the high byte.
        const uint16_t crc = uint16_t(f[f.size() - 2] << 8 | f[f.size() - 1]);
        // The expected answer holds its length, the echoed sequence number, status 1 for the first
        // frame and 2 for the rest, and the command CRC in wire order. Its own CRC is appended low
        // byte first, so the 7 bytes carry a length byte of 6, counting the bytes after it.
        Bytes answer{6, f[1], uint8_t(i == 0 ? 1 : 2), f[f.size() - 2], f[f.size() - 1]};
        const uint16_t answerCrc = QenB9Responder::crc16(answer.data(), answer.size());
        answer.push_back(uint8_t(answerCrc & 0xFF));
        answer.push_back(uint8_t(answerCrc >> 8));
        expected << QStringLiteral("CMD: len=%1 seqno=%2").arg(f[0]).arg(f[1]) << hex(f)
                 << QStringLiteral("RSP: len=6 seqno=%1 status=%2 cmd_crc=0x%3 crc=0x%4")
                        .arg(f[1])
                        .arg(i == 0 ? QStringLiteral("TRANSACTION_CONTINUE")
                                    : QStringLiteral("TRANSACTION_COMPLETE"))
                        .arg(hex4(crc), hex4(uint16_t(answerCrc << 8 | answerCrc >> 8)))
                 << hex(answer);
    }
    QVERIFY(holdsInOrder(run.lines, expected));
    // The END bytes after the last answer are never read.
    QVERIFY(holdsInOrder(run.lines,
                         {"CFG OK", QStringLiteral("Total bytes TX: %1").arg(wire.size()),
                          QStringLiteral("Total bytes RX: %1").arg(sent.size() - 3), "Frames TX: 4",
                          "Frames RX: 4", "Retransmissions: 0"}));
    const int okAt = run.lines.indexOf(QStringLiteral("CFG OK"));
    // The elapsed time line comes right after "CFG OK".
    QVERIFY(QRegularExpression(QStringLiteral("^Time elapsed: \\d+ ms$"))
                .match(run.lines.value(okAt + 1))
                .hasMatch());
    // Every byte is logged as it goes.
    QCOMPARE(run.lines.count(QStringLiteral("TX: 0xFF")),
             int(std::count(wire.begin(), wire.end(), 0xFF)));
    QCOMPARE(
        int(run.lines.filter(QRegularExpression(QStringLiteral("^RX: 0x[0-9A-F]{2}$"))).size()),
        int(sent.size()) - 3);
}

void tst_VireoCfg::retransmissionReasons_data()
{
    QTest::addColumn<int>("fault");
    // The value is used as the status for Status faults and as the length for the length faults;
    // other faults ignore it.
    QTest::addColumn<int>("value"); // status, length
    QTest::addColumn<QString>("reason");

    QTest::newRow("answer cut short")
        << int(Fault::Truncated) << 5 << "sf_send_cmd: size mismatch, retransmission";
    // 70 is beyond the 64 bytes the tool accepts for an answer.
    QTest::newRow("answer beyond 64 bytes") << int(Fault::Padded) << 70
                                            << "sf_send_cmd: size mismatch, retransmission";
    QTest::newRow("answer shorter than a response")
        << int(Fault::Raw) << 0 << "sf_send_cmd: size mismatch, retransmission";
    QTest::newRow("sequence number")
        << int(Fault::WrongSeqno) << 0 << "sf_send_cmd: seqno mismatch, retransmission";
    QTest::newRow("CRC echo swapped") << int(Fault::SwappedCrcEcho) << 0
                                      << "sf_send_cmd: crc mismatch, retransmission";
    // Every status other than the two transaction statuses leads to a retransmission, 0x00
    // included.
    QTest::newRow("status SUCCESS")
        << int(Fault::Status) << 0x00 << "sf_send_cmd: status = 0x00, retransmission";
    QTest::newRow("status CRC mismatch")
        << int(Fault::Status) << 0x87 << "sf_send_cmd: status = 0x87, retransmission";
    QTest::newRow("unknown status")
        << int(Fault::Status) << 0x42 << "sf_send_cmd: status = 0x42, retransmission";
}

void tst_VireoCfg::retransmissionReasons()
{
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(QString, reason);

    Fixture fixture;
    // CRC bytes that differ, so swapping them shows.
    Bytes first;
    // The loop starts with an empty frame and tries values until the two CRC bytes differ, so a
    // swapped echo cannot match by chance.
    for (uint8_t extra = 0; first.empty() || first[first.size() - 2] == first[first.size() - 1];
         ++extra)
        first = frame(0, {0x05, 0x00, extra});
    const Bytes second = frame(1, {0x1F, 0x00, 0x01});

    QenB9Responder::Answer answer;
    answer.fault = Fault(fault);
    answer.status = uint8_t(value);
    answer.length = value;
    // Two bytes whose length byte fits them: no response record.
    answer.bytes = {1, 0};
    // The faulty answer is used once: the retransmitted frame gets a normal answer and the upload
    // completes.
    fixture.device.setAnswer(0, answer);

    const Run run = fixture.upload(join({first, second}));
    // One retransmission still ends in success: three frames in each direction.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.count(reason), 1);
    QVERIFY(holdsInOrder(run.lines, {QStringLiteral("CMD: len=%1 seqno=0").arg(first[0]), reason,
                                     QStringLiteral("CMD: len=%1 seqno=0").arg(first[0]), "CFG OK",
                                     "Frames TX: 3", "Frames RX: 3", "Retransmissions: 1"}));
    QVERIFY(fixture.device.frames() == std::vector<Bytes>({first, first, second}));
}

void tst_VireoCfg::abortAfterFiveAnswers_data()
{
    QTest::addColumn<bool>("brokenCrc");
    QTest::addColumn<QString>("reason");

    QTest::newRow("device busy") << false << "sf_send_cmd: status = 0x85, retransmission";
    QTest::newRow("frame with a broken CRC")
        << true << "sf_send_cmd: status = 0x87, retransmission";
}

void tst_VireoCfg::abortAfterFiveAnswers()
{
    QFETCH(bool, brokenCrc);
    QFETCH(QString, reason);

    Fixture fixture;
    Bytes first = frame(0, {0x05, 0x00, 0x10});
    if (brokenCrc) {
        // Flipping a bit of the CRC makes every answer report the CRC status 0x87.
        first.back() ^= 0x01;
    } else {
        QenB9Responder::Answer busy;
        busy.fault = Fault::Status;
        busy.status = 0x85;
        // Every answer is busy, so retrying never helps.
        fixture.device.setDefaultAnswer(busy);
    }
    const Run run = fixture.upload(join({first, frame(1, {0x1F, 0x00, 0x01})}));
    QCOMPARE(run.exitCode, 1);
    // Five answers are logged before the tool gives up, and the sixth transmission never goes out.
    QCOMPARE(run.lines.count(reason), 5);
    QVERIFY(holdsInOrder(
        run.lines, {reason, "sf_send_cmd: too many retransmissions, aborting", "CFG FAILED"}));
    QVERIFY(!run.lines.contains(QStringLiteral("CFG OK")));
    // Only the first command was sent, five times; the second never left.
    QVERIFY(fixture.device.frames() == std::vector<Bytes>(5, first));
}

void tst_VireoCfg::endsOnAnyLine_data()
{
    // -1 means a device that stays silent; other values choose a kind of line.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("boundMs");     // from the start of the program to its end
    QTest::addColumn<QStringList>("lines"); // the report's last lines, in this order
    QTest::addColumn<int>("transmissions");

    // Rows that wait for the deadline (5 s without a byte, 5568 ms for an
    // answer that never ends) are the slow ones.
    QTest::newRow("silent") << -1 << 7000
                            << QStringList{"RX: none", "sf_send_cmd: failed to receive frame", "CFG FAILED"}
                            << 1;
    // Noise without an END byte ends each read as a size mismatch, so the command goes out five
    // times.
    QTest::newRow("noise without an END byte")
        << int(QenB9Responder::Line::Noise) << 3000
        << QStringList{"sf_send_cmd: size mismatch, retransmission",
                       "sf_send_cmd: too many retransmissions, aborting", "CFG FAILED"}
        << 5;
    QTest::newRow("garbage") << int(QenB9Responder::Line::Garbage) << 3000
                             << QStringList{"sf_send_cmd: too many retransmissions, aborting", "CFG FAILED"}
                             << 5;
    // The trickle never lets the tool see a full answer and ends on the receive deadline after one
    // transmission.
    QTest::newRow("a byte every 200 ms, never an END byte")
        << int(QenB9Responder::Line::Trickle) << 7500
        << QStringList{"RX: 0x55", "RX: none", "sf_send_cmd: failed to receive frame", "CFG FAILED"} << 1;
    // The line disappears after the first answer byte, so the read fails with an I/O error.
    QTest::newRow("gone in the middle of an answer")
        << int(QenB9Responder::Line::Vanish) << 3000
        << QStringList{"RX: 0x06", "read failed: Input/output error", "sf_send_cmd: failed to receive frame",
                       "CFG FAILED"}
        << 1;
}

void tst_VireoCfg::endsOnAnyLine()
{
    QFETCH(int, line);
    QFETCH(int, boundMs);
    QFETCH(QStringList, lines);
    QFETCH(int, transmissions);

    Fixture fixture;
    if (line < 0) {
        QenB9Responder::Answer silent;
        silent.fault = Fault::Silent;
        fixture.device.setDefaultAnswer(silent);
    } else {
        fixture.device.setLine(QenB9Responder::Line(line));
    }
    const Bytes first = frame(0, {0x05, 0x00});
    QElapsedTimer clock;
    clock.start();
    // runTool gets 5 s beyond the bound, so a tool that overruns fails the elapsed check below
    // rather than being killed.
    const Run run = fixture.upload(join({first, frame(1, {0x1F, 0x00, 0x01})}), boundMs + 5000);
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(run.exitCode, 1);
    // The bound covers the process start as well as the run.
    QVERIFY2(elapsed < boundMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    QVERIFY(holdsInOrder(run.lines, lines));
    QCOMPARE(run.lines.count(QStringLiteral("CFG FAILED")), 1);
    QVERIFY(!run.lines.contains(QStringLiteral("CFG OK")));
    // At most 130 bytes read for each of at most five answers.
    QVERIFY2(run.lines.filter(QRegularExpression(QStringLiteral("^RX: 0x"))).size() <= 5 * 130,
             qPrintable(QString::number(run.lines.size())));
    // The first command only, as often as the line made it go out. The tool
    // may have ended on an answer the line sent before the device read the
    // last transmission from its side of the line.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.device.frames() == std::vector<Bytes>(std::size_t(transmissions), first), 2000);
}

void tst_VireoCfg::framesOutsideTheBounds_data()
{
    // The good frame is 6 bytes (two command bytes plus four), so each message gives offset 6.
    QTest::addColumn<QByteArray>("tail"); // after one good frame
    QTest::addColumn<QString>("line");

    QTest::newRow("length byte 2")
        << QByteArray("\x02\x01\x00", 3)
        << "sf_send_cmd: invalid frame length 2 at offset 6 (3 bytes left)";
    // The length byte 0x40 and the 64 bytes after it make 65 bytes, one more than the 64-byte
    // frames largestFile sends.
    QTest::newRow("frame of 65 bytes")
        << QByteArray(1, '\x40') + QByteArray(64, '\x01')
        << "sf_send_cmd: invalid frame length 64 at offset 6 (65 bytes left)";
    // A length of 10 needs more bytes than the 4 left in the file.
    QTest::newRow("past the end of the file")
        << QByteArray("\x0A\x01\x02\x03", 4)
        << "sf_send_cmd: invalid frame length 10 at offset 6 (4 bytes left)";
    QTest::newRow("a lone length byte")
        << QByteArray(1, '\x05')
        << "sf_send_cmd: invalid frame length 5 at offset 6 (1 bytes left)";
}

void tst_VireoCfg::framesOutsideTheBounds()
{
    QFETCH(QByteArray, tail);
    QFETCH(QString, line);

    Fixture fixture;
    const Bytes first = frame(0, {0x01, 0x00});
    Bytes stream = first;
    stream.insert(stream.end(), tail.begin(), tail.end());
    // The tool checks each frame when it reaches it, so the good frame is sent before the bad one
    // is refused.
    const Run run = fixture.upload(stream);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(holdsInOrder(run.lines, {line, "CFG FAILED"}));
    // Only the good frame went out.
    QVERIFY(fixture.device.frames() == std::vector<Bytes>({first}));
}

QTEST_MAIN(tst_VireoCfg)
#include "tst_vireocfg.moc"
