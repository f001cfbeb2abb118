/*
 * Shows the wizard page where a service instance is set as primary or secondary and picks the
 * services it includes. The list offers only local instances. For an existing instance, the page
 * preselects its includes and its type. The wizard reads the result through isPrimary() and
 * selectedServices(). Each chosen service is checked, and a warning is shown when it already
 * includes the edited instance.
 */
#include "serviceincludepage.h"
#include "ui_serviceincludepage.h"

#include "serviceinstance.h"

#include <QMessageBox>

ServiceIncludePage::ServiceIncludePage(QWidget *parent, ServiceInstance *edited)
    : QWizardPage(parent)
    , m_form(new Ui::serviceincludePage)
    , m_edited(edited)
{
    m_form->setupUi(this);
    setTitle(tr("Type of service, and Include other services"));
    // Only local services can be included, also by a remote one.
    m_form->listView->setupModel(true);
    // A new service has no instance yet and starts as primary.
    if (m_edited) {
        m_form->listView->setSelectedServices(m_edited->includedServices());
        m_form->listView->setEditedService(m_edited);
        m_form->primaryRadioButton->setChecked(m_edited->isPrimary());
        m_form->secondaryRadioButton->setChecked(!m_edited->isPrimary());
    } else {
        m_form->primaryRadioButton->setChecked(true);
    }
    connect(m_form->listView, &ServiceListView::serviceInstanceSelected, this,
            &ServiceIncludePage::checkForCircluarRefference);
}

ServiceIncludePage::~ServiceIncludePage()
{
    delete m_form;
}

bool ServiceIncludePage::isPrimary() const
{
    return m_form->primaryRadioButton->isChecked();
}

QList<ServiceInstance *> ServiceIncludePage::selectedServices() const
{
    return m_form->listView->selectedServices();
}

void ServiceIncludePage::checkForCircluarRefference(ServiceInstance *chosen)
{
    // When A is edited and B already includes A, choosing B makes a cycle A to B to A; the warning
    // does not undo the choice.
    if (m_edited && chosen && chosen->includes(m_edited))
        QMessageBox::critical(this, tr("Circular include"), tr("You now created a circular include"),
                              QMessageBox::Ok);
}
