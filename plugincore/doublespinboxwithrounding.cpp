#include "doublespinboxwithrounding.h"

#include <algorithm>
#include <cmath>

DoubleSpinBoxWithRounding::DoubleSpinBoxWithRounding(QWidget *parent)
    : DoubleSpinBox(parent)
{
    connect(this, &QDoubleSpinBox::editingFinished,
            this, &DoubleSpinBoxWithRounding::roundValueToNearestValid);
}

void DoubleSpinBoxWithRounding::roundValueToNearestValid()
{
    // A value the program set (a file's, off the grid) is not the user's to
    // round: passing through the box leaves it.
    if (!isEdited())
        return;
    setEdited(false);
    const double step = singleStep();
    if (!(step > 0.0))
        return; // without a step there is no whole number of steps to snap to
    const double steps = value() / step;
    // A value typed exactly on a step (0.3 with step 0.1) divides to a hair
    // below the whole number in binary floating point; it is on that step.
    const double nearest = std::round(steps);
    const double whole = std::fabs(steps - nearest) <= 1e-9 * std::max(1.0, std::fabs(steps))
        ? nearest
        : std::trunc(steps);
    setValue(step * whole);
}
