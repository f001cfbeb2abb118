#pragma once

// The box a page shows when a board operation has no board to work on
// ("Board not connected"), and a catcher for the dialogs such an operation
// opens: each message box is answered with its OK, clicked as a user does;
// any other dialog with its Cancel.

#include "dialogcatcher.h"

#include <QString>
#include <QStringList>

class BoardNotConnectedCatcher
{
public:
    BoardNotConnectedCatcher()
    {
        catcher.onDialog = [this](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            const QString fault = box ? DialogCatcher::endWith(dialog, box->button(QMessageBox::Ok))
                                      : DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
            if (!fault.isEmpty())
                faults << fault;
        };
    }

    // The dialogs seen, as "title: text [buttons]", and what went wrong when
    // they were answered.
    QStringList seen() const
    {
        QStringList lines;
        for (const DialogCatcher::Seen &dialog : catcher.dialogs) {
            lines << QStringLiteral("%1: %2 [%3]").arg(dialog.title, dialog.text,
                                                      dialog.buttons.join(QLatin1Char(',')));
        }
        return lines + faults;
    }

    // What seen() gives for the box alone, closed with its OK.
    static QStringList boxAlone()
    {
        return {QStringLiteral("Board not connected: The selected board has been disconnected.\r\n"
                               "Please reconnect the board and try again. [OK]")};
    }

    DialogCatcher catcher;
    QStringList faults;
};
