#pragma once

#include "serializableobject.h"
#include "uuidvireo.h"

#include <QList>
#include <QMap>
#include <QString>

class Characteristic;

// The template of one GATT service: a name, a UUID and the characteristic
// templates the service must (mandatory) or may (optional) contain, with
// per characteristic the properties it requires, allows or excludes. The
// lists point to templates of the characteristic library and own none of
// them; copies share them. One template file each; the file name comes
// from the UUID.
class Service : public SerializableObject
{
public:
    explicit Service(bool predefined);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    UUIDVireo uuid() const { return m_uuid; }
    void setUuid(const UUIDVireo &uuid) { m_uuid = uuid; }

    QList<Characteristic *> mandatoryCharacteristics() const { return m_mandatory; }
    void setMandatoryCharacteristics(const QList<Characteristic *> &characteristics) { m_mandatory = characteristics; }
    QList<Characteristic *> optionalCharacteristics() const { return m_optional; }
    void setOptionalCharacteristics(const QList<Characteristic *> &characteristics) { m_optional = characteristics; }
    // By object identity.
    bool isMandatory(Characteristic *characteristic) const { return m_mandatory.contains(characteristic); }
    bool isOptional(Characteristic *characteristic) const { return m_optional.contains(characteristic); }
    bool hasCharacteristic(Characteristic *characteristic) const;

    // Property bit (QenB7Globals::CharacteristicPropertie) to requirement
    // (QenB7Globals::PropertyRequirement); empty when there is none.
    QMap<int, int> propertyRequirements(Characteristic *characteristic) const;

    // Read from the program's predefined folder; never written back.
    bool isPredefined() const { return m_predefined; }

    // A requirement key, Optional for any other text; always true.
    static bool propertyRequirementFromString(const QString &text, int *out);
    // A property key other than NoProperties; false, *out untouched, else.
    static bool characteristicPropertyFromString(const QString &text, int *out);

    QString fileName() const override;
    QString folderName() const override;
    // The whole template document, without the property requirements;
    // always true.
    bool writeToXML(QXmlStreamWriter *writer) const override;
    // A template document from its root element, in the old form (no
    // Version) or the current one ("1.1"). Characteristics the library
    // does not know are left out. False when what was read could not be
    // written back (a text XML cannot carry).
    bool readFromXML(QXmlStreamReader *reader) override;

private:
    Characteristic *readCharacteristicReference(QXmlStreamReader *reader, bool currentForm);

    QString m_name;
    UUIDVireo m_uuid;
    QList<Characteristic *> m_mandatory;
    QList<Characteristic *> m_optional;
    QMap<Characteristic *, QMap<int, int>> m_propertyRequirements;
    bool m_predefined;
};
