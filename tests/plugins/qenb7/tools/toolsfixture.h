#pragma once

// Shared by the tests of the QenB7 tool pages.

#include <QTest>
#include <QWidget>

namespace toolsfixture {

// The page's child widget of that class and object name; fails the test
// when there is none.
template<typename T>
T *child(QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QLatin1String(name));
    if (!widget)
        QTest::qFail(qPrintable(QStringLiteral("no child %1").arg(QLatin1String(name))), __FILE__, __LINE__);
    return widget;
}

} // namespace toolsfixture
