#pragma once

#include <QMap>
#include <QtGlobal>

// The PWM frequencies the QenB9 can produce, each chosen by a 16-bit code:
// the length of one PWM period in ticks of the chip's 32 MHz clock. The key
// of an entry is 32 MHz divided by its code, rounded to two decimals (code
// 0xFF00 gives 490.2 Hz). The table is the one source of valid frequencies
// for the pattern records, the frequency spin box and the generation; it is
// built once, on first use.
class PwmFrequencyTable
{
public:
    static const QMap<double, quint16> &entries();
    static int count();

    // The entry nearest to frequency: the lowest for any value at or below it,
    // the highest for any value above it, the higher of two neighbours on a
    // tie.
    static double nearestFrequency(double frequency);
    // The code of the entry nearest to frequency; 0 (with a debug message)
    // when none is found, which the table never allows.
    static quint16 code(double frequency);
    // Position (from 0, ascending) of the entry nearest to frequency.
    static int position(double frequency);
    // The frequency at position, limited to the table.
    static double frequencyAt(int position);
};
