#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <functional>

// Answers the modal dialogs that open while it exists: rejects them, or
// hands them to onDialog, and keeps what the error dialogs and message boxes
// showed. A message box can instead be answered with a button (`answer`,
// `onBox`) and a file dialog with a file (`fileName`); onDialog can answer
// a dialog with a click on one of its buttons as a user does (`clickButton`,
// `endWith`), turn a wizard's pages (`turnPage`) and lead a wizard to its
// end (`finishWizard`). A dialog that is shown again is answered again.
// Popup menus run modally too: each is closed, or its entry `menuEntry`
// chosen, and kept in `menus`.
//
// A click on a button that ends a dialog the catcher answered (an accept,
// reject, yes or no button of its button boxes), however the test clicks
// it, fails the running test at once, naming the button and the dialog,
// when the dialog stays open and no message box said why; the dialog is
// then closed, so that the test goes on instead of waiting for its
// time-out.
class DialogCatcher : public QObject
{
public:
    struct Seen
    {
        QString title;
        QString text;
        QString informative;
        QString details;
        // A message box's text can be selected (and copied) by the user.
        bool selectable = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // A message box's buttons.
        QStringList buttons;
        // The folder a file dialog opened in.
        QString folder;
    };

    DialogCatcher()
    {
        connect(&timer, &QTimer::timeout, this, &DialogCatcher::poll);
        timer.start(5);
        qApp->installEventFilter(this);
    }
    ~DialogCatcher() override { qApp->removeEventFilter(this); }

    QList<Seen> dialogs;
    // The message boxes among them.
    QList<Seen> boxes;
    int fileDialogs = 0;
    // What to do with a dialog instead of rejecting it.
    std::function<void(QDialog *)> onDialog;
    // A message box is closed with this button (else its Yes, escape or
    // first button); NoButton rejects it like any dialog. onBox may take a
    // box over: it returns true when it closed the box itself.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    std::function<bool(QMessageBox *)> onBox;
    // A file dialog gets this file; empty cancels it.
    QString fileName;
    // A popup menu shown: its entries' texts and which were enabled.
    struct MenuSeen
    {
        QStringList entries;
        QList<bool> enabled;
    };
    QList<MenuSeen> menus;
    // A popup menu gets this entry (by its text) chosen, as with the keyboard;
    // an empty text, a missing or a disabled entry closes it unchosen.
    QString menuEntry;
    // Progress dialogs stay open: the code that shows one closes it. Their
    // titles are kept as they show, and onProgressShown runs then, before
    // that code goes on.
    QStringList progressTitles;
    std::function<void(QProgressDialog *)> onProgressShown;

    // What a click on a dialog's button did.
    struct Click
    {
        // Why the button could not be clicked (missing, hidden, disabled);
        // empty when it was.
        QString refused;
        // The dialog was hidden (or destroyed) by the click.
        bool closed = false;
        // The texts of the message boxes the click opened; each was
        // answered with its escape button.
        QStringList boxes;
    };

    // What the clicks on ending buttons did not do: "<button> left <class>
    // \"<title>\" open". Each also failed the running test.
    QStringList clickFaults;

    // Whether a click on a button of that role ends a dialog.
    static bool endsDialog(QDialogButtonBox::ButtonRole role)
    {
        return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole
               || role == QDialogButtonBox::YesRole || role == QDialogButtonBox::NoRole;
    }

    // The standard button of the dialog's button boxes; null when none has it.
    static QAbstractButton *boxButton(const QDialog *dialog, QDialogButtonBox::StandardButton which)
    {
        for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
            if (box->window() != dialog)
                continue;
            if (QAbstractButton *found = box->button(which))
                return found;
        }
        return nullptr;
    }

    // The button's text as the user reads it, or else its standard
    // button's name.
    static QString buttonName(const QAbstractButton *button)
    {
        QString text = button->text();
        text.replace(QLatin1String("&&"), QLatin1String("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        return text.isEmpty() ? QString::fromLatin1(button->metaObject()->className()) : text;
    }

    // Clicks a button of the dialog as a user does: a mouse click in its
    // middle, only when it is shown and enabled. Message boxes that the
    // click opens are answered with their escape button. The dialog is left
    // as the click left it.
    static Click clickButton(QDialog *dialog, QAbstractButton *button)
    {
        Click click;
        click.refused = refusal(button);
        if (!click.refused.isEmpty())
            return click;
        // The click may run a message box's loop: another catcher answers
        // it (this one's timer does not fire while it answers a dialog).
        QPointer<QDialog> clicked(dialog);
        DialogCatcher boxes;
        boxes.onDialog = [&click, clicked](QDialog *shown) {
            if (shown == clicked)
                return;
            auto *box = qobject_cast<QMessageBox *>(shown);
            if (!box) {
                shown->reject();
                return;
            }
            click.boxes << box->text();
            QAbstractButton *escape = box->escapeButton();
            if (!escape && !box->buttons().isEmpty())
                escape = box->buttons().last();
            if (escape)
                escape->click();
            else
                box->reject();
        };
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        click.closed = !clicked || !clicked->isVisible();
        return click;
    }

    // Why a user could not click the button (missing, hidden, disabled, or
    // kept from the mouse by a modal dialog); empty when they could.
    static QString refusal(const QAbstractButton *button)
    {
        if (!button)
            return QStringLiteral("no such button");
        if (!button->isVisible())
            return buttonName(button) + QStringLiteral(" is not shown");
        if (!button->isEnabled())
            return buttonName(button) + QStringLiteral(" is disabled");
        if (const QWidget *modal = blockingDialog(button)) {
            return buttonName(button) + QStringLiteral(" is behind the modal %1 \"%2\"")
                                            .arg(QString::fromLatin1(modal->metaObject()->className()),
                                                 modal->windowTitle());
        }
        return QString();
    }

    // The modal dialog that keeps the user's mouse from the widget's window,
    // as the window system does: every window but the dialog and those it
    // owns, or, for a window-modal dialog, the windows it stands over.
    static const QWidget *blockingDialog(const QWidget *widget)
    {
        const QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return nullptr;
        for (const QWidget *window = widget->window(); window; window = window->parentWidget()) {
            if (window == modal)
                return nullptr;
        }
        if (modal->windowModality() != Qt::WindowModal)
            return modal;
        for (const QWidget *over = modal->parentWidget(); over; over = over->parentWidget()) {
            if (over->window() == widget->window())
                return modal;
        }
        return nullptr;
    }

    // The titles of the progress dialogs on show, modal or not.
    static QStringList progressDialogsOnShow()
    {
        QStringList titles;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog *>(widget) && widget->isVisible())
                titles << widget->windowTitle();
        }
        return titles;
    }

    // Clicks a button (of a dialog or a page) as a user does, only when it
    // is shown and enabled, and tells why it could not: empty when it was
    // clicked. The dialogs the click opens are answered by the catcher in
    // force, as any other.
    static QString clickOn(QAbstractButton *button)
    {
        const QString refused = refusal(button);
        if (refused.isEmpty())
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        return refused;
    }

    // Clicks a button of the dialog as a user does (see above) and tells
    // what went wrong: empty when the dialog closed. A dialog still open is
    // left with Escape, as a user would leave it, so that the test goes on.
    static QString endWith(QDialog *dialog, QAbstractButton *button)
    {
        QPointer<QDialog> clicked(dialog);
        const QString where = QStringLiteral("%1 \"%2\": ").arg(QString::fromLatin1(dialog->metaObject()->className()),
                                                            dialog->windowTitle());
        const Click click = clickButton(dialog, button);
        QString fault = click.refused;
        if (fault.isEmpty() && !click.closed) {
            fault = buttonName(button) + QStringLiteral(" left the dialog open");
            if (!click.boxes.isEmpty())
                fault += QStringLiteral(" (said \"%1\")").arg(click.boxes.join(QStringLiteral("\", \"")));
        }
        if (clicked && clicked->isVisible()) {
            QTest::keyClick(clicked, Qt::Key_Escape);
            if (clicked && clicked->isVisible())
                clicked->done(QDialog::Rejected);
        }
        return fault.isEmpty() ? fault : where + fault;
    }

    // The same for the standard button of the dialog's button boxes.
    static QString clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
    {
        return endWith(dialog, boxButton(dialog, which));
    }

    // Turns a wizard's page with a click on its Next (or Back) button, as a
    // user does, and tells what went wrong: empty when another page came.
    static QString turnPage(QWizard *wizard, QWizard::WizardButton which = QWizard::NextButton)
    {
        const int before = wizard->currentId();
        const QString where = QStringLiteral("%1 \"%2\", page %3 \"%4\": ")
                                  .arg(QString::fromLatin1(wizard->metaObject()->className()), wizard->windowTitle())
                                  .arg(before)
                                  .arg(wizard->currentPage() ? wizard->currentPage()->title() : QString());
        QAbstractButton *button = wizard->button(which);
        const Click click = clickButton(wizard, button);
        QString fault = click.refused;
        if (fault.isEmpty() && wizard->currentId() == before) {
            fault = buttonName(button) + QStringLiteral(" left the page as it was");
            if (!click.boxes.isEmpty())
                fault += QStringLiteral(" (said \"%1\")").arg(click.boxes.join(QStringLiteral("\", \"")));
        }
        return fault.isEmpty() ? fault : where + fault;
    }

    // Looks at each page of a wizard in turn (onPage), clicking Next until
    // the last page; the fault of a Next that did not turn the page (then
    // the walk stops), else an empty text.
    static QString walkPages(QWizard *wizard, const std::function<void(QWizardPage *)> &onPage)
    {
        for (;;) {
            onPage(wizard->currentPage());
            if (wizard->nextId() == -1)
                return QString();
            const QString fault = turnPage(wizard);
            if (!fault.isEmpty())
                return fault;
        }
    }

    // Leads a wizard to its end as a user does: Next clicked until Finish
    // shows, then Finish. Whether the wizard closed; one left open is
    // cancelled, so that the test goes on.
    static bool finishWizard(QWizard *wizard)
    {
        QPointer<QWizard> shown(wizard);
        for (int pages = 0; shown && !wizard->button(QWizard::FinishButton)->isVisible() && pages < 100; ++pages) {
            if (!turnPage(wizard).isEmpty())
                break;
        }
        bool closed = shown && clickButton(wizard, wizard->button(QWizard::FinishButton)).closed;
        if (shown && shown->isVisible()) {
            closed = false;
            shown->reject();
        }
        return closed;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A dialog run again (exec after exec) is answered again.
        auto *shown = qobject_cast<QDialog *>(watched);
        if (shown && event->type() == QEvent::Show) {
            handled.removeAll(QPointer<QDialog>(shown));
            if (qobject_cast<QMessageBox *>(shown))
                ++boxesShown;
        }
        auto *progress = qobject_cast<QProgressDialog *>(watched);
        if (progress && event->type() == QEvent::Show) {
            progressTitles.append(progress->windowTitle());
            if (onProgressShown)
                onProgressShown(progress);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void poll()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            answeredMenu = nullptr;
        else if (menu != answeredMenu)
            answerMenu(menu);
        if (menu)
            return;
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || qobject_cast<QProgressDialog *>(dialog) || handled.contains(dialog))
            return;
        handled.append(dialog);
        auto *box = qobject_cast<QMessageBox *>(dialog);
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // A file dialog's Open may only enter a folder.
        if (!files)
            watchEndingButtons(dialog);
        Seen seen;
        seen.title = dialog->windowTitle();
        // A label's text as it reads: without the zero-width spaces at
        // which a long word may break.
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("text")))
            seen.text = label->text().remove(QChar(0x200B));
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("informative")))
            seen.informative = label->text().remove(QChar(0x200B));
        if (auto *log = dialog->findChild<QPlainTextEdit *>(QStringLiteral("log")))
            seen.details = log->toPlainText();
        if (box) {
            seen.text = box->text();
            seen.informative = box->informativeText();
            seen.details = box->detailedText();
            seen.selectable = box->textInteractionFlags() & Qt::TextSelectableByMouse;
            seen.icon = box->icon();
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text();
            boxes.append(seen);
        }
        if (files) {
            seen.folder = files->directory().absolutePath();
            ++fileDialogs;
        }
        dialogs.append(seen);

        if (onDialog) {
            onDialog(dialog);
        } else if (box && (onBox || answer != QMessageBox::NoButton)) {
            answerBox(box);
        } else if (files && !fileName.isEmpty()) {
            files->selectFile(fileName);
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else {
            dialog->reject();
        }
    }

    // Watches the dialog's ending buttons: a click that leaves it open with
    // no message box shown during the click is a fault.
    void watchEndingButtons(QDialog *dialog)
    {
        const QPointer<QDialog> owner(dialog);
        for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
            if (box->window() != dialog)
                continue;
            for (QAbstractButton *button : box->buttons()) {
                if (!endsDialog(box->buttonRole(button)) || watchedButtons.contains(button))
                    continue;
                watchedButtons.append(button);
                // Run after the dialog's own handlers of the click.
                connect(button, &QAbstractButton::pressed, this, [this] { boxesAtPress = boxesShown; });
                connect(button, &QAbstractButton::clicked, this,
                        [this, owner, button] { checkClickEnded(owner, button); });
            }
        }
    }

    void checkClickEnded(const QPointer<QDialog> &dialog, QAbstractButton *button)
    {
        if (!dialog || !dialog->isVisible() || boxesShown != boxesAtPress)
            return;
        const QString fault = QStringLiteral("%1 left %2 \"%3\" open")
                                  .arg(buttonName(button), QString::fromLatin1(dialog->metaObject()->className()),
                                       dialog->windowTitle());
        clickFaults << fault;
        QTest::qFail(qPrintable(fault), __FILE__, __LINE__);
        // Closed once the click is over, so that the test goes on.
        QTimer::singleShot(0, dialog.data(), [dialog] {
            if (dialog && dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
    }

    void answerMenu(QMenu *menu)
    {
        answeredMenu = menu;
        MenuSeen seen;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            seen.entries << action->text();
            seen.enabled << action->isEnabled();
            if (!menuEntry.isEmpty() && action->text() == menuEntry && action->isEnabled())
                chosen = action;
        }
        menus.append(seen);
        if (!chosen) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
    }

    void answerBox(QMessageBox *box)
    {
        if (onBox && onBox(box))
            return;
        QAbstractButton *button = box->button(answer);
        if (!button)
            button = box->button(QMessageBox::Yes);
        if (!button)
            button = box->escapeButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (!button || !clickOn(button).isEmpty())
            box->reject();
    }

    QTimer timer;
    QList<QPointer<QDialog>> handled;
    QList<QPointer<QAbstractButton>> watchedButtons;
    // Message boxes shown, and their number when a watched button was
    // pressed.
    int boxesShown = 0;
    int boxesAtPress = 0;
    // The menu being closed; shown again later, it counts anew.
    QPointer<QMenu> answeredMenu;
};
