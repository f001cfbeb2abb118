/*
 * Holds a flat list of characteristic template pointers and reports each change through the
 * matching model signals: a reset for a whole new list, a row removal for deletes, and a row
 * insertion at the end for drops. Drops and drop checks both go through
 * TemplateDrag::characteristic, so a payload that canDropCharacteristic accepts is also one that
 * dropCharacteristic appends.
 */
#include "dropablecharacteristicmodel.h"

#include "characteristic.h"
#include "templatedrag.h"

DropableCharacteristicModel::DropableCharacteristicModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DropableCharacteristicModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : m_characteristics.size();
}

QVariant DropableCharacteristicModel::data(const QModelIndex &index, int role) const
{
    Characteristic *characteristic = characteristicAt(index);
    // Only the display role carries data, the template's name.
    if (!characteristic || role != Qt::DisplayRole)
        return QVariant();
    return characteristic->name();
}

Characteristic *DropableCharacteristicModel::characteristicAt(const QModelIndex &index) const
{
    const int row = index.row();
    // An invalid index has row -1, so it also yields null.
    if (row < 0 || row >= m_characteristics.size())
        return nullptr;
    return m_characteristics.at(row);
}

void DropableCharacteristicModel::setCharacteristics(const QList<Characteristic *> &characteristics)
{
    beginResetModel();
    m_characteristics = characteristics;
    endResetModel();
}

void DropableCharacteristicModel::removeAt(int row)
{
    if (row < 0 || row >= m_characteristics.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_characteristics.removeAt(row);
    endRemoveRows();
}

void DropableCharacteristicModel::removeCharacteristic(Characteristic *characteristic)
{
    // Walks backwards so that a removal does not shift rows still to be visited; a template at
    // rows 1 and 3 is removed at 3, then at 1.
    for (int row = m_characteristics.size() - 1; row >= 0; --row) {
        if (m_characteristics.at(row) == characteristic)
            removeAt(row);
    }
}

bool DropableCharacteristicModel::dropCharacteristic(const QMimeData *data)
{
    Characteristic *characteristic = TemplateDrag::characteristic(data);
    if (!characteristic)
        return false;
    // A dropped template always goes at the end; the drop position is not used.
    const int row = m_characteristics.size();
    beginInsertRows(QModelIndex(), row, row);
    m_characteristics.append(characteristic);
    endInsertRows();
    return true;
}

bool DropableCharacteristicModel::canDropCharacteristic(const QMimeData *data)
{
    return TemplateDrag::characteristic(data) != nullptr;
}
