#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

// Answers the modal dialogs that open while it exists: rejects them, or
// hands them to onDialog, and keeps what the error dialogs showed.
class DialogCatcher : public QObject
{
public:
    struct Seen
    {
        QString title;
        QString text;
        QString informative;
        QString details;
    };

    DialogCatcher()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            Seen seen;
            seen.title = dialog->windowTitle();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("text")))
                seen.text = label->text();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("informative")))
                seen.informative = label->text();
            if (auto *log = dialog->findChild<QPlainTextEdit *>(QStringLiteral("log")))
                seen.details = log->toPlainText();
            dialogs.append(seen);
            if (onDialog)
                onDialog(dialog);
            else
                dialog->reject();
        });
        timer.start(20);
    }

    QList<Seen> dialogs;
    // What to do with a dialog instead of rejecting it.
    std::function<void(QDialog *)> onDialog;

private:
    QTimer timer;
};
