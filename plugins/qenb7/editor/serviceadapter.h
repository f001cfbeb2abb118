#pragma once

#include "itemadapter.h"

class ServiceInstance;

// The row of one service instance: its name and icon in the column of its
// side ("Local" or "Remote"); below it the services it includes, then its
// characteristic instances.
class ServiceAdapter : public ItemAdapter
{
    Q_OBJECT

public:
    // A leaf row shows no children; the profile always passes false.
    ServiceAdapter(ServiceInstance *instance, ItemAdapter *parent, bool leaf);

    ServiceInstance *serviceInstance() const { return m_instance; }
    bool isLocal() const;

    QString text(int column, int role, int width) override;
    QPixmap icon(int column) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    // A characteristic row deletes its characteristic instance; an include
    // row removes only the include.
    void removeChild(ItemAdapter *child) override;
    void edit(QWidget *parent) override;
    int showContextMenu(const QPoint &globalPos) override;

signals:
    // After an accepted edit.
    void dataChanged();

private:
    ServiceInstance *m_instance;
    bool m_leaf;
};
