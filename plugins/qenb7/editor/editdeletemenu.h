#pragma once

#include <QString>

class QAction;
class QMenu;
class QPoint;

// The "Edit" / "Delete" context menu of the profile editor's lists and
// trees. A deletion is confirmed with a Yes/No question before it counts.
// Usually a stack object made for one request; its menu lives exactly as
// long as it does.
class EditDeleteMenu
{
public:
    EditDeleteMenu();
    ~EditDeleteMenu();

    EditDeleteMenu(const EditDeleteMenu &) = delete;
    EditDeleteMenu &operator=(const EditDeleteMenu &) = delete;

    // The verb of the second entry ("Delete" until set, e.g. "Remove").
    void setDeleteText(const QString &text);
    // Ends the question (empty until set, e.g. "from this service?").
    void setQuestionSuffix(const QString &suffix);

    // Shows the menu with both entries disabled; the choice is ignored.
    void showDisabled(const QPoint &globalPos);
    // Bit 0 of enabledActions enables "Edit", bit 1 the delete entry.
    // 0: nothing chosen or the question answered No; 1: "Edit";
    // 2: deletion confirmed.
    int exec(const QString &kind, const QString &name, const QPoint &globalPos, int enabledActions);

private:
    QMenu *m_menu = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QString m_deleteText;
    QString m_questionSuffix;
};
