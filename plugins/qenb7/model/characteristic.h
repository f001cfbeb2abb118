#pragma once

#include "serializableobject.h"
#include "uuidvireo.h"

#include <QList>
#include <QString>

class CharacteristicInstance;
class PresentationFormat;
class ProfileDescriptor;

// The definition of one GATT characteristic: name, UUID, default value,
// length rules, presentation format and profile descriptors. The
// characteristic library keeps one per template file; a characteristic
// instance of the profile owns a deep copy of its own.
class Characteristic : public SerializableObject
{
public:
    explicit Characteristic(bool predefined);
    // A deep copy: own presentation format and descriptors, no instance.
    Characteristic(const Characteristic &other);
    Characteristic &operator=(const Characteristic &) = delete;
    // Deletes the presentation format and the profile descriptors.
    ~Characteristic() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    UUIDVireo uuid() const { return m_uuid; }
    void setUuid(const UUIDVireo &uuid) { m_uuid = uuid; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    // Text of a User Description descriptor, empty for none; kept in the
    // profile file, not in the template file.
    QString userDescription() const { return m_userDescription; }
    void setUserDescription(const QString &text) { m_userDescription = text; }
    bool hasUserDescription() const { return !m_userDescription.isEmpty(); }

    // The size of a fixed-size presentation format when one is used, else
    // storedMaxDataLength.
    int maxDataLength() const;
    // 1 fixed length, 2 variable length.
    int attributeLenType() const { return m_attributeLenType; }
    void setAttributeLenType(int type) { m_attributeLenType = type; }
    bool usePresentationFormat() const { return m_usePresentationFormat; }
    void setUsePresentationFormat(bool use) { m_usePresentationFormat = use; }
    // Read from the program's predefined folder; never written back.
    bool isPredefined() const { return m_predefined; }

    // The characteristic instance that holds this copy; null for a library
    // template. Not owned.
    CharacteristicInstance *instance() const { return m_instance; }
    void setInstance(CharacteristicInstance *instance) { m_instance = instance; }

    QList<ProfileDescriptor *> profileDescriptors() const { return m_profileDescriptors; }
    // Makes this characteristic the descriptor's owner and appends it.
    void addProfileDescriptor(ProfileDescriptor *descriptor);
    // Take descriptors out of the list without deleting them.
    void removeProfileDescriptor(ProfileDescriptor *descriptor);
    void removeProfileDescriptorAt(int index);
    void setProfileDescriptorBeingEdited(int index, bool beingEdited);
    // The first descriptor with that UUID, null when none.
    ProfileDescriptor *profileDescriptorByUuid(const UUIDVireo &uuid) const;

    QString fileName() const override;
    QString folderName() const override;
    // The whole template document; always true.
    bool writeToXML(QXmlStreamWriter *writer) const override;
    // A template document from its root element; false, with the object
    // unchanged, when the root is not Characteristic, and false when what
    // was read could not be written back (a text XML cannot carry).
    bool readFromXML(QXmlStreamReader *reader) override;

    // The longest value the chip keeps, and the longest of fixed length:
    // what the editor allows for storedMaxDataLength.
    static constexpr int maxVariableLength = 512;
    static constexpr int maxFixedLength = 510;
    // maxFixedLength for fixed length (attribute length type 1), else
    // maxVariableLength.
    static int maxDataLengthLimit(int attributeLenType);
    int maxDataLengthLimit() const { return maxDataLengthLimit(m_attributeLenType); }
    // Brings storedMaxDataLength within 0 and maxDataLengthLimit(); the
    // readers call it once the whole element is read. False, and nothing
    // changes, when it was within them.
    bool boundStoredMaxDataLength();

    // Maximum data length as read or edited (the file keeps this one).
    int storedMaxDataLength = 0;
    // Owned, never null, present even when not used.
    PresentationFormat *presentationFormat;

private:
    QString m_name;
    UUIDVireo m_uuid;
    QString m_value;
    QString m_userDescription;
    int m_attributeLenType = 1;
    bool m_usePresentationFormat = false;
    QList<ProfileDescriptor *> m_profileDescriptors;
    CharacteristicInstance *m_instance = nullptr;
    bool m_predefined;
};
