/*
 * Builds the device tree's five fixed groups and shows each one only when its bit is set in the
 * group mask, then maps menu kinds to those groups.
 */
#include "deviceview.h"

#include "corvostudio.h"
#include "pluginhelpers.h"

DeviceView::DeviceView(int groupMask, QWidget *parent)
    : MenuView(parent)
{
    m_motherboards = createMenuItem(tr("Motherboards"), nullptr, CorvoStudio::WidgetTypeDefault, 0, 0);
    m_internal = createMenuItem(tr("Internal"), nullptr, 0, 0, 0);
    m_evaluationBoards = createMenuItem(tr("QenC4 evaluation boards"), nullptr, 0, 0, 0);
    m_developmentDongles = createMenuItem(tr("QenC4 development dongles"), nullptr, 0, 0, 0);
    m_programming = createMenuItem(tr("QenC4 Programming"), nullptr, 0, 0, 0);

    // One bit per group: a mask of 0x11 sets bits 0 and 4, so only Motherboards and the evaluation
    // boards are shown, and bits 1 and 2 show nothing.
    const struct {
        QTreeWidgetItem *item;
        int bit;
    } groups[] = {
        {m_motherboards, 0},
        {m_internal, 3},
        {m_evaluationBoards, 4},
        {m_developmentDongles, 5},
        {m_programming, 6},
    };
    for (const auto &group : groups)
        addTopLevelItem(group.item);
    expandAll();

    // Motherboards becomes current and selected only when no initial item exists yet.
    if (!initialItem) {
        currentItem = m_motherboards;
        m_motherboards->setSelected(true);
        initialItem = m_motherboards;
    }
    for (const auto &group : groups)
        setItemView(group.item, (groupMask & (1 << group.bit)) ? CorvoStudio::WidgetShow
                                                               : CorvoStudio::WidgetHide);
}

QTreeWidgetItem *DeviceView::rootItem(int menuKind)
{
    switch (menuKind) {
    case 3:
        return m_motherboards;
    case 11:
        return m_internal;
    case 12:
        return m_evaluationBoards;
    case 13:
        return m_developmentDongles;
    case 14:
        return m_programming;
    default:
        // Any unlisted kind attaches to the tree's top level.
        return invisibleRootItem();
    }
}
