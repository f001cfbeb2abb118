// A plug-in that links the simulator library, as qenb7 and qenb9 do. Built
// twice, under two names.
#include "simulatorprobe.h"

#include "configurationdx.h"
#include "currentconsumptionsimulator.h"
#include "currentinput.h"
#include "parametertable.h"
#include "plotwidget.h"
#include "simulatorplotclass.h"

#include <QObject>

// Each call forwards to the parameter-table or current-input singleton as this plug-in's own
// linked simulator library sees it.
class SimulatorProbePlugin : public QObject, public SimulatorProbe
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SimulatorProbe_iid)
    Q_INTERFACES(SimulatorProbe)

public:
    void setParameter(int key, double value) override { ParameterTable::instance()->setValue(key, value); }
    bool hasParameter(int key) const override { return ParameterTable::instance()->keys().contains(key); }
    int parameterCount() const override { return ParameterTable::instance()->keys().size(); }
    // Points the table at the plug-in's own revision D set without deleting the table first.
    void installRevisionD() override { ParameterTable::instance()->setConfiguration(&m_dx); }
    void setBatteryCharge(int mAh) override { CurrentInput::instance()->setBatteryCharge(mAh); }
    int batteryCharge() const override { return CurrentInput::instance()->batteryCharge(); }
    double averageCurrent() override
    {
        CurrentConsumptionSimulator simulator;
        // Mode 0, with no process added.
        return simulator.averageCurrent(0);
    }
    QWidget *plotOfRun(QWidget *parent) override
    {
        auto *simulator = new CurrentConsumptionSimulator;
        simulator->simulate(0);
        // The window is built before the simulator is deleted, so the plot below uses only phases
        // taken while it existed; mid returns the whole timeline when it holds fewer than 120
        // phases.
        SimulatorPlotClass window(simulator->timeline().mid(0, 120));
        delete simulator;
        const QList<PhaseSpanList> spans = window.plotSegments(0, true);
        auto *plot = new PlotWidget(parent, 0);
        // value(0) gives an empty span list when the window yields no segments, so an empty run
        // still plots.
        plot->plotSegments(spans.value(0), false, QString(), 1000);
        return plot;
    }

private:
    ConfigurationDx m_dx;
};

#include "simulatorprobeplugin.moc"
