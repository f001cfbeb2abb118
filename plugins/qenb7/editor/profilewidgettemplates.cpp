// The configuration page's list of service templates: new, edit and delete.

#include "profilewidget.h"
#include "ui_profilewidget.h"

#include "attributeserver.h"
#include "editdeletemenu.h"
#include "service.h"
#include "servicedialog.h"
#include "services.h"
#include "servicesmodel.h"

// Owned here until the library takes it: every outcome other than a stored template with a UUID
// ends in its deletion.
void ProfileWidget::newService()
{
    auto *service = new Service(false);
    ServiceDialog dialog(this);
    dialog.setWindowTitle(tr("New Service"));
    dialog.setReadOnly(false);
    // editService returns 1 only when the dialog stored the service; a stored template whose UUID
    // value is still empty is dropped as well.
    if (dialog.editService(service) == 1 && !service->uuid().value().isEmpty())
        serviceLibrary->addService(service, false);
    else
        delete service;
    // Runs whether the template was kept or not.
    profile->notifyDataChanged();
}

void ProfileWidget::editService(const QModelIndex &index)
{
    Service *service = templateModel->serviceAt(index);
    if (!service)
        return;
    // Taken before the dialog, because storing overwrites the UUID and the library is given the
    // one the template had.
    const UUIDVireo previous = service->uuid();
    ServiceDialog dialog(this);
    dialog.setWindowTitle(tr("Edit Service"));
    // A predefined template opens read-only, so editService returns 0 and nothing is updated.
    dialog.setReadOnly(service->isPredefined());
    if (dialog.editService(service) == 1)
        serviceLibrary->updateService(service, previous);
}

void ProfileWidget::showServiceContextMenu(const QPoint &pos)
{
    const QModelIndex index = ui->services->indexAt(pos);
    Service *service = templateModel->serviceAt(index);
    if (!service)
        return;
    const QPoint globalPos = ui->services->viewport()->mapToGlobal(pos);
    EditDeleteMenu menu;
    // A predefined template gets the menu disabled: it can be neither edited nor deleted.
    if (service->isPredefined()) {
        menu.showDisabled(globalPos);
        return;
    }
    const int chosen = menu.exec(tr("Service"), service->name(), globalPos, 3);
    if (chosen == 1) {
        editService(index);
    } else if (chosen == 2) {
        serviceLibrary->removeService(service);
        // The library does not announce a template it lets go.
        templateModel->resetList();
    }
}
