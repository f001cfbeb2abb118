/*
 * Shows a generation failure modally: a fixed title and heading, the failing step's report as
 * informative text and the whole log as detailed text.
 */
#include "errordialogreporter.h"

#include <codegenerationerrordialog.h>

void ErrorDialogReporter::generationFailed(const QString &report, const QString &log)
{
    CodeGenerationErrorDialog dialog;
    dialog.setWindowTitle(tr("Generation failed"));
    dialog.setText(tr("Generation of configuration failed"));
    dialog.setInformativeText(report);
    dialog.setDetailedText(log);
    dialog.exec();
}
