#pragma once

// A double click with the mouse as the window system delivers it to a
// widget: press, release, the double-click event, release. QTest's
// mouseDClick sends the double-click event alone, which an item view takes
// for a double click only after the press on the same item.

#include <QPoint>
#include <QTest>
#include <QWidget>

inline void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget, button, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, button, Qt::NoModifier, pos);
    QTest::mouseDClick(widget, button, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, button, Qt::NoModifier, pos);
}
