#include "wizardpagedescription.h"

#include "qenb9wizard.h"

#include <QLayout>
#include <QObject>

void WizardPageDescription::addWidgetNames(const QObject *container)
{
    if (!container)
        return;
    if (!QenB9Wizard::helpSnippet(container->objectName()).isEmpty())
        appendWidgetName(container->objectName() + QLatin1Char(':'));
    for (const QObject *child : container->children()) {
        if (child->inherits("QLayout"))
            continue;
        if (child->inherits("DataWidget")) {
            addWidgetNames(child);
            continue;
        }
        // Captions ("…_label") are found by the page itself; names that
        // merely end in "Label" are editors of their own.
        if (!child->objectName().contains(QLatin1String("label")))
            appendWidgetName(child->objectName());
    }
}
