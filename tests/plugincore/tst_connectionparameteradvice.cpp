// Grading, highlighting and advice texts of the connection-parameter check.
#include "connectionparameteradvice.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

// The four expected advice texts. The form rows compare the advice label's text with them exactly,
// and when a row has two findings the interval text comes first, then a newline, then the timeout
// text.
const QString intervalMessage = QStringLiteral(
    "The minimum and maximum connection values are not appropriate. The minimum is larger than the maximum.");
const QString shortTimeoutMessage = QStringLiteral(
    "The connection timeout is recommended to be at least 3 times the maximum connection interval. "
    "Remember to take slave latency into consideration.");
const QString appleMessage = QStringLiteral(
    "To ensure compatibilit?y with products from Apple Inc., the connection timeout is recommended "
    "to be a maximum of 6 seconds.");
const QString timeoutErrorMessage =
    QStringLiteral("The connection timeout must be larger than the maximum connection interval.");

// A settings form as the pages build it: inputs and their caption labels.
struct Form
{
    // The window is the parent of every input and label below, so they are deleted with the Form.
    // It is declared first so it already exists when the member initializers pass it as parent.
    QWidget window;
    QDoubleSpinBox *minInterval = new QDoubleSpinBox(&window);
    QDoubleSpinBox *maxInterval = new QDoubleSpinBox(&window);
    QSpinBox *timeout = new QSpinBox(&window);
    QSpinBox *latency = new QSpinBox(&window);
    QLabel *minLabel = new QLabel(QStringLiteral("Minimum"), &window);
    QLabel *maxLabel = new QLabel(QStringLiteral("Maximum"), &window);
    QLabel *timeoutLabel = new QLabel(QStringLiteral("Timeout"), &window);
    QLabel *latencyLabel = new QLabel(QStringLiteral("Latency"), &window);
    QLabel *advice = new QLabel(&window);

    Form()
    {
        // Spin boxes start with a range of 0 to 99 and would clamp the rows' values, such as 4000
        // or 7000, so each range is widened first.
        minInterval->setRange(0, 10000);
        maxInterval->setRange(0, 10000);
        timeout->setRange(0, 100000);
        latency->setRange(0, 1000);
        // The window is shown so that isVisible on the advice label reports its own state. A child
        // of a hidden window reports false either way.
        window.show();
    }

    // Builds the map from role to widget that is handed to checkConnectionParameters. With
    // withAdvice false the AdviceLabel entry is left out, so the check runs without an advice
    // label.
    QMap<int, QObject *> widgets(bool withAdvice = true)
    {
        QMap<int, QObject *> map{{MinIntervalValue, minInterval}, {MinIntervalHighlight, minLabel},
                                 {MaxIntervalValue, maxInterval}, {MaxIntervalHighlight, maxLabel},
                                 {TimeoutValue, timeout},         {TimeoutHighlight, timeoutLabel},
                                 {SlaveLatencyValue, latency},    {7, latencyLabel}};
        if (withAdvice)
            map.insert(AdviceLabel, advice);
        return map;
    }

    // The same map with each entry cast to QWidget. Every object in it is a widget, so no entry
    // becomes null.
    QMap<int, QWidget *> widgetPointers()
    {
        QMap<int, QWidget *> map;
        const QMap<int, QObject *> objects = widgets();
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            map.insert(it.key(), qobject_cast<QWidget *>(it.value()));
        return map;
    }

    // The values go in through the spin boxes, so they are clamped to the ranges set above before
    // the check reads them.
    void set(double min, double max, int latencyValue, int timeoutValue)
    {
        minInterval->setValue(min);
        maxInterval->setValue(max);
        latency->setValue(latencyValue);
        timeout->setValue(timeoutValue);
    }
};

// "none", "warning" or "error", as the widget shows it.
QString fillOf(const QWidget *widget)
{
    // A label that does not fill its background counts as unhighlighted, whatever its palette
    // holds.
    if (!widget->autoFillBackground())
        return QStringLiteral("none");
    const QPalette palette = widget->palette();
    const QPalette::ColorRole role = widget->backgroundRole();
    // All three colour groups are checked, so a highlight set for only one group reads as "not
    // solid" or "mixed" instead of passing as a warning or error.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (palette.brush(group, role).style() != Qt::SolidPattern)
            return QStringLiteral("not solid");
    }
    const QColor color = palette.color(QPalette::Inactive, role);
    if (palette.color(QPalette::Active, role) != color || palette.color(QPalette::Disabled, role) != color)
        return QStringLiteral("mixed");
    if (color == QColor(Qt::yellow))
        return QStringLiteral("warning");
    if (color == QColor(Qt::red))
        return QStringLiteral("error");
    // Any other solid colour is returned by name, so a failing compare shows which colour it was.
    return color.name();
}

} // namespace

class tst_ConnectionParameterAdvice : public QObject
{
    Q_OBJECT

private slots:
    void grades_data();
    void grades();
    void form_data();
    void form();
    void backToValidValuesClearsEverything();
    void adviceLabelMayBeMissing();
    void unknownGradeSwitchesFillOff();
};

// The rows match an effective interval of max × (1 + latency). For 100 ms with latency 4 that is
// 500, and a timeout of 500 is not above it, so the grade is 3. Above 6000 the grade is 2, at or
// below three times the interval it is 1, and otherwise 0. For example, 7.5 × 3 = 22.5, so 22
// grades 1.
void tst_ConnectionParameterAdvice::grades_data()
{
    QTest::addColumn<double>("maxInterval");
    QTest::addColumn<int>("latency");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("grade");
    QTest::newRow("effective interval equals timeout") << 100.0 << 4 << 500 << 3;
    QTest::newRow("effective interval above timeout") << 100.0 << 0 << 99 << 3;
    QTest::newRow("above 6 seconds") << 100.0 << 0 << 7000 << 2;
    // An effective 4000 × 2 = 8000 is not below 7000, so the error grade wins over the 6-second
    // warning.
    QTest::newRow("error wins over 6 seconds") << 4000.0 << 1 << 7000 << 3;
    QTest::newRow("three times the interval") << 100.0 << 0 << 300 << 1;
    QTest::newRow("just above three times") << 100.0 << 0 << 301 << 0;
    QTest::newRow("6 seconds exactly") << 400.0 << 1 << 6000 << 0;
    QTest::newRow("fractional interval") << 7.5 << 0 << 22 << 1;
}

void tst_ConnectionParameterAdvice::grades()
{
    QFETCH(double, maxInterval);
    QFETCH(int, latency);
    QFETCH(int, timeout);
    QFETCH(int, grade);
    QCOMPARE(gradeSupervisionTimeout(maxInterval, latency, timeout), grade);

    // The interval grade is 3 only when the minimum exceeds the maximum. Equal values and a NaN
    // minimum both grade 0.
    QCOMPARE(gradeConnectionInterval(50, 30), 3);
    QCOMPARE(gradeConnectionInterval(30, 30), 0);
    QCOMPARE(gradeConnectionInterval(30, 50), 0);
    QCOMPARE(gradeConnectionInterval(qQNaN(), 30), 0);
}

// Each row gives the fill expected on both interval labels, the fill on the timeout label and the
// whole advice text. A skipped check leaves its labels unfilled and its text absent.
void tst_ConnectionParameterAdvice::form_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("latency");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("skipInterval");
    QTest::addColumn<bool>("skipTimeout");
    QTest::addColumn<QString>("intervalFill");
    QTest::addColumn<QString>("timeoutFill");
    QTest::addColumn<QString>("advice");

    QTest::newRow("minimum above maximum")
        << 50.0 << 30.0 << 0 << 4000 << false << false << "error" << "none" << intervalMessage;
    QTest::newRow("timeout not above effective interval")
        << 7.5 << 100.0 << 4 << 500 << false << false << "none" << "error" << timeoutErrorMessage;
    QTest::newRow("timeout above 6 seconds")
        << 7.5 << 100.0 << 0 << 7000 << false << false << "none" << "warning" << appleMessage;
    QTest::newRow("timeout short")
        << 7.5 << 100.0 << 0 << 300 << false << false << "none" << "warning" << shortTimeoutMessage;
    QTest::newRow("all fine")
        << 7.5 << 100.0 << 0 << 301 << false << false << "none" << "none" << QString();
    // The values would give the interval error, so the empty result shows the skip flag alone
    // decides.
    QTest::newRow("interval check skipped")
        << 50.0 << 30.0 << 0 << 4000 << true << false << "none" << "none" << QString();
    QTest::newRow("timeout check skipped")
        << 7.5 << 100.0 << 4 << 500 << false << true << "none" << "none" << QString();
    // 150 > 100 gives the interval error. 250 is not above 3 × 100, so the timeout only gets a
    // warning, and both texts appear.
    QTest::newRow("both findings")
        << 150.0 << 100.0 << 0 << 250 << false << false << "error" << "warning"
        << intervalMessage + QLatin1Char('\n') + shortTimeoutMessage;
}

void tst_ConnectionParameterAdvice::form()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, latency);
    QFETCH(int, timeout);
    QFETCH(bool, skipInterval);
    QFETCH(bool, skipTimeout);
    QFETCH(QString, intervalFill);
    QFETCH(QString, timeoutFill);
    QFETCH(QString, advice);

    // Forms hand their widgets over as QObject or as QWidget pointers.
    for (bool widgetMap : {false, true}) {
        // A fresh Form for each pass, so the second pass cannot inherit highlights or advice from
        // the first.
        Form form;
        form.set(min, max, latency, timeout);
        if (widgetMap) {
            checkConnectionParameters(form.widgetPointers(), skipInterval, skipTimeout);
        } else {
            QMap<int, QObject *> widgets = form.widgets();
            checkConnectionParameters(widgets, skipInterval, skipTimeout);
        }

        QCOMPARE(fillOf(form.minLabel), intervalFill);
        QCOMPARE(fillOf(form.maxLabel), intervalFill);
        QCOMPARE(fillOf(form.timeoutLabel), timeoutFill);
        // The latency label is in the map, but no row expects it to be highlighted.
        QCOMPARE(fillOf(form.latencyLabel), QStringLiteral("none"));
        QCOMPARE(form.advice->text(), advice);
        // The advice label is expected to be visible exactly when it has text.
        QCOMPARE(form.advice->isVisible(), !advice.isEmpty());
    }
}

void tst_ConnectionParameterAdvice::backToValidValuesClearsEverything()
{
    Form form;
    QMap<int, QObject *> widgets = form.widgets();
    // These values give both findings, so every label and the advice are set before the second
    // check.
    form.set(150, 100, 0, 250);
    checkConnectionParameters(widgets, false, false);
    QVERIFY(form.advice->isVisible());

    // 4000 is above 3 × 100 and not above 6000 with latency 0, so there is no finding. The check
    // must clear what the earlier call set, not just add to it.
    form.set(7.5, 100, 0, 4000);
    checkConnectionParameters(widgets, false, false);
    QCOMPARE(fillOf(form.minLabel), QStringLiteral("none"));
    QCOMPARE(fillOf(form.maxLabel), QStringLiteral("none"));
    QCOMPARE(fillOf(form.timeoutLabel), QStringLiteral("none"));
    QCOMPARE(form.advice->text(), QString());
    QVERIFY(!form.advice->isVisible());
}

void tst_ConnectionParameterAdvice::adviceLabelMayBeMissing()
{
    Form form;
    // The map has no advice label: the highlight is still expected, and the unused advice label
    // stays empty.
    QMap<int, QObject *> widgets = form.widgets(false);
    form.set(50, 30, 0, 4000);
    checkConnectionParameters(widgets, false, false);
    QCOMPARE(fillOf(form.minLabel), QStringLiteral("error"));
    QCOMPARE(form.advice->text(), QString());

    // The test only passes if these helpers return when given a null label.
    setAdviceText(nullptr, intervalMessage);
    showConnectionParameterAdvice(3, 2, nullptr);
}

void tst_ConnectionParameterAdvice::unknownGradeSwitchesFillOff()
{
    QLabel label;
    // Grade 2 fills yellow. Grades 4 and -1 are expected to switch the fill off rather than keep
    // the earlier colour.
    setHighlight(2, &label);
    QCOMPARE(fillOf(&label), QStringLiteral("warning"));
    setHighlight(4, &label);
    QCOMPARE(fillOf(&label), QStringLiteral("none"));
    setHighlight(-1, &label);
    QCOMPARE(fillOf(&label), QStringLiteral("none"));
    // The exported colours must be the ones fillOf recognises as warning and error.
    QCOMPARE(highlightWarningColor, QColor(Qt::yellow));
    QCOMPARE(highlightErrorColor, QColor(Qt::red));
}

// QTEST_MAIN creates the QApplication the widgets need before any slot runs.
QTEST_MAIN(tst_ConnectionParameterAdvice)
#include "tst_connectionparameteradvice.moc"
