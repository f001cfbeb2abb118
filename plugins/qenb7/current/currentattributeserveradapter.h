#pragma once

#include "attributeserveradapter.h"

#include <QList>

class ServiceInstance;

// The invisible root of a current-consumption tree: its rows are the
// service instances of one side of the profile (0 local, 1 remote), in
// service-list order.
class CurrentAttributeServerAdapter : public AttributeServerAdapter
{
    Q_OBJECT

public:
    CurrentAttributeServerAdapter(AttributeServer *server, int side);

    int side() const { return m_side; }

    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    void removeChild(ItemAdapter *child) override;

private:
    QList<ServiceInstance *> services() const;

    int m_side;
};
