/*
 * Presents one ServiceInstance as a row of the tree, through the ItemAdapter calls the tree makes.
 * Its children are numbered with the include adapters first and the characteristic instances'
 * adapters after them, and childCount(), child() and indexOf() all keep that order. Removing a
 * child, editing the instance in ServiceDialog and the context menu all act on the held instance,
 * and an edit is announced with dataChanged.
 */
#include "serviceadapter.h"

#include "characteristicadapter.h"
#include "characteristicinstance.h"
#include "editdeletemenu.h"
#include "includedserviceadapter.h"
#include "service.h"
#include "servicedialog.h"
#include "serviceinstance.h"

ServiceAdapter::ServiceAdapter(ServiceInstance *instance, ItemAdapter *parent, bool leaf)
    : ItemAdapter(parent)
    , m_instance(instance)
    , m_leaf(leaf)
{
}

bool ServiceAdapter::isLocal() const
{
    return m_instance->isLocal();
}

QString ServiceAdapter::text(int column, int, int)
{
    // Empty in any other column, and also when the instance has no service.
    if (!m_instance->isShownInColumn(column) || !m_instance->service())
        return QString();
    return m_instance->service()->name();
}

QPixmap ServiceAdapter::icon(int column)
{
    return m_instance->isShownInColumn(column) ? QPixmap(QStringLiteral(":icons/service.png")) : QPixmap();
}

int ServiceAdapter::childCount()
{
    if (m_leaf)
        return 0;
    // Includes first, then characteristics, in the same order child() and indexOf() number them.
    return m_instance->includedServices().size() + m_instance->characteristicInstances().size();
}

ItemAdapter *ServiceAdapter::child(int row)
{
    const QList<QObject *> includes = m_instance->includedServiceAdapters();
    // With 2 includes and 3 characteristics, row 1 is the second include and row 3 is the
    // characteristic at position 1.
    if (row < includes.size())
        return dynamic_cast<ItemAdapter *>(includes.at(row));
    return dynamic_cast<ItemAdapter *>(m_instance->characteristicInstances().at(row - includes.size())->adapter());
}

int ServiceAdapter::indexOf(ItemAdapter *child)
{
    // A characteristic's row is the include count plus its position: with 2 includes, the first
    // characteristic is row 2.
    if (auto *characteristic = dynamic_cast<CharacteristicAdapter *>(child)) {
        return m_instance->includedServices().size()
               + m_instance->characteristicInstances().indexOf(characteristic->characteristicInstance());
    }
    if (auto *include = dynamic_cast<IncludedServiceAdapter *>(child))
        return m_instance->includedServiceAdapters().indexOf(include);
    // A child of neither kind is reported as row 0.
    return 0;
}

void ServiceAdapter::removeChild(ItemAdapter *child)
{
    if (auto *characteristic = dynamic_cast<CharacteristicAdapter *>(child)) {
        CharacteristicInstance *instance = characteristic->characteristicInstance();
        m_instance->removeCharacteristicInstance(instance);
        // Nothing else holds the instance any more; deleting it also
        // deletes its rows, the child among them.
        delete instance;
    } else if (auto *include = dynamic_cast<IncludedServiceAdapter *>(child)) {
        // Position is -1 when the include is not held, and nothing is removed then.
        const int position = m_instance->includedServiceAdapters().indexOf(include);
        if (position >= 0)
            m_instance->removeIncludedService(position);
    }
}

void ServiceAdapter::edit(QWidget *parent)
{
    ServiceDialog dialog(parent);
    // Any non-zero result counts as a change; 1 means the instance's service was stored.
    if (dialog.editServiceInstance(m_instance) != 0)
        emit dataChanged();
}

int ServiceAdapter::showContextMenu(const QPoint &globalPos)
{
    EditDeleteMenu menu;
    const QString name = m_instance->service() ? m_instance->service()->name() : QString();
    // With no service the name is empty; the caller acts on the returned choice.
    return menu.exec(tr("Service"), name, globalPos, 3);
}
