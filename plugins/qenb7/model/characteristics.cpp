/*
 * Keeps the process-wide library of characteristic templates on a TemplateStore, which holds the
 * template lists and their files; most methods here forward to it. The constructor loads the
 * predefined folder and then the user folder through CharacteristicObjectFactory: create makes an
 * empty Characteristic of the matching kind, and add hands each template read back to
 * addCharacteristic as already saved. Removal first asks the profile and the service templates
 * whether the template is still referenced, and refuses with a notice if it is.
 */
#include "characteristics.h"

#include "attributeserver.h"
#include "modelnotifier.h"
#include "services.h"

namespace {

// Set only by instance() and cleared by the destructor, and only when it still points at the
// library being destroyed.
Characteristics *theInstance = nullptr;

} // namespace

Characteristics *Characteristics::instance()
{
    if (!theInstance) {
        // The constructor loads both folders before the pointer is stored, so existingInstance()
        // still returns null while loading runs.
        auto *library = new Characteristics;
        theInstance = library;
    }
    return theInstance;
}

Characteristics *Characteristics::existingInstance()
{
    return theInstance;
}

Characteristics::Characteristics()
    : m_store(QStringLiteral("Characteristics"), QStringLiteral("characteristics"),
              tr("Characteristics - Remove File"))
{
    load();
}

Characteristics::~Characteristics()
{
    if (theInstance == this)
        theInstance = nullptr;
}

void Characteristics::load()
{
    loadPredefined();
    // The user templates are written back only when reading the user files reported success, so a
    // file that failed to read is not overwritten.
    if (loadUserCharacteristics())
        m_store.rewriteUserFiles();
}

bool Characteristics::loadPredefined()
{
    CharacteristicObjectFactory factory(this, true);
    return SerializableObject::readFiles(m_store.predefinedFolder(), m_store.predefinedFiles(), &factory);
}

bool Characteristics::loadUserCharacteristics()
{
    CharacteristicObjectFactory factory(this, false);
    return m_store.readUserFiles(&factory);
}

void Characteristics::deleteUserFiles()
{
    m_store.deleteKnownFiles();
}

bool Characteristics::saveAll()
{
    return m_store.saveAll();
}

void Characteristics::deleteStaleUserFiles()
{
    m_store.deleteStaleFiles();
}

void Characteristics::addCharacteristic(Characteristic *characteristic, bool alreadySaved)
{
    m_store.add(characteristic, alreadySaved);
    emit characteristicsAdded();
}

Characteristic *Characteristics::characteristicByUuid(const UUIDVireo &uuid) const
{
    return m_store.byUuid(uuid);
}

bool Characteristics::updateCharacteristic(Characteristic *characteristic, const UUIDVireo &previousUuid)
{
    return m_store.update(characteristic, previousUuid);
}

bool Characteristics::removeCharacteristic(Characteristic *characteristic, Service *editedService)
{
    // A service of the profile that lists the template would keep a
    // pointer to it once the caller deletes it.
    AttributeServer *profile = AttributeServer::existingInstance();
    // The profile is checked before the service templates; both checks are skipped while the
    // matching singleton does not exist.
    if (profile && (profile->isCharacteristicInUse(characteristic) || profile->isCharacteristicListed(characteristic))) {
        ModelNotifier::show(ModelNotifier::Information, tr("Deleting characterstic failed"),
                            tr("Characterstic is already in the profile"));
        return false;
    }
    const Services *services = Services::existingInstance();
    if (services && services->isCharacteristicUsed(characteristic, editedService)) {
        ModelNotifier::show(ModelNotifier::Information, tr("Deleting characterstic failed"),
                            tr("Characterstic is in use by at least one other service"));
        return false;
    }
    // The template leaves the store first; its UUID is still read afterwards, because deleting it
    // is left to the caller.
    m_store.take(characteristic);
    removeFile(characteristic->uuid());
    return true;
}

void Characteristics::removeFile(const UUIDVireo &uuid)
{
    m_store.removeFileOf(uuid);
}

SerializableObject *CharacteristicObjectFactory::create()
{
    return new Characteristic(predefined);
}

void CharacteristicObjectFactory::add(SerializableObject *object)
{
    // Passed as already saved because the object has just been read from its file, so the store
    // does not write it again; characteristicsAdded is emitted once for each template loaded.
    owner->addCharacteristic(static_cast<Characteristic *>(object), true);
}
