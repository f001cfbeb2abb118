#pragma once

#include "factory.h"
#include "service.h"
#include "templatestore.h"

#include <QList>
#include <QObject>

class Characteristic;
class UUIDVireo;

// The library of service templates: the predefined ones shipped in
// ".predefined/Services" beside the program (never written) and the user's
// own, one file each in the data folder's "services" folder. It owns every
// template; the templates point to characteristics of the Characteristics
// library, which is therefore made and loaded first. One per process, made
// and loaded on first use.
class Services : public QObject
{
    Q_OBJECT

public:
    static Services *instance();
    // The process-wide library, or null while there is none (makes nothing).
    static Services *existingInstance();

    // Loads both folders. instance() makes the process-wide one.
    Services();
    // Deletes every template (profile services that refer to one get a
    // copy first); a later instance() makes a new library.
    ~Services() override;

    // Predefined first, then user templates, in load order.
    QList<Service *> &services() { return m_store.all; }
    QList<Service *> &predefinedServices() { return m_store.predefined; }
    QList<Service *> &userServices() { return m_store.user; }

    // Reads both folders; when every user file read without an XML error,
    // writes the user templates back under their current names.
    void load();
    bool loadPredefined();
    bool loadUserServices();
    // Deletes the user files this library read or wrote.
    void deleteUserFiles();
    // Writes every user template; true when every file was written.
    bool saveAll();
    // Deletes the user files this library read or wrote that no user
    // template writes any more.
    void deleteStaleUserFiles();

    // Takes the template; writes its file unless alreadySaved (never for a
    // predefined one).
    void addService(Service *service, bool alreadySaved);
    // The first template with that UUID; predefined ones come first.
    Service *serviceByUuid(const UUIDVireo &uuid) const;
    // After the user edited a template: writes its file, removing the file
    // of the previous UUID when the UUID changed (then true). Predefined
    // templates are never written: false, nothing done.
    bool updateService(Service *service, const UUIDVireo &previousUuid);
    // Takes a user template out of the library, removes its file and
    // deletes it. A profile service that still refers to the template
    // itself gets its own copy first.
    void removeService(Service *service);
    void removeFile(const UUIDVireo &uuid);

    // Some template other than except lists the characteristic.
    bool isCharacteristicUsed(Characteristic *characteristic, Service *except) const;
    // Writes every user template that lists the characteristic.
    void saveServicesUsing(Characteristic *characteristic);

signals:
    void serviceAdded();

private:
    TemplateStore<Service> m_store;
};

// Reads service template files into the library.
class ServiceObjectFactory : public Factory
{
public:
    ServiceObjectFactory(Services *owner, bool predefined)
        : owner(owner)
        , predefined(predefined)
    {
    }
    SerializableObject *create() override;
    void add(SerializableObject *object) override;

    Services *owner;
    bool predefined;
};
