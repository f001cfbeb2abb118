#pragma once

#include "handoversemaphore.h"

#include <atomic>

class SimulatorSemaphore;
class QThread;

// Thrown on a process thread that is resumed after its handshake was
// stopped: it unwinds the process's run at once, so a stopped process
// touches none of the engine's lists. ConnectionModel::run catches it.
class ModelStopped
{
};

// The pair of semaphores through which the simulator thread and one process
// thread hand control to each other, so that exactly one of them computes
// at a time. One per process, owned by it.
class ModelHandshake
{
public:
    ModelHandshake() = default;
    ModelHandshake(const ModelHandshake &) = delete;
    ModelHandshake &operator=(const ModelHandshake &) = delete;

    // Simulator thread: lets the process go on; unless stopping, waits
    // until it yields again.
    void resumeModel(bool stopping);
    // Process thread: hands control back and waits to be resumed. Throws
    // ModelStopped when resumed after stop().
    void yieldToSimulator();
    // Hands control back without waiting.
    void notifySimulator();
    // Simulator thread, after starting the process thread: waits for its
    // first yield.
    void waitForModel();

    // Rounds of polling before either side sleeps: worth it only while the
    // two threads run on different processors (0 by default).
    void setSpinRounds(int rounds);

    // From now on a resumed process leaves its wait with ModelStopped.
    void stop();
    bool isStopped() const;

    // The SimulatorSemaphore whose queue the process waits in (with its
    // thread), null otherwise; lets the simulator skip resuming a waiter
    // that could not take its resource anyway.
    SimulatorSemaphore *waitingIn() const;
    QThread *waitingThread() const;
    void setWaitingIn(SimulatorSemaphore *semaphore, QThread *thread);

private:
    HandoverSemaphore m_modelSide;
    HandoverSemaphore m_simulatorSide;
    std::atomic<bool> m_stopped{false};
    int m_spinRounds = 0;
    SimulatorSemaphore *m_waitingIn = nullptr;
    QThread *m_waitingThread = nullptr;
};
