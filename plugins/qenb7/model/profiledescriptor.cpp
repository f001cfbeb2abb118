#include "profiledescriptor.h"

#include "characteristic.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

bool isTrueText(const QString &text)
{
    return text == QLatin1String("true");
}

} // namespace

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
    return instanceForceOpen() || m_forceOpen;
}

CharacteristicInstance *ProfileDescriptor::characteristicInstance() const
{
    return m_characteristic ? m_characteristic->instance() : nullptr;
}

// Locality and the instance's force-open flag come from the characteristic
// instance that holds the owning characteristic. The model has no
// characteristic instances yet, so every descriptor is a template's: not
// local and not forced open by an instance.
bool ProfileDescriptor::instanceForceOpen() const
{
    return false;
}

bool ProfileDescriptor::isLocal() const
{
    return false;
}

void ProfileDescriptor::writeToXML(QXmlStreamWriter *writer) const
{
    writer->writeStartElement(QStringLiteral("ProfileDescriptor"));
    writer->writeAttribute(QStringLiteral("Name"), m_name);
    writer->writeAttribute(QStringLiteral("MaxDataLength"), QString::number(m_maxDataLength));
    writer->writeAttribute(QStringLiteral("DefaultValue"), m_defaultValue);
    writer->writeAttribute(QStringLiteral("AttributeLenType"), QString::number(m_attributeLenType));
    writer->writeTextElement(QStringLiteral("ForceOpen"), flagText(m_forceOpen));
    writer->writeStartElement(QStringLiteral("Properties"));
    writer->writeTextElement(QStringLiteral("Write"),
                             flagText(m_properties.testFlag(QenB7Globals::Write)));
    writer->writeTextElement(QStringLiteral("Read"),
                             flagText(m_properties.testFlag(QenB7Globals::Read)));
    writer->writeEndElement();
    m_uuid.writeToXML(writer);
    if (isLocal()) {
        writer->writeTextElement(QStringLiteral("SetPipe"), flagText(m_setPipe));
        writer->writeTextElement(QStringLiteral("AckIsAuto"), flagText(m_ackIsAuto));
    }
    writer->writeEndElement();
}

ProfileDescriptor *ProfileDescriptor::readFromXML(QXmlStreamReader *reader, Characteristic *owner)
{
    if (!reader->isStartElement() || reader->name() != QLatin1String("ProfileDescriptor"))
        return nullptr;

    const QXmlStreamAttributes attributes = reader->attributes();
    auto *descriptor = new ProfileDescriptor(
        owner, attributes.value(QLatin1String("Name")).toString(),
        UUIDVireo(attributes.value(QLatin1String("Uuid")).toString()),
        attributes.value(QLatin1String("DefaultValue")).toString(),
        attributes.value(QLatin1String("MaxDataLength")).toInt(), 1);
    const QStringRef lengthType = attributes.value(QLatin1String("AttributeLenType"));
    if (!lengthType.isEmpty())
        descriptor->m_attributeLenType = lengthType.toInt();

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
                if (bit != QenB7Globals::NoProperties && isTrueText(reader->readElementText()))
                    descriptor->m_properties |= bit;
            }
        } else if (name == QLatin1String("SetPipe")) {
            descriptor->m_setPipe = isTrueText(reader->readElementText());
        } else if (name == QLatin1String("AckIsAuto")) {
            descriptor->m_ackIsAuto = isTrueText(reader->readElementText());
        } else if (name == QLatin1String("ForceOpen")) {
            descriptor->m_forceOpen = isTrueText(reader->readElementText());
        }
    }
    return descriptor;
}
