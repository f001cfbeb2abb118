/*
 * A GATT characteristic template, made of its text fields, its length rules, a presentation format
 * it always owns and the profile descriptors it owns. Templates are read from and written to whole
 * XML documents, named after their UUID, in the "characteristics" folder. The copy constructor
 * gives a characteristic instance its own deep copy. Reading ends by bounding storedMaxDataLength
 * to the limit of the attribute length type.
 */
#include "characteristic.h"

#include "presentationformat.h"
#include "profiledescriptor.h"
#include "xmltext.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// The presentation format is allocated here and in the copy constructor, so presentationFormat is
// never null.
Characteristic::Characteristic(bool predefined)
    : presentationFormat(new PresentationFormat)
    , m_predefined(predefined)
{
}

// The presentation format is copied into a new object, so a copy never shares it with its source;
// the base part is made afresh, not copied.
Characteristic::Characteristic(const Characteristic &other)
    : SerializableObject()
    , storedMaxDataLength(other.storedMaxDataLength)
    , presentationFormat(new PresentationFormat(*other.presentationFormat))
    , m_name(other.m_name)
    , m_uuid(other.m_uuid)
    , m_value(other.m_value)
    , m_userDescription(other.m_userDescription)
    , m_attributeLenType(other.m_attributeLenType)
    , m_usePresentationFormat(other.m_usePresentationFormat)
    , m_predefined(other.m_predefined)
{
    // Each descriptor is copied and given this characteristic as owner, so deleting either
    // characteristic leaves the other's descriptors whole; m_instance stays null.
    for (const ProfileDescriptor *descriptor : other.m_profileDescriptors) {
        auto *copy = new ProfileDescriptor(*descriptor);
        copy->setCharacteristic(this);
        m_profileDescriptors.append(copy);
    }
}

Characteristic::~Characteristic()
{
    delete presentationFormat;
    qDeleteAll(m_profileDescriptors);
}

int Characteristic::maxDataLength() const
{
    // Bits are rounded up to whole bytes: 16 bits give 2, 12 bits give (12 + 7) / 8 = 2, and 1 bit
    // gives 1.
    if (m_usePresentationFormat && presentationFormat->hasFixedSize())
        return (presentationFormat->type().bits + 7) / 8;
    return storedMaxDataLength;
}

int Characteristic::maxDataLengthLimit(int attributeLenType)
{
    // Any type other than 1 gets the variable limit, so 2 or 0 give 512.
    return attributeLenType == 1 ? maxFixedLength : maxVariableLength;
}

bool Characteristic::boundStoredMaxDataLength()
{
    // For example, 600 with type 1 becomes 510 and -5 becomes 0, and both return true.
    const int bounded = qBound(0, storedMaxDataLength, maxDataLengthLimit());
    if (bounded == storedMaxDataLength)
        return false;
    storedMaxDataLength = bounded;
    return true;
}

void Characteristic::addProfileDescriptor(ProfileDescriptor *descriptor)
{
    // There is no check for a descriptor already in the list.
    descriptor->setCharacteristic(this);
    m_profileDescriptors.append(descriptor);
}

void Characteristic::removeProfileDescriptor(ProfileDescriptor *descriptor)
{
    // The descriptor is not deleted; the caller now owns it.
    m_profileDescriptors.removeAll(descriptor);
}

void Characteristic::removeProfileDescriptorAt(int index)
{
    // An index out of range is ignored.
    if (index >= 0 && index < m_profileDescriptors.size())
        m_profileDescriptors.removeAt(index);
}

void Characteristic::setProfileDescriptorBeingEdited(int index, bool beingEdited)
{
    if (index >= 0 && index < m_profileDescriptors.size())
        m_profileDescriptors.at(index)->beingEdited = beingEdited;
}

ProfileDescriptor *Characteristic::profileDescriptorByUuid(const UUIDVireo &uuid) const
{
    for (ProfileDescriptor *descriptor : m_profileDescriptors) {
        if (descriptor->uuid() == uuid)
            return descriptor;
    }
    return nullptr;
}

QString Characteristic::fileName() const
{
    // The template file is named from its UUID.
    return m_uuid.fileName();
}

QString Characteristic::folderName() const
{
    return QStringLiteral("characteristics");
}

bool Characteristic::writeToXML(QXmlStreamWriter *writer) const
{
    writer->setAutoFormatting(true);
    writer->writeStartDocument();
    writer->writeDTD(QStringLiteral("<!DOCTYPE Characteristic>"));
    writer->writeStartElement(QStringLiteral("Characteristic"));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    XmlText::writeTextElement(writer, QStringLiteral("Name"), m_name);
    m_uuid.writeToXML(writer);
    XmlText::writeTextElement(writer, QStringLiteral("Value"), m_value);
    writer->writeTextElement(QStringLiteral("UsePresentationFormat"),
                             m_usePresentationFormat ? QStringLiteral("1") : QStringLiteral("0"));
    writer->writeTextElement(QStringLiteral("MaxDataLength"), QString::number(storedMaxDataLength));
    writer->writeTextElement(QStringLiteral("AttributeLenType"), QString::number(m_attributeLenType));
    // The presentation format's attributes attach to this empty element, since an attribute
    // written after writeEmptyElement belongs to it.
    writer->writeEmptyElement(QStringLiteral("Descriptor"));
    presentationFormat->writeToXML(writer);
    // The wrapper element is written only when there is at least one descriptor.
    if (!m_profileDescriptors.isEmpty()) {
        writer->writeStartElement(QStringLiteral("ProfileDescriptors"));
        for (const ProfileDescriptor *descriptor : qAsConst(m_profileDescriptors))
            descriptor->writeToXML(writer);
        writer->writeEndElement();
    }
    writer->writeEndElement();
    writer->writeEndDocument();
    return true;
}

bool Characteristic::readFromXML(QXmlStreamReader *reader)
{
    if (!reader->isStartElement() || reader->name() != QLatin1String("Characteristic")) {
        qCritical("Error: malformed xml, skipping.");
        return false;
    }

    // Walks every element of the document. Only the names below are taken, but the children of
    // other elements are still visited, so ProfileDescriptor elements are found inside their
    // ProfileDescriptors wrapper.
    while (!reader->atEnd()) {
        reader->readNext();
        if (!reader->isStartElement())
            continue;

        const QString name = reader->name().toString();
        if (name == QLatin1String("Name")) {
            m_name = reader->readElementText();
        } else if (name == QLatin1String("Value")) {
            m_value = reader->readElementText();
        } else if (name == QLatin1String("Uuid")) {
            UUIDVireo uuid;
            uuid.readFromXML(reader);
            m_uuid = uuid;
        } else if (name == QLatin1String("UsePresentationFormat")) {
            // Any non-zero number is true, and text that is not a number gives 0, which is false.
            m_usePresentationFormat = reader->readElementText().toInt() != 0;
        } else if (name == QLatin1String("MaxDataLength")) {
            // Text that is not a number gives 0.
            storedMaxDataLength = reader->readElementText().toInt();
        } else if (name == QLatin1String("AttributeLenType")) {
            m_attributeLenType = reader->readElementText().toInt();
        } else if (name == QLatin1String("Descriptor")) {
            presentationFormat->readFromXML(reader->attributes());
        } else if (name == QLatin1String("ProfileDescriptor")) {
            addProfileDescriptor(ProfileDescriptor::readFromXML(reader, this));
        }
    }
    // The file's number sizes the value buffers of the setup: it is taken
    // only within what the editor allows.
    const int read = storedMaxDataLength;
    // Bounding happens after the whole element, so AttributeLenType counts wherever it stands:
    // MaxDataLength 511 with type 1 becomes 510 and a warning is given.
    if (boundStoredMaxDataLength()) {
        qWarning("Characteristic \"%s\": MaxDataLength %d is outside 0 to %d, taken as %d", qUtf8Printable(m_name),
                 read, maxDataLengthLimit(), storedMaxDataLength);
    }
    // A template is written back (at start, after edits): one that cannot
    // be is not taken.
    return canBeWrittenBack();
}
