/*
 * Base of the simulated processes. run() alternates scheduled wake-ups with runTransaction() on
 * the process's own thread. The step helpers wrap phases in a ModelRequest on the thread's stack
 * and hand it to the simulator. Each step blocks inside the submit call until the simulator
 * resumes it, so the request stays valid while it is queued. The phase builders only create
 * entries; ownership passes to the sequence or request they are added to.
 */
#include "connectionmodel.h"

#include "currentconsumptionsimulator.h"
#include "currentmodelentries.h"
#include "modelhandshake.h"
#include "modelrequest.h"
#include "parametertable.h"
#include "simulatorsemaphore.h"

#include <QDebug>

ConnectionModel::ConnectionModel() = default;

int ConnectionModel::transactionCount() const
{
    return m_transactionCount;
}

void ConnectionModel::createSequences()
{
    QList<CurrentModelEntry *> phases = connectionEventPhases(0, payloadSize());
    phases.append(createEntry(EntryHostProcessing, parameterInt(29)));
    appendSequence(phases, QStringLiteral("Connection event with no payload."));
}

void ConnectionModel::run()
{
    try {
        // A negative period is treated as 0.
        const quint64 period = quint64(qMax<qint64>(0, this->period()));
        // A start offset of 0 means the first transaction comes one period after the start.
        m_simulator->scheduleWakeup(startOffset() != 0 ? startOffset() : period, handshake());
        while (!isStopRequested()) {
            const quint64 started = m_simulator->now();
            runTransaction();
            ++m_transactionCount;
            const quint64 ended = m_simulator->now();
            // Worked example with a period of 7500: a transaction that starts at 0 and ends at
            // 3000 wakes again at 7500. One that ends at 9000 wakes at 9000, and the one after
            // that at 16500.
            const quint64 next = started + period;
            m_simulator->scheduleWakeup(ended <= next ? next : ended, handshake());
        }
    } catch (const ModelStopped &) {
        // Resumed after a stop: leave at once, touching nothing of the run.
    }
    // Reached both after a stop request ends the loop and after ModelStopped.
    qDebug("Ending Model");
    // A simulator that still waits for this process's turn goes on.
    handshake()->notifySimulator();
}

void ConnectionModel::runTransaction()
{
}

int ConnectionModel::micBytes(int bytes) const
{
    // Message integrity bytes are added only when key 67 is exactly 1.0 and there is payload. For
    // example, with key 55 = 4, a 20-byte packet counts 24 and an empty packet counts 0.
    return (m_parameters->value(67) == 1.0 && bytes > 0) ? parameterInt(55) : 0;
}

QList<CurrentModelEntry *> ConnectionModel::eventStartPhases(int sinceLastEventUs,
                                                             bool calibrate) const
{
    QList<CurrentModelEntry *> phases;
    // Calibration is included only for full connection events; wake-ups pass calibrate = false.
    if (calibrate && parameterInt(142) >= 1)
        phases.append(createEntry(EntryBug20Ms));
    phases.append(createEntry(EntryLLPreProcMcuRom));
    phases.append(createEntry(EntryStandby, parameterInt(32)));
    phases.append(createEntry(EntryRampUpRf));
    phases.append(createEntry(EntryRxSettle));
    // The widening entry's size comes from the time elapsed since the last event rather than from
    // a byte count.
    auto *widening = new WindowWidening;
    widening->setElapsedUs(sinceLastEventUs);
    phases.append(widening);
    return phases;
}

CurrentModelEntry *ConnectionModel::sizedEntry(int kind, int bytes) const
{
    CurrentModelEntry *entry = createEntry(kind);
    entry->setSize(bytes);
    return entry;
}

QList<CurrentModelEntry *> ConnectionModel::connectionEventPhases(int rxBytes, int txBytes) const
{
    // A full event always allows calibration and widens nothing, since zero time has passed since
    // the last event.
    QList<CurrentModelEntry *> phases = eventStartPhases(0, true);
    phases.append(sizedEntry(EntryRxTimeBasePayload, rxBytes + micBytes(rxBytes)));
    phases.append(createEntry(EntryTifs));
    phases.append(createEntry(EntryTxSettle));
    phases.append(sizedEntry(EntryTxTimeBasePayload, txBytes + micBytes(txBytes)));
    // Controller processing covers both directions. For example, rx 20 and tx 10 give 30 here, and
    // the two encryption entries get 10 and 20.
    phases.append(sizedEntry(EntryControllerProcInRom, rxBytes + txBytes));
    phases.append(sizedEntry(EntryLlEncryptionProcessing, txBytes));
    phases.append(sizedEntry(EntryLlEncryptionProcessing, rxBytes));
    return phases;
}

QList<CurrentModelEntry *> ConnectionModel::eventPhases(int rxBytes, int txBytes) const
{
    return connectionEventPhases(rxBytes, txBytes);
}

QList<CurrentModelEntry *> ConnectionModel::hostProcessingPhases(int durationKey) const
{
    return {createEntry(EntryHostProcessing, parameterInt(durationKey))};
}

QList<CurrentModelEntry *> ConnectionModel::commandPhases(int spiBytes, int closingKey) const
{
    // Command phases come from the SPI byte count, with the closing value read from the parameter
    // at closingKey.
    return wpiCommandPhases(spiBytes, parameterInt(closingKey));
}

void ConnectionModel::prefixPhaseNames(const QList<CurrentModelEntry *> &phases,
                                       const QString &prefix)
{
    // Renames phases in place, for example "Sending Wpi Event Host processing".
    for (CurrentModelEntry *phase : phases)
        phase->setName(prefix + QLatin1Char(' ') + phase->name());
}

void ConnectionModel::receiveStep(int hostKey, int rxBytes, SimulatorSemaphore *take,
                                  SimulatorSemaphore *giveBack, const QString &prefix)
{
    // Receive request: the host-processing phase plus rxBytes from the master, with nothing to
    // transmit.
    ModelRequest request({createEntry(EntryHostProcessing, parameterInt(hostKey))}, rxBytes, 0);
    if (!prefix.isEmpty())
        prefixPhaseNames(request.phases, prefix);
    m_simulator->submitReceive(&request, handshake(), take, giveBack);
}

void ConnectionModel::transmitStep(int hostKey, int txBytes, SimulatorSemaphore *take,
                                   SimulatorSemaphore *giveBack, const QString &prefix)
{
    ModelRequest request({createEntry(EntryHostProcessing, parameterInt(hostKey))}, 0, txBytes);
    if (!prefix.isEmpty())
        prefixPhaseNames(request.phases, prefix);
    m_simulator->submitTransmit(&request, handshake(), take, giveBack);
}

void ConnectionModel::hostTransferStep(const QList<CurrentModelEntry *> &phases,
                                       SimulatorSemaphore *take, SimulatorSemaphore *giveBack,
                                       const QString &prefix)
{
    ModelRequest request(phases, 0, 0);
    if (!prefix.isEmpty())
        prefixPhaseNames(request.phases, prefix);
    m_simulator->submitHostTransfer(&request, handshake(), take, giveBack);
}

void ConnectionModel::sendWpiEvent()
{
    // Takes no semaphore beforehand, but releases wpiCreditSemaphore once the transfer has been
    // carried out, giving a credit back.
    hostTransferStep(wpiEventPhases(parameterInt(68)), nullptr, wpiCreditSemaphore,
                     QStringLiteral("Sending Wpi Event"));
}

void ConnectionModel::postEventHold()
{
    // Does nothing when this process does not ask for held events.
    if (!m_holdsNextEvent)
        return;
    // holdNextEvent only counts the marker and keeps no pointer to it, so a stack object is enough
    // and nothing is awaited.
    ModelRequest marker;
    m_simulator->holdNextEvent(&marker);
}
