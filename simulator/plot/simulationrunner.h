#pragma once

#include "resultlabels.h"

#include <QList>
#include <QObject>
#include <QVector>

#include <functional>
#include <memory>

class CurrentConsumptionSimulator;
class CurrentModelEntry;
class QString;

// Runs the current-consumption simulator for a page: one run at a time,
// each on a fresh simulator (a child of the runner) on a thread of its own,
// with its result shown on the page's eight result labels. A request during
// a run is not lost: however many come, one more run follows that run,
// asked for through rerunDue() so that the page decides whether it may run
// then. Every run holds its processes to at most one transaction per
// connection interval, whatever set their periods. The phases of the run
// whose result came last are kept for the plot dialog until the next run
// starts.
class SimulationRunner : public QObject
{
    Q_OBJECT

public:
    // Writes the parameter table for a run and adds the run's processes to
    // the simulator; returns the mode (0 DC/DC converter on, 1 off).
    using Preparation = std::function<int(CurrentConsumptionSimulator *simulator)>;

    explicit SimulationRunner(QObject *parent = nullptr);
    // Stops a run going on, as stop() does.
    ~SimulationRunner() override;

    void setResultLabels(const ResultLabels &labels);
    // Called on this thread right before each run starts.
    void setPreparation(Preparation prepare);

    // Shows "Calculating..." and starts a run; during a run one more run is
    // due after it instead.
    void request();
    bool isRunning() const;
    // Asks a run going on to end without a result and waits for it; the
    // kept phases go. The parameter table may go afterwards.
    void stop();

    // A result (µA) on the labels, with the battery lifetime of the charge
    // in the parameter table.
    void showResult(const QVector<double> &result) const;
    // The same text on all eight labels.
    void showText(const QString &text) const;

    // The simulator of the latest run; an idle one before the first.
    CurrentConsumptionSimulator *simulator() const;
    // The phases of the run whose result came last, empty from the start of
    // the next run on, and what keeps them: they live as long as a copy of
    // the owner does.
    QList<CurrentModelEntry *> timeline() const;
    std::shared_ptr<const void> timelineOwner() const;

signals:
    // The result of the latest run, once its thread is gone and its phases
    // are kept; a run that a newer one has replaced gives none.
    void resultReady(const QVector<double> &result);
    // A run during which requests came has ended.
    void rerunDue();

private:
    // The previous simulator, whose run has ended, goes with its phases.
    void replaceSimulator();
    void takeResult(quint64 run, const QVector<double> &result);
    void runEnded(quint64 run);

    Preparation m_prepare;
    ResultLabels m_labels;
    CurrentConsumptionSimulator *m_simulator = nullptr;
    // Counts the runs: the result or the end of a run that a newer one has
    // replaced is dropped.
    quint64 m_run = 0;
    bool m_rerunPending = false;
    std::shared_ptr<const QList<CurrentModelEntry *>> m_timeline;
};
