/*
 * A check list of local or remote services, with each item holding its ServiceInstance pointer
 * under a user role. setupModel creates the model and rebuilds it whenever the attribute server
 * reports changed data. rebuild recreates the items and updateChecks ticks those in m_chosen.
 * itemChanged keeps m_chosen in step with the user's ticks. m_updating stops the view's own check
 * changes from feeding back into m_chosen.
 */
#include "servicelistview.h"

#include "attributeserver.h"
#include "service.h"
#include "serviceinstance.h"

#include <QStandardItemModel>

namespace {
// The data role under which each item keeps its ServiceInstance pointer as a void pointer.
const int serviceRole = Qt::UserRole + 1;

ServiceInstance *serviceOf(const QStandardItem *item)
{
    return static_cast<ServiceInstance *>(item->data(serviceRole).value<void *>());
}
} // namespace

ServiceListView::ServiceListView(QWidget *parent)
    : QListView(parent)
{
}

void ServiceListView::setupModel(bool local)
{
    m_local = local;
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    connect(m_model, &QStandardItemModel::itemChanged, this, &ServiceListView::itemChanged);
    connect(AttributeServer::instance(), &AttributeServer::dataChanged, this, &ServiceListView::rebuild);
    rebuild();
}

QList<ServiceInstance *> ServiceListView::selectedServices() const
{
    return m_chosen;
}

void ServiceListView::setSelectedServices(const QList<ServiceInstance *> &services)
{
    m_chosen = services;
    updateChecks();
}

void ServiceListView::setEditedService(ServiceInstance *service)
{
    m_edited = service;
    rebuild();
}

void ServiceListView::rebuild()
{
    if (!m_model)
        return;
    m_updating = true;
    // Clearing deletes every item, but m_chosen keeps its pointers, so updateChecks puts the ticks
    // back on the new items.
    m_model->clear();
    const QList<ServiceInstance *> services =
        m_local ? AttributeServer::instance()->localServices() : AttributeServer::instance()->remoteServices();
    for (ServiceInstance *service : services) {
        auto *item = new QStandardItem(service->service()->name());
        item->setData(QVariant::fromValue(static_cast<void *>(service)), serviceRole);
        // The edited service gets no flags, so the user can neither tick it nor select it.
        item->setFlags(service == m_edited ? Qt::NoItemFlags : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        m_model->appendRow(item);
    }
    // Reset before updateChecks, which sets and clears the flag itself.
    m_updating = false;
    updateChecks();
}

void ServiceListView::updateChecks()
{
    if (!m_model)
        return;
    m_updating = true;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        // Matching is by pointer, so a service stays ticked only while the attribute server
        // returns the same ServiceInstance object.
        item->setCheckState(m_chosen.contains(serviceOf(item)) ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
}

void ServiceListView::itemChanged(QStandardItem *item)
{
    if (m_updating)
        return;
    ServiceInstance *service = serviceOf(item);
    if (item->checkState() == Qt::Checked) {
        m_chosen.append(service);
        emit serviceInstanceSelected(service);
    } else {
        // removeAll drops every occurrence of the pointer from the list.
        m_chosen.removeAll(service);
    }
    // Sent for both ticking and unticking; serviceInstanceSelected is sent only for a tick.
    emit selectionChanged();
}
