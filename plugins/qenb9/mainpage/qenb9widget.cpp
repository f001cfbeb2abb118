/*
 * Builds and runs the QenB9 configuration form over the single QenB9Data instance. The constructor
 * creates the UI and loads the data, fills the combo boxes from QenB9Globals enumerations, and
 * connects the editors to the rules that keep them consistent. It then binds every editor in
 * reloadForm and schedules the wizard. New and Open pass through maybeSave, which decides whether
 * to ask the user by comparing a fresh XML serialisation with the file on disk, and then through
 * loadConfiguration, which calls reloadForm whether or not the load worked. Save As puts back the
 * previous file name when the write fails.
 */
#include "qenb9widget.h"
#include "ui_qenb9widget.h"

#include "connectionparameteradvice.h"
#include "contentsizekeeper.h"

#include <generateconfiguration.h>
#include <hexdigitsvalidator.h>
#include <outputpatternmodel.h>
#include <qenb9data.h>
#include <qenb9globals.h>
#include <qenb9wizard.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaEnum>
#include <QTemporaryFile>
#include <QTimer>

namespace {

using G = QenB9Globals;

// Used as the caption of the open and save dialogs and as the title of the load and save warnings,
// passed through tr each time.
const char configurationCaption[] = "QenB9 Configuration file";
// The XML entry comes first, so the dialogs start with it as the selected filter.
const char configurationFilter[] = "Configuration (*.xml);;Any file (*.*)";

// Finds the enumeration through Qt's meta-object. An unknown name gives index -1 and an invalid
// QMetaEnum whose keyCount is 0, so fillFromEnum then adds nothing.
QMetaEnum globalsEnum(const char *name)
{
    const QMetaObject &meta = QenB9Globals::staticMetaObject;
    return meta.enumerator(meta.indexOfEnumerator(name));
}

// Items from an enumeration's keys in key order, the key's position as
// data: replace turned into with, then removeText taken out (either case).
void fillFromEnum(QComboBox *comboBox, const char *enumName, const QString &replace,
                  const QString &with, const QString &removeText)
{
    // Each item's data is the key's index in the enumeration, not the enumerator's value; the two
    // match only while the values run 0, 1, 2 and on. For example, a key "TXPowerA__B" becomes
    // "A-B" in txPower.
    const QMetaEnum keys = globalsEnum(enumName);
    for (int position = 0; position < keys.keyCount(); ++position) {
        QString text = QString::fromLatin1(keys.key(position));
        text.replace(replace, with);
        text.remove(removeText, Qt::CaseInsensitive);
        comboBox->addItem(text, position);
    }
}

// Pairs a tab page's objectName with its help path; helpPage matches the current page by that
// name.
struct TabHelp
{
    const char *tab;
    const char *page;
};

// The help page of each tab, by the tab's page widget.
const TabHelp tabHelp[] = {
    {"deviceTab", "qenb9/doc/device"},
    {"inputTab", "qenb9/doc/inputs"},
    {"patternsTab", "qenb9/doc/outputPatterns"},
    {"statemachineTab", "qenb9/doc/statemachine"},
    {"tab", "qenb9/doc/profilesSlave"},
    {"tabProfilesRemote", "qenb9/doc/profilesMaster"},
    {"uploadTab", "qenb9/doc/uploadconfiguration"},
    {"currentConsumptionTab", "qenb9/doc/current_consumption_B9"},
};

} // namespace

// One flag shared by every page, read only when a page's delayed startup runs.
bool QenB9Widget::s_showWizardOnLoad = true;

QenB9Widget::QenB9Widget(QWidget *parent)
    : BaseWidget(parent)
    , ui(new Ui::QenB9widget)
{
    // Set before setupUi, and handed to the ContentSizeKeeper below through maximumWidth() as its
    // width bound.
    setMaximumWidth(1310);
    ui->setupUi(this);
    // The form's size, and the tab widget's, unless the tabs need more: then
    // the main window scrolls.
    new ContentSizeKeeper(ui->tabWidget, ui->tabWidget->minimumSize(), QWIDGETSIZE_MAX);
    new ContentSizeKeeper(this, minimumSize(), maximumWidth());
    // Switching tabs toggles the current-consumption widget's active flag, so it loads only while
    // its tab is shown.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &QenB9Widget::setActiveTab);

    QenB9Data *data = QenB9Data::instance();
    // setModel must come before the selectionModel() connection further down: the list has no
    // selection model until a model is set.
    ui->outputPatternList->setModel(data->outputPatternModel());
    // Column 1 is the one shown; reloadForm and selectAddedOutputPattern also select column-1
    // indexes.
    ui->outputPatternList->setModelColumn(1);

    // Four hexadecimal digits; a shorter number is completed with zeros.
    ui->deviceApperance->setValidator(new HexDigitsValidator(4, ui->deviceApperance));
    ui->muteOutputPattern->setShowOnlyEnable(true);

    // Loads before the combo boxes are filled and reloadForm runs, so the first binding sees the
    // loaded configuration.
    data->load();
    fillComboBoxes();

    // Any reset editor that changes rechecks whether the high-drive warning shows.
    for (ResetValuesWidget *reset : {ui->resetPin1, ui->resetPin2, ui->resetPin3, ui->resetPWM})
        connect(reset, &ResetValuesWidget::currentIndexChanged, this, &QenB9Widget::resetHighDriveWarning);
    ui->resetPWM->setHighDriveVisible(false);

    // Options carry UploadMemoryTarget values; otpSelected compares the selected one with
    // UploadToOTP, and RAM is the starting choice.
    ui->memoryType->addOption(tr("Upload to RAM"), G::UploadToRAM);
    ui->memoryType->addOption(tr("Upload to OTP"), G::UploadToOTP);
    ui->memoryType->setSelectedOption(G::UploadToRAM);
    // Runs after fillComboBoxes, so index 0 is the first TXPower key.
    ui->txPower->setCurrentIndex(0);

    // Ports of the QenB9 kit's FTDI cable are marked and preferred.
    highlightRule = new QObject(this);
    // The highlight rule is a plain QObject owned by the page, read through its dynamic properties
    // vid, pid and highlight.
    highlightRule->setProperty("vid", 0x0403);
    highlightRule->setProperty("pid", 0x91C1);
    highlightRule->setProperty("highlight", QStringLiteral("QenB9"));
    ui->comPortListing->addHighlightRule(highlightRule);

    ui->voltageLogLow->hide();

    // Each of the two spin boxes moves the other's bounds through adjustTimeLimits.
    connect(ui->shortTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &QenB9Widget::adjustTimeLimits);
    connect(ui->mediumTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &QenB9Widget::adjustTimeLimits);
    connect(ui->addOutputPattern, &QPushButton::clicked, this, &QenB9Widget::addOutputPattern);
    // Any of the four connection parameters reruns the combined check.
    for (QDoubleSpinBox *interval : {ui->connectedConnectionIntervalMin, ui->connectedConnectionIntervalMax})
        connect(interval, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &QenB9Widget::validatePPCPValues);
    for (QSpinBox *value : {ui->connectedSlaveLatency, ui->connectedConnectionTimeout})
        connect(value, QOverload<int>::of(&QSpinBox::valueChanged), this, &QenB9Widget::validatePPCPValues);
    connect(ui->outputPatternList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            QOverload<const QItemSelection &>::of(&QenB9Widget::changeShownOutputPattern));
    connect(ui->storeConfiguration, &QPushButton::clicked, this, &QenB9Widget::storeConfiguration);
    connect(ui->copyProductionTool, &QPushButton::clicked, this, &QenB9Widget::copyProductionSourceCode);
    connect(ui->uploadProdutionTool, &QPushButton::clicked, this, &QenB9Widget::uploadProductionTool);
    // The page outlives the main window: an upload must not outlive the
    // program's event loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QenB9Widget::cancelUpload);

    // Binds every editor and selects the first output pattern.
    reloadForm();
    // The wizard opens once the page is on screen.
    QTimer::singleShot(1, this, &QenB9Widget::runDelayedStartup);
}

QenB9Widget::~QenB9Widget()
{
    // Runs while ui still exists, because cancelUpload re-enables buttons through it.
    cancelUpload();
    delete ui;
}

bool QenB9Widget::showWizardOnLoad()
{
    return s_showWizardOnLoad;
}

void QenB9Widget::setShowWizardOnLoad(bool show)
{
    // Affects only pages whose delayed startup has not run yet, since runDelayedStartup reads the
    // flag once.
    s_showWizardOnLoad = show;
}

void QenB9Widget::fillComboBoxes()
{
    fillFromEnum(ui->txPower, "TXPower", QStringLiteral("__"), QStringLiteral("-"), QStringLiteral("TXPower"));
    fillFromEnum(ui->securityRequest, "SecurityRequest", QStringLiteral("_"), QStringLiteral(" "),
                 QStringLiteral("SecurityRequest"));
    // All seven trigger combos get the same items, so an index means the same trigger in each.
    for (QComboBox *trigger : {ui->toBondingInput, ui->toSleepInput, ui->toConnectingInput, ui->toMute,
                               ui->immediateAlertOff, ui->immediateAlertMild, ui->immediateAlertHigh})
        fillInputTriggerCombo(trigger);
}

// Keys are filtered by their text with "Input" removed (either case), and a key that leaves
// exactly "No" is skipped. A skipped key still takes up its position, so the data values can have
// a gap. Example: the second pin with the key at index 3 gives "Input Pin 2 - <key>" with data
// 103.
void QenB9Widget::fillInputTriggerCombo(QComboBox *comboBox)
{
    comboBox->addItem(QStringLiteral("Not in use"), 0);
    const QMetaEnum kinds = globalsEnum("InputType");
    for (int pin = 0; pin < 2; ++pin) {
        for (int position = 0; position < kinds.keyCount(); ++position) {
            const QString word = QString::fromLatin1(kinds.key(position)).remove(QStringLiteral("Input"),
                                                                                 Qt::CaseInsensitive);
            if (word == QLatin1String("No"))
                continue;
            comboBox->addItem(QStringLiteral("Input Pin %1 - %2").arg(pin + 1).arg(word), pin * 100 + position);
        }
    }
}

bool QenB9Widget::newConfiguration()
{
    // 2 is maybeSave's cancel.
    if (maybeSave() == 2)
        return false;
    // An empty name asks QenB9Data for the default configuration.
    return loadConfiguration(QString());
}

bool QenB9Widget::open()
{
    if (maybeSave() == 2)
        return false;
    // The dialog opens at the current configuration's file.
    const QString fileName = QFileDialog::getOpenFileName(nullptr, tr(configurationCaption),
                                                          QenB9Data::instance()->fileName(),
                                                          tr(configurationFilter));
    if (fileName.isEmpty())
        return false;
    return loadConfiguration(fileName);
}

bool QenB9Widget::loadConfiguration(const QString &fileName)
{
    // A file that fails leaves the configuration as it was.
    const bool loaded = QenB9Data::instance()->open(fileName);
    // Runs in both cases, so the editors always show and bind to what QenB9Data holds after the
    // attempt.
    reloadForm();
    if (!loaded) {
        QMessageBox::warning(this, tr(configurationCaption),
                             tr("The file %1 could not be read as a QenB9 configuration. "
                                "The configuration shown has not changed.")
                                 .arg(QDir::toNativeSeparators(fileName)));
    }
    return loaded;
}

bool QenB9Widget::save()
{
    return reportSave(QenB9Data::instance()->save());
}

bool QenB9Widget::saveAs()
{
    QenB9Data *data = QenB9Data::instance();
    const QString fileName = QFileDialog::getSaveFileName(nullptr, tr(configurationCaption), data->fileName(),
                                                          tr(configurationFilter));
    if (fileName.isEmpty())
        return false;
    const QString previous = data->fileName();
    // Set first because save writes to QenB9Data's current file name.
    data->setFileName(fileName);
    if (reportSave(data->save()))
        return true;
    // The configuration still belongs to the file it came from.
    data->setFileName(previous);
    return false;
}

bool QenB9Widget::reportSave(bool saved)
{
    const QString fileName = QenB9Data::instance()->fileName();
    // No file name: the user cancelled the save dialog.
    if (!saved && !fileName.isEmpty()) {
        QMessageBox::warning(this, tr(configurationCaption),
                             tr("The QenB9 configuration could not be written to %1.")
                                 .arg(QDir::toNativeSeparators(fileName)));
    }
    return saved;
}

void QenB9Widget::saveSettings()
{
    // The result is dropped; a failure was already reported by reportSave.
    save();
}

// The page stays alive when the user leaves it.
bool QenB9Widget::deleteWhenLeft()
{
    return false;
}

bool QenB9Widget::canSave()
{
    return true;
}

bool QenB9Widget::hidesLogView()
{
    return true;
}

QString QenB9Widget::title()
{
    return tr("QenB9");
}

QString QenB9Widget::helpPage()
{
    // With no tabs current is null and the loop matches nothing, so the index page is returned.
    const QWidget *current = ui->tabWidget->currentWidget();
    for (const TabHelp &help : tabHelp) {
        if (current && current->objectName() == QLatin1String(help.tab))
            return QLatin1String(help.page);
    }
    return QStringLiteral("qenb9/doc/index");
}

int QenB9Widget::maybeSave()
{
    QenB9Data *data = QenB9Data::instance();
    // Stays empty when the temporary folder is missing or any step fails; an empty serialisation
    // never counts as equal, so the user is asked.
    QByteArray serialised;
    {
        // Qt gives an empty temporary folder when TMPDIR names a missing
        // one; the file would then land in the root folder.
        const QString temporaryFolder = QDir::tempPath();
        QTemporaryFile file(temporaryFolder + QStringLiteral("/qenb9-configuration-XXXXXX.xml"));
        // A configuration that cannot be serialised may still differ from
        // its file: the user is asked.
        if (!temporaryFolder.isEmpty() && file.open() && data->writeXml(&file) && file.open())
            serialised = file.readAll();
    }

    QByteArray reference;
    // A configuration without a file is compared with the defaults file; an unreadable reference
    // stays empty and counts as different.
    QFile referenceFile(data->fileName().isEmpty() ? QenB9Data::defaultsFileName() : data->fileName());
    if (referenceFile.open(QIODevice::ReadOnly))
        reference = referenceFile.readAll();

    // A byte-for-byte comparison. A file with the same settings but formatted differently from
    // writeXml's output still leads to the question.
    if (!serialised.isEmpty() && serialised == reference)
        return 1;
    return askToSave(tr("QenB9 Configuration"), tr("The QenB9 Configuration may have unsaved changes."));
}

void QenB9Widget::boardUpdate()
{
    // The serial-port list follows the boards by itself.
}

void QenB9Widget::reloadForm()
{
    QenB9Data *data = QenB9Data::instance();
    OutputPatternModel *patterns = data->outputPatternModel();
    // Selecting row 0 triggers changeShownOutputPattern through the selectionChanged connection.
    ui->outputPatternList->selectionModel()->select(patterns->index(0, 1), QItemSelectionModel::ClearAndSelect);

    // Index is the slot within a data type, e.g. G::Mild picks the mild entry of AlertOutput or
    // LinkLossOutput.
    const auto object = [data](G::DataType type, int index) { return data->dataObject(type, index); };
    QObject *general = object(G::GeneralData, 0);

    const QList<AlertNotification *> notifications{ui->alterNotification0, ui->alterNotification1,
                                                   ui->alterNotification2, ui->alterNotification3};
    for (int i = 0; i < notifications.size(); ++i)
        notifications.at(i)->setDataObject(object(G::AlertNotification, i));
    ui->input1->setDataObject(object(G::InputPattern, 0));
    ui->input2->setDataObject(object(G::InputPattern, 1));
    ui->alertOff->setDataObject(object(G::AlertOutput, G::Off), QString());
    ui->alertMild->setDataObject(object(G::AlertOutput, G::Mild), QString());
    ui->alertHigh->setDataObject(object(G::AlertOutput, G::High), QString());
    ui->linkLossMild->setDataObject(object(G::LinkLossOutput, G::Mild), QString());
    ui->linkLossHigh->setDataObject(object(G::LinkLossOutput, G::High), QString());
    ui->immAlertOff->setDataObject(object(G::ImmediateAlert, G::Off));
    ui->immAlertMild->setDataObject(object(G::ImmediateAlert, G::Mild));
    ui->immAlertHigh->setDataObject(object(G::ImmediateAlert, G::High));
    ui->batteryLevel40->setDataObject(object(G::BatteryOutput, G::Battery40Percent), QString());
    ui->batteryLevel20->setDataObject(object(G::BatteryOutput, G::Battery20Percent), QString());
    ui->sleepOutputSelection->setDataObject(data->stateDataObject(G::StateSleep, G::DataOutput), QString());
    ui->connectedOutputSelection->setDataObject(data->stateDataObject(G::StateConnected, G::DataOutput), QString());
    ui->connectingOutputSelection->setDataObject(data->stateDataObject(G::StateConnecting, G::DataOutput),
                                                 QString());
    ui->bondingOutputSelection->setDataObject(data->stateDataObject(G::StateBonding, G::DataOutput), QString());
    // These containers all edit the shared general object; muteOutputPattern edits one property of
    // it.
    for (DataWidget *container :
         {ui->toBonding, ui->toSleep, ui->toConnecting, ui->bondingAdvFast, ui->connectingParameters,
          ui->connectingAdvSlow, ui->connectedParameters, ui->deviceInfo, ui->batteryConfig, ui->time,
          ui->resetLevels, ui->chooseOTP, ui->miscSettings, ui->txPowerSettings, ui->muteInput})
        container->setDataObject(general);
    ui->muteOutputPattern->setDataObject(general, QStringLiteral("muteOutput"));

    resetHighDriveWarning();
    updateAddPatternButton();
    // The QPointer is null when no wizard exists or it was destroyed.
    if (wizard)
        wizard->followSources();
    // Reloaded only when shown; setActiveTab loads it on the next switch to its tab.
    if (ui->tabWidget->currentWidget() == ui->currentConsumptionTab)
        ui->currentApplicationWidget->load();
}

void QenB9Widget::updateAddPatternButton()
{
    // At most 15 patterns keeps it enabled. Example: 15 patterns, add one, 16, and the button
    // turns off.
    ui->addOutputPattern->setEnabled(QenB9Data::instance()->outputPatternCount() <= 15);
}

void QenB9Widget::addOutputPattern()
{
    QenB9Data::instance()->addOutputPattern();
    selectAddedOutputPattern();
    updateAddPatternButton();
}

void QenB9Widget::selectAddedOutputPattern()
{
    OutputPatternModel *patterns = QenB9Data::instance()->outputPatternModel();
    // With no rows this asks for row -1, giving an invalid index.
    const QModelIndex last = patterns->index(patterns->rowCount() - 1, 1);
    ui->outputPatternList->selectionModel()->select(last, QItemSelectionModel::ClearAndSelect);
    ui->outputPatternList->scrollTo(last);
}

void QenB9Widget::changeShownOutputPattern(const QItemSelection &selected)
{
    // Selection changes that only deselect bring nothing new to show.
    if (selected.isEmpty() || selected.indexes().isEmpty())
        return;
    changeShownOutputPattern(selected.indexes().first());
}

void QenB9Widget::changeShownOutputPattern(const QModelIndex &index)
{
    // Guards against an invalid or model-less index.
    if (index.model() && index.row() >= 0 && index.column() >= 0)
        ui->outputPattern->showPattern(index);
}

void QenB9Widget::setActiveTab(int index)
{
    CurrentApplication *current = ui->currentApplicationWidget;
    // indexOf gives -1 when the tab is not in the widget, which no index matches.
    if (index == ui->tabWidget->indexOf(ui->currentConsumptionTab)) {
        current->active = true;
        current->load();
    } else {
        current->active = false;
    }
}

void QenB9Widget::adjustTimeLimits()
{
    // Moving the limits below changes the values they clamp; those changes
    // come back here and are settled by this run.
    if (adjustingTimeLimits)
        return;
    // Every setValue below re-enters through valueChanged and returns at the flag.
    adjustingTimeLimits = true;
    QSpinBox *t1 = ui->shortTime;
    QSpinBox *t2 = ui->mediumTime;
    // Steps t2 up until it passes t1 or hits its maximum. Example: t1=5, t2=5, step 1: t2 becomes
    // 6, then t1's maximum is 6 and t2's minimum 6.
    while (t1->value() >= t2->value() && t2->value() < t2->maximum())
        t2->setValue(t2->value() + t2->singleStep());
    // t2 at its maximum: t1 gives way, so t2 stays above it.
    if (t1->value() >= t2->value())
        t1->setValue(t2->value() - t2->singleStep());
    // t1 may still reach t2's value; that change runs this function again, which pushes t2 up.
    t1->setMaximum(t2->value());
    t2->setMinimum(t1->value() + t2->singleStep());
    adjustingTimeLimits = false;
    emit minmaxValuesMightHaveChanged();
}

void QenB9Widget::resetHighDriveWarning()
{
    bool highDrive = false;
    for (const ResetValuesWidget *reset : {ui->resetPin1, ui->resetPin2, ui->resetPin3, ui->resetPWM})
        highDrive = highDrive || reset->currentIndex() > G::ResetVcc;
    ui->highDriveWarningLabel->setVisible(highDrive);
}

void QenB9Widget::validatePPCPValues()
{
    // Keys 0 to 7 pair each editor with its label, and key 8 is the warning label.
    QMap<int, QObject *> widgets{
        {0, ui->connectedConnectionIntervalMin},   {1, ui->connectedConnectionIntervalMin_label},
        {2, ui->connectedConnectionIntervalMax},   {3, ui->connectedConnectionIntervalMax_label},
        {4, ui->connectedConnectionTimeout},       {5, ui->connectedConnectionTimeout_label},
        {6, ui->connectedSlaveLatency},            {7, ui->connectedSlaveLatency_label},
        {8, ui->ppcpWarningLabel}};
    checkConnectionParameters(widgets, false, false);
}

void QenB9Widget::startWizard()
{
    // An existing wizard is shown again from its first page; the QPointer turns null once it is
    // destroyed, and then a new one is built.
    if (wizard) {
        wizard->setVisible(true);
        wizard->setStartId(0);
        wizard->restart();
        return;
    }
    // A window of its own that goes with the page; its pages copy the
    // page's editors.
    wizard = new QenB9Wizard(this);
    wizard->setModal(false);
    wizard->setVisible(true);
}

void QenB9Widget::runDelayedStartup()
{
    // Called once, from the constructor's timer.
    if (s_showWizardOnLoad)
        startWizard();
}
