/*
 * Keeps the table as a list of string lists, one per row, each with the fixed column count, and
 * keeps the header texts in a separate list. Rows come only from insertRows, which gives each one
 * a default name and NULL subscribers. setData accepts any text; the dispatcher delegate checks
 * edits before they reach it.
 */
#include "dispatchermodel.h"

namespace {
const int LeftAndCentred = Qt::AlignLeft | Qt::AlignVCenter;
const QString NoSubscriber = QStringLiteral("NULL");
} // namespace

DispatcherModel::DispatcherModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Headers start empty, one per column, so setHeaderData can replace each one by its index.
    for (int i = 0; i < columns; ++i)
        headers << QString();
}

int DispatcherModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int DispatcherModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant DispatcherModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of other models and out-of-range rows or columns, so the at() calls below
    // stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return rows.at(index.row()).at(index.column());
    if (role == Qt::TextAlignmentRole)
        return LeftAndCentred;
    return QVariant();
}

bool DispatcherModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    rows[index.row()][index.column()] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant DispatcherModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Alignment is returned for both orientations and for any section, even an out-of-range one.
    if (role == Qt::TextAlignmentRole)
        return LeftAndCentred;
    if (role != Qt::DisplayRole)
        return QVariant();
    // Vertical headers are the plain row number, counted from 0.
    if (orientation == Qt::Vertical)
        return section;
    return section >= 0 && section < headers.size() ? headers.at(section) : QVariant();
}

bool DispatcherModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only horizontal headers are stored; vertical ones are computed from the section.
    if (role != Qt::EditRole || orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return false;
    headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool DispatcherModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || row > rows.size() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    for (int i = row; i < row + count; ++i) {
        // Example: inserting 2 rows at row 5 names them HANDLE_DEFAULT_5 and HANDLE_DEFAULT_6.
        QStringList cells{tr("HANDLE_DEFAULT_%1").arg(i)};
        for (int column = 1; column < columns; ++column)
            cells << NoSubscriber;
        // Each insert lands right after the one before it, so the new block keeps its order.
        rows.insert(i, cells);
    }
    endInsertRows();
    return true;
}

bool DispatcherModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0)
        return false;
    // Rows beyond the end are skipped.
    if (count < 1 || row >= rows.size())
        return true;
    // Example: with 10 rows, removing 5 rows from row 8 clamps the last index to 9 and removes
    // rows 8 and 9.
    const int last = qMin(row + count, rows.size()) - 1;
    beginRemoveRows(parent, row, last);
    // Removing from the last row down keeps the lower indexes valid while the loop runs.
    for (int i = last; i >= row; --i)
        rows.removeAt(i);
    endRemoveRows();
    return true;
}

Qt::ItemFlags DispatcherModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    // Every valid cell is editable, the handle name in column 0 included.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}
