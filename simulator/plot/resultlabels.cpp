#include "resultlabels.h"

#include <QLabel>

namespace {

QString number(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', 2);
}

QString microampere(double value)
{
    return QStringLiteral("%1 \u00B5A").arg(value, 0, 'f', 2);
}

constexpr double HoursPerYear = 8760;

} // namespace

QList<QLabel *> ResultLabels::all() const
{
    return {total, fromRf, fromIdle, fromLinkLayer, fromSleeping, fromHostProcessing, lifetimeHours, lifetimeYears};
}

void ResultLabels::showText(const QString &text) const
{
    for (QLabel *label : all())
        label->setText(text);
}

void ResultLabels::showResult(const QVector<double> &result, double hours) const
{
    lifetimeHours->setText(number(hours));
    lifetimeYears->setText(number(hours / HoursPerYear));
    total->setText(microampere(result.value(5)));
    fromIdle->setText(microampere(result.value(0)));
    fromRf->setText(microampere(result.value(1)));
    fromLinkLayer->setText(microampere(result.value(2)));
    fromHostProcessing->setText(microampere(result.value(3)));
    fromSleeping->setText(microampere(result.value(4)));
}
