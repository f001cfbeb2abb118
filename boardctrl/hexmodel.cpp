#include "hexmodel.h"

#include "hexline.h"

#include <limits>

namespace {

const uchar NoColumn = 255;
const quint8 DirtyMark = 0;

} // namespace

HexModel::HexModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    empty();
}

HexModel::~HexModel() = default;

QModelIndex HexModel::index(int row, int column, const QModelIndex &) const
{
    return createIndex(row, column);
}

int HexModel::rowCount(const QModelIndex &) const
{
    return int(getHighestAddress());
}

int HexModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

QVariant HexModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return int(getContent(index));
    case Qt::ToolTipRole:
        return QStringLiteral("Address: %1\r\nContent:%2\r\n").arg(index.row()).arg(uint(getContent(index)));
    default:
        return QVariant();
    }
}

bool HexModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    quint8 byte = 0;
    if (value.userType() == QMetaType::UChar) {
        byte = value.value<uchar>();
    } else {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        byte = ok ? quint8(number) : 0;
    }

    // Column 0 is only ever rebuilt from the others.
    const int c = index.column();
    if (role != Qt::EditRole || c < 1 || c > NoColumn)
        return false;

    const uint address = uint(index.row());
    const uchar number = uchar(c);
    if (byte == 0xFF) {
        auto it = m_columns.find(number);
        if (it == m_columns.end() || !it->second.remove(address))
            return true;
        setDirtyRow(address);
        return true;
    }

    m_highestAddress = qMax(m_highestAddress, address);
    m_columns[number].set(address, byte);
    setDirtyRow(address);
    return true;
}

QVariant HexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QStringLiteral("0x%1").arg(section, 2, 16, QLatin1Char('0'));
    if (section > NoColumn)
        return QVariant();
    const auto it = m_headers.constFind(uchar(section));
    return it == m_headers.constEnd() ? QVariant() : QVariant(*it);
}

bool HexModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Sections above 255 are refused rather than wrapped onto column 0.
    if (orientation == Qt::Vertical || role != Qt::EditRole || section < 1 || section > NoColumn)
        return false;
    m_headers[uchar(section)] = value.toString();
    return true;
}

bool HexModel::setData(const HexLine &line, uchar column)
{
    const QByteArray content = line.getContent();
    const uint start = line.getStartAddress();
    for (int i = 0; i < content.size(); ++i) {
        if (!setData(index(int(start + uint(i)), column), QVariant::fromValue(uchar(content.at(i))),
                     Qt::EditRole)) {
            return false;
        }
    }
    return true;
}

bool HexModel::removeColumn(int column, const QModelIndex &parent)
{
    if (column < 0 || column > NoColumn || !m_headers.contains(uchar(column)))
        return false;
    const uchar number = uchar(column);
    beginRemoveColumns(parent, column, column);
    auto it = m_columns.find(number);
    if (it != m_columns.end()) {
        const HexByteMap &bytes = it->second;
        for (qint64 a = bytes.nextAddress(0); a >= 0; a = bytes.nextAddress(quint64(a) + 1))
            setDirtyRow(uint(a));
        m_columns.erase(it);
    }
    m_headers.remove(number);
    endRemoveColumns();
    return true;
}

uint HexModel::getHighestAddress() const
{
    if (m_highestAddress != 0)
        return m_highestAddress;
    return qMax(getLastDirtyAddress(), getLastAddressInColumn(0));
}

void HexModel::clean()
{
    cleanList();
}

void HexModel::empty()
{
    beginResetModel();
    m_columns.clear();
    // Rows changed but not yet cleaned belong to the old image.
    m_dirtyRows = HexByteMap();
    m_headers.clear();
    setEncrypted(false);
    m_childModel = nullptr;
    m_headers.insert(0, QStringLiteral("Aggregate row"));
    m_highestAddress = 0;
    endResetModel();
}

uchar HexModel::getColumnNumber(const QString &fileName) const
{
    for (auto it = m_headers.constBegin(); it != m_headers.constEnd(); ++it) {
        if (it.value().compare(fileName, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return NoColumn;
}

uchar HexModel::getNextFreeColumn() const
{
    for (int c = 0; c < NoColumn; ++c) {
        if (!m_headers.contains(uchar(c)))
            return uchar(c);
    }
    return NoColumn;
}

int HexModel::totalSize() const
{
    qint64 total = 0;
    for (const auto &entry : m_columns) {
        if (entry.first != NoColumn)
            total += entry.second.count();
    }
    return int(qMin<qint64>(total, std::numeric_limits<int>::max()));
}

void HexModel::setEncrypted(bool encrypted) { m_encrypted = encrypted; }
bool HexModel::isEncrypted() const { return m_encrypted; }
void HexModel::setChildModel(HexModel *child) { m_childModel = child; }
bool HexModel::hasChildModel() const { return m_childModel != nullptr; }
HexModel *HexModel::getChildModel() const { return m_childModel; }

qint64 HexModel::nextUsedAddress(quint64 from, uchar column) const
{
    if (column != 0 || m_dirtyRows.isEmpty()) {
        const HexByteMap *bytes = this->column(column);
        return bytes ? bytes->nextAddress(from) : -1;
    }
    // Column 0 is being merged on the fly: any file column holding a byte
    // makes the merge hold one.
    qint64 next = -1;
    for (const auto &entry : m_columns) {
        if (entry.first == 0)
            continue;
        const qint64 a = entry.second.nextAddress(from);
        if (a >= 0 && (next < 0 || a < next))
            next = a;
    }
    return next;
}

uchar HexModel::getContent(const QModelIndex &index) const
{
    const uchar c = uchar(index.column());
    const uint r = uint(index.row());
    if (c == 0 && !m_dirtyRows.isEmpty())
        return getAggreagteValue(r);
    const HexByteMap *bytes = column(c);
    return bytes ? bytes->value(r) : uchar(0xFF);
}

uchar HexModel::getAggreagteValue(uint address) const
{
    uchar result = 0xFF;
    for (const auto &entry : m_columns) {
        if (entry.first == 0)
            continue;
        const uchar byte = entry.second.value(address);
        if (byte != 0xFF)
            result = byte;
    }
    return result;
}

void HexModel::setDirtyRow(uint address)
{
    m_dirtyRows.set(address, DirtyMark);
}

uint HexModel::getLastDirtyAddress() const
{
    const qint64 last = m_dirtyRows.lastAddress();
    return last < 0 ? 0 : uint(last);
}

uint HexModel::getLastAddressInColumn(uchar column) const
{
    const HexByteMap *bytes = this->column(column);
    const qint64 last = bytes ? bytes->lastAddress() : -1;
    return last < 0 ? 0 : uint(last);
}

void HexModel::cleanList()
{
    if (!m_dirtyRows.isEmpty()) {
        HexByteMap dirty = std::move(m_dirtyRows);
        m_dirtyRows = HexByteMap();
        HexByteMap &aggregate = m_columns[0];
        for (qint64 a = dirty.nextAddress(0); a >= 0; a = dirty.nextAddress(quint64(a) + 1)) {
            const uint address = uint(a);
            aggregate.set(address, getAggreagteValue(address));
        }
    }
    m_highestAddress = 0;
    m_highestAddress = getHighestAddress();
}

const HexByteMap *HexModel::column(uchar number) const
{
    const auto it = m_columns.find(number);
    return it == m_columns.end() ? nullptr : &it->second;
}
