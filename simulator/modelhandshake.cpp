/*
 * Both sides release the other's semaphore and then acquire their own, so control passes back and
 * forth and only one thread computes at a time.
 */
#include "modelhandshake.h"

void ModelHandshake::resumeModel(bool stopping)
{
    m_modelSide.release();
    // When stopping it does not wait, because the resumed process leaves through ModelStopped
    // instead of yielding.
    if (!stopping)
        m_simulatorSide.acquire(m_spinRounds);
}

void ModelHandshake::yieldToSimulator()
{
    notifySimulator();
    m_modelSide.acquire(m_spinRounds);
    // Checked after waking, so stop() takes effect at the process's next resume.
    if (m_stopped.load(std::memory_order_acquire))
        throw ModelStopped();
}

void ModelHandshake::notifySimulator()
{
    m_simulatorSide.release();
}

void ModelHandshake::waitForModel()
{
    m_simulatorSide.acquire(m_spinRounds);
}

void ModelHandshake::setSpinRounds(int rounds)
{
    m_spinRounds = rounds;
}

void ModelHandshake::stop()
{
    m_stopped.store(true, std::memory_order_release);
}

bool ModelHandshake::isStopped() const
{
    return m_stopped.load(std::memory_order_acquire);
}

SimulatorSemaphore *ModelHandshake::waitingIn() const
{
    return m_waitingIn;
}

QThread *ModelHandshake::waitingThread() const
{
    return m_waitingThread;
}

void ModelHandshake::setWaitingIn(SimulatorSemaphore *semaphore, QThread *thread)
{
    m_waitingIn = semaphore;
    m_waitingThread = thread;
}
