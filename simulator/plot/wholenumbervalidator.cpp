/*
 * Accepts only plain digits no larger than top, and lets the empty text through as Intermediate
 * while typing.
 */
#include "wholenumbervalidator.h"

WholeNumberValidator::WholeNumberValidator(int top, QObject *parent)
    : QIntValidator(0, top, parent)
{
}

QValidator::State WholeNumberValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Intermediate;
    for (const QChar c : qAsConst(input)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    }
    bool ok = false;
    // Parsed as 64-bit, so digits past the int range compare against top instead of wrapping.
    const qlonglong value = input.toLongLong(&ok, 10);
    return ok && value <= top() ? Acceptable : Invalid;
}

void WholeNumberValidator::fixup(QString &) const
{
}
