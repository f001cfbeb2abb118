#pragma once

#include <QString>
#include <QVariant>

class QObject;
class QTreeWidgetItem;
class QUrl;

// Helpers shared by the shell and the plug-ins: tree items that carry a page
// address, help pages from compiled-in resources and command-line usage.
//
// A tree item made here holds its page address in column 0 under the roles
// below (the first three user roles); its item type names the widget type
// and the sub id (widget type * 1000 + sub id cut to 8 bits). The board id
// lives in its role only: board ids go up to 255, and as part of the item
// type they would spill into the widget type. A help item holds its help
// address ("module/folder/page") under HelpUrlRole, the user role itself.
// Readers of these items use the names, not numbers.

enum PageAddressRole {
    HelpUrlRole = Qt::UserRole,
    WidgetTypeRole = Qt::UserRole + 1,
    BoardIdRole = Qt::UserRole + 2,
    SubIdRole = Qt::UserRole + 3
};

// The item type of a page address; the board id is not part of it.
int pageItemType(int widgetType, int boardId, int subId);

// A new selectable and enabled child of parent (the item belongs to parent).
QTreeWidgetItem *createMenuItem(const QString &text, QTreeWidgetItem *parent,
                                int widgetType, int boardId, int subId);
void setItemIds(QTreeWidgetItem *item, int widgetType, int boardId, int subId);
// Applies a CorvoStudio::WidgetView value; unknown values show the item.
void setItemView(QTreeWidgetItem *item, int view);
// Deletes every direct child whose widget type (WidgetTypeRole; for an item
// without it, item type / 1000) is widgetType.
void removeChildItems(QTreeWidgetItem *parent, int widgetType);

// True when the object has a (static or dynamic) property of that name with a
// valid value.
bool hasProperty(const QObject *object, const QString &name);

// The bytes of the help page that url ("module/folder/page[/...]") names in
// this deliverable's resources (":/folder/page", or with ".html"), when its
// module is `module`; otherwise an invalid QVariant.
QVariant loadHelpResource(const QString &module, const QUrl &url);
// A new item without parent: title in column 0, helpUrl under Qt::UserRole.
QTreeWidgetItem *createHelpItem(const QString &title, const QString &helpUrl);

// One usage line on standard output: option and description, each padded
// with blanks to 20 characters (longer texts are written whole).
void printUsageLine(const QString &option, const QString &description);
// "<applicationName> <arguments>" and two line ends on standard output.
void printUsageExample(const QString &applicationName, const QString &arguments);
