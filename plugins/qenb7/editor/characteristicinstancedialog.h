#pragma once

#include <QDialog>

class CharacteristicInstance;

// The modal editor of a characteristic placed in the profile: the wizard
// page of the characteristic, loaded from the instance, with Ok and Cancel.
// The instance changes only when the dialog is accepted (descriptors
// added, edited or deleted in it apply at once).
class CharacteristicInstanceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CharacteristicInstanceDialog(QWidget *parent);

    // True when accepted and stored.
    bool editCharacteristicInstance(CharacteristicInstance *instance);
};
