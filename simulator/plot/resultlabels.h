#pragma once

#include <QList>
#include <QVector>

class QLabel;
class QString;

// The eight labels of a current-consumption page that show a run's result:
// the total, its five shares and the battery lifetime in hours and years.
// A label not given (null) is left out.
struct ResultLabels
{
    QLabel *total = nullptr;
    QLabel *fromRf = nullptr;
    QLabel *fromIdle = nullptr;
    QLabel *fromLinkLayer = nullptr;
    QLabel *fromSleeping = nullptr;
    QLabel *fromHostProcessing = nullptr;
    QLabel *lifetimeHours = nullptr;
    QLabel *lifetimeYears = nullptr;

    // In the order above.
    QList<QLabel *> all() const;
    // The same text on all eight ("Calculating...", "-").
    void showText(const QString &text) const;
    // A result (elements 0 idle, 1 radio, 2 link layer, 3 host, 4 sleep,
    // 5 total, in µA) and its battery lifetime: "%1 µA" and "%1" with two
    // decimals, the years as hours / 8760.
    void showResult(const QVector<double> &result, double hours) const;
};
