#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal dialogs that open while it exists: rejects them, or
// hands them to onDialog, and keeps what the error dialogs and message boxes
// showed. A message box can instead be answered with a button (`answer`,
// `onBox`), and a file dialog with a file (`fileName`). Popup menus run
// modally too: each is closed, or its entry `menuEntry` chosen, and kept
// in `menus`.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
        Seen seen;
        seen.title = dialog->windowTitle();
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("text")))
            seen.text = label->text();
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("informative")))
            seen.informative = label->text();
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
        if (button)
            button->click();
        else
            box->reject();
    }

    QTimer timer;
    QList<QPointer<QDialog>> handled;
    // The menu being closed; shown again later, it counts anew.
    QPointer<QMenu> answeredMenu;
};
