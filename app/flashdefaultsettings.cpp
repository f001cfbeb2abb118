#include "flashdefaultsettings.h"

FlashDefaultSettings::FlashDefaultSettings(QWidget *parent)
    : BaseWidget(parent)
{
}
