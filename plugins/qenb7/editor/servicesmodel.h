#pragma once

#include "templatelistmodel.h"

#include <QPointer>

class Service;
class Services;

// The service templates of one list of the service library, dragged onto
// the profile tree as "X-KV/X-Service".
class ServicesModel : public TemplateListModel<Service>
{
public:
    // listKind: 0 all templates (predefined first), 1 predefined, 2 the
    // user's; any other kind gives an empty list.
    ServicesModel(Services *library, int listKind);

    // The template of a row of this model; null for any other index.
    Service *serviceAt(const QModelIndex &index) const { return templateAt(index); }
    Services *library() const { return m_library.data(); }

protected:
    QList<Service *> templates() const override;

private:
    QPointer<Services> m_library;
};
