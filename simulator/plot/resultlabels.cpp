/*
 * Writes a run's result onto the page's result labels: plain numbers and µA currents, each with
 * two fixed decimals, skipping any label left null.
 */
#include "resultlabels.h"

#include <QLabel>
#include <QPair>

namespace {

QString number(double value)
{
    // Width 0 and fixed notation with precision 2, so 3.14159 becomes "3.14" and 2 becomes "2.00".
    return QStringLiteral("%1").arg(value, 0, 'f', 2);
}

QString microampere(double value)
{
    return QStringLiteral("%1 \u00B5A").arg(value, 0, 'f', 2);
}

// 365 days times 24 hours, so 17520 hours shows as "2.00" years.
constexpr double HoursPerYear = 8760;

} // namespace

QList<QLabel *> ResultLabels::all() const
{
    return {total, fromRf, fromIdle, fromLinkLayer, fromSleeping, fromHostProcessing, lifetimeHours, lifetimeYears};
}

void ResultLabels::showText(const QString &text) const
{
    for (QLabel *label : all()) {
        if (label)
            label->setText(text);
    }
}

void ResultLabels::showResult(const QVector<double> &result, double hours) const
{
    // Indices follow the result's layout: 5 is the total and 0 to 4 are the shares. value() gives
    // 0 for a missing index, so a short vector shows "0.00 µA" instead of reading past its end.
    const QList<QPair<QLabel *, QString>> texts{{lifetimeHours, number(hours)},
                                                {lifetimeYears, number(hours / HoursPerYear)},
                                                {total, microampere(result.value(5))},
                                                {fromIdle, microampere(result.value(0))},
                                                {fromRf, microampere(result.value(1))},
                                                {fromLinkLayer, microampere(result.value(2))},
                                                {fromHostProcessing, microampere(result.value(3))},
                                                {fromSleeping, microampere(result.value(4))}};
    for (const auto &text : texts) {
        if (text.first)
            text.first->setText(text.second);
    }
}
