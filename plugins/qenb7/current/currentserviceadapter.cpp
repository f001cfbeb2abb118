/*
 * Presents one service instance as a row of a current-consumption tree. Column 0 shows the
 * service's name and icon. The child rows are the instance's characteristic instances, each shown
 * through the adapter that the characteristic instance itself supplies. Rows follow the instance's
 * characteristic list, so child and indexOf map rows to adapters and back.
 */
#include "currentserviceadapter.h"

#include "currentcharacteristicadapter.h"

#include "characteristicinstance.h"
#include "service.h"
#include "serviceinstance.h"

CurrentServiceAdapter::CurrentServiceAdapter(ServiceInstance *instance, ItemAdapter *parent)
    : ItemAdapter(parent)
    , m_instance(instance)
{
}

QString CurrentServiceAdapter::text(int column, int, int)
{
    // An instance whose service is gone shows an empty name.
    if (column != 0 || !m_instance->service())
        return QString();
    return m_instance->service()->name();
}

int CurrentServiceAdapter::childCount()
{
    return m_instance->characteristicInstances().size();
}

ItemAdapter *CurrentServiceAdapter::child(int row)
{
    return dynamic_cast<ItemAdapter *>(m_instance->characteristicInstances().at(row)->currentAdapter());
}

int CurrentServiceAdapter::indexOf(ItemAdapter *child)
{
    auto *characteristic = dynamic_cast<CurrentCharacteristicAdapter *>(child);
    // A child that is not a characteristic adapter has no row here and gives -1.
    return characteristic ? m_instance->characteristicInstances().indexOf(characteristic->characteristicInstance())
                          : -1;
}

QPixmap CurrentServiceAdapter::icon(int column)
{
    return column == 0 ? QPixmap(QStringLiteral(":icons/service.png")) : QPixmap();
}

void CurrentServiceAdapter::edit(QWidget *)
{
}
