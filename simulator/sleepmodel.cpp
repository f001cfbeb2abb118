#include "sleepmodel.h"

#include "currentmodelentry.h"
#include "parametertable.h"
#include "truncation.h"

void SleepModel::createSequences()
{
    // Key 56 is the connection interval in seconds.
    appendSequence({createEntry(EntrySleep, truncatedToInt(m_parameters->value(56) * 1000000.0))},
                   QStringLiteral("Sleep"));
}
