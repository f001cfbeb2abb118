#pragma once

// The front-end test pages in the main window, as the user meets them: a
// test's page opened from the feature tree, and its packet filled in.

#include "fetestfixture.h"

#include "evaluationview.h"
#include "pageitems.h"
#include "qenm5.h"
#include "shellwindow.h"

#include <QLineEdit>
#include <QTreeWidgetItem>

namespace fetestshell {

inline QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// Opens the page of that test as the user does, with a press on its item
// of the feature tree; null when the window shows no front-end test page
// then.
inline QWidget *openTestPage(QenM5 *window, const QString &test)
{
    auto *features = window->findChild<EvaluationView *>();
    QTreeWidgetItem *tests = childNamed(features->rootItem(0), QStringLiteral("Front-End Tests"));
    QTreeWidgetItem *item = childNamed(tests, test);
    // A press on the item of the page shown makes no new page: another
    // test's page first.
    QTreeWidgetItem *other = childNamed(tests, QStringLiteral("RX constant carrier/LO leakage"));
    if (!item || !other
        || !QTest::qWaitFor([item] { return item->flags() & Qt::ItemIsEnabled; }, fetestfixture::Timeout)
        || !pressPageItem(features, other) || !pressPageItem(features, item))
        return nullptr;
    QWidget *page = shellwindow::shownPage(window);
    return page && page->metaObject()->className() == QByteArray("TestWidget") ? page : nullptr;
}

// The RX sensitivity page's packet: the default address and content.
inline void enterDefaultPacket(QWidget *page)
{
    page->findChild<QLineEdit *>(QStringLiteral("addressEdit"))
        ->setText(QLatin1String(fetestfixture::DefaultAddressText));
    page->findChild<QLineEdit *>(QStringLiteral("contentEdit"))
        ->setText(QLatin1String(fetestfixture::DefaultContentText));
}

} // namespace fetestshell
