/*
 * Keeps the process-wide library of service templates, made on the first call of instance(). The
 * constructor makes the characteristic library, then reads predefined and user template files
 * through ServiceObjectFactory into a TemplateStore that owns them. Before a template is deleted,
 * either by removeService or together with the library, every service of an existing profile that
 * borrows it takes its own copy.
 */
#include "services.h"

#include "attributeserver.h"
#include "characteristics.h"
#include "serviceinstance.h"

namespace {

// Set only by instance(). The destructor clears it just when it points to that library, so a
// Services built directly never becomes the process-wide one.
Services *theInstance = nullptr;

// A profile service read from a version 1.0 file refers to the library
// template itself; it takes a copy before the template goes.
void detachProfileFrom(Service *service)
{
    if (AttributeServer *profile = AttributeServer::existingInstance()) {
        for (int i = 0; i < profile->serviceCount(); ++i)
            profile->serviceAt(i)->detachFromTemplate(service);
    }
}

} // namespace

Services *Services::instance()
{
    if (!theInstance) {
        auto *library = new Services;
        theInstance = library;
    }
    return theInstance;
}

Services *Services::existingInstance()
{
    return theInstance;
}

Services::Services()
    : m_store(QStringLiteral("Services"), QStringLiteral("services"), tr("Services - Remove File"))
{
    // Service template files name their characteristics by UUID.
    Characteristics::instance();
    load();
}

Services::~Services()
{
    // This body runs before m_store's destructor deletes the templates, so each profile service is
    // detached while its template still exists.
    for (Service *service : qAsConst(m_store.all))
        detachProfileFrom(service);
    if (theInstance == this)
        theInstance = nullptr;
}

void Services::load()
{
    loadPredefined();
    if (loadUserServices())
        m_store.rewriteUserFiles();
}

bool Services::loadPredefined()
{
    ServiceObjectFactory factory(this, true);
    return SerializableObject::readFiles(m_store.predefinedFolder(), m_store.predefinedFiles(), &factory);
}

bool Services::loadUserServices()
{
    ServiceObjectFactory factory(this, false);
    return m_store.readUserFiles(&factory);
}

void Services::deleteUserFiles()
{
    m_store.deleteKnownFiles();
}

bool Services::saveAll()
{
    return m_store.saveAll();
}

void Services::deleteStaleUserFiles()
{
    m_store.deleteStaleFiles();
}

void Services::addService(Service *service, bool alreadySaved)
{
    m_store.add(service, alreadySaved);
    emit serviceAdded();
}

Service *Services::serviceByUuid(const UUIDVireo &uuid) const
{
    return m_store.byUuid(uuid);
}

bool Services::updateService(Service *service, const UUIDVireo &previousUuid)
{
    return m_store.update(service, previousUuid);
}

void Services::removeService(Service *service)
{
    // Order matters: the template leaves the lists, its file is removed, profile services are
    // detached, and only then is it deleted, so no profile service keeps a pointer to the freed
    // template.
    m_store.take(service);
    removeFile(service->uuid());
    detachProfileFrom(service);
    delete service;
}

void Services::removeFile(const UUIDVireo &uuid)
{
    m_store.removeFileOf(uuid);
}

bool Services::isCharacteristicUsed(Characteristic *characteristic, Service *except) const
{
    for (const Service *service : m_store.all) {
        // except lets a template being edited leave itself out of the check.
        if (service != except && service->hasCharacteristic(characteristic))
            return true;
    }
    return false;
}

void Services::saveServicesUsing(Characteristic *characteristic)
{
    // Only user templates are written; predefined files are never touched.
    for (const Service *service : qAsConst(m_store.user)) {
        if (service->hasCharacteristic(characteristic))
            m_store.write(service);
    }
}

SerializableObject *ServiceObjectFactory::create()
{
    return new Service(predefined);
}

void ServiceObjectFactory::add(SerializableObject *object)
{
    // Objects come from create(), which makes only Service. They count as already saved because
    // they were just read from their files.
    owner->addService(static_cast<Service *>(object), true);
}
