#pragma once

#include "doublespinbox.h"

// A DoubleSpinBox that, when an edit by the user finishes, cuts the value
// toward zero to a whole number of single steps (counted from 0, not from
// the minimum). A box left without an edit keeps the value it was given.
class DoubleSpinBoxWithRounding : public DoubleSpinBox
{
    Q_OBJECT

public:
    explicit DoubleSpinBoxWithRounding(QWidget *parent = nullptr);

private slots:
    void roundValueToNearestValid();
};
