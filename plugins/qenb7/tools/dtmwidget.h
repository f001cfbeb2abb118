#pragma once

#include "basewidget.h"
#include "ftdiportreset.h"

#include <QTimer>

class DeviceChoice;
class QSerialPort;

namespace Ui {
class DTMwidget;
}

// The Direct Test Mode page: runs Bluetooth low energy transmitter and
// receiver tests on a device under test through the 2-wire UART interface
// of Direct Test Mode (19200 baud, 8N1), on one channel or sweeping a range
// of channels, and shows the number of packets the device received. Opening
// the port pulses the device's reset line on the CBUS pins of the FTDI chip
// behind the port. The test firmware ("hex/set_in_test_mode.hex" below the
// working folder) can be programmed onto the module of a QenM5 motherboard.
//
// Every command waits for the device's 2-byte event in a nested event loop
// that takes no user input: Start, Stop and leaving the page act once the
// running step is over. The qenb7 plug-in root makes a new page for every
// request; the host deletes it when it is left.
class DTMWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit DTMWidget(QWidget *parent = nullptr);
    ~DTMWidget() override;

    QString helpPage() override;
    QString title() override;

public slots:
    // Lists the motherboards that carry a QenB2 module.
    void boardUpdate() override;

protected:
    bool event(QEvent *event) override;

private slots:
    void startTest();
    void readyToRead();
    void nextChannel();
    void programSTIOntoChip();
    void guiupdate();

private:
    friend class DTMStep;

    void initUi();
    void connectSignals();
    bool openPort();
    void closePort();
    // Drives the reset line of the test's port.
    void resetBoard(bool pulse);
    void sendTestSetup(uchar channel);
    void sendTestEnd();
    bool readEvent();
    void toggleSingle();
    void toggleSweep();
    // Opens the port and marks the test running; false when the port
    // did not open.
    bool beginTest();
    // Ends the running test on the device and closes the port.
    void endTest();
    // The end of the outermost step: requests held back during it act now.
    void stepEnded();

    Ui::DTMwidget *ui = nullptr;
    DeviceChoice *boardChoice = nullptr;
    // The port the running test opened: its reset line is released when
    // the test ends, whatever port the chooser shows by then.
    FtdiPortReset::PortIdentity testPort;
    bool testRunning = false;
    bool timerFired = false;
    int currentChannel = 0;
    bool sweepStepActive = false;
    QSerialPort *serialPort = nullptr;
    uchar eventBytes[2] = {0, 0};
    int eventLength = 0;

    // The pending sweep step; Stop cancels it.
    QTimer sweepTimer;
    // Steps (Start/Stop, sweep steps) in progress, nested in their waits.
    int stepDepth = 0;
    // A Start or Stop that arrived during a step, and the state it asked for.
    bool toggleRequested = false;
    bool requestedRunning = false;
    // The host asked to delete the page during a step.
    bool deleteRequested = false;
};
