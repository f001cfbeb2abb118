/*
 * Keeps the hardware settings of the profile in one process-wide object and moves them to and from
 * the Hardwaresettings element of the profile file. It also turns the stored codes into the values
 * the setup needs. The writer and the reader use the same element names, so a written element
 * reads back into the same fields. Fields the element lacks keep the values they had before the
 * read.
 */
#include "hardwaresettings.h"

#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// Null until instance() makes the object, and null again once that object is destroyed.
HardwareSettings *theInstance = nullptr;
}

HardwareSettings *HardwareSettings::instance()
{
    if (!theInstance)
        theInstance = new HardwareSettings;
    return theInstance;
}

HardwareSettings::~HardwareSettings()
{
    // A snapshot copy going away leaves the pointer alone, so the pages can copy and destroy
    // freely.
    if (theInstance == this)
        theInstance = nullptr;
}

// The default-constructed temporary is destroyed right after the assignment; it is not the
// instance, so the process-wide pointer survives.
void HardwareSettings::setDefaults()
{
    *this = HardwareSettings();
}

qint8 HardwareSettings::initialTxPowerDbm() const
{
    static const qint8 dbm[] = {-18, -12, -6, 0};
    // Index 3 gives 0 dBm and index 0 gives -18 dBm; -1 or 4 gives 0, the same value as index 3.
    return (initialTxPower >= 0 && initialTxPower < 4) ? dbm[initialTxPower] : 0;
}

int HardwareSettings::clockAccuracyPpm() const
{
    static const int ppm[] = {500, 250, 150, 100, 75, 50, 30, 20};
    // Code 1 gives 250 ppm, and any out-of-range code also gives 250.
    return (clockAccuracy >= 0 && clockAccuracy < 8) ? ppm[clockAccuracy] : 250;
}

int HardwareSettings::windowLimit() const
{
    // Clock source 0 (the crystal) gives 20; the RC, analog and digital sources all give 100.
    return clockSource == 0 ? 20 : 100;
}

bool HardwareSettings::writeToXML(QXmlStreamWriter *writer) const
{
    writer->writeTextElement(QStringLiteral("Clocksource"), QString::number(clockSource));
    writer->writeTextElement(QStringLiteral("ClockAccuracy"), QString::number(clockAccuracy));
    writer->writeTextElement(QStringLiteral("InitialTxPower"), QString::number(initialTxPower));
    writer->writeTextElement(QStringLiteral("HfClkSource"), QString::number(hfClkSource));
    writer->writeTextElement(QStringLiteral("DcDcConverter"), QString::number(dcDcConverter));
    writer->writeTextElement(QStringLiteral("ActiveSignalModeIndex"),
                             QString::number(activeSignalModeIndex));
    writer->writeTextElement(QStringLiteral("ActiveSignalToTickDistance"),
                             QString::number(activeSignalToTickDistance));
    writer->writeTextElement(QStringLiteral("DynamicWindowLimitingEnabled"),
                             dynamicWindowLimitingEnabled ? QStringLiteral("true")
                                                          : QStringLiteral("false"));
    return true;
}

bool HardwareSettings::readFromXML(QXmlStreamReader *reader, QTextStream *log)
{
    // The caller must leave the reader on the start tag; this keeps a misplaced reader from
    // consuming unrelated elements.
    if (!reader->isStartElement() || reader->name() != QLatin1String("Hardwaresettings")) {
        if (log) {
            *log << "HardwareSettings::readFromXML: expected \"hardwaresettings\" but got "
                 << reader->name().toString() << '\n';
        }
        return false;
    }

    // Table of the plain integer elements. A text that is not a number reads as 0 through toInt.
    const struct {
        const char *element;
        int *field;
    } numbers[] = {
        {"Clocksource", &clockSource},
        {"ClockAccuracy", &clockAccuracy},
        {"InitialTxPower", &initialTxPower},
        {"HfClkSource", &hfClkSource},
        {"DcDcConverter", &dcDcConverter},
        {"ActiveSignalModeIndex", &activeSignalModeIndex},
    };

    while (!reader->atEnd()) {
        reader->readNext();
        // The matching end tag is the only way to succeed.
        if (reader->isEndElement() && reader->name() == QLatin1String("Hardwaresettings"))
            return true;
        // Text, comments and the end tags of children are passed over.
        if (!reader->isStartElement())
            continue;

        const QString name = reader->name().toString();
        if (name == QLatin1String("ActiveSignalToTickDistance")) {
            // Only the low 8 bits are kept: 300 reads as 44.
            activeSignalToTickDistance = quint8(reader->readElementText().toInt() & 0xFF);
        } else if (name == QLatin1String("DynamicWindowLimitingEnabled")) {
            // Case and surrounding blanks are ignored, so " TRUE " counts. Any other text leaves
            // the flag unchanged.
            const QString text = reader->readElementText().trimmed().toLower();
            if (text == QLatin1String("true"))
                dynamicWindowLimitingEnabled = true;
            else if (text == QLatin1String("false"))
                dynamicWindowLimitingEnabled = false;
        } else {
            // An unknown element is not skipped as a whole: the loop walks into its children, so a
            // known name nested inside it is still read.
            for (const auto &number : numbers) {
                if (name == QLatin1String(number.element)) {
                    *number.field = reader->readElementText().toInt();
                    break;
                }
            }
        }
    }
    // The reader reached the end of the input, or hit an error, before the end tag.
    return false;
}
