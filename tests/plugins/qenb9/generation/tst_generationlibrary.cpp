// The generation with our vireo_setup_cfg stand-in: the command stream of a
// configuration, a value the library refuses, and the upload to a QenB9 on
// a pseudo-terminal.
#include "dialogcatcher.h"
#include "generationfixture.h"
#include "qenb9responder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using G = QenB9Globals;

namespace {

// Copies the bytes into the vector form that QenB9Responder::splitFrames takes and that its frames
// are compared in, so a stream and what a device received can be checked frame by frame.
std::vector<uint8_t> bytesOf(const QByteArray &bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

// Each test starts from loadDefaults(), so no test relies on settings an earlier one changed in
// the shared QenB9Data instance.
class tst_GenerationLibrary : public QObject
{
    Q_OBJECT

private slots:
    void defaultsGiveValidFrames();
    void refusedValueShowsTheDialog();
    void uploadToADevice();
    void uploadFailures_data();
    void uploadFailures();
    void startSendsBesideTheCaller_data();
    void startSendsBesideTheCaller();
    void cancelEndsTheTransferAtOnce();
};

void tst_GenerationLibrary::defaultsGiveValidFrames()
{
    QVERIFY(loadDefaults());
    RecordingReporter reporter;
    GenerateConfiguration generation(QString(), 0);
    generation.setReporter(&reporter);
    QVERIFY2(generation.generate(QenB9Data::instance()), qPrintable(reporter.reports.value(0)));
    const QByteArray stream = generation.configuration();
    QVERIFY(!stream.isEmpty());
    // The whole stream must fit the generator's buffer, so a configuration that grows past
    // BufferSize fails here before any device is involved.
    QVERIFY(stream.size() <= GenerateConfiguration::BufferSize);

    // Frames back to back: a length byte inside the stream and a packet,
    // sequence numbers from 0, the CRC of the bytes before it.
    const auto frames = QenB9Responder::splitFrames(bytesOf(stream));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::vector<uint8_t> &frame = frames[i];
        // Besides the length and sequence bytes, every frame carries a two-byte CRC, and none may
        // exceed 64 bytes; the length byte counts the bytes after itself, so a 10-byte frame
        // starts with 9.
        QVERIFY(frame.size() >= 4 && frame.size() <= 64);
        QCOMPARE(std::size_t(frame[0]) + 1, frame.size());
        QCOMPARE(frame[1], uint8_t(i));
        // The CRC covers every byte before it and is stored low byte first: trailing bytes 0x34
        // 0x12 read back as 0x1234.
        QCOMPARE(QenB9Responder::crc16(frame.data(), frame.size() - 2),
                 uint16_t(frame[frame.size() - 2] | frame[frame.size() - 1] << 8));
    }
    // The last command stores into RAM.
    QCOMPARE(frames.back()[4], uint8_t(1));

    // The same again from a new generation; OTP changes the last frame only.
    GenerateConfiguration again(QString(), 0);
    again.setReporter(&reporter);
    QVERIFY(again.generate(QenB9Data::instance()));
    // Generation must be deterministic: a fresh GenerateConfiguration from unchanged data gives
    // the same stream byte for byte.
    QCOMPARE(again.configuration(), stream);

    // Switching the memory type must touch only the store command: every frame but the last stays
    // equal, and byte 4 of the last changes from 1 to 2.
    QenB9Data::instance()->dataObject(G::GeneralData, 0)->setProperty("memoryType", 1);
    GenerateConfiguration otp(QString(), 0);
    otp.setReporter(&reporter);
    QVERIFY(otp.generate(QenB9Data::instance()));
    const auto otpFrames = QenB9Responder::splitFrames(bytesOf(otp.configuration()));
    QCOMPARE(otpFrames.size(), frames.size());
    QVERIFY(std::equal(frames.begin(), frames.end() - 1, otpFrames.begin()));
    QCOMPARE(otpFrames.back()[4], uint8_t(2));
}

void tst_GenerationLibrary::refusedValueShowsTheDialog()
{
    QVERIFY(loadDefaults());
    // The library refuses 9 as a TX power; with no reporter set, the failure goes to the dialog,
    // which DialogCatcher records instead of showing.
    QenB9Data::instance()->dataObject(G::GeneralData, 0)->setProperty("txPower", 9);
    DialogCatcher catcher;
    GenerateConfiguration generation(QString(), 0);
    QVERIFY(!generation.generate(QenB9Data::instance()));
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().title, QStringLiteral("Generation failed"));
    QCOMPARE(
        catcher.dialogs.first().informative,
        QStringLiteral("Function: gap_set_tx_power\nError code: Invalid parameters\nParameters:\n"
                       "TX Power:  (-1)\nGain: 0 sec\n\n"));
    // A failed generation must leave no partial stream behind.
    QVERIFY(generation.configuration().isEmpty());
}

void tst_GenerationLibrary::uploadToADevice()
{
    QVERIFY(loadDefaults());
    QenB9Responder device;
    QVERIFY2(device.isOpen(), qPrintable(device.errorText()));
    device.setExtraEnds(2);

    RecordingReporter reporter;
    GenerateConfiguration generation(device.portName(), 0);
    generation.setReporter(&reporter);
    QVERIFY2(generation.generate(QenB9Data::instance()), qPrintable(reporter.reports.value(0)));
    QVERIFY(generation.log().contains(QStringLiteral("Com port: ") + device.portName()));

    // The device got exactly the frames of the stream, each once.
    const QByteArray stream = generation.configuration();
    // Exact vector equality: the device saw every frame, in order, with none repeated or dropped.
    QVERIFY(device.frames() == QenB9Responder::splitFrames(bytesOf(stream)));
}

void tst_GenerationLibrary::uploadFailures_data()
{
    QTest::addColumn<QString>("port"); // empty: the responder's
    QTest::addColumn<QString>("status");

    // The first row uses the responder's own port, which answers every frame with the status fault
    // set below; the other two name paths that are not usable serial ports and fail with "Invalid
    // parameters".
    QTest::newRow("the device refuses every frame") << QString() << "Unknown failure in API";
    QTest::newRow("not a terminal") << "/dev/null" << "Invalid parameters";
    QTest::newRow("no such port") << "/dev/corvo-no-such-port" << "Invalid parameters";
}

void tst_GenerationLibrary::uploadFailures()
{
    QFETCH(QString, port);
    QFETCH(QString, status);

    QVERIFY(loadDefaults());
    QenB9Responder device;
    // The default answer is set in every row, but it only matters when the generation talks to the
    // responder's port.
    QenB9Responder::Answer busy;
    busy.fault = QenB9Responder::Fault::Status;
    busy.status = 0x85;
    device.setDefaultAnswer(busy);

    RecordingReporter reporter;
    GenerateConfiguration generation(port.isEmpty() ? device.portName() : port, 0);
    generation.setReporter(&reporter);
    QVERIFY(!generation.generate(QenB9Data::instance()));
    // Whatever the cause, the report must name gen_cmds as the failing function and give the row's
    // status text.
    QVERIFY2(reporter.reports.value(0).startsWith(QStringLiteral("Function: gen_cmds\nError code: ")
                                                  + status + QStringLiteral("\n")),
             qPrintable(reporter.reports.value(0)));
    QVERIFY(generation.configuration().isEmpty());
}

void tst_GenerationLibrary::startSendsBesideTheCaller_data()
{
    QTest::addColumn<QString>("refuse");   // a general-data property set to 9, or none
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("failedStep"); // empty: success

    QTest::newRow("accepted") << QString() << true << QString();
    QTest::newRow("refused before the stream") << "txPower" << false << "gap_set_tx_power";
    // The device takes nothing: the stream step fails on its thread.
    QTest::newRow("refused by the device") << "busy" << true << "gen_cmds";
}

void tst_GenerationLibrary::startSendsBesideTheCaller()
{
    QFETCH(QString, refuse);
    QFETCH(bool, started);
    QFETCH(QString, failedStep);

    QVERIFY(loadDefaults());
    QenB9Responder device;
    QVERIFY2(device.isOpen(), qPrintable(device.errorText()));
    // "busy" is not a property name: it selects a refusal by the device instead of one by the
    // library.
    if (refuse == QLatin1String("busy")) {
        QenB9Responder::Answer busy;
        busy.fault = QenB9Responder::Fault::Status;
        busy.status = 0x85;
        device.setDefaultAnswer(busy);
    } else if (!refuse.isEmpty()) {
        // For the "txPower" row this sets txPower to 9, which the library refuses before any
        // thread starts, so start() returns false.
        QenB9Data::instance()->dataObject(G::GeneralData, 0)->setProperty(refuse.toLatin1().constData(), 9);
    }

    RecordingReporter reporter;
    GenerateConfiguration generation(device.portName(), 0);
    generation.setReporter(&reporter);
    QSignalSpy finished(&generation, &GenerateConfiguration::finished);
    // start() tells whether the transfer went to another thread; a refusal before the stream is
    // reported synchronously through the reporter, with no finished signal.
    QCOMPARE(generation.start(QenB9Data::instance()), started);
    QCOMPARE(generation.isRunning(), started);
    // Nothing is reported before the caller's events run again.
    QCOMPARE(finished.size(), 0);
    // Only a started generation emits finished, so waiting is done only then, for at most ten
    // seconds.
    if (started)
        QVERIFY(finished.wait(10000));
    QVERIFY(!generation.isRunning());

    if (failedStep.isEmpty()) {
        QCOMPARE(finished.takeFirst(), QVariantList{true});
        QVERIFY(reporter.reports.isEmpty());
        QVERIFY(device.frames() == QenB9Responder::splitFrames(bytesOf(generation.configuration())));
    } else {
        // finished is emitted once for a started generation that fails, and never for one refused
        // before starting.
        QCOMPARE(finished.size(), started ? 1 : 0);
        if (started)
            QCOMPARE(finished.takeFirst(), QVariantList{false});
        QCOMPARE(reporter.reports.size(), 1);
        QVERIFY2(reporter.reports.first().startsWith(QStringLiteral("Function: ") + failedStep),
                 qPrintable(reporter.reports.first()));
        QVERIFY(generation.configuration().isEmpty());
    }
}

void tst_GenerationLibrary::cancelEndsTheTransferAtOnce()
{
    QVERIFY(loadDefaults());
    QenB9Responder device;
    // An answer that never ends: the library would wait 5568 ms for it.
    device.setLine(QenB9Responder::Line::Trickle);
    RecordingReporter reporter;
    GenerateConfiguration generation(device.portName(), 0);
    generation.setReporter(&reporter);
    QSignalSpy finished(&generation, &GenerateConfiguration::finished);
    QVERIFY(generation.start(QenB9Data::instance()));
    // Waiting for the first frame makes sure the cancel comes in the middle of the transfer, while
    // the library is waiting on the endless answer.
    QVERIFY(device.waitForFrames(1, 5000));

    QElapsedTimer clock;
    clock.start();
    // cancel() must return within a second instead of after the library's wait, returning false; a
    // second call with nothing running also returns false.
    QVERIFY(!generation.cancel());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QVERIFY(!generation.isRunning());
    QVERIFY(!generation.cancel());
    // Written to the log, reported to nobody.
    QVERIFY2(generation.log().contains(QStringLiteral("Function: gen_cmds\nError code: Unknown failure in API\n")),
             qPrintable(generation.log()));
    QVERIFY(generation.log().contains(QStringLiteral("The transfer was cancelled.\n")));
    // Delivers any queued signal, so the check below would see a finished signal that cancel() had
    // posted.
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 0);
    QVERIFY(reporter.reports.isEmpty());
    // Only the frame in flight reached the device; nothing was sent after the cancel.
    QCOMPARE(device.frames().size(), std::size_t(1));
}

// QTEST_MAIN provides main(), which runs each private slot in turn, calling a slot's _data
// function first to fill its rows.
QTEST_MAIN(tst_GenerationLibrary)
#include "tst_generationlibrary.moc"
