#pragma once

#include "itemadapter.h"
#include "periodsetting.h"

#include <QList>

class CharacteristicInstance;
class CurrentPipeAdapter;
class Pipe;

// The row of one characteristic instance in a current-consumption tree.
// For a local instance it carries how often the peer reads it (the read
// period, "Read →"); a remote instance's row shows only its name. Below it
// one row per pipe of the instance.
class CurrentCharacteristicAdapter : public ItemAdapter
{
    Q_OBJECT

public:
    // parent: the service instance's current-consumption row.
    CurrentCharacteristicAdapter(ItemAdapter *parent, CharacteristicInstance *instance);

    CharacteristicInstance *characteristicInstance() const { return m_instance; }

    QString text(int column, int role, int width) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    QPixmap icon(int column) override;
    void edit(QWidget *parent) override;
    Qt::ItemFlags flags(int column) override;
    bool setData(int column, const QVariant &value, int role) override;
    QVariant checkState(int column, int role) override;
    QVariant editData(int column, int role) override;

public slots:
    // Rebuilds the pipe rows after the instance rebuilt its pipes. The rows
    // dropped stay Qt children of this row until it goes: a view may still
    // hold indexes to them until its model resets. The same pipes numbered
    // again (every change of the profile numbers them all, after the trees
    // have reset) keep their rows, which take the new numbers: the views'
    // indexes stay those of the rows shown.
    void createChildAdapters();

private:
    bool isLocal() const;
    bool hasRowsFor(const QList<Pipe> &pipes) const;

    CharacteristicInstance *m_instance;
    QList<CurrentPipeAdapter *> m_children;
    PeriodSetting m_period;
};
