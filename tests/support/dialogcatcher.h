#pragma once

// Answers the modal dialogs that open while it exists and keeps what they
// showed. The one fixture for modal dialogs of every test folder: grow it
// rather than writing another.
//
// - A message box is closed with `answer` (else its Yes, escape or first
//   button) unless `onBox` closed it; it is kept in `dialogs` and `boxes`.
// - A file dialog gets `fileName`, or is cancelled when that is empty.
// - A progress dialog is left to the code that shows it.
// - Any other dialog is rejected.
// `onDialog`, when set, takes every dialog instead.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

class DialogCatcher : public QObject
{
public:
    struct Seen
    {
        QString title;
        // A message box's texts, or those of the labels named "text" and
        // "informative" and the log named "log" (the error dialogs).
        QString text;
        QString informative;
        QString details;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        // The folder a file dialog opened in.
        QString folder;
    };

    DialogCatcher()
    {
        connect(&timer, &QTimer::timeout, this, &DialogCatcher::poll);
        timer.start(5);
    }

    QList<Seen> dialogs;
    QList<Seen> boxes;
    int fileDialogs = 0;

    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString fileName;
    // Takes a message box over; true when it closed the box itself.
    std::function<bool(QMessageBox *)> onBox;
    // What to do with any dialog instead.
    std::function<void(QDialog *)> onDialog;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || handled.contains(dialog))
            return;
        if (!onDialog && qobject_cast<QProgressDialog *>(dialog))
            return;
        handled.append(dialog);
        Seen seen;
        seen.title = dialog->windowTitle();
        auto *box = qobject_cast<QMessageBox *>(dialog);
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (box) {
            seen.text = box->text();
            seen.informative = box->informativeText();
            seen.details = box->detailedText();
            seen.icon = box->icon();
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text();
        } else if (files) {
            seen.folder = files->directory().absolutePath();
        } else {
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("text")))
                seen.text = label->text();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("informative")))
                seen.informative = label->text();
            if (auto *log = dialog->findChild<QPlainTextEdit *>(QStringLiteral("log")))
                seen.details = log->toPlainText();
        }
        dialogs.append(seen);
        if (box)
            boxes.append(seen);
        if (files)
            ++fileDialogs;

        if (onDialog) {
            onDialog(dialog);
        } else if (box) {
            answerBox(box);
        } else if (files && !fileName.isEmpty()) {
            files->selectFile(fileName);
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else {
            dialog->reject();
        }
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
};
