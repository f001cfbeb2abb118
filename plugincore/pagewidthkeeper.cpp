/*
 * Widens a page's width limits to what its layout's minimum size needs. The constructor applies
 * them once, and an event filter on the page reapplies them on each layout request.
 */
#include "pagewidthkeeper.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

PageWidthKeeper::PageWidthKeeper(QWidget *page, int minimumWidth, int maximumWidth)
    : QObject(page)
    , m_page(page)
    , m_minimumWidth(minimumWidth)
    , m_maximumWidth(maximumWidth)
{
    update();
    page->installEventFilter(this);
}

bool PageWidthKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // A change of any size below the page reaches it as a layout request.
    if (watched == m_page && event->type() == QEvent::LayoutRequest)
        update();
    return QObject::eventFilter(watched, event);
}

void PageWidthKeeper::update()
{
    // Example: with limits 300 and 600 and a layout needing 700, both limits become 700.
    const int needed = m_page->layout() ? m_page->layout()->totalMinimumSize().width() : 0;
    m_page->setMinimumWidth(qMax(m_minimumWidth, needed));
    m_page->setMaximumWidth(qMax(m_maximumWidth, needed));
}
