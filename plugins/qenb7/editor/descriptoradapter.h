#pragma once

#include "itemadapter.h"

class CharacteristicInstance;
class ProfileDescriptor;

// A row under a characteristic: its presentation format, its user
// description, or one of its profile descriptors (with pipes of its own).
class DescriptorAdapter : public ItemAdapter
{
public:
    enum Kind { PresentationFormatKind = 0, UserDescriptionKind = 1, ProfileDescriptorKind = 2 };

    // parent: the characteristic's adapter; descriptor: null for kinds 0
    // and 1; name: the row name of a profile descriptor.
    DescriptorAdapter(ItemAdapter *parent, CharacteristicInstance *instance, ProfileDescriptor *descriptor, int kind,
                      const QString &name);

    ProfileDescriptor *profileDescriptor() const { return m_descriptor; }
    int kind() const { return m_kind; }
    QString name() const { return m_name; }

    QString text(int column, int role, int width) override;
    QPixmap icon(int column) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    void numberPipes(int &next) override;
    void edit(QWidget *parent) override;
    // Presentation format and user description rows offer nothing.
    int showContextMenu(const QPoint &globalPos) override;

private:
    bool isShownInColumn(int column) const;

    CharacteristicInstance *m_instance;
    ProfileDescriptor *m_descriptor;
    int m_kind;
    QString m_name;
};
