/*
 * Rebuilds its single sequence on each call, for the time since the last event.
 */
#include "applicationlatencywakeupevent.h"

#include "currentmodelentry.h"
#include "parametertable.h"
#include "truncation.h"

void ApplicationLatencyWakeupEvent::buildWakeup(int sinceLastEventUs)
{
    // Clears the previous call's phases so that repeated wake-ups do not pile up sequences.
    deleteAllPhases();
    m_sequences.clear();
    QList<CurrentModelEntry *> phases = eventStartPhases(sinceLastEventUs, false);
    // Key 140 plus one, truncated, gives the host-processing value.
    phases.append(createEntry(EntryHostProcessing, truncatedToInt(m_parameters->value(140) + 1)));
    appendSequence(phases, QStringLiteral("Applicatin latency wakeup"));
}
