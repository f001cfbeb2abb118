#include "currentconsumptionsimulator.h"

#include "applicationlatencywakeupevent.h"
#include "connectionmodel.h"
#include "currentmodelentries.h"
#include "modelhandshake.h"
#include "modelrequest.h"
#include "notenoughintervalsexception.h"
#include "parametertable.h"
#include "simulatormodel.h"
#include "simulatorsemaphore.h"
#include "slavelatencywakeupevent.h"

#include <QDebug>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Run statistics, as dynamic properties of the statistics object.
enum Statistic {
    ProcessesEvents,
    UsedEvents,
    EmptyEvents,
    EventsWithOnly1,
    EventsWithMoreThen1,
    JustLlAckEvents,
    SlaveLatencyEventsSlept,
    ApplicationLatencyWakeups,
    WpiCommands,
    WpiEvents,
    StatisticCount
};

const char *const StatisticNames[StatisticCount] = {
    "numberOfProcesesEvents",        "numberOfUsed",
    "numberOfEmptyEvents",           "numberOfEventsWithOnly1",
    "numberOfEventsWithMoreThen1",   "justLlAckEvents",
    "numberOfSlaveLatencyEventsSlept", "numberOfApplicationLatencyWakeups",
    "numberOfWpiComands",            "numberOfWpiEvents"};

// Set to 0 at the start of every run, in this order; the others count on
// from what the object holds.
const Statistic ResetAtStart[] = {ProcessesEvents,         UsedEvents,
                                  EmptyEvents,             EventsWithMoreThen1,
                                  SlaveLatencyEventsSlept, ApplicationLatencyWakeups,
                                  WpiCommands,             WpiEvents};

// Up to three packet requests of each list are served in one event.
constexpr int PacketsPerEvent = 3;

// Moves up to three requests from the front of a queue into served and
// their handshakes into resume; true when one was moved.
bool serveFront(QList<ModelRequest *> *queue, QList<ModelRequest *> *served,
                QList<ModelHandshake *> *resume)
{
    int moved = 0;
    while (moved < PacketsPerEvent && !queue->isEmpty()) {
        ModelRequest *request = queue->takeFirst();
        served->append(request);
        resume->append(request->handshake);
        ++moved;
    }
    return moved > 0;
}

// Rounds of polling before a hand-over sleeps, when the threads of a run
// are not confined to one processor.
constexpr int UnconfinedSpinRounds = 50;

// Only one thread of a run computes at a time, so the run loses nothing by
// keeping all its threads on the processor its own thread runs on. Each
// hand-over is then a switch on that processor: the thread resumed needs no
// other (possibly sleeping) processor woken up, and nobody gains from
// polling. Threads started afterwards inherit the confinement. False when
// the platform does not offer it.
bool confineToCurrentProcessor()
{
#ifdef Q_OS_LINUX
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
#else
    return false;
#endif
}

int roundedToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

} // namespace

CurrentConsumptionSimulator::CurrentConsumptionSimulator(QObject *statistics)
    : m_statistics(statistics)
{
    qRegisterMetaType<QVector<double>>("QVector<double>");
    m_counters.resize(StatisticCount);
    for (int i = 0; i < StatisticCount; ++i)
        m_counters[i] = {StatisticNames[i], 0, false};
}

CurrentConsumptionSimulator::~CurrentConsumptionSimulator()
{
    if (isRunning()) {
        requestAbort();
        wait();
    }
    acknowledgeRunEnd();
    qDeleteAll(m_timelinePhases);
}

void CurrentConsumptionSimulator::startSimulation(int mode)
{
    if (isRunning()) {
        qDebug("startSimulation: a run is going on");
        return;
    }
    m_result.clear();
    m_runEnded.store(false, std::memory_order_relaxed);
    m_mode = mode;
    if (m_statistics && m_statistics->thread() != this)
        m_statistics->moveToThread(this);
    start(QThread::LowestPriority);
}

QVector<double> CurrentConsumptionSimulator::simulate(int mode)
{
    startSimulation(mode);
    wait();
    acknowledgeRunEnd();
    return m_result;
}

double CurrentConsumptionSimulator::averageCurrent(int mode)
{
    return averageCurrent(mode, 5);
}

double CurrentConsumptionSimulator::averageCurrent(int mode, int category)
{
    m_category = category;
    const QVector<double> out = simulate(mode);
    // An aborted run has no result to read.
    return out.size() > 5 ? out.at(5) : std::numeric_limits<double>::quiet_NaN();
}

void CurrentConsumptionSimulator::requestAbort()
{
    m_abortRequested.store(true, std::memory_order_release);
}

bool CurrentConsumptionSimulator::abortRequested() const
{
    return m_abortRequested.load(std::memory_order_acquire);
}

QVector<double> CurrentConsumptionSimulator::result() const
{
    acknowledgeRunEnd();
    return m_result;
}

QList<CurrentModelEntry *> CurrentConsumptionSimulator::timeline() const
{
    acknowledgeRunEnd();
    return m_timelinePhases;
}

QList<CurrentModelEntry *> CurrentConsumptionSimulator::takeTimeline()
{
    if (isRunning()) {
        qDebug("takeTimeline: a run is going on");
        return QList<CurrentModelEntry *>();
    }
    acknowledgeRunEnd();
    return std::exchange(m_timelinePhases, QList<CurrentModelEntry *>());
}

void CurrentConsumptionSimulator::run()
{
    m_result = runSimulation();
    m_runEnded.store(true, std::memory_order_release);
}

// Pairs with the end of run(): what the run wrote is seen by the thread that
// waited for it (also by thread-sanitizer tools, which do not see inside
// QThread::wait).
void CurrentConsumptionSimulator::acknowledgeRunEnd() const
{
    (void)m_runEnded.load(std::memory_order_acquire);
}

// Process side ---------------------------------------------------------------

quint64 CurrentConsumptionSimulator::now() const
{
    return m_clock;
}

void CurrentConsumptionSimulator::scheduleWakeup(quint64 time, ModelHandshake *handshake)
{
    m_wakeups[time].append(handshake);
    handshake->yieldToSimulator();
}

void CurrentConsumptionSimulator::holdNextEvent(ModelRequest *marker)
{
    // Only the number of markers matters: the marker itself is never read.
    marker->holdOnly = 1;
    marker->handshake = nullptr;
    ++m_eventHolds;
}

void CurrentConsumptionSimulator::submitReceive(ModelRequest *request, ModelHandshake *handshake,
                                                SimulatorSemaphore *take,
                                                SimulatorSemaphore *giveBack)
{
    submit(&m_receiveRequests, request, handshake, take, giveBack);
}

void CurrentConsumptionSimulator::submitTransmit(ModelRequest *request, ModelHandshake *handshake,
                                                 SimulatorSemaphore *take,
                                                 SimulatorSemaphore *giveBack)
{
    submit(&m_transmitRequests, request, handshake, take, giveBack);
}

void CurrentConsumptionSimulator::submitHostTransfer(ModelRequest *request,
                                                     ModelHandshake *handshake,
                                                     SimulatorSemaphore *take,
                                                     SimulatorSemaphore *giveBack)
{
    submit(&m_hostTransfers, request, handshake, take, giveBack);
}

void CurrentConsumptionSimulator::submit(QList<ModelRequest *> *queue, ModelRequest *request,
                                         ModelHandshake *handshake, SimulatorSemaphore *take,
                                         SimulatorSemaphore *giveBack)
{
    request->handshake = handshake;
    if (take) {
        m_semaphoreWaiters.append(handshake);
        take->acquire(handshake);
        m_semaphoreWaiters.removeAll(handshake);
    }
    if (queue == &m_receiveRequests)
        ++m_receiveRequestCount;
    else if (queue == &m_transmitRequests)
        ++m_transmitRequestCount;
    queue->append(request);
    handshake->yieldToSimulator();
    if (giveBack)
        giveBack->release();
}

// The run ----------------------------------------------------------------------

QVector<double> CurrentConsumptionSimulator::runSimulation()
{
    m_abortRequested.store(false, std::memory_order_release);
    m_clock = 0;
    m_stopping = false;
    resetSimulatorSemaphores();

    SimulatorModel eventModel;
    SlaveLatencyWakeupEvent sleptEvent;
    sleptEvent.createSequences();
    ApplicationLatencyWakeupEvent wakeupEvent;

    const int intervalUs = connectionIntervalUs();
    if (intervalUs < 1) {
        // Events with no time between them give no estimate: the run ends
        // at once, with the mark of "not enough connection events".
        qDebug("connection interval of %d us: not simulated", intervalUs);
        QVector<double> refused(6, 0.0);
        refused[5] = -1.0;
        emit resultFromSim(refused);
        return refused;
    }
    const quint64 interval = quint64(intervalUs);
    const int slaveLatency = roundedToInt(m_table->value(57));
    const int applicationLatency = roundedToInt(m_table->value(141));

    // Only processes with a run loop start as threads: one without would
    // end without ever handing control back.
    const int spinRounds = confineToCurrentProcessor() ? 0 : UnconfinedSpinRounds;
    m_started.clear();
    for (CurrentModel *process : qAsConst(m_processes)) {
        if (!dynamic_cast<ConnectionModel *>(process))
            continue;
        process->prepareRun();
        process->handshake()->setSpinRounds(spinRounds);
        process->setSimulator(this);
        m_started.append(process);
        process->start(QThread::InheritPriority);
        process->handshake()->waitForModel();
        qDebug("Starting one process");
    }

    QVector<double> charges(6, 0.0);
    double total = 0;
    if (m_statistics)
        loadStatistics();

    quint64 next = interval;
    bool eventDone = false;
    int events = 0;
    int skipped = slaveLatency; // the first event is never slept through
    int sinceWake = applicationLatency;
    quint64 anchor = 0;

    while (events < IntervalsPerRun) {
        if (!eventDone && m_clock >= next) {
            statistic(ProcessesEvents);
            bool maySkip = slaveLatency > 0 && skipped < slaveLatency;
            bool appWake = applicationLatency > 0 && maySkip && sinceWake == applicationLatency;
            QList<ModelRequest *> served;
            QList<ModelHandshake *> resume;
            if (serveFront(&m_transmitRequests, &served, &resume))
                maySkip = appWake = false;
            if (transactionPending())
                maySkip = appWake = false;
            // Packets from the master wait while the chip may sleep.
            if ((!maySkip || appWake) && serveFront(&m_receiveRequests, &served, &resume))
                maySkip = appWake = false;

            CurrentModel *executed;
            const int sinceAnchor = int(quint32(m_clock - anchor));
            if (m_eventHolds > 0 || !maySkip) {
                const bool holdEvent = m_eventHolds > 0 && served.isEmpty();
                m_eventHolds = 0;
                eventModel.buildConnectionEvent(served, sinceAnchor);
                if (holdEvent)
                    statistic(JustLlAckEvents);
                else if (served.isEmpty())
                    statistic(EmptyEvents);
                else {
                    statistic(UsedEvents);
                    statistic(served.size() == 1 ? EventsWithOnly1 : EventsWithMoreThen1);
                }
                anchor = m_clock;
                skipped = 0;
                sinceWake = 0;
                executed = &eventModel;
            } else if (appWake) {
                wakeupEvent.buildWakeup(sinceAnchor);
                ++skipped;
                anchor = m_clock;
                sinceWake = 0;
                statistic(ApplicationLatencyWakeups);
                executed = &wakeupEvent;
            } else {
                ++skipped;
                ++sinceWake;
                statistic(SlaveLatencyEventsSlept);
                executed = &sleptEvent;
            }

            const double charge = executed->totalCharge(m_mode);
            executed->addChargeByCategory(m_mode, &charges);
            const int duration = executed->totalDuration();
            keepClonesOf(*executed);
            total += charge;
            advanceBy(duration);
            resumeModels(resume);
            next += interval;
            eventDone = true;
        }

        // Host transfers between events; one that does not fit before the
        // next event is split at a phase boundary and goes on after it.
        while (!m_hostTransfers.isEmpty()) {
            ModelRequest *request = m_hostTransfers.takeFirst();
            qint64 elapsed = 0;
            double charge = 0;
            bool complete = true;
            while (!request->phases.isEmpty()) {
                CurrentModelEntry *phase = request->phases.first();
                const int duration = phase->duration();
                if (qint64(m_clock) + elapsed + duration > qint64(next)) {
                    m_hostTransfers.prepend(request);
                    complete = false;
                    break;
                }
                request->phases.removeFirst();
                elapsed += duration;
                const double phaseCharge = phase->charge(m_mode);
                charge += phaseCharge;
                charges[phase->category()] += phaseCharge;
                keepInTimeline(phase);
            }
            advanceBy(elapsed);
            total += charge;
            statistic(WpiCommands);
            resumeModels(complete ? QList<ModelHandshake *>{request->handshake}
                                  : QList<ModelHandshake *>());
            if (!complete)
                break;
        }

        const bool reached = advanceTime(&total, next, &charges);
        if (eventDone && reached) {
            ++events;
            eventDone = false;
        }

        if (abortRequested()) {
            stopModels();
            if (m_statistics)
                storeStatistics();
            return QVector<double>();
        }
    }

    const double clock = double(m_clock);
    const double average = total / clock * 1000000.0;
    QVector<double> out(6);
    for (int i = 0; i < 6; ++i)
        out[i] = charges.at(i) / clock * 1000000.0;
    if (m_statistics) {
        storeStatistics();
        const qint64 processed = m_counters.at(ProcessesEvents).value;
        m_statistics->setProperty("percentOfUsed",
                                  double(m_counters.at(UsedEvents).value) / double(processed));
        m_statistics->setProperty("avgCurrent", average);
        double sum = 0;
        for (double element : qAsConst(out))
            sum += element;
        if (std::abs(sum - average) > 1e-12 * qMin(std::abs(average), std::abs(sum))) {
            const double ratio = sum / average;
            if (ratio >= 1.00001 || ratio <= 0.99999)
                qDebug() << QStringLiteral("sum: %1, totalCharge: %2").arg(sum).arg(average);
            else
                qWarning("WARNIGN WARNING, not exactly same, but almost");
        }
    }
    out[5] = average;
    try {
        postProcess(&out);
    } catch (const NotEnoughIntervalsException &) {
        out[5] = -1.0;
    }
    terminateModels();
    emit resultFromSim(out);
    return out;
}

void CurrentConsumptionSimulator::postProcess(QVector<double> *out)
{
    for (int i = 0; i < 6; ++i) {
        m_category = i;
        (*out)[i] = mixAdvertising(out->at(i));
    }
    const double background = backgroundCurrent();
    (*out)[3] += background;
    (*out)[5] += background;
    for (int i = 0; i < 6; ++i) {
        m_category = i;
        (*out)[i] = mixSleeping(out->at(i));
    }
}

// Ending the processes -------------------------------------------------------

void CurrentConsumptionSimulator::stopModels()
{
    m_stopping = true;
    for (CurrentModel *process : qAsConst(m_started)) {
        process->requestStop();
        // One last resumption: the process leaves its wait at once and hands
        // control back as its thread ends.
        if (!process->isFinished())
            process->handshake()->resumeModel(false);
        process->wait();
    }
    clearQueues();
}

void CurrentConsumptionSimulator::terminateModels()
{
    stopModels();
    if (allProcessesEnded())
        qDebug("Allproces is ended");
}

bool CurrentConsumptionSimulator::allProcessesEnded() const
{
    for (const CurrentModel *process : qAsConst(m_started)) {
        if (!process->isFinished())
            return false;
    }
    return true;
}

// What the stopped processes left queued is gone with them.
void CurrentConsumptionSimulator::clearQueues()
{
    m_wakeups.clear();
    m_hostTransfers.clear();
    m_transmitRequests.clear();
    m_receiveRequests.clear();
    m_semaphoreWaiters.clear();
    m_eventHolds = 0;
}

// The clock ------------------------------------------------------------------

bool CurrentConsumptionSimulator::earliestWakeup(quint64 *time) const
{
    if (m_wakeups.isEmpty())
        return false;
    *time = m_wakeups.firstKey();
    return true;
}

void CurrentConsumptionSimulator::releaseDueModels(quint64 t)
{
    QVector<ModelHandshake *> due;
    auto it = m_wakeups.begin();
    while (it != m_wakeups.end() && it.key() <= t) {
        const QVector<ModelHandshake *> &filed = it.value();
        for (int i = filed.size() - 1; i >= 0; --i)
            due.append(filed.at(i));
        it = m_wakeups.erase(it);
    }
    for (ModelHandshake *handshake : qAsConst(due))
        handshake->resumeModel(m_stopping);
}

// Executes delta µs of phases: the processes filed for the earliest time
// inside the step are resumed before the clock moves (they see the step's
// start); later ones fall behind the clock and are resumed at once by the
// next advanceTowardsWakeup.
bool CurrentConsumptionSimulator::advanceBy(qint64 delta)
{
    const quint64 step = quint64(qMax<qint64>(0, delta));
    quint64 due = 0;
    const bool release = earliestWakeup(&due) && m_clock + step >= due;
    if (release)
        releaseDueModels(due);
    m_clock += step;
    return release;
}

// Idles toward a target delta µs ahead: stops at the earliest filed wake-up
// on the way and resumes its processes. One behind the clock is resumed at
// once, without moving the clock, which never goes back.
bool CurrentConsumptionSimulator::advanceTowardsWakeup(qint64 delta)
{
    const quint64 step = quint64(qMax<qint64>(0, delta));
    quint64 due = 0;
    if (!earliestWakeup(&due) || m_clock + step <= due) {
        m_clock += step;
        return false;
    }
    if (due > m_clock)
        m_clock = due;
    releaseDueModels(due);
    return true;
}

bool CurrentConsumptionSimulator::advanceTime(double *total, quint64 target,
                                              QVector<double> *charges)
{
    const quint64 before = m_clock;
    advanceTowardsWakeup(target > m_clock ? qint64(target - m_clock) : 0);
    const quint64 gap = m_clock - before;
    const double charge = idleCharge(double(gap));
    *total += charge;
    (*charges)[0] += charge;
    if (gap != 0 && m_timelinePhases.size() < TimelineCapacity) {
        auto *idle = new Idle;
        idle->setDuration(int(gap));
        m_timelinePhases.append(idle);
    }
    return m_clock >= target;
}

void CurrentConsumptionSimulator::keepInTimeline(CurrentModelEntry *phase)
{
    if (m_timelinePhases.size() < TimelineCapacity)
        m_timelinePhases.append(phase);
    else
        delete phase;
}

void CurrentConsumptionSimulator::keepClonesOf(const CurrentModel &executed)
{
    for (const ModelSequence &sequence : executed.sequences()) {
        for (const CurrentModelEntry *phase : sequence.phases) {
            if (m_timelinePhases.size() >= TimelineCapacity)
                return;
            m_timelinePhases.append(phase->clone());
        }
    }
}

// Resumes the served processes, then every process waiting in a simulator
// semaphore, in the order they started to wait. A waiter that could not
// take its resource would only yield again at once: it is left waiting.
void CurrentConsumptionSimulator::resumeModels(QList<ModelHandshake *> handshakes)
{
    handshakes.append(m_semaphoreWaiters);
    for (ModelHandshake *handshake : qAsConst(handshakes)) {
        const SimulatorSemaphore *semaphore = handshake->waitingIn();
        if (semaphore && !semaphore->wouldAdmit(handshake))
            continue;
        handshake->resumeModel(m_stopping);
    }
}

// Statistics -----------------------------------------------------------------

void CurrentConsumptionSimulator::statistic(int counter, int step)
{
    Counter &entry = m_counters[counter];
    entry.value += step;
    entry.present = true;
}

void CurrentConsumptionSimulator::loadStatistics()
{
    for (int i = 0; i < StatisticCount; ++i) {
        const QVariant held = m_statistics->property(StatisticNames[i]);
        m_counters[i] = {StatisticNames[i], held.isValid() ? held.toLongLong() : 0, held.isValid()};
    }
    for (Statistic reset : ResetAtStart) {
        m_statistics->setProperty(StatisticNames[reset], 0);
        m_counters[reset] = {StatisticNames[reset], 0, true};
    }
}

void CurrentConsumptionSimulator::storeStatistics() const
{
    for (const Counter &counter : m_counters) {
        if (counter.present)
            m_statistics->setProperty(counter.name, int(counter.value));
    }
}
