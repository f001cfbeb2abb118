#pragma once

#include "pipe.h"
#include "qenb7globals.h"
#include "uuidvireo.h"

#include <QList>
#include <QString>

class Characteristic;
class CharacteristicInstance;
class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;

// A characteristic descriptor that the profile defines itself: name, UUID,
// default value and length, Read and Write permissions, and pipes of its
// own. Owned by its Characteristic; whether it is local follows from the
// characteristic instance that holds that characteristic.
class ProfileDescriptor
{
public:
    ProfileDescriptor(Characteristic *owner, const QString &name, const UUIDVireo &uuid,
                      const QString &defaultValue, int maxDataLength, int attributeLenType);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    UUIDVireo uuid() const { return m_uuid; }
    void setUuid(const UUIDVireo &uuid) { m_uuid = uuid; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &value) { m_defaultValue = value; }
    int maxDataLength() const { return m_maxDataLength; }
    void setMaxDataLength(int length) { m_maxDataLength = length; }
    // 1 fixed length, 2 variable length.
    int attributeLenType() const { return m_attributeLenType; }
    void setAttributeLenType(int type) { m_attributeLenType = type; }

    // Only Read and Write are used.
    QenB7Globals::CharacteristicProperties properties() const { return m_properties; }
    void setProperties(QenB7Globals::CharacteristicProperties properties) { m_properties = properties; }

    // The descriptor's own flag; isForceOpen also follows its instance.
    void setForceOpen(bool forceOpen) { m_forceOpen = forceOpen; }
    bool isForceOpen() const;
    // The owner's instance exists and is force-open.
    bool instanceForceOpen() const;

    bool hasSetPipe() const { return m_setPipe; }
    void setHasSetPipe(bool setPipe) { m_setPipe = setPipe; }
    bool ackIsAuto() const { return m_ackIsAuto; }
    void setAckIsAuto(bool ackIsAuto) { m_ackIsAuto = ackIsAuto; }

    Characteristic *characteristic() const { return m_characteristic; }
    void setCharacteristic(Characteristic *owner) { m_characteristic = owner; }
    // The owner's current instance; null for a template's descriptor.
    CharacteristicInstance *characteristicInstance() const;
    // The owner's instance exists and is local; false for a template's
    // descriptor.
    bool isLocal() const;

    // Number of the first of the descriptor's pipes, given by the pipe
    // numbering walk of the profile tree.
    int firstPipeNumber() const { return m_firstPipeNumber; }
    void setFirstPipeNumber(int number) { m_firstPipeNumber = number; }
    // Made anew on each call and numbered from the first pipe number: a
    // Read pipe (the set pipe of a local descriptor, else the Read
    // permission), then a Write pipe.
    QList<Pipe> pipes() const;

    // One ProfileDescriptor element.
    void writeToXML(QXmlStreamWriter *writer) const;
    // A new descriptor of that owner from the ProfileDescriptor element the
    // reader stands on; null, and nothing read, when it stands elsewhere.
    // A MaxDataLength outside what the editor allows is bounded, with a
    // line in the log, or without one a warning on Qt's channel.
    static ProfileDescriptor *readFromXML(QXmlStreamReader *reader, Characteristic *owner,
                                          QTextStream *log = nullptr);

    // Set while the descriptor's edit dialog is open, so that the UUID clash
    // check skips it; never saved.
    bool beingEdited = false;

private:
    QString m_name;
    UUIDVireo m_uuid;
    QString m_defaultValue;
    int m_maxDataLength;
    int m_attributeLenType;
    bool m_forceOpen = false;
    QenB7Globals::CharacteristicProperties m_properties;
    Characteristic *m_characteristic;
    int m_firstPipeNumber = 0;
    bool m_setPipe = false;
    bool m_ackIsAuto = true;
};
