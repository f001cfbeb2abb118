#pragma once

#include "pipe.h"
#include "qenb7globals.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class BaseUUID;
class Characteristic;
class CharacteristicInstance;
class CurrentInput;
class DeviceSettings;
class HardwareSettings;
class QFile;
class QIODevice;
class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;
class Service;
class ServiceInstance;
class UUIDVireo;

// The QenB7 profile: the ordered list of local and remote service
// instances that make up the chip's GATT configuration, with the setup id,
// the chip revision and links to the GAP, hardware and current-consumption
// settings. One per process; it owns its service instances. Every change
// ends in dataChanged().
class AttributeServer : public QObject
{
    Q_OBJECT

public:
    // The profile, made on first use; the profile page deletes it.
    static AttributeServer *instance();
    // The profile, or null while there is none (makes nothing).
    static AttributeServer *existingInstance();

    // Empty, revision QenB7_Bx, setup id 0; becomes the instance when there
    // is none.
    AttributeServer();
    // Deletes the service instances, then the adapters.
    ~AttributeServer() override;

    void notifyDataChanged();

    unsigned int setupId() const { return m_setupId; }
    void setSetupId(unsigned int id) { m_setupId = id; }
    // A QenB7Globals::Device value. The profile page sets it and then
    // emits dataChanged() itself.
    int device() const { return m_device; }
    void setDevice(int device) { m_device = device; }
    // 1 for QenB7_Bx, 2 for QenB7_Cx, 3 (revision D) for any other value.
    int chipRevision() const;
    // The texts of the profile file's Device element.
    static QMap<int, QString> deviceNames();

    // The current-consumption input (the simulator's process-wide one).
    CurrentInput *currentInput() const;

    // Takes the instance and keeps the list in service order. A remote
    // instance of a service already on the remote side is refused with a
    // box and deleted (then false).
    bool addService(ServiceInstance *service);
    // False, and nothing changes, when another service includes it;
    // otherwise deletes it. index must be valid. Removed services also
    // leave the GAP settings' lists of services to advertise and solicit.
    bool removeServiceAt(int index);
    // Deletes every service instance.
    void clear();
    // Restores the service order: included services first, each after the
    // services it includes; then vendor-specific services ahead of
    // Bluetooth-base ones. Any includes give one well-defined order, the
    // one of serviceLessThan wherever that rule orders the list.
    void sortServices();
    // The order rule for two services. It leaves some lists of included
    // services without a consistent order, so it is no comparison to sort
    // with.
    static bool serviceLessThan(ServiceInstance *a, ServiceInstance *b);
    int indexOfService(ServiceInstance *service) const { return m_services.indexOf(service); }
    ServiceInstance *serviceAt(int index) const { return m_services.at(index); }
    int serviceCount() const { return m_services.size(); }
    // False for an index outside the list.
    bool isLocalServiceAt(int index) const;
    QList<ServiceInstance *> localServices() const;
    QList<ServiceInstance *> remoteServices() const;

    // First match in list order, null when none.
    ServiceInstance *findLocalService(const UUIDVireo &uuid) const;
    ServiceInstance *findRemoteService(const UUIDVireo &uuid) const;
    ServiceInstance *findService(const UUIDVireo &uuid) const;
    // Some instance holds this very service object.
    bool isServiceInUse(Service *service) const;
    // Some characteristic instance holds this very characteristic object.
    bool isCharacteristicInUse(Characteristic *characteristic) const;
    // The service object of some instance lists the characteristic.
    bool isCharacteristicListed(Characteristic *characteristic) const;
    QList<CharacteristicInstance *> characteristicInstancesOf(Characteristic *characteristic) const;
    void sortCharacteristicInstancesOf(Characteristic *characteristic);
    // Some service, characteristic or profile descriptor UUID is on the base.
    bool isBaseUuidInUse(BaseUUID *base) const;
    // The vendor bases in use, in base-list order; the generator numbers
    // them as UUID types 2, 3, ...
    QList<BaseUUID *> usedVendorBases() const;

    int localVendorServiceCount() const;
    int localSigServiceCount() const;
    int remoteVendorServiceCount() const;
    int remoteSigServiceCount() const;

    // The number that tells this instance's generated names apart from
    // those of instances before it in the profile: how many instances
    // before it have the same service and characteristic names, case and
    // blanks aside (the count generated names have always followed); raised
    // past the numbers of earlier instances whose names make the same
    // identifiers (PipeCodeGenerator::nameStem: case aside, a blank and an
    // underscore alike). 0 for an instance in no service of the profile.
    int duplicateNameIndex(CharacteristicInstance *instance) const;
    // The device-name pipe first when the GAP settings ask for it, then
    // service by service, each instance's pipes followed by its
    // descriptors' pipes. Made anew on each call.
    QList<Pipe> pipes() const;
    // pipes() by pipe number.
    QList<Pipe> sortedPipes() const;
    static bool pipeNumberLessThan(const Pipe &a, const Pipe &b);
    // Numbers every pipe: from 1, or 2 after the device-name pipe; local
    // services first, then remote, in list order; each characteristic
    // instance before its profile descriptors. Returns the limits the
    // profile exceeds: more than 10 remote services, 62 attribute rows or
    // 62 pipes.
    QenB7Globals::ErrorsInAttributeServerModel numberPipes();

    // The profile file. Loading reads the services (first pass), then the
    // GAP, hardware and current-consumption settings (second pass, which
    // resolves the services to advertise and solicit); then every pipe and
    // read period above 0 and below the connection interval is raised to
    // it, with a log line per characteristic raised. Each message is a
    // line of the log. False when the file does not open, its version is
    // unknown, anything of the profile or the settings did not read, or
    // what was read holds a text XML cannot carry (the field is named), so
    // that it could not be saved; then the profile, its settings, its
    // current-consumption input and the base list are as they were before
    // the load. A load that succeeds appends the vendor bases of the file
    // that the base list lacks.
    bool load(const QString &fileName, QTextStream *log);
    // Replaces the file only once the whole document is written; the old
    // file stays whole otherwise. A failure goes to Qt's critical channel
    // and, without the "AttributeServer::save: " in front, into *error:
    // the file that did not open or write, and why (a text of the profile
    // that XML cannot carry is named).
    bool save(const QString &fileName, QString *error = nullptr);
    // Writes the whole document (version 1.3) into the open device; false
    // when the device takes it not. The same profile gives the same bytes.
    bool writeToXML(QIODevice *device);
    // Reads the content of the Profile element the reader has just entered,
    // up to its end tag; version 0 to 3 for files 1.0 to 1.3.
    bool readFromXML(QXmlStreamReader *reader, int version, QTextStream *log);
    // The second pass: resets the GAP and hardware settings and reads every
    // Gapsettings, Hardwaresettings and CurrentInput element of the file,
    // wherever it stands.
    bool loadGapAndHwSetup(const QString &fileName, int version, QTextStream *log);

    // Made once; null without an adapter factory.
    QObject *adapter();
    QObject *localCurrentAdapter();
    QObject *remoteCurrentAdapter();

    // Not owned; set by the profile page before loading or saving. While
    // they are null, the file operations use the process-wide objects.
    DeviceSettings *deviceSettings = nullptr;
    HardwareSettings *hardwareSettings = nullptr;

signals:
    void dataChanged();

private:
    // The two passes of load over the open file, and the periods held to
    // the connection interval; what the file holds replaces the profile's
    // content.
    bool readFile(QFile *file, QTextStream *log);
    // The profile as read can be written; if not, a log line names the
    // field whose text XML cannot carry.
    bool isSavable(QTextStream *log);
    // After a failed load: the bases the load appended to the base list
    // (those not in previous) leave it again, but those something still
    // holds.
    void takeBackBases(const QList<BaseUUID *> &previous);
    bool writeDocument(QXmlStreamWriter *writer);
    bool saveFile(const QString &fileName, QString *failure);
    int countServices(bool local, bool vendor) const;
    DeviceSettings *gapSettings() const;
    HardwareSettings *hwSettings() const;
    QObject *currentAdapter(QPointer<QObject> *adapter, int side);
    // Raises the periods a file holds below the connection interval to it,
    // a line in the log for each characteristic raised.
    void holdPeriodsToConnectionInterval(QTextStream *log);

    unsigned int m_setupId = 0;
    int m_device = QenB7Globals::QenB7_Bx;
    QPointer<QObject> m_adapter;
    QPointer<QObject> m_localCurrentAdapter;
    QPointer<QObject> m_remoteCurrentAdapter;
    QList<ServiceInstance *> m_services;
};
