#pragma once

#include "itemadapter.h"

class ServiceInstance;

// The row, under a service's row, of one service that it includes: the
// included service's name, with the include icon on the including side.
class IncludedServiceAdapter : public ItemAdapter
{
public:
    // The including instance's adapter is the parent.
    IncludedServiceAdapter(ServiceInstance *including, ServiceInstance *included);

    ServiceInstance *includingService() const { return m_including; }
    ServiceInstance *includedService() const { return m_included; }
    // The including service is local.
    bool isLocal() const;

    QString text(int column, int role, int width) override;
    QPixmap icon(int column) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    void edit(QWidget *parent) override;
    // Only the delete entry; a confirmed deletion removes the include.
    int showContextMenu(const QPoint &globalPos) override;

private:
    ServiceInstance *m_including;
    ServiceInstance *m_included;
};
