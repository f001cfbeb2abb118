/*
 * Edits one profile descriptor. Name, UUID, default value, maximum length and length type are
 * copied into members through change slots, while check boxes are read directly when saving.
 * Loading applies rules set by three construction flags and the chip revision. Outside a profile,
 * permissions and force-open are hidden. Local descriptors in a profile take Read from their
 * content and get a force-open rule, and remote ones lose set pipe.
 */
#include "profiledescriptordialog.h"
#include "ui_profiledescriptordialog.h"

#include "attributeserver.h"
#include "devicesettings.h"
#include "profiledescriptor.h"
#include "qenb7globals.h"

namespace {

// AttributeServer::chipRevision of QenB7 D.
constexpr int revisionD = 3;

int chipRevision()
{
    // The revision is asked on each call, so the rules follow the revision current at load time or
    // when write permission toggles.
    return AttributeServer::instance()->chipRevision();
}

} // namespace

ProfileDescriptorDialog::ProfileDescriptorDialog(QWidget *parent, bool inProfile, bool local, bool parentForcedOpen)
    : QDialog(parent)
    , m_form(new Ui::ProfileDescriptorDialog)
    , m_inProfile(inProfile)
    , m_local(local)
    , m_parentForcedOpen(parentForcedOpen)
{
    // setupUi binds the on_ slots to their controls by name.
    m_form->setupUi(this);
    connect(m_form->defaultValue, &DefaultValueLineEdit::validDefaultValue, this,
            &ProfileDescriptorDialog::defaultValueChanged);
    connect(m_form->writePermission, &QCheckBox::toggled, this, &ProfileDescriptorDialog::setStateOfAutoAckLocal);
    if (m_local) {
        // Read follows what the descriptor offers to read: a default value
        // or a set pipe.
        connect(m_form->defaultValue, &DefaultValueLineEdit::textChanged, this,
                &ProfileDescriptorDialog::setReadCheckBoxState);
        connect(m_form->setPipe, &QCheckBox::toggled, this, &ProfileDescriptorDialog::setReadCheckBoxState);
    }
    // Called once here because toggled fires only on a change; this sets up the auto-ack box for
    // the form's initial write state.
    setStateOfAutoAckLocal();

    // Loading a blank descriptor with UUID "0000" puts every control in a known state and brings
    // the member copies in step with the form.
    const ProfileDescriptor fresh(nullptr, QString(), UUIDVireo(QStringLiteral("0000")), QString(), 0, 1);
    setProfileDescriptor(&fresh);
}

ProfileDescriptorDialog::~ProfileDescriptorDialog()
{
    delete m_form;
}

void ProfileDescriptorDialog::setProfileDescriptor(const ProfileDescriptor *descriptor)
{
    m_form->name->setText(descriptor->name());
    // The copy is read back from the control, not from the descriptor, so it holds what the
    // control accepted; the same holds for the UUID, length and default value below.
    m_name = m_form->name->text();
    m_form->uuid->setText(descriptor->uuid().value());
    m_form->uuid->setBaseUUID(descriptor->uuid().base);
    // The descriptor itself is passed over by its being-edited mark.
    m_form->uuid->setEditedObject(nullptr);
    // The text is lower-cased here and in on_uuid_textChanged, so it is saved in the same case
    // whichever way it arrived.
    m_uuid = UUIDVireo(m_form->uuid->text().toLower());
    m_form->maxDataLength->setValue(descriptor->maxDataLength());
    m_maxDataLength = m_form->maxDataLength->value();
    m_form->defaultValue->setText(descriptor->defaultValue());
    m_defaultValue = m_form->defaultValue->text();

    const QenB7Globals::CharacteristicProperties properties = descriptor->properties();
    m_form->readPermission->setChecked(properties & QenB7Globals::Read);
    m_form->writePermission->setChecked(properties & QenB7Globals::Write);
    m_form->autoAckWrite->setChecked(descriptor->ackIsAuto());
    m_form->forceOpen->setChecked(descriptor->isForceOpen());
    m_form->setPipe->setChecked(descriptor->hasSetPipe());

    // Any other length type leaves the box as it was, and the member then follows the box, so it
    // is always 1 or 2.
    if (descriptor->attributeLenType() == 1)
        m_form->lengthType->setChecked(true);
    else if (descriptor->attributeLenType() == 2)
        m_form->lengthType->setChecked(false);
    m_attributeLenType = m_form->lengthType->isChecked() ? 1 : 2;

    m_form->defaultValue->setValueFormat(0, false, m_form->maxDataLength->value());

    const bool belowD = chipRevision() < revisionD;
    if (!m_inProfile) {
        m_form->permissionGroupBox->hide();
        m_form->forceOpen->hide();
        m_form->uuid->setCheckUniqueness(true);
        if (belowD)
            applyRevisionRule();
        return;
    }

    m_form->uuid->setCheckUniqueness(false);
    m_form->permissionGroupBox->show();
    m_form->forceOpen->show();
    if (m_local) {
        // Read cannot be set by hand for local descriptors; setReadCheckBoxState derives it from
        // the default value and the set pipe box.
        m_form->readPermission->setEnabled(false);
        setReadCheckBoxState();
        // The rules are tried in order: a revision below D, then a security level other than 1,
        // then a forced-open parent. Each one disables force-open and states its reason, and only
        // when none holds may the user change the box.
        if (belowD) {
            setForceOpenRule(false, QenB7Globals::revisionDOnlyText);
            applyRevisionRule();
        } else if (DeviceSettings::instance()->securityLevel != 1) {
            setForceOpenRule(false, tr("Db is already open."));
        } else if (m_parentForcedOpen) {
            m_form->forceOpen->setChecked(true);
            setForceOpenRule(false, tr("Parrent characteristic is forced open. That is inherited by this."));
        } else {
            setForceOpenRule(true, tr("This setting will override the security setting set in the Security tab, "
                                      "and make this descriptor readable before bonding"));
        }
    } else {
        m_form->setPipe->hide();
        if (belowD)
            applyRevisionRule();
    }
}

void ProfileDescriptorDialog::saveProfileDescriptor(ProfileDescriptor *descriptor) const
{
    // The base UUID is taken from the entry at save time, because the member copy is built from
    // the text alone.
    UUIDVireo uuid = m_uuid;
    uuid.base = m_form->uuid->baseUUID();
    descriptor->setName(m_name);
    descriptor->setUuid(uuid);
    descriptor->setDefaultValue(m_defaultValue);
    descriptor->setMaxDataLength(m_maxDataLength);
    descriptor->setAttributeLenType(m_attributeLenType);
    descriptor->setForceOpen(m_form->forceOpen->isChecked());
    descriptor->setAckIsAuto(m_form->autoAckWrite->isChecked());
    QenB7Globals::CharacteristicProperties properties;
    if (m_form->readPermission->isChecked())
        properties |= QenB7Globals::Read;
    if (m_form->writePermission->isChecked())
        properties |= QenB7Globals::Write;
    descriptor->setProperties(properties);
    descriptor->setHasSetPipe(m_form->setPipe->isChecked());
}

void ProfileDescriptorDialog::applyRevisionRule()
{
    // Local descriptors keep Read out of this list because their Read is derived from content;
    // remote ones lose Read as well.
    QList<QCheckBox *> boxes{m_form->setPipe, m_form->writePermission, m_form->autoAckWrite};
    if (!m_local)
        boxes << m_form->readPermission;
    for (QCheckBox *box : qAsConst(boxes)) {
        // Unchecking set pipe fires its toggled signal, so for local descriptors Read is
        // recomputed from the default value alone.
        box->setChecked(false);
        box->setEnabled(false);
        box->setToolTip(QenB7Globals::revisionDOnlyText);
    }
}

void ProfileDescriptorDialog::setForceOpenRule(bool enabled, const QString &toolTip)
{
    m_form->forceOpen->setEnabled(enabled);
    m_form->forceOpen->setToolTip(toolTip);
}

void ProfileDescriptorDialog::setReadCheckBoxState()
{
    if (!m_local)
        return;
    // For example, an empty default value with set pipe unchecked clears Read, and any text or a
    // checked set pipe sets it.
    m_form->readPermission->setChecked(!m_form->defaultValue->text().isEmpty() || m_form->setPipe->isChecked());
}

void ProfileDescriptorDialog::setStateOfAutoAckLocal()
{
    if (!m_local) {
        m_form->autoAckWrite->hide();
        m_form->autoAckWrite->setEnabled(false);
        return;
    }
    m_form->autoAckWrite->show();
    // Below revision D, write permission and auto-ack are both disabled. With write checked, the
    // user chooses auto-ack; without write, auto-ack is forced on.
    if (chipRevision() < revisionD) {
        m_form->writePermission->setEnabled(false);
        m_form->autoAckWrite->setEnabled(false);
    } else if (m_form->writePermission->isChecked()) {
        m_form->autoAckWrite->setEnabled(true);
    } else {
        m_form->autoAckWrite->setEnabled(false);
        m_form->autoAckWrite->setChecked(true);
    }
}

void ProfileDescriptorDialog::on_name_textChanged(const QString &text)
{
    m_name = text;
}

void ProfileDescriptorDialog::on_uuid_textChanged(const QString &text)
{
    m_uuid = UUIDVireo(text.toLower());
}

void ProfileDescriptorDialog::defaultValueChanged(bool)
{
    // Kept whatever the entry thinks of it; the entry's colour tells.
    m_defaultValue = m_form->defaultValue->text();
}

void ProfileDescriptorDialog::on_maxDataLength_valueChanged(int length)
{
    m_maxDataLength = length;
    m_form->defaultValue->setValueFormat(0, false, length);
}

void ProfileDescriptorDialog::on_lengthType_stateChanged(int)
{
    // Checked means length type 1 and unchecked means 2, as in setProfileDescriptor.
    m_attributeLenType = m_form->lengthType->isChecked() ? 1 : 2;
}
