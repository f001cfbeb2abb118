#pragma once

// Answers the modal dialogs that code under test opens and records them:
// message boxes are closed with a chosen button, file dialogs get a chosen
// file or folder. Shared by every test folder; grow it rather than writing
// another.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace modalwatcher {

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
// `fileName` (cancelled when it is empty); a folder dialog takes a folder
// name the same way. `onBox` may take over a box: it returns true when it
// closed the box itself.
class ModalWatcher : public QObject
{
public:
    ModalWatcher()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &ModalWatcher::poll);
        timer.start();
    }

    QList<Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString fileName;
    int fileDialogs = 0;
    // The window titles of the file dialogs and the folders they opened in.
    QStringList fileDialogTitles;
    QStringList fileDialogFolders;
    std::function<bool(QMessageBox *)> onBox;

    QStringList boxTitles() const
    {
        QStringList titles;
        for (const Box &box : boxes)
            titles << box.title;
        return titles;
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
            fileDialogTitles << dialog->windowTitle();
            fileDialogFolders << dialog->directory().absolutePath();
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

} // namespace modalwatcher
