#pragma once

#include "menuview.h"

// The "Device Manager" tree: fixed groups for the kinds of boards that
// plug-ins list. Bit n of the group mask shows group n (see the .cpp).
class DeviceView : public MenuView
{
    Q_OBJECT

public:
    explicit DeviceView(int groupMask, QWidget *parent = nullptr);

    QTreeWidgetItem *rootItem(int menuKind) override;

private:
    QTreeWidgetItem *m_motherboards;
    QTreeWidgetItem *m_internal;
    QTreeWidgetItem *m_evaluationBoards;
    QTreeWidgetItem *m_developmentDongles;
    QTreeWidgetItem *m_programming;
};
