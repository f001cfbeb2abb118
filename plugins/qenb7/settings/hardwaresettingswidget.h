#pragma once

#include "qenb7globals.h"

#include <QWidget>

class HardwareSettings;
class ProfileChangeNotice;
class Ui_HardwareSettingsWidget;

// The "Hardware Settings" tab of the QenB7 configuration page: the 32 kHz
// clock source and accuracy, the 16 MHz clock source, the initial TX power,
// the DC/DC converter, the active signal with its lead time and, on
// revision D, dynamic window limiting. Each control writes its value into
// the process-wide HardwareSettings at once; the page owns that object and
// deletes it when it goes.
//
// Two rules tie the controls together: the internal RC oscillator fixes the
// accuracy at "150 - 250 PPM", and the external crystal rules out the DC/DC
// converter. They act on the user's choices only: filling the controls from
// a loaded profile leaves the profile as it was.
class HardwareSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HardwareSettingsWidget(QWidget *parent = nullptr);
    ~HardwareSettingsWidget() override;

    // Fills the controls from the settings (after a profile was loaded).
    void syncGuiToObject();

public slots:
    // Dynamic window limiting exists on revision D only.
    void setWidgetsEnabled(QenB7Globals::Device device);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void setClockSource(int index);
    void setClockAccuracy(int index);
    void setInitalTxPower(int index);
    void setHfClockSource(int index);
    void setDcDcConverterEnabled(bool enabled);
    void setActiveSignalIndex(int index);
    void setActiveSignalTime(double milliseconds);
    void roundActiveSignalTime();
    void setDynamicWindowLimiting();
    void setStateOfEnableDcDc();

private:
    Ui_HardwareSettingsWidget *ui = nullptr;
    HardwareSettings *settings = nullptr;
    // Tells the profile about every change of the controls; a child.
    ProfileChangeNotice *profileNotice = nullptr;
    // Lead time of the active signal per step of the stored distance, in ms.
    float activeSignalTimeStep = 0.3125f;
};
