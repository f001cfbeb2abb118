/*
 * Reads the connection and advertising interval boxes' minimum, maximum and decimals into one
 * CurrentInputRanges, connection box first.
 */
#include "intervalboxranges.h"

#include <QDoubleSpinBox>

namespace {

CurrentInputRanges::Box boxRange(const QDoubleSpinBox *box)
{
    return {box->minimum(), box->maximum(), box->decimals()};
}

} // namespace

CurrentInputRanges intervalBoxRanges(const QDoubleSpinBox *connectionInterval,
                                     const QDoubleSpinBox *advertisingInterval)
{
    return {boxRange(connectionInterval), boxRange(advertisingInterval)};
}
