#include "currentapplication.h"

#include "configurationcx.h"
#include "configurationdx.h"
#include "currentinput.h"
#include "parametertable.h"

CurrentApplication::CurrentApplication(QWidget *parent)
    : QWidget(parent)
{
}

CurrentApplication::~CurrentApplication()
{
    // The table refers to the parameter set; it goes first.
    delete ParameterTable::instance();
    delete configuration;
    delete CurrentInput::instance();
}

void CurrentApplication::setDeviceSetupWidget(DeviceSetupWidget *widget)
{
    deviceSetupWidget = widget;
}

void CurrentApplication::expandTreeView()
{
}

void CurrentApplication::load()
{
    loading = true;
    loading = false;
}

void CurrentApplication::onSetChipRevision(QenB7Globals::Device revision)
{
    delete configuration;
    if (revision == QenB7Globals::QenB7_Dx)
        configuration = new ConfigurationDx;
    else
        configuration = new ConfigurationCx;
    ParameterTable::instance()->setConfiguration(configuration);
}
