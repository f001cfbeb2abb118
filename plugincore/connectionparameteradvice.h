#pragma once

#include <QColor>
#include <QMap>
#include <QString>

class QObject;
class QWidget;

// Checks of the Bluetooth low energy connection parameters a settings page
// shows: they grade the findings, colour the offending widgets and show an
// advice text. Grades: 0 nothing to say, 1 timeout short for interval and
// latency, 2 timeout above 6 seconds (both advice, warning colour), 3 error
// (error colour). Intervals and timeout are in the same unit (milliseconds).

// Keys of the widget map handed to checkConnectionParameters. Key 7 is not
// read; AdviceLabel may be missing.
enum ConnectionParameterRole {
    MinIntervalValue = 0,
    MinIntervalHighlight = 1,
    MaxIntervalValue = 2,
    MaxIntervalHighlight = 3,
    TimeoutValue = 4,
    TimeoutHighlight = 5,
    SlaveLatencyValue = 6,
    AdviceLabel = 8
};

extern const QColor highlightWarningColor;
extern const QColor highlightErrorColor;

// Reads the "value" properties of the inputs, grades them (a check that is
// skipped grades 0), highlights the widgets and shows the advice.
void checkConnectionParameters(QMap<int, QObject *> &widgets, bool skipIntervalCheck,
                               bool skipTimeoutCheck);
// The same for a form that keeps its widgets in a map of QWidget pointers.
void checkConnectionParameters(const QMap<int, QWidget *> &widgets, bool skipIntervalCheck,
                               bool skipTimeoutCheck);
int gradeConnectionInterval(double minInterval, double maxInterval);
int gradeSupervisionTimeout(double maxInterval, int slaveLatency, int timeout);
void setHighlight(int grade, QWidget *widget);
void showConnectionParameterAdvice(int intervalGrade, int timeoutGrade, QObject *label);
// Sets the label's "text" and shows the label exactly when text is not empty.
void setAdviceText(QObject *label, const QString &text);
