#pragma once

// Whether the buttons of a dialog's button boxes end it when a user clicks
// them: each shown accept, yes, reject and no button of each button box of
// each dialog of ours that a test opens is clicked (QTest::mouseClick), one
// button per opening, and the dialog must then close, or a message box must
// say why not while it stays open. A disabled button is a fault: the test
// readies the dialog (`ready`) as a user would, so that its buttons can be
// clicked. Qt's own dialogs (message boxes, file, progress and input
// dialogs, wizards) are left out: Qt wires their buttons.
//
// A dialog can be ended only once, so the code that opens the dialogs runs
// again for each button, as long as nextRun() says so:
//
//     ButtonBoxCheck buttons;
//     do {
//         DialogCatcher catcher;
//         catcher.onDialog = [&](QDialog *dialog) {
//             if (buttons.firstRun())
//                 ... look at the dialog ...
//             if (!buttons.take(dialog))
//                 dialog->reject();
//         };
//         open();
//     } while (buttons.nextRun());
//     faults << buttons.faults;
//
// A modeless dialog is made and shown again for each button (checkShown).

#include "dialogcatcher.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QTest>
#include <QWizard>

#include <functional>

class ButtonBoxCheck
{
public:
    // Readies each dialog before its button is clicked, as a user would
    // (types the entry that enables OK, say).
    std::function<void(QDialog *)> ready;
    // The buttons clicked, "ServiceDialog \"Form\": OK".
    QStringList clicked;
    // What the clicks did not do, one line each, naming dialog and button.
    QStringList faults;

    // Dialogs whose buttons Qt wires itself.
    static bool isQtsOwn(const QDialog *dialog)
    {
        return qobject_cast<const QMessageBox *>(dialog) || qobject_cast<const QFileDialog *>(dialog)
               || qobject_cast<const QProgressDialog *>(dialog) || qobject_cast<const QInputDialog *>(dialog)
               || qobject_cast<const QColorDialog *>(dialog) || qobject_cast<const QFontDialog *>(dialog)
               || qobject_cast<const QErrorMessage *>(dialog) || qobject_cast<const QWizard *>(dialog);
    }

    // The shown buttons of the dialog's own button boxes that end it, in
    // the order the boxes show them.
    static QList<QAbstractButton *> endingButtons(const QDialog *dialog)
    {
        QList<QAbstractButton *> buttons;
        for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
            if (box->window() != dialog || !box->isVisible())
                continue;
            for (QAbstractButton *button : box->buttons()) {
                if (DialogCatcher::endsDialog(box->buttonRole(button)) && button->isVisible())
                    buttons << button;
            }
        }
        return buttons;
    }

    bool firstRun() const { return m_run == 0; }

    // Takes a dialog as it opens: readies it, clicks its next button not
    // clicked yet and looks at what became of the dialog, which is then
    // left with Escape if it is still open. False when there is nothing to
    // click: a dialog of Qt's own, one without such buttons, one whose
    // buttons were all clicked, or one shown again in this run. The caller
    // answers that one itself.
    bool take(QDialog *dialog)
    {
        if (isQtsOwn(dialog) || m_taken.contains(QPointer<QDialog>(dialog)))
            return false;
        m_taken << dialog;
        const QString where = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(dialog->metaObject()->className()),
                                                          dialog->windowTitle());
        int occurrence = 0;
        for (const QString &opened : qAsConst(m_openedInRun))
            occurrence += opened == where ? 1 : 0;
        m_openedInRun << where;
        const QString key = where + QLatin1Char('#') + QString::number(occurrence);

        if (ready)
            ready(dialog);
        const QList<QAbstractButton *> buttons = endingButtons(dialog);
        Seen *seen = nullptr;
        for (Seen &s : m_seen) {
            if (s.key == key)
                seen = &s;
        }
        if (!seen) {
            m_seen.append({key, buttons.size(), 0});
            seen = &m_seen.last();
        }
        if (seen->clicked >= qMin(seen->buttons, int(buttons.size())))
            return false;
        QAbstractButton *button = buttons.at(seen->clicked++);
        const QString name = where + QStringLiteral(": ") + DialogCatcher::buttonName(button);
        clicked << name;

        QPointer<QDialog> shown(dialog);
        const DialogCatcher::Click click = DialogCatcher::clickButton(dialog, button);
        if (!click.refused.isEmpty())
            faults << where + QStringLiteral(": ") + click.refused + QStringLiteral(", a user cannot click it");
        else if (!click.closed && click.boxes.isEmpty())
            faults << name + QStringLiteral(" leaves the dialog open, and nothing says why");
        if (shown && shown->isVisible()) {
            QTest::keyClick(shown, Qt::Key_Escape);
            if (shown && shown->isVisible())
                shown->done(QDialog::Rejected);
        }
        return true;
    }

    // Starts another run when a button is left to click.
    bool nextRun()
    {
        bool left = false;
        for (const Seen &seen : qAsConst(m_seen))
            left = left || seen.clicked < seen.buttons;
        // A dialog that opens another way on every run could keep this
        // going; no dialog of ours has that many buttons.
        if (!left || m_run >= 8)
            return false;
        ++m_run;
        m_taken.clear();
        m_openedInRun.clear();
        return true;
    }

    // Checks a modeless dialog: `make` makes it anew for each button
    // (the check shows it and deletes it after the click); `look` sees it
    // shown on the first run.
    void checkShown(const std::function<QDialog *()> &make, const std::function<void(QDialog *)> &look)
    {
        do {
            QPointer<QDialog> dialog = make();
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog)) {
                faults << QStringLiteral("%1 not shown").arg(QString::fromLatin1(dialog->metaObject()->className()));
                delete dialog.data();
                return;
            }
            if (firstRun() && look)
                look(dialog);
            if (dialog && !take(dialog))
                dialog->reject();
            delete dialog.data();
        } while (nextRun());
    }

private:
    struct Seen
    {
        QString key;
        int buttons = 0;
        int clicked = 0;
    };
    QList<Seen> m_seen;
    int m_run = 0;
    QList<QPointer<QDialog>> m_taken;
    QStringList m_openedInRun;
};
