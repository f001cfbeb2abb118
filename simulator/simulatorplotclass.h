#pragma once

#include "currentmodel.h"

// A process over any list of phases (for instance a stretch of the phases a
// simulation ran), so that it can be plotted like the other processes: one
// plotted sequence with an empty description. It works on clones of the
// phases it is given, so it stays valid when the caller's phases (and the
// simulator that owns them) are gone. Never runs as a thread.
class SimulatorPlotClass : public CurrentModel
{
public:
    // Clones the phases; the caller keeps its own.
    explicit SimulatorPlotClass(const QList<CurrentModelEntry *> &phases);
    ~SimulatorPlotClass() override;

    // One sequence of copies of the owned clones: a rebuild (setPayloadSize)
    // deletes only those copies and makes new ones.
    void createSequences() override;

private:
    QList<CurrentModelEntry *> m_ownPhases;
};
