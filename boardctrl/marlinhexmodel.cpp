/*
 * Maps the filter's compact row numbers onto three address windows of the child image model and
 * back, using one fixed table of row ranges and shifts. index() turns a row into an index whose
 * row is the child address, and every data or edit call then goes straight to the child with that
 * index. nextUsedAddress() walks the windows in order, asking the child from the mapped start of
 * each and converting an answer back to a row. readContent() reads byte by byte through data().
 */
#include "marlinhexmodel.h"

namespace {

// One window: rows firstRow to lastRow, both included, map to child addresses by adding shift.
struct Window {
    qint64 firstRow;
    qint64 lastRow;
    qint64 shift; // child address = row + shift
};

// The windows are in ascending order of rows and of child addresses and do not overlap, which
// nextUsedAddress() relies on to find the lowest row first.
const Window windows[] = {
    {0x0000, 0x1FFF, 0x00000},
    {0x2000, 0x5FFF, 0x2A000},
    {0x6000, 0x77FF, 0x36000},
};

} // namespace

MarlinHexModel::MarlinHexModel(QObject *parent)
    : HexModel(parent)
{
}

// A linear search of the windows: row 0x6000 lies in the third and gives 0x6000 + 0x36000 =
// 0x3C000, while row 0x7800 lies in none and gives -1.
qint64 MarlinHexModel::toChildAddress(qint64 row)
{
    for (const Window &w : windows) {
        if (row >= w.firstRow && row <= w.lastRow)
            return row + w.shift;
    }
    return -1;
}

// The inverse of toChildAddress(): 0x2C010 falls in the second window's child range
// 0x2C000-0x2FFFF and gives row 0x2010, while 0x10000 lies between windows and gives -1.
qint64 MarlinHexModel::toFilterRow(qint64 address)
{
    for (const Window &w : windows) {
        if (address >= w.firstRow + w.shift && address <= w.lastRow + w.shift)
            return address - w.shift;
    }
    return -1;
}

QModelIndex MarlinHexModel::index(int row, int column, const QModelIndex &) const
{
    // The created index carries the child address as its row, which is why data() and setData()
    // can hand it to the child unchanged.
    return createIndex(int(toChildAddress(row)), column);
}

int MarlinHexModel::rowCount(const QModelIndex &parent) const
{
    return hasChildModel() ? getChildModel()->rowCount(parent) : 0;
}

int MarlinHexModel::columnCount(const QModelIndex &parent) const
{
    return hasChildModel() ? getChildModel()->columnCount(parent) : 0;
}

QVariant MarlinHexModel::data(const QModelIndex &index, int role) const
{
    return hasChildModel() ? getChildModel()->data(index, role) : QVariant();
}

bool MarlinHexModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return hasChildModel() && getChildModel()->setData(index, value, role);
}

QVariant MarlinHexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return hasChildModel() ? getChildModel()->headerData(section, orientation, role) : QVariant();
}

bool MarlinHexModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    return hasChildModel() && getChildModel()->setHeaderData(section, orientation, value, role);
}

bool MarlinHexModel::setData(const HexLine &line, uchar column)
{
    return hasChildModel() && getChildModel()->setData(line, column);
}

bool MarlinHexModel::removeColumn(int column, const QModelIndex &parent)
{
    return hasChildModel() && getChildModel()->removeColumn(column, parent);
}

uint MarlinHexModel::getHighestAddress() const
{
    if (!hasChildModel())
        return 0;
    // The child's highest address is turned back into a filter row through the window table.
    return uint(toFilterRow(getChildModel()->getHighestAddress()));
}

void MarlinHexModel::clean()
{
    if (hasChildModel())
        getChildModel()->clean();
}

void MarlinHexModel::empty()
{
    if (hasChildModel())
        getChildModel()->empty();
}

uchar MarlinHexModel::getColumnNumber(const QString &fileName) const
{
    return hasChildModel() ? getChildModel()->getColumnNumber(fileName) : uchar(255);
}

uchar MarlinHexModel::getNextFreeColumn() const
{
    return hasChildModel() ? getChildModel()->getNextFreeColumn() : uchar(255);
}

int MarlinHexModel::totalSize() const
{
    return hasChildModel() ? getChildModel()->totalSize() : 0;
}

void MarlinHexModel::setEncrypted(bool encrypted)
{
    if (hasChildModel())
        getChildModel()->setEncrypted(encrypted);
}

bool MarlinHexModel::isEncrypted() const
{
    return hasChildModel() && getChildModel()->isEncrypted();
}

qint64 MarlinHexModel::nextUsedAddress(quint64 from, uchar column) const
{
    if (!hasChildModel())
        return -1;
    // For from = 0x1500, the first window asks the child from 0x1500. If the child's next used
    // address is 0x2C010, that is past 0x1FFF and is dropped; the second window then asks from
    // 0x2C000, gets 0x2C010 and returns row 0x2010.
    for (const Window &w : windows) {
        if (qint64(from) > w.lastRow)
            continue;
        const qint64 row = qMax<qint64>(qint64(from), w.firstRow);
        const qint64 address = getChildModel()->nextUsedAddress(quint64(row + w.shift), column);
        // An answer beyond this window's end lies in a gap or a later window, and the next pass
        // searches that window from its own start.
        if (address >= 0 && address <= w.lastRow + w.shift)
            return address - w.shift;
    }
    return -1;
}

void MarlinHexModel::readContent(quint64 address, uchar column, uchar *target, int count) const
{
    for (int i = 0; i < count; ++i, ++address) {
        bool ok = false;
        // Addresses beyond 32 bits, and cells whose value does not convert to a number, read as
        // 0xFF.
        const uint value = address > 0xFFFFFFFFu ? 0xFFu
                                                 : data(index(int(quint32(address)), column)).toUInt(&ok);
        target[i] = ok ? uchar(value) : uchar(0xFF);
    }
}
