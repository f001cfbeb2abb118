/*
 * Adds check boxes to the characteristic template list by keeping a set of checked template
 * pointers beside the base model. The box flag is offered only while checkable is set, but data
 * answers the check state for every row that has a template, so the set can be read and changed
 * before the boxes show. Replacing the whole set or unchecking one template repaints the check
 * state of all rows through marksChanged.
 */
#include "checkablecharacteristics.h"

CheckableCharacteristics::CheckableCharacteristics(Characteristics *library, int listKind)
    : CharacteristicsModel(library, listKind)
{
}

Qt::ItemFlags CheckableCharacteristics::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = CharacteristicsModel::flags(index);
    // An invalid index, such as the root, never gets a box.
    return checkable && index.isValid() ? base | Qt::ItemIsUserCheckable : base;
}

QVariant CheckableCharacteristics::data(const QModelIndex &index, int role) const
{
    if (role != Qt::CheckStateRole)
        return CharacteristicsModel::data(index, role);
    Characteristic *characteristic = characteristicAt(index);
    if (!characteristic)
        return QVariant();
    // The mark belongs to the template pointer, not to the row.
    return m_checked.contains(characteristic) ? Qt::Checked : Qt::Unchecked;
}

bool CheckableCharacteristics::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Characteristic *characteristic = characteristicAt(index);
    if (!characteristic)
        return false;
    // A role other than the check state changes nothing, yet the row is still signalled and true
    // is returned.
    if (role == Qt::CheckStateRole) {
        if (value.toInt() == Qt::Checked)
            m_checked.insert(characteristic);
        else
            m_checked.remove(characteristic);
    }
    emit dataChanged(index, index);
    return true;
}

void CheckableCharacteristics::setCheckedCharacteristics(const QSet<Characteristic *> &characteristics)
{
    m_checked = characteristics;
    marksChanged();
}

void CheckableCharacteristics::uncheck(Characteristic *characteristic)
{
    m_checked.remove(characteristic);
    marksChanged();
}

void CheckableCharacteristics::marksChanged()
{
    // An empty list is skipped, since index(0) to index(-1) would not make a valid range.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}
