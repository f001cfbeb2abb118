#pragma once

// Answers the modal dialogs that code under test opens, for tests of every
// folder: message boxes are recorded and closed, file dialogs get a chosen
// name, and progress dialogs are recorded as they show.

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace testsupport {

// One message box as the code under test showed it.
struct Box
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString detailedText;
    QStringList buttons;
};

// Answers every modal dialog while it lives: message boxes are recorded and
// closed with `answer` (or their escape/first button), file dialogs get
// `fileName` (cancelled when it is empty). `onBox` may take over a box: it
// returns true when it closed the box itself. Progress dialogs stay open;
// their titles are recorded, and `onProgressShown` runs as one shows,
// before the code that showed it goes on.
class ModalWatcher : public QObject
{
public:
    ModalWatcher()
    {
        qApp->installEventFilter(this);
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &ModalWatcher::poll);
        timer.start();
    }
    ~ModalWatcher() override { qApp->removeEventFilter(this); }

    QList<Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString fileName;
    int fileDialogs = 0;
    std::function<bool(QMessageBox *)> onBox;
    QStringList progressTitles;
    std::function<void(QProgressDialog *)> onProgressShown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(watched)) {
                progressTitles.append(dialog->windowTitle());
                if (onProgressShown)
                    onProgressShown(dialog);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || handled.contains(modal))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            handled.append(box);
            Box record;
            record.icon = box->icon();
            record.title = box->windowTitle();
            record.text = box->text();
            record.detailedText = box->detailedText();
            for (QAbstractButton *button : box->buttons())
                record.buttons << button->text();
            boxes.append(record);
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
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            handled.append(dialog);
            ++fileDialogs;
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(fileName);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    }

    QTimer timer;
    QList<QPointer<QWidget>> handled;
};

} // namespace testsupport
