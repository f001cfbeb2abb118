/*
 * Binds the device-setup page's controls to the process-wide DeviceSettings. Each control's slot
 * writes its value into the settings and rebuilds the advertising-packet preview; syncGuiToObject
 * goes the other way and fills every control from a snapshot of the settings. Each AD field has
 * six controls, one per advertising mode (three) and packet part (advertising data or scan
 * response), and senderPacket maps the sending control back to its mode and part. The chip
 * revision gates features: setWidgetsEnabled disables and clears the fields older revisions lack,
 * and a writable device name needs revision D. The shortened name's length is shown in bytes but
 * stored in whole characters.
 */
#include "devicesetupwidget.h"
#include "ui_devicesetupwidget.h"

#include "attributeserver.h"
#include "connectionparameteradvice.h"
#include "connectionunits.h"
#include "contentsizekeeper.h"
#include "devicesettings.h"
#include "localnamemodel.h"
#include "profilechangenotice.h"
#include "serviceinstance.h"

#include <QEvent>
#include <QSignalBlocker>

namespace {

// Three modes times two parts give the six controls of each AD field.
const int modeCount = 3;
const int partCount = 2;
// Stored for an interval or a timeout the user leaves unspecified.
const quint16 noSpecificValue = 0xFFFF;

// The packets in the order in which the AD-field slots look for their
// sender: per mode the advertising packet, then the scan response.
const int packetOrder[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};

// Reads the revision from AttributeServer, not from this page's revision field.
bool isRevisionD()
{
    return AttributeServer::instance()->device() >= QenB7Globals::QenB7_Dx;
}

int shownIndex(int mode, int part)
{
    // Index into a field's six controls: mode 1, part 1 gives 3.
    return mode * partCount + part;
}

// The bytes a name takes on air: its UTF-8 form.
int utf8Length(const QString &text)
{
    // Bytes, not characters: a character outside ASCII counts more than one, so "é" counts 2.
    return DeviceSettings::toUtf8(text).size();
}

// Bytes of the first characters of the name, as the shortened name sends
// them.
int utf8LengthOfFirst(const QString &name, int characters)
{
    // Negative counts become zero; a count past the end takes the whole name.
    return utf8Length(name.left(qMax(0, characters)));
}

// The characters whose UTF-8 form comes nearest to bytes without parting
// a character: the fewest that take at least bytes (upwards), or the most
// that take at most bytes.
int charactersForBytes(const QString &name, int bytes, bool upwards)
{
    // The largest character count so far whose bytes stayed below the target; it is returned when
    // the next count overshoots.
    int below = 0;
    for (int characters = 0; characters <= name.size(); ++characters) {
        // Never between the two halves of a surrogate pair.
        if (characters < name.size() && name.at(characters).isLowSurrogate())
            continue;
        const int length = utf8LengthOfFirst(name, characters);
        // Example with "aé" (1 + 2 bytes) and a target of 2: one character takes 1 byte and two
        // take 3, so upwards gives 2 and downwards gives 1.
        if (length == bytes || (upwards && length > bytes))
            return characters;
        if (length > bytes)
            return below;
        below = characters;
    }
    // Reached only when the target is above the whole name's bytes, and then gives the whole
    // name's character count.
    return below;
}

} // namespace

DeviceSetupWidget::DeviceSetupWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_DeviceSetupWidget)
{
    ui->setupUi(this);
    // The shared instance; this widget deletes it in its destructor.
    settings = DeviceSettings::instance();
    // One model for all six local-name boxes, so a change of the allowed choices reaches every one
    // of them.
    localNameModel = new LocalNameModel(this);

    // Set before the connections: the settings keep their own name until
    // the next sync or edit.
    ui->deviceName->setText(QStringLiteral("My device"));
    // The maximum goes first: "My device" takes 9 bytes, so the value 6 fits and is not cut to an
    // older maximum.
    ui->deviceNameShortLength->setMaximum(utf8Length(ui->deviceName->text()));
    ui->deviceNameShortLength->setValue(6);
    ui->appearance->setText(QStringLiteral("0000"));

    // Custom AD types: hexadecimal bytes, one for the type and up to 20 for
    // the value; the form's column headings name them, so the entries'
    // own labels go.
    ui->custom1Type->setValueFormat(0, false, 1);
    ui->custom2Type->setValueFormat(0, false, 1);
    ui->custom1Value->setValueFormat(0, false, 20);
    ui->custom2Value->setValueFormat(0, false, 20);
    for (DefaultValueLineEdit *entry : {ui->custom1Type, ui->custom2Type, ui->custom1Value, ui->custom2Value})
        entry->label()->hide();

    // QLineEdit counts UTF-16 characters, so a name of 20 characters may take more than 20 bytes.
    ui->deviceName->setMaxLength(20);
    ui->serviceListView->setupModel(true);
    ui->serviceSolicitationListView->setupModel(false);
    // Hidden until a writable name on revision D shows them (updateWriteLengthVisibility).
    ui->maxDeviceNameSize->hide();
    ui->maxDeviceNameSizeLabel->hide();
    for (int part = 0; part < partCount; ++part) {
        for (int mode = 0; mode < modeCount; ++mode)
            localNameBox(mode, part)->setModel(localNameModel);
    }

    connect(ui->deviceName, &QLineEdit::textChanged, this, &DeviceSetupWidget::setDeviceName);
    connect(ui->deviceNameShortLength, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &DeviceSetupWidget::setDeviceNameShortLength);
    connect(ui->appearance, &QLineEdit::textChanged, this, &DeviceSetupWidget::setAppearance);
    connect(ui->writableDeviceName, &QCheckBox::toggled, this, &DeviceSetupWidget::enableWritableDeviceName);
    connect(ui->maxDeviceNameSize, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &DeviceSetupWidget::setDeviceNameWriteLenth);
    connect(ui->setLocalPipeOnDeviceNameCheckBox, &QCheckBox::toggled,
            this, &DeviceSetupWidget::setLocalPipeOnDeviceName);
    connect(ui->custom1Type, &DefaultValueLineEdit::textChanged, this, &DeviceSetupWidget::setAdType);
    connect(ui->custom2Type, &DefaultValueLineEdit::textChanged, this, &DeviceSetupWidget::setAdType);
    connect(ui->custom1Value, &DefaultValueLineEdit::textChanged, this, &DeviceSetupWidget::setAdValue);
    connect(ui->custom2Value, &DefaultValueLineEdit::textChanged, this, &DeviceSetupWidget::setAdValue);

    // The same slot for all six boxes; it finds the mode and part through sender().
    for (QWidget *control : adFieldControls(LocalNameField)) {
        connect(static_cast<QComboBox *>(control), QOverload<int>::of(&QComboBox::currentIndexChanged),
                this, &DeviceSetupWidget::setAdvertiseLocalName);
    }
    // Each check-box field with its slot; every one of the field's six controls is connected to
    // that slot.
    const struct {
        AdField field;
        void (DeviceSetupWidget::*slot)();
    } boxSlots[] = {
        {TxPowerLevelField, &DeviceSetupWidget::setAdvertiseTxPower},
        {ListOfServicesField, &DeviceSetupWidget::setAdvertiseListOfLocalServices},
        {SlaveConnIntervalRangeField, &DeviceSetupWidget::setAdvertiseScir},
        {SolicitationField, &DeviceSetupWidget::setAdvertiseSolicitation},
        {Custom1Field, &DeviceSetupWidget::setAdvertiseCustom1},
        {Custom2Field, &DeviceSetupWidget::setAdvertiseCustom2},
        {ServiceDataField, &DeviceSetupWidget::setAdvertiseServiceData},
    };
    for (const auto &boxSlot : boxSlots) {
        for (QWidget *control : adFieldControls(boxSlot.field))
            connect(static_cast<QCheckBox *>(control), &QCheckBox::toggled, this, boxSlot.slot);
    }

    // The cast picks the selectionChanged signal without arguments.
    const auto selectionChanged = static_cast<void (ServiceListView::*)()>(&ServiceListView::selectionChanged);
    connect(ui->serviceListView, selectionChanged, this, &DeviceSetupWidget::setNewSelectionOfServices);
    connect(ui->serviceSolicitationListView, selectionChanged, this, &DeviceSetupWidget::setNewSelectionOfServices);
    connect(ui->customTxPower, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &DeviceSetupWidget::setAdvertiseCustomTxPowerValue);

    const auto doubleValueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    const auto intValueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(ui->minConnectionInterval, doubleValueChanged, this, &DeviceSetupWidget::setMinConnInterval);
    connect(ui->noSpecificMinimum, &QCheckBox::toggled, this, &DeviceSetupWidget::setNoSpesMinConnInterval);
    connect(ui->maxConnectionInterval, doubleValueChanged, this, &DeviceSetupWidget::setMaxConnInterval);
    connect(ui->noSpecificMaximum, &QCheckBox::toggled, this, &DeviceSetupWidget::setNoSpesMaxConnInterval);
    connect(ui->minConnectionInterval, &QDoubleSpinBox::editingFinished,
            this, &DeviceSetupWidget::roundMinConnInterval);
    connect(ui->maxConnectionInterval, &QDoubleSpinBox::editingFinished,
            this, &DeviceSetupWidget::roundMaxConnInterval);
    // Any change to an interval, the latency, the timeout or a "no specific" box checks the
    // parameters again.
    connect(ui->minConnectionInterval, doubleValueChanged, this, &DeviceSetupWidget::validatePPCPValues);
    connect(ui->maxConnectionInterval, doubleValueChanged, this, &DeviceSetupWidget::validatePPCPValues);
    connect(ui->slaveLatency, intValueChanged, this, &DeviceSetupWidget::validatePPCPValues);
    connect(ui->timeoutMultiplier, intValueChanged, this, &DeviceSetupWidget::validatePPCPValues);
    connect(ui->noSpecificMinimum, &QCheckBox::toggled, this, &DeviceSetupWidget::validatePPCPValues);
    connect(ui->noSpecificMaximum, &QCheckBox::toggled, this, &DeviceSetupWidget::validatePPCPValues);
    connect(ui->noSpecificValue, &QCheckBox::toggled, this, &DeviceSetupWidget::validatePPCPValues);
    // The two "no specific" interval boxes go together.
    connect(ui->noSpecificMaximum, &QCheckBox::toggled, ui->noSpecificMinimum, &QCheckBox::setChecked);
    // The pair settles after one round: setChecked with an unchanged state emits no toggled.
    connect(ui->noSpecificMinimum, &QCheckBox::toggled, ui->noSpecificMaximum, &QCheckBox::setChecked);
    connect(ui->slaveLatency, intValueChanged, this, &DeviceSetupWidget::setSlaveLatency);
    connect(ui->timeoutMultiplier, intValueChanged, this, &DeviceSetupWidget::setTimeoutMultiplier);
    // Once an edit ends, the box shows the timeout as the profile keeps it.
    connect(ui->timeoutMultiplier, &QSpinBox::editingFinished, this, &DeviceSetupWidget::roundTimeout);
    connect(ui->noSpecificValue, &QCheckBox::toggled, this, &DeviceSetupWidget::setNoSpesTimeoutValue);

    // The mode tabs and the preview tabs follow each other.
    connect(ui->modeTabWidget, &QTabWidget::currentChanged, this, &DeviceSetupWidget::buildAdPacket);
    // The two tab widgets' indexes must match. The loop ends because setting the index a tab
    // widget already has emits nothing.
    connect(ui->modeTabWidget, &QTabWidget::currentChanged,
            ui->advertiserPacketTabWidget, &QTabWidget::setCurrentIndex);
    connect(ui->advertiserPacketTabWidget, &QTabWidget::currentChanged,
            ui->modeTabWidget, &QTabWidget::setCurrentIndex);

    alignModeTabRows();
    // The tool box as wide as its pages need: its own scroll areas would cut
    // them at the side.
    new ContentSizeKeeper(ui->toolBox, ui->toolBox->minimumSize(), QWIDGETSIZE_MAX);
    // Created after the controls are set up; syncGuiToObject and setWidgetsEnabled hold it while
    // they work.
    profileNotice = new ProfileChangeNotice(this);
    // The first preview, built from the settings as they are.
    buildAdPacket();
}

DeviceSetupWidget::~DeviceSetupWidget()
{
    // The controls go only after this destructor; an interval box that
    // loses the focus then finishes its editing and would still reach the
    // slots, and with them the deleted form and settings.
    delete profileNotice;
    // Cuts only the connections from children to this widget; other receivers keep theirs.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    delete ui;
    // Clears the process-wide pointer: the next instance() starts afresh.
    delete settings;
}

void DeviceSetupWidget::connectModel(QAbstractItemModel *model)
{
    // On a reset, the selections drop the services no longer in the profile.
    connect(model, &QAbstractItemModel::modelReset, this, &DeviceSetupWidget::handleModelReset);
}

int DeviceSetupWidget::advertisingPacketLength(int mode) const
{
    // A mode outside 0..2 gives 0 instead of reading past the array.
    return mode >= 0 && mode < modeCount ? advertisingPacketLengths[mode] : 0;
}

void DeviceSetupWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The form renames the local-name choices in place (in the model
        // the six lists share): every selection stays and no slot runs, so
        // the settings are left as they are.
        ui->retranslateUi(this);
        // The form's retranslation does not cover the tool tips set in code or the overflow
        // warning.
        retranslateToolTips();
    }
}

// --- Device name ---------------------------------------------------------

void DeviceSetupWidget::setDeviceName(const QString &name)
{
    // Stored first, because the short-length calculation below reads the new name.
    settings->deviceName = name;
    // The shortened name keeps its characters, as many as the name still
    // has; its box counts their bytes, up to those of the whole name.
    const int characters = charactersForBytes(
        name, utf8LengthOfFirst(name, qMin(settings->deviceNameShortLength, name.size())), false);
    // Example: a short length of 6 on "My device", edited to "My", gives min(6, 2) = 2 characters,
    // that is 2 bytes; rounding downwards never splits a character.
    settings->deviceNameShortLength = characters;
    {
        // Blocked so setDeviceNameShortLength does not react to the maximum and value set here.
        const QSignalBlocker blocker(ui->deviceNameShortLength);
        ui->deviceNameShortLength->setMaximum(utf8Length(name));
        ui->deviceNameShortLength->setValue(utf8LengthOfFirst(name, characters));
    }
    // Only for a writable name: its write length may not go below the name's bytes.
    if (settings->deviceNameWriteLength() > 0)
        ui->maxDeviceNameSize->setMinimum(utf8Length(name));
    updateWriteLengthVisibility();
    buildAdPacket();
}

void DeviceSetupWidget::enableWritableDeviceName(bool writable)
{
    updateWriteLengthVisibility();
    if (writable) {
        // A writable name cannot be shortened, so the shortened choice leaves the local-name
        // boxes.
        ui->deviceNameShortLength->setEnabled(false);
        ui->deviceNameShortLength->setToolTip(QenB7Globals::shortLengthDisabledText);
        localNameModel->setShortNameAllowed(false);
        const int nameLength = utf8Length(ui->deviceName->text());
        const int boxLength = ui->maxDeviceNameSize->value();
        // The larger of the name's bytes and the box value: a 9-byte name with the box at 5 gives
        // 9.
        setDeviceNameWriteLenth(nameLength < boxLength ? boxLength : nameLength);
    } else {
        ui->deviceNameShortLength->setEnabled(true);
        ui->deviceNameShortLength->setToolTip(QString());
        localNameModel->setShortNameAllowed(true);
        // A length of 0 means the name is not writable; syncGuiToObject reads 0 or less as
        // unchecked.
        setDeviceNameWriteLenth(0);
    }
    // Shows the write length and turns shortened names into complete ones.
    syncGuiToObject();
    buildAdPacket();
}

void DeviceSetupWidget::setDeviceNameWriteLenth(int length)
{
    settings->setDeviceNameWriteLength(length);
    buildAdPacket();
}

void DeviceSetupWidget::setLocalPipeOnDeviceName(bool on)
{
    updateLocalPipeOnDeviceNameBox();
    settings->setLocalPipeOnDeviceName(on);
    syncGuiToObject();
    buildAdPacket();
}

void DeviceSetupWidget::setDeviceNameShortLength(int length)
{
    // The box counts bytes, the settings keep whole characters: a count
    // that would part a character moves on to the next whole one, in the
    // direction the box went.
    const QString &name = settings->deviceName;
    // The direction comes from the bytes stored before: growing rounds up to the next whole
    // character, shrinking rounds down. With "aé" at 1 character (1 byte), the box going to 2
    // rounds up to 2 characters and the box shows 3.
    const bool upwards = length > utf8LengthOfFirst(name, settings->deviceNameShortLength);
    const int characters = charactersForBytes(name, length, upwards);
    settings->deviceNameShortLength = characters;
    const int bytes = utf8LengthOfFirst(name, characters);
    if (bytes != length) {
        // Blocked so the corrected value does not enter this slot again.
        const QSignalBlocker blocker(ui->deviceNameShortLength);
        ui->deviceNameShortLength->setValue(bytes);
    }
    buildAdPacket();
}

void DeviceSetupWidget::setAppearance(const QString &appearance)
{
    // Stored lower-cased on base entry 0, as the constructor sets it.
    settings->appearance = UUIDVireo(appearance);
    buildAdPacket();
}

void DeviceSetupWidget::updateWritableDeviceNameBox()
{
    // Older revisions cannot write the name: unchecking runs enableWritableDeviceName through
    // toggled, and the write length is cleared as well.
    if (!isRevisionD()) {
        ui->writableDeviceName->setChecked(false);
        ui->writableDeviceName->setEnabled(false);
        setDeviceNameWriteLenth(0);
    } else {
        ui->writableDeviceName->setEnabled(true);
    }
}

void DeviceSetupWidget::updateWriteLengthVisibility()
{
    // Shown only when the box is checked on revision D.
    const bool shown = ui->writableDeviceName->isChecked() && isRevisionD();
    ui->maxDeviceNameSize->setVisible(shown);
    ui->maxDeviceNameSizeLabel->setVisible(shown);
}

void DeviceSetupWidget::updateLocalPipeOnDeviceNameBox()
{
    QCheckBox *box = ui->setLocalPipeOnDeviceNameCheckBox;
    if (ui->writableDeviceName->isChecked() && isRevisionD()) {
        box->setEnabled(true);
        box->setToolTip(localPipeToolTip());
    } else {
        box->setEnabled(false);
        box->setChecked(false);
        box->setToolTip(QStringLiteral("To enable this feature, select \"Over the air\""));
        // Without a writable name there is no pipe on it, also when the box
        // was unchecked already and a loaded file says otherwise.
        settings->setLocalPipeOnDeviceName(false);
    }
}

// --- Services ------------------------------------------------------------

void DeviceSetupWidget::setNewSelectionOfServices()
{
    // Both lists are read again on a change to either view.
    settings->servicesToAdvertise = ui->serviceListView->selectedServices();
    settings->servicesToSolicit = ui->serviceSolicitationListView->selectedServices();
    buildAdPacket();
}

void DeviceSetupWidget::syncServiceSelections(DeviceSettings *source)
{
    const AttributeServer *profile = AttributeServer::instance();
    // Keeps the chosen services still found in the profile, in their order, and drops the rest.
    const auto inProfile = [profile](const QList<ServiceInstance *> &chosen) {
        QList<ServiceInstance *> kept;
        for (ServiceInstance *service : chosen) {
            if (profile->indexOfService(service) >= 0)
                kept.append(service);
        }
        return kept;
    };
    // The source is pruned too, so the stored selection names no service outside the profile.
    source->servicesToAdvertise = inProfile(source->servicesToAdvertise);
    ui->serviceListView->setSelectedServices(source->servicesToAdvertise);
    source->servicesToSolicit = inProfile(source->servicesToSolicit);
    ui->serviceSolicitationListView->setSelectedServices(source->servicesToSolicit);
    buildAdPacket();
}

void DeviceSetupWidget::handleModelReset()
{
    syncServiceSelections(settings);
    // Reads the pruned selection back from the views into the settings.
    setNewSelectionOfServices();
    buildAdPacket();
}

// --- AD fields -----------------------------------------------------------

QList<QWidget *> DeviceSetupWidget::adFieldControls(AdField field) const
{
    // Every list runs mode by mode with the advertising packet before the scan response, the order
    // that shownIndex and packetOrder use.
    switch (field) {
    case LocalNameField:
        return {ui->advLocalNameGeneral, ui->advLocalNameGeneralScan, ui->advLocalNameBonded,
                ui->advLocalNameBondedScan, ui->advLocalNameBrodcast, ui->advLocalNameBrodcastScan};
    case TxPowerLevelField:
        return {ui->advTxPowerLevelGeneral, ui->advTxPowerLevelGeneralScan, ui->advTxPowerLevelBonded,
                ui->advTxPowerLevelBondedScan, ui->advTxPowerLevelBrodcast, ui->advTxPowerLevelBrodcastScan};
    case ListOfServicesField:
        return {ui->advListOfServicesGeneral, ui->advListOfServicesGeneralScan, ui->advListOfServicesBonded,
                ui->advListOfServicesBondedScan, ui->advListOfServicesBrodcast, ui->advListOfServicesBrodcastScan};
    case SolicitationField:
        return {ui->advSolicitationGeneral, ui->advSolicitationGeneralScan, ui->advSolicitationBonded,
                ui->advSolicitationBondedScan, ui->advSolicitationBrodcast, ui->advSolicitationBrodcastScan};
    case SlaveConnIntervalRangeField:
        return {ui->advSlaveConnIntervalRangeGeneral, ui->advSlaveConnIntervalRangeGeneralScan,
                ui->advSlaveConnIntervalRangeBonded, ui->advSlaveConnIntervalRangeBondedScan,
                ui->advSlaveConnIntervalRangeBrodcast, ui->advSlaveConnIntervalRangeBrodcastScan};
    case ServiceDataField:
        return {ui->advServiceDataGeneral, ui->advServiceDataGeneralScan, ui->advServiceDataBonded,
                ui->advServiceDataBondedScan, ui->advServiceDataBrodcast, ui->advServiceDataBrodcastScan};
    case Custom1Field:
        return {ui->advCustom1General, ui->advCustom1GeneralScan, ui->advCustom1Bonded,
                ui->advCustom1BondedScan, ui->advCustom1Brodcast, ui->advCustom1BrodcastScan};
    case Custom2Field:
        return {ui->advCustom2General, ui->advCustom2GeneralScan, ui->advCustom2Bonded,
                ui->advCustom2BondedScan, ui->advCustom2Brodcast, ui->advCustom2BrodcastScan};
    case AdFieldCount:
        break;
    }
    // AdFieldCount gives an empty list; callers that index into the list must pass a real field.
    return {};
}

QComboBox *DeviceSetupWidget::localNameBox(int mode, int part) const
{
    // The local-name controls are combo boxes, while those of the other fields are check boxes.
    return static_cast<QComboBox *>(adFieldControls(LocalNameField).at(shownIndex(mode, part)));
}

QCheckBox *DeviceSetupWidget::adFieldBox(AdField field, int mode, int part) const
{
    return static_cast<QCheckBox *>(adFieldControls(field).at(shownIndex(mode, part)));
}

bool DeviceSetupWidget::senderPacket(AdField field, int *mode, int *part) const
{
    // Only meaningful in a slot run by a signal; called directly there is no sender, and the
    // lookup fails.
    const QObject *control = sender();
    const QList<QWidget *> controls = adFieldControls(field);
    for (int i = 0; i < controls.size(); ++i) {
        if (controls.at(i) == control) {
            *mode = packetOrder[i][0];
            *part = packetOrder[i][1];
            return true;
        }
    }
    // False for a sender outside the field's six controls; callers then change nothing.
    return false;
}

void DeviceSetupWidget::setAdvertisedBits(AdField field, std::initializer_list<int> bits, bool on)
{
    int mode = 0;
    int part = 0;
    if (!senderPacket(field, &mode, &part))
        return;
    for (int bit : bits)
        settings->setAdvertised(bit, part, on, mode);
    // A change of the range field can force or free the "no specific" interval boxes.
    if (field == SlaveConnIntervalRangeField)
        updateNoSpecificIntervalBoxes();
    buildAdPacket();
}

void DeviceSetupWidget::setAdvertiseLocalName()
{
    int mode = 0;
    int part = 0;
    if (!senderPacket(LocalNameField, &mode, &part))
        return;
    const int complete = DeviceSettings::AdFieldCompleteLocalName;
    const int shortened = DeviceSettings::AdFieldShortenedLocalName;
    // The sender's current index picks one of three choices; the two name bits are set so that at
    // most one is on.
    switch (sender()->property("currentIndex").toInt()) {
    case LocalNameModel::DoNotAdvertise:
        settings->setAdvertised(shortened, part, false, mode);
        settings->setAdvertised(complete, part, false, mode);
        break;
    case LocalNameModel::UseShortened:
        settings->setAdvertised(shortened, part, true, mode);
        settings->setAdvertised(complete, part, false, mode);
        break;
    case LocalNameModel::UseComplete:
        settings->setAdvertised(shortened, part, false, mode);
        settings->setAdvertised(complete, part, true, mode);
        break;
    // Any other index leaves both bits as they were.
    default:
        break;
    }
    buildAdPacket();
}

void DeviceSetupWidget::setAdvertiseTxPower()
{
    // sender() is checked against null before its checked property is read; setAdvertisedBits
    // gives up when it is not one of the field's boxes.
    setAdvertisedBits(TxPowerLevelField, {DeviceSettings::AdFieldTxPowerLevel},
                      sender() && sender()->property("checked").toBool());
}

void DeviceSetupWidget::setAdvertiseListOfLocalServices()
{
    // Asks for the lists; which of them goes out (complete or not) follows
    // from the services chosen (DeviceSettings::isAdFieldSelected).
    if (sender() && sender()->property("checked").toBool()) {
        // Checking sets only the incomplete bits; unchecking clears all four, the complete ones
        // included.
        setAdvertisedBits(ListOfServicesField,
                          {DeviceSettings::AdFieldServices16Incomplete, DeviceSettings::AdFieldServices128Incomplete},
                          true);
    } else {
        setAdvertisedBits(ListOfServicesField,
                          {DeviceSettings::AdFieldServices16Incomplete, DeviceSettings::AdFieldServices128Incomplete,
                           DeviceSettings::AdFieldServices128Complete, DeviceSettings::AdFieldServices16Complete},
                          false);
    }
}

void DeviceSetupWidget::setAdvertiseSolicitation()
{
    setAdvertisedBits(SolicitationField,
                      {DeviceSettings::AdFieldSolicitation16, DeviceSettings::AdFieldSolicitation128},
                      sender() && sender()->property("checked").toBool());
}

void DeviceSetupWidget::setAdvertiseScir()
{
    setAdvertisedBits(SlaveConnIntervalRangeField, {DeviceSettings::AdFieldSlaveConnectionIntervalRange},
                      sender() && sender()->property("checked").toBool());
}

void DeviceSetupWidget::setAdvertiseServiceData()
{
    setAdvertisedBits(ServiceDataField, {DeviceSettings::AdFieldServiceData},
                      sender() && sender()->property("checked").toBool());
}

void DeviceSetupWidget::setAdvertiseCustom1()
{
    setCustomAdvertised(Custom1Field, 1);
}

void DeviceSetupWidget::setAdvertiseCustom2()
{
    setCustomAdvertised(Custom2Field, 2);
}

void DeviceSetupWidget::setCustomAdvertised(AdField field, int n)
{
    int mode = 0;
    int part = 0;
    if (!senderPacket(field, &mode, &part))
        return;
    // The custom number (1 or 2) and the sender's checked state go to the settings.
    settings->setCustomAdvertised(n, part, sender()->property("checked").toBool(), mode);
    buildAdPacket();
}

void DeviceSetupWidget::setAdvertiseCustomTxPowerValue(int dBm)
{
    // Stored as a signed 8-bit offset.
    settings->setTxPowerLevelOffset(qint8(dBm));
    buildAdPacket();
}

void DeviceSetupWidget::syncAdFieldSelection(int mode, int part, DeviceSettings *source)
{
    // effective is the bit as selected for this packet, raw the bit as stored. The service-list
    // and solicitation boxes use raw, since which list goes out depends on the services chosen.
    const auto effective = [=](int bit) { return source->isAdFieldSelected(mode, part, bit); };
    const auto raw = [=](int bit) { return source->isAdvertised(mode, part, bit); };

    // These keep their signals: their slots store what they show.
    localNameBox(mode, part)->setCurrentIndex(
        effective(DeviceSettings::AdFieldShortenedLocalName)  ? LocalNameModel::UseShortened
        : effective(DeviceSettings::AdFieldCompleteLocalName) ? LocalNameModel::UseComplete
                                                              : LocalNameModel::DoNotAdvertise);
    // Checked when any of the four service-list bits is stored.
    adFieldBox(ListOfServicesField, mode, part)
        ->setChecked(raw(DeviceSettings::AdFieldServices16Complete) || raw(DeviceSettings::AdFieldServices16Incomplete)
                     || raw(DeviceSettings::AdFieldServices128Complete)
                     || raw(DeviceSettings::AdFieldServices128Incomplete));
    adFieldBox(TxPowerLevelField, mode, part)->setChecked(effective(DeviceSettings::AdFieldTxPowerLevel));
    adFieldBox(ServiceDataField, mode, part)->setChecked(effective(DeviceSettings::AdFieldServiceData));
    adFieldBox(SolicitationField, mode, part)
        ->setChecked(raw(DeviceSettings::AdFieldSolicitation16) || raw(DeviceSettings::AdFieldSolicitation128));

    const struct {
        AdField field;
        bool on;
    } silent[] = {
        {SlaveConnIntervalRangeField, effective(DeviceSettings::AdFieldSlaveConnectionIntervalRange)},
        {Custom1Field, source->isCustomAdvertised(mode, part, 1)},
        {Custom2Field, source->isCustomAdvertised(mode, part, 2)},
    };
    // Filled with signals blocked, so their slots write nothing back; syncGuiToObject then calls
    // updateNoSpecificIntervalBoxes for the range boxes.
    for (const auto &box : silent) {
        QCheckBox *control = adFieldBox(box.field, mode, part);
        const QSignalBlocker blocker(control);
        control->setChecked(box.on);
    }
}

void DeviceSetupWidget::syncAllAdFieldSelections(DeviceSettings *source)
{
    // Each of the six packets is synced once, in this fixed order.
    const int order[6][2] = {{0, 0}, {1, 1}, {2, 0}, {0, 1}, {1, 0}, {2, 1}};
    for (const auto &packet : order)
        syncAdFieldSelection(packet[0], packet[1], source);
}

// --- Custom AD types -----------------------------------------------------

void DeviceSetupWidget::setAdType()
{
    // Finds the entry by sender; any other sender returns without a change.
    const int n = sender() == ui->custom1Type ? 1 : sender() == ui->custom2Type ? 2 : 0;
    if (n == 0)
        return;
    bool ok = false;
    // Read as hexadecimal: text that is not a number stores nothing, and the value is cut to its
    // low byte, so "1ff" stores 0xff.
    const uint type = sender()->property("text").toString().toUInt(&ok, 16);
    if (!ok)
        return;
    settings->setCustomAdType(n, quint8(type));
    buildAdPacket();
}

void DeviceSetupWidget::setAdValue()
{
    const int n = sender() == ui->custom1Value ? 1 : sender() == ui->custom2Value ? 2 : 0;
    if (n == 0)
        return;
    settings->setCustomAdValue(n, sender()->property("text").toString());
    buildAdPacket();
}

// --- Connection parameters -----------------------------------------------

void DeviceSetupWidget::setMinConnInterval()
{
    // Rounded to a valid interval step, then converted to units.
    settings->minimumConnectionInterval =
        quint16(connectionIntervalToUnits(roundConnectionInterval(ui->minConnectionInterval->value())));
    buildAdPacket();
}

void DeviceSetupWidget::setMaxConnInterval()
{
    settings->maximumConnectionInterval = quint16(connectionIntervalToUnits(ui->maxConnectionInterval->value()));
    buildAdPacket();
}

void DeviceSetupWidget::setNoSpesMinConnInterval(bool noSpecific)
{
    // Passes the box, the stored field and the slot that stores from the box.
    setNoSpecificInterval(noSpecific, ui->minConnectionInterval, &settings->minimumConnectionInterval,
                          &DeviceSetupWidget::setMinConnInterval);
}

void DeviceSetupWidget::setNoSpesMaxConnInterval(bool noSpecific)
{
    setNoSpecificInterval(noSpecific, ui->maxConnectionInterval, &settings->maximumConnectionInterval,
                          &DeviceSetupWidget::setMaxConnInterval);
}

void DeviceSetupWidget::setNoSpecificInterval(bool noSpecific, QWidget *box, quint16 *stored,
                                              void (DeviceSetupWidget::*storeFromBox)())
{
    // The box is disabled while no value is specified; when the check is removed, the store from
    // the box makes the units match what it shows.
    box->setEnabled(!noSpecific);
    if (noSpecific)
        *stored = noSpecificValue;
    else
        (this->*storeFromBox)();
}

void DeviceSetupWidget::roundMinConnInterval()
{
    // setValue emits valueChanged when the value changes, so setMinConnInterval stores the rounded
    // interval.
    ui->minConnectionInterval->setValue(roundConnectionInterval(ui->minConnectionInterval->value()));
}

void DeviceSetupWidget::roundMaxConnInterval()
{
    ui->maxConnectionInterval->setValue(roundConnectionInterval(ui->maxConnectionInterval->value()));
}

void DeviceSetupWidget::setSlaveLatency(int events)
{
    settings->slaveLatency = events;
}

void DeviceSetupWidget::setTimeoutMultiplier(int milliseconds)
{
    // Milliseconds converted to units; the "no specific" case goes through setNoSpesTimeoutValue.
    settings->timeoutMultiplier = quint16(supervisionTimeoutToUnits(milliseconds));
}

void DeviceSetupWidget::roundTimeout()
{
    const int units = supervisionTimeoutToUnits(ui->timeoutMultiplier->value());
    // A negative result is not shown back: the box keeps what was typed.
    if (units >= 0)
        ui->timeoutMultiplier->setValue(supervisionTimeoutToMs(quint16(units)));
}

void DeviceSetupWidget::setNoSpesTimeoutValue(bool noSpecific)
{
    if (noSpecific) {
        ui->timeoutMultiplier->setEnabled(false);
        settings->timeoutMultiplier = noSpecificValue;
    } else {
        ui->timeoutMultiplier->setEnabled(true);
        setTimeoutMultiplier(ui->timeoutMultiplier->value());
    }
}

void DeviceSetupWidget::updateNoSpecificIntervalBoxes()
{
    bool rangeAdvertised = false;
    // True when any of the six packets sends the range as selected.
    for (const auto &packet : packetOrder) {
        rangeAdvertised = rangeAdvertised
                          || settings->isAdFieldSelected(packet[0], packet[1],
                                                         DeviceSettings::AdFieldSlaveConnectionIntervalRange);
    }
    if (rangeAdvertised) {
        // A range that is sent needs both ends; unchecking stores them.
        ui->noSpecificMinimum->setChecked(false);
        ui->noSpecificMaximum->setChecked(false);
        ui->noSpecificMinimum->setEnabled(false);
        ui->noSpecificMaximum->setEnabled(false);
        ui->minConnectionInterval->setEnabled(true);
        ui->maxConnectionInterval->setEnabled(true);
    } else {
        // Enabled again but not checked again: an earlier "no specific" choice is not restored.
        ui->noSpecificMinimum->setEnabled(true);
        ui->noSpecificMaximum->setEnabled(true);
    }
}

void DeviceSetupWidget::validatePPCPValues()
{
    // The keys name the roles checkConnectionParameters works with; each one maps to the control
    // it checks or marks.
    const QMap<int, QWidget *> widgets = {
        {MinIntervalValue, ui->minConnectionInterval},
        {MinIntervalHighlight, ui->ppcpMinConnectionLabel},
        {MaxIntervalValue, ui->maxConnectionInterval},
        {MaxIntervalHighlight, ui->ppcpMaxConnectionLabel},
        {TimeoutValue, ui->timeoutMultiplier},
        {TimeoutHighlight, ui->ppcpConnectionSupervisionTimeoutLabel},
        {SlaveLatencyValue, ui->slaveLatency},
        {AdviceLabel, ui->ppcpWarningLabel},
    };
    // Either interval box counts as "no specific" for the range, since the two are kept equal.
    checkConnectionParameters(widgets, ui->noSpecificMaximum->isChecked() || ui->noSpecificMinimum->isChecked(),
                              ui->noSpecificValue->isChecked());
}

// --- Object to controls --------------------------------------------------

void DeviceSetupWidget::syncGuiToObject()
{
    // Every control below writes back through its slot (and some of those
    // sync again, nested); the values to show come from a copy taken first.
    // The copy shares the custom AD type holders with the live settings.
    // Showing the settings is no change to tell the profile of.
    const ProfileChangeNotice::Hold hold(profileNotice);
    DeviceSettings snapshot = *settings;
    // The byte length of the loaded name, for the maxima below.
    const int nameLength = utf8Length(snapshot.deviceName);

    {
        const QSignalBlocker blocker(ui->deviceName);
        ui->deviceName->setText(snapshot.deviceName);
    }
    {
        // The box shows the bytes of the loaded short length; the settings
        // keep the length itself, also one above the name (only a
        // hand-made file has that), until the name is edited.
        const QSignalBlocker blocker(ui->deviceNameShortLength);
        // The maximum goes before the value, so the value is not cut to the previous name's bytes.
        ui->deviceNameShortLength->setMaximum(nameLength);
        ui->deviceNameShortLength->setValue(
            utf8LengthOfFirst(snapshot.deviceName, snapshot.deviceNameShortLength));
    }
    ui->appearance->setText(snapshot.appearance.value());

    // A write length of 0 or less means not writable. Checking the box runs
    // enableWritableDeviceName, which writes a length back and syncs again, so the value is set
    // from the snapshot afterwards.
    if (snapshot.deviceNameWriteLength() <= 0) {
        ui->writableDeviceName->setChecked(false);
    } else {
        ui->writableDeviceName->setChecked(true);
        // The minimum first: a longer name of the profile shown before must
        // not raise the loaded length.
        ui->maxDeviceNameSize->setMinimum(nameLength);
        ui->maxDeviceNameSize->setValue(snapshot.deviceNameWriteLength());
        ui->setLocalPipeOnDeviceNameCheckBox->setChecked(snapshot.localPipeOnDeviceName());
    }

    // The services are pruned in the snapshot before the AD fields read it, since the selected
    // fields depend on the services chosen.
    syncServiceSelections(&snapshot);
    syncAllAdFieldSelections(&snapshot);
    ui->customTxPower->setValue(snapshot.txPowerLevelOffset());

    // Checking the "no specific" box stores 0xFFFF through its slot. Otherwise the value is shown
    // first and the box then unchecked, and its slot stores the value from the box.
    if (snapshot.minimumConnectionInterval == noSpecificValue) {
        ui->noSpecificMinimum->setChecked(true);
    } else {
        ui->minConnectionInterval->setValue(connectionIntervalToMs(snapshot.minimumConnectionInterval));
        ui->noSpecificMinimum->setChecked(false);
    }
    if (snapshot.maximumConnectionInterval == noSpecificValue) {
        ui->noSpecificMaximum->setChecked(true);
    } else {
        ui->maxConnectionInterval->setValue(connectionIntervalToMs(snapshot.maximumConnectionInterval));
        ui->noSpecificMaximum->setChecked(false);
    }
    ui->slaveLatency->setValue(snapshot.slaveLatency);
    if (snapshot.timeoutMultiplier == noSpecificValue) {
        ui->noSpecificValue->setChecked(true);
    } else {
        ui->timeoutMultiplier->setValue(supervisionTimeoutToMs(snapshot.timeoutMultiplier));
        ui->noSpecificValue->setChecked(false);
    }

    // The holders are shared with the live settings, so their properties give the loaded custom
    // types.
    const QVector<QObject *> holders = snapshot.customAdTypes();
    DefaultValueLineEdit *const typeEntries[] = {ui->custom1Type, ui->custom2Type};
    DefaultValueLineEdit *const valueEntries[] = {ui->custom1Value, ui->custom2Value};
    // At most two custom types are shown, fewer when the settings hold fewer holders.
    for (int n = 1; n <= holders.size() && n <= 2; ++n) {
        const QVariant type = holders.at(n - 1)->property("adType");
        const QVariant value = holders.at(n - 1)->property("adValue");
        if (!type.isValid() && !value.isValid()) {
            // None in this profile: the entries show none either, and
            // storing their emptied texts would add an empty one.
            for (DefaultValueLineEdit *entry : {typeEntries[n - 1], valueEntries[n - 1]}) {
                const QSignalBlocker blocker(entry);
                entry->setText(QString());
            }
            continue;
        }
        bool ok = false;
        // A type that is not a number shows as 0, and only the low byte is shown: 300 shows as
        // "2c".
        const uint number = type.toUInt(&ok);
        typeEntries[n - 1]->setText(QString::number(ok ? quint8(number) : 0, 16));
        // Setting the texts runs setAdType and setAdValue, which store them again.
        valueEntries[n - 1]->setText(value.toString());
    }

    // Revision-dependent state goes last, after the values, so it can override them.
    updateWritableDeviceNameBox();
    updateWriteLengthVisibility();
    updateLocalPipeOnDeviceNameBox();
    // The interval-range boxes were filled silently: the "no specific"
    // boxes follow the loaded packets, not those shown before.
    updateNoSpecificIntervalBoxes();
    buildAdPacket();
}

void DeviceSetupWidget::setHardwareSettingsObject(HardwareSettings *settings)
{
    hardwareSettings = settings;
}

// --- Chip revision -------------------------------------------------------

void DeviceSetupWidget::setWidgetsEnabled(QenB7Globals::Device device)
{
    // Kept for the tool tips, which setWritableNameToolTips and retranslateToolTips read.
    revision = device;
    // The configuration page tells the profile once the tabs follow the
    // revision.
    const ProfileChangeNotice::Hold hold(profileNotice);
    const QString &revisionDOnly = QenB7Globals::revisionDOnlyText;
    if (device < QenB7Globals::QenB7_Dx) {
        // Unchecking and resetting run the slots: the bits go as well.
        for (AdField field : {Custom1Field, Custom2Field, ServiceDataField}) {
            for (QWidget *control : adFieldControls(field)) {
                control->setEnabled(false);
                static_cast<QCheckBox *>(control)->setChecked(false);
                control->setToolTip(revisionDOnly);
            }
        }

        const AdField scanFields[] = {TxPowerLevelField, ListOfServicesField, SolicitationField,
                                      SlaveConnIntervalRangeField};
        // Disables one packet's local name and its check-box fields and clears them;
        // setCurrentIndex and setChecked run their slots, which clear the bits.
        const auto clear = [this, &scanFields](int mode, int part) {
            QComboBox *name = localNameBox(mode, part);
            name->setEnabled(false);
            name->setCurrentIndex(LocalNameModel::DoNotAdvertise);
            for (AdField field : scanFields) {
                QCheckBox *box = adFieldBox(field, mode, part);
                box->setEnabled(false);
                box->setChecked(false);
            }
        };
        // Clears every mode's scan response, then below the broadcast mode's advertising data.
        for (int mode = 0; mode < modeCount; ++mode)
            clear(mode, DeviceSettings::AdvertisingPartScanResponse);
        for (AdField field : {LocalNameField, TxPowerLevelField, ListOfServicesField, SolicitationField,
                              SlaveConnIntervalRangeField}) {
            for (QWidget *control : adFieldControls(field))
                control->setToolTip(revisionDOnly);
        }
        clear(DeviceSettings::AdvertisingModeBroadcast, DeviceSettings::AdvertisingPartData);
    } else {
        // Revision D and later enable every control of every field again and clear their tool
        // tips; the boxes stay as they are.
        for (int field = 0; field < AdFieldCount; ++field) {
            for (QWidget *control : adFieldControls(AdField(field))) {
                control->setEnabled(true);
                control->setToolTip(QString());
            }
        }
    }
    setWritableNameToolTips();
    if (device >= QenB7Globals::QenB7_Dx)
        ui->setLocalPipeOnDeviceNameCheckBox->setToolTip(localPipeToolTip());

    // These read the revision through AttributeServer (isRevisionD), not the device passed here.
    updateWritableDeviceNameBox();
    updateWriteLengthVisibility();
    updateLocalPipeOnDeviceNameBox();
}

void DeviceSetupWidget::setWritableNameToolTips()
{
    // A negative revision leaves the tool tips as they are.
    if (revision >= QenB7Globals::QenB7_Dx) {
        ui->writableDeviceName->setToolTip(tr("If you select this, the master can write you device name"));
        ui->maxDeviceNameSize->setToolTip(
            tr("The maximum size the master can write. Must be greather then the Device Name size."));
    } else if (revision >= 0) {
        ui->writableDeviceName->setToolTip(QenB7Globals::revisionDOnlyText);
    }
}

QString DeviceSetupWidget::localPipeToolTip() const
{
    return tr("Select this if you want a set local data pipe on the Device Name");
}

void DeviceSetupWidget::retranslateToolTips()
{
    // The page's own tool tips, which the form's retranslation empties or
    // leaves in the language before. The local pipe's tool tip while it is
    // disabled is not translated.
    setWritableNameToolTips();
    // Only an enabled box gets the translated tool tip; a disabled one keeps its fixed text.
    if (ui->setLocalPipeOnDeviceNameCheckBox->isEnabled() && revision >= 0)
        ui->setLocalPipeOnDeviceNameCheckBox->setToolTip(localPipeToolTip());
    // The overflow warning.
    buildAdPacket();
}
