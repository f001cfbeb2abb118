/*
 * Reads, writes and derives the pipes of a descriptor that a profile defines on a characteristic.
 * The descriptor finds its instance through its owning Characteristic, and that instance decides
 * whether it is local and whether it is force-open. Being local changes both what pipes() yields
 * and which elements are saved. writeToXML and readFromXML share the element and child names. On
 * read, the Uuid attribute, a missing AttributeLenType, absent child elements and an out-of-range
 * MaxDataLength all fall back to the defaults set by the constructor and the member initializers.
 */
#include "profiledescriptor.h"

#include "characteristic.h"
#include "characteristicinstance.h"
#include "xmltext.h"

#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>


// Only the given values are set here; force-open, properties, set pipe, first pipe number and auto
// acknowledge keep their member defaults (off, none, off, 0, on).
ProfileDescriptor::ProfileDescriptor(Characteristic *owner, const QString &name,
                                     const UUIDVireo &uuid, const QString &defaultValue,
                                     int maxDataLength, int attributeLenType)
    : m_name(name)
    , m_uuid(uuid)
    , m_defaultValue(defaultValue)
    , m_maxDataLength(maxDataLength)
    , m_attributeLenType(attributeLenType)
    , m_characteristic(owner)
{
}

bool ProfileDescriptor::isForceOpen() const
{
    // True when either the instance or the descriptor's own flag asks for it, so clearing the own
    // flag does not close a descriptor whose instance is force-open.
    return instanceForceOpen() || m_forceOpen;
}

CharacteristicInstance *ProfileDescriptor::characteristicInstance() const
{
    // With no owner there is no instance, so isLocal and instanceForceOpen are both false.
    return m_characteristic ? m_characteristic->instance() : nullptr;
}

bool ProfileDescriptor::instanceForceOpen() const
{
    const CharacteristicInstance *instance = characteristicInstance();
    return instance && instance->forceOpen();
}

bool ProfileDescriptor::isLocal() const
{
    const CharacteristicInstance *instance = characteristicInstance();
    return instance && instance->local;
}

QList<Pipe> ProfileDescriptor::pipes() const
{
    QList<Pipe> result;
    // Each pipe is numbered by how many pipes came before it, so the numbers run on from the first
    // pipe number with no gaps.
    const auto addPipe = [&](int property) {
        Pipe pipe(property, m_ackIsAuto);
        pipe.setProfileDescriptor(const_cast<ProfileDescriptor *>(this));
        pipe.setCharacteristicInstance(characteristicInstance());
        // Example: first pipe number 5 on a local descriptor with a set pipe and Write gives a
        // Read pipe numbered 5 and a Write pipe numbered 6; without the set pipe, only the Write
        // pipe is made, numbered 5.
        pipe.setNumber(m_firstPipeNumber + result.size());
        result.append(pipe);
    };
    // The set pipe of a local descriptor stands for its Read property.
    if (isLocal() ? m_setPipe : m_properties.testFlag(QenB7Globals::Read))
        addPipe(QenB7Globals::Read);
    if (m_properties.testFlag(QenB7Globals::Write))
        addPipe(QenB7Globals::Write);
    return result;
}

void ProfileDescriptor::writeToXML(QXmlStreamWriter *writer) const
{
    writer->writeStartElement(QStringLiteral("ProfileDescriptor"));
    writer->writeAttribute(QStringLiteral("Name"), m_name);
    writer->writeAttribute(QStringLiteral("MaxDataLength"), QString::number(m_maxDataLength));
    writer->writeAttribute(QStringLiteral("DefaultValue"), m_defaultValue);
    writer->writeAttribute(QStringLiteral("AttributeLenType"), QString::number(m_attributeLenType));
    writer->writeTextElement(QStringLiteral("ForceOpen"), XmlText::flag(m_forceOpen));
    writer->writeStartElement(QStringLiteral("Properties"));
    writer->writeTextElement(QStringLiteral("Write"),
                             XmlText::flag(m_properties.testFlag(QenB7Globals::Write)));
    writer->writeTextElement(QStringLiteral("Read"),
                             XmlText::flag(m_properties.testFlag(QenB7Globals::Read)));
    writer->writeEndElement();
    // The UUID is written as a child element, which the read loop below takes in preference to any
    // Uuid attribute.
    m_uuid.writeToXML(writer);
    // SetPipe and AckIsAuto are saved only for a local descriptor; on reading, a missing element
    // leaves the defaults, false and true.
    if (isLocal()) {
        writer->writeTextElement(QStringLiteral("SetPipe"), XmlText::flag(m_setPipe));
        writer->writeTextElement(QStringLiteral("AckIsAuto"), XmlText::flag(m_ackIsAuto));
    }
    writer->writeEndElement();
}

ProfileDescriptor *ProfileDescriptor::readFromXML(QXmlStreamReader *reader, Characteristic *owner, QTextStream *log)
{
    if (!reader->isStartElement() || reader->name() != QLatin1String("ProfileDescriptor"))
        return nullptr;

    const QXmlStreamAttributes attributes = reader->attributes();
    // Any Uuid attribute is only a start value; a Uuid child element read later replaces it.
    // AttributeLenType starts as 1 (fixed length).
    auto *descriptor = new ProfileDescriptor(
        owner, attributes.value(QLatin1String("Name")).toString(),
        UUIDVireo(attributes.value(QLatin1String("Uuid")).toString()),
        attributes.value(QLatin1String("DefaultValue")).toString(),
        attributes.value(QLatin1String("MaxDataLength")).toInt(), 1);
    const QStringRef lengthType = attributes.value(QLatin1String("AttributeLenType"));
    // When the attribute is absent or empty, the length type stays 1, and that type picks the
    // limit below.
    if (!lengthType.isEmpty())
        descriptor->m_attributeLenType = lengthType.toInt();
    // The file's number is taken within what the editor allows: the
    // generator hands it on as 16 bits.
    const int limit = Characteristic::maxDataLengthLimit(descriptor->m_attributeLenType);
    const int read = descriptor->m_maxDataLength;
    // Example: a MaxDataLength of -3 becomes 0. A value above the limit for the length type
    // becomes the limit, and that changed value is reported.
    descriptor->m_maxDataLength = qBound(0, read, limit);
    if (descriptor->m_maxDataLength != read) {
        // A profile's load tells the user, like a characteristic's length.
        if (log) {
            *log << "ProfileDescriptor::readFromXML: MaxDataLength " << read << " of profile descriptor \""
                 << descriptor->m_name << "\" is outside 0 to " << limit << ", taken as "
                 << descriptor->m_maxDataLength << '\n';
        } else {
            qWarning("Profile descriptor \"%s\": MaxDataLength %d is outside 0 to %d, taken as %d",
                     qUtf8Printable(descriptor->m_name), read, limit, descriptor->m_maxDataLength);
        }
    }

    // The loop stops on this element's own end tag, so the reader is left there for the caller's
    // parent loop.
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isEndElement() && reader->name() == QLatin1String("ProfileDescriptor"))
            break;
        if (!reader->isStartElement())
            continue;

        const QString name = reader->name().toString();
        if (name == QLatin1String("Uuid")) {
            UUIDVireo uuid;
            uuid.readFromXML(reader);
            descriptor->m_uuid = uuid;
        } else if (name == QLatin1String("Properties")) {
            // A Properties element replaces every permission, so only the flags that it names as
            // true stay set.
            descriptor->m_properties = {};
            while (!reader->atEnd()) {
                reader->readNext();
                if (reader->isEndElement() && reader->name() == QLatin1String("Properties"))
                    break;
                if (!reader->isStartElement())
                    continue;
                // Property names in any letter case, their flag text exact.
                const QString property = reader->name().toString().toLower();
                const QenB7Globals::CharacteristicPropertie bit =
                    property == QLatin1String("read")    ? QenB7Globals::Read
                    : property == QLatin1String("write") ? QenB7Globals::Write
                                                         : QenB7Globals::NoProperties;
                // Example: <READ> holding a true flag text sets Read. Any element name other than
                // read or write is ignored, and so is a flag text that is not true.
                if (bit != QenB7Globals::NoProperties && XmlText::isTrue(reader->readElementText()))
                    descriptor->m_properties |= bit;
            }
        } else if (name == QLatin1String("SetPipe")) {
            // Each flag element is read in full, so a missing one leaves its default and a
            // repeated one keeps the last value.
            descriptor->m_setPipe = XmlText::isTrue(reader->readElementText());
        } else if (name == QLatin1String("AckIsAuto")) {
            descriptor->m_ackIsAuto = XmlText::isTrue(reader->readElementText());
        } else if (name == QLatin1String("ForceOpen")) {
            descriptor->m_forceOpen = XmlText::isTrue(reader->readElementText());
        }
    }
    return descriptor;
}
