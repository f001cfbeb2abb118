/*
 * Shows CharacteristicWidget in template mode inside a modal dialog. Ok is re-enabled or disabled
 * whenever the UUID or value entry reports a change, and whenever the read-only flag changes.
 * editCharacteristic loads the template, runs the dialog through UuidPrompt, and stores the form
 * only on acceptance.
 */
#include "characteristicsdialog.h"

#include "characteristicwidget.h"
#include "defaultvaluelineedit.h"
#include "uuidlineedit.h"
#include "uuidprompt.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CharacteristicsDialog::CharacteristicsDialog(QWidget *parent)
    : QDialog(parent)
    , m_editor(new CharacteristicWidget(this, false, false))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(m_buttons);
    // Ok starts disabled until an entry signals valid input.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_editor->uuidEntry(), &UUIDLineEdit::validUUID, this,
            &CharacteristicsDialog::someCheckableInputChanged);
    connect(m_editor->valueEntry(), &DefaultValueLineEdit::validDefaultValue,
            this, &CharacteristicsDialog::someCheckableInputChanged);
}

void CharacteristicsDialog::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_editor->setEnabled(!readOnly);
    someCheckableInputChanged();
}

void CharacteristicsDialog::someCheckableInputChanged()
{
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!m_readOnly && m_editor->valueEntry()->hasAcceptableInput()
                     && m_editor->uuidEntry()->isValid());
}

int CharacteristicsDialog::editCharacteristic(Characteristic *characteristic)
{
    m_editor->loadCharacteristic(characteristic);
    if (m_readOnly) {
        // Shown only: the template is neither changed nor written, also
        // when the dialog is accepted some other way than through Ok.
        exec();
        return QDialog::Rejected;
    }
    // runUntilUuid repeats the dialog while an accepted UUID is empty. Any result other than
    // Accepted, such as Rejected, is returned without storing anything.
    const int result = UuidPrompt::runUntilUuid(this, m_editor->uuidEntry());
    if (result != QDialog::Accepted)
        return result;
    m_editor->storeCharacteristic(characteristic);
    return 1;
}
