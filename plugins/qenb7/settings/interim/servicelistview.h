#pragma once

#include <QList>
#include <QListView>

class QStandardItem;
class QStandardItemModel;
class ServiceInstance;

// Interim check list of the profile's local or remote services, for the GAP
// page until the profile editor's own ServiceListView (the same interface,
// over the profile tree's model) is in the tree; the settings library then
// drops this one. The ticked services are kept in the order they were
// ticked.
class ServiceListView : public QListView
{
    Q_OBJECT

public:
    explicit ServiceListView(QWidget *parent = nullptr);

    // Once per view: lists the profile's local or remote services and
    // follows the profile's changes.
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
    void rebuild();
    void updateChecks();
    void itemChanged(QStandardItem *item);

    QStandardItemModel *m_model = nullptr;
    bool m_local = false;
    bool m_updating = false;
    ServiceInstance *m_edited = nullptr;
    QList<ServiceInstance *> m_chosen;
};
