/*
 * Pads a short run of hex digits with leading zeros on fixup, so with four digits "a" becomes
 * "000a" while "12g" stays as typed.
 */
#include "hexdigitsvalidator.h"

HexDigitsValidator::HexDigitsValidator(int digits, QObject *parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-fA-F0-9]{%1}$").arg(digits)), parent)
    , m_digits(digits)
{
}

void HexDigitsValidator::fixup(QString &input) const
{
    static const QRegularExpression someDigits(QStringLiteral("^[a-fA-F0-9]+$"));
    if (input.size() < m_digits && someDigits.match(input).hasMatch())
        input = input.rightJustified(m_digits, QLatin1Char('0'));
}
