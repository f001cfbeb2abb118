#pragma once

#include "menuview.h"

// The "Features" tree: the groups "2.4 GHz" and "Bluetooth" for the
// plug-ins' tools.
class EvaluationView : public MenuView
{
    Q_OBJECT

public:
    explicit EvaluationView(QWidget *parent = nullptr);

    QTreeWidgetItem *rootItem(int menuKind) override;

private:
    QTreeWidgetItem *m_radio;
    QTreeWidgetItem *m_bluetooth;
};
