// The simulation engine against cases worked by hand from the phase table,
// the parameter sets and the engine's rules (within 1e-9 relative), its
// statistics, the scheduling rules (three packets per event, hold markers,
// newest-first release), the run's signal and abort, and the gaps of the
// clock and of stopping that the engine mends. Every run is guarded: a run
// that hangs fails the test program.
#include "currentmodelfactory.h"
#include "modelhandshake.h"
#include "notenoughintervalsexception.h"
#include "simulatorfixture.h"
#include "simulatorsemaphore.h"

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr int Intervals = 7500;

// Currents (µA) that one run reads, per set and mode.
struct Currents
{
    double rx, tx, rampTifs, linkLayer, host, idle, standby;
};

// The charges (µA·µs) of an empty connection event of the revision sets
// (all lengths are the same in both): pre-processing 250, standby 1250,
// ramp-up 90, Rx settle 50, window widening ww, Rx 80, T_IFS 100, Tx settle
// 50, Tx 80, controller 270 (no payload), host processing 200.
struct EventCharges
{
    double radio, linkLayer, host;
    int duration;
};

EventCharges emptyEvent(const Currents &c, int ww)
{
    return {90 * c.rampTifs + (50 + ww + 80) * c.rx + 100 * c.rampTifs + (50 + 80) * c.tx,
            250 * c.host + 1250 * c.standby + 270 * c.linkLayer, 200 * c.host,
            250 + 1250 + 90 + 50 + ww + 80 + 100 + 50 + 80 + 270 + 200};
}

void compareRelative(const QVector<double> &actual, const QVector<double> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        const double tolerance = 1e-9 * std::abs(expected.at(i));
        QVERIFY2(std::abs(actual.at(i) - expected.at(i)) <= tolerance,
                 qPrintable(QStringLiteral("element %1: %2, expected %3")
                                    .arg(i)
                                    .arg(actual.at(i), 0, 'g', 15)
                                    .arg(expected.at(i), 0, 'g', 15)));
    }
}

// Averages (µA) of charges per category collected over a run of clockUs.
QVector<double> averages(double idle, double radio, double linkLayer, double host, double clockUs)
{
    return {idle / clockUs, radio / clockUs, linkLayer / clockUs, host / clockUs, 0.0,
            (idle + radio + linkLayer + host) / clockUs};
}

// The periodic background activity of both sets: 4000 µA × 66 µs per s.
constexpr double Background = 4000.0 * 66 / 1e6;

QVector<double> withBackground(QVector<double> out)
{
    out[3] += Background;
    out[5] += Background;
    return out;
}

// Hand-worked: with no process every one of the 7500 events is empty, each
// 100 000 µs after the last with a window widening of 20 ppm × 0.1 s = 2 µs;
// the clock ends at 7501 intervals and the rest is idle.
QVector<double> noProcessAverages(const Currents &c)
{
    const EventCharges event = emptyEvent(c, 2);
    const double clock = (Intervals + 1) * 100000.0;
    const double idle = (clock - Intervals * double(event.duration)) * c.idle;
    return averages(idle, Intervals * event.radio, Intervals * event.linkLayer,
                    Intervals * event.host, clock);
}

const Currents CxMode0 = {14500, 13000, 6000, 3600, 4000, 2.5, 2000};

// Collects the results a simulator signals, on the test's own thread (as
// the page receives them: queued).
class ResultCatcher : public QObject
{
public:
    explicit ResultCatcher(CurrentConsumptionSimulator *simulator)
    {
        connect(simulator, &CurrentConsumptionSimulator::resultFromSim, this,
                [this](const QVector<double> &result) { results.append(result); },
                Qt::QueuedConnection);
    }
    QList<QVector<double>> results;
};

int statistic(const QObject &statistics, const char *name)
{
    return statistics.property(name).toInt();
}

} // namespace

Q_DECLARE_METATYPE(Currents)

class tst_CurrentConsumptionSimulator : public QObject, private SimulatorTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noProcess_data();
    void noProcess();
    void slaveLatency();
    void slaveAndApplicationLatency();
    void advertisingAndSleepShares();
    void advertisingEventLongerThanInterval();
    void pipeWithPeriodOffTheInterval();
    void batteryLifetime_data();
    void batteryLifetime();
    void connectionIntervalNotPositive_data();
    void connectionIntervalNotPositive();
    void standaloneIntervalNotPositive_data();
    void standaloneIntervalNotPositive();
    void periodsHeldToTheConnectionInterval();

    void threeTransmitsPerEvent();
    void holdMarkerWakesTheChip();
    void sameTimeReleasedNewestFirst();
    void resultSignalledOncePerRun();
    void abortEndsWithoutResult();
    void stopWithQueuedWaiters();
    void processKindsThatNeverRun_data();
    void processKindsThatNeverRun();

    void eventsLongerThanTheInterval();
    void severalWakeupsInOneStep();
    void oversizedTransferWaitsToTheEnd();
    void timelineKeepsTheFirstPhases();
};

void tst_CurrentConsumptionSimulator::init()
{
    installCx();
}

void tst_CurrentConsumptionSimulator::cleanup()
{
    delete ParameterTable::instance();
}

void tst_CurrentConsumptionSimulator::noProcess_data()
{
    QTest::addColumn<bool>("dx");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Currents>("currents");

    QTest::newRow("Cx, DC/DC on") << false << 0 << CxMode0;
    QTest::newRow("Cx, DC/DC off")
            << false << 1 << Currents{14500, 13000, 7000, 3500, 5000, 2.5, 2000};
    QTest::newRow("Dx, DC/DC on") << true << 0 << Currents{11100, 9700, 6000, 3500, 5000, 2, 2000};
    QTest::newRow("Dx, DC/DC off")
            << true << 1 << Currents{14600, 12700, 7000, 3600, 5000, 2, 1600};
}

void tst_CurrentConsumptionSimulator::noProcess()
{
    QFETCH(bool, dx);
    QFETCH(int, mode);
    QFETCH(Currents, currents);

    if (dx)
        installDx();
    QObject statistics;
    TestSimulator simulator(&statistics);
    compareRelative(simulator.run(mode), withBackground(noProcessAverages(currents)));
    QCOMPARE(statistic(statistics, "numberOfProcesesEvents"), Intervals);
    QCOMPARE(statistic(statistics, "numberOfEmptyEvents"), Intervals);
    QCOMPARE(statistic(statistics, "numberOfUsed"), 0);
    QCOMPARE(statistic(statistics, "numberOfWpiComands"), 0);
    QCOMPARE(statistic(statistics, "numberOfWpiEvents"), 0);
    QCOMPARE(statistics.property("percentOfUsed").toDouble(), 0.0);
    // The total before the shares are mixed in has no background either.
    const double average = noProcessAverages(currents).at(5);
    QVERIFY(std::abs(statistics.property("avgCurrent").toDouble() - average) <= 1e-9 * average);
    // 7500 events of 13 phases and an idle gap before each and after the last.
    QCOMPARE(simulator.timeline().size(), Intervals * 13 + Intervals + 1);
}

// Slave latency 3: normal, slept, slept, slept, normal, ... The first normal
// event listens after one interval (widening 2 µs), the later ones after
// four (8 µs). A slept event still wakes: pre-processing, standby and 244 µs
// of host processing.
void tst_CurrentConsumptionSimulator::slaveLatency()
{
    set(57, 3);
    QObject statistics;
    TestSimulator simulator(&statistics);
    const QVector<double> out = simulator.run();

    const Currents &c = CxMode0;
    const EventCharges first = emptyEvent(c, 2);
    const EventCharges later = emptyEvent(c, 8);
    const int normals = 1875, slept = 5625;
    const double sleptLink = 250 * c.host + 1250 * c.standby, sleptHost = 244 * c.host;
    const double busy = first.duration + (normals - 1.0) * later.duration + slept * 1744.0;
    const double clock = (Intervals + 1) * T;
    compareRelative(out,
                    withBackground(averages(
                            (clock - busy) * c.idle, first.radio + (normals - 1) * later.radio,
                            first.linkLayer + (normals - 1) * later.linkLayer + slept * sleptLink,
                            first.host + (normals - 1) * later.host + slept * sleptHost, clock)));
    QCOMPARE(statistic(statistics, "numberOfSlaveLatencyEventsSlept"), slept);
    QCOMPARE(statistic(statistics, "numberOfEmptyEvents"), normals);
    QCOMPARE(timelineSteps(simulator.timeline()).mid(0, 9),
             (QStringList{"event rx[0] tx[0] Host processing:200", "slept", "slept", "slept",
                          "event rx[0] tx[0] Host processing:200", "slept", "slept", "slept",
                          "event rx[0] tx[0] Host processing:200"}));
}

// Slave latency 3, application latency 2: normal, slept, slept, wake-up,
// normal, ... The wake-up listens 3 intervals after the last normal event
// (widening 6 µs) and moves the anchor, so every normal event widens 2 µs.
void tst_CurrentConsumptionSimulator::slaveAndApplicationLatency()
{
    set(57, 3);
    set(141, 2);
    QObject statistics;
    TestSimulator simulator(&statistics);
    const QVector<double> out = simulator.run();

    const Currents &c = CxMode0;
    const EventCharges normal = emptyEvent(c, 2);
    const int cycles = 1875;
    const double sleptLink = 250 * c.host + 1250 * c.standby, sleptHost = 244 * c.host;
    const double wakeRadio = 90 * c.rampTifs + (50 + 6) * c.rx;
    const double wakeLink = sleptLink, wakeHost = 245 * c.host;
    const double wakeDuration = 250 + 1250 + 90 + 50 + 6 + 245;
    const double busy = cycles * (normal.duration + 2 * 1744.0 + wakeDuration);
    const double clock = (Intervals + 1) * T;
    compareRelative(out, withBackground(averages(
                                 (clock - busy) * c.idle, cycles * (normal.radio + wakeRadio),
                                 cycles * (normal.linkLayer + 2 * sleptLink + wakeLink),
                                 cycles * (normal.host + 2 * sleptHost + wakeHost), clock)));
    QCOMPARE(statistic(statistics, "numberOfApplicationLatencyWakeups"), cycles);
    QCOMPARE(statistic(statistics, "numberOfSlaveLatencyEventsSlept"), 2 * cycles);
    QCOMPARE(timelineSteps(simulator.timeline()).mid(0, 5),
             (QStringList{"event rx[0] tx[0] Host processing:200", "slept", "slept", "wakeup",
                          "event rx[0] tx[0] Host processing:200"}));
}

// The advertising event (no payload): pre-processing and standby, three
// channel groups (ramp-up 90, Tx settle 50, packet 128, T_IFS 100, Rx settle
// 50, listening 56) with LL ADV processing 60 between them, final processing
// 66 (radio current) and host final processing 211: 3319 µs in a 1 s
// interval, the rest idle for the idle element and the total.
QVector<double> advertisingAverages(const Currents &c)
{
    const double group = 90 * c.rampTifs + 50 * c.tx + 128 * c.tx + 100 * c.rampTifs + 50 * c.rx
            + 56 * c.rx;
    const double radio = 3 * group + (2 * 60 + 66) * c.linkLayer;
    const double link = 250 * c.host + 1250 * c.standby;
    const double host = 211 * c.host;
    const double idle = (1e6 - 3319) * c.idle;
    return {idle / 1e6, radio / 1e6, link / 1e6, host / 1e6, 0, (idle + radio + link + host) / 1e6};
}

void tst_CurrentConsumptionSimulator::advertisingAndSleepShares()
{
    set(66, 25); // of the awake time advertising
    set(65, 40); // of all time sleeping
    TestSimulator simulator;
    const QVector<double> out = simulator.run();

    const QVector<double> connected = noProcessAverages(CxMode0);
    const QVector<double> advertising = advertisingAverages(CxMode0);
    // One connection interval asleep at 1.2 µA, for the sleep element and the total.
    const QVector<double> sleeping = {0, 0, 0, 0, 1.2, 1.2};
    QVector<double> expected(6);
    for (int i = 0; i < 6; ++i)
        expected[i] = connected.at(i) * 0.75 + 0.25 * advertising.at(i);
    expected = withBackground(expected);
    for (int i = 0; i < 6; ++i)
        expected[i] = expected.at(i) * 0.6 + 0.4 * sleeping.at(i);
    compareRelative(out, expected);
}

// An advertising interval (3 ms) shorter than one advertising event: -1 for
// the total; the other elements are the run's own averages, neither mixed
// nor with the background, even with no advertising share at all.
void tst_CurrentConsumptionSimulator::advertisingEventLongerThanInterval()
{
    set(49, 0.003);
    set(65, 40);
    TestSimulator simulator;
    QVector<double> expected = noProcessAverages(CxMode0);
    expected[5] = -1.0;
    compareRelative(simulator.run(), expected);
    // An aborted run aside, averageCurrent returns the total.
    TestSimulator again;
    QCOMPARE(again.averageCurrent(0), -1.0);
}

// One local RX pipe (write command from the peer) every 2.5 intervals with
// no payload. A wake-up at 2.5 T queues the packet in the gap; the event at
// 3 T carries it (Rx 7 bytes, controller 484 + 11 × 7, host processing
// 2062), then the WPI event (58 + 8 × 4 + 331 µs of host current) runs
// before 4 T. A wake-up at 5 T falls on the event at 5 T, which already
// runs: the packet goes with 6 T. So one packet per 2.5 T: 2999 in the run
// (the 3000th, due at 7500 T, is never carried).
void tst_CurrentConsumptionSimulator::pipeWithPeriodOffTheInterval()
{
    QObject statistics;
    TestSimulator simulator(&statistics);
    simulator.addProcess(ModelRxLocalPipe, 250000, 0);
    const QVector<double> out = simulator.run();

    const Currents &c = CxMode0;
    const EventCharges empty = emptyEvent(c, 2);
    const int used = 2999, emptyCount = Intervals - used;
    const double usedRadio
            = 90 * c.rampTifs + (50 + 2 + 136) * c.rx + 100 * c.rampTifs + 130 * c.tx;
    const double usedLink = 250 * c.host + 1250 * c.standby + 561 * c.linkLayer;
    const double usedHost = 2062 * c.host + 421 * c.host;
    const double usedDuration = 250 + 1250 + 90 + 50 + 2 + 136 + 100 + 50 + 80 + 561 + 2062 + 421;
    const double clock = (Intervals + 1) * T;
    const double busy = used * usedDuration + emptyCount * double(empty.duration);
    compareRelative(out,
                    withBackground(averages((clock - busy) * c.idle,
                                            used * usedRadio + emptyCount * empty.radio,
                                            used * usedLink + emptyCount * empty.linkLayer,
                                            used * usedHost + emptyCount * empty.host, clock)));
    QCOMPARE(statistic(statistics, "numberOfUsed"), used);
    QCOMPARE(statistic(statistics, "numberOfEventsWithOnly1"), used);
    QCOMPARE(statistic(statistics, "numberOfEmptyEvents"), emptyCount);
    QCOMPARE(statistic(statistics, "numberOfWpiComands"), used);
    QCOMPARE(statistics.property("percentOfUsed").toDouble(), used / 7500.0);
    QCOMPARE(static_cast<ConnectionModel *>(simulator.processes().first())->transactionCount(),
             used);

    const QStringList steps = timelineSteps(simulator.timeline());
    QCOMPARE(steps.mid(0, 5), (QStringList{"event rx[0] tx[0] Host processing:200",
                                           "event rx[0] tx[0] Host processing:200",
                                           "event rx[7] tx[0] Host processing:2062",
                                           "spi Host processing | HP:58 Spi[4] HP:331",
                                           "event rx[0] tx[0] Host processing:200"}));
}

void tst_CurrentConsumptionSimulator::batteryLifetime_data()
{
    QTest::addColumn<double>("capacity"); // key 0, mAh
    QTest::addColumn<double>("current");  // µA
    QTest::addColumn<double>("hours");

    QTest::newRow("220 mAh at 15 uA") << 220.0 << 15.0 << 220.0 * 1000 / 15;
    QTest::newRow("500 mAh at 250 uA") << 500.0 << 250.0 << 2000.0;
    QTest::newRow("no charge lasts no time") << 0.0 << 15.0 << 0.0;
    // What cannot be a lifetime gives none.
    QTest::newRow("negative charge") << -220.0 << 16.154 << 0.0;
    QTest::newRow("no current") << 220.0 << 0.0 << 0.0;
    QTest::newRow("the not-enough mark") << 220.0 << -1.0 << 0.0;
    QTest::newRow("no number for a current") << 220.0 << qQNaN() << 0.0;
}

void tst_CurrentConsumptionSimulator::batteryLifetime()
{
    QFETCH(double, capacity);
    QFETCH(double, current);
    QFETCH(double, hours);

    set(0, capacity);
    TestSimulator simulator;
    QCOMPARE(simulator.batteryLifetimeHours(current), hours);
}

// A connection interval below 1 µs is not simulated: the run starts no
// process and ends at once with -1 for the total and zeros besides, and
// signals that once, as any run.
void tst_CurrentConsumptionSimulator::connectionIntervalNotPositive_data()
{
    QTest::addColumn<double>("interval"); // key 56, s

    QTest::newRow("0") << 0.0;
    QTest::newRow("-20 ms") << -0.02;
    QTest::newRow("0.4 us") << 0.0000004;
    QTest::newRow("no number") << qQNaN();
}

void tst_CurrentConsumptionSimulator::connectionIntervalNotPositive()
{
    QFETCH(double, interval);

    set(56, interval);
    TestSimulator simulator;
    ResultCatcher catcher(&simulator);
    simulator.addProcess(ModelSetLocalPipe, 7500, 20);
    const QVector<double> refused{0, 0, 0, 0, 0, -1};
    QCOMPARE(simulator.run(), refused);
    QCOMPARE(static_cast<ConnectionModel *>(simulator.processes().first())->transactionCount(), 0);
    QVERIFY(simulator.timeline().isEmpty());
    QTRY_COMPARE(catcher.results, (QList<QVector<double>>{refused}));
    TestSimulator again;
    QCOMPARE(again.averageCurrent(0), -1.0);
}

// The average over an advertising or connection interval that is not
// positive: the same mark as an event longer than its interval, never a
// division by zero.
void tst_CurrentConsumptionSimulator::standaloneIntervalNotPositive_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("interval"); // s

    QTest::newRow("advertising interval 0") << int(ModelAdvertising) << 49 << 0.0;
    QTest::newRow("advertising interval -1 s") << int(ModelAdvertising) << 49 << -1.0;
    QTest::newRow("connection interval 0") << int(ModelSleep) << 56 << 0.0;
    QTest::newRow("connection interval -20 ms") << int(ModelSleep) << 56 << -0.02;
}

void tst_CurrentConsumptionSimulator::standaloneIntervalNotPositive()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(double, interval);

    set(key, interval);
    TestSimulator simulator;
    for (int category = 0; category < 6; ++category) {
        simulator.averageCurrent(0, category);
        QVERIFY_EXCEPTION_THROWN(simulator.modelAverageCurrent(kind), NotEnoughIntervalsException);
    }
}

// The pages' rule: no process transacts more often than once per
// connection interval (T here).
void tst_CurrentConsumptionSimulator::periodsHeldToTheConnectionInterval()
{
    TestSimulator simulator;
    simulator.addProcess(ModelSetLocalPipe, 7500, 20);
    simulator.addProcess(ModelTxLocalPipe, 99999, 20);
    simulator.addProcess(ModelReadLocal, 100000, 20);
    simulator.addProcess(ModelRxLocalPipe, 250000, 20);
    simulator.holdPeriodsToConnectionInterval();
    QList<qint64> periods;
    for (const CurrentModel *process : simulator.processes())
        periods.append(process->period());
    QCOMPARE(periods, (QList<qint64>{100000, 100000, 100000, 250000}));
}

// Five processes queue a packet each at 1.5 T; they are resumed newest
// first, so the queue holds them in reverse. The event at 2 T carries the
// first three (only the first one's own phases), the event at 3 T the rest.
void tst_CurrentConsumptionSimulator::threeTransmitsPerEvent()
{
    QObject statistics;
    TestSimulator simulator(&statistics);
    for (int i = 0; i < 5; ++i) {
        simulator.addModel(new ScriptedProcess([i](ScriptedProcess *process) {
                               process->transmitStep(29, 10 + i, nullptr, nullptr,
                                                     QStringLiteral("P%1").arg(i));
                           }),
                           150000);
    }
    simulator.run();
    QCOMPARE(trafficSteps(simulator.timeline()),
             (QStringList{"event rx[0,0,0] tx[14,13,12] P4 Host processing:200",
                          "event rx[0,0] tx[11,10] P1 Host processing:200"}));
    QCOMPARE(statistic(statistics, "numberOfEventsWithMoreThen1"), 2);
    QCOMPARE(statistic(statistics, "numberOfUsed"), 2);
}

// With slave latency 3 a hold marker filed at 1.5 T makes the event at 2 T
// take place, with only the link-layer acknowledgement: the chip then
// sleeps through three events again.
void tst_CurrentConsumptionSimulator::holdMarkerWakesTheChip()
{
    set(57, 3);
    QObject statistics;
    TestSimulator simulator(&statistics);
    simulator.addModel(
            new ScriptedProcess([](ScriptedProcess *process) { process->postEventHold(); }),
            150000);
    simulator.run();
    QCOMPARE(timelineSteps(simulator.timeline()).mid(0, 7),
             (QStringList{"event rx[0] tx[0] Host processing:200",
                          "event rx[0] tx[0] Host processing:200", "slept", "slept", "slept",
                          "event rx[0] tx[0] Host processing:200", "slept"}));
    QCOMPARE(statistic(statistics, "justLlAckEvents"), 1);
    QCOMPARE(statistic(statistics, "numberOfEmptyEvents"), 1875);
    QCOMPARE(statistic(statistics, "numberOfSlaveLatencyEventsSlept"), Intervals - 1876);
}

// Processes filed for one time resume newest first, each seeing that time.
void tst_CurrentConsumptionSimulator::sameTimeReleasedNewestFirst()
{
    QList<QPair<int, quint64>> wakes; // written by one process at a time
    TestSimulator simulator;
    for (int i = 0; i < 3; ++i) {
        simulator.addModel(new ScriptedProcess([i, &wakes](ScriptedProcess *process) {
                               wakes.append({i, process->engine()->now()});
                           }),
                           50000);
    }
    simulator.run();
    QCOMPARE(wakes, (QList<QPair<int, quint64>>{{2, 50000}, {1, 50000}, {0, 50000}}));
}

void tst_CurrentConsumptionSimulator::resultSignalledOncePerRun()
{
    TestSimulator simulator;
    ResultCatcher catcher(&simulator);
    simulator.addProcess(ModelTxRemotePipe, 300000, 20);
    {
        HangGuard guard("a run started in the background");
        simulator.startSimulation(0);
        QTRY_COMPARE_WITH_TIMEOUT(catcher.results.size(), 1, 100000);
        simulator.wait();
    }
    QCoreApplication::processEvents();
    QCOMPARE(catcher.results.size(), 1);
    const QVector<double> result = catcher.results.first();
    QCOMPARE(result.size(), 6);
    QCOMPARE(simulator.result(), result);
    QVERIFY(result.at(5) > 0);
    // Every process thread has ended with the run.
    for (CurrentModel *process : simulator.processes())
        QVERIFY(process->isFinished());
}

// A process asks for the abort at 3.5 T: the run stops its processes, ends
// without a result and emits nothing; averageCurrent then has no total.
void tst_CurrentConsumptionSimulator::abortEndsWithoutResult()
{
    QObject statistics;
    TestSimulator simulator(&statistics);
    ResultCatcher catcher(&simulator);
    simulator.addProcess(ModelTxAckRemotePipe, 100000, 20);
    simulator.addModel(new ScriptedProcess([](ScriptedProcess *process) {
                           process->engine()->requestAbort();
                       }),
                       350000);
    QVERIFY(simulator.run().isEmpty());
    QVERIFY(simulator.result().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(catcher.results.size(), 0);
    QCOMPARE(statistic(statistics, "numberOfProcesesEvents"), 3);
    for (CurrentModel *process : simulator.processes()) {
        QVERIFY(process->isFinished());
        QVERIFY(process->isStopRequested());
    }
    HangGuard guard("averageCurrent of an aborted run");
    QVERIFY(std::isnan(simulator.averageCurrent(0)));
}

// Three local RX_ACK pipes due together: two wait in the write-request
// semaphore's queue when the run is aborted; every thread leaves at once.
// Destroying a simulator in the middle of a run aborts it the same way.
void tst_CurrentConsumptionSimulator::stopWithQueuedWaiters()
{
    {
        TestSimulator simulator;
        for (int i = 0; i < 3; ++i)
            simulator.addProcess(ModelRxAckLocalPipe, 1000000, 20);
        int waiting = -1;
        simulator.addModel(new ScriptedProcess([&waiting](ScriptedProcess *process) {
                               waiting = localWriteRequestSemaphore->waitingThreads().size();
                               process->engine()->requestAbort();
                           }),
                           1050000);
        QVERIFY(simulator.run().isEmpty());
        QCOMPARE(waiting, 2);
        for (CurrentModel *process : simulator.processes())
            QVERIFY(process->isFinished());
    }
    {
        HangGuard guard("destroying a simulator during its run");
        auto *simulator = new TestSimulator;
        for (int kind = ModelRxLocalPipe; kind <= ModelReadLocal; ++kind)
            simulator->addProcess(kind, 100000, 20);
        ResultCatcher catcher(simulator);
        simulator->startSimulation(1);
        QTest::qWait(20);
        delete simulator;
        QCoreApplication::processEvents();
        QCOMPARE(catcher.results.size(), 0);
    }
}

void tst_CurrentConsumptionSimulator::processKindsThatNeverRun_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("periodUs");
    QTest::addColumn<bool>("added");

    QTest::newRow("0 advertising") << 0 << 100000 << false;
    QTest::newRow("15 sleep") << 15 << 100000 << false;
    QTest::newRow("16 unknown") << 16 << 100000 << false;
    QTest::newRow("-1 unknown") << -1 << 100000 << false;
    QTest::newRow("no period") << 2 << 0 << false;
    QTest::newRow("1 connection") << 1 << 100000 << true;
    QTest::newRow("14 read local") << 14 << 1 << true;
}

void tst_CurrentConsumptionSimulator::processKindsThatNeverRun()
{
    QFETCH(int, kind);
    QFETCH(int, periodUs);
    QFETCH(bool, added);

    TestSimulator simulator;
    simulator.addProcess(kind, periodUs, 8);
    QCOMPARE(simulator.processes().size(), added ? 1 : 0);
    if (added) {
        QCOMPARE(simulator.processes().first()->period(), qint64(periodUs));
        QCOMPARE(simulator.processes().first()->payloadSize(), 8);
    }
    // Runs end either way.
    QCOMPARE(simulator.run().size(), 6);
}

// With RC oscillator calibration (20 ms) every event lasts longer than the
// 10 ms interval: the next event starts when one ends, the clock never goes
// back, and the run still ends after 7500 events. Only the time before the
// first event is idle; the widening rounds down to 0 µs.
void tst_CurrentConsumptionSimulator::eventsLongerThanTheInterval()
{
    installCx(0.01);
    set(142, 1);
    TestSimulator simulator;
    const QVector<double> out = simulator.run();

    const Currents &c = CxMode0;
    const EventCharges event = emptyEvent(c, 0);
    const double calibration = 20000 * 160.0;
    const double duration = 20000 + event.duration;
    const double clock = 10000 + Intervals * duration;
    compareRelative(out, withBackground(averages(10000 * c.idle, Intervals * event.radio,
                                                 Intervals * (event.linkLayer + calibration),
                                                 Intervals * event.host, clock)));
    int idleGaps = 0;
    for (const CurrentModelEntry *phase : simulator.timeline())
        idleGaps += phaseToken(phase).startsWith(QLatin1String("Idle")) ? 1 : 0;
    QCOMPARE(idleGaps, 1);
}

// Wake-ups at T + 100 and T + 200 both fall inside the first event (2422
// µs): the earlier one resumes before the event's time is spent (seeing its
// start), the later one falls behind the clock and resumes right after it,
// without moving the clock; each exactly once.
void tst_CurrentConsumptionSimulator::severalWakeupsInOneStep()
{
    QList<QPair<int, quint64>> wakes;
    TestSimulator simulator;
    for (int i = 0; i < 2; ++i) {
        simulator.addModel(new ScriptedProcess([i, &wakes](ScriptedProcess *process) {
                               wakes.append({i, process->engine()->now()});
                           }),
                           100000 + 100 * (i + 1), 1000000000);
    }
    // A third, filed for T + 150, comes between them.
    simulator.addModel(new ScriptedProcess([&wakes](ScriptedProcess *process) {
                           wakes.append({2, process->engine()->now()});
                       }),
                       100150);
    simulator.run();
    QCOMPARE(wakes, (QList<QPair<int, quint64>>{{0, 100000}, {2, 102422}, {1, 102422}}));
}

// A host transfer with a phase longer than a connection interval never
// fits: it waits at the front of the queue until the run ends, and the run
// still ends; each pass counts as a WPI command round.
void tst_CurrentConsumptionSimulator::oversizedTransferWaitsToTheEnd()
{
    QObject statistics;
    TestSimulator simulator(&statistics);
    bool returned = false;
    simulator.addModel(new ScriptedProcess([&returned](ScriptedProcess *process) {
                           auto *phase = CurrentModelEntryFactory().create(EntryHostProcessing);
                           phase->setDuration(150000);
                           process->hostTransferStep({phase});
                           returned = true;
                       }),
                       50000);
    QCOMPARE(simulator.run().size(), 6);
    QVERIFY(!returned);
    QVERIFY(statistic(statistics, "numberOfWpiComands") >= Intervals);
}

// A run of busy pipes executes far more phases than the timeline keeps: it
// keeps the first ones, as many as its capacity, and hands them over
// whole; the run itself is the same.
void tst_CurrentConsumptionSimulator::timelineKeepsTheFirstPhases()
{
    QObject statistics;
    TestSimulator simulator(&statistics);
    for (int i = 0; i < 20; ++i)
        simulator.addProcess(ModelRxLocalPipe + i % 12, 100000, 20);
    QCOMPARE(simulator.run().size(), 6);
    QCOMPARE(statistic(statistics, "numberOfProcesesEvents"), Intervals);

    QList<CurrentModelEntry *> kept = simulator.timeline();
    QCOMPARE(kept.size(), int(CurrentConsumptionSimulator::TimelineCapacity));
    // The run's start: idle up to the first event, which serves no packet.
    QCOMPARE(phaseToken(kept.first()), QStringLiteral("Idle:100000"));
    QCOMPARE(timelineSteps(kept.mid(0, 14)), QStringList{"event rx[0] tx[0] Host processing:200"});
    qint64 keptUs = 0;
    for (const CurrentModelEntry *phase : qAsConst(kept))
        keptUs += phase->duration();
    QVERIFY(keptUs > 0 && keptUs < (Intervals + 1) * qint64(T));

    const QList<CurrentModelEntry *> taken = simulator.takeTimeline();
    QCOMPARE(taken, kept);
    QVERIFY(simulator.timeline().isEmpty());
    qDeleteAll(taken);
}

QTEST_GUILESS_MAIN(tst_CurrentConsumptionSimulator)
#include "tst_currentconsumptionsimulator.moc"
