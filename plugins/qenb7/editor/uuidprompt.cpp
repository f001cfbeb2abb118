/*
 * Runs a dialog until it is either not accepted or accepted with a non-empty UUID entry, warning
 * after each accepted empty entry.
 */
#include "uuidprompt.h"

#include "uuidlineedit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>

int UuidPrompt::runUntilUuid(QDialog *dialog, const UUIDLineEdit *uuid)
{
    for (;;) {
        const int result = dialog->exec();
        // Any result other than Accepted returns at once, whatever the UUID text holds.
        if (result != QDialog::Accepted || !uuid->text().isEmpty())
            return result;
        QMessageBox::warning(dialog, QCoreApplication::translate("UuidPrompt", "Quillon Semiconductors"),
                             QCoreApplication::translate("UuidPrompt", "Please, enter the uuid."), QMessageBox::Ok,
                             QMessageBox::Ok);
    }
}
