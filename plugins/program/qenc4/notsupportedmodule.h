#pragma once

#include "basewidget.h"
#include "qenc4probeaccess.h"
#include "typeofdeviceselected.h"

#include <QPointer>

namespace Ui {
class NotSupportedModule;
}

class DeviceChoice;
class SeggerBoard;

// The page of a QenC4 chip, which the motherboard cannot program itself: the
// chip is reached through a Segger J-Link probe. It chooses the probe (fixed
// for an evaluation board or a development dongle, else among the connected
// J-Link Lite and unknown probes), hosts the device view and the programming
// tabs and lends them the probe, and offers recovery and erasing. It keeps
// per motherboard the probe used with it ("SeggerSelected") and per probe the
// last application and Strata files.
class NotSupportedModule : public BaseWidget, public QenC4ProbeAccess
{
    Q_OBJECT

public:
    explicit NotSupportedModule(int boardId, QWidget *parent = nullptr);
    ~NotSupportedModule() override;

    QString helpPage() override;

    bool readAddresses(QMap<uint, uint> &registers) override;
    uint serialNumber() override;

public slots:
    // The shell shows its connected-boards overview instead.
    void boardDisconnected() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void updateSeggerSelection();
    void updateSeggerSelectionAndThenRefreshInfo();
    void handleNewSeggerSelected();
    void handleTypeOfDeviecConnected(TypeOfDeviceSelected type, bool protectAllSet);
    void updateChipType(const QString &text);
    void storeFlashFile(bool application, const QString &fileName);

private:
    void chooseProbe(int probeBoardId);
    bool selectProbeEntry(uint serial);
    void restoreImageFiles();
    // The programming tabs stand right of the device view when the page is
    // wide enough for both columns, else below it.
    void arrangeColumns();
    bool columnsSideBySide() const;

    Ui::NotSupportedModule *ui;
    int boardId;
    bool fixedProbe = false;
    // The list of probes to choose from; none for a fixed probe.
    DeviceChoice *probeChoice = nullptr;
    // Borrowed from the board library; cleared when the probe goes away.
    QPointer<SeggerBoard> probe;
    // The serial number of the probe the page was made for (its heading).
    uint probeSerial = 0;
    int deviceType = TypeOfDeviceSelectedNone;
};
