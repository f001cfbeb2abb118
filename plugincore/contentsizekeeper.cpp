#include "contentsizekeeper.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

ContentSizeKeeper::ContentSizeKeeper(QWidget *widget, const QSize &minimumSize, int maximumWidth)
    : QObject(widget)
    , m_widget(widget)
    , m_minimumSize(minimumSize)
    , m_maximumWidth(maximumWidth)
{
    update();
    widget->installEventFilter(this);
}

bool ContentSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // A change of any size below the widget reaches it as a layout request.
    if (watched == m_widget && event->type() == QEvent::LayoutRequest)
        update();
    return QObject::eventFilter(watched, event);
}

void ContentSizeKeeper::update()
{
    const QSize needed =
        m_widget->layout() ? m_widget->layout()->totalMinimumSize() : m_widget->minimumSizeHint();
    m_widget->setMinimumSize(m_minimumSize.expandedTo(needed));
    m_widget->setMaximumWidth(qMax(m_maximumWidth, needed.width()));
}
