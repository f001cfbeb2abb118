#pragma once

#include "itemadapter.h"

class AttributeServer;
class QMimeData;

// The invisible root of the profile tree: its rows are the adapters of the
// profile's service instances, in service-list order. Service templates
// dropped on the tree come here. The current-consumption roots derive from
// it.
class AttributeServerAdapter : public ItemAdapter
{
    Q_OBJECT

public:
    explicit AttributeServerAdapter(AttributeServer *server);

    AttributeServer *attributeServer() const { return m_server; }

    QString text(int column, int role, int width) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    // Refused, with a box, while another service includes the service.
    void removeChild(ItemAdapter *child) override;
    void edit(QWidget *parent) override;

    // A service template ("X-KV/X-Service") over the "Local" or "Remote"
    // column.
    virtual bool canDropMimeData(const QMimeData *data, int column);
    virtual void dropMimeData(const QMimeData *data, int column);

private:
    AttributeServer *m_server;
};
