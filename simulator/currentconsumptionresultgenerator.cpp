/*
 * Holds the processes of the next run and the mode and category that the averages are computed
 * for. It owns the processes and the Idle entry, and deletes them in its destructor. The Idle
 * entry's current gives the charge of idle gaps. Standalone advertising and sleep models are
 * created fresh for each average and blended into a run's result by share percentages.
 */
#include "currentconsumptionresultgenerator.h"

#include "currentmodel.h"
#include "currentmodelentries.h"
#include "currentmodelfactory.h"
#include "notenoughintervalsexception.h"
#include "parametertable.h"
#include "truncation.h"

#include <QDebug>

#include <memory>

CurrentConsumptionResultGenerator::CurrentConsumptionResultGenerator()
    : m_table(ParameterTable::instance())
    , m_idlePhase(new Idle)
{
}

CurrentConsumptionResultGenerator::~CurrentConsumptionResultGenerator()
{
    qDeleteAll(m_processes);
    delete m_idlePhase;
}

void CurrentConsumptionResultGenerator::addProcess(int kind, qint64 periodUs, int payloadBytes)
{
    // Checked before the factory call, so these kinds are never created here.
    if (kind == ModelAdvertising || kind == ModelSleep) {
        qDebug("process kind %d never runs in a simulation; not added", kind);
        return;
    }
    if (periodUs <= 0) {
        qDebug("process of kind %d without a period (%lld us); not added", kind, periodUs);
        return;
    }
    CurrentModel *process = CurrentModelFactory::create(kind);
    if (!process)
        return;
    process->setPeriod(periodUs);
    process->setPayloadSize(payloadBytes);
    m_processes.append(process);
}

void CurrentConsumptionResultGenerator::holdPeriodsToConnectionInterval()
{
    const qint64 interval = connectionIntervalUs();
    for (CurrentModel *process : qAsConst(m_processes)) {
        // Example: with an interval of 7500, a process with period 5000 is raised to 7500, while
        // one with period 20000 is left unchanged.
        if (process->period() < interval)
            process->setPeriod(interval);
    }
}

QList<CurrentModel *> CurrentConsumptionResultGenerator::processes() const
{
    return m_processes;
}

int CurrentConsumptionResultGenerator::mode() const
{
    return m_mode;
}

double CurrentConsumptionResultGenerator::mixAdvertising(double connectedCurrent)
{
    const double share = m_table->value(66) / 100.0;
    // Linear blend. For example, key 66 = 10, connected 100 and advertising average 500 give 100 ×
    // 0.9 + 0.1 × 500 = 140.
    return connectedCurrent * (1.0 - share) + share * modelAverageCurrent(ModelAdvertising);
}

double CurrentConsumptionResultGenerator::mixSleeping(double awakeCurrent)
{
    const double share = m_table->value(65) / 100.0;
    return awakeCurrent * (1.0 - share) + share * modelAverageCurrent(ModelSleep);
}

double CurrentConsumptionResultGenerator::batteryLifetimeHours(double currentUa) const
{
    const double capacity = m_table->value(0);
    // No charge lasts no time; without a current drawn there is no
    // lifetime to give either.
    if (!(capacity > 0) || !(currentUa > 0))
        return 0.0;
    return capacity * 1000.0 / currentUa;
}

int CurrentConsumptionResultGenerator::connectionIntervalUs() const
{
    // Key 56 is read in seconds; for example, 0.0075 becomes 7500 µs.
    return truncatedToInt(m_table->value(56) * 1000000.0);
}

double CurrentConsumptionResultGenerator::backgroundCurrent() const
{
    // Any mode other than 0 or 1 has no background current.
    if (m_mode != 0 && m_mode != 1)
        return 0.0;
    return m_table->value(m_mode == 0 ? 23 : 24) * m_table->value(48) / m_table->value(47);
}

double CurrentConsumptionResultGenerator::idleCurrent() const
{
    return m_idlePhase->current(m_mode);
}

double CurrentConsumptionResultGenerator::idleCharge(double us) const
{
    return idleCurrent() * us / 1000000.0;
}

double CurrentConsumptionResultGenerator::chargeWithIdleGap(double charge, double gapUs) const
{
    // The check comes before the category test, so an event longer than its interval throws for
    // every category.
    if (gapUs < 0)
        throw NotEnoughIntervalsException();
    // Only the idle element (0) and the total (5) take in the idle gap; the other categories keep
    // the event's own charge.
    if (m_category == 0 || m_category == 5)
        return charge + idleCharge(gapUs);
    return charge;
}

double CurrentConsumptionResultGenerator::modelAverageCurrent(int kind) const
{
    // A fresh model is built for each call and deleted on return. A kind the factory does not make
    // averages 0.
    const std::unique_ptr<CurrentModel> model(CurrentModelFactory::create(kind));
    if (!model)
        return 0.0;
    const double charge = model->chargeOfCategory(m_mode, m_category);
    const double duration = model->totalDuration();
    const double interval = kind == ModelAdvertising ? m_table->value(49) * 1000000.0
                                                     : double(connectionIntervalUs());
    // No interval fits even an event of no length.
    if (!(interval > 0))
        throw NotEnoughIntervalsException();
    // The charge over the interval, scaled per second. Example: charge 0.01, duration 2000,
    // interval 7500, category 5 and idle current 1 give a gap of 5500 and an idle charge of
    // 0.0055, so 0.0155 / 7500 × 1000000 ≈ 2.07.
    return chargeWithIdleGap(charge, interval - duration) / interval * 1000000.0;
}
