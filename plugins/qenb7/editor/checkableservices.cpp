/*
 * Adds check boxes to the service template list, keyed by the template's UUID rather than its
 * object, so every row whose template has that UUID shows the same mark. Unlike the characteristic
 * list, every valid row is checkable at all times. Rows without a template answer no check state
 * and refuse setData.
 */
#include "checkableservices.h"

CheckableServices::CheckableServices(Services *library, int listKind)
    : ServicesModel(library, listKind)
{
}

Qt::ItemFlags CheckableServices::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = ServicesModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsUserCheckable : base;
}

QVariant CheckableServices::data(const QModelIndex &index, int role) const
{
    if (role != Qt::CheckStateRole)
        return ServicesModel::data(index, role);
    if (!serviceAt(index))
        return QVariant();
    return m_checked.contains(serviceUuidAt(index)) ? Qt::Checked : Qt::Unchecked;
}

bool CheckableServices::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!serviceAt(index))
        return false;
    // The UUID is read before the set changes, and it is the key for both the toggle and the
    // repaint below.
    const UUIDVireo uuid = serviceUuidAt(index);
    if (role == Qt::CheckStateRole) {
        if (value.toInt() == Qt::Checked)
            m_checked.insert(uuid);
        else
            m_checked.remove(uuid);
    }
    // Every row with that UUID shows the new mark.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex other = this->index(row);
        // For example, checking one of two templates with UUID X signals both rows, while a third
        // row with another UUID is left alone.
        if (other == index || serviceUuidAt(other) == uuid)
            emit dataChanged(other, other);
    }
    return true;
}

UUIDVireo CheckableServices::serviceUuidAt(const QModelIndex &index) const
{
    const Service *service = serviceAt(index);
    return service ? service->uuid() : UUIDVireo();
}

void CheckableServices::setCheckedServices(const QSet<UUIDVireo> &uuids)
{
    m_checked = uuids;
    // An empty list is skipped, since index(0) to index(-1) would not make a valid range.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}
