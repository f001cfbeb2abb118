#pragma once

#include "currentconsumptionresultgenerator.h"

#include <QMap>
#include <QThread>
#include <QVector>

#include <atomic>

class ApplicationLatencyWakeupEvent;
class CurrentModelEntry;
class ModelHandshake;
class SimulatorModel;
class SimulatorSemaphore;
class SlaveLatencyWakeupEvent;
struct ModelRequest;

// One simulation run on a thread of its own: a discrete-event simulation on
// a 64-bit clock of µs over 7500 connection intervals. The processes run on
// threads of their own and hand it requests (packets for a coming connection
// event, SPI transfers); it executes the resulting phases in time order,
// adds up their charge per category, charges idle current for every gap and
// finally mixes in the advertising and sleeping shares of the time.
//
// Exactly one thread computes at a time, this one or one process thread:
// control passes only through the processes' handshakes, so the clock, the
// queues and the phases need no locks. The only field written from outside
// is the abort flag (atomic).
class CurrentConsumptionSimulator : public QThread, public CurrentConsumptionResultGenerator
{
    Q_OBJECT

public:
    // statistics (not owned, may be null) receives the run's counts as
    // dynamic properties; it is moved to the run's thread.
    explicit CurrentConsumptionSimulator(QObject *statistics = nullptr);
    // Aborts a run still going on and waits for it; deletes the timeline.
    ~CurrentConsumptionSimulator() override;

    // Starts a run in the mode (0 DC/DC on, 1 off) at the lowest thread
    // priority and returns at once; the result comes with resultFromSim.
    // Does nothing while a run is going on.
    void startSimulation(int mode);
    // Runs and waits for the result (empty after an abort).
    QVector<double> simulate(int mode);
    // The total of a run (element 5); NaN when the run was aborted.
    double averageCurrent(int mode) override;
    double averageCurrent(int mode, int category) override;
    // Any thread: the run stops its processes and ends without a result.
    void requestAbort();

    // The last run's result: empty while running and after an abort.
    QVector<double> result() const;
    // The phases executed, in order, idle gaps included, up to
    // TimelineCapacity of them (the first ones of the run); the phases stay
    // owned by the simulator.
    QList<CurrentModelEntry *> timeline() const;
    // The same phases, handed over: the caller owns them and the
    // simulator's timeline is empty afterwards. Only once the run has ended.
    QList<CurrentModelEntry *> takeTimeline();

    // For the processes, on their threads while this thread waits.
    quint64 now() const;
    // Files the process for resumption at the time and blocks it until then.
    void scheduleWakeup(quint64 time, ModelHandshake *handshake);
    // Makes the next connection event take place; does not block.
    void holdNextEvent(ModelRequest *marker);
    // Queue a packet from the master (receive), a packet to the master
    // (transmit) or an SPI transfer, and block until it has been carried
    // out. take: acquired (waiting in its queue) before queuing; giveBack:
    // released after resumption.
    void submitReceive(ModelRequest *request, ModelHandshake *handshake,
                       SimulatorSemaphore *take = nullptr, SimulatorSemaphore *giveBack = nullptr);
    void submitTransmit(ModelRequest *request, ModelHandshake *handshake,
                        SimulatorSemaphore *take = nullptr, SimulatorSemaphore *giveBack = nullptr);
    void submitHostTransfer(ModelRequest *request, ModelHandshake *handshake,
                            SimulatorSemaphore *take = nullptr,
                            SimulatorSemaphore *giveBack = nullptr);

    // Connection intervals in one run.
    static constexpr int IntervalsPerRun = 7500;
    // Phases a run keeps for its timeline, whatever its inputs: far more
    // than the plot dialogs' window of 120 phases, moved five at a time, is
    // ever taken through, and every phase of a run without pipes. The
    // phases after them are charged like the others but not kept.
    static constexpr int TimelineCapacity = 250000;

signals:
    // From the run's thread, once per run that was not aborted: elements 0
    // idle, 1 radio, 2 link layer, 3 host, 4 sleep, 5 total (µA; -1 when an
    // advertising event is longer than the advertising interval, or when
    // the connection or advertising interval is not positive: a connection
    // interval below 1 µs is not simulated at all and gives zeros besides).
    void resultFromSim(QVector<double> result);

protected:
    void run() override;
    QVector<double> runSimulation();

    // Stop every process and join its thread, one at a time: each leaves
    // its wait at once when resumed.
    void stopModels();
    void terminateModels();
    bool allProcessesEnded() const;

    // The earliest filed wake-up time; false when none is filed.
    bool earliestWakeup(quint64 *time) const;
    // Resumes every process filed for a time up to t (those filed before
    // the call), in time order, newest first within one time.
    void releaseDueModels(quint64 t);
    bool advanceBy(qint64 delta);
    bool advanceTowardsWakeup(qint64 delta);
    bool advanceTime(double *total, quint64 target, QVector<double> *charges);
    // The timeline takes the phase, or deletes it once it is full.
    void keepInTimeline(CurrentModelEntry *phase);
    // The timeline takes clones of the phases of the process, as far as it
    // has room.
    void keepClonesOf(const CurrentModel &executed);
    void resumeModels(QList<ModelHandshake *> handshakes);
    void postProcess(QVector<double> *out);

private:
    void submit(QList<ModelRequest *> *queue, ModelRequest *request, ModelHandshake *handshake,
                SimulatorSemaphore *take, SimulatorSemaphore *giveBack);
    bool abortRequested() const;
    void acknowledgeRunEnd() const;
    void clearQueues();
    void statistic(int counter, int step = 1);

    quint64 m_clock = 0;
    std::atomic<bool> m_runEnded{false};
    // The only field written from outside the run's threads.
    std::atomic<bool> m_abortRequested{false};
    bool m_stopping = false;
    // Per time, the processes in the order filed.
    QMap<quint64, QVector<ModelHandshake *>> m_wakeups;
    QList<ModelRequest *> m_hostTransfers;
    QList<ModelRequest *> m_transmitRequests;
    QList<ModelRequest *> m_receiveRequests;
    int m_eventHolds = 0;
    QList<ModelHandshake *> m_semaphoreWaiters;
    QVector<double> m_result;
    int m_transmitRequestCount = 0;
    int m_receiveRequestCount = 0;
    QObject *m_statistics;
    QList<CurrentModelEntry *> m_timelinePhases;
    QList<CurrentModel *> m_started;

    struct Counter
    {
        const char *name;
        qint64 value;
        bool present;
    };
    QVector<Counter> m_counters;
    void loadStatistics();
    void storeStatistics() const;
};
