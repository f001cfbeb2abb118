#pragma once

#include <QMap>
#include <QVariant>

class QXmlStreamReader;
class QXmlStreamWriter;

// The values of one output pattern: pulses of an on time (t1) and an off
// time (t2) grouped into trains, the trains repeated with a sleep between
// them, and a PWM frequency. A fast pattern (type 1) counts its times in
// milliseconds in steps of 50, a slow one (type 0) in seconds. The record
// answers, per column, the value and the limits, step, unit and editability
// that an editor needs, and keeps every value it stores inside its limits.
class OutputPatternRecord
{
public:
    // Columns; the names are those of the pattern's XML elements.
    enum Column {
        Index = 0,          // the pattern number, kept equal to the row
        PatternName = 1,
        PatternType = 2,    // 1 fast, 0 slow
        T1 = 3,             // on time of a pulse
        T2 = 4,             // off time of a pulse
        TrainCount = 5,     // pulses in a train
        PulseForever = 6,   // pulses repeat without end
        SleepTime = 7,      // pause after a train, s
        PulseRepeat = 8,    // number of trains
        PulseTrainForever = 9,
        PwmFrequency = 10,  // Hz, always an entry of the PWM frequency table
        OutputSignalId = 11, // id the generation got for the pattern; never saved
        ColumnCount = 12
    };

    enum OutputPatternRole {
        ValueRole = Qt::UserRole, // 32
        StepRole,                 // int
        MinimumRole,              // int
        MaximumRole,              // int
        UnitRole,                 // "msec", "sec" or none
        EnabledRole               // bool: whether the field may be edited
    };

    explicit OutputPatternRecord(bool editable = true);

    // False only for a pattern read from a file that marks it not editable.
    bool isEditable() const;

    // Answers ValueRole to EnabledRole; anything else is an invalid value.
    QVariant data(int column, int role) const;
    // Stores value in column: limited and stepped for the times and counts,
    // snapped to the PWM frequency table for the frequency, with a change of
    // type converting the times to the new scale. False for a column above 11.
    bool setData(int column, const QVariant &value);

    // One OutputPattern element.
    void writeXml(QXmlStreamWriter *writer) const;
    // Reads the OutputPattern element the reader stands on, up to its end
    // tag, through setData. False, with nothing read, for an element of
    // another name.
    bool readXml(QXmlStreamReader *reader);

private:
    bool isFast() const;
    int intValue(int column) const;
    bool boolValue(int column) const;
    int step(int column) const;
    QVariant minimum(int column) const;
    QVariant maximum(int column) const;
    bool enabled(int column) const;
    void changeType(const QVariant &value);
    void storeLimited(int column, int value);
    void limitDependents();

    QMap<int, QVariant> m_values;
    bool m_editable;
};
