/*
 * Builds the tree's two groups, after deselecting a current item that belongs to this tree, and
 * routes menu kinds 0 and 4 to them; any other kind goes to the top level.
 */
#include "evaluationview.h"

#include "pluginhelpers.h"

EvaluationView::EvaluationView(QWidget *parent)
    : MenuView(parent)
{
    m_radio = createMenuItem(tr("2.4 GHz"), nullptr, 0, 0, 0);
    m_bluetooth = createMenuItem(tr("Bluetooth"), nullptr, 0, 0, 0);
    if (belongsToTree(currentItem))
        currentItem->setSelected(false);
    addTopLevelItem(m_radio);
    addTopLevelItem(m_bluetooth);
    expandAll();
}

QTreeWidgetItem *EvaluationView::rootItem(int menuKind)
{
    switch (menuKind) {
    case 0:
        return m_radio;
    case 4:
        return m_bluetooth;
    default:
        return invisibleRootItem();
    }
}
