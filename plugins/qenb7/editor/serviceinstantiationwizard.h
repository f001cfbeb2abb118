#pragma once

#include <QList>
#include <QWizard>

class Characteristic;
class CharacteristicInstancePage;
class Service;
class ServiceIncludePage;
class ServiceInstance;

// Turns library templates into profile objects: places a service template
// (one page per characteristic, on revision D a last page for the type and
// the includes), adds one characteristic template to a placed service, or
// changes a placed service's type and includes. Profile objects are made
// only on Finish (or at once when there is no page to show); a cancelled
// wizard changes nothing. Made for one operation.
class ServiceInstantiationWizard : public QWizard
{
    Q_OBJECT

public:
    explicit ServiceInstantiationWizard(QWidget *parent = nullptr);

    // A new instance of the template, not yet in the profile (the caller
    // adds it); null when cancelled.
    ServiceInstance *instantiate(Service *serviceTemplate, bool local);
    // True when a characteristic instance was added to the placed service.
    bool addCharacteristic(ServiceInstance *instance, Characteristic *characteristicTemplate);
    // False only when the user cancelled a shown wizard.
    bool editIncludedServices(ServiceInstance *instance);

protected:
    bool event(QEvent *event) override;

private:
    void addCharacteristicPage(Characteristic *characteristicTemplate, Service *service, bool mandatory, bool local);

    QList<CharacteristicInstancePage *> characteristicPages;
    ServiceIncludePage *includePage = nullptr;
};
