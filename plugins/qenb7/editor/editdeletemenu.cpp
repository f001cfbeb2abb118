/*
 * Builds the two-entry context menu once per object and turns the user's pick into a result code.
 * A delete pick also has to pass a modal Yes/No question. The menu is held by a plain pointer and
 * deleted in the destructor, which is why copying is forbidden.
 */
#include "editdeletemenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>

namespace {

// The menu's texts belong to no class of their own.
QString translated(const char *text)
{
    // Uses the "QObject" context, so translation files must list these texts under it.
    return QCoreApplication::translate("QObject", text);
}

} // namespace

EditDeleteMenu::EditDeleteMenu()
    : m_menu(new QMenu)
    , m_deleteText(translated("Delete"))
{
    m_menu->setObjectName(QStringLiteral("Context Menu"));
    m_editAction = m_menu->addAction(translated("Edit"));
    m_deleteAction = m_menu->addAction(m_deleteText);
}

EditDeleteMenu::~EditDeleteMenu()
{
    delete m_menu;
}

void EditDeleteMenu::setDeleteText(const QString &text)
{
    m_deleteText = text;
    // The stored text also gives the question's verb in exec, so the menu entry and the question
    // stay in step.
    m_deleteAction->setText(text);
}

void EditDeleteMenu::setQuestionSuffix(const QString &suffix)
{
    m_questionSuffix = suffix;
}

void EditDeleteMenu::showDisabled(const QPoint &globalPos)
{
    m_editAction->setEnabled(false);
    m_deleteAction->setEnabled(false);
    m_menu->exec(globalPos);
}

int EditDeleteMenu::exec(const QString &kind, const QString &name, const QPoint &globalPos,
                         int enabledActions)
{
    // For example, 3 enables both entries and 2 only the delete entry.
    m_editAction->setEnabled(enabledActions & 1);
    m_deleteAction->setEnabled(enabledActions & 2);

    QAction *chosen = m_menu->exec(globalPos);
    if (!chosen)
        return 0;
    if (chosen == m_editAction)
        return 1;

    // All place markers at once: a name that holds "%4" stays as it is.
    const QString verb = m_deleteText.toLower();
    const QString title = translated("Really %1 %2").arg(verb, kind);
    const QString text = translated("Really %1 %2 named %3 %4").arg(verb, kind.toLower(), name, m_questionSuffix);
    QMessageBox question(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    // Any answer but Yes, closing the box included, gives 0.
    return question.exec() == QMessageBox::Yes ? 2 : 0;
}
