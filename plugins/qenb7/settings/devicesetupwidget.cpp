#include "devicesetupwidget.h"

#include "devicesettings.h"

DeviceSetupWidget::DeviceSetupWidget(QWidget *parent)
    : QWidget(parent)
    , settings(DeviceSettings::instance())
{
}

DeviceSetupWidget::~DeviceSetupWidget()
{
    delete settings;
}

void DeviceSetupWidget::syncGuiToObject()
{
}

void DeviceSetupWidget::setHardwareSettingsObject(HardwareSettings *settings)
{
    hardwareSettings = settings;
}

void DeviceSetupWidget::buildAdPacket()
{
}

int DeviceSetupWidget::advertisingPacketLength(int) const
{
    // No packet is built by this tab yet.
    return 0;
}

void DeviceSetupWidget::setWidgetsEnabled(QenB7Globals::Device device)
{
    Q_UNUSED(device)
}
