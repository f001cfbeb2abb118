/*
 * Builds one fixed sequence of a ROM pre-processing entry, a standby entry and a host-processing
 * entry, each with constant parameters.
 */
#include "slavelatencywakeupevent.h"

#include "currentmodelentry.h"

void SlaveLatencyWakeupEvent::createSequences()
{
    appendSequence({createEntry(EntryLLPreProcMcuRom), createEntry(EntryStandby, parameterInt(32)),
                    createEntry(EntryHostProcessing, parameterInt(140))},
                   QStringLiteral("Wakeup on empty event"));
}
