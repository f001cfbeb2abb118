#pragma once

#include "itemadapter.h"

#include <QList>

class CharacteristicInstance;
class DescriptorAdapter;

// The row of one characteristic instance: its name and icon on its side,
// its pipes in the "Pipe" and "Air" columns; below it one row for the
// presentation format, one for the user description and one per profile
// descriptor.
class CharacteristicAdapter : public ItemAdapter
{
    Q_OBJECT

public:
    // Builds the descriptor rows at once. parent: the service's adapter.
    CharacteristicAdapter(ItemAdapter *parent, CharacteristicInstance *instance);

    CharacteristicInstance *characteristicInstance() const { return m_instance; }

    QString text(int column, int role, int width) override;
    QPixmap icon(int column) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    // Takes the descriptor out of the characteristic and deletes it with
    // its row.
    void removeChild(ItemAdapter *child) override;
    void numberPipes(int &next) override;
    void edit(QWidget *parent) override;
    int showContextMenu(const QPoint &globalPos) override;

public slots:
    // Rebuilds the descriptor rows after the instance rebuilt its pipes.
    void createChildAdapters();

private:
    CharacteristicInstance *m_instance;
    QList<DescriptorAdapter *> m_children;
};
