#include "editingendwatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

bool endsEditing(const QLineEdit *lineEdit, const QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (event->type() != QEvent::FocusOut)
        return false;
    const QWidget *popup = QApplication::activePopupWidget();
    // Focus that a popup takes ends nothing only when that popup is the line edit's own child,
    // such as its context menu.
    return static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason || !popup
        || popup->parentWidget() != lineEdit;
}

} // namespace

EditingEndWatcher::EditingEndWatcher(QLineEdit *lineEdit)
    : QObject(lineEdit)
    , m_lineEdit(lineEdit)
{
    lineEdit->installEventFilter(this);
}

EditingEndWatcher *EditingEndWatcher::of(QLineEdit *lineEdit)
{
    auto *watcher = lineEdit->findChild<EditingEndWatcher *>(QString(), Qt::FindDirectChildrenOnly);
    return watcher ? watcher : new EditingEndWatcher(lineEdit);
}

void EditingEndWatcher::endEditing()
{
    emit ending();
    if (completeText(m_lineEdit))
        emit m_lineEdit->editingFinished();
    emit ended();
}

bool EditingEndWatcher::completeText(QLineEdit *lineEdit)
{
    if (lineEdit->hasAcceptableInput())
        return true;
    const QValidator *validator = lineEdit->validator();
    if (!validator)
        return false;
    QString text = lineEdit->text();
    validator->fixup(text);
    int position = text.size();
    // The fixed text must now be fully acceptable; an intermediate result leaves the line edit's
    // text untouched.
    if (validator->validate(text, position) != QValidator::Acceptable)
        return false;
    lineEdit->setText(text);
    return lineEdit->hasAcceptableInput();
}

bool EditingEndWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Only while the line edit is whole: one that goes away loses its focus
    // too, and is no line edit any more by then.
    const auto *lineEdit = qobject_cast<const QLineEdit *>(watched);
    if (lineEdit && endsEditing(lineEdit, event)) {
        emit ending();
        emit ended();
    }
    return QObject::eventFilter(watched, event);
}
