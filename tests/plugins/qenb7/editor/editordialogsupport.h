#pragma once

// Helpers of the editor dialog and wizard tests: a control's state as the
// user meets it, the revision and security
// level the editors read, and steps run inside a modal dialog.

#include "dialogcatcher.h"
#include "doubleclick.h"
#include "editortestsupport.h"
#include "profiletreetestsupport.h"

#include "userdatafolder.h"
#include "uuidlineedit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QWidget>

#include <functional>

namespace editortest {

// Whether the control shows once its form is shown and its tool-box page
// opened: no widget between it and root is hidden (a tool box hides the
// scroll areas of its closed pages; that does not count).
inline bool shown(const QWidget *widget, const QWidget *root)
{
    for (; widget && widget != root; widget = widget->parentWidget()) {
        if (widget->isHidden() && !qobject_cast<const QScrollArea *>(widget))
            return false;
    }
    return true;
}

// The tool tips the characteristic editor's form gives its boxes for
// good; the rules' own tips are what the tests look at.
inline const QStringList &formToolTips()
{
    static const QStringList tips{
        "The read property is set if you select to have a Set pipe, or if you enter a default value.",
        "Write response will be sent automatically for a Write Request without any interaction with the "
        "application controller.",
        "Handle Value Confirmation will be sent automatically for a Handle Value Indication without any "
        "interaction with the application controller."};
    return tips;
}

// "on" or "off" for a check box or radio button, then "hidden" and "disabled" where they
// apply, then the tool tip unless it is one of the form's own.
inline QString state(QWidget *root, const char *name)
{
    auto *widget = child<QWidget>(root, name);
    QStringList parts;
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (button && button->isCheckable())
        parts << (button->isChecked() ? "on" : "off");
    if (!shown(widget, root))
        parts << "hidden";
    if (!widget->isEnabled())
        parts << "disabled";
    if (!widget->toolTip().isEmpty() && !formToolTips().contains(widget->toolTip()))
        parts << widget->toolTip();
    return parts.join(" | ");
}

inline void setRevision(int device, int securityLevel = 1)
{
    AttributeServer::instance()->setDevice(device);
    DeviceSettings::instance()->securityLevel = securityLevel;
}

// Runs the steps once the dialog's own event loop runs, so that the modal
// dialogs they open are answered too.
inline void runInside(QDialog *dialog, const std::function<void()> &steps)
{
    QTimer::singleShot(0, dialog, steps);
}

// Types the text over what the line edit holds, key by key as a user does
// (its validator refuses what it would refuse of a user); the editing goes
// on.
inline void typeOver(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Double-clicks the row of the view as a user does, in the middle of its
// item; why it could not, else empty.
inline QString doubleClickRow(QAbstractItemView *view, int row)
{
    const QRect where = view->visualRect(view->model()->index(row, 0));
    if (!view->isVisible() || !where.isValid() || !view->viewport()->rect().contains(where.center()))
        return QStringLiteral("row %1 of %2 is not in view").arg(row).arg(view->objectName());
    doubleClick(view->viewport(), where.center());
    return QString();
}

// The line edit of a UUID entry.
inline QLineEdit *uuidField(QWidget *root, const char *entry = "uuid")
{
    return child<QLineEdit>(child<UUIDLineEdit>(root, entry), "uuidLineEdit");
}

// Answers the accept loop of an editor dialog: on its first run the name
// becomes firstName and the UUID is emptied, which disables Ok; the loop
// must still refuse an accept that comes past Ok, so that run is accepted
// directly. On the next run the UUID becomes uuidText and Ok is clicked.
// The warning between them is closed with OK. namesShown gets the name
// each run showed, and a note when Ok did not end the run.
inline std::function<void(QDialog *)> emptyUuidFirst(QStringList *namesShown, const QString &firstName,
                                                     const QString &uuidText)
{
    return [=](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto *name = child<QLineEdit>(dialog, "name");
        *namesShown << name->text();
        if (namesShown->size() == 1) {
            typeOver(name, firstName);
            typeOver(uuidField(dialog), QString());
            dialog->accept();
            return;
        }
        typeOver(uuidField(dialog), uuidText);
        const QString fault = DialogCatcher::clickButton(dialog, QDialogButtonBox::Ok);
        if (!fault.isEmpty())
            *namesShown << fault;
    };
}

// The file of a user template: folder "services" or "characteristics".
inline QString userTemplateFile(const QString &folder, const QString &uuidValue)
{
    return userDataFolder() + folder + "/" + uuidValue + ".xml";
}

// Opens the characteristic editor's descriptor page and asks for the
// context menu of the descriptor in that row, as a right click does.
inline void requestDescriptorMenu(QWidget *root, int row)
{
    child<QToolBox>(root, "toolBox")->setCurrentWidget(child<QWidget>(root, "pageProfileDescriptors"));
    QCoreApplication::processEvents();
    auto *list = child<QListWidget>(root, "profileDescriptors");
    emit list->customContextMenuRequested(list->visualItemRect(list->item(row)).center());
}

} // namespace editortest
