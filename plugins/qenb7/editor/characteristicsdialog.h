#pragma once

#include <QDialog>

class Characteristic;
class CharacteristicWidget;
class QDialogButtonBox;

// The modal dialog around the characteristic editor in template mode: new
// and edited templates of the characteristic library. Ok is free while the
// value and the UUID entry are acceptable; an accepted empty UUID is
// refused with a warning and the dialog runs again as the user left it.
// A read-only dialog only shows its template: it has no Ok and stores
// nothing, however it is closed.
class CharacteristicsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CharacteristicsDialog(QWidget *parent);

    // Predefined templates are shown, not edited.
    void setReadOnly(bool readOnly);
    // 1 when the characteristic was stored, else the dialog's result (0
    // for a read-only dialog).
    int editCharacteristic(Characteristic *characteristic);

private slots:
    void someCheckableInputChanged();

private:
    CharacteristicWidget *m_editor;
    QDialogButtonBox *m_buttons;
    bool m_readOnly = false;
};
