#pragma once

#include "currentmodel.h"

class SimulatorSemaphore;

// A process that performs one transaction per period of simulated time on
// a thread of its own. A transaction hands the simulator requests (packets
// for a coming connection event, SPI transfers) and blocks until each has
// been carried out. The base's transaction does nothing; its sequence is one
// connection event without payload.
class ConnectionModel : public CurrentModel
{
public:
    ConnectionModel();

    int transactionCount() const;
    void createSequences() override;

protected:
    // The run loop: first wake-up at startOffset (or one period), then one
    // transaction per period; a transaction that outlasts its period delays
    // the next one, which never makes up for lost periods. Leaves with
    // "Ending Model" when stopped.
    void run() override;
    virtual void runTransaction();

    // Message integrity check bytes of an encrypted packet with payload.
    int micBytes(int bytes) const;
    // One connection event with one packet each way.
    QList<CurrentModelEntry *> connectionEventPhases(int rxBytes, int txBytes) const;
    // The phases of a connection event up to the receive window (RC
    // oscillator calibration when key 142 asks for it, pre-processing,
    // standby, ramp-up, Rx settle), then the window widening.
    QList<CurrentModelEntry *> eventStartPhases(int sinceLastEventUs, bool calibrate) const;
    CurrentModelEntry *sizedEntry(int kind, int bytes) const;
    // Shorthands of the pipe processes' sequences and steps.
    QList<CurrentModelEntry *> eventPhases(int rxBytes,
                                           int txBytes) const; // = connectionEventPhases
    QList<CurrentModelEntry *> hostProcessingPhases(int durationKey) const;
    QList<CurrentModelEntry *> commandPhases(int spiBytes, int closingKey) const;
    static void prefixPhaseNames(const QList<CurrentModelEntry *> &phases, const QString &prefix);

    // Transaction steps; each returns when the simulator has carried it
    // out. take: a semaphore acquired before queuing; giveBack: one
    // released after resumption.
    void receiveStep(int hostKey, int rxBytes, SimulatorSemaphore *take = nullptr,
                     SimulatorSemaphore *giveBack = nullptr, const QString &prefix = QString());
    void transmitStep(int hostKey, int txBytes, SimulatorSemaphore *take = nullptr,
                      SimulatorSemaphore *giveBack = nullptr, const QString &prefix = QString());
    void hostTransferStep(const QList<CurrentModelEntry *> &phases,
                          SimulatorSemaphore *take = nullptr,
                          SimulatorSemaphore *giveBack = nullptr,
                          const QString &prefix = QString());
    // The WPI data-credit event, giving a credit back.
    void sendWpiEvent();
    // Makes the next connection event take place (for the link-layer
    // acknowledgement); does not wait.
    void postEventHold();

private:
    int m_transactionCount = 0;
    bool m_holdsNextEvent = true;
};
