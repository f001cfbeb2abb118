// The configuration file of QenB9Data: writing and reading the document.

#include "qenb9data.h"

#include "outputpatternmodel.h"

#include <currentinput.h>

#include <QIODevice>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// A section of keyed objects: one child element per object, keyed either by
// an index property written as the attribute Index, or by an attribute that
// holds the key's text in an enumeration.
struct QenB9Data::Section
{
    // Text of the section element, a direct child of the root; readXml picks the section by it.
    const char *name;
    // Name of each object's element inside the section; readSection skips children with any other
    // name.
    const char *element;
    int type; // a DataType, or stateObjects for the per-state outputs
    // When set, the key is this property, written as the attribute Index rather than as a child
    // element, and the attribute and enumName fields go unused.
    const char *indexProperty;
    // Used only without indexProperty: the attribute holding the key's text, which is looked up in
    // the enumeration enumName to get the numeric key.
    const char *attribute;
    const char *enumName;
};

namespace {

// Lies outside the DataType values 0 to 6, so a section of this type selects m_stateObjects
// instead of indexing m_collections.
const int stateObjects = -1;

const char rootElement[] = "QenB9Configuration";
const char generalDataElement[] = "GeneralData";
const char patternListElement[] = "OutputPatternList";
const char currentInputElement[] = "CurrentInput";

} // namespace

// The keyed sections in the order of the file, between OutputPatternList and
// CurrentInput.
const QenB9Data::Section QenB9Data::keyedSections[] = {
    {"InputPatterns", "InputPattern", QenB9Globals::InputPattern, "pinNumber", nullptr, nullptr},
    {"OutputSettings", "OutputInState", stateObjects, nullptr, "State", "QenB9State"},
    {"AlertOutputs", "AlertOutput", QenB9Globals::AlertOutput, nullptr, "outputlevel", "OutputLevel"},
    {"LinkLossOutputs", "LinkLossOutput", QenB9Globals::LinkLossOutput, nullptr, "outputlevel",
     "OutputLevel"},
    {"ImmediateAlerts", "ImmediateAlert", QenB9Globals::ImmediateAlert, nullptr, "outputlevel",
     "OutputLevel"},
    {"AlertNotifications", "Notification", QenB9Globals::AlertNotification, "notificationIndex",
     nullptr, nullptr},
    {"BatteryOutputs", "BatteryOutput", QenB9Globals::BatteryOutput, nullptr, "batterylevel",
     "BatteryOutputLevels"},
};

// The document goes out in a fixed order: general data, patterns, the keyed sections as listed in
// keyedSections, then the simulator's inputs. readXml dispatches by element name, so reading does
// not depend on this order.
bool QenB9Data::writeXml(QIODevice *device)
{
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE QenB9Configuration>"));
    writer.writeStartElement(QLatin1String(rootElement));
    // readXml does not check this attribute.
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));

    writer.writeStartElement(QLatin1String(generalDataElement));
    // An empty attribute name makes writeDataObject write no attribute, and a null index property
    // skips no property.
    writeDataObject(&writer, QStringLiteral("Data"), m_generalData, nullptr, QString(), QString());
    writer.writeEndElement();

    writer.writeStartElement(QLatin1String(patternListElement));
    m_patternModel->writeXml(&writer);
    writer.writeEndElement();

    for (const Section &section : keyedSections) {
        // Every section is written, an empty collection as an empty element.
        writer.writeStartElement(QLatin1String(section.name));
        const QMap<int, QObject *> &map = section.type == stateObjects ? m_stateObjects
                                                                      : m_collections[section.type];
        // QMap iterates in ascending key order, so the objects come out sorted by key.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QString attributeName;
            QString attributeValue;
            if (section.indexProperty) {
                // An object made by dataObject() has no index property yet;
                // its key keeps it apart from the others.
                const QVariant index = it.value()->property(section.indexProperty);
                attributeName = QStringLiteral("Index");
                // An object stored under key 3 without a pinNumber property is written with
                // Index="3", which readSection reads back as key 3.
                attributeValue = index.isValid() ? index.toString() : QString::number(it.key());
            } else {
                attributeName = QLatin1String(section.attribute);
                // With an empty fallback, a key that is no value of the enumeration is written as
                // an empty attribute, which readSection turns into key 0: an OutputLevel key of 7
                // comes back under Off.
                attributeValue = QenB9Globals::enumKey(QLatin1String(section.enumName), it.key(),
                                                       QString());
            }
            // Passing the index property keeps it out of the child elements, since the Index
            // attribute already carries it.
            writeDataObject(&writer, QLatin1String(section.element), it.value(), section.indexProperty,
                            attributeName, attributeValue);
        }
        writer.writeEndElement();
    }

    writer.writeStartElement(QLatin1String(currentInputElement));
    CurrentInput::instance()->writeToXML(&writer);
    writer.writeEndElement();

    writer.writeEndElement();
    writer.writeEndDocument();
    // hasError() reports a write the device did not fully take; it is read before the close so the
    // result covers the whole document.
    const bool written = !writer.hasError();
    device->close();
    return written;
}

bool QenB9Data::readXml(QIODevice *device)
{
    QXmlStreamReader reader(device);
    // A document of another kind (a QenB7 profile, say) is no configuration:
    // reading it would leave an empty one behind. Nothing changes then.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String(rootElement)) {
        device->close();
        return false;
    }

    // Only these three are emptied before reading; the general data is replaced by
    // readGeneralData, and the state outputs and other collections receive objects key by key in
    // readSection.
    drop(m_collections[QenB9Globals::InputPattern]);
    m_patternModel->removeRows(0, m_patternModel->rowCount());
    drop(m_collections[QenB9Globals::AlertNotification]);

    // Each branch below reads its child element through its own end tag, so this loop sees only
    // the children of the root.
    while (!reader.atEnd()) {
        reader.readNext();
        // The first end tag the loop meets itself is the root's.
        if (reader.isEndElement())
            break;
        if (!reader.isStartElement())
            continue;

        const QStringRef name = reader.name();
        const Section *keyed = nullptr;
        // Section names are distinct, so at most one matches.
        for (const Section &section : keyedSections) {
            if (name == QLatin1String(section.name))
                keyed = &section;
        }
        if (keyed) {
            readSection(&reader, *keyed);
        } else if (name == QLatin1String(generalDataElement)) {
            readGeneralData(&reader);
        } else if (name == QLatin1String(patternListElement)) {
            m_patternModel->readXml(&reader);
        } else if (name == QLatin1String(currentInputElement)) {
            // The simulator's report of what it read goes into a local string and is dropped.
            QString discarded;
            QTextStream log(&discarded);
            CurrentInput::instance()->readFromXML(&reader, &log);
        } else {
            // A section this version does not know.
            reader.skipCurrentElement();
        }
    }
    // hasError() is set for malformed XML and for a document that ends before the root closes;
    // elements read until then keep their effect.
    const bool complete = !reader.hasError();
    device->close();
    return complete;
}

// Values are written as text through QVariant::toString(), in the order dynamicPropertyNames()
// gives.
void QenB9Data::writeDataObject(QXmlStreamWriter *writer, const QString &elementName,
                                const QObject *object, const char *indexProperty,
                                const QString &attributeName, const QString &attributeValue) const
{
    writer->writeStartElement(elementName);
    if (!attributeName.isEmpty())
        writer->writeAttribute(attributeName, attributeValue);
    const QList<QByteArray> names = object->dynamicPropertyNames();
    for (const QByteArray &name : names) {
        if (indexProperty && name == indexProperty)
            continue;
        // writeExactTextElement escapes carriage returns so that they read back unchanged.
        writeExactTextElement(writer, QString::fromUtf8(name), object->property(name).toString());
    }
    writer->writeEndElement();
}

// Returns the key attribute's text for an enumeration-keyed object, and an empty text otherwise.
QString QenB9Data::readDataObject(QXmlStreamReader *reader, QObject *object, const char *indexProperty,
                                  const char *attributeName) const
{
    QString attributeText;
    // A missing or non-numeric Index attribute gives 0.
    if (indexProperty)
        object->setProperty(indexProperty, reader->attributes().value(QLatin1String("Index")).toInt());
    else if (attributeName)
        attributeText = reader->attributes().value(QLatin1String(attributeName)).toString();

    // Each child element becomes one property named after it; the loop ends at the object's own
    // end tag.
    while (reader->readNextStartElement()) {
        const QByteArray name = reader->name().toUtf8();
        // The key comes from the attribute only.
        if (indexProperty && name == indexProperty) {
            reader->skipCurrentElement();
            continue;
        }
        // SkipChildElements keeps the element's text and drops nested elements; the value is
        // stored as a QString whatever type it had when written, and a repeated element name
        // overwrites the earlier value.
        object->setProperty(name, reader->readElementText(QXmlStreamReader::SkipChildElements));
    }
    return attributeText;
}

void QenB9Data::readGeneralData(QXmlStreamReader *reader)
{
    // Each Data child replaces the general data with a new object, so when there are several the
    // last one stays; other children are skipped.
    while (reader->readNextStartElement()) {
        if (reader->name() != QLatin1String("Data")) {
            reader->skipCurrentElement();
            continue;
        }
        auto *object = new QObject;
        readDataObject(reader, object, nullptr, nullptr);
        replaceGeneralData(object);
    }
}

void QenB9Data::readSection(QXmlStreamReader *reader, const Section &section)
{
    QMap<int, QObject *> &map = section.type == stateObjects ? m_stateObjects
                                                            : m_collections[section.type];
    while (reader->readNextStartElement()) {
        if (reader->name() != QLatin1String(section.element)) {
            reader->skipCurrentElement();
            continue;
        }
        // A new object for each element; store() puts it under the key computed below.
        auto *object = new QObject;
        const QString attributeText = readDataObject(reader, object, section.indexProperty,
                                                     section.attribute);
        // Example: outputlevel="High" gives key 2, while a text that is no key of OutputLevel
        // gives 0, the same key as Off.
        const int key = section.indexProperty
            ? object->property(section.indexProperty).toInt()
            : QenB9Globals::enumValue(QLatin1String(section.enumName), attributeText, 0);
        store(map, key, object);
    }
}
