#pragma once

#include "uuidvireo.h"

#include <QDialog>

class ProfileDescriptor;

namespace Ui {
class ProfileDescriptorDialog;
}

// Edits one profile-specific descriptor of a characteristic: name, UUID,
// default value and length, length type, permissions, the set pipe, the
// automatic write response and "Allow unencrypted reads". The same dialog
// serves the descriptors of characteristic templates and of characteristics
// placed in the profile; the construction flags, the chip revision and the
// security level decide which controls show and which are free. The dialog
// keeps no descriptor: owners show one, run the dialog and save into one.
class ProfileDescriptorDialog : public QDialog
{
    Q_OBJECT

public:
    // inProfile: the descriptor belongs to a characteristic of the profile;
    // local: that characteristic lies in a local service; parentForcedOpen:
    // its characteristic instance is forced open.
    ProfileDescriptorDialog(QWidget *parent, bool inProfile, bool local, bool parentForcedOpen);
    ~ProfileDescriptorDialog() override;

    // Shows the descriptor and applies the rules of its kind and revision.
    void setProfileDescriptor(const ProfileDescriptor *descriptor);
    // Writes the edited values into descriptor, which may be a new one.
    void saveProfileDescriptor(ProfileDescriptor *descriptor) const;

private slots:
    void setReadCheckBoxState();
    void setStateOfAutoAckLocal();
    void on_name_textChanged(const QString &text);
    void on_uuid_textChanged(const QString &text);
    void defaultValueChanged(bool valid);
    void on_maxDataLength_valueChanged(int length);
    void on_lengthType_stateChanged(int state);

private:
    // Below revision D: the boxes that revision lacks are cleared, disabled
    // and say why.
    void applyRevisionRule();
    void setForceOpenRule(bool enabled, const QString &toolTip);

    Ui::ProfileDescriptorDialog *m_form;
    const bool m_inProfile;
    const bool m_local;
    const bool m_parentForcedOpen;

    // The working copy, kept up to date by the entries.
    QString m_name;
    UUIDVireo m_uuid;
    QString m_defaultValue;
    int m_maxDataLength = 0;
    int m_attributeLenType = 1;
};
