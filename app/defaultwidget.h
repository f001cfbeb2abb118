#pragma once

#include "basewidget.h"

#include <QPointer>

class Connectable;
class QButtonGroup;
class QFileSystemWatcher;
class QGroupBox;
class QLabel;
class QTimer;
class QVBoxLayout;

// The shell's own page for widget type 5 and for every page request that no
// plug-in answers: the connected-boards overview. It lists the connected
// QenM5 motherboards with their firmware ids, knows the newest firmware in
// the folder "./hex/" ("CorvoFirmware_<n>.hex") and updates a motherboard's
// firmware: the board restarts in its AVR USB bootloader and dfu-programmer
// (found through PATH) flashes the newest file.
//
// While a firmware update runs, `updating` is set; the page then asks for no
// rebuild and the main window defers page switches until the update's
// nested event loop has ended. Every update ends with a request for a fresh
// overview (widgetChange 5, 0, 0).
class DefaultWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit DefaultWidget(QWidget *parent = nullptr);
    ~DefaultWidget() override;

    QString title() override;
    QString helpPage() override;

    // The highest number n of the files "CorvoFirmware_<n>.hex" in "./hex/";
    // 0 until an overview page (or lookForFirmware) has looked, or when
    // there is none.
    static unsigned newestFirmwareId();
    // Reads the firmware folder into newestFirmwareId without a page (the
    // default-settings window shows no overview).
    static void lookForFirmware();
    // A firmware update runs.
    static bool updating;

public slots:
    // Asks for a freshly built overview, except while an update runs.
    void boardUpdate() override;
    // Updates the motherboard's firmware to the newest file. Returns when
    // the update has ended; events are processed meanwhile.
    void startBootloader(int boardId);
    void bootloaderConnected(bool connected);

private slots:
    void updateCurrentFirmwareID();
    void finished(int exitCode);
    void bootloaderConnectTimeout();
    void avrdisconnected();

private:
    void buildContent();
    void showNewestFirmwareId();
    // The first AVR bootloader board of the manager; waits a moment for the
    // manager to list a bootloader it has just announced.
    Connectable *findAvrBootloader();
    // dfu-programmer in one of the absolute folders of PATH; empty when none.
    static QString programmerPath();
    static unsigned scanFirmwareFolder();

    QFileSystemWatcher *watcher;
    QGroupBox *groupBox;
    QLabel *latestFirmwareLabel = nullptr;
    QVBoxLayout *outerLayout;
    QButtonGroup *upgradeButtons = nullptr;
    bool bootloaderIsConnected = false;
    bool programmerFinished = false;
    int programmerExitCode = 0;
    bool timedOut = false;
    QPointer<Connectable> avrBootloader;
    QTimer *bootloaderTimer;

    static unsigned s_newestFirmwareId;
};
