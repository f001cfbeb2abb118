#pragma once

#include "factory.h"
#include "characteristic.h"
#include "templatestore.h"

#include <QList>
#include <QObject>

class Service;
class UUIDVireo;

// The library of characteristic templates: the predefined ones shipped in
// ".predefined/Characteristics" beside the program (never written) and the
// user's own, one file each in the data folder's "characteristics" folder.
// It owns every template. One per process, made and loaded on first use.
class Characteristics : public QObject
{
    Q_OBJECT

public:
    static Characteristics *instance();
    // The process-wide library, or null while there is none (makes nothing).
    static Characteristics *existingInstance();

    // Loads both folders. instance() makes the process-wide one.
    Characteristics();
    // Deletes every template; a later instance() makes a new library.
    ~Characteristics() override;

    // Predefined first, then user templates, in load order.
    QList<Characteristic *> &characteristics() { return m_store.all; }
    QList<Characteristic *> &predefinedCharacteristics() { return m_store.predefined; }
    QList<Characteristic *> &userCharacteristics() { return m_store.user; }

    // Reads both folders; when every user file read without an XML error,
    // writes the user templates back under their current names.
    void load();
    bool loadPredefined();
    bool loadUserCharacteristics();
    // Deletes the user files this library read or wrote.
    void deleteUserFiles();
    // Writes every user template; true when every file was written.
    bool saveAll();
    // Deletes the user files this library read or wrote that no user
    // template writes any more.
    void deleteStaleUserFiles();

    // Takes the template; writes its file unless alreadySaved (never for a
    // predefined one).
    void addCharacteristic(Characteristic *characteristic, bool alreadySaved);
    // The first template with that UUID; predefined ones come first.
    Characteristic *characteristicByUuid(const UUIDVireo &uuid) const;
    // After the user edited a template: writes its file, removing the file
    // of the previous UUID when the UUID changed (then true). Predefined
    // templates are never written: false, nothing done.
    bool updateCharacteristic(Characteristic *characteristic, const UUIDVireo &previousUuid);
    // Takes a user template out of the library and removes its file; the
    // caller deletes it. Refused, with a box, while the profile uses it or
    // a service template other than editedService lists it.
    bool removeCharacteristic(Characteristic *characteristic, Service *editedService);
    void removeFile(const UUIDVireo &uuid);

signals:
    void characteristicsAdded();

private:
    TemplateStore<Characteristic> m_store;
};

// Reads characteristic template files into the library.
class CharacteristicObjectFactory : public Factory
{
public:
    CharacteristicObjectFactory(Characteristics *owner, bool predefined)
        : owner(owner)
        , predefined(predefined)
    {
    }
    SerializableObject *create() override;
    void add(SerializableObject *object) override;

    Characteristics *owner;
    bool predefined;
};
