#pragma once

#include <QtGlobal>

class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;

// The hardware part of a QenB7 profile: clocks, initial TX power, DC/DC
// converter, active signal and dynamic window limiting. One process-wide
// object; copies (the hardware page's snapshots) leave it alone.
class HardwareSettings
{
public:
    // Made on first use; the hardware page deletes it.
    static HardwareSettings *instance();

    HardwareSettings() = default;
    HardwareSettings(const HardwareSettings &) = default;
    HardwareSettings &operator=(const HardwareSettings &) = default;
    // Clears the process-wide pointer when this is the instance.
    ~HardwareSettings();

    void setDefaults();
    void setClockAccuracy(int index) { clockAccuracy = index; }

    // Initial TX power in dBm: -18, -12, -6, 0; 0 for an unknown index.
    qint8 initialTxPowerDbm() const;
    // Upper end of the sleep clock accuracy range in ppm; 250 for an unknown code.
    int clockAccuracyPpm() const;
    // 20 for the external crystal, else 100.
    int windowLimit() const;
    static quint8 droppedPacketThreshold() { return 2; }

    // The children of the Hardwaresettings element; always true.
    bool writeToXML(QXmlStreamWriter *writer) const;
    // Reads the Hardwaresettings element the reader stands on, up to its
    // end tag. False when it stands elsewhere (a line in the log, when there
    // is one), and when the input ends or breaks before the end
    // tag.
    bool readFromXML(QXmlStreamReader *reader, QTextStream *log);

    int clockSource = 0;           // 0 crystal, 1 RC oscillator, 2 analog, 3 digital
    int clockAccuracy = 0;         // link-layer sleep clock accuracy code, 0 = 251 to 500 ppm
    int initialTxPower = 3;        // 0 = -18 dBm ... 3 = 0 dBm
    int hfClkSource = 0;           // 16 MHz: 0 crystal, 1 digital source
    int dcDcConverter = 0;         // 1 enabled
    int activeSignalModeIndex = 0; // 0 disabled, 1 active high, 2 active low
    quint8 activeSignalToTickDistance = 0; // units of 0.3125 ms
    bool dynamicWindowLimitingEnabled = false;
};
