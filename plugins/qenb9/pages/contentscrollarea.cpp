#include "contentscrollarea.h"

#include <QStyle>
#include <QVBoxLayout>

ContentScrollArea::ContentScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
    // Transparent down to the widget it stands in, which then still paints
    // (pages that set the wizard's buttons as they paint rely on that).
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

ContentScrollArea *ContentScrollArea::wrapLayoutOf(QWidget *widget)
{
    auto *content = new QWidget;
    // Setting a widget's layout on another widget moves it there, with the
    // widgets it lays out.
    if (QLayout *layout = widget->layout())
        content->setLayout(layout);
    auto *area = new ContentScrollArea(content);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

QSize ContentScrollArea::contentMinimumSize() const
{
    const QWidget *content = widget();
    const int frame = 2 * frameWidth();
    if (!content)
        return QSize(frame, frame);
    QSize needed = content->minimumSizeHint().expandedTo(content->minimumSize());
    if (content->hasHeightForWidth())
        needed.setHeight(qMax(needed.height(), content->heightForWidth(qMax(needed.width(), viewport()->width()))));
    return needed + QSize(frame, frame);
}

QSize ContentScrollArea::boundedWithScrollBars(QSize size, const QSize &room) const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool cutAtTheSide = size.width() > room.width();
    if (size.height() > room.height())
        size.rwidth() += bar;
    if (cutAtTheSide)
        size.rheight() += bar;
    return size.boundedTo(room);
}

QSize ContentScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    QSize content(0, 0);
    if (widget())
        content = widget()->sizeHint().expandedTo(widget()->minimumSize()).expandedTo(content);
    return content + QSize(frame, frame);
}
