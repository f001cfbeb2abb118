#pragma once

#include "uuidvireo.h"

#include <QList>
#include <QObject>
#include <QPointer>

class AttributeServer;
class CharacteristicInstance;
class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;
class Service;

// One service placed in the profile, on the local side (served by the
// QenB7) or the remote side (a peer's service the QenB7 uses as a client):
// its own description of the service, primary or secondary, the services
// it includes and its characteristic instances, which it owns. The profile
// owns the instance (and is its Qt parent once it is added). Its Service
// element is part of the profile file.
class ServiceInstance : public QObject
{
    Q_OBJECT

public:
    // A copy of the template (null for the file reader, which fills the
    // instance from its element); remote, primary, nothing included.
    explicit ServiceInstance(Service *serviceTemplate);
    // Deletes its adapters (and with them the include adapters) and its
    // characteristic instances; releases its service object unless that is
    // a library template.
    ~ServiceInstance() override;

    bool isLocal() const { return m_local; }
    void setLocal(bool local) { m_local = local; }
    bool isPrimary() const { return m_primary; }
    void setPrimary(bool primary) { m_primary = primary; }
    Service *service() const { return m_service; }
    // The UUID of the service object; an empty UUID while there is none.
    UUIDVireo uuid() const;
    // Column 1 of the profile tree shows local, column 3 remote services.
    bool isShownInColumn(int column) const;

    // When the service object is the library template itself (an instance
    // read from a version 1.0 file), the instance takes a copy of its own.
    // Called by the library before it deletes that template.
    void detachFromTemplate(Service *libraryTemplate);

    QList<CharacteristicInstance *> characteristicInstances() const { return m_characteristicInstances; }
    // Takes the instance, keeps vendor-specific characteristics in front
    // and tells the profile.
    void addCharacteristicInstance(CharacteristicInstance *instance);
    // Takes it out without deleting it; tells the profile when it was there.
    void removeCharacteristicInstance(CharacteristicInstance *instance);
    void sortCharacteristicInstances();
    // a's characteristic UUID is vendor specific and b's is not.
    static bool characteristicLessThan(CharacteristicInstance *a, CharacteristicInstance *b);
    bool hasVendorSpecificCharacteristic() const;
    // False without characteristic instances.
    bool hasOnlyVendorSpecificCharacteristics() const;
    // Rows below the service in the profile tree.
    int attributeItemCount() const;

    QList<ServiceInstance *> includedServices() const { return m_includedServices; }
    // Empty without an adapter factory.
    QList<QObject *> includedServiceAdapters() const;
    // other is included directly or through the services included.
    bool includes(ServiceInstance *other) const;
    // Another service of the profile includes this one.
    bool isIncludedByAnother() const;
    // Refuses (false, nothing changes) a list that holds this instance or
    // a service that includes it.
    bool setIncludedServices(const QList<ServiceInstance *> &services);
    // An index outside the list changes nothing.
    void removeIncludedService(int index);

    // Made once; null without an adapter factory.
    QObject *adapter();
    QObject *currentAdapter();

    // The Service element; always true.
    bool writeToXML(QXmlStreamWriter *writer) const;
    // Reads the Service element the reader stands on; version 0 to 3 for
    // profile files 1.0 to 1.3. Each message is a line of the log.
    bool readFromXML(QXmlStreamReader *reader, int version, QTextStream *log);

private slots:
    // Deletes the characteristic instances whose characteristic the service
    // object no longer lists.
    void updateCharacterstics();

private:
    void setService(Service *service, bool owned);
    void makeIncludeAdapters();
    void deleteIncludeAdapters();
    bool readIncludedServices(QXmlStreamReader *reader, QTextStream *log);
    void notifyProfile();

    QPointer<QObject> m_adapter;
    QPointer<QObject> m_currentAdapter;
    QPointer<AttributeServer> m_profile;
    Service *m_service = nullptr;
    bool m_ownsService = false;
    bool m_local = false;
    QList<CharacteristicInstance *> m_characteristicInstances;
    QList<ServiceInstance *> m_includedServices;
    QList<QPointer<QObject>> m_includeAdapters;
    bool m_primary = true;
};
