#pragma once

#include <QtGlobal>

// Conversions between milliseconds and the Bluetooth units of the GAP
// connection parameters: connection intervals count 1.25 ms, supervision
// timeouts 10 ms. Used by the GAP settings, the GAP page and its packet view.

// 7.5 to 4000 ms (both included) in units of 1.25 ms, truncated toward
// zero; -1 outside that range.
int connectionIntervalToUnits(double ms);
double connectionIntervalToMs(quint16 units);
// The multiple of 1.25 ms reached by truncating ms / 1.25 toward zero.
double roundConnectionInterval(double ms);

// 100 to 32000 ms (both included) in units of 10 ms, truncated toward
// zero; -1 outside that range.
int supervisionTimeoutToUnits(double ms);
int supervisionTimeoutToMs(quint16 units);
