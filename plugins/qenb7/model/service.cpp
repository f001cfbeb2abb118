/*
 * Loads and saves a service template: its name, UUID, and the mandatory and optional
 * characteristics it references by UUID. References are resolved against the characteristic
 * library, so that library must already be loaded before any service is read. A file without a
 * Version attribute holds bare UUID text in each reference. Version 1.1 nests a Uuid element and
 * optional per-property requirements, and any other version is rejected. The file is named after
 * the UUID and sits in the services sub-folder.
 */
#include "service.h"

#include "characteristic.h"
#include "characteristics.h"
#include "qenb7globals.h"
#include "xmltext.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// This is the only version that is accepted and the one that is written; its presence switches to
// the nested reference form.
const char currentVersion[] = "1.1";

// Writes the nested form that the current-version reader expects: an element holding only the
// characteristic's Uuid element.
void writeReference(QXmlStreamWriter *writer, const QString &element, const Characteristic *characteristic)
{
    writer->writeStartElement(element);
    characteristic->uuid().writeToXML(writer);
    writer->writeEndElement();
}

} // namespace

Service::Service(bool predefined)
    : m_predefined(predefined)
{
}

bool Service::hasCharacteristic(Characteristic *characteristic) const
{
    return isMandatory(characteristic) || isOptional(characteristic);
}

QMap<int, int> Service::propertyRequirements(Characteristic *characteristic) const
{
    // A characteristic that has no recorded requirements gives an empty map.
    return m_propertyRequirements.value(characteristic);
}

// An unknown requirement text becomes Optional, so this never fails.
bool Service::propertyRequirementFromString(const QString &text, int *out)
{
    *out = QenB7Globals::keyToValue(QStringLiteral("PropertyRequirement"), text, QenB7Globals::Optional);
    return true;
}

bool Service::characteristicPropertyFromString(const QString &text, int *out)
{
    const int value = QenB7Globals::keyToValue(QStringLiteral("CharacteristicPropertie"), text,
                                               QenB7Globals::NoProperties);
    // Unknown texts and NoProperties both give 0 and are refused, leaving *out unchanged.
    if (value == QenB7Globals::NoProperties)
        return false;
    *out = value;
    return true;
}

QString Service::fileName() const
{
    return m_uuid.fileName();
}

QString Service::folderName() const
{
    return QStringLiteral("services");
}

bool Service::writeToXML(QXmlStreamWriter *writer) const
{
    writer->setAutoFormatting(true);
    writer->writeStartDocument();
    writer->writeDTD(QStringLiteral("<!DOCTYPE Service>"));
    writer->writeStartElement(QStringLiteral("Service"));
    writer->writeAttribute(QStringLiteral("Version"), QLatin1String(currentVersion));
    XmlText::writeTextElement(writer, QStringLiteral("Name"), m_name);
    m_uuid.writeToXML(writer);
    for (const Characteristic *characteristic : m_mandatory)
        writeReference(writer, QStringLiteral("MandatoryCharacteristic"), characteristic);
    for (const Characteristic *characteristic : m_optional)
        writeReference(writer, QStringLiteral("OptionalCharacteristic"), characteristic);
    writer->writeEndElement();
    writer->writeEndDocument();
    return true;
}

bool Service::readFromXML(QXmlStreamReader *reader)
{
    if (!reader->isStartElement() || reader->name() != QLatin1String("Service")) {
        qCritical("Error: Malformed XML, skipping.");
        return false;
    }
    const QXmlStreamAttributes attributes = reader->attributes();
    bool currentForm = false;
    // With no Version attribute the old form is assumed; a Version that differs from the current
    // one rejects the whole file.
    if (attributes.hasAttribute(QLatin1String("Version"))) {
        if (attributes.value(QLatin1String("Version")) != QLatin1String(currentVersion)) {
            qCritical("Unknown version attribute of Profile tag.");
            return false;
        }
        currentForm = true;
    }

    QList<Characteristic *> mandatory;
    QList<Characteristic *> optional;
    // The loop runs to the end of the input rather than to the Service end tag. Each reference
    // read leaves the reader on its own end tag.
    while (!reader->atEnd()) {
        reader->readNext();
        if (!reader->isStartElement())
            continue;
        const QStringRef name = reader->name();
        if (name == QLatin1String("Name")) {
            m_name = reader->readElementText();
        } else if (name == QLatin1String("Uuid")) {
            UUIDVireo uuid;
            uuid.readFromXML(reader);
            m_uuid = uuid;
        } else if (name == QLatin1String("MandatoryCharacteristic")) {
            if (Characteristic *characteristic = readCharacteristicReference(reader, currentForm))
                mandatory.append(characteristic);
        } else if (name == QLatin1String("OptionalCharacteristic")) {
            if (Characteristic *characteristic = readCharacteristicReference(reader, currentForm))
                optional.append(characteristic);
        }
    }

    // A list is replaced only when the file names at least one reference, so an empty or
    // unresolved list keeps what the object held before.
    if (!mandatory.isEmpty())
        m_mandatory = mandatory;
    if (!optional.isEmpty())
        m_optional = optional;
    // A template is written back (at start, after edits): one that cannot
    // be is not taken.
    return canBeWrittenBack();
}

// The reader stands on a MandatoryCharacteristic or OptionalCharacteristic
// element and is left on its end tag (or at the end of the input).
Characteristic *Service::readCharacteristicReference(QXmlStreamReader *reader, bool currentForm)
{
    Characteristics *library = Characteristics::instance();
    // Old form: the element text, with its spaces collapsed, is the UUID. An unknown UUID gives
    // null, and the caller then drops the reference.
    if (!currentForm)
        return library->characteristicByUuid(UUIDVireo(reader->readElementText().simplified()));

    const QString element = reader->name().toString();
    Characteristic *characteristic = nullptr;
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isEndElement() && reader->name() == element)
            break;
        if (!reader->isStartElement())
            continue;
        if (reader->name() == QLatin1String("Uuid")) {
            UUIDVireo uuid;
            uuid.readFromXML(reader);
            // A later Uuid element replaces an earlier one, and requirements are stored under
            // whichever characteristic is current at that moment.
            characteristic = library->characteristicByUuid(uuid);
        } else if (reader->name() == QLatin1String("Properties")) {
            while (!reader->atEnd()) {
                reader->readNext();
                if (reader->isEndElement() && reader->name() == QLatin1String("Properties"))
                    break;
                int property = 0;
                // Each child of Properties is named by a property key and holds a requirement key.
                // For example, <Read>Mandatory</Read> records 1 → 2 for the characteristic.
                if (reader->isEndElement() || !characteristicPropertyFromString(reader->name().toString(), &property))
                    continue;
                int requirement = 0;
                propertyRequirementFromString(reader->readElementText(), &requirement);
                // When no known characteristic has been found yet, the requirement is read and not
                // stored.
                if (characteristic)
                    m_propertyRequirements[characteristic].insert(property, requirement);
            }
        }
    }
    return characteristic;
}
