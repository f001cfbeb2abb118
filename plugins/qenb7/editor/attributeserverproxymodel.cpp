/*
 * Filters the profile tree model down to the top-level services of one side, local or remote, and
 * shows them as a flat check list. Check states are read from and written to the caller's list of
 * chosen ServiceInstance pointers. The service being edited is shown without flags. serviceAt
 * needs the typed source model that setSourceModel keeps in order to get from a source index to
 * its instance.
 */
#include "attributeserverproxymodel.h"

#include "attributeserver.h"
#include "attributeservermodel.h"
#include "serviceadapter.h"

AttributeServerProxyModel::AttributeServerProxyModel(QObject *parent, AttributeServer *server, bool local,
                                                     QList<ServiceInstance *> *chosen)
    : QSortFilterProxyModel(parent)
    , m_server(server)
    , m_local(local)
    , m_chosen(chosen)
{
}

void AttributeServerProxyModel::setSourceModel(AttributeServerModel *model)
{
    // The model is kept typed so that serviceAt can call adapterFor; the base setter is hidden.
    m_source = model;
    QSortFilterProxyModel::setSourceModel(model);
}

void AttributeServerProxyModel::setEditedService(ServiceInstance *service)
{
    m_editedService = service;
}

ServiceInstance *AttributeServerProxyModel::serviceAt(const QModelIndex &sourceIndex) const
{
    if (!m_source)
        return nullptr;
    // A row whose adapter is not a ServiceAdapter gives null.
    auto *service = dynamic_cast<ServiceAdapter *>(m_source->adapterFor(sourceIndex));
    return service ? service->serviceInstance() : nullptr;
}

bool AttributeServerProxyModel::hasChildren(const QModelIndex &parent) const
{
    // No row has rows below it; only the invisible root has the services.
    return !parent.isValid() && rowCount(parent) > 0;
}

bool AttributeServerProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Only the services themselves: the list is flat.
    if (sourceParent.isValid())
        return false;
    // The source root's rows follow the server's service list, so sourceRow indexes that list
    // directly.
    return m_server->isLocalServiceAt(sourceRow) == m_local;
}

Qt::ItemFlags AttributeServerProxyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // With no flags, the edited service can be neither ticked nor selected.
    if (m_editedService && serviceAt(mapToSource(index)) == m_editedService)
        return Qt::NoItemFlags;
    return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QVariant AttributeServerProxyModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::CheckStateRole) {
        if (!index.isValid())
            return QVariant();
        ServiceInstance *service = serviceAt(mapToSource(index));
        // A row is Checked exactly when the caller's list holds its service.
        return m_chosen->contains(service) ? Qt::Checked : Qt::Unchecked;
    }
    return QSortFilterProxyModel::data(index, role);
}

bool AttributeServerProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole) {
        ServiceInstance *service = serviceAt(mapToSource(index));
        if (!service)
            return false;
        // Ticking appends the service and signals it; unticking removes every entry of it.
        if (value.toInt() == Qt::Checked) {
            m_chosen->append(service);
            emit serviceNowSelected(service);
        } else {
            m_chosen->removeAll(service);
        }
    }
    // The row is reported changed and true is returned whatever the role.
    emit dataChanged(index, index);
    return true;
}
