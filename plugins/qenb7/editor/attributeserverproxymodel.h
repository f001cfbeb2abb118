#pragma once

#include <QList>
#include <QSortFilterProxyModel>

class AttributeServer;
class AttributeServerModel;
class ServiceInstance;

// The profile tree as a flat check list of its local or of its remote
// services. The ticks live in a list owned by the view that shows the
// proxy; the service being edited is listed but cannot be ticked.
class AttributeServerProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // chosen: the owning view's list of ticked services, not owned.
    AttributeServerProxyModel(QObject *parent, AttributeServer *server, bool local,
                              QList<ServiceInstance *> *chosen);

    void setSourceModel(AttributeServerModel *model);
    void setEditedService(ServiceInstance *service);
    // The service of a source row, null for any other row.
    ServiceInstance *serviceAt(const QModelIndex &sourceIndex) const;

    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Check state 2 ticks the row's service, anything else unticks it
    // (every entry of it).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A service was ticked.
    void serviceNowSelected(ServiceInstance *service);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    using QSortFilterProxyModel::setSourceModel;

    AttributeServer *m_server;
    bool m_local;
    ServiceInstance *m_editedService = nullptr;
    AttributeServerModel *m_source = nullptr;
    QList<ServiceInstance *> *m_chosen;
};
