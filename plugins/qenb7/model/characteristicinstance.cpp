/*
 * A characteristic placed in a profile's service. It owns a deep copy of its Characteristic and
 * adds the profile's own settings: the property flags, the force-open, set-pipe and
 * automatic-acknowledge flags, and the read periods. Setting the properties or the first pipe
 * number rebuilds the pipe list, numbers the pipes from that number, and rebuilds the rows of the
 * adapters, which an installed ProfileAdapterFactory creates on first use under the service
 * instance's adapters. readFromXML reads a profile's Characteristic element in several file
 * versions: 1.0 copies the library template named by a Uuid attribute, 1.3 builds the
 * characteristic from its children, and the others copy the template named by the Uuid child.
 */
#include "characteristicinstance.h"

#include "baseuuids.h"
#include "characteristic.h"
#include "characteristics.h"
#include "presentationformat.h"
#include "profileadapterfactory.h"
#include "profiledescriptor.h"
#include "qenb7globals.h"
#include "serviceinstance.h"
#include "xmltext.h"

#include <numbertext.h>

#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

using G = QenB7Globals;

// The properties that give a pipe each, after the Read pipe, in pipe order.
const int pipeProperties[] = {G::WriteWithoutResponse, G::Write, G::Notify, G::Indicate, G::Broadcast};

// The Properties children after Read, as written and read.
const struct
{
    // A QenB7Globals property flag, the bit tested in properties.
    int property;
    // The child element name, used both to write and to match on read.
    const char *element;
} propertyElements[] = {
    {G::WriteWithoutResponse, "WriteWithoutResponse"},
    {G::Write, "Write"},
    {G::Notify, "Notify"},
    {G::Indicate, "Indicate"},
    {G::Broadcast, "Broadcast"},
};

} // namespace

// m_propertyElementNames maps each property flag to its element name for the PeriodForProperties
// children, and readPeriodsFromXML looks names up in it in reverse.
CharacteristicInstance::CharacteristicInstance(Characteristic *characteristic, bool local)
    : local(local)
    , m_propertyElementNames({{G::Read, QStringLiteral("Read")},
                              {G::WriteWithoutResponse, QStringLiteral("WriteWithoutResponse")},
                              {G::Write, QStringLiteral("Write")},
                              {G::Notify, QStringLiteral("Notify")},
                              {G::Indicate, QStringLiteral("Indicate")},
                              {G::Broadcast, QStringLiteral("Brodcast")}})
{
    // This also gives the characteristic its back-pointer to this instance.
    setCharacteristic(characteristic);
}

CharacteristicInstance::~CharacteristicInstance()
{
    // Rows of an instance deleted on its own (taken out of its service, or
    // dropped with its characteristic) would otherwise stay under the
    // service's rows, pointing here. With the service's rows gone first
    // there is nothing left to delete.
    delete m_adapter.data();
    delete m_currentAdapter.data();
    // The characteristic copy is owned by the instance.
    delete m_characteristic;
}

void CharacteristicInstance::setCharacteristic(Characteristic *characteristic)
{
    // Setting the same pointer again must not delete it.
    if (characteristic == m_characteristic)
        return;
    // A copy being replaced is deleted, e.g. when a later Uuid child names another template.
    delete m_characteristic;
    m_characteristic = characteristic;
    if (m_characteristic)
        m_characteristic->setInstance(this);
}

void CharacteristicInstance::setProperties(int flags)
{
    properties = flags;
    updatePipes();
}

void CharacteristicInstance::setFirstPipeNumber(int number)
{
    m_firstPipeNumber = number;
    updatePipes();
}

void CharacteristicInstance::updatePipes()
{
    // Each call starts from an empty list, so a property turned off loses its pipe.
    m_pipes.clear();
    const auto addPipe = [this](int property) {
        // Each pipe takes m_ackIsAuto as it is at the time of this call.
        Pipe pipe(property, m_ackIsAuto);
        pipe.setCharacteristicInstance(this);
        m_pipes.append(pipe);
    };
    // A local characteristic's Read property is served by the chip itself;
    // only its set pipe reaches the application.
    if (local ? m_setPipe : (properties & G::Read))
        addPipe(G::Read);
    // For example, a remote characteristic with Read and Notify gives a Read pipe and a Notify
    // pipe, while a local one without the set pipe gets only Notify.
    for (int property : pipeProperties) {
        if (properties & property)
            addPipe(property);
    }
    // The stable sort keeps property order among pipes that Pipe::lessThan holds equal. Numbers
    // follow the sorted order, so three pipes from first number 5 get 5, 6 and 7.
    std::stable_sort(m_pipes.begin(), m_pipes.end(), Pipe::lessThan);
    for (int i = 0; i < m_pipes.size(); ++i)
        m_pipes[i].setNumber(m_firstPipeNumber + i);

    // Without an installed factory there are no rows to rebuild; adapter() and currentAdapter()
    // create any missing adapter here when the service instance is set.
    if (ProfileAdapterFactory *factory = ProfileAdapterFactory::installed()) {
        if (QObject *rows = adapter())
            factory->rebuildCharacteristicRows(rows);
        if (QObject *rows = currentAdapter())
            factory->rebuildCurrentCharacteristicRows(rows);
    }
}

bool CharacteristicInstance::raisePeriodsTo(double minimum)
{
    bool raised = false;
    const auto raise = [minimum, &raised](double &period) {
        // Only positive periods below the minimum are raised: with minimum 0.5, the periods 0.2, 0
        // and 1.0 become 0.5, 0 and 1.0, and the result is true.
        if (period > 0 && period < minimum) {
            period = minimum;
            raised = true;
        }
    };
    raise(readPeriod);
    for (double &period : m_periods)
        raise(period);
    return raised;
}

int CharacteristicInstance::descriptorRowCount() const
{
    if (!m_characteristic)
        return 0;
    // There is one row per profile descriptor, plus one for a non-empty user description, so two
    // descriptors and a description give 3.
    return m_characteristic->profileDescriptors().size() + (m_characteristic->hasUserDescription() ? 1 : 0);
}

QObject *CharacteristicInstance::adapter()
{
    ProfileAdapterFactory *factory = ProfileAdapterFactory::installed();
    // The adapter is made on the first call that finds a factory installed and a service instance
    // set; until then the result is null.
    if (!m_adapter && factory && m_serviceInstance)
        m_adapter = factory->createCharacteristicAdapter(m_serviceInstance->adapter(), this);
    return m_adapter;
}

QObject *CharacteristicInstance::currentAdapter()
{
    ProfileAdapterFactory *factory = ProfileAdapterFactory::installed();
    if (!m_currentAdapter && factory && m_serviceInstance)
        m_currentAdapter = factory->createCurrentCharacteristicAdapter(m_serviceInstance->currentAdapter(), this);
    return m_currentAdapter;
}

bool CharacteristicInstance::isTrueText(const QString &text)
{
    return XmlText::isTrue(text);
}

bool CharacteristicInstance::writeToXML(QXmlStreamWriter *writer) const
{
    // c is used without a check, so the instance must have a characteristic; readFromXML refuses
    // to finish without one.
    const Characteristic *c = m_characteristic;
    writer->writeStartElement(QStringLiteral("Characteristic"));
    XmlText::writeTextElement(writer, QStringLiteral("Name"), c->name());
    c->uuid().writeToXML(writer);
    XmlText::writeTextElement(writer, QStringLiteral("DefaultValue"), c->value());
    writer->writeTextElement(QStringLiteral("UsePresentationFormat"),
                             c->usePresentationFormat() ? QStringLiteral("1") : QStringLiteral("0"));
    XmlText::writeTextElement(writer, QStringLiteral("UserDescription"), c->userDescription());
    // This writes maxDataLength(), not the stored number, so a fixed-size format of 16 bits that
    // is in use writes 2.
    writer->writeTextElement(QStringLiteral("MaxDataLength"), QString::number(c->maxDataLength()));
    writer->writeTextElement(QStringLiteral("AttributeLenType"), QString::number(c->attributeLenType()));
    writer->writeTextElement(QStringLiteral("ForceOpen"), XmlText::flag(m_forceOpen));

    writer->writeStartElement(QStringLiteral("Properties"));
    // A local characteristic writes no Read element; its SetPipe element below takes that place.
    if (!local)
        writer->writeTextElement(QStringLiteral("Read"), XmlText::flag(properties & G::Read));
    for (const auto &element : propertyElements)
        writer->writeTextElement(QLatin1String(element.element), XmlText::flag(properties & element.property));
    writer->writeEndElement();

    if (local)
        writer->writeTextElement(QStringLiteral("SetPipe"), XmlText::flag(m_setPipe));
    writer->writeTextElement(QStringLiteral("AckIsAuto"), XmlText::flag(m_ackIsAuto));
    // The presentation format's attributes go on this empty element.
    writer->writeEmptyElement(QStringLiteral("PresentationFormatDescriptor"));
    c->presentationFormat->writeToXML(writer);
    writer->writeTextElement(QStringLiteral("PeriodForReadingThisCharacteristic"), numberText(readPeriod));

    const QList<ProfileDescriptor *> descriptors = c->profileDescriptors();
    if (!descriptors.isEmpty()) {
        writer->writeStartElement(QStringLiteral("ProfileDescriptors"));
        for (const ProfileDescriptor *descriptor : descriptors)
            descriptor->writeToXML(writer);
        writer->writeEndElement();
    }

    // This element is always written, and it is empty when no period is set.
    writer->writeStartElement(QStringLiteral("PeriodForProperties"));
    for (auto period = m_periods.cbegin(); period != m_periods.cend(); ++period)
        writer->writeTextElement(propertyElementName(period.key()), numberText(period.value()));
    writer->writeEndElement();

    writer->writeEndElement();
    return true;
}

bool CharacteristicInstance::readFromXML(QXmlStreamReader *reader, int version, QTextStream *log)
{
    // The reader must stand on the element's start; the name it finds instead goes to the log.
    if (!reader->isStartElement() || reader->name() != QLatin1String("Characteristic")) {
        *log << "CharacteristicInstance::readFromXML: expected \"characteristic\" but got " << reader->name() << '\n';
        return false;
    }

    // Version 1.0 names the template in a Uuid attribute, and the copy is made at once.
    if (version == G::ProfileXMLVersion1_0) {
        const QXmlStreamAttributes attributes = reader->attributes();
        if (!attributes.hasAttribute(QLatin1String("Uuid"))) {
            *log << "CharacteristicInstance::readFromXML: characteristic element is missing mandatory \"uuid\" "
                    "attribute\n";
            return false;
        }
        const QString text = attributes.value(QLatin1String("Uuid")).toString();
        if (text.isEmpty()) {
            *log << "CharacteristicInstance::readFromXML: characteristic element has empty mandatory \"uuid\" "
                    "attribute\n";
            return false;
        }
        const Characteristic *found = Characteristics::instance()->characteristicByUuid(UUIDVireo(text));
        if (!found) {
            *log << "CharacteristicInstance::readFromXML: no characteristic declaration available for UUID " << text
                 << '\n';
            return false;
        }
        // This is a deep copy, so edits in the profile leave the library template unchanged.
        setCharacteristic(new Characteristic(*found));
    } else if (version == G::ProfileXMLVersion1_3) {
        // Version 1.3 carries the whole characteristic, so it starts empty and takes its fields
        // from the children.
        setCharacteristic(new Characteristic(false));
    }

    while (!reader->atEnd()) {
        reader->readNext();
        // The loop stops at this element's end tag and leaves the rest of the profile to the
        // caller.
        if (reader->isEndElement() && reader->name() == QLatin1String("Characteristic"))
            break;
        if (!reader->isStartElement())
            continue;
        const QStringRef name = reader->name();

        if (name == QLatin1String("Uuid")) {
            // In version 1.0 the attribute has already chosen the template.
            if (version == G::ProfileXMLVersion1_0)
                continue;
            UUIDVireo uuid;
            uuid.readFromXML(reader, log);
            // Version 1.3 keeps the UUID as written, without asking the library.
            if (version == G::ProfileXMLVersion1_3) {
                m_characteristic->setUuid(uuid);
                continue;
            }
            const Characteristic *found = Characteristics::instance()->characteristicByUuid(uuid);
            if (!found) {
                *log << "CharacteristicInstance::readFromXML: no characteristic declaration available for UUID "
                     << uuid.value() << " base index:" << uuid.indexOfBaseUUID() << '\n';
                return false;
            }
            // In the other versions this copies the library template with that UUID; a second Uuid
            // child would replace the copy and everything read into it.
            setCharacteristic(new Characteristic(*found));
        } else if (name == QLatin1String("Properties")) {
            readPropertiesFromXML(reader, version, log);
        } else if (name == QLatin1String("ForceOpen")) {
            m_forceOpen = isTrueText(reader->readElementText());
        } else if (name == QLatin1String("SetPipe")) {
            // Files older than 1.2 cannot have a set pipe, and such a file fails as a whole.
            if (version < G::ProfileXMLVersion1_2) {
                *log << "CharacteristicInstance::readFromXML: did not expect to read element for set pipe in this "
                        "version of XML. Set pipe was not introduced before version 1.2\n";
                return false;
            }
            m_setPipe = isTrueText(reader->readElementText());
        } else if (name == QLatin1String("AckIsAuto")) {
            m_ackIsAuto = isTrueText(reader->readElementText());
        } else if (name == QLatin1String("PeriodForReadingThisCharacteristic")) {
            // Text that is not a number gives 0.
            readPeriod = reader->readElementText().toDouble();
        } else if (name == QLatin1String("PeriodForProperties")) {
            readPeriodsFromXML(reader);
        } else if (name == QLatin1String("Name") || name == QLatin1String("DefaultValue")
                   || name == QLatin1String("UserDescription") || name == QLatin1String("PresentationFormatDescriptor")
                   || name == QLatin1String("UsePresentationFormat") || name == QLatin1String("ProfileDescriptor")
                   || name == QLatin1String("MaxDataLength") || name == QLatin1String("AttributeLenType")
                   || name == QLatin1String("ProfileDescriptorDefaultValues")) {
            // Fields of the characteristic. A file of version 1.1 or 1.2
            // names it by its Uuid child; what comes before has nowhere to go.
            if (!m_characteristic) {
                reader->skipCurrentElement();
                continue;
            }
            if (name == QLatin1String("Name")) {
                // Only a 1.3 file sets the name; the other versions keep the template's name.
                if (version == G::ProfileXMLVersion1_3)
                    m_characteristic->setName(reader->readElementText());
            } else if (name == QLatin1String("DefaultValue")) {
                m_characteristic->setValue(reader->readElementText());
            } else if (name == QLatin1String("UserDescription")) {
                m_characteristic->setUserDescription(reader->readElementText());
            } else if (name == QLatin1String("PresentationFormatDescriptor")) {
                m_characteristic->presentationFormat->readFromXML(reader->attributes());
            } else if (name == QLatin1String("UsePresentationFormat")) {
                m_characteristic->setUsePresentationFormat(reader->readElementText().toInt() != 0);
            } else if (name == QLatin1String("ProfileDescriptor")) {
                m_characteristic->addProfileDescriptor(ProfileDescriptor::readFromXML(reader, m_characteristic, log));
            } else if (name == QLatin1String("MaxDataLength")) {
                // This value is bounded only after the whole element has been read, below.
                m_characteristic->storedMaxDataLength = reader->readElementText().toInt();
            } else if (name == QLatin1String("AttributeLenType")) {
                m_characteristic->setAttributeLenType(reader->readElementText().toInt());
            } else if (!readDescriptorDefaults(reader, log)) {
                return false;
            }
        }
    }

    // Without a characteristic the instance could be neither written nor
    // generated.
    if (!m_characteristic) {
        *log << "CharacteristicInstance::readFromXML: characteristic element is missing mandatory \"Uuid\" element\n";
        return false;
    }
    // The file's number sizes the value buffers of the setup: it is taken
    // only within what the editor allows.
    const int read = m_characteristic->storedMaxDataLength;
    // For example, with AttributeLenType 2, MaxDataLength 600 becomes 512 and is logged.
    if (m_characteristic->boundStoredMaxDataLength()) {
        *log << "CharacteristicInstance::readFromXML: MaxDataLength " << read << " of characteristic \""
             << m_characteristic->name() << "\" is outside 0 to " << m_characteristic->maxDataLengthLimit()
             << ", taken as " << m_characteristic->storedMaxDataLength << '\n';
    }
    return true;
}

bool CharacteristicInstance::readPropertiesFromXML(QXmlStreamReader *reader, int version, QTextStream *log)
{
    // Reading starts from no properties, so a flag absent from the file is off.
    properties = 0;
    while (XmlText::nextChild(reader, QLatin1String("Properties"))) {
        const QStringRef name = reader->name();
        if (name == QLatin1String("Read")) {
            const bool on = isTrueText(reader->readElementText());
            // On a remote characteristic, Read is an ordinary property.
            if (!local) {
                if (on)
                    properties |= G::Read;
                continue;
            }
            // On a local characteristic Read stands for the set pipe.
            if (version >= G::ProfileXMLVersion1_2)
                *log << "CharacteristicInstance: Read characteristic is set, but it is from XML version 1.2 assumed "
                        "to be implicit.\n";
            // A false Read leaves m_setPipe as it was, so a SetPipe element read elsewhere keeps
            // its value; from version 1.2 on the note is logged, but Read is still honoured.
            if (on)
                m_setPipe = true;
            continue;
        }
        for (const auto &element : propertyElements) {
            if (name == QLatin1String(element.element)) {
                if (isTrueText(reader->readElementText()))
                    properties |= element.property;
                // The element names are distinct, so the first match ends the search.
                break;
            }
        }
    }
    return true;
}

bool CharacteristicInstance::readPeriodsFromXML(QXmlStreamReader *reader)
{
    while (XmlText::nextChild(reader, QLatin1String("PeriodForProperties"))) {
        const QString name = reader->name().toString();
        // This is a reverse lookup from name to property. A name not in the map gives 0 and is
        // skipped, and a property named twice keeps the last period read.
        const int property = m_propertyElementNames.key(name, 0);
        if (property != 0)
            m_periods.insert(property, reader->readElementText().toDouble());
    }
    return true;
}

bool CharacteristicInstance::readDescriptorDefaults(QXmlStreamReader *reader, QTextStream *log)
{
    while (XmlText::nextChild(reader, QLatin1String("ProfileDescriptorDefaultValues"))) {
        if (reader->name() != QLatin1String("Descriptor"))
            continue;
        const QXmlStreamAttributes attributes = reader->attributes();
        if (!attributes.hasAttribute(QLatin1String("Uuid"))) {
            *log << "CharacteristicInstance::readProfileDescriptorDefaultsFromXml: descriptor element is missing "
                    "mandatory uuid attribute\n";
            return false;
        }
        UUIDVireo uuid(attributes.value(QLatin1String("Uuid")).toString());
        // The optional index picks a base from the process-wide list by position: with the
        // Bluetooth base and two vendor bases, 0 to 2 are accepted and 3 fails the read.
        if (attributes.hasAttribute(QLatin1String("IndexOfBaseUUID"))) {
            const int index = attributes.value(QLatin1String("IndexOfBaseUUID")).toInt();
            const QList<BaseUUID *> &bases = BaseUUIDs::instance()->list();
            if (index < 0 || index >= bases.size()) {
                *log << "CharacteristicInstance:: uuid tries to use undefined vendor specific base.\n";
                return false;
            }
            uuid.base = bases.at(index);
        }
        if (uuid.value().isEmpty()) {
            *log << "CharacteristicInstance::readProfileDescriptorDefaultsFromXML: descriptor element has empty "
                    "mandatory \"uuid\" attribute\n";
            return false;
        }
        const QString value = reader->readElementText();
        // Defaults reach only descriptors already added, so ProfileDescriptor elements must come
        // earlier in the element; a UUID with no matching descriptor is dropped without a log
        // line.
        if (ProfileDescriptor *descriptor = m_characteristic->profileDescriptorByUuid(uuid))
            descriptor->setDefaultValue(value);
    }
    return true;
}
