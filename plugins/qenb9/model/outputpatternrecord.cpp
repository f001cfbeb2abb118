/*
 * Holds one output pattern as a map from column to value, and derives each column's limits from
 * the other values. setData clamps and steps what it stores with these limits, and an editor reads
 * the same limits through data. Times, counts and the period pass through storeLimited, a change
 * of type rescales the times, and frequencies snap to the PWM table. writeXml and readXml carry
 * the fields in a fixed order and read them back through setData, so a loaded pattern is limited
 * like an edited one.
 */
#include "outputpatternrecord.h"

#include "pwmfrequencytable.h"
#include "qenb9globals.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// This is the step of t1 and t2 in a fast pattern, in ms; a slow pattern steps by 1 s.
const int fastStep = 50;
// Both times run to 255 steps: 12750 ms in a fast pattern, 255 s in a slow one.
const int timeSteps = 255;
const int countMaximum = 127;
const int sleepMaximum = 255;

// The pattern's text elements in the order they are written; reading
// depends on it, as patternType and trainCount set the limits of the
// values after them.
const struct
{
    const char *name;
    OutputPatternRecord::Column column;
} xmlFields[] = {
    {"patternName", OutputPatternRecord::PatternName},
    {"patternType", OutputPatternRecord::PatternType},
    {"t1", OutputPatternRecord::T1},
    {"t2", OutputPatternRecord::T2},
    {"trainCount", OutputPatternRecord::TrainCount},
    {"sleepTime", OutputPatternRecord::SleepTime},
    {"pulseRepeat", OutputPatternRecord::PulseRepeat},
    {"pulseForever", OutputPatternRecord::PulseForever},
    {"pulseTrainForever", OutputPatternRecord::PulseTrainForever},
    {"pwmFrequency", OutputPatternRecord::PwmFrequency},
};

} // namespace

OutputPatternRecord::OutputPatternRecord(bool editable)
    : m_editable(editable)
{
}

bool OutputPatternRecord::isEditable() const
{
    return m_editable;
}

QVariant OutputPatternRecord::data(int column, int role) const
{
    if (column < 0 || column >= ColumnCount)
        return QVariant();
    switch (role) {
    case ValueRole:
        // A column that was never stored gives an invalid value.
        return m_values.value(column);
    case StepRole:
        return step(column);
    case MinimumRole:
        return minimum(column);
    case MaximumRole:
        return maximum(column);
    case UnitRole:
        if (column == T1 || column == T2)
            return isFast() ? QStringLiteral("msec") : QStringLiteral("sec");
        if (column == SleepTime)
            return QStringLiteral("sec");
        return QVariant();
    case EnabledRole:
        // A read-only pattern reports every field as not editable, whatever the other values are.
        return m_editable && enabled(column);
    default:
        return QVariant();
    }
}

bool OutputPatternRecord::setData(int column, const QVariant &value)
{
    switch (column) {
    case PatternType:
        changeType(value);
        return true;
    case T1:
    case T2:
    case TrainCount:
        storeLimited(column, value.toInt());
        // The values limited by this one follow it, so that the record
        // holds what a file written from it reads back as.
        limitDependents();
        return true;
    case SleepTime:
    case PulseRepeat:
        storeLimited(column, value.toInt());
        return true;
    case PwmFrequency:
        m_values.insert(column, PwmFrequencyTable::nearestFrequency(value.toDouble()));
        return true;
    default:
        if (column < 0 || column >= ColumnCount)
            return false;
        // PatternName, Index, the two forever flags and OutputSignalId are stored as given,
        // without limits.
        m_values.insert(column, value);
        return true;
    }
}

void OutputPatternRecord::writeXml(QXmlStreamWriter *writer) const
{
    writer->writeStartElement(QStringLiteral("OutputPattern"));
    writer->writeAttribute(QStringLiteral("Index"), m_values.value(Index).toString());
    for (const auto &field : xmlFields)
        writeExactTextElement(writer, QLatin1String(field.name), m_values.value(field.column).toString());
    // This element is written only for a read-only pattern, and readXml clears m_editable again
    // when it finds it.
    if (!m_editable)
        writer->writeTextElement(QStringLiteral("enabled"), QStringLiteral("false"));
    writer->writeEndElement();
}

bool OutputPatternRecord::readXml(QXmlStreamReader *reader)
{
    if (reader->name() != QLatin1String("OutputPattern"))
        return false;
    setData(Index, reader->attributes().value(QLatin1String("Index")).toInt());
    while (reader->readNextStartElement()) {
        const QStringRef name = reader->name();
        int column = -1;
        for (const auto &field : xmlFields) {
            if (name == QLatin1String(field.name))
                column = field.column;
        }
        if (column >= 0) {
            // The text is stored through setData; the int and bool reads convert it when later
            // limits are computed.
            setData(column, reader->readElementText(QXmlStreamReader::SkipChildElements));
        } else if (name == QLatin1String("enabled")) {
            if (reader->readElementText(QXmlStreamReader::SkipChildElements) == QLatin1String("false"))
                m_editable = false;
        } else {
            // Unknown elements are skipped whole, so the loop stays among this element's children.
            reader->skipCurrentElement();
        }
    }
    return true;
}

bool OutputPatternRecord::isFast() const
{
    // An unset type reads as 0, which is slow.
    return intValue(PatternType) == 1;
}

int OutputPatternRecord::intValue(int column) const
{
    return m_values.value(column).toInt();
}

bool OutputPatternRecord::boolValue(int column) const
{
    return m_values.value(column).toBool();
}

int OutputPatternRecord::step(int column) const
{
    if ((column == T1 || column == T2) && isFast())
        return fastStep;
    return 1;
}

QVariant OutputPatternRecord::minimum(int column) const
{
    switch (column) {
    case T1:
        return step(T1);
    case T2:
        // A steady output: on for one step, never off.
        return intValue(T1) == step(T2) ? 0 : step(T2);
    case TrainCount:
    case PulseRepeat:
        return 1;
    case SleepTime: {
        // A train must fit into its period.
        const int trainLength = (intValue(T1) + intValue(T2)) * intValue(TrainCount);
        // Fast times are in ms while the period is in whole seconds, rounded up past the train: t1
        // 150, t2 300 and three pulses give 1350 ms, so the minimum is 2 s. Slow times are already
        // seconds: (2 + 3) × 4 pulses gives 20 s.
        return intValue(PatternType) != 0 ? trainLength / 1000 + 1 : trainLength;
    }
    default:
        return QVariant();
    }
}

QVariant OutputPatternRecord::maximum(int column) const
{
    switch (column) {
    case T1:
    case T2:
        return timeSteps * step(column);
    case TrainCount:
    case PulseRepeat:
        return countMaximum;
    case SleepTime:
        return sleepMaximum;
    default:
        return QVariant();
    }
}

bool OutputPatternRecord::enabled(int column) const
{
    const bool pulseForever = boolValue(PulseForever);
    const bool trainForever = boolValue(PulseTrainForever);
    switch (column) {
    case TrainCount:
    case PulseTrainForever:
        return !pulseForever;
    case SleepTime:
        // A single train that is not repeated needs no pause after it.
        return !pulseForever && (trainForever || intValue(PulseRepeat) != 1);
    case PulseRepeat:
        // A number of trains means nothing once pulses or trains go on forever.
        return !pulseForever && !trainForever;
    default:
        return true;
    }
}

void OutputPatternRecord::changeType(const QVariant &value)
{
    const int newType = value.toInt();
    // Setting the same type again converts nothing, since the times are already in its unit.
    if (intValue(PatternType) == newType)
        return;
    m_values.insert(PatternType, value);
    // Seconds to milliseconds or back; the new limits then apply, to the
    // period only once both times are in the new unit.
    const int t1 = intValue(T1);
    const int t2 = intValue(T2);
    // Slow to fast multiplies by 1000, so 2 s becomes 2000 ms. Fast to slow divides and rounds
    // down: 150 ms becomes 0, and the minimum of one step then makes it 1 s.
    storeLimited(T1, newType != 0 ? t1 * 1000 : t1 / 1000);
    storeLimited(T2, newType != 0 ? t2 * 1000 : t2 / 1000);
    limitDependents();
}

// The value within the limits as they stand now: they depend on the other
// values.
void OutputPatternRecord::storeLimited(int column, int value)
{
    int limited = qMin(value, maximum(column).toInt());
    // The minimum is applied after the maximum, so it wins where the two cross.
    limited = qMax(limited, minimum(column).toInt());
    // The value is rounded down to the step: 175 in a fast pattern becomes 150, and a step of 1
    // leaves it unchanged.
    m_values.insert(column, limited - limited % step(column));
}

// t2 may be 0 only after a one-step t1, and the period holds the whole
// train; a value not set yet stays unset.
void OutputPatternRecord::limitDependents()
{
    // t2 comes first because its minimum depends on t1; the period comes after because it depends
    // on t2.
    for (int column : {T2, SleepTime}) {
        if (m_values.contains(column))
            storeLimited(column, intValue(column));
    }
}
