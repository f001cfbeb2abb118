#pragma once

#include <currentinputranges.h>

class QDoubleSpinBox;

// The ranges of a current-consumption page's inputs, from its two interval
// boxes: their limits and decimals.
CurrentInputRanges intervalBoxRanges(const QDoubleSpinBox *connectionInterval,
                                     const QDoubleSpinBox *advertisingInterval);
