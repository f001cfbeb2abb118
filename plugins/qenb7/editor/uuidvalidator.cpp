/*
 * Accepts exactly four hexadecimal digits, in either letter case.
 */
#include "uuidvalidator.h"

UUIDValidator::UUIDValidator(QObject *parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Fa-f0-9]{4}")), parent)
{
}
