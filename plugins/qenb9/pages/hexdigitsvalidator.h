#pragma once

#include <QRegularExpressionValidator>

// Takes exactly a given number of hexadecimal digits, either case. When
// editing ends on fewer digits, the number is completed with leading zeros
// (12 becomes 0012 for four digits); anything else is left to the editor.
class HexDigitsValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    explicit HexDigitsValidator(int digits, QObject *parent = nullptr);

    void fixup(QString &input) const override;

private:
    int m_digits;
};
