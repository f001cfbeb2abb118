#pragma once

#include <QList>
#include <QString>

// One phase placed on a plot's time axis (µs, µA).
struct PhaseSpan
{
    double sequenceStart = 0;  // where the span's sequence starts on the plot's time line
    double offset = 0;         // from the start of the sequence to the start of the phase
    double current = 0;        // the phase's current in the plot's mode
    int duration = 0;
    // The hover text: current, the phase's name and its duration.
    QString description;
};

// The spans of one sequence, in time order.
using PhaseSpanList = QList<PhaseSpan>;
