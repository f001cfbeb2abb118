/*
 * Reports how generation ended in blocking boxes built on the stack, so each call returns only
 * after the user closes its box.
 */
#include "codegenerationdialogreporter.h"

#include "codegenerationerrordialog.h"

#include <QMessageBox>

void CodeGenerationDialogReporter::generationFailed(const QString &headline, const QString &message,
                                                    const QString &log)
{
    // The headline serves as both title and main text, and the log goes into the expandable
    // details.
    CodeGenerationErrorDialog dialog;
    dialog.setWindowTitle(headline);
    dialog.setText(headline);
    dialog.setInformativeText(message);
    dialog.setDetailedText(log);
    dialog.exec();
}

void CodeGenerationDialogReporter::filesGenerated(const QString &text, const QString &files)
{
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok);
    box.setInformativeText(files);
    box.exec();
}
