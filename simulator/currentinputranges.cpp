#include "currentinputranges.h"

#include <QString>

#include <algorithm>
#include <cmath>

double CurrentInputRanges::Box::bounded(double value) const
{
    if (std::isnan(value))
        value = 0;
    // Rounded through the text of the decimals, as a spin box rounds.
    if (std::isfinite(value))
        value = QString::number(value, 'f', decimals).toDouble();
    return std::clamp(value, minimum, maximum);
}
