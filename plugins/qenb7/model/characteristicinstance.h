#pragma once

#include "pipe.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class Characteristic;
class QObject;
class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;
class ServiceInstance;

// A characteristic placed in a service instance of the profile. It owns a
// copy of its characteristic definition and adds what only the placed
// characteristic has: its side, its properties, the set pipe of a local
// characteristic, automatic acknowledgement, force-open, the periods of the
// current-consumption estimate and the pipes derived from all that. The
// service instance owns it. Its Characteristic element is part of the
// profile file.
class CharacteristicInstance
{
public:
    // Takes over the characteristic (a copy made by the caller, or null)
    // and links it back to this instance.
    CharacteristicInstance(Characteristic *characteristic, bool local);
    CharacteristicInstance(const CharacteristicInstance &) = delete;
    CharacteristicInstance &operator=(const CharacteristicInstance &) = delete;
    // Deletes its adapters (Qt children of the service instance's adapters)
    // and the characteristic copy.
    ~CharacteristicInstance();

    Characteristic *characteristic() const { return m_characteristic; }
    ServiceInstance *serviceInstance() const { return m_serviceInstance; }
    // Set before setProperties, setFirstPipeNumber or the adapters are used.
    void setServiceInstance(ServiceInstance *service) { m_serviceInstance = service; }

    // Stores the QenB7Globals::CharacteristicPropertie flags, then rebuilds
    // the pipes.
    void setProperties(int flags);
    // Called by the pipe numbering walk; rebuilds the pipes.
    void setFirstPipeNumber(int number);
    int firstPipeNumber() const { return m_firstPipeNumber; }
    // Derives the pipes from side, properties and flags, numbers them from
    // the first pipe number and lets the adapters rebuild their rows.
    void updatePipes();
    QList<Pipe> pipes() const { return m_pipes; }

    // The flags below do not rebuild the pipes; the editor sets them before
    // setProperties.
    void setSetPipe(bool setPipe) { m_setPipe = setPipe; }
    bool hasSetPipe() const { return m_setPipe; }
    void setAckIsAuto(bool ackIsAuto) { m_ackIsAuto = ackIsAuto; }
    bool ackIsAuto() const { return m_ackIsAuto; }
    void setForceOpen(bool forceOpen) { m_forceOpen = forceOpen; }
    bool forceOpen() const { return m_forceOpen; }

    // Period of a property's pipe for the current-consumption estimate; 0
    // when none is stored.
    double periodForProperty(int property) const { return m_periods.value(property, 0.0); }
    void setPeriodForProperty(int property, double period) { m_periods.insert(property, period); }
    // Raises the read period and every property's period that lies above 0
    // (0: not used) and below the minimum (ms) to it; true when one was
    // raised.
    bool raisePeriodsTo(double minimum);

    // Descriptor rows below the instance in the profile tree: its profile
    // descriptors, and the user description when there is one.
    int descriptorRowCount() const;

    // Made once under the service instance's adapters; null without an
    // adapter factory or a service instance.
    QObject *adapter();
    QObject *currentAdapter();

    // The element name of a property in PeriodForProperties.
    QString propertyElementName(int property) const { return m_propertyElementNames.value(property); }

    // The Characteristic element, the periods with the digits they need to
    // read back as held (numberText); always true.
    bool writeToXML(QXmlStreamWriter *writer) const;
    // Reads the Characteristic element the reader stands on; version 0 to 3
    // for profile files 1.0 to 1.3. Each message is a line of the log. The
    // pipes are not rebuilt.
    bool readFromXML(QXmlStreamReader *reader, int version, QTextStream *log);
    // The children of Properties; always true.
    bool readPropertiesFromXML(QXmlStreamReader *reader, int version, QTextStream *log);
    // The children of PeriodForProperties; always true.
    bool readPeriodsFromXML(QXmlStreamReader *reader);

    // Exactly "true".
    static bool isTrueText(const QString &text);

    // QenB7Globals::CharacteristicPropertie flags.
    int properties = 0;
    // Period of reading this characteristic in the current-consumption
    // estimate; 0 = none.
    double readPeriod = 0;
    // The instance belongs to a local service.
    bool local;

private:
    void setCharacteristic(Characteristic *characteristic);
    bool readDescriptorDefaults(QXmlStreamReader *reader, QTextStream *log);

    ServiceInstance *m_serviceInstance = nullptr;
    QPointer<QObject> m_adapter;
    QPointer<QObject> m_currentAdapter;
    Characteristic *m_characteristic = nullptr;
    bool m_setPipe = false;
    bool m_ackIsAuto = true;
    bool m_forceOpen = false;
    QMap<int, double> m_periods;
    int m_firstPipeNumber = 0;
    QList<Pipe> m_pipes;
    QMap<int, QString> m_propertyElementNames;
};
