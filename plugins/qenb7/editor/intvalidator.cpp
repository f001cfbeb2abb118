/*
 * Checks the text as a decimal integer in two steps. A character test first admits only digits,
 * after an optional leading minus in signed mode. A 64-bit conversion then runs, and its result is
 * compared with the public bounds.
 */
#include "intvalidator.h"

namespace {

// Digits only, at least one: no sign, blank or base prefix slips through
// the number conversion.
bool isDigits(const QStringRef &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

IntValidator::IntValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State IntValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (input.isEmpty())
        return Acceptable;

    bool ok = false;
    if (isUnsigned) {
        if (!isDigits(QStringRef(&input)))
            return Invalid;
        const quint64 value = input.toULongLong(&ok, 10);
        // The conversion fails on overflow, so "18446744073709551616" is refused even when
        // unsignedMax is at its largest.
        return ok && value <= unsignedMax ? Acceptable : Invalid;
    }

    if (input == QLatin1String("-"))
        return Intermediate;
    const bool negative = input.startsWith(QLatin1Char('-'));
    if (!isDigits(input.midRef(negative ? 1 : 0)))
        return Invalid;
    const qint64 value = input.toLongLong(&ok, 10);
    return ok && value >= min && value <= max ? Acceptable : Invalid;
}
