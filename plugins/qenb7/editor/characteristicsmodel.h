#pragma once

#include "templatelistmodel.h"

#include <QPointer>

class Characteristic;
class Characteristics;

// The characteristic templates of one list of the characteristic library,
// dragged onto the lists of a service template as "X-KV/X-Characteristics".
class CharacteristicsModel : public TemplateListModel<Characteristic>
{
public:
    // listKind: 0 all templates (predefined first), 1 predefined, 2 the
    // user's; any other kind gives an empty list.
    CharacteristicsModel(Characteristics *library, int listKind);

    // The template of a row of this model; null for any other index.
    Characteristic *characteristicAt(const QModelIndex &index) const { return templateAt(index); }
    Characteristics *library() const { return m_library.data(); }

protected:
    QList<Characteristic *> templates() const override;

private:
    QPointer<Characteristics> m_library;
};
