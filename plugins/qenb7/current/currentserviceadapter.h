#pragma once

#include "itemadapter.h"

class ServiceInstance;

// The row of one service instance in a current-consumption tree: its name
// and icon; below it one row per characteristic instance.
class CurrentServiceAdapter : public ItemAdapter
{
    Q_OBJECT

public:
    // parent: the current-consumption root of the instance's side.
    CurrentServiceAdapter(ServiceInstance *instance, ItemAdapter *parent);

    ServiceInstance *serviceInstance() const { return m_instance; }

    QString text(int column, int role, int width) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    QPixmap icon(int column) override;
    void edit(QWidget *parent) override;

private:
    ServiceInstance *m_instance;
};
