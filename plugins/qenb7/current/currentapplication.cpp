/*
 * Runs the current consumption page. It shows the stored inputs and hardware settings, writes
 * every edit back into the shared CurrentInput, and has the SimulationRunner recompute whenever an
 * input really changes. At the start of each run the runner calls writeParameters(), which fills
 * the shared ParameterTable and adds one simulator process per characteristic period. The result
 * comes back through updateGuiConsumptionNumbers(), which shows it, updates an open plot dialog
 * and starts the highlight fade. The loading and active flags gate every recalculation, and a chip
 * revision change made during a run waits in pendingConfiguration until the next run starts.
 */
#include "currentapplication.h"
#include "ui_currentapplication.h"

#include "currentplotdialog.h"
#include "spinboxdelegate.h"

#include "attributeserver.h"
#include "attributeserveradapter.h"
#include "attributeservermodel.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "devicesettings.h"
#include "devicesetupwidget.h"
#include "hardwaresettings.h"
#include "pipe.h"
#include "serviceinstance.h"

#include <configurationcx.h>
#include <configurationdx.h>
#include <currentconsumptionsimulator.h>
#include <currentinput.h>
#include <currentmodel.h>
#include <parametertable.h>

#include <intervalboxranges.h>
#include <simulationrunner.h>
#include <wholenumbervalidator.h>

#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>

#include <iterator>
#include <limits>
#include <utility>

namespace {

// The tree model's current-consumption mode.
constexpr bool CurrentConsumptionMode = true;
// The tree column that holds a period; it gets the spin box editor and is refreshed when the
// connection interval changes.
constexpr int PeriodColumn = 2;
constexpr int PeriodColumnWidth = 100;

// The simulator's parameter keys that the page writes.
enum ParameterKey {
    // The values are table keys, not positions.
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
    KeyApplicationLatency = 141
};

// The transmitter currents of the initial TX power setting (-18, -12, -6
// and 0 dBm): the keys copied into key 3 (DC/DC on) and key 4 (DC/DC off).
struct TxCurrentKeys
{
    int dcDcOn;
    int dcDcOff;
};
// Indexed by HardwareSettings::initialTxPower: setting 1 (-12 dBm) copies key 9 into key 3 and key
// 10 into key 4.
constexpr TxCurrentKeys txCurrentKeys[] = {{11, 12}, {9, 10}, {7, 8}, {5, 6}};

// The window limits the simulator knows, in ppm.
constexpr int knownWindowLimits[] = {0, 10, 20, 30, 40, 50, 75, 100};

// A stored period (ms) in whole µs, truncated: 0 for none (not positive,
// or no number at all). One beyond 2^62 µs (some 146 000 years) is held
// there: no run comes near it.
qint64 periodMicroseconds(double ms)
{
    // 2^62 is exact as a double, so the cap converts back to qint64 without leaving its range.
    constexpr double Longest = double(qint64(1) << 62);
    const double us = ms * 1000;
    // Written as !(us >= 1) so that NaN, which fails every comparison, also gives 0. For example
    // 0.0004 ms is 0.4 µs and gives 0, and 2.5 ms gives 2500.
    if (!(us >= 1))
        return 0;
    // The conversion truncates toward zero: 1.0009 ms is about 1000.9 µs and gives 1000.
    return us >= Longest ? qint64(Longest) : qint64(us);
}

} // namespace

CurrentApplication::CurrentApplication(QWidget *parent)
    : QWidget(parent)
    , form(new Ui_currentApplicationWidget)
{
    form->setupUi(this);
    runner = new SimulationRunner(this);
    // The runner shows its results in these labels itself, through showResult and showText below.
    runner->setResultLabels({form->totalAverageCurrent, form->fromRfLabel, form->fromIdleLabel,
                             form->fromLinkLayerLabel, form->fromSleepingLabel, form->fromHostProcessingLabel,
                             form->batteryLifeTimeLabel, form->batteryLifeTimeYearsLabel});
    // The runner calls writeParameters to prepare each run and gets its return value: 0 with DC/DC
    // on, 1 with it off.
    runner->setPreparation([this](CurrentConsumptionSimulator *simulator) { return writeParameters(simulator); });
    connect(runner, &SimulationRunner::resultReady, this, &CurrentApplication::updateGuiConsumptionNumbers);
    // rerunDue goes through the same request path, so the loading and active gates apply to it
    // too.
    connect(runner, &SimulationRunner::rerunDue, this, &CurrentApplication::requestRefreshInputAndRecalculate);
    // timeSplit ties the three percentage edits to the span slider; setupWidgets sets the slider
    // up.
    timeSplit = {form->partTimeAdvertising, form->partTimeConnection, form->partTimeSleeping,
                 form->timedistributionDoubleSlider};
    // Without auto-fill the fade's background colour would not show on the label.
    form->batteryLifeTimeYearsLabel->setAutoFillBackground(true);
    connect(&fadeTimer, &QTimer::timeout, this, &CurrentApplication::fadeoutColorOfUpdatedFields);
    setupWidgets();
    // What a file gives is what the boxes can show.
    CurrentInput::instance()->setRanges(
            intervalBoxRanges(form->connectionIntevalDoubleSpinBox, form->advertisingIntervalDoubleSpinBox));
}

CurrentApplication::~CurrentApplication()
{
    // The editors outlive this part of the page by a moment: what they emit
    // while they go (an edit that loses the focus finishes) must not reach
    // it.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // Stopped so that no fade step touches the label while the form is deleted.
    fadeTimer.stop();

    delete plotDialog;
    plotDialog = nullptr;
    // A run still going on reads the parameter table: it is told to stop
    // and waited for before the table goes; its phases go with it.
    runner->stop();

    // The form goes only after the runner has stopped, since the runner writes into its labels.
    delete form;
    delete localModel;
    delete remoteModel;
    // The shared CurrentInput and ParameterTable end with the page, after the run that read them
    // has stopped.
    delete CurrentInput::instance();
    delete ParameterTable::instance();
    // A configuration still waiting for a run is deleted too. The installed one goes last, after
    // the table that held it.
    delete pendingConfiguration;
    delete configuration;
}

void CurrentApplication::setDeviceSetupWidget(DeviceSetupWidget *widget)
{
    deviceSetupWidget = widget;
}

void CurrentApplication::setupWidgets()
{
    SpanSlider *slider = form->timedistributionDoubleSlider;
    timeSplit.setUpSlider();

    form->notEnoughConnectionIntervalsLabel->hide();

    // The validator gets int's maximum as its limit, the range of the toInt reads in
    // storeAllValuesToDataObject.
    for (QLineEdit *edit : {form->batteryChargeLineEdit, form->masters32kHzClockAccuracyPpmLineEdit,
                            form->applicationLatencyLineEdit})
        edit->setValidator(new WholeNumberValidator(std::numeric_limits<int>::max(), this));

    AttributeServer *profile = AttributeServer::instance();
    // dynamic_cast gives null for an adapter of another type. The models must exist before
    // setupTreeViews hands them to the views.
    localModel = new AttributeServerModel(dynamic_cast<AttributeServerAdapter *>(profile->localCurrentAdapter()),
                                          CurrentConsumptionMode);
    remoteModel = new AttributeServerModel(
            dynamic_cast<AttributeServerAdapter *>(profile->remoteCurrentAdapter()), CurrentConsumptionMode);
    setupTreeViews();

    // A model reset re-expands the trees and asks for a run, since the simulated processes come
    // from the profile's characteristics.
    for (AttributeServerModel *model : {localModel, remoteModel}) {
        connect(model, &QAbstractItemModel::modelReset, this, &CurrentApplication::expandTreeView);
        connect(model, &QAbstractItemModel::modelReset, this,
                &CurrentApplication::requestRefreshInputAndRecalculate);
    }
    for (QLineEdit *edit : {form->batteryChargeLineEdit, form->masters32kHzClockAccuracyPpmLineEdit,
                            form->applicationLatencyLineEdit})
        connect(edit, &QLineEdit::textChanged, this, &CurrentApplication::storeAllValuesToDataObject);
    // The static_cast gives the initializer list one element type, so both boxes share one
    // QOverload connection.
    for (QDoubleSpinBox *box : {static_cast<QDoubleSpinBox *>(form->connectionIntevalDoubleSpinBox),
                                static_cast<QDoubleSpinBox *>(form->advertisingIntervalDoubleSpinBox)})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &CurrentApplication::storeAllValuesToDataObject);
    // The upper handle sets the sleeping share and the lower handle the advertising share, each
    // mapped from a position by TimeSplitControls.
    connect(slider, &SpanSlider::upperPositionChanged, this, &CurrentApplication::storeNewSleepFromSlider);
    connect(slider, &SpanSlider::lowerPositionChanged, this, &CurrentApplication::storeNewAdvertisingFromSlider);
    // editingFinished, not textChanged: a typed percentage is stored only when the user leaves the
    // field or presses Return.
    connect(form->partTimeAdvertising, &QLineEdit::editingFinished, this,
            &CurrentApplication::storeNewAdvertisingFrromLineEdit);
    connect(form->partTimeSleeping, &QLineEdit::editingFinished, this,
            &CurrentApplication::storeNewSleepFromLineEdit);
    connect(form->showPlotsButton, &QPushButton::clicked, this, &CurrentApplication::openShowPlotsDialog);
}

void CurrentApplication::setupTreeViews()
{
    const QList<QPair<QTreeView *, AttributeServerModel *>> trees{{form->treeViewLocal, localModel},
                                                                   {form->treeViewRemote, remoteModel}};
    for (const auto &tree : trees) {
        QTreeView *view = tree.first;
        view->setModel(tree.second);
        // The user cannot collapse items; expandTreeView opens them to depth 2 after each reset.
        view->setItemsExpandable(false);
        view->setAlternatingRowColors(true);
        QHeaderView *header = view->header();
        header->setStretchLastSection(true);
        header->setSectionResizeMode(0, QHeaderView::Interactive);
        header->setSectionResizeMode(1, QHeaderView::Interactive);
        header->setSectionResizeMode(2, QHeaderView::Interactive);
        header->setSectionResizeMode(3, QHeaderView::Stretch);
        // Only the period column gets a start width and the spin box delegate; columns 0 to 2 can
        // be resized and column 3 takes the rest.
        header->resizeSection(PeriodColumn, PeriodColumnWidth);
        view->setItemDelegateForColumn(PeriodColumn, new SpinBoxDelegate(this));
        // A period can be edited by a single click or by typing, not only by a double click.
        view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    }
}

void CurrentApplication::refreshPeriodColumns()
{
    // Both models report the period column as changed so its cells are redrawn, for example after
    // the connection interval changes.
    localModel->columnChanged(PeriodColumn);
    remoteModel->columnChanged(PeriodColumn);
}

void CurrentApplication::expandTreeView()
{
    form->treeViewRemote->expandToDepth(2);
    form->treeViewLocal->expandToDepth(2);
}

bool CurrentApplication::isDcDcEnabled() const
{
    // DC/DC counts as on only when the setting is exactly 1.
    return HardwareSettings::instance()->dcDcConverter == 1;
}

int CurrentApplication::windowLimitPpm() const
{
    // Bx and Cx chips never get a window limit; -1 means disabled, both on the page and in the
    // table.
    const int device = AttributeServer::instance()->device();
    if (device == QenB7Globals::QenB7_Bx || device == QenB7Globals::QenB7_Cx)
        return -1;
    const HardwareSettings *hardware = HardwareSettings::instance();
    if (!hardware->dynamicWindowLimitingEnabled)
        return -1;
    const int limit = hardware->windowLimit();
    // A limit outside the known list also counts as disabled: 75 passes, while 60 gives -1.
    for (int known : knownWindowLimits) {
        if (limit == known)
            return limit;
    }
    return -1;
}

int CurrentApplication::processKindForPipe(const Pipe &pipe)
{
    const CharacteristicInstance *instance = pipe.characteristicInstance();
    // A pipe without a characteristic instance counts as remote.
    const bool local = instance && instance->local;
    switch (pipe.pipeType()) {
    case Pipe::Tx:
        return local ? ModelTxLocalPipe : ModelTxRemotePipe;
    case Pipe::TxAck:
        return local ? ModelTxAckLocalPipe : ModelTxAckRemotePipe;
    case Pipe::Rx:
        return local ? ModelRxLocalPipe : ModelRxRemotePipe;
    case Pipe::RxAck:
        return local ? ModelRxAckLocalPipe : ModelRxAckRemotePipe;
    // RxReq adds a process only on the remote side and Set only on the local side; the other side
    // gives -1 and adds none.
    case Pipe::RxReq:
        return local ? -1 : ModelRxReqRemotePipe;
    case Pipe::Set:
        return local ? ModelSetLocalPipe : -1;
    case Pipe::RxAckAuto:
        return local ? ModelRxAckAutoLocalPipe : ModelRxAckAutoRemotePipe;
    default:
        // A broadcast goes out with the advertising events: no connection
        // process carries it.
        return -1;
    }
}

void CurrentApplication::addPipeProcesses(CurrentConsumptionSimulator *target)
{
    const AttributeServer *profile = AttributeServer::instance();
    for (int index = 0; index < profile->serviceCount(); ++index) {
        const ServiceInstance *service = profile->serviceAt(index);
        for (const CharacteristicInstance *instance : service->characteristicInstances()) {
            // An instance without a characteristic contributes payload 0.
            const int payload = instance->characteristic() ? instance->characteristic()->maxDataLength() : 0;
            if (instance->local) {
                // A local instance's read period adds one ModelReadLocal process; a zero, negative
                // or sub-microsecond period adds none.
                const qint64 periodUs = periodMicroseconds(instance->readPeriod);
                if (periodUs >= 1)
                    target->addProcess(ModelReadLocal, periodUs, payload);
            }
            for (const Pipe &pipe : instance->pipes()) {
                // Each pipe takes the period of its property: a period of 100 ms reaches the
                // simulator as 100000 µs.
                const qint64 periodUs = periodMicroseconds(instance->periodForProperty(pipe.property()));
                const int kind = processKindForPipe(pipe);
                // A process needs both a period and a known kind, so a broadcast pipe (kind -1)
                // never adds one.
                if (periodUs >= 1 && kind >= 0)
                    target->addProcess(kind, periodUs, payload);
            }
        }
    }
}

void CurrentApplication::load()
{
    // While loading is set, neither the store slot nor the request does anything, so filling the
    // boxes below starts no store and no run.
    loading = true;
    const CurrentInput input = *CurrentInput::instance();
    form->batteryChargeLineEdit->setText(QString::number(input.batteryCharge()));
    form->connectionIntevalDoubleSpinBox->setValue(input.connectionInterval());
    form->masters32kHzClockAccuracyPpmLineEdit->setText(QString::number(input.master32KhzClockAccuracy()));
    form->applicationLatencyLineEdit->setText(QString::number(input.applicationLatency()));
    // The time split is shown before the advertising interval box; its own request for a run is
    // dropped while loading is set.
    loadTimeDistribution();
    form->advertisingIntervalDoubleSpinBox->setValue(input.advertisingInterval());
    refreshPeriodColumns();

    form->dcDcEnabledLabel->setText(isDcDcEnabled() ? QStringLiteral("Yes") : QStringLiteral("No"));
    const DeviceSettings *device = DeviceSettings::instance();
    form->slaveLatencyLabel->setText(QString::number(device->slaveLatency));
    const int windowLimit = windowLimitPpm();
    form->windowLimitng->setText(windowLimit < 0 ? QStringLiteral("Disabled")
                                                 : QStringLiteral("Enabeled (%1 ppm)").arg(windowLimit));
    const HardwareSettings *hardware = HardwareSettings::instance();
    form->txPowerLabel->setText(QString::number(hardware->initialTxPowerDbm()));
    // A security level other than 0 or 1 leaves the label's previous text.
    if (device->securityLevel == 0)
        form->deviceSecurityLabel->setText(tr("No security"));
    else if (device->securityLevel == 1)
        form->deviceSecurityLabel->setText(tr("Authentication and encryption"));
    form->slave32kHzClockAccuracyPpmLabel->setText(QString::number(hardware->clockAccuracyPpm()));
    form->advertisingPayloadLabel->setText(
            QString::number(deviceSetupWidget ? deviceSetupWidget->advertisingPacketLength(0) : 0));
    loading = false;

    // The single recalculation for all the values loaded above, made once loading is cleared.
    requestRefreshInputAndRecalculate();
}

void CurrentApplication::onSetChipRevision(QenB7Globals::Device revision)
{
    // Any revision other than Dx gets the Cx configuration.
    ParameterConfiguration *chosen = nullptr;
    if (revision == QenB7Globals::QenB7_Dx)
        chosen = new ConfigurationDx;
    else
        chosen = new ConfigurationCx;
    // While a run reads the table the new configuration waits. A second change before that run
    // ends deletes the first waiting one and takes its place.
    if (runner->isRunning()) {
        // The run reads the table: the new set waits for the next run.
        delete pendingConfiguration;
        pendingConfiguration = chosen;
    } else {
        installConfiguration(chosen);
    }
    // A run is requested in both cases; writeParameters installs a waiting configuration when it
    // starts.
    requestRefreshInputAndRecalculate();
}

void CurrentApplication::installConfiguration(ParameterConfiguration *chosen)
{
    // The table gets the new configuration before the old one is deleted.
    ParameterTable::instance()->setConfiguration(chosen);
    delete configuration;
    configuration = chosen;
}

void CurrentApplication::storeAllValuesToDataObject()
{
    if (loading)
        return;
    CurrentInput *input = CurrentInput::instance();
    // The inputs before the edit, compared below so that an edit that changes nothing starts no
    // run.
    const CurrentInput before = *input;
    // toInt gives 0 for text that is no number, so an empty edit stores a battery charge of 0.
    input->setBatteryCharge(form->batteryChargeLineEdit->text().toInt(nullptr, 10));
    input->setConnectionInterval(form->connectionIntevalDoubleSpinBox->value());
    // The period column is refreshed only when the connection interval actually changed.
    if (input->connectionInterval() != before.connectionInterval())
        refreshPeriodColumns();
    input->setMaster32KhzClockAccuracy(form->masters32kHzClockAccuracyPpmLineEdit->text().toInt(nullptr, 10));
    input->setApplicationLatency(form->applicationLatencyLineEdit->text().toInt(nullptr, 10));
    input->setAdvertisingInterval(form->advertisingIntervalDoubleSpinBox->value());
    // A box that tells its value again unchanged (Return in it) changes
    // nothing to run for.
    if (!input->sameInputs(before))
        requestRefreshInputAndRecalculate();
}

void CurrentApplication::requestRefreshInputAndRecalculate()
{
    // Nothing runs while loading or while the page is inactive. The plot button stays disabled
    // until a result comes in.
    if (loading || !active)
        return;
    form->showPlotsButton->setEnabled(false);
    runner->request();
}

int CurrentApplication::writeParameters(CurrentConsumptionSimulator *simulator)
{
    // A configuration that waited for the last run is installed here, at the start of the next
    // one, before the table is filled; std::exchange clears the pending pointer in the same step.
    if (pendingConfiguration)
        installConfiguration(std::exchange(pendingConfiguration, nullptr));

    const CurrentInput input = *CurrentInput::instance();
    const HardwareSettings *hardware = HardwareSettings::instance();
    const DeviceSettings *device = DeviceSettings::instance();
    ParameterTable *table = ParameterTable::instance();

    table->setValue(KeyBatteryCharge, input.batteryCharge());
    table->setValue(KeyConnectionInterval, input.connectionInterval() / 1000);
    table->setValue(KeyMasterClockAccuracy, input.master32KhzClockAccuracy());
    table->setValue(KeyApplicationLatency, input.applicationLatency());
    table->setValue(KeySlaveClockAccuracy, hardware->clockAccuracyPpm());
    table->setValue(KeyPercentSleeping, input.percentOfTimeSleeping());
    table->setValue(KeyAdvertisingShareOfAwakeTime, input.advertisingShareOfAwakeTime());
    table->setValue(KeyAdvertisingInterval, input.advertisingInterval() / 1000);
    table->setValue(KeySlaveLatency, device->slaveLatency);
    // -1 when window limiting is off or not supported.
    table->setValue(KeyWindowLimit, windowLimitPpm());
    // Encryption is written only for security levels 0 and 1; any other level leaves the table's
    // previous value.
    if (device->securityLevel == 0 || device->securityLevel == 1)
        table->setValue(KeyEncryption, device->securityLevel == 1 ? 1.0 : 0.0);
    table->setValue(KeyAdvertisingPayload, deviceSetupWidget ? deviceSetupWidget->advertisingPacketLength(0) : 0);
    const int txPower = hardware->initialTxPower;
    // An initial TX power outside 0 to 3 leaves keys 3 and 4 as they were; setting 2 (-6 dBm)
    // copies keys 7 and 8.
    if (txPower >= 0 && txPower < int(std::size(txCurrentKeys))) {
        table->selectTxCurrentDcDcOn(txCurrentKeys[txPower].dcDcOn);
        table->selectTxCurrentDcDcOff(txCurrentKeys[txPower].dcDcOff);
    }

    // The processes are added once the table is filled.
    addPipeProcesses(simulator);
    return isDcDcEnabled() ? 0 : 1;
}

void CurrentApplication::updateGuiConsumptionNumbers(QVector<double> result)
{
    if (result.isEmpty())
        return;

    // -1 in element 5 marks a run with too few connection events. value() gives 0.0 for a result
    // shorter than six elements, so a short result takes the normal path.
    if (result.value(5) == -1.0) {
        // The box opens once for each stretch of such results; the next normal result clears
        // notEnoughShown.
        if (notEnoughShown)
            return;
        // Set before the box opens: a result that comes while it is open is
        // the same news and opens no second box.
        notEnoughShown = true;
        // Every result label shows "-" while the runs cannot finish.
        runner->showText(QStringLiteral("-"));
        QPointer<CurrentApplication> self(this);
        // Heap box guarded by QPointer: if the page is destroyed during exec(), the box goes with
        // it as its child, and the delete below gets null.
        QPointer<QMessageBox> box = new QMessageBox(
                QMessageBox::Information, tr("Not enough connection events"),
                tr("There are not enough connection events to process all events with the periods you have "
                   "entered. Please enter higher periods, or lower connection interval."),
                QMessageBox::Ok, this);
        // exec() runs a nested event loop, so results, and even the page's destruction, can arrive
        // before it returns.
        box->exec();
        delete box;
        // The page may have gone while the box was open.
        if (self)
            form->notEnoughConnectionIntervalsLabel->show();
        return;
    }

    form->notEnoughConnectionIntervalsLabel->hide();
    // A normal result hides the warning and lets the next shortage warn again.
    notEnoughShown = false;
    runner->showResult(result);
    if (plotDialog)
        plotDialog->setTimeline(runner->timeline(), runner->timelineOwner());
    emit currentConsumptionModelChanged();
    form->showPlotsButton->setEnabled(true);
    startFade();
}

void CurrentApplication::openShowPlotsDialog()
{
    QPointer<CurrentApplication> self(this);
    // plotDialog lets new results reach the dialog while its exec() runs.
    QPointer<CurrentPlotDialog> dialog = new CurrentPlotDialog(this);
    plotDialog = dialog;
    dialog->setTimeline(runner->timeline(), runner->timelineOwner());
    // Each normal result emits currentConsumptionModelChanged, so the open dialog replots after
    // every run.
    connect(this, &CurrentApplication::currentConsumptionModelChanged, dialog, &CurrentPlotDialog::replot);
    dialog->replot();
    dialog->exec();
    // The page (and the dialog with it) may have gone meanwhile.
    if (!self)
        return;
    // Reached only while the page still exists, after exec() has returned.
    delete dialog;
    plotDialog = nullptr;
}

void CurrentApplication::loadTimeDistribution()
{
    // Shows the shared time split in the edits and the slider, then asks for a run.
    timeSplit.show(*CurrentInput::instance());
    requestRefreshInputAndRecalculate();
}

void CurrentApplication::storeNewSleepFromSlider(int position)
{
    // The slider position is turned into a percentage, stored, and then shown in all controls, so
    // the edits follow the slider.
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
    if (timeSplit.storeTypedSleeping(CurrentInput::instance()))
        loadTimeDistribution();
}

void CurrentApplication::storeNewAdvertisingFrromLineEdit()
{
    // Stores and shows again only when the typed advertising share was taken, as for sleeping
    // above.
    if (timeSplit.storeTypedAdvertising(CurrentInput::instance()))
        loadTimeDistribution();
}

void CurrentApplication::startFade()
{
    // Stopped and begun again, so each new result restarts the fade from the beginning.
    fadeTimer.stop();
    fade.begin();
    fadeTimer.setInterval(FadeHighlight::StepMs);
    fadeTimer.start();
}

void CurrentApplication::fadeoutColorOfUpdatedFields()
{
    // The timer stops once step reports that the fade has finished.
    if (!fade.step(form->batteryLifeTimeYearsLabel))
        fadeTimer.stop();
}
