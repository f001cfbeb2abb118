#pragma once

#include "servicesmodel.h"
#include "uuidvireo.h"

#include <QSet>

// The service templates with check boxes, keyed by UUID: templates that
// share a UUID share one check mark.
class CheckableServices : public ServicesModel
{
public:
    CheckableServices(Services *library, int listKind);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The UUID of a row's template; an empty UUID for no template.
    UUIDVireo serviceUuidAt(const QModelIndex &index) const;

    QSet<UUIDVireo> checkedServices() const { return m_checked; }
    void setCheckedServices(const QSet<UUIDVireo> &uuids);

private:
    QSet<UUIDVireo> m_checked;
};
