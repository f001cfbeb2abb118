#pragma once

#include <cmath>
#include <limits>

// A parameter needed as a whole number (a length or a byte count) is
// truncated toward zero. Values beyond int cannot be one and are held at
// the range's ends; no number at all counts as 0.
inline int truncatedToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
