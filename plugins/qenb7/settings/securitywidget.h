#pragma once

#include "qenb7globals.h"

#include <QWidget>

class DeviceSettings;
class ProfileChangeNotice;
class Ui_SecurityWidget;

// The "Security" tab of the QenB7 configuration page: whether the device
// requires security and the range of encryption key sizes, and on revision D
// the required level of security, the I/O capabilities, the bond timeout and
// the security request delay. Each control writes its value into the
// process-wide DeviceSettings at once; the GAP page owns that object.
//
// Two rules: without security no level of security can be required, and a
// pass key without any I/O capabilities raises a warning above the form
// (revision D only). Both read the chip revision from the profile each time
// they run. Filling the controls from a loaded profile leaves the profile
// as it was.
class SecurityWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SecurityWidget(QWidget *parent = nullptr);
    ~SecurityWidget() override;

    // Fills the controls from the settings (after a profile was loaded).
    void syncGuiToObject();

public slots:
    void setKeySizes();
    void setDeviceSecurity(int index);
    void setAuthenticationRequirements(int index);
    void setIoCapabilities(int index);
    void setBondTimeOut(int seconds);
    // The four revision-D controls are live on revision D only.
    void setWidgetsEnabled(QenB7Globals::Device device);
    void setSecurityRequestDelay();

private:
    void setStateOfAuthenticationReq();
    void updateInconsistentSetupWarning();

    DeviceSettings *settings = nullptr;
    Ui_SecurityWidget *ui = nullptr;
    // Tells the profile about every change of the controls; a child.
    ProfileChangeNotice *profileNotice = nullptr;
};
