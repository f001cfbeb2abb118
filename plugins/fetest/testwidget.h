#pragma once

#include "basewidget.h"

#include <QString>

class DeviceChoice;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSettings;
class SpinBox;

// The page of one radio front-end test on the radio module of a QenM5
// motherboard. It lets the user pick the board and set the values that the
// test type uses, programs the module's RF test firmware on Start Test and
// then drives the firmware with 3-byte frames through the board's SPI
// master. The RX sensitivity page also edits the packet the signal
// generator sends and shows the measured bit error rate.
//
// The values of the controls are shared by all pages of the process (a new
// page starts with them) and kept in the settings group "TestWidget".
class TestWidget : public BaseWidget
{
    Q_OBJECT

public:
    // The test types; the tree offers all but TypeTxModulated.
    enum TestType {
        TypeTxCarrier = 1,
        TypeRxCarrier = 2,
        TypeTxModulated = 3,
        TypeChannelSweep = 4,
        TypeRxSensitivity = 5
    };

    // The process-wide values of the controls, in settings order.
    enum StoredValue {
        StoredRxTx,
        StoredOutputPower,
        StoredChannel,
        StoredMinChannel,
        StoredMaxChannel,
        StoredRotationTime,
        StoredDataRate,
        StoredModulation,
        StoredValueCount
    };

    explicit TestWidget(int testType, QWidget *parent = nullptr);
    ~TestWidget() override;

    QString helpPage() override;
    QString title() override;

    // The settings group "TestWidget" of the host's settings.
    static void loadSettings(QSettings *settings);
    static void saveSettings(QSettings *settings);
    // The name of a test type in the tree and the title; empty for types
    // the tree does not offer.
    static QString testName(int testType);

    // The RX sensitivity packet: defaults, byte 0 first.
    static const uchar defaultAddress[5];
    static const uchar defaultContent[32];
    // Sets the packet texts to the defaults as lower-case hex digits.
    static void resetPacketTexts();
    // A hex digit as four '0'/'1' characters, most significant first (a
    // character that is no hex digit counts as 0).
    static QString nibbleToBits(const QString &hexDigit);
    static QString preambleText(bool firstBitSet);

    // -1 until loadSettings() has run.
    static int testSettings[StoredValueCount];
    // The packet texts as last edited on any page (with the editors'
    // blanks); created by loadSettings() or the first packet editor.
    static QString addressText;
    static QString contentText;

public slots:
    // Refills the board list; asks the host to leave the page when no
    // motherboard is connected.
    void boardUpdate() override;

protected:
    // Sets the test up and starts it once the test firmware is on the chip.
    void programmingFinished(bool success) override;

private slots:
    void startTest();
    void stopTest();
    void changeMinValue(int value);
    void changeMaxValue(int value);
    // Recomputes the expected packet and keeps the editors' texts.
    void dataChanged();
    // Stores the values of the enabled controls.
    void valueChanged();
    // One poll of the RX sensitivity result.
    void getResults();
    void loadDefaults();

private:
    void createHeader();
    void createDeviceGroup();
    void createPowerGroup();
    void createFrequencyGroup();
    void createMiscGroup();
    void createButtons();
    void createLayout();
    QLineEdit *createAddressEdit();
    QLineEdit *createContentEdit();
    QLineEdit *createPacketEdit(const QString &objectName, int byteCount, const QString *text);

    // Command 1 for each value, value i as parameter i + 1, each after the
    // frame gap.
    void sendParameters(const char *values, int count);
    // The packet editors' texts as commands 7 and 6; false, after a
    // warning, when a text is not complete.
    bool sendAddress();
    bool sendContent();
    bool sendPacketPart(const QLineEdit *edit, int byteCount, uchar command, const QString &title,
                        const QString &text);
    bool sendHexBytes(const QString &text, int byteCount, uchar command);
    // False when the frame did not reach the board.
    bool sendFrame(uchar command, uchar argument1, uchar argument2);
    // A frame of the set-up; none goes out once one of them was lost.
    void sendSetUpFrame(uchar command, uchar argument1, uchar argument2);
    // Whether the board library still lists the board the run began on.
    bool runBoardListed() const;
    // The error in the log and the "Board not connected" box.
    void reportTestNotStarted();
    void waitFrameGap() const;
    void setResultText(const QString &text);
    // A result poll in a second, for the test run under way.
    void scheduleResultPoll();

    int testType;
    bool testRunning = false;
    bool loadingDefaults = true;
    const int frameGapMs = 10;
    // Moves on every Start Test; a scheduled poll of an earlier run is dropped.
    int runNumber = 0;
    // A Start Test of this page bound the board of its current entry.
    bool runBegun = false;
    // The board id the last Start Test bound.
    int runBoardId = -1;
    // Every frame of the running set-up so far reached the board.
    bool setUpWritten = true;

    QLabel *header = nullptr;
    QGroupBox *deviceGroup = nullptr;
    QGroupBox *powerGroup = nullptr;
    QGroupBox *frequencyGroup = nullptr;
    QGroupBox *miscGroup = nullptr;
    QHBoxLayout *buttonRow = nullptr;
    QComboBox *deviceSelector = nullptr;
    DeviceChoice *deviceChoice = nullptr;
    QComboBox *rxTxSelector = nullptr;
    QComboBox *powerSelector = nullptr;
    SpinBox *channel = nullptr;
    SpinBox *minChannel = nullptr;
    SpinBox *maxChannel = nullptr;
    SpinBox *timePerChannel = nullptr;
    QComboBox *dataRateSelector = nullptr;
    QComboBox *modulationSelector = nullptr;
    QLineEdit *addressEdit = nullptr;
    QLineEdit *contentEdit = nullptr;
    QLabel *expectedPacket = nullptr;
    QLabel *resultLabel = nullptr;

    static bool packetTextsExist;
};
