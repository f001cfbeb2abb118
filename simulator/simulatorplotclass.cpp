/*
 * Keeps its own clones of a run's phases, so it outlives the caller's originals, and builds one
 * undescribed sequence from further clones.
 */
#include "simulatorplotclass.h"

#include "currentmodelentry.h"

SimulatorPlotClass::SimulatorPlotClass(const QList<CurrentModelEntry *> &phases)
{
    m_ownPhases.reserve(phases.size());
    for (const CurrentModelEntry *phase : phases)
        m_ownPhases.append(phase->clone());
    createSequences();
}

SimulatorPlotClass::~SimulatorPlotClass()
{
    qDeleteAll(m_ownPhases);
}

void SimulatorPlotClass::createSequences()
{
    // Fresh clones on each call give the sequence copies separate from m_ownPhases, which the
    // destructor deletes.
    QList<CurrentModelEntry *> copies;
    copies.reserve(m_ownPhases.size());
    for (const CurrentModelEntry *phase : m_ownPhases)
        copies.append(phase->clone());
    appendSequence(copies, QString());
}
