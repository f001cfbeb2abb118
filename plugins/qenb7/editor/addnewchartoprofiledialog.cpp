/*
 * Lists the library's characteristic templates in a drag-enabled view. A double click hands the
 * chosen template and the placed service to the instantiation wizard. The dialog then closes
 * accepted or rejected according to the wizard's result.
 */
#include "addnewchartoprofiledialog.h"
#include "ui_addnewchartoprofiledialog.h"

#include "characteristics.h"
#include "characteristicsmodel.h"
#include "serviceinstantiationwizard.h"

AddNewCharToProfileDialog::AddNewCharToProfileDialog(QWidget *parent, ServiceInstance *instance)
    : QDialog(parent)
    , m_form(new Ui::addNewCharToProfileDialog)
    , m_templates(new CharacteristicsModel(Characteristics::instance(), 0))
    , m_instance(instance)
{
    m_form->setupUi(this);
    // Parenting the template model to the dialog makes the dialog delete it.
    m_templates->setParent(this);
    m_form->available->setModel(m_templates);
    m_form->available->setDragEnabled(true);
    connect(m_form->available, &QListView::doubleClicked, this, &AddNewCharToProfileDialog::addCharacteristic);
}

AddNewCharToProfileDialog::~AddNewCharToProfileDialog()
{
    delete m_form;
}

void AddNewCharToProfileDialog::addCharacteristic(const QModelIndex &index)
{
    Characteristic *characteristicTemplate = m_templates->characteristicAt(index);
    // A double click off any template, or with no target service, does nothing and leaves the
    // dialog open.
    if (!characteristicTemplate || !m_instance)
        return;
    ServiceInstantiationWizard wizard(this);
    if (wizard.addCharacteristic(m_instance, characteristicTemplate))
        accept();
    else
        reject();
}
