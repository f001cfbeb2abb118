/*
 * Lists one side's service instances as the top rows of a current-consumption tree. The list is
 * read from the attribute server on every call, so the rows follow the profile as it changes, and
 * each row is the service instance's own current adapter.
 */
#include "currentattributeserveradapter.h"

#include "currentserviceadapter.h"

#include "attributeserver.h"
#include "serviceinstance.h"

CurrentAttributeServerAdapter::CurrentAttributeServerAdapter(AttributeServer *server, int side)
    : AttributeServerAdapter(server)
    , m_side(side)
{
}

QList<ServiceInstance *> CurrentAttributeServerAdapter::services() const
{
    // Any side other than 0 reads the remote list.
    return m_side == 0 ? attributeServer()->localServices() : attributeServer()->remoteServices();
}

int CurrentAttributeServerAdapter::childCount()
{
    return services().size();
}

ItemAdapter *CurrentAttributeServerAdapter::child(int row)
{
    // The row is not bounds-checked: it must lie below childCount().
    return dynamic_cast<ItemAdapter *>(services().at(row)->currentAdapter());
}

int CurrentAttributeServerAdapter::indexOf(ItemAdapter *child)
{
    auto *service = dynamic_cast<CurrentServiceAdapter *>(child);
    // A child that is not a service row gives -1.
    return service ? services().indexOf(service->serviceInstance()) : -1;
}

void CurrentAttributeServerAdapter::removeChild(ItemAdapter *)
{
    // Rows of this tree delete nothing.
}
