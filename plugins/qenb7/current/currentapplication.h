#pragma once

#include "qenb7globals.h"

#include <QWidget>

class DeviceSetupWidget;
class ParameterConfiguration;

// The "Current Consumption" tab of the QenB7 configuration page: the
// estimate of the profile's average current and battery life. This first
// cut holds what the configuration page calls: the chip revision selects
// the simulator's parameter set; the estimate itself is not there yet.
class CurrentApplication : public QWidget
{
    Q_OBJECT

public:
    explicit CurrentApplication(QWidget *parent = nullptr);
    // Ends the simulator's parameter table and the current-consumption
    // input with the page: the next page starts from their defaults.
    ~CurrentApplication() override;

    // The GAP tab, whose advertising packet length the estimate reads.
    void setDeviceSetupWidget(DeviceSetupWidget *widget);

    // While true (the page's inputs are being filled from the profile), the
    // page drops its recalculation requests.
    bool loading = false;
    // Whether the page's tab is the current tab of the configuration page;
    // the configuration page writes it. While false the page drops its
    // recalculation requests.
    bool active = false;

public slots:
    void expandTreeView();
    // Fills the page's inputs from the profile.
    void load();
    // QenB7_Bx and QenB7_Cx take the revision C parameter set, QenB7_Dx the
    // revision D set.
    void onSetChipRevision(QenB7Globals::Device revision);

private:
    DeviceSetupWidget *deviceSetupWidget = nullptr;
    ParameterConfiguration *configuration = nullptr;
};
