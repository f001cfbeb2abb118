#include "menuview.h"

#include "pluginhelpers.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <utility>

QTreeWidgetItem *MenuView::currentItem = nullptr;
QTreeWidgetItem *MenuView::initialItem = nullptr;
bool MenuView::closing = false;
QList<MenuView *> MenuView::trees;

MenuView::MenuView(QWidget *parent)
    : QTreeWidget(parent)
{
    header()->hide();
    setRootIsDecorated(true);
    invisibleRootItem()->setFlags(Qt::NoItemFlags);
    // Only mouse presses request pages; keyboard navigation moves the
    // selection but requests nothing.
    connect(this, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item, int) { items(item); });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &MenuView::forgetRemovedCurrentItem);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &MenuView::markOnlyCurrentItem);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (currentItem && currentItem->treeWidget() == this)
            currentItem = nullptr;
    });
    trees.append(this);
}

MenuView::~MenuView()
{
    trees.removeOne(this);
    disconnect(this, &QTreeWidget::itemPressed, this, nullptr);
    currentItem = nullptr;
    initialItem = nullptr;
}

QTreeWidgetItem *MenuView::rootItem(int menuKind)
{
    Q_UNUSED(menuKind)
    return invisibleRootItem();
}

void MenuView::forgetRemovedCurrentItem(const QModelIndex &parent, int first, int last)
{
    if (!currentItem)
        return;
    QTreeWidgetItem *parentItem = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    if (!parentItem)
        return;
    for (QTreeWidgetItem *item = currentItem; item; item = item->parent()) {
        if (item->treeWidget() != this)
            return;
        const int row = parentItem->indexOfChild(item);
        if (row >= first && row <= last) {
            removedCurrentItem = addressOf(currentItem);
            currentItem = nullptr;
            QMetaObject::invokeMethod(this, &MenuView::takeUpRemovedCurrentItem, Qt::QueuedConnection);
            return;
        }
    }
}

MenuView::PageAddress MenuView::addressOf(const QTreeWidgetItem *item)
{
    return {item->data(0, WidgetTypeRole).toInt(), item->data(0, BoardIdRole).toInt(),
            item->data(0, SubIdRole).toInt()};
}

QTreeWidgetItem *MenuView::itemOf(const PageAddress &address)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if ((item->flags() & Qt::ItemIsSelectable) && addressOf(item) == address)
            return item;
    }
    return nullptr;
}

void MenuView::markOnlyCurrentItem()
{
    const QList<QTreeWidgetItem *> marked = selectedItems();
    for (QTreeWidgetItem *item : marked) {
        if (item != currentItem)
            item->setSelected(false);
    }
}

void MenuView::takeUpRemovedCurrentItem()
{
    const std::optional<PageAddress> removed = std::exchange(removedCurrentItem, std::nullopt);
    // Another page was requested or shown meanwhile, or the item is gone for
    // good.
    if (!removed || currentItem || closing)
        return;
    currentItem = itemOf(*removed);
    if (currentItem)
        showCurrentItem();
}

void MenuView::pageShown(int widgetType, int boardId, int subId)
{
    const PageAddress shown{widgetType, boardId, subId};
    if (belongsToTree(currentItem) && addressOf(currentItem) == shown)
        return;
    // The item of the page that gave way is no longer marked, nor taken up
    // again when its plug-in puts it up anew.
    if (belongsToTree(currentItem))
        currentItem->setSelected(false);
    currentItem = nullptr;
    for (MenuView *tree : qAsConst(trees))
        tree->removedCurrentItem.reset();
    if (widgetType == 0)
        return;
    for (MenuView *tree : qAsConst(trees)) {
        currentItem = tree->itemOf(shown);
        if (currentItem) {
            tree->showCurrentItem();
            return;
        }
    }
}

void MenuView::showCurrentItem()
{
    // Put up anew, the item's branch is closed: it is opened down to the
    // item, which is selected, in sight and the tree's current item, so
    // that the keys go on from there.
    for (QTreeWidgetItem *branch = currentItem->parent(); branch; branch = branch->parent())
        branch->setExpanded(true);
    selectionModel()->setCurrentIndex(indexFromItem(currentItem), QItemSelectionModel::NoUpdate);
    currentItem->setSelected(true);
    scrollToItem(currentItem);
}

bool MenuView::belongsToTree(QTreeWidgetItem *item)
{
    return item && item->treeWidget();
}

void MenuView::items(QTreeWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsSelectable) || closing) {
        if (belongsToTree(currentItem))
            currentItem->setSelected(true);
        return;
    }
    if (belongsToTree(currentItem))
        currentItem->setSelected(false);

    const int widgetType = item->data(0, WidgetTypeRole).toInt();
    const int boardId = item->data(0, BoardIdRole).toInt();
    const int subId = item->data(0, SubIdRole).toInt();

    if (widgetType != 0) {
        // The current item always stands for the page on show: a press on
        // any other item asks for its page. The item is current before the
        // request, so that the page it brings keeps it marked.
        const bool request = item != currentItem;
        currentItem = item;
        item->setSelected(true);
        if (request)
            emit itemChange(widgetType, boardId, subId);
        return;
    }

    // A group heading requests nothing; the selection stays where it was.
    item->setSelected(false);
    if (belongsToTree(currentItem))
        currentItem->setSelected(true);
}
