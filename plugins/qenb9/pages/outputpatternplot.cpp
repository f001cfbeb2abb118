/*
 * Draws one row of the output-pattern model as an on/off step curve in a Qwt plot. The constructor
 * sets up a placeholder curve and axes, then setRow(0) draws the first row. Each later setRow()
 * rebuilds the points from the row's fields, retitles the curve with the row's unit and rescales
 * the time axis to the pattern's length. Nothing is redrawn while the model has no rows.
 */
#include "outputpatternplot.h"

#include <outputpatternmodel.h>
#include <outputpatternrecord.h>
#include <qenb9data.h>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_series_data.h>

#include <QVBoxLayout>

namespace {

// The lowest the waveform is drawn, however little its axes need.
constexpr int MinimumHeight = 200;

} // namespace

OutputPatternPlot::OutputPatternPlot(QWidget *parent)
    : QWidget(parent)
    , m_model(QenB9Data::instance()->outputPatternModel())
    , m_plot(new QwtPlot)
    , m_curve(new QwtPlotCurve(QStringLiteral("msec")))
{
    m_plot->setAxisScale(QwtPlot::yLeft, 0, 1);
    m_plot->setAxisScale(QwtPlot::xBottom, 0, 8);
    m_plot->enableAxis(QwtPlot::xBottom);
    m_plot->setAutoReplot(true);
    m_plot->insertLegend(new QwtLegend, QwtPlot::BottomLegend);

    m_curve->setData(new QwtPointSeriesData(QVector<QPointF>{{0, 1}, {2, 1}}));
    // Steps drawn edge first: each point starts a new level.
    m_curve->setStyle(QwtPlotCurve::Steps);
    m_curve->setCurveAttribute(QwtPlotCurve::Inverted);
    m_curve->attach(m_plot);
    m_plot->replot();

    auto *layout = new QVBoxLayout;
    layout->addWidget(m_plot);
    setLayout(layout);

    setRow(0);
}

QSize OutputPatternPlot::minimumSizeHint() const
{
    return QWidget::minimumSizeHint().expandedTo(QSize(0, MinimumHeight));
}

void OutputPatternPlot::setRow(int row)
{
    m_row = row;
    updatePlot();
}

void OutputPatternPlot::updatePlot()
{
    using R = OutputPatternRecord;
    if (m_model->rowCount() == 0)
        return;
    const auto field = [this](int column) { return m_model->index(m_row, column).data(); };

    const int type = field(R::PatternType).toInt();
    int n = field(R::TrainCount).toInt();
    const int t1 = field(R::T1).toInt();
    const int t2 = field(R::T2).toInt();
    int s = field(R::SleepTime).toInt();
    int m = field(R::PulseRepeat).toInt();
    const bool pulseForever = field(R::PulseForever).toBool();
    const bool pulseTrainForever = field(R::PulseTrainForever).toBool();

    // A fast pattern counts its pulses in milliseconds, the sleep in seconds.
    if (type == 1)
        s *= 1000;
    // Endless pulsing draws five pulses per train; a zero count without it draws a single pulse in
    // a single train.
    if (pulseForever) {
        n = 5;
    } else if (n == 0) {
        n = 1;
        m = 1;
    }
    if (pulseTrainForever)
        m = 5;
    // The gap fills what is left of the sleep period after the train's pulses. It is zero when
    // pulses have no off time or already reach that period. Example: t1 100, t2 50, n 2 and sleep
    // 500 give a gap of 500 − 300 = 200.
    const int gap = t2 == 0 ? 0 : qMax(0, s - (t1 + t2) * n);

    QVector<QPointF> points{{0, 0}};
    int x = 0;
    for (int train = 0; train < m; ++train) {
        for (int pulse = 0; pulse < n; ++pulse) {
            points << QPointF(x, 1) << QPointF(x + t1, 1);
            if (t2 != 0)
                points << QPointF(x + t1, 0) << QPointF(x + t1 + t2, 0);
            x += t1 + t2;
        }
        if (gap != 0) {
            points << QPointF(x, 0) << QPointF(x + gap, 0);
            x += gap;
        }
    }

    m_curve->setTitle(m_model->index(m_row, R::T1).data(R::UnitRole).toString());
    m_curve->setData(new QwtPointSeriesData(points));
    m_curve->detach();
    m_curve->attach(m_plot);
    m_plot->replot();
    // With one train of that example, x ends at 500, so the time axis runs from 0 to 500.
    m_plot->setAxisScale(QwtPlot::xBottom, 0, x);
    m_plot->replot();
    m_plot->updateLayout();
}
