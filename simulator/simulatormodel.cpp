/*
 * Assembles one simulated connection event's phases from the served requests, replacing every
 * phase and sequence the model held before.
 */
#include "simulatormodel.h"

#include "currentmodelentry.h"
#include "modelrequest.h"

void SimulatorModel::buildConnectionEvent(const QList<ModelRequest *> &served, int sinceLastEventUs)
{
    deleteAllPhases();
    m_sequences.clear();

    QList<CurrentModelEntry *> phases = eventStartPhases(sinceLastEventUs, true);
    // At least one group, so an event with nothing served still gets an empty receive and transmit
    // pair; three served requests give three groups.
    const int groups = qMax(1, served.size());
    int txSum = 0;
    int rxSum = 0;
    for (int i = 0; i < groups; ++i) {
        const int rx = served.isEmpty() ? 0 : served.at(i)->rxBytes;
        const int tx = served.isEmpty() ? 0 : served.at(i)->txBytes;
        rxSum += rx;
        txSum += tx;
        // Each group's sizes add the bytes micBytes gives for that payload.
        phases.append(sizedEntry(EntryRxTimeBasePayload, rx + micBytes(rx)));
        phases.append(createEntry(EntryTifs));
        phases.append(createEntry(EntryTxSettle));
        phases.append(sizedEntry(EntryTxTimeBasePayload, tx + micBytes(tx)));
        // The Tifs and TxSettle turnaround comes only between groups, so two groups get one extra
        // pair.
        if (i + 1 < groups) {
            phases.append(createEntry(EntryTifs));
            phases.append(createEntry(EntryTxSettle));
        }
    }
    phases.append(sizedEntry(EntryControllerProcInRom, txSum + rxSum));
    // Encryption processing is counted twice: once for the sent total and once for the received
    // total.
    phases.append(sizedEntry(EntryLlEncryptionProcessing, txSum));
    phases.append(sizedEntry(EntryLlEncryptionProcessing, rxSum));

    QString description;
    if (served.isEmpty()) {
        phases.append(createEntry(EntryHostProcessing, parameterInt(29)));
        description = QStringLiteral("Connection event with no payload.");
    } else {
        // The first request's phases move into the event, and clearing its list keeps them from
        // being deleted twice. The other requests' phases are deleted; the description stays empty
        // here.
        phases.append(served.first()->phases);
        served.first()->phases.clear();
        for (int i = 1; i < served.size(); ++i) {
            qDeleteAll(served.at(i)->phases);
            served.at(i)->phases.clear();
        }
    }
    appendSequence(phases, description);
}
