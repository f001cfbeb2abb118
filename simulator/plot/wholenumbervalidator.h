#pragma once

#include <QIntValidator>

// The validator of a current-consumption page's whole-number fields (battery
// charge, clock accuracy, application latency): digits only, the number no
// larger than the top, and the empty text on the way. What the field holds
// is then always the number the page stores and a file keeps: no sign,
// group separator or blank that the conversion would refuse, and no number
// past the top that it would turn into 0.
class WholeNumberValidator : public QIntValidator
{
    Q_OBJECT

public:
    // From 0 to top.
    WholeNumberValidator(int top, QObject *parent);

    State validate(QString &input, int &pos) const override;
    // Leaves the text as it is: every text validate lets in stores as it
    // reads.
    void fixup(QString &input) const override;
};
