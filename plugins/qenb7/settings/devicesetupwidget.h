#pragma once

#include "qenb7globals.h"

#include <QWidget>

class DeviceSettings;
class HardwareSettings;

// The "GAP Settings" tab of the QenB7 configuration page. It owns the
// profile's GAP settings: the process-wide DeviceSettings, taken when the
// tab is made and destroyed with it. This first cut holds what the
// configuration page calls; the tab's controls are not there yet.
class DeviceSetupWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceSetupWidget(QWidget *parent = nullptr);
    // Destroys the GAP settings: the next DeviceSettings::instance() starts
    // with the defaults.
    ~DeviceSetupWidget() override;

    // Bytes of the advertising packet last rendered for mode 0, 1 or 2
    // (flags included); 0 for any other mode.
    int advertisingPacketLength(int mode) const;

public slots:
    // Fills the controls from the settings (after a profile was loaded).
    void syncGuiToObject();
    // The hardware settings the advertising preview reads; not owned.
    void setHardwareSettingsObject(HardwareSettings *settings);
    // Rebuilds the advertising packet previews.
    void buildAdPacket();
    // Enables the controls that the chip revision offers.
    void setWidgetsEnabled(QenB7Globals::Device device);

private:
    DeviceSettings *settings = nullptr;
    HardwareSettings *hardwareSettings = nullptr;
};
