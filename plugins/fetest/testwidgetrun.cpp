// The test run of the front-end test page: the RF test firmware goes onto
// the module, then 3-byte frames through the motherboard's SPI master set
// the test up, start and stop it and ask for the RX sensitivity result.
//
// Frames: [1, index, value] sets test parameter 1..9; [2, mode, 0] selects
// and [3, mode, 0] starts a mode; [4, 0, 0] stops; [5, 1, 0] sets up RX
// sensitivity after its packet, [6, i, byte] and [7, i, byte] carry the
// packet's content and address; [8, 0, 0] asks for the result, whose three
// bytes are read 10 ms later.
#include "testwidget.h"

#include "spinbox.h"

#include "connectionmanager.h"
#include "motherboard.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace {

enum Command : uchar {
    CommandSetParameter = 1,
    CommandSelectMode = 2,
    CommandStartMode = 3,
    CommandStop = 4,
    CommandRxSensitivitySetup = 5,
    CommandContentByte = 6,
    CommandAddressByte = 7,
    CommandGetResult = 8
};

// Pattern source of parameter 5: PN9 (2 would be a random generator).
constexpr char patternPn9 = 1;
constexpr int resultPollMs = 1000;
constexpr int resultReadDelayMs = 10;
constexpr int firmwareStartMs = 2000;
// Result values: up to 9999 a bit error rate in hundredths of a percent,
// up to 10099 a failed measurement, above that not finished.
constexpr uint highestRate = 9999;
constexpr uint highestFailure = 10099;

// The mode byte of commands 2 and 3 for a test type.
uchar modeOf(int testType)
{
    switch (testType) {
    case TestWidget::TypeTxCarrier:
    case TestWidget::TypeRxCarrier:
        return 2;
    case TestWidget::TypeTxModulated:
    case TestWidget::TypeChannelSweep:
        return 1;
    case TestWidget::TypeRxSensitivity:
        return 4;
    default:
        return 0;
    }
}

// Waits without letting events in: the firmware's timing must not depend on
// what the event loop would run meanwhile.
void busyWait(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
    }
}

char itemData(const QComboBox *selector)
{
    return char(selector->currentIndex() >= 0 ? selector->currentData().toInt() : 0);
}

} // namespace

void TestWidget::startTest()
{
    // The firmware flow of an earlier Start Test goes on until its operation
    // reports back, also after a cancel, and the test it leads to acts on
    // the board it bound: nothing of this run may change before it ends.
    if (running)
        return;
    // A result poll of an earlier run must not reach the board while its
    // thread programs the firmware: the progress dialog lets timers run.
    testRunning = false;
    ++runNumber;

    // Only a listed board is bound: with none listed, none was chosen.
    if (deviceSelector->currentIndex() < 0) {
        showBoardNotConnected();
        return;
    }
    const int boardId = deviceSelector->currentData().toInt();
    setBoard(boardId);
    if (!motherboard) {
        showBoardNotConnected();
        return;
    }
    runBegun = true;
    runBoardId = boardId;
    const bool started = programHexOntoChip(motherboard->rfTestFileName(), QStringLiteral("hex"),
                                            tr("Programming the RF Test firmware"), tr("Test firmware on chip"),
                                            tr("Programming of test firmware went wrong"), boardId, 0);
    if (!started)
        emit logmessage(CorvoStudio::LogError, tr("Will not start test"));
}

void TestWidget::programmingFinished(bool success)
{
    if (!success) {
        emit logmessage(CorvoStudio::LogError, tr("Will not start test"));
        return;
    }
    // The firmware starts after the reset that ended programming.
    busyWait(firmwareStartMs);
    if (!runBoardListed()) {
        reportTestNotStarted();
        return;
    }
    emit logmessage(CorvoStudio::LogStatus, tr("Starting test"));
    setUpWritten = true;

    const char parameters[9] = {
        char(channel->value()),
        char(minChannel->value()),
        char(maxChannel->value()),
        itemData(modulationSelector),
        patternPn9,
        itemData(rxTxSelector),
        itemData(powerSelector),
        itemData(dataRateSelector),
        char(timePerChannel->value()),
    };
    sendParameters(parameters, 9);

    bool setupOk = true;
    const uchar mode = modeOf(testType);
    if (testType == TypeRxSensitivity && setUpWritten) {
        setResultText(tr("N/A"));
        setupOk = sendAddress();
        if (setupOk)
            setupOk = sendContent();
        scheduleResultPoll();
        sendSetUpFrame(CommandRxSensitivitySetup, 1, 0);
    }
    waitFrameGap();
    sendSetUpFrame(CommandSelectMode, mode, 0);
    waitFrameGap();
    if (!setupOk) {
        emit logmessage(CorvoStudio::LogError, tr("Something went wrong in test initialization"));
        return;
    }
    sendSetUpFrame(CommandStartMode, mode, 0);
    if (!setUpWritten) {
        // Nothing runs on the board: the result poll of this run is dropped.
        ++runNumber;
        reportTestNotStarted();
        return;
    }
    testRunning = true;
}

bool TestWidget::runBoardListed() const
{
    // The firmware's start is waited for without letting events in, so the
    // departure of a board that left meanwhile has not reached the page
    // yet; the board library has let it go by then.
    return motherboard && ConnectionManager::Instance()->getBoardByID(runBoardId) == motherboard;
}

void TestWidget::reportTestNotStarted()
{
    emit logmessage(CorvoStudio::LogError, tr("The test did not start: the board is not connected"));
    showBoardNotConnected();
}

void TestWidget::sendParameters(const char *values, int count)
{
    for (int i = 0; i < count; ++i) {
        waitFrameGap();
        sendSetUpFrame(CommandSetParameter, uchar(i + 1), uchar(values[i]));
    }
}

bool TestWidget::sendAddress()
{
    return sendPacketPart(addressEdit, int(sizeof defaultAddress), CommandAddressByte, tr("To short address"),
                          tr("The address indicated is to short.\r\nThe address need to be 5 bytes"));
}

bool TestWidget::sendContent()
{
    return sendPacketPart(contentEdit, int(sizeof defaultContent), CommandContentByte, tr("To short content"),
                          tr("The content indicated is to short.\r\nThe content need to be 32 bytes"));
}

bool TestWidget::sendPacketPart(const QLineEdit *edit, int byteCount, uchar command, const QString &title,
                                const QString &text)
{
    if (edit && sendHexBytes(edit->text(), byteCount, command))
        return true;
    QMessageBox::warning(this, title, text, QMessageBox::Abort, QMessageBox::NoButton);
    return false;
}

bool TestWidget::sendHexBytes(const QString &text, int byteCount, uchar command)
{
    const QString digits = QString(text).remove(QLatin1Char(' '));
    if (digits.size() != 2 * byteCount)
        return false;
    for (int i = 0; i < byteCount; ++i) {
        waitFrameGap();
        bool ok = false;
        const int value = digits.mid(2 * i, 2).toInt(&ok, 16);
        sendSetUpFrame(command, uchar(i), ok ? uchar(value) : 0);
    }
    return true;
}

void TestWidget::stopTest()
{
    // The test this page started runs on the board it began on. Before the
    // page started one, Stop acts on the board of the current entry: the
    // page's address names a test type, not a board, so the binding the
    // page was made with names no board the user chose.
    if (!runBegun) {
        if (deviceSelector->currentIndex() < 0) {
            showBoardNotConnected();
            return;
        }
        setBoard(deviceSelector->currentData().toInt());
    }
    if (!motherboard) {
        showBoardNotConnected();
        return;
    }
    sendFrame(CommandStop, 0, 0);
    emit logmessage(CorvoStudio::LogStatus, tr("Test stopped"));
    testRunning = false;
}

void TestWidget::getResults()
{
    if (!motherboard) {
        showBoardNotConnected();
        return;
    }
    sendFrame(CommandGetResult, 0, 0);
    QThread::msleep(resultReadDelayMs);
    char reply[3] = {0, 0, 0};
    motherboard->spiMaster(0, 3, nullptr, reply);

    const uchar status = uchar(reply[0]);
    if ((status & 0x03) != 0x03) {
        if (testRunning)
            scheduleResultPoll();
        return;
    }
    const uint value = uint(uchar(reply[1])) + 256u * uint(uchar(reply[2]));
    if (value > highestFailure && testRunning) {
        scheduleResultPoll();
        return;
    }
    if (value <= highestRate) {
        const QString rate = QString::number(value / 100.0, 'g', 6);
        setResultText(tr("%1%").arg(rate));
        testRunning = false;
        emit logmessage(CorvoStudio::LogStatus, tr("RX sensitivity test done. Bit error rate: %1%").arg(rate));
        return;
    }
    setResultText(tr("ERROR"));
    testRunning = false;
    emit logmessage(CorvoStudio::LogError, tr("There was an error when running the RX sensitivity check."));
    emit logmessage(CorvoStudio::LogError, tr("Check that all settings are correct and try again"));
}

void TestWidget::scheduleResultPoll()
{
    // The page is the timer's context: a page that was left is not polled.
    const int run = runNumber;
    QTimer::singleShot(resultPollMs, this, [this, run] {
        if (run == runNumber)
            getResults();
    });
}

void TestWidget::setResultText(const QString &text)
{
    // Only the RX sensitivity page has a result.
    if (resultLabel)
        resultLabel->setText(text);
}

bool TestWidget::sendFrame(uchar command, uchar argument1, uchar argument2)
{
    // Only a message box of the set-up lets events in, and with them the
    // board's disconnection: a frame for a board that has gone is dropped.
    if (!motherboard)
        return false;
    char frame[3] = {char(command), char(argument1), char(argument2)};
    return motherboard->spiMaster(3, 0, frame, nullptr);
}

void TestWidget::sendSetUpFrame(uchar command, uchar argument1, uchar argument2)
{
    // A set-up that lost a frame is not completed: the firmware would run a
    // test set up in part.
    if (setUpWritten)
        setUpWritten = sendFrame(command, argument1, argument2);
}

void TestWidget::waitFrameGap() const
{
    busyWait(frameGapMs);
}
