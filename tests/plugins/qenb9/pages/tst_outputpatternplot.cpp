// The waveform of an output pattern, drawn from the configuration's pattern
// model.
#include "outputpatternplot.h"

#include <outputpatternmodel.h>
#include <outputpatternrecord.h>
#include <qenb9data.h>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QTest>

using R = OutputPatternRecord;

namespace {

// Returns the one curve of the plot's QwtPlot, or nullptr when the plot holds no curve or more
// than one. The helpers below dereference the result, so every check here depends on the plot
// keeping exactly one curve.
QwtPlotCurve *curveOf(const OutputPatternPlot &plot)
{
    auto *qwtPlot = plot.findChild<QwtPlot *>();
    const QwtPlotItemList curves = qwtPlot->itemList(QwtPlotItem::Rtti_PlotCurve);
    return curves.size() == 1 ? static_cast<QwtPlotCurve *>(curves.first()) : nullptr;
}

// The curve's points as "x,y x,y …".
QString pointsOf(const OutputPatternPlot &plot)
{
    QStringList points;
    // Each sample is printed with QString::arg(double), which uses six significant digits: 1350
    // prints as "1350" and 12000 as "12000". A time of a million or more would print in exponent
    // form and no longer match the expected strings.
    const QwtSeriesData<QPointF> *series = curveOf(plot)->data();
    for (size_t i = 0; i < series->size(); ++i)
        points << QStringLiteral("%1,%2").arg(series->sample(i).x()).arg(series->sample(i).y());
    return points.join(' ');
}

// Finds the legend entry through the curve's item info, so the text comes from the legend widget
// itself and not from the curve's title. When the legend has no label for the curve, the result is
// an empty string.
QString legendOf(const OutputPatternPlot &plot)
{
    auto *qwtPlot = plot.findChild<QwtPlot *>();
    auto *legend = qobject_cast<QwtLegend *>(qwtPlot->legend());
    auto *label = qobject_cast<QwtLegendLabel *>(legend->legendWidget(qwtPlot->itemToInfo(curveOf(plot))));
    return label ? label->text().text() : QString();
}

// Reads the current scale division of the bottom axis, so the bounds are the range the plot chose
// and not the curve's own extent.
QPair<double, double> timeAxisOf(const OutputPatternPlot &plot)
{
    const QwtScaleDiv scale = plot.findChild<QwtPlot *>()->axisScaleDiv(QwtPlot::xBottom);
    return {scale.lowerBound(), scale.upperBound()};
}

// Column and value pairs as "column=value", stored in turn.
void setFields(int row, const QStringList &fields)
{
    // The edits go straight into the shared data's pattern model. The plot is not involved, so a
    // plot built after this call sees them.
    OutputPatternModel *model = QenB9Data::instance()->outputPatternModel();
    for (const QString &field : fields) {
        // section('=', 1) keeps everything after the first '=', so a value may itself contain '='.
        const int column = field.section('=', 0, 0).toInt();
        const QString value = field.section('=', 1);
        // QVERIFY only returns from this helper. A rejected edit is recorded as a failure, but the
        // calling test goes on with the fields that follow.
        QVERIFY(model->setData(model->index(row, column), value, Qt::EditRole));
    }
}

} // namespace

class tst_OutputPatternPlot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void waveform_data();
    void waveform();
    void modelWithoutRows();
    void followsTheRow();
};

// The data is a process-wide singleton, so each test starts with no pattern rows.
void tst_OutputPatternPlot::init()
{
    QenB9Data::instance()->clear();
}

void tst_OutputPatternPlot::waveform_data()
{
    // Each entry is "column=value" and is applied to row 0 after the row is added; an empty list
    // leaves the new row's defaults.
    QTest::addColumn<QStringList>("fields"); // on a new pattern row
    QTest::addColumn<QString>("points");
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("unit");

    // A new row: fast, 150 ms on, 300 ms off, three pulses, 3 s period, two
    // trains.
    QTest::newRow("new pattern") << QStringList()
                                 << "0,0"
                                    " 0,1 150,1 150,0 450,0 450,1 600,1 600,0 900,0 900,1 1050,1 1050,0 1350,0"
                                    " 1350,0 3000,0"
                                    " 3000,1 3150,1 3150,0 3450,0 3450,1 3600,1 3600,0 3900,0 3900,1 4050,1"
                                    " 4050,0 4350,0"
                                    " 4350,0 6000,0"
                                 << 6000.0 << "msec";
    // A zero gap makes each fall and the next rise land on the same time with y 1, for example
    // "50,1 50,1". The line never drops to 0 after the first rise, and the curve ends at 300.
    QTest::newRow("no off time: high throughout")
        << QStringList{"3=50", "4=0"}
        << "0,0 0,1 50,1 50,1 100,1 100,1 150,1 150,1 200,1 200,1 250,1 250,1 300,1" << 300.0 << "msec";
    // With column 6 set to true, the single train shows five pulses of 1 on and 1 off, from 0 to
    // 10, then stays low until 12. In these rows, column 2 set to 0 goes with the unit "sec".
    QTest::newRow("pulses forever: five per train")
        << QStringList{"2=0", "3=1", "4=1", "5=2", "7=12", "8=1", "6=true"}
        << "0,0 0,1 1,1 1,0 2,0 2,1 3,1 3,0 4,0 4,1 5,1 5,0 6,0 6,1 7,1 7,0 8,0 8,1 9,1 9,0 10,0"
           " 10,0 12,0"
        << 12.0 << "sec";
    // With column 9 set to true, five trains repeat every 3. Each train is one pulse of 1, then
    // low to the next start, so the last train ends at 15.
    QTest::newRow("trains forever: five trains")
        << QStringList{"2=0", "3=1", "4=1", "5=1", "7=3", "8=2", "9=true"}
        << "0,0 0,1 1,1 1,0 2,0 2,0 3,0 3,1 4,1 4,0 5,0 5,0 6,0 6,1 7,1 7,0 8,0 8,0 9,0"
           " 9,1 10,1 10,0 11,0 11,0 12,0 12,1 13,1 13,0 14,0 14,0 15,0"
        << 15.0 << "sec";
    // A train of 5.4 s: the period of 3 s grows to 6 s with it.
    QTest::newRow("longer train lengthens the period")
        << QStringList{"3=1500"}
        << "0,0 0,1 1500,1 1500,0 1800,0 1800,1 3300,1 3300,0 3600,0 3600,1 5100,1 5100,0 5400,0"
           " 5400,0 6000,0"
           " 6000,1 7500,1 7500,0 7800,0 7800,1 9300,1 9300,0 9600,0 9600,1 11100,1 11100,0 11400,0"
           " 11400,0 12000,0"
        << 12000.0 << "msec";
}

void tst_OutputPatternPlot::waveform()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, points);
    QFETCH(double, end);
    QFETCH(QString, unit);

    // The plot is built only after the row is edited, so its constructor already draws row 0 with
    // these edits.
    QCOMPARE(QenB9Data::instance()->addOutputPattern(), 1);
    setFields(0, fields);
    OutputPatternPlot plot;
    QCOMPARE(pointsOf(plot), points);
    QCOMPARE(timeAxisOf(plot), qMakePair(0.0, end));
    QCOMPARE(curveOf(plot)->title().text(), unit);
    QCOMPARE(legendOf(plot), unit);
    // Besides the points, the test checks the drawing mode: a step curve with the Inverted
    // attribute set.
    QCOMPARE(curveOf(plot)->style(), QwtPlotCurve::Steps);
    QVERIFY(curveOf(plot)->testCurveAttribute(QwtPlotCurve::Inverted));
}

void tst_OutputPatternPlot::modelWithoutRows()
{
    // Nothing to draw: the plot keeps what it has, the first curve.
    OutputPatternPlot plot;
    // With no rows to draw, the plot shows its initial curve: "0,1 2,1", an axis from 0 to 8 and
    // the legend "msec".
    QCOMPARE(pointsOf(plot), QString("0,1 2,1"));
    QCOMPARE(timeAxisOf(plot), qMakePair(0.0, 8.0));
    QCOMPARE(legendOf(plot), QString("msec"));

    QenB9Data::instance()->addOutputPattern();
    plot.setRow(0);
    // After a row exists, setRow(0) redraws it with the default pattern, ending at 6000.
    QCOMPARE(timeAxisOf(plot), qMakePair(0.0, 6000.0));
    QenB9Data::instance()->clear();
    // Row 0 is gone after clear(), so setRow(0) has nothing to draw and the previous axis stays.
    plot.setRow(0);
    QCOMPARE(timeAxisOf(plot), qMakePair(0.0, 6000.0));
}

void tst_OutputPatternPlot::followsTheRow()
{
    QenB9Data::instance()->addOutputPattern();
    QenB9Data::instance()->addOutputPattern();
    setFields(1, {"2=0", "3=2", "4=1", "5=1", "7=3", "8=1"});
    OutputPatternPlot plot;
    // The plot starts on row 0, which keeps the defaults; the edits went to row 1.
    QCOMPARE(timeAxisOf(plot).second, 6000.0);

    plot.setRow(1);
    // Row 1 is drawn as one pulse from 0 to 2, then low until its end at 3.
    QCOMPARE(pointsOf(plot), QString("0,0 0,1 2,1 2,0 3,0"));
    QCOMPARE(legendOf(plot), QString("sec"));
    plot.setRow(0);
    // The legend follows the selected row back to the default unit.
    QCOMPARE(legendOf(plot), QString("msec"));
}

QTEST_MAIN(tst_OutputPatternPlot)
#include "tst_outputpatternplot.moc"
