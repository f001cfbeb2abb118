#pragma once

#include "currentinputranges.h"

#include <optional>

class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;

// The user's inputs to the current-consumption estimate that do not come
// from the profile itself. One process-wide instance (instance()) is edited
// by the pages and saved as the XML element "CurrentInput" inside the QenB7
// profile and the QenB9 configuration file; copies are plain values and
// never become the instance. Used from the GUI thread only.
//
// Invariant: each percentage is at least 0 and the two together at most 100;
// the setter of one percentage gives way to the other. The shares and the
// intervals are saved with the digits they need to read back as the same
// numbers.
//
// A page gives the instance the ranges of its editors (setRanges): the
// inputs are brought into them then and after every read, so that what a
// file holds is what the page shows, simulates and writes back. The
// setters store what they are given.
class CurrentInput
{
public:
    // Defaults; registers the new object as the instance when there is none.
    CurrentInput();
    CurrentInput(const CurrentInput &other) = default;
    CurrentInput &operator=(const CurrentInput &other) = default;
    // Clears the process-wide pointer when this object is the instance.
    ~CurrentInput();

    // The instance, made with the defaults when there is none.
    static CurrentInput *instance();

    int batteryCharge() const;                  // mAh
    void setBatteryCharge(int mAh);
    int master32KhzClockAccuracy() const;       // ppm
    void setMaster32KhzClockAccuracy(int ppm);
    int applicationLatency() const;             // connection events; never saved
    void setApplicationLatency(int events);
    double connectionInterval() const;          // ms
    void setConnectionInterval(double ms);
    double advertisingInterval() const;         // ms
    void setAdvertisingInterval(double ms);
    double percentOfTimeSleeping() const;
    void setPercentOfTimeSleeping(double percent);
    double percentOfTimeAdvertising() const;
    void setPercentOfTimeAdvertising(double percent);

    // 100 - sleeping - advertising.
    double percentOfTimeConnected() const;
    // Advertising share of the time not spent sleeping, in percent; 0 when
    // no time is left awake.
    double advertisingShareOfAwakeTime() const;

    // Whether every input (the application latency too) is the other's;
    // the ranges aside.
    bool sameInputs(const CurrentInput &other) const;

    // Keeps the ranges and brings the inputs into them.
    void setRanges(const CurrentInputRanges &ranges);

    // Writes the six children; the caller writes the start and end tags.
    void writeToXML(QXmlStreamWriter *writer) const;
    // Reads the element the reader stands on, through its end tag. False,
    // with a log line, when the reader does not stand on a "CurrentInput"
    // start element, or when the input ends or breaks before the end tag
    // (what was read until then stays). What was read is brought into the
    // ranges, when there are any.
    //
    // Two shares read together are stored whatever the record held: as read
    // when the setters can have left them so, else the one read last gives
    // way. A share read alone gives way to the one held.
    bool readFromXML(QXmlStreamReader *reader, QTextStream *log);

private:
    // The shares an element holds, the last of each, as far as it was read.
    struct ReadShares
    {
        std::optional<double> sleeping;
        std::optional<double> advertising;
        bool sleepingLast = false;
    };

    void storeShares(const ReadShares &shares);
    void bringIntoRanges();

    int m_batteryCharge = 220;
    int m_master32KhzClockAccuracy = 10;
    int m_applicationLatency = 0;
    double m_connectionInterval = 1000;
    double m_percentOfTimeSleeping = 10;
    double m_percentOfTimeAdvertising = 10;
    double m_advertisingInterval = 1280;
    std::optional<CurrentInputRanges> m_ranges;
};
