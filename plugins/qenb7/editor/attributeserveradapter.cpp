#include "attributeserveradapter.h"

#include "attributeserver.h"
#include "serviceadapter.h"
#include "serviceinstance.h"
#include "serviceinstantiationwizard.h"
#include "templatedrag.h"

#include <QMessageBox>
#include <QMimeData>

AttributeServerAdapter::AttributeServerAdapter(AttributeServer *server)
    : ItemAdapter(nullptr)
    , m_server(server)
{
}

QString AttributeServerAdapter::text(int, int, int)
{
    return QString();
}

int AttributeServerAdapter::childCount()
{
    return m_server->serviceCount();
}

ItemAdapter *AttributeServerAdapter::child(int row)
{
    return dynamic_cast<ItemAdapter *>(m_server->serviceAt(row)->adapter());
}

int AttributeServerAdapter::indexOf(ItemAdapter *child)
{
    auto *service = dynamic_cast<ServiceAdapter *>(child);
    return service ? m_server->indexOfService(service->serviceInstance()) : -1;
}

void AttributeServerAdapter::removeChild(ItemAdapter *child)
{
    const int row = indexOf(child);
    if (row < 0)
        return;
    if (!m_server->removeServiceAt(row))
        QMessageBox::critical(nullptr, tr("Could not delete Service."), tr("It is included by another service"),
                              QMessageBox::Ok);
}

void AttributeServerAdapter::edit(QWidget *)
{
}

bool AttributeServerAdapter::canDropMimeData(const QMimeData *data, int column)
{
    // Only a template of the service library now: drag data may be forged,
    // come from another process or name a template deleted since.
    return (column == 1 || column == 3) && TemplateDrag::service(data);
}

void AttributeServerAdapter::dropMimeData(const QMimeData *data, int column)
{
    // Only on "Local" or "Remote", and only a template of the library now.
    if (!canDropMimeData(data, column))
        return;
    Service *serviceTemplate = TemplateDrag::service(data);
    ServiceInstantiationWizard wizard;
    ServiceInstance *placed = wizard.instantiate(serviceTemplate, column == 1);
    // The profile refuses (and deletes) a second remote instance of a
    // service with a message of its own.
    if (placed)
        m_server->addService(placed);
}
