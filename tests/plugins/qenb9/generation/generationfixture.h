#pragma once

// The configuration generation's tests: a reporter that keeps failures, and
// configurations to generate from.

#include "configurationdocument.h"
#include "generateconfiguration.h"
#include "generationreporter.h"
#include "outputpatternmodel.h"
#include "qenb9data.h"

#include <QStringList>
#include <QVariantMap>

// Keeps what failed generations reported instead of showing the dialog.
class RecordingReporter : public GenerationReporter
{
public:
    void generationFailed(const QString &report, const QString &log) override
    {
        reports << report;
        logs << log;
    }

    QStringList reports;
    QStringList logs;
};

inline void setProperties(QObject *object, const QVariantMap &properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        object->setProperty(it.key().toLatin1().constData(), it.value());
}

// An output group: which of pin 1, 2, 3 and PWM take part ("TFFT"), their
// polarities and the pattern each plays, every name behind prefix.
inline QVariantMap outputGroup(const QString &enabled, const QList<int> &polarities,
                               const QList<int> &patterns, const QString &prefix = QString())
{
    static const char *const outputs[] = {"1", "2", "3", "pwm"};
    static const char *const patternNames[] = {"Pin1", "Pin2", "Pin3", "PWM"};
    QVariantMap group;
    for (int i = 0; i < 4; ++i) {
        const QString output = QLatin1String(outputs[i]);
        const QString switched = i < 3 ? QStringLiteral("pin") + output : output;
        const QString pattern = QLatin1String(patternNames[i]);
        group[prefix + switched + QStringLiteral("enabled")] = enabled.at(i) == QLatin1Char('T');
        group[prefix + QStringLiteral("outputpolarity") + output] = polarities.value(i);
        group[prefix + QStringLiteral("outputpattern") + pattern] = patterns.value(i);
    }
    return group;
}

// An empty configuration: no patterns, input patterns or notifications, and
// no settings on any object.
inline void clearConfiguration()
{
    QenB9Data *data = QenB9Data::instance();
    data->clear();
    data->setFileName(QString());
}

// Appends a pattern and sets its fields in an order that lets every limit
// take the value (type and times before the counts and the sleep time).
inline int addPattern(int type, int t1, int t2, int trainCount, int sleepTime, int pulseRepeat,
                      bool pulseForever, bool pulseTrainForever, double frequency)
{
    using R = OutputPatternRecord;
    OutputPatternModel *model = QenB9Data::instance()->outputPatternModel();
    const int row = QenB9Data::instance()->addOutputPattern() - 1;
    const QList<QPair<int, QVariant>> fields = {
        {R::PatternType, type},   {R::T1, t1},
        {R::T2, t2},              {R::TrainCount, trainCount},
        {R::PulseRepeat, pulseRepeat}, {R::PulseForever, pulseForever},
        {R::PulseTrainForever, pulseTrainForever}, {R::SleepTime, sleepTime},
        {R::PwmFrequency, frequency}};
    for (const auto &field : fields)
        model->setData(model->index(row, field.first), field.second);
    return row;
}
