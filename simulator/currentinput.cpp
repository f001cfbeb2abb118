/*
 * Holds the inputs of a current consumption calculation: battery charge, master clock accuracy,
 * application latency, connection and advertising intervals, and the shares of time spent sleeping
 * and advertising. The first object constructed becomes the shared instance, and instance()
 * creates one on demand. The two percentage setters keep sleeping plus advertising from going over
 * 100 by clipping the share being set, and the connected share is whatever remains. readFromXML
 * collects the two shares while it reads and stores them only at the end through storeShares. It
 * then clamps the intervals to the ranges, when ranges are set, and the integer fields to zero and
 * above.
 */
#include "currentinput.h"
#include "numbertext.h"

#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// Set by the first constructor call and cleared only by that object's destructor; objects
// constructed later never replace it.
CurrentInput *s_instance = nullptr;

const char ElementName[] = "CurrentInput";

// A share given as a negative number, or as no number at all, counts as 0.
double nonNegative(double percent)
{
    return (percent < 0 || std::isnan(percent)) ? 0.0 : percent;
}

// Whether the percentage setters can leave this pair: the test both use
// holds, or sleeping is what its setter stores when it gives way, which
// that test need not pass in the last bit.
bool sharesFit(double sleeping, double advertising)
{
    return (100.0 - sleeping) - advertising >= 0 || sleeping == 100.0 - advertising;
}

QString endReason(const QXmlStreamReader &reader)
{
    return reader.hasError() ? reader.errorString() : QStringLiteral("end of input");
}

} // namespace

CurrentInput::CurrentInput()
{
    if (!s_instance)
        s_instance = this;
}

CurrentInput::~CurrentInput()
{
    if (s_instance == this)
        s_instance = nullptr;
}

CurrentInput *CurrentInput::instance()
{
    // The constructor stores the new object in s_instance because none is registered yet, so the
    // return below is never null.
    if (!s_instance)
        new CurrentInput; // registers itself
    return s_instance;
}

int CurrentInput::batteryCharge() const
{
    return m_batteryCharge;
}

void CurrentInput::setBatteryCharge(int mAh)
{
    m_batteryCharge = mAh;
}

int CurrentInput::master32KhzClockAccuracy() const
{
    return m_master32KhzClockAccuracy;
}

void CurrentInput::setMaster32KhzClockAccuracy(int ppm)
{
    m_master32KhzClockAccuracy = ppm;
}

int CurrentInput::applicationLatency() const
{
    return m_applicationLatency;
}

void CurrentInput::setApplicationLatency(int events)
{
    m_applicationLatency = events;
}

double CurrentInput::connectionInterval() const
{
    return m_connectionInterval;
}

void CurrentInput::setConnectionInterval(double ms)
{
    m_connectionInterval = ms;
}

double CurrentInput::advertisingInterval() const
{
    return m_advertisingInterval;
}

void CurrentInput::setAdvertisingInterval(double ms)
{
    m_advertisingInterval = ms;
}

double CurrentInput::percentOfTimeSleeping() const
{
    return m_percentOfTimeSleeping;
}

void CurrentInput::setPercentOfTimeSleeping(double percent)
{
    m_percentOfTimeSleeping = nonNegative(percent);
    // Sleeping gives way to the stored advertising share: with advertising at 30, setting 80
    // stores 70, which leaves a connected share of 0.
    if ((100.0 - m_percentOfTimeSleeping) - m_percentOfTimeAdvertising < 0)
        m_percentOfTimeSleeping = 100.0 - m_percentOfTimeAdvertising;
}

double CurrentInput::percentOfTimeAdvertising() const
{
    return m_percentOfTimeAdvertising;
}

void CurrentInput::setPercentOfTimeAdvertising(double percent)
{
    m_percentOfTimeAdvertising = nonNegative(percent);
    // Advertising gives way to the stored sleeping share: with sleeping at 70, setting 40 stores
    // 30.
    if ((100.0 - m_percentOfTimeSleeping) - m_percentOfTimeAdvertising < 0)
        m_percentOfTimeAdvertising = 100.0 - m_percentOfTimeSleeping;
}

double CurrentInput::percentOfTimeConnected() const
{
    // Example: 20 sleeping and 30 advertising give 50 connected.
    return 100.0 - m_percentOfTimeSleeping - m_percentOfTimeAdvertising;
}

double CurrentInput::advertisingShareOfAwakeTime() const
{
    // The awake time is the connected share plus advertising, which is 100 minus sleeping. For
    // example, sleeping 50 and advertising 10 give an awake time of 50 and a result of 20. With
    // sleeping at 100 the result is 0 instead of a division by zero.
    const double awake = ((100.0 - m_percentOfTimeSleeping) - m_percentOfTimeAdvertising)
            + m_percentOfTimeAdvertising;
    return awake > 0 ? m_percentOfTimeAdvertising * 100.0 / awake : 0.0;
}

bool CurrentInput::sameInputs(const CurrentInput &other) const
{
    // Compares exactly, doubles included; the ranges are not compared.
    return m_batteryCharge == other.m_batteryCharge
        && m_master32KhzClockAccuracy == other.m_master32KhzClockAccuracy
        && m_applicationLatency == other.m_applicationLatency
        && m_connectionInterval == other.m_connectionInterval
        && m_percentOfTimeSleeping == other.m_percentOfTimeSleeping
        && m_percentOfTimeAdvertising == other.m_percentOfTimeAdvertising
        && m_advertisingInterval == other.m_advertisingInterval;
}

void CurrentInput::writeToXML(QXmlStreamWriter *writer) const
{
    // Writes only the child elements; the caller writes the enclosing element around them.
    writer->writeTextElement(QStringLiteral("BatteryCharge"), QString::number(m_batteryCharge));
    writer->writeTextElement(QStringLiteral("Master32KhzClockAccuracy"),
                             QString::number(m_master32KhzClockAccuracy));
    writer->writeTextElement(QStringLiteral("ConnectionInterval"),
                             numberText(m_connectionInterval));
    writer->writeTextElement(QStringLiteral("PercentOfTimeSleeping"),
                             numberText(m_percentOfTimeSleeping));
    writer->writeTextElement(QStringLiteral("PercentOfTimeAdvertising"),
                             numberText(m_percentOfTimeAdvertising));
    writer->writeTextElement(QStringLiteral("AdvertisingInterval"),
                             numberText(m_advertisingInterval));
}

void CurrentInput::setRanges(const CurrentInputRanges &ranges)
{
    m_ranges = ranges;
    // Applies the new ranges at once to the values already stored.
    bringIntoRanges();
}

void CurrentInput::bringIntoRanges()
{
    // Without ranges, the integer fields are not clamped either.
    if (!m_ranges)
        return;
    m_connectionInterval = m_ranges->connectionInterval.bounded(m_connectionInterval);
    m_advertisingInterval = m_ranges->advertisingInterval.bounded(m_advertisingInterval);
    // The integer fields have no range, only a floor of 0.
    m_batteryCharge = std::max(0, m_batteryCharge);
    m_master32KhzClockAccuracy = std::max(0, m_master32KhzClockAccuracy);
    m_applicationLatency = std::max(0, m_applicationLatency);
}

bool CurrentInput::readFromXML(QXmlStreamReader *reader, QTextStream *log)
{
    // The reader must be on this element's start tag; otherwise nothing is read or changed.
    if (!reader->isStartElement() || reader->name() != QLatin1String(ElementName)) {
        if (log)
            *log << "CurrentInput::readFromXML: expected \"CurrentInput\" but got " << reader->name() << '\n';
        return false;
    }
    // The shares as the element holds them (the last of each), stored once
    // the element is read.
    ReadShares shares;
    while (!(reader->isEndElement() && reader->name() == QLatin1String(ElementName))) {
        reader->readNext();
        // Children's end tags are skipped here; the loop test catches the element's own end tag
        // after readNext reaches it.
        if (reader->isEndElement())
            continue;
        const QString name = reader->name().toString();
        // Tokens that are not start tags give empty text and a name that matches no child, so they
        // change nothing.
        const QString text = reader->isStartElement() ? reader->readElementText() : QString();
        // A damaged or cut-off element would otherwise never reach its end
        // tag; nothing of a child that broke the reader is taken.
        if (reader->hasError() || reader->atEnd()) {
            if (log)
                *log << "CurrentInput::readFromXML: element ends early: " << endReason(*reader) << '\n';
            // The shares read so far are still stored and the ranges applied, so a cut-off read
            // leaves a consistent record even though it returns false.
            storeShares(shares);
            bringIntoRanges();
            return false;
        }
        if (name == QLatin1String("BatteryCharge")) {
            // Text that is not a number gives 0; children with unknown names are ignored.
            m_batteryCharge = text.toInt(nullptr, 10);
        } else if (name == QLatin1String("Master32KhzClockAccuracy")) {
            m_master32KhzClockAccuracy = text.toInt(nullptr, 10);
        } else if (name == QLatin1String("ConnectionInterval")) {
            m_connectionInterval = text.toDouble();
        } else if (name == QLatin1String("AdvertisingInterval")) {
            m_advertisingInterval = text.toDouble();
        } else if (name == QLatin1String("PercentOfTimeSleeping")) {
            // Shares are only collected here; storing one at once would clip it against the
            // other's old value instead of the value in the element.
            shares.sleeping = nonNegative(text.toDouble());
            shares.sleepingLast = true;
        } else if (name == QLatin1String("PercentOfTimeAdvertising")) {
            shares.advertising = nonNegative(text.toDouble());
            shares.sleepingLast = false;
        }
    }
    storeShares(shares);
    bringIntoRanges();
    return true;
}

void CurrentInput::storeShares(const ReadShares &shares)
{
    if (shares.sleeping && shares.advertising) {
        // A pair does not depend on what the record held: as read when the
        // setters can have left it so, else the share read last gives way.
        const double sleeping = *shares.sleeping;
        const double advertising = *shares.advertising;
        if (sharesFit(sleeping, advertising)) {
            m_percentOfTimeSleeping = sleeping;
            m_percentOfTimeAdvertising = advertising;
            return;
        }
        // Both shares are cleared so the setters start from nothing. For example, sleeping 80 and
        // then advertising 40 read last store sleeping 80 and advertising 20.
        m_percentOfTimeSleeping = 0;
        m_percentOfTimeAdvertising = 0;
        if (shares.sleepingLast) {
            setPercentOfTimeAdvertising(advertising);
            setPercentOfTimeSleeping(sleeping);
        } else {
            setPercentOfTimeSleeping(sleeping);
            setPercentOfTimeAdvertising(advertising);
        }
        return;
    }
    // A share read alone gives way to the one held.
    if (shares.sleeping)
        setPercentOfTimeSleeping(*shares.sleeping);
    if (shares.advertising)
        setPercentOfTimeAdvertising(*shares.advertising);
}
