/*
 * Maps a tree of ItemAdapter objects onto QAbstractItemModel. Each index's internal pointer is its
 * row's adapter, and the root adapter stands for the invalid index. Text, icons, edit values,
 * check states and flags are forwarded per column to the adapter, and display texts get the width
 * the view reported. Edits, drops and context-menu actions go to the adapters and end in a reset.
 * In profile mode, every change the AttributeServer singleton announces also renumbers the pipes
 * and reports limit errors.
 */
#include "attributeservermodel.h"

#include "attributeserver.h"
#include "attributeserveradapter.h"
#include "devicesettings.h"
#include "serviceadapter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSize>

namespace {

// Both modes have four columns; headerData and m_columnWidths are indexed by this count.
const int columns = 4;

// Restores the cursor however the drop ends.
class ArrowCursor
{
public:
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor &) = delete;
    ArrowCursor &operator=(const ArrowCursor &) = delete;
};

} // namespace

AttributeServerModel::AttributeServerModel(AttributeServerAdapter *root, bool currentConsumption)
    : m_root(root)
    , m_currentConsumption(currentConsumption)
{
    // Every change the profile announces goes through updateData, so the model resets in both
    // modes.
    connect(AttributeServer::instance(), &AttributeServer::dataChanged, this, &AttributeServerModel::updateData);
}

ItemAdapter *AttributeServerModel::adapterFor(const QModelIndex &index) const
{
    // An index of no model, or with a negative row or column, stands for the root; this is how
    // index() and rowCount() reach the top-level services.
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return m_root.data();
    return static_cast<ItemAdapter *>(index.internalPointer());
}

QModelIndex AttributeServerModel::index(int row, int column, const QModelIndex &parent) const
{
    ItemAdapter *adapter = adapterFor(parent);
    // Only column 0 items have children, so a parent in another column, or a row past the
    // adapter's child count, gives an invalid index.
    if (!adapter || parent.column() > 0 || row < 0 || column < 0 || column >= columns
        || row >= adapter->childCount())
        return QModelIndex();
    return createIndex(row, column, adapter->child(row));
}

QModelIndex AttributeServerModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    ItemAdapter *parentAdapter = adapterFor(index)->parentAdapter();
    // Top-level rows hang from the root, which never has an index, so their parent is the invalid
    // index.
    if (!parentAdapter || parentAdapter == m_root)
        return QModelIndex();
    ItemAdapter *grandParent = parentAdapter->parentAdapter();
    if (!grandParent)
        return QModelIndex();
    // The parent's index is rebuilt from its row in the grandparent, always in column 0.
    return createIndex(grandParent->indexOf(parentAdapter), 0, parentAdapter);
}

int AttributeServerModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has rows below it.
    if (parent.column() > 0)
        return 0;
    ItemAdapter *adapter = adapterFor(parent);
    return adapter ? adapter->childCount() : 0;
}

int AttributeServerModel::columnCount(const QModelIndex &) const
{
    return columns;
}

int AttributeServerModel::textWidth(int column) const
{
    int width = m_columnWidths[column];
    if (width == -1)
        return -1;
    // Example: a 200 px section with "(mmm)" 40 px wide leaves 160 px. An unset width or one that
    // falls below zero gives -1.
    if (column == 0)
        width -= QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("(mmm)"));
    return width < 0 ? -1 : width;
}

QVariant AttributeServerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    ItemAdapter *adapter = adapterFor(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Only display text is fitted to the column; tooltips and pipe numbers always get -1.
        return adapter->text(column, role, textWidth(column));
    case Qt::DecorationRole:
        return adapter->icon(column);
    case Qt::EditRole:
        return adapter->editData(column, role);
    case Qt::ToolTipRole:
    case ItemAdapter::PipeNumbersRole:
        return adapter->text(column, role, -1);
    case Qt::CheckStateRole:
        return adapter->checkState(column, role);
    case Qt::SizeHintRole: {
        // The size hint exists only for columns 0 and 2. The width is fixed from "mmmm..." plus an
        // arrow glyph plus 10 px, and the height grows with the line separators in the full text.
        if (column != 0 && column != 2)
            return QVariant();
        const QFontMetrics metrics(QApplication::font());
        const int width = metrics.horizontalAdvance(QStringLiteral("mmmm..."))
                          + metrics.horizontalAdvance(QChar(0x2192)) + 10;
        // Example: a text with two line separators gives three lines, so the height is 3 × (font
        // height + 3).
        const int lines = 1 + adapter->text(column, role, -1).count(QChar(QChar::LineSeparator));
        return QSize(width, lines * (metrics.height() + 3));
    }
    default:
        return QVariant();
    }
}

bool AttributeServerModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ItemAdapter *adapter = adapterFor(index);
    if (!adapter || !adapter->setData(index.column(), value, role))
        return false;
    // A full reset makes every view reread all rows after an accepted edit.
    beginResetModel();
    endResetModel();
    return true;
}

Qt::ItemFlags AttributeServerModel::flags(const QModelIndex &index) const
{
    ItemAdapter *adapter = adapterFor(index);
    // The default flags of the index are kept, and the adapter's per-column flags are added on
    // top.
    const Qt::ItemFlags own = QAbstractItemModel::flags(index);
    return adapter ? own | adapter->flags(index.column()) : own;
}

QVariant AttributeServerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns)
        return QVariant();
    if (m_currentConsumption) {
        const char *const titles[] = {QT_TR_NOOP("Attribute"), QT_TR_NOOP("Gatt procedure"), QT_TR_NOOP("Period"),
                                      QT_TR_NOOP("Enabled")};
        return tr(titles[section]);
    }
    const char *const titles[] = {QT_TR_NOOP("Pipe"), QT_TR_NOOP("Local"), QT_TR_NOOP("Air"), QT_TR_NOOP("Remote")};
    return tr(titles[section]);
}

QStringList AttributeServerModel::mimeTypes() const
{
    return {QStringLiteral("X-KV/X-Service"), QStringLiteral("X-KV/X-Characteristics")};
}

bool AttributeServerModel::dropOnRoot(const QMimeData *data, int column)
{
    // The arrow cursor stays up until return, including during any wizard the root opens.
    ArrowCursor cursor;
    if (m_root)
        m_root->dropMimeData(data, column);
    // Renumbering runs even when the root refused the drop or nothing was placed.
    numberPipes();
    return true;
}

bool AttributeServerModel::canDropOnRoot(const QMimeData *data, int column)
{
    return m_root && m_root->canDropMimeData(data, column);
}

void AttributeServerModel::edit(const QModelIndex &index, QWidget *parent)
{
    if (ItemAdapter *adapter = adapterFor(index))
        adapter->edit(parent);
    // Sent after every edit dialog, changed or not, so every view on the profile refreshes.
    AttributeServer::instance()->notifyDataChanged();
}

void AttributeServerModel::showContextMenu(const QModelIndex &index, const QPoint &globalPos)
{
    ItemAdapter *adapter = adapterFor(index);
    if (adapter) {
        // Choice 1 edits, 2 deletes through the parent adapter, and anything else only re-sorts.
        const int chosen = adapter->showContextMenu(globalPos);
        if (chosen == 1) {
            edit(index, nullptr);
        } else if (chosen == 2 && adapter->parentAdapter()) {
            adapter->parentAdapter()->removeChild(adapter);
            updateData();
        }
    }
    // The services are re-sorted whatever was chosen, including nothing.
    AttributeServer::instance()->sortServices();
}

void AttributeServerModel::setColumnWidth(int column, int width)
{
    // Only columns 0 and 2 fit their text to a width, so other widths are dropped.
    if (column == 0 || column == 2)
        m_columnWidths[column] = width;
}

void AttributeServerModel::columnChanged(int column)
{
    if (column >= 0 && column < columns)
        columnChangedBelow(QModelIndex(), column);
}

void AttributeServerModel::columnChangedBelow(const QModelIndex &parent, int column)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    // One dataChanged covers the column in every row under this parent. The recursion through the
    // column-0 children then reaches every level.
    emit dataChanged(index(0, column, parent), index(rows - 1, column, parent), {Qt::DisplayRole});
    for (int row = 0; row < rows; ++row)
        columnChangedBelow(index(row, 0, parent), column);
}

int AttributeServerModel::numberPipes()
{
    // When the device name has its own pipe, it takes number 1, so services start at 2.
    int next = DeviceSettings::instance()->localPipeOnDeviceName() ? 2 : 1;
    if (!m_root)
        return next - 1;
    const int services = m_root->childCount();
    // Two passes give all local services their numbers first, then all remote ones, each in row
    // order. next is shared by reference, so numbers continue from service to service.
    for (const bool local : {true, false}) {
        for (int row = 0; row < services; ++row) {
            auto *service = dynamic_cast<ServiceAdapter *>(m_root->child(row));
            if (service && service->isLocal() == local)
                numberPipesBelow(service, next);
        }
    }
    return next - 1;
}

void AttributeServerModel::numberPipesBelow(ItemAdapter *adapter, int &next)
{
    for (int row = 0; row < adapter->childCount(); ++row) {
        ItemAdapter *child = adapter->child(row);
        // Each row numbers itself before its own children, depth first.
        child->numberPipes(next);
        numberPipesBelow(child, next);
    }
}

void AttributeServerModel::updateData()
{
    if (!m_currentConsumption) {
        // The profile numbers its pipes as the generator sees them, and
        // knows its limits.
        AttributeServer *server = m_root ? m_root->attributeServer() : AttributeServer::instance();
        emit errorMessage(server->numberPipes());
    }
    // The reset happens in both modes, so the views rebuild from the adapters.
    beginResetModel();
    endResetModel();
}
