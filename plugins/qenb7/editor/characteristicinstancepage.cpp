/*
 * Wraps a CharacteristicWidget in instance mode and moves property flags, pipe settings and
 * auto-ack between its form and a CharacteristicInstance. A caller that creates an instance
 * presets the boxes with applyRequirements and then calls createInstance.
 * CharacteristicInstanceDialog instead calls loadInstance before exec and updateInstance after Ok.
 * m_ownsCharacteristic decides whether the destructor deletes the characteristic, and
 * createInstance clears it when the instance takes the characteristic over.
 */
#include "characteristicinstancepage.h"
#include "ui_characteristicwidget.h"

#include "characteristic.h"
#include "characteristicinstance.h"
#include "characteristicwidget.h"
#include "qenb7globals.h"
#include "service.h"
#include "uuidlineedit.h"

#include <QCheckBox>
#include <QVBoxLayout>

using G = QenB7Globals;

CharacteristicInstancePage::CharacteristicInstancePage(Characteristic *characteristic, Service *service,
                                                       bool mandatory, bool local, Characteristic *libraryTemplate,
                                                       bool ownsCharacteristic)
    : m_characteristic(characteristic)
    , m_service(service)
    , m_libraryTemplate(libraryTemplate)
    , m_mandatory(mandatory)
    , m_local(local)
    , m_ownsCharacteristic(ownsCharacteristic)
    , m_include(new QCheckBox(tr("Include this characteristic"), this))
    , m_widget(new CharacteristicWidget(this, true, local))
{
    setTitle(characteristic->name());
    m_include->setObjectName(QStringLiteral("includeBox"));
    // A placed characteristic carries its template's UUID.
    m_widget->uuidEntry()->setCheckUniqueness(false);
    // An optional characteristic starts out excluded: the editor stays disabled until the include
    // box is checked, and unchecking it disables the editor again.
    if (m_mandatory) {
        m_include->hide();
    } else {
        connect(m_include, &QCheckBox::toggled, m_widget, &QWidget::setEnabled);
        m_include->setChecked(false);
        m_widget->setEnabled(false);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_include);
    layout->addWidget(m_widget);
    m_widget->loadCharacteristic(characteristic);
    adjustSize();
}

// m_widget is deleted explicitly because QWidget deletes its children only after this body has
// run, which would be after the characteristic is gone.
CharacteristicInstancePage::~CharacteristicInstancePage()
{
    // The editor refers to the characteristic until it goes.
    delete m_widget;
    if (m_ownsCharacteristic)
        delete m_characteristic;
}

void CharacteristicInstancePage::initializePage()
{
    setAutoFillBackground(true);
    QWizardPage::initializePage();
}

bool CharacteristicInstancePage::isIncluded() const
{
    return m_mandatory || m_include->isChecked();
}

// Without a service or a library template there is nothing to look up. A property missing from the
// service's map also counts as NoRequirementSet.
int CharacteristicInstancePage::requirementFor(int property) const
{
    if (!m_service || !m_libraryTemplate)
        return G::NoRequirementSet;
    return m_service->propertyRequirements(m_libraryTemplate).value(property, G::NoRequirementSet);
}

// Excluded unchecks the box and Mandatory checks it. Any other requirement leaves the user's
// choice as it is.
void CharacteristicInstancePage::applyRequirement(QAbstractButton *button, int property)
{
    switch (requirementFor(property)) {
    case G::Excluded:
        button->setChecked(false);
        break;
    case G::Mandatory:
        button->setChecked(true);
        break;
    default:
        break;
    }
}

void CharacteristicInstancePage::applyRequirements()
{
    Ui::CharacteristicsDialog *form = m_widget->m_form;
    applyRequirement(form->writeWithoutResponse, G::WriteWithoutResponse);
    applyRequirement(form->write, G::Write);
    applyRequirement(form->indicate, G::Indicate);
    applyRequirement(form->notify, G::Notify);
    if (m_local)
        applyRequirement(form->broadcast, G::Broadcast);
}

// With deriveRead the Read box follows the form instead of the flags: it is checked when there is
// an initial value or the set pipe is on. Broadcast is touched only for local characteristics,
// because the remote editor hides it.
void CharacteristicInstancePage::setPropertyChecks(int flags, bool deriveRead)
{
    Ui::CharacteristicsDialog *form = m_widget->m_form;
    if (deriveRead)
        form->read->setChecked(!form->value->text().isEmpty() || form->setPipe->isChecked());
    else
        form->read->setChecked(flags & G::Read);
    form->writeWithoutResponse->setChecked(flags & G::WriteWithoutResponse);
    form->write->setChecked(flags & G::Write);
    form->notify->setChecked(flags & G::Notify);
    form->indicate->setChecked(flags & G::Indicate);
    if (m_local)
        form->broadcast->setChecked(flags & G::Broadcast);
    m_widget->setReadCheckBoxState();
    setAutoFillBackground(true);
}

QCheckBox *CharacteristicInstancePage::acknowledgementBox() const
{
    return m_local ? m_widget->m_form->autoAckWrite : m_widget->m_form->autoAckIndicate;
}

// The auto-ack box is set after setPropertyChecks because toggling indicate resets the remote
// auto-ack box to match indicate. The stored ackIsAuto value must win over that.
void CharacteristicInstancePage::loadInstance(CharacteristicInstance *instance)
{
    Ui::CharacteristicsDialog *form = m_widget->m_form;
    if (m_local)
        form->setPipe->setChecked(instance->hasSetPipe());
    setPropertyChecks(instance->properties, m_local);
    acknowledgementBox()->setChecked(instance->ackIsAuto());
    if (m_local)
        form->forceOpen->setChecked(instance->forceOpen());
    adjustSize();
}

// For a local instance Read is never taken from the box, since the form derives it from the value
// and set pipe. For example, a remote form with Read and Notify checked gives flags Read | Notify.
void CharacteristicInstancePage::updateInstance(CharacteristicInstance *instance)
{
    Ui::CharacteristicsDialog *form = m_widget->m_form;
    m_widget->storeCharacteristic(instance->characteristic());
    int flags = 0;
    if (m_local)
        instance->setSetPipe(form->setPipe->isChecked());
    else if (form->read->isChecked())
        flags |= G::Read;
    instance->setForceOpen(form->forceOpen->isChecked());
    instance->setAckIsAuto(acknowledgementBox()->isChecked());
    if (form->writeWithoutResponse->isChecked())
        flags |= G::WriteWithoutResponse;
    if (form->write->isChecked())
        flags |= G::Write;
    if (form->indicate->isChecked())
        flags |= G::Indicate;
    if (form->notify->isChecked())
        flags |= G::Notify;
    if (m_local && form->broadcast->isChecked())
        flags |= G::Broadcast;
    instance->setProperties(flags);
}

// Ownership is cleared before anything else, so the page's destructor never deletes the
// characteristic the new instance now holds.
CharacteristicInstance *CharacteristicInstancePage::createInstance(ServiceInstance *serviceInstance)
{
    auto *instance = new CharacteristicInstance(m_characteristic, m_local);
    // The instance owns the characteristic from now on.
    m_ownsCharacteristic = false;
    instance->setServiceInstance(serviceInstance);
    updateInstance(instance);
    return instance;
}
