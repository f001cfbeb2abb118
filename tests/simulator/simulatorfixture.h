#pragma once

#include "configurationcx.h"
#include "configurationdx.h"
#include "connectionmodel.h"
#include "currentconsumptionsimulator.h"
#include "hangguard.h"
#include "parametertable.h"
#include "phasetokens.h"

#include <QStringList>

#include <functional>

// A simulator that also takes processes made by a test.
class TestSimulator : public CurrentConsumptionSimulator
{
public:
    using CurrentConsumptionSimulator::CurrentConsumptionSimulator;

    void addModel(CurrentModel *process, quint64 startOffset = 0, int periodUs = 1000000000)
    {
        process->setPeriod(periodUs);
        process->setStartOffset(startOffset);
        m_processes.append(process);
    }

    // Runs and waits, failing the test program instead of hanging.
    QVector<double> run(int mode = 0)
    {
        HangGuard guard("a simulation run");
        return simulate(mode);
    }
};

// A test process whose transaction is any function of the process; it can
// use the steps of the pipe processes.
class ScriptedProcess : public ConnectionModel
{
public:
    using Script = std::function<void(ScriptedProcess *)>;
    explicit ScriptedProcess(Script script)
        : m_script(std::move(script))
    {
    }

    using ConnectionModel::hostTransferStep;
    using ConnectionModel::postEventHold;
    using ConnectionModel::receiveStep;
    using ConnectionModel::transmitStep;
    using ConnectionModel::wpiEventPhases;
    CurrentConsumptionSimulator *engine() const { return m_simulator; }

protected:
    void runTransaction() override { m_script(this); }

private:
    Script m_script;
};

// The timeline split into what happened, one text per step:
// "event rx[..] tx[..] <first request phase's name>:<µs>" for a connection
// event that took place, "slept" and "wakeup" for the latency events, and
// "spi <first phase's name> <tokens>" for a WPI command or event (three
// phases each). Idle gaps are left out.
inline QStringList timelineSteps(const QList<CurrentModelEntry *> &phases)
{
    QStringList steps;
    int i = 0;
    while (i < phases.size()) {
        const QString token = phaseToken(phases.at(i));
        if (token.startsWith(QLatin1String("Idle"))) {
            ++i;
            continue;
        }
        if (token == QLatin1String("Pre") || token == QLatin1String("Cal")) {
            int j = i + (token == QLatin1String("Cal") ? 1 : 0);
            if (phaseToken(phases.at(j + 2)).startsWith(QLatin1String("HP"))) {
                steps.append(QStringLiteral("slept"));
                i = j + 3;
                continue;
            }
            if (phaseToken(phases.at(j + 5)).startsWith(QLatin1String("HP"))) {
                steps.append(QStringLiteral("wakeup"));
                i = j + 6;
                continue;
            }
            QStringList rx, tx;
            int encryption = 0;
            for (j += 5; encryption < 2; ++j) {
                const QString t = phaseToken(phases.at(j));
                if (t.startsWith(QLatin1String("Rx[")))
                    rx.append(t.mid(3, t.size() - 4));
                else if (t.startsWith(QLatin1String("Tx[")))
                    tx.append(t.mid(3, t.size() - 4));
                else if (t.startsWith(QLatin1String("Enc")))
                    ++encryption;
            }
            const CurrentModelEntry *request = phases.at(j);
            steps.append(QStringLiteral("event rx[%1] tx[%2] %3:%4")
                                 .arg(rx.join(QLatin1Char(',')), tx.join(QLatin1Char(',')),
                                      request->name())
                                 .arg(request->duration()));
            i = j + 1;
            continue;
        }
        const QList<CurrentModelEntry *> transfer = phases.mid(i, 3);
        steps.append(
                QStringLiteral("spi %1 | %2").arg(transfer.first()->name(), phaseTokens(transfer)));
        i += 3;
    }
    return steps;
}

// The steps without the events that carried no packet and the latency events.
inline QStringList trafficSteps(const QList<CurrentModelEntry *> &phases)
{
    QStringList steps;
    for (const QString &step : timelineSteps(phases)) {
        if (step.startsWith(QLatin1String("event rx[0] tx[0] Host processing:200"))
            || step == "slept" || step == "wakeup")
            continue;
        steps.append(step);
    }
    return steps;
}

// Every process of the tests starts from the revision B/C set with a
// connection interval of 0.1 s (T = 100 000 µs), slave and application
// latency 0, and no advertising or sleeping share.
class SimulatorTestBase
{
protected:
    static constexpr double T = 100000.0;

    void installCx(double connectionIntervalS = 0.1)
    {
        delete ParameterTable::instance();
        ParameterTable::instance()->setConfiguration(&m_cx);
        ParameterTable::instance()->setValue(56, connectionIntervalS);
    }
    void installDx(double connectionIntervalS = 0.1)
    {
        delete ParameterTable::instance();
        ParameterTable::instance()->setConfiguration(&m_dx);
        ParameterTable::instance()->setValue(56, connectionIntervalS);
    }
    static void set(int key, double value) { ParameterTable::instance()->setValue(key, value); }

    ConfigurationCx m_cx;
    ConfigurationDx m_dx;
};
