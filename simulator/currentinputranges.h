#pragma once

// The values the input editors of a current-consumption page can hold:
// each interval box's limits and the decimals it keeps. The whole-number
// inputs (battery charge, clock accuracy, application latency) take 0 and
// up on every page.
struct CurrentInputRanges
{
    // A number box.
    struct Box
    {
        double minimum;
        double maximum;
        int decimals;

        // The value as the box holds it: rounded to its decimals, then held
        // to its limits. No number at all counts as 0.
        double bounded(double value) const;
    };

    Box connectionInterval;  // ms
    Box advertisingInterval; // ms
};
