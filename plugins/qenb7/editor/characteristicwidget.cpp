/*
 * Edits one Characteristic through the uic form in one of three modes fixed at construction:
 * template, remote instance or local instance. loadCharacteristic copies a characteristic into the
 * form and remembers it, and storeCharacteristic writes the form back. In between, slots wired in
 * the constructor keep dependent boxes consistent: a fixed-size presentation format locks the data
 * length, write and indicate drive the auto-ack boxes, and for local instances the initial value
 * and set pipe drive Read. Profile descriptors are changed on the remembered characteristic at
 * once, and deleted ones wait in m_discarded until the editor is destroyed.
 */
#include "characteristicwidget.h"
#include "ui_characteristicwidget.h"

#include "attributeserver.h"
#include "baseuuid.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "contentsizekeeper.h"
#include "devicesettings.h"
#include "editdeletemenu.h"
#include "presentationformat.h"
#include "profiledescriptor.h"
#include "profiledescriptordialog.h"
#include "qenb7globals.h"
#include "serviceinstance.h"

namespace {

// Chip revisions below this one get force open, broadcast, local write with auto ack, and remote
// auto ack disabled.
const int revisionD = 3;
// The security level "Security required", under which a characteristic
// can still be opened for reading before bonding.
const int securityRequired = 1;

// The row of the format table; the closing row (variable, no size) for a
// row outside it.
const PresentationFormatType &formatTypeAt(int row)
{
    if (row < 0 || row >= presentationFormatTypeCount)
        return presentationFormatTypes[presentationFormatTypeCount];
    return presentationFormatTypes[row];
}

// Rounds bits up to whole bytes. For example, 12 bits gives (12 + 7) / 8 = 2 and 8 bits gives 1.
int formatBytes(const PresentationFormatType &type)
{
    return (type.bits + 7) / 8;
}

} // namespace

CharacteristicWidget::CharacteristicWidget(QWidget *parent, bool forInstance, bool local)
    : QWidget(parent)
    , m_form(new Ui::CharacteristicsDialog)
    , m_forInstance(forInstance)
    , m_local(local)
    , m_revision(AttributeServer::instance()->chipRevision())
{
    m_form->setupUi(this);
    connect(m_form->usePresentationFormat, &QCheckBox::toggled, this, &CharacteristicWidget::enablePresentationFormat);
    connect(m_form->addProfileDescriptor, &QToolButton::clicked, this, &CharacteristicWidget::addProfileDescriptor);
    connect(m_form->profileDescriptors, &QListWidget::itemDoubleClicked, this,
            &CharacteristicWidget::editProfileDescriptor);
    connect(m_form->maxDataLength, &QSpinBox::editingFinished, this,
            &CharacteristicWidget::valueOfMaxdatalengthChanged);
    connect(m_form->profileDescriptors, &QListWidget::customContextMenuRequested, this,
            &CharacteristicWidget::showProfileDescriptorContextMenu);
    connect(m_form->presentationFormat, &PresentationFormatWidget::presentationFormatHasChanged, this,
            &CharacteristicWidget::valueOfFormatHasChanged);
    connect(m_form->useFixedLength, &QCheckBox::toggled, this, &CharacteristicWidget::setMaxOfMaxDataLength);
    connect(m_form->write, &QCheckBox::toggled, this, &CharacteristicWidget::setStateOfAutoAckLocal);
    connect(m_form->indicate, &QCheckBox::toggled, this, &CharacteristicWidget::setStateOfAutoAckRemote);
    m_form->toolBox->setCurrentIndex(0);

    // Template mode drops the properties page. Remote mode hides the parts that only a local
    // attribute has: force open, set pipe, the value and the local part of the format. Local mode
    // keeps them and makes Read depend on the value and set pipe.
    if (!m_forInstance) {
        m_form->toolBox->removeItem(m_form->toolBox->indexOf(m_form->pageProperties));
        m_form->pageProperties->hide();
        m_form->forceOpen->hide();
    } else if (!m_local) {
        m_form->forceOpen->hide();
        m_form->setPipe->hide();
        m_form->valueWidget->hide();
        m_form->presentationFormat->hideLocalPart();
    } else {
        m_form->forceOpen->show();
        applyForceOpenRule();
        // Read follows the initial value and the set pipe.
        m_form->read->setEnabled(false);
        connect(m_form->value, &DefaultValueLineEdit::textChanged, this, &CharacteristicWidget::setReadCheckBoxState);
        connect(m_form->setPipe, &QCheckBox::toggled, this, &CharacteristicWidget::setReadCheckBoxState);
        setReadCheckBoxState();
    }
    applyBroadcastRule();
    // The tool box as wide as its pages need: its own scroll areas would cut
    // them at the side.
    new ContentSizeKeeper(m_form->toolBox, m_form->toolBox->minimumSize(), QWIDGETSIZE_MAX);
    // The form's own minimum size is a floor, not a limit: the dialog or
    // wizard page around the editor would otherwise squeeze the tool box.
    new ContentSizeKeeper(this, minimumSize(), QWIDGETSIZE_MAX);

    // The toggled signals fire only on change, so these calls give the dependent boxes their
    // initial state from the form as it stands.
    setMaxOfMaxDataLength();
    setStateOfAutoAckLocal();
    setStateOfAutoAckRemote();
}

CharacteristicWidget::~CharacteristicWidget()
{
    // The profile tree behind the dialog keeps drawing a deleted
    // descriptor's row until the edit ends and the tree is rebuilt, so the
    // descriptors the user deleted are destroyed only with the editor.
    qDeleteAll(m_discarded);
    delete m_form;
}

DefaultValueLineEdit *CharacteristicWidget::valueEntry() const
{
    return m_form->value;
}

UUIDLineEdit *CharacteristicWidget::uuidEntry() const
{
    return m_form->uuid;
}

// Force open is offered only from revisionD onward, and then only while the security level is
// "Security required". Any other level leaves it disabled, with a tooltip saying the database is
// already open.
void CharacteristicWidget::applyForceOpenRule()
{
    QCheckBox *forceOpen = m_form->forceOpen;
    if (m_revision < revisionD) {
        forceOpen->setEnabled(false);
        forceOpen->setToolTip(QenB7Globals::revisionDOnlyText);
    } else if (DeviceSettings::instance()->securityLevel == securityRequired) {
        forceOpen->setEnabled(true);
        forceOpen->setToolTip(tr("This setting will override the security setting set in the Security tab, and "
                                 "make this characteristic and all its descriptors readable before bonding"));
    } else {
        forceOpen->setEnabled(false);
        forceOpen->setToolTip(tr("Database is already open."));
    }
}

// A remote characteristic never broadcasts, so the box is hidden and cleared. A local one may
// broadcast only on chips of revisionD or later.
void CharacteristicWidget::applyBroadcastRule()
{
    QCheckBox *broadcast = m_form->broadcast;
    if (!m_local) {
        broadcast->hide();
        broadcast->setChecked(false);
        broadcast->setEnabled(false);
    } else if (m_revision >= revisionD) {
        broadcast->setEnabled(true);
        broadcast->setToolTip(QString());
    } else {
        broadcast->setEnabled(false);
        broadcast->setToolTip(QenB7Globals::revisionDOnlyText);
    }
}

// Called after applyBroadcastRule, so it overrides the revision rule for services that may not
// broadcast.
void CharacteristicWidget::refuseBroadcast(const QString &toolTip)
{
    m_form->broadcast->setEnabled(false);
    m_form->broadcast->setChecked(false);
    m_form->broadcast->setToolTip(toolTip);
}

// The remembered characteristic is the one that the descriptor slots change. The descriptor list
// is filled in the characteristic's order, and editProfileDescriptor and the context menu rely on
// list rows matching descriptors row by row.
void CharacteristicWidget::loadCharacteristic(Characteristic *characteristic)
{
    m_characteristic = characteristic;
    m_form->name->setText(characteristic->name());
    const UUIDVireo uuid = characteristic->uuid();
    m_form->uuid->setText(uuid.value());
    m_form->uuid->setBaseUUID(uuid.base);
    m_form->uuid->setEditedObject(characteristic);
    m_form->usePresentationFormat->setChecked(characteristic->usePresentationFormat());
    m_form->maxDataLength->setValue(characteristic->maxDataLength());
    m_form->userDescriptor->setText(characteristic->userDescription());
    // Only 1 (fixed) and 2 (variable) are mapped. Any other value leaves the box as it was.
    if (characteristic->attributeLenType() == 1)
        m_form->useFixedLength->setChecked(true);
    else if (characteristic->attributeLenType() == 2)
        m_form->useFixedLength->setChecked(false);
    m_form->presentationFormat->loadPresentationFormat(characteristic->presentationFormat);
    // This comes after maxDataLength has been set, so a fixed-size format replaces the stored
    // length. For example, a 16-bit type sets the length to 2 and locks it.
    enablePresentationFormat(characteristic->usePresentationFormat());

    CharacteristicInstance *instance = characteristic->instance();
    ServiceInstance *service = instance ? instance->serviceInstance() : nullptr;
    // The refusal applies only to a local characteristic already placed in a service. A template
    // or unplaced characteristic keeps the revision rule.
    if (m_local && service) {
        if (!service->isPrimary())
            refuseBroadcast(tr("It is not allowed to have a broadcastpipe on a secondary service."));
        else if (service->uuid().isVendorSpecific())
            refuseBroadcast(tr("It is not allowed to have a broadcastpipe service with 128 bit uuid."));
    }

    m_form->value->setText(characteristic->value());
    updateValueFormat();
    for (const ProfileDescriptor *descriptor : characteristic->profileDescriptors())
        m_form->profileDescriptors->addItem(descriptor->name());
    adjustSize();
}

// The UUID keeps whatever base UUIDVireo gives it unless the entry has a base. The attribute
// length type is written as 1 for fixed and 2 for variable, the same values loadCharacteristic
// reads.
void CharacteristicWidget::storeCharacteristic(Characteristic *characteristic) const
{
    characteristic->setName(m_form->name->text());
    UUIDVireo uuid(m_form->uuid->text());
    if (BaseUUID *base = m_form->uuid->baseUUID())
        uuid.base = base;
    characteristic->setUuid(uuid);
    characteristic->setValue(m_form->value->text());
    characteristic->setUserDescription(m_form->userDescriptor->text());
    characteristic->setUsePresentationFormat(m_form->usePresentationFormat->isChecked());
    characteristic->storedMaxDataLength = effectiveMaxDataLength();
    m_form->presentationFormat->storePresentationFormat(characteristic->presentationFormat);
    characteristic->setAttributeLenType(m_form->useFixedLength->isChecked() ? 1 : 2);
}

// A fixed-size format decides the length whatever the spin box holds. For example, a 32-bit type
// gives 4. A variable-length format, or no format, uses the spin box.
int CharacteristicWidget::effectiveMaxDataLength() const
{
    if (m_form->usePresentationFormat->isChecked()) {
        const PresentationFormatType &type = formatTypeAt(m_form->presentationFormat->currentIndex());
        if (!type.variableLength)
            return formatBytes(type);
    }
    return m_form->maxDataLength->value();
}

void CharacteristicWidget::updateValueFormat()
{
    m_form->value->setValueFormat(m_form->presentationFormat->currentIndex(),
                                  m_form->usePresentationFormat->isChecked(), m_form->maxDataLength->value());
}

// Turning the format on hands the locking to valueOfFormatHasChanged. Turning it off frees the
// length controls that a fixed-size type had locked.
void CharacteristicWidget::enablePresentationFormat(bool on)
{
    m_form->presentationFormat->setEnabled(on);
    if (on) {
        valueOfFormatHasChanged(m_form->presentationFormat->currentIndex());
        return;
    }
    m_form->maxDataLength->setEnabled(true);
    m_form->useFixedLength->setEnabled(true);
    updateValueFormat();
}

void CharacteristicWidget::valueOfFormatHasChanged(int row)
{
    if (!m_form->usePresentationFormat->isChecked())
        return;
    const PresentationFormatType &type = formatTypeAt(row);
    if (type.variableLength) {
        m_form->useFixedLength->setEnabled(true);
        m_form->maxDataLength->setEnabled(true);
    } else {
        // Fixed length is checked before the value is set. Its toggled signal moves the spin box
        // maximum to maxFixedLength first, so the byte count is clamped against that bound.
        m_form->useFixedLength->setChecked(true);
        m_form->useFixedLength->setEnabled(false);
        m_form->maxDataLength->setValue(formatBytes(type));
        m_form->maxDataLength->setEnabled(false);
    }
    updateValueFormat();
}

void CharacteristicWidget::valueOfMaxdatalengthChanged()
{
    updateValueFormat();
}

void CharacteristicWidget::setMaxOfMaxDataLength()
{
    m_form->maxDataLength->setMaximum(m_form->useFixedLength->isChecked() ? Characteristic::maxFixedLength
                                                                          : Characteristic::maxVariableLength);
}

// On chips below revisionD the write box itself is disabled as well. On later chips, auto ack is
// possible only while write is checked, and unchecking write also clears auto ack.
void CharacteristicWidget::setStateOfAutoAckLocal()
{
    QCheckBox *autoAck = m_form->autoAckWrite;
    if (!m_local) {
        autoAck->hide();
        autoAck->setEnabled(false);
        return;
    }
    autoAck->show();
    if (m_revision < revisionD) {
        m_form->write->setEnabled(false);
        autoAck->setEnabled(false);
    } else if (m_form->write->isChecked()) {
        autoAck->setEnabled(true);
    } else {
        autoAck->setEnabled(false);
        autoAck->setChecked(false);
    }
}

// From revisionD onward the remote auto-ack box is enabled only while indicate is checked, and is
// checked or cleared together with indicate.
void CharacteristicWidget::setStateOfAutoAckRemote()
{
    QCheckBox *autoAck = m_form->autoAckIndicate;
    if (m_local) {
        autoAck->hide();
        autoAck->setEnabled(false);
        return;
    }
    autoAck->show();
    if (m_revision < revisionD) {
        autoAck->setToolTip(tr("On Bx and Cx, auto ack is never enabled on remote characterstics"));
        autoAck->setChecked(false);
        autoAck->setEnabled(false);
    } else {
        const bool indicate = m_form->indicate->isChecked();
        autoAck->setEnabled(indicate);
        autoAck->setChecked(indicate);
    }
}

// Read is derived only for local characteristics. For example, an empty value with set pipe off
// leaves Read unchecked.
void CharacteristicWidget::setReadCheckBoxState()
{
    if (m_local)
        m_form->read->setChecked(!m_form->value->text().isEmpty() || m_form->setPipe->isChecked());
}

void CharacteristicWidget::addProfileDescriptor()
{
    if (!m_characteristic)
        return;
    ProfileDescriptorDialog dialog(this, m_forInstance, m_local, m_form->forceOpen->isChecked());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The descriptor is created with placeholder fields that saveProfileDescriptor fills in. It is
    // appended to both the characteristic and the list, so their rows stay aligned.
    auto *descriptor = new ProfileDescriptor(m_characteristic, QString(), UUIDVireo(QStringLiteral("0000")),
                                             QString(), 0, 1);
    dialog.saveProfileDescriptor(descriptor);
    m_characteristic->addProfileDescriptor(descriptor);
    m_form->profileDescriptors->addItem(descriptor->name());
}

void CharacteristicWidget::editProfileDescriptor(QListWidgetItem *item)
{
    // A disabled editor, such as an excluded optional page, ignores double clicks.
    if (!item || !isEnabled() || !m_characteristic)
        return;
    const int row = m_form->profileDescriptors->row(item);
    const QList<ProfileDescriptor *> descriptors = m_characteristic->profileDescriptors();
    // The list mirrors the characteristic's descriptors row by row.
    const bool inList = row >= 0 && row < descriptors.size();
    if (!inList)
        return;
    ProfileDescriptor *descriptor = descriptors.at(row);
    descriptor->setCharacteristic(m_characteristic);
    ProfileDescriptorDialog dialog(this, m_forInstance, m_local, m_form->forceOpen->isChecked());
    // The being-edited mark is cleared after the dialog whether it was accepted or not.
    m_characteristic->setProfileDescriptorBeingEdited(row, true);
    dialog.setProfileDescriptor(descriptor);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.saveProfileDescriptor(descriptor);
        item->setText(descriptor->name());
    }
    m_characteristic->setProfileDescriptorBeingEdited(row, false);
}

void CharacteristicWidget::showProfileDescriptorContextMenu(const QPoint &position)
{
    QListWidgetItem *item = m_form->profileDescriptors->itemAt(position);
    if (!item)
        return;
    EditDeleteMenu menu;
    const int chosen = menu.exec(tr("Profile Descriptor"), item->text(),
                                 m_form->profileDescriptors->viewport()->mapToGlobal(position), 3);
    // Menu result 1 means edit and 2 means delete.
    if (chosen == 1) {
        editProfileDescriptor(item);
    } else if (chosen == 2 && m_characteristic) {
        const int row = m_form->profileDescriptors->row(item);
        const QList<ProfileDescriptor *> descriptors = m_characteristic->profileDescriptors();
        ProfileDescriptor *descriptor = row >= 0 && row < descriptors.size() ? descriptors.at(row) : nullptr;
        // The row is removed from the characteristic and from the list together. The descriptor
        // object itself waits in m_discarded until the destructor.
        m_characteristic->removeProfileDescriptorAt(row);
        delete m_form->profileDescriptors->takeItem(row);
        if (descriptor)
            m_discarded.append(descriptor);
    }
}
