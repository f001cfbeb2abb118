/*
 * Builds profile objects from library templates through one modal wizard per operation.
 * instantiate, addCharacteristic and editIncludedServices each add their pages first: a
 * CharacteristicInstancePage per characteristic template, each editing its own copy, and on chips
 * from revision D up a ServiceIncludePage. Each then runs exec() and, only on acceptance, reads
 * the pages back into a ServiceInstance. characteristicPages and includePage collect every page
 * added so far, so one wizard object serves one operation. event() keeps the wizard at least as
 * large as its current page asks to be once that page has laid itself out.
 */
#include "serviceinstantiationwizard.h"

#include "attributeserver.h"
#include "characteristic.h"
#include "characteristicinstancepage.h"
#include "service.h"
#include "serviceincludepage.h"
#include "serviceinstance.h"

#include <QEvent>

namespace {

// From this revision up the include page is offered. Below it, only editIncludedServices shows the
// page, and only for a service that already includes others.
const int revisionD = 3;

int chipRevision()
{
    return AttributeServer::instance()->chipRevision();
}

} // namespace

ServiceInstantiationWizard::ServiceInstantiationWizard(QWidget *parent)
    : QWizard(parent)
{
    // With IndependentPages each page is initialised once, and going Back does not clean up what
    // was entered on later pages.
    setOptions(options() | QWizard::IndependentPages | QWizard::ExtendedWatermarkPixmap
               | QWizard::NoBackButtonOnStartPage);
    setWizardStyle(QWizard::ModernStyle);
}

bool ServiceInstantiationWizard::event(QEvent *event)
{
    // QWizard handles the event first, including its own re-layout on a LayoutRequest, so the
    // page's size read below is the laid-out one.
    const bool handled = QWizard::event(event);
    // The wizard takes its minimum size from its pages as it lays itself
    // out, before a page's editor has laid out what it shows: a page that
    // asks for more room afterwards gets it, the wizard growing by what the
    // page lacks.
    QWizardPage *page = event->type() == QEvent::LayoutRequest ? currentPage() : nullptr;
    if (page) {
        // Example: a page hinting 400x300 that was given 350x320 lacks (50, -20). With the wizard
        // 500 wide, the minimum width becomes at least 550 and the height is left alone.
        const QSize lacking = page->minimumSizeHint() - page->size();
        QSize minimum = minimumSize();
        if (lacking.width() > 0)
            minimum.setWidth(qMax(minimum.width(), width() + lacking.width()));
        if (lacking.height() > 0)
            minimum.setHeight(qMax(minimum.height(), height() + lacking.height()));
        // Only ever raises the minimum: qMax keeps the old bound, so the wizard never shrinks back
        // when a later page needs less.
        setMinimumSize(minimum);
    }
    return handled;
}

void ServiceInstantiationWizard::addCharacteristicPage(Characteristic *characteristicTemplate, Service *service,
                                                       bool mandatory, bool local)
{
    // The page works on a copy of its own; the library template stays as
    // it is and names the page's requirements.
    auto *page = new CharacteristicInstancePage(new Characteristic(*characteristicTemplate), service, mandatory, local,
                                                characteristicTemplate, true);
    // Applied before addPage, so the page already carries the template's requirements when the
    // wizard first shows it.
    page->applyRequirements();
    addPage(page);
    // Kept in order of addition; instantiate and addCharacteristic add characteristic instances in
    // this order.
    characteristicPages.append(page);
}

ServiceInstance *ServiceInstantiationWizard::instantiate(Service *serviceTemplate, bool local)
{
    setWindowTitle(serviceTemplate->name());
    // Mandatory pages come first, then optional ones. This is both the page order and the order of
    // the characteristic instances added below.
    for (Characteristic *characteristic : serviceTemplate->mandatoryCharacteristics())
        addCharacteristicPage(characteristic, serviceTemplate, true, local);
    for (Characteristic *characteristic : serviceTemplate->optionalCharacteristics())
        addCharacteristicPage(characteristic, serviceTemplate, false, local);
    if (chipRevision() >= revisionD) {
        includePage = new ServiceIncludePage(this, nullptr);
        addPage(includePage);
    }

    // With no page at all (a template without characteristics, on a chip below revision D) nothing
    // is shown and a bare instance is made at once.
    if (!pageIds().isEmpty() && exec() != QDialog::Accepted)
        return nullptr;

    auto *instance = new ServiceInstance(serviceTemplate);
    instance->setLocal(local);
    // Null below revision D; the instance then keeps its default type and includes.
    if (includePage) {
        instance->setIncludedServices(includePage->selectedServices());
        instance->setPrimary(includePage->isPrimary());
    }
    for (CharacteristicInstancePage *page : qAsConst(characteristicPages)) {
        // Optional characteristics the user left out are skipped. Each remaining page builds its
        // instance against the new service instance.
        if (page->isIncluded())
            instance->addCharacteristicInstance(page->createInstance(instance));
    }
    return instance;
}

bool ServiceInstantiationWizard::addCharacteristic(ServiceInstance *instance, Characteristic *characteristicTemplate)
{
    Service *service = instance->service();
    // A placed service without a template gives an empty window title.
    setWindowTitle(service ? service->name() : QString());
    addCharacteristicPage(characteristicTemplate, service, true, instance->isLocal());
    // The only page offers Finish directly.
    characteristicPages.last()->setFinalPage(true);
    if (exec() != QDialog::Accepted)
        return false;
    // isIncluded is not asked because the page was made as mandatory.
    for (CharacteristicInstancePage *page : qAsConst(characteristicPages))
        instance->addCharacteristicInstance(page->createInstance(instance));
    return true;
}

bool ServiceInstantiationWizard::editIncludedServices(ServiceInstance *instance)
{
    // Below revision D the page still appears for a service that already includes others, so those
    // includes can still be edited.
    if (chipRevision() >= revisionD || !instance->includedServices().isEmpty()) {
        includePage = new ServiceIncludePage(this, instance);
        addPage(includePage);
    }
    // Nothing to edit counts as success, and the instance stays unchanged.
    if (!includePage)
        return true;
    if (exec() != QDialog::Accepted)
        return false;
    instance->setIncludedServices(includePage->selectedServices());
    instance->setPrimary(includePage->isPrimary());
    return true;
}
