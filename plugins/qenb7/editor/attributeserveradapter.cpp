#include "attributeserveradapter.h"

#include "attributeserver.h"
#include "serviceadapter.h"
#include "serviceinstance.h"

#include <QMessageBox>
#include <QMimeData>

namespace {

const char serviceMimeType[] = "X-KV/X-Service";

} // namespace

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
    return data && data->hasFormat(QLatin1String(serviceMimeType)) && (column == 1 || column == 3);
}

void AttributeServerAdapter::dropMimeData(const QMimeData *, int)
{
    // Placing the dropped template takes the service instantiation wizard,
    // which is not in this build yet; until then a drop changes nothing.
}
