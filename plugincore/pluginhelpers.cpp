/*
 * Builds and edits tree items that carry a page address, loads help pages from compiled-in
 * resources and prints usage lines. createMenuItem packs widget type and sub id into the item type
 * through pageItemType, and stores all three ids under their roles through setItemIds.
 * removeChildItems reads them back, taking the role first and decoding the item type only when the
 * role is missing. setItemView turns a view value into hidden state and flags.
 */
#include "pluginhelpers.h"

#include "corvostudio.h"

#include <QFile>
#include <QTextStream>
#include <QTreeWidgetItem>
#include <QUrl>

#include <cstdio>

int pageItemType(int widgetType, int boardId, int subId)
{
    // Example: widget type 3 and sub id 261 give 3000 + (261 & 0xFF) = 3005.
    Q_UNUSED(boardId)
    // The shell passes sub ids on as 8-bit numbers; cut here too, they
    // never reach into the widget type.
    return widgetType * 1000 + (subId & 0xFF);
}

QTreeWidgetItem *createMenuItem(const QString &text, QTreeWidgetItem *parent,
                                int widgetType, int boardId, int subId)
{
    auto *item = new QTreeWidgetItem(parent, pageItemType(widgetType, boardId, subId));
    setItemIds(item, widgetType, boardId, subId);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setText(0, text);
    return item;
}

void setItemIds(QTreeWidgetItem *item, int widgetType, int boardId, int subId)
{
    if (!item)
        return;
    item->setData(0, WidgetTypeRole, widgetType);
    item->setData(0, BoardIdRole, boardId);
    item->setData(0, SubIdRole, subId);
}

void setItemView(QTreeWidgetItem *item, int view)
{
    if (!item)
        return;
    // Read once before any change; the branches other than WidgetHide add or remove only the
    // enabled and selectable bits, keeping any other flag the item has.
    const Qt::ItemFlags flags = item->flags();
    switch (view) {
    case CorvoStudio::WidgetHide:
        item->setHidden(true);
        item->setFlags(Qt::NoItemFlags);
        break;
    case CorvoStudio::WidgetRootWithVisibleChildren:
        item->setHidden(false);
        item->setFlags((flags | Qt::ItemIsEnabled) & ~Qt::ItemIsSelectable);
        break;
    case CorvoStudio::WidgetRootWithoutVisibleChildren:
    case CorvoStudio::WidgetEnable:
        item->setHidden(false);
        item->setFlags(flags & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        break;
    default:
        item->setHidden(false);
        item->setFlags(flags | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        break;
    }
}

void removeChildItems(QTreeWidgetItem *parent, int widgetType)
{
    if (!parent)
        return;
    // Runs backwards, so that taking child i does not shift the children still to check.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        const QTreeWidgetItem *child = parent->child(i);
        const QVariant role = child->data(0, WidgetTypeRole);
        // An item from createHelpItem has no such role and item type 0, so it counts as widget
        // type 0.
        const int type = role.isValid() ? role.toInt() : child->type() / 1000;
        if (type == widgetType)
            delete parent->takeChild(i);
    }
}

bool hasProperty(const QObject *object, const QString &name)
{
    return object && object->property(name.toLatin1().constData()).isValid();
}

QVariant loadHelpResource(const QString &module, const QUrl &url)
{
    // Example: module "mod" and url "mod/guide/start" try ":/guide/start", then
    // ":/guide/start.html"; segments after the third are ignored.
    const QStringList parts = url.toString().split(QLatin1Char('/'));
    if (parts.size() < 3 || parts.at(0) != module)
        return QVariant();

    QFile resource(QStringLiteral(":/%1/%2").arg(parts.at(1), parts.at(2)));
    if (!resource.open(QIODevice::ReadOnly)) {
        resource.setFileName(resource.fileName() + QLatin1String(".html"));
        if (!resource.open(QIODevice::ReadOnly))
            return QVariant();
    }
    const QByteArray bytes = resource.readAll();
    resource.close();
    return QVariant(bytes);
}

QTreeWidgetItem *createHelpItem(const QString &title, const QString &helpUrl)
{
    auto *item = new QTreeWidgetItem(int(QTreeWidgetItem::Type));
    item->setText(0, title);
    item->setData(0, HelpUrlRole, helpUrl);
    return item;
}

void printUsageLine(const QString &option, const QString &description)
{
    QTextStream out(stdout);
    out.reset();
    out.setFieldWidth(20);
    out.setFieldAlignment(QTextStream::AlignLeft);
    out << option << description;
    // Without this second reset the line end would be padded to 20 characters as well.
    out.reset();
    out << '\n';
    out.flush();
}

void printUsageExample(const QString &applicationName, const QString &arguments)
{
    QTextStream out(stdout);
    out << applicationName << ' ' << arguments << "\n\n";
    out.flush();
}
