/*
 * Converts milliseconds to and from the Bluetooth units of the connection interval and the
 * supervision timeout.
 */
#include "connectionunits.h"

#include <cmath>

namespace {
const double connectionIntervalStep = 1.25;
const double supervisionTimeoutStep = 10;
} // namespace

int connectionIntervalToUnits(double ms)
{
    // A NaN fails both comparisons and is out of range too.
    if (!(ms >= 7.5 && ms <= 4000))
        return -1;
    // Example: 7.6 ms gives 6.08, which truncates to 6 units (7.5 ms); 4000 ms gives 3200.
    return int(ms / connectionIntervalStep);
}

double connectionIntervalToMs(quint16 units)
{
    return units * connectionIntervalStep;
}

double roundConnectionInterval(double ms)
{
    // No range check here: 8.7 ms gives 1.25 × trunc(6.96) = 7.5 ms.
    return connectionIntervalStep * std::trunc(ms / connectionIntervalStep);
}

int supervisionTimeoutToUnits(double ms)
{
    if (!(ms >= 100 && ms <= 32000))
        return -1;
    return int(ms / supervisionTimeoutStep);
}

int supervisionTimeoutToMs(quint16 units)
{
    // Example: 3200 units give 32000 ms.
    return units * int(supervisionTimeoutStep);
}
