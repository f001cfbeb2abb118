/*
 * Holds the five process-wide link semaphores and the queue discipline behind them. acquire()
 * either takes a free resource at once, or it appends the calling process thread to a first-in
 * first-out queue and yields on the handshake until the simulator resumes it at the head of the
 * queue with a resource free. resetSimulatorSemaphores() must run before any acquire or release
 * wrapper, because those wrappers use the globals without a null check; only transactionPending()
 * tolerates null.
 */
#include "simulatorsemaphore.h"

#include "modelhandshake.h"

#include <QSemaphore>
#include <QThread>

SimulatorSemaphore *localIndicationSemaphore = nullptr;
SimulatorSemaphore *remoteRequestSemaphore = nullptr;
SimulatorSemaphore *localWriteRequestSemaphore = nullptr;
SimulatorSemaphore *remoteIndicationSemaphore = nullptr;
SimulatorSemaphore *wpiCreditSemaphore = nullptr;

SimulatorSemaphore::SimulatorSemaphore(int resources)
    : m_semaphore(new QSemaphore(resources))
{
}

SimulatorSemaphore::~SimulatorSemaphore()
{
    delete m_semaphore;
}

int SimulatorSemaphore::available() const
{
    return m_semaphore->available();
}

void SimulatorSemaphore::release()
{
    m_semaphore->release();
}

void SimulatorSemaphore::acquire(ModelHandshake *handshake)
{
    // The fast path also needs an empty queue, so a newcomer never overtakes threads already
    // waiting, even when a resource has just been released.
    if (m_semaphore->available() > 0 && m_waitingThreads.isEmpty()) {
        m_semaphore->acquire();
        return;
    }
    QThread *self = QThread::currentThread();
    m_waitingThreads.append(self);
    // Each pass records where the thread waits, so the simulator can ask wouldAdmit(). A resumed
    // thread that is not at the head, or that finds no resource, records itself and yields again.
    for (;;) {
        handshake->setWaitingIn(this, self);
        handshake->yieldToSimulator();
        if (m_semaphore->available() > 0 && m_waitingThreads.first() == self) {
            m_semaphore->acquire();
            m_waitingThreads.removeFirst();
            handshake->setWaitingIn(nullptr, nullptr);
            return;
        }
    }
}

bool SimulatorSemaphore::wouldAdmit(const ModelHandshake *handshake) const
{
    // Compares the queue head with the thread the handshake recorded through setWaitingIn(), and
    // needs a free resource as well.
    return m_semaphore->available() > 0 && !m_waitingThreads.isEmpty()
            && m_waitingThreads.first() == handshake->waitingThread();
}

QList<QThread *> SimulatorSemaphore::waitingThreads() const
{
    return m_waitingThreads;
}

void resetSimulatorSemaphores()
{
    SimulatorSemaphore **all[] = {&localIndicationSemaphore, &remoteRequestSemaphore,
                                  &localWriteRequestSemaphore, &remoteIndicationSemaphore,
                                  &wpiCreditSemaphore};
    for (SimulatorSemaphore **semaphore : all) {
        delete *semaphore;
        *semaphore = nullptr;
    }
    for (SimulatorSemaphore **semaphore : all)
        *semaphore = new SimulatorSemaphore(semaphore == &wpiCreditSemaphore ? 2 : 1);
}

void acquireLocalIndication(ModelHandshake *handshake)
{
    localIndicationSemaphore->acquire(handshake);
}

void acquireRemoteRequest(ModelHandshake *handshake)
{
    remoteRequestSemaphore->acquire(handshake);
}

void acquireLocalWriteRequest(ModelHandshake *handshake)
{
    localWriteRequestSemaphore->acquire(handshake);
}

void acquireRemoteIndication(ModelHandshake *handshake)
{
    remoteIndicationSemaphore->acquire(handshake);
}

void acquireWpiCredit(ModelHandshake *handshake)
{
    wpiCreditSemaphore->acquire(handshake);
}

void releaseLocalIndication()
{
    localIndicationSemaphore->release();
}

void releaseRemoteRequest()
{
    remoteRequestSemaphore->release();
}

void releaseLocalWriteRequest()
{
    localWriteRequestSemaphore->release();
}

void releaseRemoteIndication()
{
    remoteIndicationSemaphore->release();
}

void releaseWpiCredit()
{
    wpiCreditSemaphore->release();
}

bool transactionPending()
{
    // The null checks let this be asked before the first run, when it answers false.
    return (remoteRequestSemaphore && remoteRequestSemaphore->available() == 0)
            || (localIndicationSemaphore && localIndicationSemaphore->available() == 0);
}
