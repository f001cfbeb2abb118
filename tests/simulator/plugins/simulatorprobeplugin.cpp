// A plug-in that links the simulator library, as qenb7 and qenb9 do. Built
// twice, under two names.
#include "simulatorprobe.h"

#include "configurationdx.h"
#include "currentconsumptionsimulator.h"
#include "currentinput.h"
#include "parametertable.h"

#include <QObject>

class SimulatorProbePlugin : public QObject, public SimulatorProbe
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SimulatorProbe_iid)
    Q_INTERFACES(SimulatorProbe)

public:
    void setParameter(int key, double value) override { ParameterTable::instance()->setValue(key, value); }
    bool hasParameter(int key) const override { return ParameterTable::instance()->keys().contains(key); }
    int parameterCount() const override { return ParameterTable::instance()->keys().size(); }
    void installRevisionD() override { ParameterTable::instance()->setConfiguration(&m_dx); }
    void setBatteryCharge(int mAh) override { CurrentInput::instance()->setBatteryCharge(mAh); }
    int batteryCharge() const override { return CurrentInput::instance()->batteryCharge(); }
    double averageCurrent() override
    {
        CurrentConsumptionSimulator simulator;
        return simulator.averageCurrent(0);
    }

private:
    ConfigurationDx m_dx;
};

#include "simulatorprobeplugin.moc"
