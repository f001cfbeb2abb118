#pragma once

#include <QRegularExpressionValidator>

// Lets only hexadecimal digits into a 16-bit UUID field: four digits are
// acceptable, fewer are accepted while typing, anything else is refused.
class UUIDValidator : public QRegularExpressionValidator
{
public:
    explicit UUIDValidator(QObject *parent);
};
