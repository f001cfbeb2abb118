// PlotWidget on Qwt, offscreen: the curve's points, axes and legend, the
// current drawn over each phase, and the hover texts for a time and for the
// pointer over the canvas.
#define QTEST_QPA_MOUSE_HANDLING  // mouse events through the window (enter, leave, under mouse)

#include "parametertable.h"
#include "plotphases.h"
#include "plotwidget.h"
#include "simulatorplotclass.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

namespace {

// The hover text after the last span (no blank before the unit).
QString idleText(const QString &current)
{
    return QStringLiteral("<b>Current:</b> %1\u00B5A, <b>Description:</b> Idle").arg(current);
}

// Step phases of the given lengths as one sequence's spans for mode.
PhaseSpanList spansOf(const QList<int> &durations, int mode = 0)
{
    const QList<CurrentModelEntry *> phases = stepPhases(durations);
    SimulatorPlotClass process(phases);
    qDeleteAll(phases);
    return process.plotSegments(mode, true).value(0);
}

QwtPlot *plotOf(const PlotWidget &widget)
{
    return widget.findChild<QwtPlot *>();
}

QwtPlotCurve *curveOf(const PlotWidget &widget)
{
    const QwtPlotItemList curves = plotOf(widget)->itemList(QwtPlotItem::Rtti_PlotCurve);
    return curves.size() == 1 ? static_cast<QwtPlotCurve *>(curves.first()) : nullptr;
}

QString pointsOf(const QwtPlotCurve *curve)
{
    QStringList points;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        points.append(QStringLiteral("(%1,%2)").arg(curve->sample(int(i)).x()).arg(
                curve->sample(int(i)).y()));
    return points.join(QLatin1Char(' '));
}

QString legendText(const PlotWidget &widget, QwtPlotCurve *curve)
{
    auto *legend = qobject_cast<QwtLegend *>(plotOf(widget)->legend());
    if (!legend)
        return QStringLiteral("<no legend>");
    const QList<QWidget *> labels = legend->legendWidgets(plotOf(widget)->itemToInfo(curve));
    auto *label = labels.size() == 1 ? qobject_cast<QwtLegendLabel *>(labels.first()) : nullptr;
    return label ? label->text().text() : QStringLiteral("<no label>");
}

// The pixel (in the widget) over time µs on the x axis, at the canvas's
// vertical middle.
QPoint pixelAt(const PlotWidget &widget, double timeUs)
{
    QwtPlot *plot = plotOf(widget);
    const int x = qRound(plot->canvasMap(QwtPlot::xBottom).transform(timeUs));
    return plot->canvas()->mapTo(const_cast<PlotWidget *>(&widget),
                                 QPoint(x, plot->canvas()->height() / 2));
}

// The window system tells a window that the pointer came in at pos (the
// window then tells the widget under it); moves follow from there.
void pointerEnters(QWidget *window, const QPoint &pos)
{
    QEnterEvent enter(pos, pos, window->mapToGlobal(pos));
    QCoreApplication::sendEvent(window->windowHandle(), &enter);
}

} // namespace

class tst_PlotWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void curve_data();
    void curve();
    void drawnCurrentFollowsThePhases();
    void hoverTexts_data();
    void hoverTexts();
    void nothingToNameWithoutSpans();
    void pointer_data();
    void pointer();
};

void tst_PlotWidget::init()
{
    delete ParameterTable::instance();
    ParameterTable *table = ParameterTable::instance();
    table->setValue(17, 1500.0);  // host processing, mode 0
    table->setValue(18, 2500.0);  // mode 1
    table->setValue(19, 2.5);     // idle, mode 0
    table->setValue(20, 3.25);    // mode 1
    table->setValue(56, 0.1);     // connection interval
}

void tst_PlotWidget::curve_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("sequenceStart");
    QTest::addColumn<int>("endUs");
    QTest::addColumn<bool>("showCurrentAxis");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("legend");

    // Spans 100, 50, 200 µs at 0, 100, 150: the last ends at 350.
    QTest::newRow("idle up to the end of the axis")
            << 0 << 0.0 << 1000 << false
            << "(0,1500) (100,1500) (150,1500) (350,1500) (351,2.5) (1000,2.5)"
            << "Time starts at 0s";
    QTest::newRow("idle current of mode 1")
            << 1 << 500000.0 << 1000 << false
            << "(0,2500) (100,2500) (150,2500) (350,2500) (351,3.25) (1000,3.25)"
            << "Time starts at 0.5s";
    QTest::newRow("last span ends at the axis end: no idle points")
            << 0 << 1234567.0 << 350 << true
            << "(0,1500) (100,1500) (150,1500) (350,1500)"
            << "Time starts at 1.23457s";
}

void tst_PlotWidget::curve()
{
    QFETCH(int, mode);
    QFETCH(double, sequenceStart);
    QFETCH(int, endUs);
    QFETCH(bool, showCurrentAxis);
    QFETCH(QString, points);
    QFETCH(QString, legend);

    PhaseSpanList spans = spansOf({100, 50, 200}, mode);
    for (PhaseSpan &span : spans)
        span.sequenceStart = sequenceStart;

    PlotWidget widget(nullptr, mode);
    widget.plotSegments(spans, showCurrentAxis, QStringLiteral("Payload sent over air."), endUs);

    QwtPlotCurve *curve = curveOf(widget);
    QVERIFY(curve);
    QCOMPARE(pointsOf(curve), points);
    QCOMPARE(curve->style(), QwtPlotCurve::Steps);
    QCOMPARE(curve->title().text(), legend);
    QCOMPARE(legendText(widget, curve), legend);
    QCOMPARE(plotOf(widget)->axisEnabled(QwtPlot::yLeft), showCurrentAxis);
    QCOMPARE(plotOf(widget)->axisScaleDiv(QwtPlot::xBottom).upperBound(), double(endUs));
    QCOMPARE(plotOf(widget)->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 0.0);
    QCOMPARE(plotOf(widget)->axisScaleDiv(QwtPlot::yLeft).upperBound(), 14000.0);
    QCOMPARE(widget.findChild<QLabel *>()->text(), QStringLiteral("Payload sent over air."));
    QVERIFY(widget.findChild<QLabel *>()->wordWrap());
}

// Rendered, each phase's current stands over its own time (the step holds a
// point's value up to the next point), and the idle current follows.
void tst_PlotWidget::drawnCurrentFollowsThePhases()
{
    ParameterTable::instance()->setValue(19, 3000.0);
    PhaseSpanList spans = spansOf({300, 200, 500});
    spans[0].current = 12000.0;
    spans[1].current = 4000.0;
    spans[2].current = 8000.0;

    PlotWidget widget(nullptr, 0);
    widget.resize(700, 500);
    widget.plotSegments(spans, true, QString(), 1500);
    QPen pen(Qt::red, 1);
    curveOf(widget)->setPen(pen);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    plotOf(widget)->replot();

    QwtPlot *plot = plotOf(widget);
    const QImage image = plot->canvas()->grab().toImage();
    const QwtScaleMap xMap = plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = plot->canvasMap(QwtPlot::yLeft);
    // One pixel of the current axis is about 14000 / canvas height µA.
    const double tolerance = 2 * 14000.0 / image.height();
    const QList<QPair<double, double>> expected = {
            {150, 12000}, {400, 4000}, {750, 8000}, {1200, 3000}};
    for (const auto &timeAndCurrent : expected) {
        const int x = qRound(xMap.transform(timeAndCurrent.first));
        QList<double> drawn;
        for (int y = 0; y < image.height(); ++y) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 80 && colour.blue() < 80)
                drawn.append(yMap.invTransform(y));
        }
        QVERIFY2(drawn.size() == 1 || drawn.size() == 2,
                 qPrintable(QStringLiteral("%1 µs: %2 pixels").arg(timeAndCurrent.first).arg(
                         drawn.size())));
        QVERIFY2(qAbs(drawn.first() - timeAndCurrent.second) <= tolerance,
                 qPrintable(QStringLiteral("%1 µs: drawn at %2 µA")
                                    .arg(timeAndCurrent.first)
                                    .arg(drawn.first())));
    }
}

void tst_PlotWidget::hoverTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("timeUs");
    QTest::addColumn<QString>("text");

    // Spans 100, 50, 200 µs at 0, 100, 150: the last ends at 350.
    QTest::newRow("before the first start") << 0 << -10.0 << stepText(1500, 100);
    QTest::newRow("at the first start") << 0 << 0.0 << stepText(1500, 100);
    QTest::newRow("inside the first") << 0 << 99.5 << stepText(1500, 100);
    QTest::newRow("at the second start") << 0 << 100.0 << stepText(1500, 50);
    QTest::newRow("inside the last") << 0 << 200.0 << stepText(1500, 200);
    QTest::newRow("exactly at the last end") << 0 << 350.0 << stepText(1500, 200);
    QTest::newRow("1 µs after the last end")
            << 0 << 351.0 << idleText("2.5");
    QTest::newRow("idle in mode 1")
            << 1 << 900.0 << idleText("3.25");
    QTest::newRow("a phase in mode 1") << 1 << 120.0 << stepText(2500, 50);
}

void tst_PlotWidget::hoverTexts()
{
    QFETCH(int, mode);
    QFETCH(double, timeUs);
    QFETCH(QString, text);

    PlotWidget widget(nullptr, mode);
    widget.plotSegments(spansOf({100, 50, 200}, mode), false, QString(), 1000);
    QSignalSpy spy(&widget, &PlotWidget::mouseOverPlotDescription);
    widget.updateLabel(timeUs);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), text);
}

void tst_PlotWidget::nothingToNameWithoutSpans()
{
    PlotWidget widget(nullptr, 0);
    QSignalSpy spy(&widget, &PlotWidget::mouseOverPlotDescription);
    widget.updateLabel(10.0);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!curveOf(widget));
    QVERIFY(!plotOf(widget)->legend());
}

void tst_PlotWidget::pointer_data()
{
    QTest::addColumn<bool>("showCurrentAxis");
    QTest::newRow("as the dialogs show it") << false;
    // The axis moves the canvas within the plot: times are read on the canvas.
    QTest::newRow("with the current axis") << true;
}

// The pointer over the canvas names the phase under it, also a short one;
// over the description label and outside the widget the text is empty.
void tst_PlotWidget::pointer()
{
    QFETCH(bool, showCurrentAxis);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *widget = new PlotWidget(&window, 0);
    auto *below = new QLabel(QStringLiteral("below"), &window);
    below->setMinimumHeight(60);
    layout->addWidget(widget);
    layout->addWidget(below);
    window.resize(800, 500);

    // 1000 µs over about 750 pixels: the 20 µs phase is some 15 pixels wide.
    widget->plotSegments(spansOf({480, 20, 400}), showCurrentAxis, QStringLiteral("Event"), 1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(widget, &PlotWidget::mouseOverPlotDescription);
    pointerEnters(&window, widget->mapTo(&window, pixelAt(*widget, 240)));

    const QList<QPair<double, QString>> stops = {
            {240, stepText(1500, 480)},
            {490, stepText(1500, 20)},
            {700, stepText(1500, 400)},
            {950, idleText("2.5")}};
    for (const auto &stop : stops) {
        spy.clear();
        QTest::mouseMove(widget, pixelAt(*widget, stop.first));
        QVERIFY2(!spy.isEmpty(), qPrintable(QString::number(stop.first)));
        QCOMPARE(spy.last().first().toString(), stop.second);
    }

    spy.clear();
    QTest::mouseMove(widget, widget->findChild<QLabel *>()->geometry().center());
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().first().toString(), QString());

    QTest::mouseMove(widget, pixelAt(*widget, 490));
    spy.clear();
    QTest::mouseMove(&window, below->geometry().center());
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().first().toString(), QString());
}

QTEST_MAIN(tst_PlotWidget)
#include "tst_plotwidget.moc"
