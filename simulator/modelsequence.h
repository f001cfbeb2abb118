#pragma once

#include <QList>
#include <QString>

class CurrentModelEntry;

// One fixed list of phases of a process, with the text shown with its plot.
// The phases belong to the process that holds the sequence.
struct ModelSequence
{
    // Where a plot starts the next sequence after this one.
    enum Alignment {
        AlignNone = 0,          // right after it
        AlignHalfInterval = 1,  // at the next multiple of half the connection interval
        AlignInterval = 2       // at the next multiple of the connection interval
    };

    QList<CurrentModelEntry *> phases;
    QString description;
    bool plotted = true;
    int alignment = AlignNone;
};
