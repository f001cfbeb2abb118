#pragma once

#include <QList>
#include <QListView>

class AttributeServerProxyModel;
class ServiceInstance;

// A check list of the profile's local or remote services: the services to
// advertise or solicit on the GAP page, the services a service includes in
// the service wizard. The ticked services are kept in the order they were
// ticked.
class ServiceListView : public QListView
{
    Q_OBJECT

public:
    explicit ServiceListView(QWidget *parent = nullptr);

    // Once per view: makes its models over the profile (both freed with the
    // view) and shows the local or the remote services.
    void setupModel(bool local);
    QList<ServiceInstance *> selectedServices() const;
    // Replaces the ticks; no signal.
    void setSelectedServices(const QList<ServiceInstance *> &services);
    // The service being edited: listed, but it cannot be ticked.
    void setEditedService(ServiceInstance *service);

signals:
    // A tick changed.
    void selectionChanged();
    // A service was ticked.
    void serviceInstanceSelected(ServiceInstance *service);

private:
    AttributeServerProxyModel *m_proxy = nullptr;
    bool m_local = false;
    QList<ServiceInstance *> m_chosen;
};
