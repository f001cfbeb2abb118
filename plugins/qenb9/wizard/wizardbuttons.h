#pragma once

class QWizard;

// The wizard buttons a page shows while it is on screen. The wizard sets
// its buttons itself at every change of page; pages that want their own set
// apply it, and hide the side tree, whenever they paint.
namespace WizardButtons {

enum Button { Next = 0x1, Back = 0x2, Cancel = 0x4, Finish = 0x8 };

// Shows the buttons named in shown and hides the others of Next, Back and
// Finish (Cancel only when keepCancel is false); hides the side widget.
// Nothing happens without a wizard.
void apply(QWizard *wizard, int shown, bool keepCancel = false);

} // namespace WizardButtons
