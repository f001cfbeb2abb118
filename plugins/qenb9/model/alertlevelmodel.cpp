/*
 * Shows the low ten bits of a bound object's "flags" property as ten checkable rows and edits them
 * in place. data reads the property on every call and setData rewrites it, so the object is the
 * only store of the flags. setDataObject may be called at any time: the rows never change, and
 * only their check states are reported as changed.
 */
#include "alertlevelmodel.h"

#include "qenb9globals.h"

namespace {

const char flagsProperty[] = "flags";

} // namespace

AlertLevelModel::AlertLevelModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void AlertLevelModel::setDataObject(QObject *notification)
{
    // The pointer is a QPointer, so a destroyed notification reads as none: every row is unchecked
    // and every check is refused.
    m_dataObject = notification;
    // The rows stay; only their check states follow the new object.
    emit dataChanged(index(0), index(CategoryCount - 1), {Qt::CheckStateRole});
}

bool AlertLevelModel::isRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < CategoryCount && index.column() == 0;
}

int AlertLevelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : CategoryCount;
}

Qt::ItemFlags AlertLevelModel::flags(const QModelIndex &index) const
{
    if (!isRow(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QVariant AlertLevelModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return QVariant();
    const int bit = 1 << index.row();
    switch (role) {
    case Qt::DisplayRole:
        return QenB9Globals::enumDisplayText(QStringLiteral("AlertNotificationBit"), bit, QString(),
                                             QString());
    case Qt::CheckStateRole:
        if (!m_dataObject)
            return false;
        return int((m_dataObject->property(flagsProperty).toInt() & bit) ? Qt::Checked : Qt::Unchecked);
    default:
        return QVariant();
    }
}

bool AlertLevelModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_dataObject || !isRow(index))
        return false;
    const int bit = 1 << index.row();
    // Read, change one bit, write back. With flags 1, checking row 2 stores 5; unchecking row 0
    // then stores 4. Any value other than Qt::Checked clears the bit.
    int flags = m_dataObject->property(flagsProperty).toInt();
    if (value.toInt() == Qt::Checked)
        flags |= bit;
    else
        flags &= ~bit;
    m_dataObject->setProperty(flagsProperty, flags);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}
