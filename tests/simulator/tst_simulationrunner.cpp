// SimulationRunner, the runs of a current-consumption page: one run at a
// time on a fresh simulator, one more run for any number of requests during
// a run, results of replaced runs dropped, the result labels, the periods of
// every run held to the connection interval, the phases of the shown run
// kept until the next run starts, and a stop during a run.
#include "simulatorfixture.h"

#include <simulationrunner.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Long enough for a run under a sanitizer on a busy machine.
constexpr int RunTimeoutMs = 120000;

// Eight labels for the runner, in the order of ResultLabels.
struct Labels
{
    Labels()
    {
        for (int i = 0; i < 8; ++i)
            labels.append(std::make_shared<QLabel>());
    }
    ResultLabels result() const
    {
        return {labels.at(0).get(), labels.at(1).get(), labels.at(2).get(), labels.at(3).get(),
                labels.at(4).get(), labels.at(5).get(), labels.at(6).get(), labels.at(7).get()};
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &label : labels)
            all.append(label->text());
        return all;
    }
    QList<std::shared_ptr<QLabel>> labels;
};

QStringList eight(const QString &text)
{
    return QStringList{text, text, text, text, text, text, text, text};
}

} // namespace

class tst_SimulationRunner : public QObject, private SimulatorTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runAndResult();
    void requestsDuringARunGiveOneMoreRun();
    void resultOfAReplacedRunIsDropped();
    void everyRunHoldsPeriodsToTheInterval();
    void phasesKeptUntilTheNextRun();
    void stopDuringARun();

private:
    // Each run's preparation: writes key 0 with the number of the run and
    // adds the processes given.
    void prepare(SimulationRunner &runner, QList<QPair<int, int>> processes = {});

    Labels m_labels;
    int m_prepared = 0;
};

void tst_SimulationRunner::init()
{
    installCx();
    m_prepared = 0;
}

void tst_SimulationRunner::cleanup()
{
    delete ParameterTable::instance();
}

void tst_SimulationRunner::prepare(SimulationRunner &runner, QList<QPair<int, int>> processes)
{
    runner.setResultLabels(m_labels.result());
    runner.setPreparation([this, processes](CurrentConsumptionSimulator *simulator) {
        set(0, 100 * ++m_prepared);
        for (const auto &process : processes)
            simulator->addProcess(process.first, process.second, 20);
        return 1;
    });
}

void tst_SimulationRunner::runAndResult()
{
    SimulationRunner runner;
    prepare(runner);
    QSignalSpy results(&runner, &SimulationRunner::resultReady);
    const QPointer<CurrentConsumptionSimulator> idle = runner.simulator();
    QVERIFY(idle);
    QVERIFY(!runner.isRunning());

    runner.request();
    QVERIFY(idle.isNull());
    QCOMPARE(runner.simulator()->parent(), &runner);
    QCOMPARE(runner.findChildren<CurrentConsumptionSimulator *>().size(), 1);
    QCOMPARE(m_labels.texts(), eight(QStringLiteral("Calculating...")));
    QVERIFY(results.wait(RunTimeoutMs));
    QCOMPARE(results.count(), 1);
    QVERIFY(!runner.isRunning());
    QCOMPARE(runner.simulator()->mode(), 1);

    // The labels show what the page hands back, with the lifetime of the
    // charge the run was written with.
    runner.showResult({1, 2, 3, 4, 0.5, 10});
    const QString micro = QStringLiteral(" \u00B5A");
    QCOMPARE(m_labels.texts(), (QStringList{"10.00" + micro, "2.00" + micro, "1.00" + micro, "3.00" + micro,
                                            "0.50" + micro, "4.00" + micro, "10000.00", "1.14"}));
    runner.showText(QStringLiteral("-"));
    QCOMPARE(m_labels.texts(), eight(QStringLiteral("-")));
}

// Five requests during a run: "Calculating..." each time, one rerunDue
// when the run ends, and the run asked for then is the second one.
void tst_SimulationRunner::requestsDuringARunGiveOneMoreRun()
{
    SimulationRunner runner;
    prepare(runner);
    QSignalSpy results(&runner, &SimulationRunner::resultReady);
    QSignalSpy reruns(&runner, &SimulationRunner::rerunDue);
    connect(&runner, &SimulationRunner::rerunDue, &runner, &SimulationRunner::request);

    runner.request();
    for (int i = 0; i < 5; ++i) {
        m_labels.labels.first()->clear();
        runner.request();
        QCOMPARE(m_labels.labels.first()->text(), QStringLiteral("Calculating..."));
    }
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 2; }, RunTimeoutMs));
    QTest::qWait(100);
    QCOMPARE(results.count(), 2);
    QCOMPARE(reruns.count(), 1);
    QCOMPARE(m_prepared, 2);
    QCOMPARE(runner.findChildren<CurrentConsumptionSimulator *>().size(), 1);
}

// A run that has ended but whose result is still queued is replaced by the
// next request: its result never comes, nor its end's re-run.
void tst_SimulationRunner::resultOfAReplacedRunIsDropped()
{
    SimulationRunner runner;
    prepare(runner);
    QSignalSpy results(&runner, &SimulationRunner::resultReady);
    QSignalSpy reruns(&runner, &SimulationRunner::rerunDue);

    runner.request();
    runner.request(); // during the run: one more is due
    QVERIFY(runner.simulator()->wait(RunTimeoutMs));
    runner.request(); // the run has ended: this one replaces it
    QVERIFY(results.wait(RunTimeoutMs));
    QTest::qWait(100);
    QCOMPARE(results.count(), 1);
    QCOMPARE(reruns.count(), 0);
    QCOMPARE(m_prepared, 2);
    QCOMPARE(ParameterTable::instance()->value(0), 200.0);
}

// Whatever periods a preparation gives, no process of a run transacts more
// often than once per connection interval (T).
void tst_SimulationRunner::everyRunHoldsPeriodsToTheInterval()
{
    SimulationRunner runner;
    prepare(runner, {{ModelSetLocalPipe, 7500}, {ModelReadLocal, 1}, {ModelTxLocalPipe, 300000}});
    QSignalSpy results(&runner, &SimulationRunner::resultReady);
    runner.request();
    QList<qint64> periods;
    for (const CurrentModel *process : runner.simulator()->processes())
        periods.append(process->period());
    QCOMPARE(periods, (QList<qint64>{100000, 100000, 300000}));
    QVERIFY(results.wait(RunTimeoutMs));
}

// The phases of the run whose result came last stay, owned apart from the
// simulator, until the next run starts; a holder of the owner (a plot
// dialog) keeps them as long as it wants.
void tst_SimulationRunner::phasesKeptUntilTheNextRun()
{
    SimulationRunner runner;
    prepare(runner);
    QSignalSpy results(&runner, &SimulationRunner::resultReady);
    QVERIFY(runner.timeline().isEmpty());
    QVERIFY(!runner.timelineOwner());

    runner.request();
    QVERIFY(results.wait(RunTimeoutMs));
    const QList<CurrentModelEntry *> phases = runner.timeline();
    QCOMPARE(phases.size(), CurrentConsumptionSimulator::IntervalsPerRun * 14 + 1);
    QVERIFY(runner.simulator()->timeline().isEmpty());
    std::shared_ptr<const void> dialogCopy = runner.timelineOwner();
    const std::weak_ptr<const void> owner = dialogCopy;
    const QPointer<CurrentConsumptionSimulator> shown = runner.simulator();

    runner.request();
    QVERIFY(shown.isNull());
    QVERIFY(runner.timeline().isEmpty());
    QVERIFY(!runner.timelineOwner());
    QVERIFY(!owner.expired());
    QCOMPARE(phases.first()->duration(), 100000);
    dialogCopy.reset();
    QVERIFY(owner.expired());

    QVERIFY(results.wait(RunTimeoutMs));
    QCOMPARE(runner.timeline().size(), phases.size());
}

// A stop during a run ends it without a result; the runner can run again.
void tst_SimulationRunner::stopDuringARun()
{
    SimulationRunner runner;
    prepare(runner, {{ModelRxAckLocalPipe, 1}, {ModelTxAckLocalPipe, 1}, {ModelRxLocalPipe, 1}});
    QSignalSpy results(&runner, &SimulationRunner::resultReady);
    QSignalSpy reruns(&runner, &SimulationRunner::rerunDue);
    runner.request();
    runner.request();
    runner.stop();
    QVERIFY(!runner.isRunning());
    QVERIFY(runner.findChildren<CurrentConsumptionSimulator *>().isEmpty());
    QTest::qWait(100);
    QCOMPARE(results.count(), 0);
    QCOMPARE(reruns.count(), 0);

    runner.request();
    QVERIFY(results.wait(RunTimeoutMs));
}

QTEST_MAIN(tst_SimulationRunner)
#include "tst_simulationrunner.moc"
