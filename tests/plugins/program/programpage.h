#pragma once

// The programming page as the tests of the plug-in's own objects meet it:
// made and bound as the shell does, its file fields filled in as a user
// fills them.

#include "lineedittyping.h"
#include "programmingwidget.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace programfixture {

// A programming page as the shell makes it: created, bound to the board,
// told its connector.
inline std::unique_ptr<ProgrammingWidget> openPage(int boardId, quint8 target)
{
    auto page = std::make_unique<ProgrammingWidget>(boardId);
    page->setBoard(boardId);
    page->boardUpdate();
    page->setTarget(target);
    return page;
}

// Enters a file name in one of the page's file fields ("flashFile1",
// "nvFile", ...): the text replaced, then Return.
inline void enterFile(ProgrammingWidget &page, const char *field, const QString &fileName)
{
    auto *edit = page.findChild<QLineEdit *>(QLatin1String(field));
    QVERIFY2(edit, field);
    retype(edit, fileName);
    QCOMPARE(edit->text(), fileName);
}

} // namespace programfixture
