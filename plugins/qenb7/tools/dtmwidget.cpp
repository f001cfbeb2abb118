#include "dtmwidget.h"
#include "ui_dtmwidget.h"

#include "devicechoice.h"
#include "ftdiportreset.h"
#include "motherboard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSerialPort>

namespace {

// Direct Test Mode over its 2-wire UART: 2-byte commands and events.
constexpr uchar TransmitterTest = 0x80;
constexpr uchar ReceiverTest = 0x40;
constexpr uchar TestEnd = 0xC0;
constexpr uchar PacketReport = 0x80;
constexpr int ConstantCarrier = 3;
// A wait for an event polls every millisecond, this many times.
constexpr int EventPolls = 600;
// The module that runs the test firmware (QenB2).
constexpr int DtmModuleId = 125;

} // namespace

// One test step: Start/Stop or a sweep step. While it runs, requests to
// start, stop or delete the page are held back; a page deleted outright
// inside a wait is noticed through the guard and never touched again.
class DTMStep
{
public:
    explicit DTMStep(DTMWidget *page)
        : page(page)
    {
        ++page->stepDepth;
    }
    ~DTMStep()
    {
        if (page)
            page->stepEnded();
    }
    bool pageGone() const { return !page; }

private:
    QPointer<DTMWidget> page;
};

DTMWidget::DTMWidget(QWidget *parent)
    : BaseWidget(parent)
    , ui(new Ui::DTMwidget)
{
    serialPort = new QSerialPort(this);
    sweepTimer.setSingleShot(true);
    // A step every sweep time, never early.
    sweepTimer.setTimerType(Qt::PreciseTimer);
    initUi();
    connectSignals();
}

DTMWidget::~DTMWidget()
{
    serialPort->close();
    delete ui;
}

void DTMWidget::initUi()
{
    ui->setupUi(this);
    // The motherboards with the module the DTM firmware is for.
    boardChoice = new DeviceChoice(ui->programBoardSelector, [] {
        return DeviceChoice::motherboardEntries(
            [](MotherBoard *board) { return board->getModuleTypeConnected() == DtmModuleId; });
    });
    // Serial ports of the QenB9 kit cable are marked and preferred.
    auto *rule = new QObject(ui->comport);
    rule->setProperty("vid", 0x0403);
    rule->setProperty("pid", 0x91C1);
    rule->setProperty("highlight", QStringLiteral("QenB9"));
    ui->comport->addHighlightRule(rule);
    setHeaderFont(ui->headerLabel);
    ui->singleDummyWidget->show();
    ui->sweepDummyWidget->hide();
    ui->payloadModel->addItem(tr("Constant carrier"), 3);
    ui->payloadModel->addItem(tr("PRBS9"), 0);
    ui->payloadModel->addItem(tr("10101010"), 2);
    ui->payloadModel->addItem(tr("11110000"), 1);
    ui->channel->setValue((ui->channel->maximum() + ui->channel->minimum()) / 2);
    guiupdate();
}

void DTMWidget::connectSignals()
{
    connect(ui->programButton, &QPushButton::clicked, this, &DTMWidget::programSTIOntoChip);
    connect(ui->tx, &QRadioButton::toggled, this, &DTMWidget::guiupdate);
    connect(ui->single, &QRadioButton::toggled, ui->singleDummyWidget, &QWidget::setVisible);
    connect(ui->sweep, &QRadioButton::toggled, ui->sweepDummyWidget, &QWidget::setVisible);
    connect(ui->payloadModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DTMWidget::guiupdate);
    connect(ui->startButton, &QPushButton::clicked, this, &DTMWidget::startTest);
    connect(ui->refreshComportListButton, &QPushButton::clicked, ui->comport, &ComportSelectorComboBox::boardUpdate);
    connect(&sweepTimer, &QTimer::timeout, this, &DTMWidget::nextChannel);
}

QString DTMWidget::helpPage()
{
    return QStringLiteral("bluetooth/doc/direct_test_mode");
}

QString DTMWidget::title()
{
    return tr("Direct Test Mode UART interface");
}

bool DTMWidget::event(QEvent *event)
{
    // The host deletes a page it leaves with deleteLater(); a step waiting
    // for its event must end first.
    if (event->type() == QEvent::DeferredDelete && stepDepth > 0) {
        deleteRequested = true;
        return true;
    }
    return BaseWidget::event(event);
}

void DTMWidget::stepEnded()
{
    if (--stepDepth > 0)
        return;
    if (deleteRequested) {
        deleteLater();
        return;
    }
    if (toggleRequested) {
        toggleRequested = false;
        if (testRunning != requestedRunning)
            QMetaObject::invokeMethod(this, &DTMWidget::startTest, Qt::QueuedConnection);
    }
}

void DTMWidget::boardUpdate()
{
    boardChoice->refresh();
}

void DTMWidget::programSTIOntoChip()
{
    // Only a listed board is programmed: with none listed, none was chosen.
    if (ui->programBoardSelector->currentIndex() < 0) {
        showBoardNotConnected();
        return;
    }
    const int boardId = ui->programBoardSelector->currentData().toInt();
    programHexOntoChip(QStringLiteral("set_in_test_mode.hex"), QStringLiteral("hex"),
                       tr("Programming the DTM selector firmware"),
                       tr("DTM selector is now programmed onto the device."),
                       tr("Programming the DTM selector firmware went wrong"), boardId, 0);
}

void DTMWidget::guiupdate()
{
    const bool idle = !testRunning;
    ui->tx->setEnabled(idle);
    for (QWidget *widget : {static_cast<QWidget *>(ui->rx), static_cast<QWidget *>(ui->single),
                            static_cast<QWidget *>(ui->sweep), static_cast<QWidget *>(ui->channel),
                            static_cast<QWidget *>(ui->minChannel), static_cast<QWidget *>(ui->maxChannel),
                            static_cast<QWidget *>(ui->sweeptime), static_cast<QWidget *>(ui->comport)})
        widget->setEnabled(idle);
    const bool transmit = ui->tx->isChecked() && idle;
    ui->payloadModel->setEnabled(transmit);
    ui->packetLength->setEnabled(transmit && ui->payloadModel->currentData().toInt() != ConstantCarrier);
    ui->startButton->setText(testRunning ? tr("Stop test") : tr("Start test"));
}

void DTMWidget::startTest()
{
    if (stepDepth > 0) {
        // Clicked while a step waits for its event: acts after the step.
        if (!toggleRequested) {
            toggleRequested = true;
            requestedRunning = !testRunning;
        }
        return;
    }
    DTMStep step(this);
    if (ui->single->isChecked())
        toggleSingle();
    else
        toggleSweep();
    if (step.pageGone())
        return;
    guiupdate();
}

void DTMWidget::toggleSingle()
{
    if (testRunning)
        endTest();
    else if (beginTest())
        sendTestSetup(uchar(ui->channel->value()));
}

void DTMWidget::toggleSweep()
{
    if (testRunning) {
        endTest();
    } else if (beginTest()) {
        currentChannel = ui->minChannel->value();
        nextChannel();
    }
}

bool DTMWidget::beginTest()
{
    QPointer<DTMWidget> alive(this);
    if (!openPort() || !alive)
        return false;
    testRunning = true;
    guiupdate();
    return true;
}

void DTMWidget::endTest()
{
    QPointer<DTMWidget> alive(this);
    testRunning = false;
    // A sweep step that is still pending does not run.
    sweepTimer.stop();
    sendTestEnd();
    if (alive)
        closePort();
}

void DTMWidget::nextChannel()
{
    DTMStep step(this);
    sweepStepActive = true;
    // Ends the test on the previous channel; its report is that channel's.
    if (testRunning) {
        sendTestEnd();
        if (step.pageGone())
            return;
    }
    if (testRunning) {
        sendTestSetup(uchar(currentChannel));
        if (step.pageGone())
            return;
    }
    if (testRunning) {
        sweepTimer.start(ui->sweeptime->value() * 1000);
        if (++currentChannel > ui->maxChannel->value())
            currentChannel = ui->minChannel->value();
    }
    sweepStepActive = false;
}

void DTMWidget::readyToRead()
{
    timerFired = true;
}

bool DTMWidget::openPort()
{
    serialPort->close();
    const QString port = ui->comport->portName();
    serialPort->setPortName(port);
    testPort = FtdiPortReset::identify(port);
    serialPort->setBaudRate(QSerialPort::Baud19200);
    serialPort->setFlowControl(QSerialPort::NoFlowControl);
    serialPort->setParity(QSerialPort::NoParity);
    serialPort->setDataBits(QSerialPort::Data8);
    serialPort->setStopBits(QSerialPort::OneStop);
    resetBoard(true);
    if (!serialPort->open(QIODevice::ReadWrite) && !serialPort->isOpen())
        serialPort->open(QIODevice::ReadWrite);
    if (serialPort->isOpen())
        return true;
    QMessageBox::warning(this, tr("Could not open"), tr("Could not open the selected COM port. Aborting"),
                         QMessageBox::Ok);
    return false;
}

void DTMWidget::closePort()
{
    serialPort->close();
    resetBoard(false);
}

void DTMWidget::resetBoard(bool pulse)
{
    FtdiPortReset::drive(testPort, pulse ? FtdiPortReset::Pulse : FtdiPortReset::Release);
}

void DTMWidget::sendTestSetup(uchar channel)
{
    if (!serialPort->isOpen())
        serialPort->open(QIODevice::ReadWrite);
    const int lengthAndPattern = ui->packetLength->value() * 4 + ui->payloadModel->currentData().toInt();
    const char command[2] = {char(uchar((ui->tx->isChecked() ? TransmitterTest : ReceiverTest) + channel)),
                             char(uchar(lengthAndPattern % 256))};
    if (serialPort->write(command, 2) != 2)
        return;
    serialPort->flush();
    // The device's status event is not examined.
    readEvent();
}

void DTMWidget::sendTestEnd()
{
    if (!serialPort->isOpen())
        serialPort->open(QIODevice::ReadWrite);
    const char command[2] = {char(TestEnd), 0x00};
    if (serialPort->write(command, 2) != 2)
        return;
    serialPort->flush();
    QPointer<DTMWidget> alive(this);
    const bool answered = readEvent();
    if (!alive || !answered)
        return;
    const bool receive = ui->rx->isChecked();
    if (eventLength > 0 && receive) {
        if (eventBytes[0] & PacketReport)
            ui->reportLabel->setText(QStringLiteral("%1").arg(((eventBytes[0] & 0x7F) << 8) + eventBytes[1]));
        else
            ui->reportLabel->setText(tr("An error has occured"));
    } else {
        ui->reportLabel->setText(receive ? tr("An error has occured") : tr("N/A"));
    }
}

bool DTMWidget::readEvent()
{
    QPointer<DTMWidget> alive(this);
    eventLength = 0;
    for (int pass = 0; pass < EventPolls && serialPort->bytesAvailable() < 2; ++pass) {
        timerFired = false;
        QTimer::singleShot(1, this, &DTMWidget::readyToRead);
        do {
            // No user input: a click waits until the step is over.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
            if (!alive)
                return false;
        } while (!timerFired);
    }
    // Input held back during the wait is delivered once the step is over;
    // the GLib event dispatcher looks at it again only when woken.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    if (serialPort->bytesAvailable() < 2) {
        testRunning = false;
        sweepTimer.stop();
        QMessageBox::critical(this, tr("Serial port problems"),
                              tr("An error has occured in the serial connection.\r\n"
                                 "Please ensure that everything is connected correctly"),
                              QMessageBox::Ok);
        if (!alive)
            return false;
        ui->reportLabel->setText(tr("A UART read error has occured."));
        guiupdate();
        return false;
    }
    eventLength = int(serialPort->read(reinterpret_cast<char *>(eventBytes), 2));
    return true;
}
