#pragma once

#include <QWidget>

class Characteristic;
class CharacteristicInstancePage;
class DefaultValueLineEdit;
class ProfileDescriptor;
class QListWidgetItem;
class UUIDLineEdit;

namespace Ui {
class CharacteristicsDialog;
}

// The one editor of a GATT characteristic: a library template, or the copy
// a characteristic of the profile owns (of a local or a remote service).
// Which controls show and which are free follows from that mode, the
// profile's chip revision and, for "Allow unencrypted read", the security
// level of the GAP settings, all read once when the editor is made. The
// property boxes and the instance flags are set and read by the wizard page
// that holds an instance editor; this widget only shows, frees and derives
// them. Profile descriptors are added, edited and deleted on the loaded
// characteristic at once.
class CharacteristicWidget : public QWidget
{
    Q_OBJECT

public:
    CharacteristicWidget(QWidget *parent, bool forInstance, bool local);
    ~CharacteristicWidget() override;

    // Once per widget, after construction; the characteristic is not owned.
    void loadCharacteristic(Characteristic *characteristic);
    // Name, UUID, value, user description, presentation format and length.
    void storeCharacteristic(Characteristic *characteristic) const;

    // The value entry and the UUID entry, whose validity the owners follow.
    DefaultValueLineEdit *valueEntry() const;
    UUIDLineEdit *uuidEntry() const;

private slots:
    void enablePresentationFormat(bool on);
    void addProfileDescriptor();
    void editProfileDescriptor(QListWidgetItem *item);
    void valueOfMaxdatalengthChanged();
    void showProfileDescriptorContextMenu(const QPoint &position);
    void valueOfFormatHasChanged(int row);
    void setMaxOfMaxDataLength();
    void setStateOfAutoAckLocal();
    void setStateOfAutoAckRemote();
    void setReadCheckBoxState();

private:
    friend class CharacteristicInstancePage;

    void updateValueFormat();
    // The stored maximum length: the size of a fixed-size format in use,
    // else the spin box.
    int effectiveMaxDataLength() const;
    void applyForceOpenRule();
    void applyBroadcastRule();
    void refuseBroadcast(const QString &toolTip);

    Ui::CharacteristicsDialog *m_form;
    Characteristic *m_characteristic = nullptr;
    // Descriptors deleted by the user: out of the characteristic at once,
    // destroyed with the editor.
    QList<ProfileDescriptor *> m_discarded;
    const bool m_forInstance;
    const bool m_local;
    const int m_revision;
};
