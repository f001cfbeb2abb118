/*
 * Turns the bit set of the Button enum into the visibility of the matching QWizard buttons. For
 * example, shown = Back | Cancel (0x6) shows Back and Cancel and hides Next and Finish.
 */
#include "wizardbuttons.h"

#include <QAbstractButton>
#include <QWizard>

namespace WizardButtons {

void apply(QWizard *wizard, int shown, bool keepCancel)
{
    if (!wizard)
        return;
    const struct
    {
        Button button;
        QWizard::WizardButton which;
    } buttons[] = {{Next, QWizard::NextButton},
                   {Back, QWizard::BackButton},
                   {Cancel, QWizard::CancelButton},
                   {Finish, QWizard::FinishButton}};
    for (const auto &entry : buttons) {
        // With keepCancel the Cancel button keeps whatever visibility the wizard gave it.
        if (entry.button == Cancel && keepCancel)
            continue;
        if (QAbstractButton *button = wizard->button(entry.which))
            button->setVisible(shown & entry.button);
    }
    if (QWidget *side = wizard->sideWidget())
        side->hide();
}

} // namespace WizardButtons
