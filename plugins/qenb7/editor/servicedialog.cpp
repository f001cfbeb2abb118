/*
 * Edits one service in a modal dialog, in either template or instance mode. Both modes load the
 * service into the form, remember it in m_editedService, hide the controls of the other mode and
 * run the accept loop. Only an accepted loop writes the form back through storeService. The
 * mandatory and optional lists take drops from the library list and scroll together, and Ok
 * follows the UUID field's validity. Edits and deletions of library characteristic templates go to
 * the Characteristics singleton at once. A deleted template is also taken out of both lists and
 * out of the edited service before it is destroyed.
 */
#include "servicedialog.h"
#include "ui_servicedialog.h"

#include "addnewchartoprofiledialog.h"
#include "attributeserver.h"
#include "characteristic.h"
#include "characteristics.h"
#include "characteristicsdialog.h"
#include "characteristicsmodel.h"
#include "dropablecharacteristicmodel.h"
#include "editdeletemenu.h"
#include "qenb7globals.h"
#include "service.h"
#include "serviceinstance.h"
#include "serviceinstantiationwizard.h"
#include "services.h"
#include "uuidprompt.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>

ServiceDialog::ServiceDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(new Ui::ServiceDialog)
    , m_mandatory(new DropableCharacteristicModel(this))
    , m_optional(new DropableCharacteristicModel(this))
    , m_available(new CharacteristicsModel(Characteristics::instance(), 0))
{
    m_form->setupUi(this);
    // Makes the dialog own the library model, as it already owns the two drop models created with
    // it as parent.
    m_available->setParent(this);
    connect(m_form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_form->add, &QToolButton::clicked, this, &ServiceDialog::addNewCharacteristics);

    // Both characteristic lists of the service get the same drop setup.
    for (auto [list, model] : {std::make_pair(m_form->mandatory, m_mandatory),
                               std::make_pair(m_form->optional, m_optional)}) {
        list->setModel(model);
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->setDropIndicatorShown(true);
    }
    m_form->available->setModel(m_available);
    m_form->available->setDragEnabled(true);
    // Double-clicking a library template edits it; editCharacteristics ignores indexes of any
    // other model.
    connect(m_form->available, &QListView::doubleClicked, this, &ServiceDialog::editCharacteristics);

    // The two service lists scroll together.
    QScrollBar *mandatoryBar = m_form->mandatory->verticalScrollBar();
    QScrollBar *optionalBar = m_form->optional->verticalScrollBar();
    // Each bar copies the other; setValue with an unchanged value emits nothing, so the pair does
    // not loop.
    connect(mandatoryBar, &QScrollBar::valueChanged, optionalBar, &QScrollBar::setValue);
    connect(optionalBar, &QScrollBar::valueChanged, mandatoryBar, &QScrollBar::setValue);

    QPushButton *ok = m_form->buttonBox->button(QDialogButtonBox::Ok);
    // Ok starts disabled and is enabled only while the UUID field reports a valid UUID.
    ok->setEnabled(false);
    connect(m_form->uuid, &UUIDLineEdit::validUUID, ok, &QPushButton::setEnabled);

    // The casts give the three views one element type for the initializer list.
    for (QListView *list : {static_cast<QListView *>(m_form->mandatory), static_cast<QListView *>(m_form->optional),
                            m_form->available})
        list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_form->mandatory, &QListView::customContextMenuRequested, this,
            &ServiceDialog::showServiceContextMenuMandatory);
    connect(m_form->optional, &QListView::customContextMenuRequested, this,
            &ServiceDialog::showServiceContextMenuOptional);
    connect(m_form->available, &QListView::customContextMenuRequested, this,
            &ServiceDialog::showServiceContextMenuAvailable);
    connect(m_form->addCharProfile, &QPushButton::clicked, this, &ServiceDialog::addNewIncludedCharacteristic);
    connect(m_form->editIncludedService, &QPushButton::clicked, this, &ServiceDialog::editIncludedServices);

    // Include editing is offered only on the QenB7_Dx device; other devices get the button
    // disabled with an explanatory tooltip.
    if (AttributeServer::instance()->device() == QenB7Globals::QenB7_Dx) {
        m_form->editIncludedService->setEnabled(true);
        m_form->editIncludedService->setToolTip(QString());
    } else {
        m_form->editIncludedService->setEnabled(false);
        m_form->editIncludedService->setToolTip(QenB7Globals::revisionDOnlyText);
    }
}

ServiceDialog::~ServiceDialog()
{
    delete m_form;
}

void ServiceDialog::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_form->name->setEnabled(!readOnly);
    m_form->uuid->setEnabled(!readOnly);
    // Disabling the whole box disables Cancel as well as Ok.
    m_form->buttonBox->setEnabled(!readOnly);
    m_form->add->setEnabled(!readOnly);
}

int ServiceDialog::editService(Service *service)
{
    loadService(service);
    m_editedService = service;
    // The two instance-only buttons are hidden in template mode, where m_editedInstance stays
    // null.
    m_form->addCharProfile->hide();
    m_form->editIncludedService->hide();
    adjustSize();
    return runAcceptLoop();
}

int ServiceDialog::editServiceInstance(ServiceInstance *instance)
{
    // Set so the add-characteristic and include buttons have an instance to work on.
    m_editedInstance = instance;
    loadService(instance->service());
    m_editedService = instance->service();
    // Instance mode shows neither the library nor the characteristic lists, so only name and UUID
    // are stored through the form.
    m_form->groupBoxAvailable->hide();
    m_form->groupBoxChars->hide();
    // A placed service carries its template's UUID.
    m_form->uuid->setCheckUniqueness(false);
    adjustSize();
    return runAcceptLoop();
}

int ServiceDialog::runAcceptLoop()
{
    // A read-only dialog returns 0 however it is closed.
    if (m_readOnly) {
        // A shipped template is shown, never changed or written.
        exec();
        return QDialog::Rejected;
    }
    // Any result other than Accepted is passed on unchanged and nothing is stored.
    const int result = UuidPrompt::runUntilUuid(this, m_form->uuid);
    if (result != QDialog::Accepted)
        return result;
    // Storing only after acceptance leaves a cancelled edit with the service untouched.
    storeService(m_editedService);
    return 1;
}

void ServiceDialog::loadService(Service *service)
{
    m_form->name->setText(service->name());
    const UUIDVireo uuid = service->uuid();
    m_form->uuid->setText(uuid.value());
    // The base goes to the field so storeService can attach it again.
    m_form->uuid->setBaseUUID(uuid.base);
    m_form->uuid->setEditedObject(service);
    m_mandatory->setCharacteristics(service->mandatoryCharacteristics());
    m_optional->setCharacteristics(service->optionalCharacteristics());
}

void ServiceDialog::storeService(Service *service)
{
    service->setName(m_form->name->text());
    // The typed text is stored lowercased, so "A0F1" becomes "a0f1"; the field's base replaces the
    // default one only when it has one.
    UUIDVireo uuid(m_form->uuid->text().toLower());
    if (BaseUUID *base = m_form->uuid->baseUUID())
        uuid.base = base;
    service->setUuid(uuid);
    // The lists are stored in the order the models hold them.
    service->setMandatoryCharacteristics(m_mandatory->characteristics());
    service->setOptionalCharacteristics(m_optional->characteristics());
}

void ServiceDialog::addNewCharacteristics()
{
    // Follows the same path as a new service template: it is kept only when stored with a UUID,
    // otherwise deleted.
    auto *characteristic = new Characteristic(false);
    CharacteristicsDialog dialog(this);
    dialog.setReadOnly(false);
    dialog.setWindowTitle(tr("New Characteristic"));
    if (dialog.editCharacteristic(characteristic) == 1 && !characteristic->uuid().value().isEmpty())
        Characteristics::instance()->addCharacteristic(characteristic, false);
    else
        delete characteristic;
}

void ServiceDialog::editLibraryCharacteristic(Characteristic *characteristic)
{
    // Taken before the dialog, which overwrites it, so the library learns the template's former
    // UUID.
    const UUIDVireo previous = characteristic->uuid();
    CharacteristicsDialog dialog(this);
    dialog.setWindowTitle(tr("Edit Characteristic"));
    dialog.setReadOnly(characteristic->isPredefined());
    if (dialog.editCharacteristic(characteristic) == 1)
        Characteristics::instance()->updateCharacteristic(characteristic, previous);
}

void ServiceDialog::editCharacteristics(const QModelIndex &index)
{
    // Only library entries are edited here.
    if (index.model() != m_available)
        return;
    if (Characteristic *characteristic = m_available->characteristicAt(index))
        editLibraryCharacteristic(characteristic);
}

void ServiceDialog::showServiceContextMenuMandatory(const QPoint &position)
{
    const QModelIndex index = m_form->mandatory->indexAt(position);
    Characteristic *characteristic = m_mandatory->characteristicAt(index);
    if (!characteristic)
        return;
    EditDeleteMenu menu;
    // Here the delete entry only removes the template from this service's mandatory list; the
    // library keeps it.
    menu.setDeleteText(tr("Remove"));
    menu.setQuestionSuffix(tr("from this service?"));
    const int chosen = menu.exec(tr("Characteristic"), characteristic->name(),
                                 m_form->mandatory->viewport()->mapToGlobal(position), 3);
    // Edit changes the library template itself, so every service that uses it sees the change.
    if (chosen == 1)
        editLibraryCharacteristic(characteristic);
    else if (chosen == 2)
        m_mandatory->removeAt(index.row());
}

void ServiceDialog::showServiceContextMenuOptional(const QPoint &position)
{
    const QModelIndex index = m_form->optional->indexAt(position);
    Characteristic *characteristic = m_optional->characteristicAt(index);
    if (!characteristic)
        return;
    EditDeleteMenu menu;
    // Only choice 2 is acted on, removing the entry from the optional list.
    if (menu.exec(tr("Characteristic"), characteristic->name(), m_form->optional->viewport()->mapToGlobal(position), 2)
        == 2)
        m_optional->removeAt(index.row());
}

void ServiceDialog::showServiceContextMenuAvailable(const QPoint &position)
{
    const QModelIndex index = m_form->available->indexAt(position);
    Characteristic *characteristic = m_available->characteristicAt(index);
    if (!characteristic)
        return;
    const QPoint globalPos = m_form->available->viewport()->mapToGlobal(position);
    EditDeleteMenu menu;
    // Predefined library templates get the menu disabled.
    if (characteristic->isPredefined()) {
        menu.showDisabled(globalPos);
        return;
    }
    const int chosen = menu.exec(tr("Characteristic"), characteristic->name(), globalPos, 3);
    if (chosen == 1) {
        editCharacteristics(index);
    } else if (chosen == 2 && Characteristics::instance()->removeCharacteristic(characteristic, m_editedService)) {
        removeFromServiceLists(characteristic);
        m_available->resetList();
        // Deleted last, after both lists, the edited service and the library model have let go of
        // it.
        delete characteristic;
    }
}

void ServiceDialog::removeFromServiceLists(Characteristic *characteristic)
{
    m_mandatory->removeCharacteristic(characteristic);
    m_optional->removeCharacteristic(characteristic);
    // The edited template must not keep the template about to be destroyed,
    // also when this dialog is cancelled later; a user template's file then
    // lists what the template now holds.
    if (!m_editedService || !m_editedService->hasCharacteristic(characteristic))
        return;
    // Copies are changed and set back, so the template is removed from both of the service's
    // lists.
    QList<Characteristic *> mandatory = m_editedService->mandatoryCharacteristics();
    QList<Characteristic *> optional = m_editedService->optionalCharacteristics();
    mandatory.removeAll(characteristic);
    optional.removeAll(characteristic);
    m_editedService->setMandatoryCharacteristics(mandatory);
    m_editedService->setOptionalCharacteristics(optional);
    Services *services = Services::instance();
    // Only a user template is written back to the library, with its UUID unchanged.
    if (services->userServices().contains(m_editedService))
        services->updateService(m_editedService, m_editedService->uuid());
}

void ServiceDialog::addNewIncludedCharacteristic()
{
    // In template mode there is no instance, and nothing happens.
    if (!m_editedInstance)
        return;
    AddNewCharToProfileDialog dialog(this, m_editedInstance);
    dialog.exec();
}

void ServiceDialog::editIncludedServices()
{
    if (!m_editedInstance)
        return;
    ServiceInstantiationWizard wizard(this);
    wizard.editIncludedServices(m_editedInstance);
}
