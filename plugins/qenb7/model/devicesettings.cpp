#include "devicesettings.h"

namespace {
DeviceSettings *theInstance = nullptr;
}

DeviceSettings *DeviceSettings::instance()
{
    if (!theInstance)
        theInstance = new DeviceSettings;
    return theInstance;
}

DeviceSettings::~DeviceSettings()
{
    if (theInstance == this)
        theInstance = nullptr;
}
