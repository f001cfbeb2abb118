/*
 * Grades a form's connection interval and supervision timeout, colours the highlight widgets by
 * grade and shows one advice text covering both findings. checkConnectionParameters drives the
 * whole path: it reads the inputs through inputValue, grades them, passes each grade to
 * setHighlight and both grades to showConnectionParameterAdvice, which hands its text to
 * setAdviceText. Entries missing from the widget map are read as 0 or skipped, never dereferenced.
 */
#include "connectionparameteradvice.h"

#include <QObject>
#include <QPalette>
#include <QVariant>
#include <QWidget>

const QColor highlightWarningColor(Qt::yellow);
const QColor highlightErrorColor(Qt::red);

static QVariant inputValue(const QMap<int, QObject *> &widgets, int role)
{
    QObject *input = widgets.value(role);
    return input ? input->property("value") : QVariant();
}

static QWidget *widgetAt(const QMap<int, QObject *> &widgets, int role)
{
    // Null for a missing entry or a non-widget, which setHighlight then passes over.
    return qobject_cast<QWidget *>(widgets.value(role));
}

void checkConnectionParameters(QMap<int, QObject *> &widgets, bool skipIntervalCheck,
                               bool skipTimeoutCheck)
{
    const double minInterval = inputValue(widgets, MinIntervalValue).toDouble();
    const double maxInterval = inputValue(widgets, MaxIntervalValue).toDouble();
    const int slaveLatency = inputValue(widgets, SlaveLatencyValue).toInt();
    const int timeout = inputValue(widgets, TimeoutValue).toInt();

    const int intervalGrade = skipIntervalCheck ? 0 : gradeConnectionInterval(minInterval, maxInterval);
    const int timeoutGrade =
        skipTimeoutCheck ? 0 : gradeSupervisionTimeout(maxInterval, slaveLatency, timeout);

    setHighlight(intervalGrade, widgetAt(widgets, MinIntervalHighlight));
    setHighlight(intervalGrade, widgetAt(widgets, MaxIntervalHighlight));
    setHighlight(timeoutGrade, widgetAt(widgets, TimeoutHighlight));
    showConnectionParameterAdvice(intervalGrade, timeoutGrade, widgets.value(AdviceLabel));
}

void checkConnectionParameters(const QMap<int, QWidget *> &widgets, bool skipIntervalCheck,
                               bool skipTimeoutCheck)
{
    QMap<int, QObject *> objects;
    // Each QWidget pointer converts to QObject, so both kinds of form share one check.
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it)
        objects.insert(it.key(), it.value());
    checkConnectionParameters(objects, skipIntervalCheck, skipTimeoutCheck);
}

int gradeConnectionInterval(double minInterval, double maxInterval)
{
    return minInterval > maxInterval ? 3 : 0;
}

int gradeSupervisionTimeout(double maxInterval, int slaveLatency, int timeout)
{
    // Example: max interval 50 with latency 4 gives 250. A timeout of 250 grades 3, 700 grades 1
    // (not above 750), 800 grades 0 and 7000 grades 2. The error test comes first, so a timeout
    // above 6000 that is not longer than the effective interval grades 3, not 2.
    const double effectiveInterval = (double(slaveLatency) + 1.0) * maxInterval;
    if (effectiveInterval >= timeout)
        return 3;
    if (timeout > 6000)
        return 2;
    if (timeout <= 3.0 * effectiveInterval)
        return 1;
    return 0;
}

void setHighlight(int grade, QWidget *widget)
{
    if (!widget)
        return;
    // Any other grade, 0 included, turns the fill off so the widget's normal background shows
    // again; the brush set earlier stays in its palette unused.
    if (grade != 1 && grade != 2 && grade != 3) {
        widget->setAutoFillBackground(false);
        return;
    }
    // Grades 1 and 2 share the warning colour.
    const QColor &color = grade == 3 ? highlightErrorColor : highlightWarningColor;
    QPalette palette = widget->palette();
    palette.setBrush(widget->backgroundRole(), QBrush(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void showConnectionParameterAdvice(int intervalGrade, int timeoutGrade, QObject *label)
{
    QString text;
    if (intervalGrade == 3) {
        text = QObject::tr("The minimum and maximum connection values are not appropriate. "
                           "The minimum is larger than the maximum.");
    }
    // The line break is added only when both an interval text and a timeout text are present.
    if (!text.isEmpty() && timeoutGrade != 0)
        text += QLatin1Char('\n');
    switch (timeoutGrade) {
    case 1:
        text += QObject::tr("The connection timeout is recommended to be at least 3 times the "
                            "maximum connection interval. Remember to take slave latency into "
                            "consideration.");
        break;
    case 2:
        text += QObject::tr("To ensure compatibilit?y with products from Apple Inc., the "
                            "connection timeout is recommended to be a maximum of 6 seconds.");
        break;
    case 3:
        text += QObject::tr("The connection timeout must be larger than the maximum connection "
                            "interval.");
        break;
    default:
        break;
    }
    setAdviceText(label, text);
}

void setAdviceText(QObject *label, const QString &text)
{
    if (!label)
        return;
    label->setProperty("text", text);
    // A label that is not a widget only gets its text property set.
    if (QWidget *widget = qobject_cast<QWidget *>(label))
        widget->setVisible(!text.isEmpty());
}
