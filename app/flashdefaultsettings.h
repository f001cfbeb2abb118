#pragma once

#include "basewidget.h"

// The one page of the default-settings mode (widget type 6): programs the
// information page's default values on a connector of a motherboard.
class FlashDefaultSettings : public BaseWidget
{
    Q_OBJECT

public:
    explicit FlashDefaultSettings(QWidget *parent = nullptr);
};
