#include "screenroom.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace ScreenRoom {

QSize of(const QWidget *window)
{
    const QSize frame = window->frameGeometry().size() - window->size();
    return window->screen()->availableGeometry().size() - frame;
}

void keepWithin(QWidget *window)
{
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint topLeft = frame.topLeft();
    // The right and bottom edges first: a window larger than the screen
    // keeps its top left corner, and with it its title bar, on the screen.
    topLeft.rx() -= qMax(0, frame.right() - available.right());
    topLeft.ry() -= qMax(0, frame.bottom() - available.bottom());
    topLeft.rx() = qMax(topLeft.x(), available.left());
    topLeft.ry() = qMax(topLeft.y(), available.top());
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

} // namespace ScreenRoom
