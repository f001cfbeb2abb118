#pragma once

// The tree items that the shell and the plug-ins make for pages: as text,
// "text (widget id, board id, sub id)" for each child of root, depth first,
// children indented by two blanks; and pressed as the user presses them.

#include "pluginhelpers.h"

#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

inline QStringList describePageItems(const QTreeWidgetItem *root, const QString &indent = QString())
{
    QStringList out;
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem *item = root->child(i);
        out << QStringLiteral("%1%2 (%3, %4, %5)")
                   .arg(indent, item->text(0))
                   .arg(item->data(0, WidgetTypeRole).toInt())
                   .arg(item->data(0, BoardIdRole).toInt())
                   .arg(item->data(0, SubIdRole).toInt());
        out << describePageItems(item, indent + QStringLiteral("  "));
    }
    return out;
}

// A mouse press and release in the middle of the item, scrolled into view
// first; false when the item shows nowhere in the tree.
inline bool pressPageItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (!item || item->treeWidget() != tree)
        return false;
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    if (!rect.isValid())
        return false;
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    return true;
}
