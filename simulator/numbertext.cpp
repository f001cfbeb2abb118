/*
 * Six significant digits when they parse back unchanged, e.g. 0.25; otherwise the shortest text
 * that does, e.g. 0.1234567.
 */
#include "numbertext.h"

#include <QLocale>

QString numberText(double value)
{
    const QString sixDigits = QString::number(value, 'g', 6);
    if (sixDigits.toDouble() == value)
        return sixDigits;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
