#include "plotwidget.h"

#include "currentmodelentry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

namespace {

// The current axis covers every phase current of the chip.
constexpr double CurrentAxisMaximum = 14000.0;

} // namespace

PlotWidget::PlotWidget(QWidget *parent, int mode)
    : QWidget(parent)
    , m_plot(new QwtPlot(this))
    , m_label(new QLabel(this))
    , m_idleEntry(m_entryFactory.create(EntryIdle))
    , m_mode(mode)
{
    auto *layout = new QVBoxLayout(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The pointer is followed without a pressed button.
    m_plot->canvas()->setMouseTracking(true);
    m_plot->setMouseTracking(true);
    setMouseTracking(true);
    // Children such as the description label take the moves over them:
    // leaving the canvas clears the text whichever widget comes next.
    m_plot->canvas()->installEventFilter(this);

    m_label->setWordWrap(true);
    m_label->setMinimumHeight(50);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    layout->addWidget(m_label);
    layout->addWidget(m_plot);
}

PlotWidget::~PlotWidget() = default;

void PlotWidget::plotSegments(const PhaseSpanList &spans, bool showCurrentAxis,
                              const QString &description, int endUs)
{
    m_spans = spans;

    m_plot->setAxisScale(QwtPlot::yLeft, 0.0, CurrentAxisMaximum);
    m_plot->setAxisScale(QwtPlot::xBottom, 0.0, endUs);
    m_plot->enableAxis(QwtPlot::yLeft, showCurrentAxis);
    m_plot->setAutoReplot(true);

    if (!m_legend) {
        m_legend = new QwtLegend;
        m_legend->setFrameStyle(QFrame::Box | QFrame::Sunken);
        m_plot->insertLegend(m_legend, QwtPlot::BottomLegend);
    }

    // Step curve: each point holds its current until the next point (the
    // Inverted steps of Qwt); the last span closes at its end. The chip
    // idles from there to the end of the axis.
    QVector<QPointF> points;
    points.reserve(m_spans.size() + 3);
    for (const PhaseSpan &span : qAsConst(m_spans))
        points.append(QPointF(span.offset, span.current));
    QString title;
    if (!m_spans.isEmpty()) {
        const PhaseSpan &last = m_spans.last();
        const double end = last.offset + last.duration;
        points.append(QPointF(end, last.current));
        if (end < endUs) {
            const double idle = m_idleEntry->current(m_mode);
            points.append(QPointF(end + 1.0, idle));
            points.append(QPointF(endUs, idle));
        }
        title = tr("Time starts at %1s").arg(m_spans.first().sequenceStart / 1000000.0);
    }

    delete m_curve;
    m_curve = new QwtPlotCurve(title);
    m_curve->setSamples(points);
    m_curve->setStyle(QwtPlotCurve::Steps);
    m_curve->setCurveAttribute(QwtPlotCurve::Inverted, true);
    m_curve->attach(m_plot);

    m_plot->replot();
    if (auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas()))
        canvas->replot();
    m_plot->updateLayout();
    m_label->setText(description);
}

void PlotWidget::updateLabel(double timeUs)
{
    if (m_spans.isEmpty())
        return;
    // The span under the pointer is the last one that starts at or before
    // it; before the first start, the first span.
    int under = -1;
    for (int i = 0; i < m_spans.size(); ++i) {
        if (m_spans.at(i).offset > timeUs) {
            under = qMax(i - 1, 0);
            break;
        }
    }
    if (under >= 0) {
        emit mouseOverPlotDescription(m_spans.at(under).description);
        return;
    }
    const PhaseSpan &last = m_spans.last();
    if (timeUs <= last.offset + last.duration) {
        emit mouseOverPlotDescription(last.description);
        return;
    }
    emit mouseOverPlotDescription(tr("<b>Current:</b> %1\u00B5A, <b>Description:</b> Idle")
                                          .arg(m_idleEntry->current(m_mode)));
}

bool PlotWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_plot->canvas() && event->type() == QEvent::Leave)
        emit mouseOverPlotDescription(QString());
    return QWidget::eventFilter(watched, event);
}

void PlotWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *canvas = m_plot->canvas();
    if (!canvas->testAttribute(Qt::WA_UnderMouse)) {
        emit mouseOverPlotDescription(QString());
        return;
    }
    // The canvas map works on the canvas's own pixels.
    const QPoint onCanvas = canvas->mapFrom(this, event->pos());
    updateLabel(m_plot->canvasMap(QwtPlot::xBottom).invTransform(onCanvas.x()));
    QWidget::mouseMoveEvent(event);
}

void PlotWidget::leaveEvent(QEvent *event)
{
    emit mouseOverPlotDescription(QString());
    QWidget::leaveEvent(event);
}
