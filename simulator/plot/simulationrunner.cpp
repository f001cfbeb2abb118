#include "simulationrunner.h"

#include <currentconsumptionsimulator.h>
#include <currentmodelentry.h>

#include <QString>

#include <utility>

namespace {

// Phases handed over by a simulator, deleted with their last owner.
std::shared_ptr<const QList<CurrentModelEntry *>> keptPhases(QList<CurrentModelEntry *> phases)
{
    return std::shared_ptr<const QList<CurrentModelEntry *>>(
            new QList<CurrentModelEntry *>(std::move(phases)), [](const QList<CurrentModelEntry *> *kept) {
                qDeleteAll(*kept);
                delete kept;
            });
}

} // namespace

SimulationRunner::SimulationRunner(QObject *parent)
    : QObject(parent)
{
    // The results come queued from the simulator's thread.
    qRegisterMetaType<QVector<double>>("QVector<double>");
    replaceSimulator();
}

SimulationRunner::~SimulationRunner()
{
    stop();
}

void SimulationRunner::setResultLabels(const ResultLabels &labels)
{
    m_labels = labels;
}

void SimulationRunner::setPreparation(Preparation prepare)
{
    m_prepare = std::move(prepare);
}

void SimulationRunner::request()
{
    showText(QStringLiteral("Calculating..."));
    if (isRunning()) {
        // However many requests come during a run, one run follows it.
        m_rerunPending = true;
        return;
    }
    m_rerunPending = false;
    replaceSimulator();
    const int mode = m_prepare ? m_prepare(m_simulator) : 0;
    m_simulator->holdPeriodsToConnectionInterval();
    m_simulator->startSimulation(mode);
}

bool SimulationRunner::isRunning() const
{
    return m_simulator && m_simulator->isRunning();
}

void SimulationRunner::stop()
{
    m_timeline.reset();
    if (!m_simulator)
        return;
    // Whatever it still sends is stale.
    ++m_run;
    m_simulator->requestAbort();
    m_simulator->wait();
    delete m_simulator;
    m_simulator = nullptr;
}

void SimulationRunner::replaceSimulator()
{
    m_timeline.reset();
    delete m_simulator;
    m_simulator = new CurrentConsumptionSimulator;
    m_simulator->setParent(this);
    const quint64 run = ++m_run;
    connect(m_simulator, &CurrentConsumptionSimulator::resultFromSim, this,
            [this, run](const QVector<double> &result) { takeResult(run, result); });
    // Connected before the run starts, so its end is never missed.
    connect(m_simulator, &QThread::finished, this, [this, run] { runEnded(run); });
}

void SimulationRunner::takeResult(quint64 run, const QVector<double> &result)
{
    if (run != m_run)
        return;
    // The result comes right before the end of its thread: the phases are
    // complete once the thread is gone.
    m_simulator->wait();
    m_timeline = keptPhases(m_simulator->takeTimeline());
    emit resultReady(result);
}

void SimulationRunner::runEnded(quint64 run)
{
    if (run != m_run || !m_rerunPending)
        return;
    // The end may arrive while the thread still counts as running.
    m_simulator->wait();
    emit rerunDue();
}

void SimulationRunner::showResult(const QVector<double> &result) const
{
    m_labels.showResult(result, m_simulator ? m_simulator->batteryLifetimeHours(result.value(5)) : 0.0);
}

void SimulationRunner::showText(const QString &text) const
{
    m_labels.showText(text);
}

CurrentConsumptionSimulator *SimulationRunner::simulator() const
{
    return m_simulator;
}

QList<CurrentModelEntry *> SimulationRunner::timeline() const
{
    return m_timeline ? *m_timeline : QList<CurrentModelEntry *>();
}

std::shared_ptr<const void> SimulationRunner::timelineOwner() const
{
    return m_timeline;
}
