/*
 * Keeps the page's editors, the process-wide CurrentInput record and the simulator's
 * ParameterTable in step. Edits go from the editors' signals into CurrentInput through the store
 * slots, which ask the SimulationRunner for a run. Before each run the runner calls writeInput,
 * which copies CurrentInput, fixed chip settings and values of the general data into the table.
 * Each result comes back to updateGuiConsumptionNumbers, which shows it, tells an open plot dialog
 * to redraw and starts the highlight fade. m_loading and `active` both gate
 * requestRefreshInputAndRecalculate, so filling the editors in load() asks for only the one run at
 * its end.
 */
#include "currentapplication.h"
#include "ui_currentapplication.h"

#include "currentplotdialog.h"

#include <qenb9data.h>
#include <qenb9globals.h>

#include <configurationdx.h>
#include <currentconsumptionsimulator.h>
#include <currentinput.h>
#include <intervalboxranges.h>
#include <parametertable.h>
#include <simulationrunner.h>
#include <wholenumbervalidator.h>

#include <QMessageBox>
#include <QPointer>

#include <limits>

namespace {

// The chip settings this page does not let the user change.
constexpr int SlaveClockAccuracyPpm = 250;
constexpr int WindowLimitPpm = 100;
// Runs are made with the DC/DC converter off.
constexpr int SimulationMode = 1;

// The simulator's parameter keys that the page writes.
enum ParameterKey {
    // Keys passed to ParameterTable::setValue in writeInput; each run writes every one of them.
    KeyBatteryCharge = 0,
    KeyAdvertisingInterval = 49,
    KeyAdvertisingPayload = 50,
    KeyConnectionInterval = 56,
    KeySlaveLatency = 57,
    KeyMasterClockAccuracy = 58,
    KeySlaveClockAccuracy = 59,
    KeyWindowLimit = 60,
    KeyPercentSleeping = 65,
    KeyAdvertisingShareOfAwakeTime = 66,
    KeyEncryption = 67,
    KeyApplicationLatency = 141,
    KeyRcCalibration = 142
};

// What a TX power setting shows and which of the chip's transmitter
// currents it makes the one in use.
struct TxPowerSetting
{
    // Shown on the TX power label; the two keys pick the transmitter current a run uses, one for
    // each converter state.
    int dBm;
    int dcDcOffSourceKey;   // copied into key 4
    int dcDcOnSourceKey;    // copied into key 3
};

// The general data's txPower is a position in the TXPower enumeration; a
// missing or unknown one counts as 0 dBm.
TxPowerSetting txPowerSetting(const QObject *generalData)
{
    // A property that is missing or not a number leaves ok false, and then -1 is asked for rather
    // than position 0, so such a txPower does not read as the enumeration's first value.
    bool ok = false;
    const int position = generalData->property("txPower").toInt(&ok);
    switch (QenB9Globals::enumValueAt(QStringLiteral("TXPower"), ok ? position : -1)) {
    case QenB9Globals::TXPower__18dBm:
        return {-18, 12, 11};
    case QenB9Globals::TXPower__12dBm:
        return {-12, 10, 9};
    case QenB9Globals::TXPower__6dBm:
        return {-6, 8, 7};
    default:
        return {0, 6, 5};
    }
}

// Looked up again on each call, so load() and every run read the general data object held at that
// moment.
QObject *generalData()
{
    return QenB9Data::instance()->dataObject(QenB9Globals::GeneralData, 0);
}

// The advertising packet carries the local name and 8 bytes more.
int advertisingPayloadLength(const QObject *generalData)
{
    // size() counts UTF-16 code units: a six-letter name such as "Sensor" gives 14.
    return generalData->property("localName").toString().size() + 8;
}

// Slave latency in connection events; 0 when it is not a number.
int connectedSlaveLatency(const QObject *generalData)
{
    return generalData->property("connectedSlaveLatency").toInt();
}

QString number(int value)
{
    return QStringLiteral("%1").arg(value);
}

} // namespace

CurrentApplication::CurrentApplication(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::currentApplicationWidget)
{
    m_ui->setupUi(this);
    // A child of the page; its result labels and preparation are set before any run can be
    // requested, and from here the page writes those labels only through showResult and showText.
    m_runner = new SimulationRunner(this);
    m_runner->setResultLabels({m_ui->totalAverageCurrent, m_ui->fromRfLabel, m_ui->fromIdleLabel,
                               m_ui->fromLinkLayerLabel, m_ui->fromSleepingLabel,
                               m_ui->fromHostProcessingLabel, m_ui->batteryLifeTimeLabel,
                               m_ui->batteryLifeTimeYearsLabel});
    // Runs writeInput on each run's simulator before the run; its return value, SimulationMode,
    // goes back to the runner.
    m_runner->setPreparation(
            [this](CurrentConsumptionSimulator *simulator) { return writeInput(simulator); });
    connect(m_runner, &SimulationRunner::resultReady, this,
            &CurrentApplication::updateGuiConsumptionNumbers);
    // A rerun the runner asks for passes the same gate as any request, so it is dropped while
    // loading or while the tab is not current.
    connect(m_runner, &SimulationRunner::rerunDue, this,
            &CurrentApplication::requestRefreshInputAndRecalculate);
    m_timeSplit = {m_ui->partTimeAdvertising, m_ui->partTimeConnection, m_ui->partTimeSleeping,
                   m_ui->timedistributionDoubleSlider};
    // A label paints its palette background only with auto-fill on; the fade passes this label to
    // each of its steps.
    m_ui->batteryLifeTimeYearsLabel->setAutoFillBackground(true);
    connect(&m_fadeTimer, &QTimer::timeout, this, &CurrentApplication::fadeoutColorOfUpdatedFields);
    setupControls();
    // What a file gives is what the boxes can show.
    CurrentInput::instance()->setRanges(intervalBoxRanges(m_ui->connectionIntevalDoubleSpinBox,
                                                          m_ui->advertisingIntervalDoubleSpinBox));

    // The page owns this configuration; the table is given it here and is deleted before it in the
    // destructor.
    m_parameterSet = new ConfigurationDx;
    ParameterTable::instance()->setConfiguration(m_parameterSet);
}

CurrentApplication::~CurrentApplication()
{
    // The editors outlive this part of the page by a moment: what they
    // emit while they go (an edit that loses the focus finishes) must not
    // reach it.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);

    delete m_plotDialog;
    m_plotDialog = nullptr;
    // A run still going on reads the parameter table: it is told to stop
    // and waited for before the table goes.
    m_runner->stop();
    delete m_ui;

    // Both singletons go only after the runner has stopped, and the table goes before
    // m_parameterSet, which it was given.
    delete CurrentInput::instance();
    delete ParameterTable::instance();
    delete m_parameterSet;
}

// The two validators let through whole numbers up to INT_MAX. The value editors store on each
// change, which is each keystroke in the line edits; the time-split controls have slots of their
// own.
void CurrentApplication::setupControls()
{
    SpanSlider *slider = m_ui->timedistributionDoubleSlider;
    m_timeSplit.setUpSlider();

    // Shown only when a result reports too few connection events; the next normal result hides it
    // again.
    m_ui->notEnoughConnectionIntervalsLabel->hide();

    m_ui->batteryChargeLineEdit->setValidator(
            new WholeNumberValidator(std::numeric_limits<int>::max(), this));
    m_ui->masters32kHzClockAccuracyPpmLineEdit->setValidator(
            new WholeNumberValidator(std::numeric_limits<int>::max(), this));

    // textChanged also fires on setText in load(), which is why storeAllValuesToDataObject returns
    // while m_loading is set.
    connect(m_ui->batteryChargeLineEdit, &QLineEdit::textChanged, this,
            &CurrentApplication::storeAllValuesToDataObject);
    connect(m_ui->masters32kHzClockAccuracyPpmLineEdit, &QLineEdit::textChanged, this,
            &CurrentApplication::storeAllValuesToDataObject);
    connect(m_ui->connectionIntevalDoubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            this, &CurrentApplication::storeAllValuesToDataObject);
    connect(m_ui->advertisingIntervalDoubleSpinBox,
            QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CurrentApplication::storeAllValuesToDataObject);
    // The upper handle sets the sleeping share, the lower one the advertising share.
    connect(slider, &SpanSlider::upperPositionChanged, this,
            &CurrentApplication::storeNewSleepFromSlider);
    connect(slider, &SpanSlider::lowerPositionChanged, this,
            &CurrentApplication::storeNewAdvertisingFromSlider);
    // These fields store only when editing ends, not on each keystroke.
    connect(m_ui->partTimeAdvertising, &QLineEdit::editingFinished, this,
            &CurrentApplication::storeNewAdvertisingFrromLineEdit);
    connect(m_ui->partTimeSleeping, &QLineEdit::editingFinished, this,
            &CurrentApplication::storeNewSleepFromLineEdit);
}

void CurrentApplication::expandTreeView()
{
}

void CurrentApplication::load()
{
    m_loading = true;
    // A copy: the boxes filled after the time split get the values read here, even if slots
    // reached while the split is shown change the record.
    const CurrentInput input = *CurrentInput::instance();
    m_ui->batteryChargeLineEdit->setText(number(input.batteryCharge()));
    m_ui->connectionIntevalDoubleSpinBox->setValue(input.connectionInterval());
    m_ui->masters32kHzClockAccuracyPpmLineEdit->setText(number(input.master32KhzClockAccuracy()));
    // Its request returns at once, since m_loading is still set.
    loadTimeDistribution();
    m_ui->advertisingIntervalDoubleSpinBox->setValue(input.advertisingInterval());
    // Matches the runs, which are made with the converter off, rather than anything the user
    // chose.
    m_ui->dcDcEnabledLabel->setText(QStringLiteral("No"));

    const QObject *general = generalData();
    m_ui->slaveLatencyLabel->setText(number(connectedSlaveLatency(general)));
    m_ui->windowLimitng->setText(QStringLiteral("Enabeled (%1 ppm)").arg(WindowLimitPpm));
    m_ui->txPowerLabel->setText(number(txPowerSetting(general).dBm));
    m_ui->deviceSecurityLabel->setText(tr("Authentication and encryption"));
    m_ui->slave32kHzClockAccuracyPpmLabel->setText(number(SlaveClockAccuracyPpm));
    m_ui->advertisingPayloadLabel->setText(number(advertisingPayloadLength(general)));
    // Cleared before the request, which would otherwise return at once.
    m_loading = false;

    requestRefreshInputAndRecalculate();
}

// Reads all five editors whenever any one of them changes, not just the one that did.
void CurrentApplication::storeAllValuesToDataObject()
{
    if (m_loading)
        return;
    CurrentInput *input = CurrentInput::instance();
    const CurrentInput before = *input;
    // Text that is not a number, such as an empty field while the user retypes, gives 0, which is
    // stored and run with.
    input->setBatteryCharge(m_ui->batteryChargeLineEdit->text().toInt(nullptr, 10));
    input->setConnectionInterval(m_ui->connectionIntevalDoubleSpinBox->value());
    input->setMaster32KhzClockAccuracy(m_ui->masters32kHzClockAccuracyPpmLineEdit->text().toInt());
    // Always 0: the page has no editor for it.
    input->setApplicationLatency(0);
    input->setAdvertisingInterval(m_ui->advertisingIntervalDoubleSpinBox->value());
    // A box that tells its value again unchanged (Return in it) changes
    // nothing to run for.
    if (!input->sameInputs(before))
        requestRefreshInputAndRecalculate();
}

// A request made while loading or while the tab is not current is dropped, not kept for later.
void CurrentApplication::requestRefreshInputAndRecalculate()
{
    if (m_loading || !active)
        return;
    m_runner->request();
}

// The simulator passed in is not used. Every value comes from a copy of CurrentInput, the
// constants above and the general data as it is now.
int CurrentApplication::writeInput(CurrentConsumptionSimulator *)
{
    const CurrentInput input = *CurrentInput::instance();
    const QObject *general = generalData();
    ParameterTable *table = ParameterTable::instance();

    table->setValue(KeyBatteryCharge, input.batteryCharge());
    table->setValue(KeyRcCalibration, 1.0);
    // Both intervals are divided by 1000 for the table: 7.5 in the connection box is written as
    // 0.0075.
    table->setValue(KeyConnectionInterval, input.connectionInterval() / 1000.0);
    table->setValue(KeyMasterClockAccuracy, input.master32KhzClockAccuracy());
    table->setValue(KeyApplicationLatency, input.applicationLatency());
    table->setValue(KeySlaveClockAccuracy, SlaveClockAccuracyPpm);
    table->setValue(KeyPercentSleeping, input.percentOfTimeSleeping());
    table->setValue(KeyAdvertisingShareOfAwakeTime, input.advertisingShareOfAwakeTime());
    table->setValue(KeyAdvertisingInterval, input.advertisingInterval() / 1000.0);
    // Slave latency and payload length are read at each run, while their labels change only in
    // load().
    table->setValue(KeySlaveLatency, connectedSlaveLatency(general));
    table->setValue(KeyWindowLimit, WindowLimitPpm);
    table->setValue(KeyEncryption, 1.0);
    table->setValue(KeyAdvertisingPayload, advertisingPayloadLength(general));

    // For example, -12 dBm selects source key 10 with the converter off and 9 with it on.
    const TxPowerSetting txPower = txPowerSetting(general);
    table->selectTxCurrentDcDcOff(txPower.dcDcOffSourceKey);
    table->selectTxCurrentDcDcOn(txPower.dcDcOnSourceKey);
    return SimulationMode;
}

// exec() runs a nested event loop in which the page can be destroyed, and self tells whether it
// was. While the dialog is open, m_plotDialog lets the destructor delete it, and each new result
// redraws it through the connection below.
void CurrentApplication::openShowPlotsDialog()
{
    QPointer<CurrentApplication> self(this);
    QPointer<CurrentPlotDialog> dialog = new CurrentPlotDialog(this);
    m_plotDialog = dialog;
    dialog->setSimulatedPhases(m_runner->timeline(), m_runner->timelineOwner());
    connect(this, &CurrentApplication::currentConsumptionModelChanged, dialog,
            &CurrentPlotDialog::replot);
    dialog->replot();
    dialog->exec();
    // The page (and the dialog with it) may have gone meanwhile.
    if (!self)
        return;
    // Deleted here: as a child of the page it would otherwise stay, still connected to the page's
    // signal, until the page goes.
    delete dialog;
    m_plotDialog = nullptr;
}

// Shows the record's time split on the fields and the slider, then asks for a run.
void CurrentApplication::loadTimeDistribution()
{
    m_timeSplit.show(*CurrentInput::instance());
    requestRefreshInputAndRecalculate();
}

// The handle's position becomes the sleeping percentage; showing the split again brings the other
// fields and the slider in line with it.
void CurrentApplication::storeNewSleepFromSlider(int position)
{
    CurrentInput::instance()->setPercentOfTimeSleeping(TimeSplitControls::sleepingAt(position));
    loadTimeDistribution();
}

void CurrentApplication::storeNewAdvertisingFromSlider(int position)
{
    CurrentInput::instance()->setPercentOfTimeAdvertising(TimeSplitControls::advertisingAt(position));
    loadTimeDistribution();
}

void CurrentApplication::storeNewSleepFromLineEdit()
{
    // A text that is no number changes nothing and stays as typed; a field
    // the user only passed through changes nothing either.
    if (m_timeSplit.storeTypedSleeping(CurrentInput::instance()))
        loadTimeDistribution();
}

void CurrentApplication::storeNewAdvertisingFrromLineEdit()
{
    // Stores, and shows and runs again, only when the typed advertising share was taken.
    if (m_timeSplit.storeTypedAdvertising(CurrentInput::instance()))
        loadTimeDistribution();
}

void CurrentApplication::startFade()
{
    // A new result while a fade is running starts it over from its first step.
    m_fadeTimer.stop();
    m_fade.begin();
    m_fadeTimer.setInterval(FadeHighlight::StepMs);
    m_fadeTimer.start();
}

void CurrentApplication::fadeoutColorOfUpdatedFields()
{
    // step() returns false after the last step, which stops the timer.
    if (!m_fade.step(m_ui->batteryLifeTimeYearsLabel))
        m_fadeTimer.stop();
}

void CurrentApplication::updateGuiConsumptionNumbers(QVector<double> result)
{
    // A result needs at least six values, and shorter ones are ignored. A sixth value of -1 marks
    // too few connection events; anything else is a normal result.
    if (result.size() < 6)
        return;

    if (result.at(5) == -1) {
        // Only the first such result in a row opens a box: the flag stays set until a normal
        // result clears it, so -1, -1, normal, -1 shows two boxes.
        if (m_notEnoughEventsReported)
            return;
        // Set before the box opens: a result that comes while it is open
        // is the same news and shows no second box.
        m_notEnoughEventsReported = true;
        // The result labels show "-", so no earlier numbers stay on display.
        m_runner->showText(QStringLiteral("-"));
        m_ui->notEnoughConnectionIntervalsLabel->show();
        // The box is a child of the page and runs its own event loop; if the page goes meanwhile,
        // the box goes with it, box turns null and the delete does nothing.
        QPointer<QMessageBox> box = new QMessageBox(
                QMessageBox::Information, tr("Not enough connection events"),
                tr("There are not enough connection events to process all events with the "
                   "periods you have entered. Please enter higher periods, or lower connection "
                   "interval."),
                QMessageBox::Ok, this);
        box->exec();
        delete box;
        return;
    }

    m_ui->notEnoughConnectionIntervalsLabel->hide();
    m_notEnoughEventsReported = false;
    m_runner->showResult(result);
    // Redraws an open plot dialog through the connection made in openShowPlotsDialog.
    emit currentConsumptionModelChanged();
    startFade();
}
