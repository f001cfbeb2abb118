#pragma once

#include <QList>
#include <QWizardPage>

class ServiceInstance;

namespace Ui {
class serviceincludePage;
}

// The wizard page that chooses a service's type (primary or secondary) and
// the local services it includes. The service being edited is listed but
// cannot include itself; choosing a service that already includes it is
// reported at once.
class ServiceIncludePage : public QWizardPage
{
    Q_OBJECT

public:
    // edited: the placed service whose type and includes are edited; null
    // while a new service is being placed.
    ServiceIncludePage(QWidget *parent, ServiceInstance *edited);
    ~ServiceIncludePage() override;

    bool isPrimary() const;
    QList<ServiceInstance *> selectedServices() const;

public slots:
    void checkForCircluarRefference(ServiceInstance *chosen);

private:
    Ui::serviceincludePage *m_form;
    ServiceInstance *m_edited;
};
