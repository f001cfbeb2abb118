/*
 * Puts a multi-selection list view over a proxy of the attribute server's model. The proxy records
 * ticks directly in m_chosen through the pointer it was given, and the view re-emits the proxy's
 * change and selection signals as its own.
 */
#include "servicelistview.h"

#include "attributeserver.h"
#include "attributeserveradapter.h"
#include "attributeservermodel.h"
#include "attributeserverproxymodel.h"
#include "serviceinstance.h"

ServiceListView::ServiceListView(QWidget *parent)
    : QListView(parent)
{
}

void ServiceListView::setupModel(bool local)
{
    m_local = local;
    AttributeServer *server = AttributeServer::instance();
    auto *model = new AttributeServerModel(dynamic_cast<AttributeServerAdapter *>(server->adapter()), false);
    // Nothing else holds the model; it goes with the view, and with it its
    // connection to the profile.
    model->setParent(this);
    // The proxy writes ticks straight into m_chosen, so selectedServices simply returns that list.
    m_proxy = new AttributeServerProxyModel(this, server, local, &m_chosen);
    m_proxy->setSourceModel(model);
    setModel(m_proxy);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setModelColumn(local ? 1 : 3);
    // Any data change of the proxy is passed on as a tick change.
    connect(m_proxy, &AttributeServerProxyModel::dataChanged, this, &ServiceListView::selectionChanged);
    connect(m_proxy, &AttributeServerProxyModel::serviceNowSelected, this,
            &ServiceListView::serviceInstanceSelected);
}

QList<ServiceInstance *> ServiceListView::selectedServices() const
{
    return m_chosen;
}

void ServiceListView::setSelectedServices(const QList<ServiceInstance *> &services)
{
    m_chosen = services;
}

void ServiceListView::setEditedService(ServiceInstance *service)
{
    // Before setupModel there is no proxy, and the call does nothing.
    if (m_proxy)
        m_proxy->setEditedService(service);
}
