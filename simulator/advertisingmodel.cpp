/*
 * Builds the one sequence of an advertising event. It optionally calibrates (key 142 ≥ 1), then
 * pre-processes and stands by for key 32. Then three channel rounds follow, each with ramp-up, Tx
 * settle, a payload of key 50 bytes, Tifs, Rx settle and an empty receive window. Final link-layer
 * and host processing close the event.
 */
#include "advertisingmodel.h"

#include "currentmodelentry.h"

void AdvertisingModel::createSequences()
{
    QList<CurrentModelEntry *> phases;
    if (parameterInt(142) >= 1)
        phases.append(createEntry(EntryBug20Ms));
    phases.append(createEntry(EntryLLPreProcMcuRom));
    phases.append(createEntry(EntryStandby, parameterInt(32)));
    for (int channel = 0; channel < 3; ++channel) {
        // Link-layer processing sits only between channels, so it appears twice, not three times.
        if (channel > 0)
            phases.append(createEntry(EntryLLAdvProcessing));
        phases.append(createEntry(EntryRampUpRf));
        phases.append(createEntry(EntryTxSettle));
        CurrentModelEntry *packet = createEntry(EntryTxTimeBasePayloadAdv);
        packet->setSize(parameterInt(50));
        phases.append(packet);
        phases.append(createEntry(EntryTifs));
        phases.append(createEntry(EntryRxSettle));
        CurrentModelEntry *listen = createEntry(EntryRxTimeBaseNoPkt);
        listen->setSize(0);
        phases.append(listen);
    }
    phases.append(createEntry(EntryLlAdvFinalProcessing));
    phases.append(createEntry(EntryHostFinalProcOtp));
    appendSequence(phases, QStringLiteral("Avdertising"));
}
