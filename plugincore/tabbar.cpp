/*
 * Lays tabs out left to right at their size hints, the last one pushed right by half the width of
 * the tab before it, and routes hit-testing, size hints and painting through that one layout in
 * tabRect(). Mouse handling replaces the base class's: a left press records pressedIndex, and the
 * style decides whether the press or a release over the same tab selects it.
 */
#include "tabbar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStyleOptionTabBarBase>
#include <QStylePainter>

TabBar::TabBar(QWidget *parent)
    : QTabBar(parent)
{
    // Tabs keep their size hints rather than stretching, which matches the widths tabRect() adds
    // up.
    setExpanding(false);
}

QRect TabBar::tabRect(int index) const
{
    const QSize size = tabSizeHint(index);
    // Example: widths 80, 100 and 60 put the tabs at x 0, 80 and 180 + 50 = 230; only the last tab
    // gets the extra half width, and a single tab gets none.
    int x = 0;
    for (int j = 0; j < index; ++j)
        x += tabSizeHint(j).width();
    if (index == count() - 1 && index > 0)
        x += tabSizeHint(index - 1).width() / 2;
    return QRect(x, 0, size.width(), size.height());
}

int TabBar::tabAt(const QPoint &point) const
{
    const int current = currentIndex();
    // The current tab is tested first unless it is the last one; a point in the gap before the
    // last tab hits no tab and gives -1.
    if (current >= 0 && current < count() - 1 && tabRect(current).contains(point))
        return current;
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(point))
            return i;
    }
    return -1;
}

QSize TabBar::sizeHint() const
{
    // As wide as the parent, or 0 without one, and as tall as the first tab.
    const int width = parentWidget() ? parentWidget()->width() : 0;
    return QSize(width, tabRect(0).height()).expandedTo(QApplication::globalStrut());
}

QSize TabBar::minimumSizeHint() const
{
    const int last = count() - 1;
    // With the example widths the last tab ends at 230 + 60, so the minimum width is 290.
    const int width = last >= 0 ? tabRect(last).right() + 1 : 0;
    return QSize(width, tabRect(0).height()).expandedTo(QApplication::globalStrut());
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press in the gap or outside every tab leaves pressedIndex at -1 and selects nothing.
    pressedIndex = tabAt(event->pos());
    if (pressedIndex < 0 || pressedIndex >= count())
        return;
    // Where the style selects on release, the press only repaints the pressed tab.
    if (style()->styleHint(QStyle::SH_TabBar_SelectMouseType, nullptr, this) == event->type())
        setCurrentIndex(pressedIndex);
    else
        repaint(tabRect(pressedIndex));
}

void TabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    int index = tabAt(event->pos());
    if (index != pressedIndex)
        index = -1;
    pressedIndex = -1;
    if (style()->styleHint(QStyle::SH_TabBar_SelectMouseType, nullptr, this)
            == QEvent::MouseButtonRelease
        && index >= 0) {
        setCurrentIndex(index);
    }
}

// The strip of thickness overlap along the edge that faces the pages; for a north bar of 300 by 30
// with overlap 2 it is (0, 28, 300, 2).
static QRect baseOverlapRect(QTabBar::Shape shape, const QSize &size, int overlap)
{
    switch (shape) {
    case QTabBar::RoundedNorth:
    case QTabBar::TriangularNorth:
        return QRect(0, size.height() - overlap, size.width(), overlap);
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth:
        return QRect(0, 0, size.width(), overlap);
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast:
        return QRect(0, 0, overlap, size.height());
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest:
        return QRect(size.width() - overlap, 0, overlap, size.height());
    }
    return QRect();
}

void TabBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)

    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = shape();
    base.documentMode = documentMode();
    QStyleOptionTab overlapOption;
    overlapOption.shape = shape();
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, &overlapOption, this);
    if (parentWidget() && overlap > 0)
        base.rect = baseOverlapRect(shape(), size(), overlap);

    int selected = currentIndex();
    // With the current tab just before the last, tab 0 is drawn as the selected one instead; for
    // example 4 tabs with current 2 give selected 0.
    if (count() == selected + 2)
        selected = 0;

    for (int i = 0; i < count(); ++i)
        base.tabBarRect |= tabRect(i);
    base.selectedTabRect = tabRect(selected);

    QStylePainter painter(this);
    if (drawBase())
        painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab tab;
        initStyleOption(&tab, i);
        tab.rect = tabRect(i);
        // The last tab stands apart, so no tab is drawn as joined to a selected neighbour across
        // that gap.
        if (i == count() - 1)
            tab.selectedPosition = QStyleOptionTab::NotAdjacent;
        else if (i == count() - 2 && tab.selectedPosition == QStyleOptionTab::NextIsSelected)
            tab.selectedPosition = QStyleOptionTab::NotAdjacent;
        if (!(tab.state & QStyle::State_Enabled))
            tab.palette.setCurrentColorGroup(QPalette::Disabled);
        // The selected tab is skipped here and drawn after the loop, on top of its neighbours.
        if (i != selected)
            painter.drawControl(QStyle::CE_TabBarTab, tab);
    }

    if (selected >= 0) {
        QStyleOptionTab tab;
        initStyleOption(&tab, selected);
        tab.rect = tabRect(selected);
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    }
}
