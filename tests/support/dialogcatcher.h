#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>

#include <functional>

// Answers the modal dialogs that open while it exists: rejects them, or
// hands them to onDialog, and keeps what the error dialogs and message boxes
// showed.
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
    };

    DialogCatcher()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || qobject_cast<QProgressDialog *>(dialog))
                return;
            Seen seen;
            seen.title = dialog->windowTitle();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("text")))
                seen.text = label->text();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("informative")))
                seen.informative = label->text();
            if (auto *log = dialog->findChild<QPlainTextEdit *>(QStringLiteral("log")))
                seen.details = log->toPlainText();
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                seen.text = box->text();
                seen.informative = box->informativeText();
                seen.details = box->detailedText();
                seen.selectable = box->textInteractionFlags() & Qt::TextSelectableByMouse;
            }
            dialogs.append(seen);
            if (onDialog)
                onDialog(dialog);
            else
                dialog->reject();
        });
        timer.start(20);
        qApp->installEventFilter(this);
    }
    ~DialogCatcher() override { qApp->removeEventFilter(this); }

    QList<Seen> dialogs;
    // What to do with a dialog instead of rejecting it.
    std::function<void(QDialog *)> onDialog;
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
    QTimer timer;
};
