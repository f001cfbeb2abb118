#pragma once

#include <QtPlugin>

class QWidget;

// What the test plug-ins that link the simulator library answer: their own
// process-wide parameter table and input settings.
class SimulatorProbe
{
public:
    virtual ~SimulatorProbe() = default;
    virtual void setParameter(int key, double value) = 0;
    virtual bool hasParameter(int key) const = 0;
    virtual int parameterCount() const = 0;
    // Installs the revision D set into the plug-in's table.
    virtual void installRevisionD() = 0;
    virtual void setBatteryCharge(int mAh) = 0;
    virtual int batteryCharge() const = 0;
    // One run with no process, in the plug-in's own simulator library.
    virtual double averageCurrent() = 0;
    // One run with no process; its first 120 phases plotted as the plot
    // dialogs do, after the simulator is gone.
    virtual QWidget *plotOfRun(QWidget *parent) = 0;
};

#define SimulatorProbe_iid "com.quillon.corvo.test.simulatorprobe/1.0"
Q_DECLARE_INTERFACE(SimulatorProbe, SimulatorProbe_iid)
