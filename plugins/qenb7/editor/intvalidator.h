#pragma once

#include <QValidator>

// Accepts decimal integers within signed or unsigned 64-bit bounds, and the
// empty text. Its owner sets the bounds right after construction. A
// keystroke that takes the value past a bound is refused (there is no
// intermediate state for it); a lone "-" is intermediate in signed mode.
class IntValidator : public QValidator
{
    Q_OBJECT

public:
    explicit IntValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    bool isUnsigned = false;
    qint64 min = 0;
    qint64 max = 0;
    quint64 unsignedMax = 0;
};
