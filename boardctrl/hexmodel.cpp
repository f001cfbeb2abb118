/*
 * Presents an image as a table whose rows are addresses and whose columns hold bytes, with 0xFF
 * meaning none. Each file's bytes live in their own HexByteMap under a column number above 0, and
 * column 0 holds their merge, in which a later column wins. Writes go to file columns and record
 * their pages as dirty. While any page is dirty, reads of column 0 merge the file columns on the
 * fly, and cleanList() rebuilds only the dirty pages of column 0 and recomputes the highest
 * address. A column number is in use while it has a header, and 255 stands for no column.
 */
#include "hexmodel.h"

#include "hexline.h"

#include <algorithm>
#include <limits>

namespace {

// 255 is both the "no column" answer and the highest column number accepted.
const uchar NoColumn = 255;

} // namespace

HexModel::HexModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    empty();
}

HexModel::~HexModel() = default;

QModelIndex HexModel::index(int row, int column, const QModelIndex &) const
{
    // The parent is ignored, since the table is flat.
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
    // Other values are cut to their low eight bits, so 0x1FF stores 0xFF and removes the byte; a
    // value that is not a number stores 0.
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
    // Only a byte that was actually removed marks its row dirty, and an absent column is not made.
    if (byte == 0xFF) {
        auto it = m_columns.find(number);
        if (it == m_columns.end() || !it->second.remove(address))
            return true;
        setDirtyRow(address);
        return true;
    }

    // The highest address only grows here; cleanList() recomputes it after removals.
    m_highestAddress = qMax(m_highestAddress, address);
    // operator[] makes the column on its first byte.
    m_columns[number].set(address, byte);
    setDirtyRow(address);
    return true;
}

QVariant HexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    // Rows are shown as hex addresses of at least two digits: row 10 is "0x0a".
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
    if (content.isEmpty())
        return true;
    // Column 0 refuses the first byte already.
    if (column == 0)
        return false;

    const auto *bytes = reinterpret_cast<const quint8 *>(content.constData());
    // This is the absolute address, offset included.
    const quint32 start = line.getStartAddress();
    auto it = m_columns.find(column);
    HexByteMap *target = it == m_columns.end() ? nullptr : &it->second;
    // A page at a time; addresses wrap round past 0xFFFFFFFF as rows do,
    // and a page never straddles that point.
    for (int i = 0; i < content.size();) {
        const quint32 address = start + quint32(i);
        // n stops at the page end: 32 bytes from 0x3F0 are stored as 16 there and 16 from 0x400.
        const int n = int(qMin<quint32>(HexByteMap::PageSize - HexByteMap::pageOffset(address),
                                        quint32(content.size() - i)));
        if (!target) {
            // The column is made by its first byte other than 0xFF.
            if (std::all_of(bytes + i, bytes + i + n, [](quint8 b) { return b == 0xFF; })) {
                i += n;
                continue;
            }
            target = &m_columns[column];
        }
        const HexByteMap::Change change = target->store(address, bytes + i, n);
        // The page is dirty up to its last changed address, which keeps the dirty bound at the
        // highest change.
        if (change.lastChanged >= 0)
            setDirtyPage(HexByteMap::pageNumber(address), quint32(change.lastChanged));
        if (change.lastStored >= 0)
            m_highestAddress = qMax(m_highestAddress, uint(change.lastStored));
        i += n;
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
        const qint64 last = bytes.lastAddress();
        // Every page of the column is marked so that column 0 is rebuilt there; only the last page
        // passes a real address, and the others pass 0, which never lowers the bound.
        for (const quint32 number : bytes.pageNumbers())
            setDirtyPage(number, number == HexByteMap::pageNumber(quint32(last)) ? quint32(last) : 0);
        m_columns.erase(it);
    }
    m_headers.remove(number);
    endRemoveColumns();
    return true;
}

uint HexModel::getHighestAddress() const
{
    // While the cached value is 0, it is derived from the dirty bound and the end of column 0.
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
    m_dirtyPages.clear();
    m_lastDirtyAddress = 0;
    m_headers.clear();
    setEncrypted(false);
    m_childModel = nullptr;
    // Column 0 keeps a header, so getNextFreeColumn() never returns it.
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
    // c stops below 255, and 255 is returned when columns 0 to 254 all have headers.
    for (int c = 0; c < NoColumn; ++c) {
        if (!m_headers.contains(uchar(c)))
            return uchar(c);
    }
    return NoColumn;
}

int HexModel::totalSize() const
{
    qint64 total = 0;
    // Counts every column numbered below 255, capped at the largest int.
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
    // With nothing dirty, column 0 is current and is read directly.
    if (column != 0 || m_dirtyPages.empty()) {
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
        // The result is the lowest address held by any file column.
        if (a >= 0 && (next < 0 || a < next))
            next = a;
    }
    return next;
}

void HexModel::readContent(quint64 address, uchar column, uchar *target, int count) const
{
    if (column == 0 && !m_dirtyPages.empty()) {
        // Each byte is merged while pages are dirty; addresses past 32 bits read as 0xFF.
        for (int i = 0; i < count; ++i, ++address)
            target[i] = address > 0xFFFFFFFFu ? uchar(0xFF) : getAggreagteValue(uint(address));
        return;
    }
    // A missing column reads as 0xFF, and qMax keeps a negative count from filling anything.
    if (const HexByteMap *bytes = this->column(column))
        bytes->read(address, target, count);
    else
        std::fill(target, target + qMax(count, 0), uchar(0xFF));
}

uchar HexModel::getContent(const QModelIndex &index) const
{
    const uchar c = uchar(index.column());
    const uint r = uint(index.row());
    if (c == 0 && !m_dirtyPages.empty())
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
        // Later columns in m_columns' order overwrite earlier ones.
        if (byte != 0xFF)
            result = byte;
    }
    return result;
}

void HexModel::setDirtyRow(uint address)
{
    setDirtyPage(HexByteMap::pageNumber(address), address);
}

void HexModel::setDirtyPage(quint32 pageNumber, quint32 address)
{
    // The first mark after a clean restarts the bound; later ones keep the maximum.
    m_lastDirtyAddress = m_dirtyPages.empty() ? address : qMax(m_lastDirtyAddress, address);
    // m_dirtyPages stays sorted and unique; marking the last page again, as runs of writes do,
    // costs nothing.
    if (!m_dirtyPages.empty() && m_dirtyPages.back() == pageNumber)
        return;
    if (!m_dirtyPages.empty() && m_dirtyPages.back() > pageNumber) {
        const auto it = std::lower_bound(m_dirtyPages.begin(), m_dirtyPages.end(), pageNumber);
        // back() is above pageNumber, so it never reaches end() here.
        if (*it != pageNumber)
            m_dirtyPages.insert(it, pageNumber);
        return;
    }
    m_dirtyPages.push_back(pageNumber);
}

uint HexModel::getLastDirtyAddress() const
{
    return m_dirtyPages.empty() ? 0 : m_lastDirtyAddress;
}

uint HexModel::getLastAddressInColumn(uchar column) const
{
    const HexByteMap *bytes = this->column(column);
    const qint64 last = bytes ? bytes->lastAddress() : -1;
    return last < 0 ? 0 : uint(last);
}

void HexModel::cleanList()
{
    if (!m_dirtyPages.empty()) {
        // The list is taken out and emptied first, so readers treat column 0 as current from here
        // on.
        const std::vector<quint32> dirty = std::move(m_dirtyPages);
        m_dirtyPages.clear();
        m_lastDirtyAddress = 0;
        // operator[] makes column 0 if it is absent.
        HexByteMap &aggregate = m_columns[0];
        // Column 0 equals the merge wherever nothing is dirty, so rebuilding
        // whole pages gives what rebuilding the dirty addresses would.
        for (const quint32 number : dirty)
            rebuildAggregatePage(aggregate, number);
    }
    // Zeroing first makes getHighestAddress() derive the value anew; with the list now empty, that
    // is the last address of column 0.
    m_highestAddress = 0;
    m_highestAddress = getHighestAddress();
}

void HexModel::rebuildAggregatePage(HexByteMap &aggregate, quint32 pageNumber)
{
    // The file columns holding bytes in this page, lowest first.
    std::vector<const HexByteMap *> sources;
    for (const auto &entry : m_columns) {
        if (entry.first != 0 && entry.second.page(pageNumber))
            sources.push_back(&entry.second);
    }
    if (sources.size() <= 1) {
        // With no source the page is removed from column 0; with one source its page is shared
        // without a copy, and a later store into that source copies the page before changing it.
        aggregate.setPage(pageNumber, sources.empty() ? nullptr : sources.front()->sharedPage(pageNumber));
        return;
    }
    // Higher columns win wherever they hold a byte.
    auto merged = std::make_shared<HexByteMap::Page>(*sources.front()->page(pageNumber));
    for (size_t s = 1; s < sources.size(); ++s) {
        const HexByteMap::Page &page = *sources[s]->page(pageNumber);
        for (quint32 o = 0; o < HexByteMap::PageSize; ++o) {
            if (page.bytes[o] != 0xFF)
                merged->bytes[o] = page.bytes[o];
        }
    }
    // The count is rebuilt, since the overlay may fill bytes that were 0xFF in the first page.
    merged->count = quint32(std::count_if(merged->bytes.begin(), merged->bytes.end(),
                                          [](quint8 b) { return b != 0xFF; }));
    aggregate.setPage(pageNumber, std::move(merged));
}

const HexByteMap *HexModel::column(uchar number) const
{
    const auto it = m_columns.find(number);
    return it == m_columns.end() ? nullptr : &it->second;
}
