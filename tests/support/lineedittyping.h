#pragma once

// A line edit typed into as a user does: in its shown, active window, with
// the keyboard focus, its editing ended by Return or by the focus moving on.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// Shows the editor's window, makes it active and gives the editor the focus.
// False when the window system did not let it have the focus.
inline bool focusInItsWindow(QWidget *editor)
{
    QWidget *window = editor->window();
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    editor->setFocus();
    return QTest::qWaitFor([editor] { return editor->hasFocus(); });
}

// Replaces the text of a focused line edit key by key (the editor's
// validator refuses what it would refuse of a user), then ends the editing:
// with Return, or, with next given, by moving the focus there. False when
// the focus did not move.
inline bool retype(QLineEdit *edit, const QString &text, QWidget *next = nullptr)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    if (!next) {
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    next->setFocus();
    return QTest::qWaitFor([next] { return next->hasFocus(); });
}
