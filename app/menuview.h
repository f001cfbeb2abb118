#pragma once

#include <QTreeWidget>

#include <optional>

// A tree of the main window's left side. The shell makes the fixed groups;
// plug-ins add items below them. A mouse press on an item that carries a page
// address requests that page. Both trees share one current item, so the
// selection always marks the item of the page on show: the shell tells the
// trees of every page it shows (pageShown), also of those no press asked for.
class MenuView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MenuView(QWidget *parent = nullptr);
    ~MenuView() override;

    // The item under which plug-ins add their items for the menu kind; the
    // invisible root item unless a tree has a group for the kind.
    virtual QTreeWidgetItem *rootItem(int menuKind);

    // The page of that address is on show: the current item stays when it
    // stands for that page, else the first item of the trees that does
    // becomes current (selected, its branch open, in sight), or none.
    static void pageShown(int widgetType, int boardId, int subId);

    // The item whose page was requested last; null at start.
    static QTreeWidgetItem *currentItem;
    // Guards the one-time selection of the device tree's first group.
    static QTreeWidgetItem *initialItem;
    // Set when the main window closes; presses are then ignored.
    static bool closing;

signals:
    void itemChange(int widgetType, int boardId, int subId);

protected slots:
    void items(QTreeWidgetItem *item);

protected:
    // Whether the item is still part of a tree (items can be deleted by
    // plug-ins, so the shared current item may outlive its tree's content).
    static bool belongsToTree(QTreeWidgetItem *item);

private:
    struct PageAddress
    {
        int widgetType = 0;
        int boardId = 0;
        int subId = 0;
        bool operator==(const PageAddress &other) const
        {
            return widgetType == other.widgetType && boardId == other.boardId && subId == other.subId;
        }
    };
    static PageAddress addressOf(const QTreeWidgetItem *item);
    // The first selectable item of this tree that stands for that page.
    QTreeWidgetItem *itemOf(const PageAddress &address);

    // Plug-ins delete their items when boards go; the shared current item
    // is forgotten before it is deleted, so it never dangles.
    void forgetRemovedCurrentItem(const QModelIndex &parent, int first, int last);
    // A tree whose own current index is removed makes a neighbour or the
    // group above it current and selects it: only the shared current item
    // stays marked.
    void markOnlyCurrentItem();
    // Plug-ins also put their items up anew on every change of boards: an
    // item with the deleted current item's page address, made before
    // control returns to the event loop, becomes the current item.
    void takeUpRemovedCurrentItem();
    // Opens the branches above the current item and brings it in sight as
    // the tree's current item.
    void showCurrentItem();

    std::optional<PageAddress> removedCurrentItem;

    // The trees that share the current item, in the order they were made.
    static QList<MenuView *> trees;
};
