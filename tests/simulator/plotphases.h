#pragma once

#include "currentmodelentries.h"
#include "currentmodelentryfactory.h"

#include <QList>
#include <QString>

// Host-processing phases of the given lengths, named "Step <µs>" (current:
// keys 17 and 18), for the plot tests; the caller owns them.
inline QList<CurrentModelEntry *> stepPhases(const QList<int> &durations)
{
    QList<CurrentModelEntry *> phases;
    for (int us : durations) {
        CurrentModelEntry *phase = CurrentModelEntryFactory().create(EntryHostProcessing);
        phase->setDuration(us);
        phase->setName(QStringLiteral("Step %1").arg(us));
        phases.append(phase);
    }
    return phases;
}

// The hover text of such a phase.
inline QString stepText(double current, int us)
{
    return QStringLiteral("<b>Current:</b> %1 \u00B5A, <b>Description:</b> Step %2 "
                          "<b>Duration:</b> %2 \u00B5s ")
            .arg(current)
            .arg(us);
}
