#include "characteristics.h"

#include "attributeserver.h"
#include "characteristic.h"
#include "modelnotifier.h"
#include "services.h"

namespace {

Characteristics *theInstance = nullptr;

} // namespace

Characteristics *Characteristics::instance()
{
    if (!theInstance) {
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
    : m_files(QStringLiteral("Characteristics"), QStringLiteral("characteristics"),
              tr("Characteristics - Remove File"))
{
    load();
}

Characteristics::~Characteristics()
{
    qDeleteAll(m_all);
    if (theInstance == this)
        theInstance = nullptr;
}

void Characteristics::load()
{
    loadPredefined();
    if (loadUserCharacteristics()) {
        QList<SerializableObject *> templates;
        for (Characteristic *characteristic : qAsConst(m_user))
            templates.append(characteristic);
        m_files.rewriteReadFiles(templates);
    }
}

bool Characteristics::loadPredefined()
{
    CharacteristicObjectFactory factory(this, true);
    return SerializableObject::readFiles(m_files.predefinedFolder(), m_files.predefinedFiles(), &factory);
}

bool Characteristics::loadUserCharacteristics()
{
    CharacteristicObjectFactory factory(this, false);
    return m_files.readUserFiles(&factory);
}

void Characteristics::deleteUserFiles()
{
    m_files.deleteKnownFiles();
}

void Characteristics::saveAll()
{
    for (const Characteristic *characteristic : qAsConst(m_user))
        m_files.write(characteristic);
}

void Characteristics::addCharacteristic(Characteristic *characteristic, bool alreadySaved)
{
    if (!alreadySaved)
        m_files.write(characteristic);
    m_all.append(characteristic);
    if (characteristic->isPredefined())
        m_predefined.append(characteristic);
    else
        m_user.append(characteristic);
    emit characteristicsAdded();
}

Characteristic *Characteristics::characteristicByUuid(const UUIDVireo &uuid) const
{
    for (Characteristic *characteristic : m_all) {
        if (characteristic->uuid() == uuid)
            return characteristic;
    }
    return nullptr;
}

bool Characteristics::updateCharacteristic(Characteristic *characteristic, const UUIDVireo &previousUuid)
{
    if (characteristic->uuid() == previousUuid) {
        m_files.write(characteristic);
        return false;
    }
    removeFile(previousUuid);
    m_files.write(characteristic);
    return true;
}

bool Characteristics::removeCharacteristic(Characteristic *characteristic, Service *editedService)
{
    // A service of the profile that lists the template would keep a
    // pointer to it once the caller deletes it.
    AttributeServer *profile = AttributeServer::existingInstance();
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
    m_all.removeAll(characteristic);
    m_user.removeAll(characteristic);
    removeFile(characteristic->uuid());
    return true;
}

void Characteristics::removeFile(const UUIDVireo &uuid)
{
    m_files.removeFile(uuid.fileName() + QStringLiteral(".xml"));
}

SerializableObject *CharacteristicObjectFactory::create()
{
    return new Characteristic(predefined);
}

void CharacteristicObjectFactory::add(SerializableObject *object)
{
    owner->addCharacteristic(static_cast<Characteristic *>(object), true);
}
