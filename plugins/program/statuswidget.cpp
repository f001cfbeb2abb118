/*
 * Draws the status lamp: a black-outlined circle centred in the widget, filled red, yellow or
 * green by the stored status. Its tool tip doubles as the status text. setStatus repaints at once,
 * while setStatusValue, the property's writer, only stores the value.
 */
#include "statuswidget.h"

#include <QPainter>

StatusWidget::StatusWidget(QWidget *parent)
    : QWidget(parent)
{
    init();
    setToolTip(tr(""));
}

StatusWidget::StatusWidget(Status status, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
{
    init();
    setToolTip(text);
}

StatusWidget::StatusWidget(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    init();
    setToolTip(text);
}

void StatusWidget::init()
{
    // Marks the contents as static and anchored to the top left, so a resize repaints only the
    // newly shown part.
    setAttribute(Qt::WA_StaticContents);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

void StatusWidget::setStatus(Status status, const QString &text)
{
    m_status = status;
    // repaint() paints at once instead of scheduling like update(), so the new colour shows before
    // the call returns.
    repaint();
    setToolTip(text);
}

QString StatusWidget::statusText() const
{
    return toolTip();
}

void StatusWidget::setStatusText(const QString &text)
{
    setToolTip(text);
}

StatusWidget::Status StatusWidget::status() const
{
    // Stored as an int, so it is cast back to the enum.
    return Status(m_status);
}

void StatusWidget::setStatusValue(Status status)
{
    m_status = status;
}

QSize StatusWidget::sizeHint() const
{
    return QSize(10, 10);
}

void StatusWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setPen(QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // A value outside the three statuses keeps the painter's default empty brush, so only the
    // outline is drawn.
    switch (m_status) {
    case NOT_OK:
        painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
        break;
    case UNKNOWN:
        painter.setBrush(QBrush(Qt::yellow, Qt::SolidPattern));
        break;
    case OK:
        painter.setBrush(QBrush(Qt::green, Qt::SolidPattern));
        break;
    default:
        break;
    }
    const int w = width();
    const int h = height();
    painter.save();
    painter.translate(w / 2, h / 2);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // With the origin at the centre, a 20 by 14 widget gives r = 6 and s = 12: a circle from -6 to
    // 6, one pixel in from the shorter sides.
    const int r = qMin(w / 2 - 1, h / 2 - 1);
    const int s = qMin(w - 2, h - 2);
    painter.drawEllipse(QRect(-r, -r, s, s));
    painter.restore();
}
