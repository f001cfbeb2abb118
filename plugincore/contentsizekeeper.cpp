#include "contentsizekeeper.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QToolBox>
#include <QWidget>

ContentSizeKeeper::ContentSizeKeeper(QWidget *widget, const QSize &minimumSize, int maximumWidth)
    : QObject(widget)
    , m_widget(widget)
    , m_minimumSize(minimumSize)
    , m_maximumWidth(maximumWidth)
{
    update();
    widget->installEventFilter(this);
    // A tool box's pages lie in scroll areas of their own: their changes
    // stop there.
    if (auto *box = qobject_cast<QToolBox *>(widget)) {
        for (int i = 0; i < box->count(); ++i)
            box->widget(i)->installEventFilter(this);
    }
}

bool ContentSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // A change of any size below the widget reaches it as a layout request.
    if (event->type() == QEvent::LayoutRequest)
        update();
    return QObject::eventFilter(watched, event);
}

QSize ContentSizeKeeper::neededSize() const
{
    // A tool box would let a page be cut at the side (its scroll area
    // scrolls): it needs the room of its widest page, and of a scroll bar
    // for a page taller than the box.
    if (auto *box = qobject_cast<QToolBox *>(m_widget)) {
        int width = 0;
        for (int i = 0; i < box->count(); ++i) {
            QWidget *page = box->widget(i);
            QWidget *viewport = page->parentWidget();
            auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
            width = qMax(width, page->minimumSizeHint().width() + (area ? 2 * area->frameWidth() : 0));
        }
        width += box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box) + 2 * box->frameWidth();
        return QSize(width, box->layout()->totalMinimumSize().height());
    }
    return m_widget->layout() ? m_widget->layout()->totalMinimumSize() : m_widget->minimumSizeHint();
}

void ContentSizeKeeper::update()
{
    const QSize needed = neededSize();
    m_widget->setMinimumSize(m_minimumSize.expandedTo(needed));
    m_widget->setMaximumWidth(qMax(m_maximumWidth, needed.width()));
}
