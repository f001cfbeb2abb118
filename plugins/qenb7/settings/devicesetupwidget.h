#pragma once

#include "qenb7globals.h"

#include <QWidget>

#include <initializer_list>

class DeviceSettings;
class HardwareSettings;
class LocalNameModel;
class ProfileChangeNotice;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class Ui_DeviceSetupWidget;

// The "GAP Settings" tab of the QenB7 configuration page: the device name
// and whether a peer may write it, the shortened name, the appearance, the
// TX power level offset, two custom AD types, the peripheral preferred
// connection parameters, the services to advertise and to solicit, and for
// each advertising mode (Connect, Bond, Broadcast) the AD fields of the
// advertising packet and of the scan response, with a preview of the
// resulting packets.
//
// No apply step: every control writes its value into the process-wide
// DeviceSettings at once, and every change that touches a packet rebuilds
// the preview. The page owns the DeviceSettings object and destroys it with
// itself. syncGuiToObject fills the controls after a profile was loaded;
// it leaves every stored value as it was loaded, and so does a change of
// language. Revision D offers more than B and C (setWidgetsEnabled).
class DeviceSetupWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceSetupWidget(QWidget *parent = nullptr);
    // Destroys the GAP settings: the next DeviceSettings::instance() starts
    // with the defaults.
    ~DeviceSetupWidget() override;

    // Service choices are reloaded after each reset of this model (the
    // configuration page's profile model).
    void connectModel(QAbstractItemModel *model);
    // Bytes of the advertising packet last rendered for mode 0, 1 or 2
    // (flags included); 0 for any other mode.
    int advertisingPacketLength(int mode) const;

public slots:
    void setDeviceName(const QString &name);
    void enableWritableDeviceName(bool writable);
    void setDeviceNameWriteLenth(int length);
    void setLocalPipeOnDeviceName(bool on);
    void setDeviceNameShortLength(int length);
    void setAppearance(const QString &appearance);
    void setNewSelectionOfServices();
    // The AD-field slots serve the control that sent the signal; from any
    // other sender they do nothing.
    void setAdvertiseLocalName();
    void setAdvertiseTxPower();
    void setAdvertiseListOfLocalServices();
    void setAdvertiseSolicitation();
    void setAdvertiseScir();
    void setAdvertiseCustomTxPowerValue(int dBm);
    void setAdvertiseCustom1();
    void setAdvertiseCustom2();
    void setNoSpesMinConnInterval(bool noSpecific);
    void setNoSpesMaxConnInterval(bool noSpecific);
    void setSlaveLatency(int events);
    // The supervision timeout in ms.
    void setTimeoutMultiplier(int milliseconds);
    void setNoSpesTimeoutValue(bool noSpecific);
    void setMinConnInterval();
    void setMaxConnInterval();
    // Bring the interval boxes down to the 1.25 ms grid.
    void roundMinConnInterval();
    void roundMaxConnInterval();
    // Fills the controls from the settings (after a profile was loaded).
    void syncGuiToObject();
    // The hardware settings whose initial TX power the preview adds; not
    // owned. Without them the preview counts 0 dBm.
    void setHardwareSettingsObject(HardwareSettings *settings);
    // Renders the six packets.
    void buildAdPacket();
    // B and C have no scan response, no broadcast fields, no custom AD
    // types, no service data and no writable name; switching to them clears
    // those settings.
    void setWidgetsEnabled(QenB7Globals::Device device);
    void setAdvertiseServiceData();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void handleModelReset();
    void setAdType();
    void setAdValue();
    void validatePPCPValues();

private:
    // The rows of the mode tabs line up (devicesetupwidgetlayout.cpp).
    void alignModeTabRows();

    // The row words of the 48 AD-field controls.
    enum AdField {
        LocalNameField,
        TxPowerLevelField,
        ListOfServicesField,
        SolicitationField,
        SlaveConnIntervalRangeField,
        ServiceDataField,
        Custom1Field,
        Custom2Field,
        AdFieldCount
    };

    // The field's six controls: per mode (0 to 2) the advertising packet's,
    // then the scan response's.
    QList<QWidget *> adFieldControls(AdField field) const;
    QComboBox *localNameBox(int mode, int part) const;
    QCheckBox *adFieldBox(AdField field, int mode, int part) const;
    // The mode and part of the packet whose control sent the running
    // signal; false for any other sender.
    bool senderPacket(AdField field, int *mode, int *part) const;
    void setAdvertisedBits(AdField field, std::initializer_list<int> bits, bool on);
    // Custom type n (1 or 2) of the sender's packet.
    void setCustomAdvertised(AdField field, int n);
    // A "no specific" interval: 0xFFFF with the box disabled, else the
    // box's value through storeFromBox.
    void setNoSpecificInterval(bool noSpecific, QWidget *box, quint16 *stored,
                               void (DeviceSetupWidget::*storeFromBox)());
    // Brings the supervision timeout box down to the 10 ms units the
    // profile keeps it in.
    void roundTimeout();

    void updateWritableDeviceNameBox();
    void updateWriteLengthVisibility();
    void updateLocalPipeOnDeviceNameBox();
    void updateNoSpecificIntervalBoxes();
    void syncServiceSelections(DeviceSettings *source);
    void syncAdFieldSelection(int mode, int part, DeviceSettings *source);
    void syncAllAdFieldSelections(DeviceSettings *source);
    void setWritableNameToolTips();
    QString localPipeToolTip() const;
    void retranslateToolTips();

    // The packet preview (devicesetupwidgetpreview.cpp).
    void buildAdPacketColumn(int mode, int part);

    Ui_DeviceSetupWidget *ui = nullptr;
    DeviceSettings *settings = nullptr;
    HardwareSettings *hardwareSettings = nullptr;
    int advertisingPacketLengths[3] = {0, 0, 0};
    LocalNameModel *localNameModel = nullptr;
    // Tells the profile about every change of the controls; a child.
    ProfileChangeNotice *profileNotice = nullptr;
    // The revision last given to setWidgetsEnabled, -1 before; its tool
    // tips are set again after a change of language.
    int revision = -1;
};
