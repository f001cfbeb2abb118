#pragma once

#include <QList>
#include <QObject>

class ModelHandshake;
class QSemaphore;
class QThread;

// A counting semaphore for simulated processes with a first-in first-out
// queue of waiting process threads. A process that must wait hands control
// back to the simulator (yields on its handshake) instead of blocking it; the
// simulator resumes waiters after every connection event and host transfer,
// and only the head of the queue takes a free resource. The resources are
// counted in a QSemaphore that is never waited on.
class SimulatorSemaphore : public QObject
{
    Q_OBJECT

public:
    explicit SimulatorSemaphore(int resources);
    ~SimulatorSemaphore() override;

    int available() const;
    // Gives one resource back; resumes nobody, and is never refused (the
    // count may grow beyond the start).
    void release();
    // Process thread: takes one resource, waiting in the queue (yielding on
    // the handshake) until it heads the queue and one is free.
    void acquire(ModelHandshake *handshake);
    // True when the handshake's thread heads the queue and a resource is
    // free, i.e. resuming it now lets it take one.
    bool wouldAdmit(const ModelHandshake *handshake) const;
    QList<QThread *> waitingThreads() const;

private:
    QSemaphore *m_semaphore;
    QList<QThread *> m_waitingThreads;
};

// The link's one-at-a-time rules and the host interface's two data credits:
// process-wide, null until the first run, re-made by every run.
extern SimulatorSemaphore *localIndicationSemaphore;
extern SimulatorSemaphore *remoteRequestSemaphore;
extern SimulatorSemaphore *localWriteRequestSemaphore;
extern SimulatorSemaphore *remoteIndicationSemaphore;
extern SimulatorSemaphore *wpiCreditSemaphore;

// Deletes the five (those that exist) and makes them anew: 1 resource each,
// 2 for wpiCreditSemaphore, empty queues.
void resetSimulatorSemaphores();

void acquireLocalIndication(ModelHandshake *handshake);
void acquireRemoteRequest(ModelHandshake *handshake);
void acquireLocalWriteRequest(ModelHandshake *handshake);
void acquireRemoteIndication(ModelHandshake *handshake);
void acquireWpiCredit(ModelHandshake *handshake);
void releaseLocalIndication();
void releaseRemoteRequest();
void releaseLocalWriteRequest();
void releaseRemoteIndication();
void releaseWpiCredit();

// True while the chip waits for the peer's answer to a request or an
// indication (remoteRequestSemaphore or localIndicationSemaphore has no free
// resource): the chip may not sleep through the next connection event.
bool transactionPending();
