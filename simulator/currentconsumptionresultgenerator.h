#pragma once

#include <QList>

class CurrentModel;
class CurrentModelEntry;
class ParameterTable;

// What the current-consumption page sees of a simulation: the processes of
// the next run, the converter mode, the averages, and the evaluation of the
// standalone advertising and sleep processes that the result is mixed with.
class CurrentConsumptionResultGenerator
{
public:
    CurrentConsumptionResultGenerator();
    // Deletes the processes.
    virtual ~CurrentConsumptionResultGenerator();

    // Total average current (µA) of a run in the mode (0 DC/DC on, 1 off).
    virtual double averageCurrent(int mode) = 0;
    virtual double averageCurrent(int mode, int category) = 0;

    // Adds a process of the kind with its period (µs) and payload. Adds
    // nothing for a kind the factory does not know, for the kinds that never
    // run as threads (0 advertising, 15 sleep: the result evaluates them
    // anyway) and for a period that is not positive (its transactions would
    // follow each other without time passing).
    void addProcess(int kind, qint64 periodUs, int payloadBytes);
    // Raises every period shorter than the connection interval (key 56) to
    // it: nothing happens more often than once per connection event, and
    // each interval of a run costs at most one transaction per process.
    // The pages hold every run they start to this.
    void holdPeriodsToConnectionInterval();
    QList<CurrentModel *> processes() const;
    int mode() const;

    // x × (1 - a/100) + a/100 × the advertising model's average, a = key 66.
    double mixAdvertising(double connectedCurrent);
    // x × (1 - s/100) + s/100 × the sleep model's average, s = key 65.
    double mixSleeping(double awakeCurrent);
    // Key 0 (mAh) × 1000 / current (µA), in hours; 0 for a capacity or a
    // current that is not positive.
    double batteryLifetimeHours(double currentUa) const;

    int connectionIntervalUs() const;
    // The periodic background activity: key 23 or 24 × key 48 / key 47.
    double backgroundCurrent() const;
    double idleCurrent() const;
    double idleCharge(double us) const;
    // Adds the idle charge of the rest of a standalone interval for the idle
    // element and the total; throws NotEnoughIntervalsException for a
    // negative rest.
    double chargeWithIdleGap(double charge, double gapUs) const;
    // Average current (µA) of one event of kind 0 (advertising, over the
    // advertising interval) or 15 (sleep, over the connection interval) for
    // the current category; throws NotEnoughIntervalsException for an
    // interval that is not positive.
    double modelAverageCurrent(int kind) const;

protected:
    QList<CurrentModel *> m_processes;
    ParameterTable *m_table;
    int m_mode = 0;
    int m_category = 0;

private:
    CurrentModelEntry *m_idlePhase;
};
