#pragma once

#include "characteristicsmodel.h"

#include <QSet>

// The characteristic templates with check boxes, keyed by template. The
// boxes show only once the owner sets checkable.
class CheckableCharacteristics : public CharacteristicsModel
{
public:
    CheckableCharacteristics(Characteristics *library, int listKind);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The check state is answered also while the boxes are not shown.
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QSet<Characteristic *> checkedCharacteristics() const { return m_checked; }
    void setCheckedCharacteristics(const QSet<Characteristic *> &characteristics);
    void uncheck(Characteristic *characteristic);

    bool checkable = false;

private:
    // Views redraw every check box.
    void marksChanged();

    QSet<Characteristic *> m_checked;
};
