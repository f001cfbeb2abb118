#include "services.h"

#include "attributeserver.h"
#include "characteristics.h"
#include "service.h"
#include "serviceinstance.h"

namespace {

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
    : m_files(QStringLiteral("Services"), QStringLiteral("services"), tr("Services - Remove File"))
{
    // Service template files name their characteristics by UUID.
    Characteristics::instance();
    load();
}

Services::~Services()
{
    for (Service *service : qAsConst(m_all))
        detachProfileFrom(service);
    qDeleteAll(m_all);
    if (theInstance == this)
        theInstance = nullptr;
}

void Services::load()
{
    loadPredefined();
    if (loadUserServices()) {
        QList<SerializableObject *> templates;
        for (Service *service : qAsConst(m_user))
            templates.append(service);
        m_files.rewriteReadFiles(templates);
    }
}

bool Services::loadPredefined()
{
    ServiceObjectFactory factory(this, true);
    return SerializableObject::readFiles(m_files.predefinedFolder(), m_files.predefinedFiles(), &factory);
}

bool Services::loadUserServices()
{
    ServiceObjectFactory factory(this, false);
    return m_files.readUserFiles(&factory);
}

void Services::deleteUserFiles()
{
    m_files.deleteKnownFiles();
}

void Services::saveAll()
{
    for (const Service *service : qAsConst(m_user))
        m_files.write(service);
}

void Services::addService(Service *service, bool alreadySaved)
{
    if (!alreadySaved)
        m_files.write(service);
    m_all.append(service);
    if (service->isPredefined())
        m_predefined.append(service);
    else
        m_user.append(service);
    emit serviceAdded();
}

Service *Services::serviceByUuid(const UUIDVireo &uuid) const
{
    for (Service *service : m_all) {
        if (service->uuid() == uuid)
            return service;
    }
    return nullptr;
}

bool Services::updateService(Service *service, const UUIDVireo &previousUuid)
{
    if (service->uuid() == previousUuid) {
        m_files.write(service);
        return false;
    }
    removeFile(previousUuid);
    m_files.write(service);
    return true;
}

void Services::removeService(Service *service)
{
    m_all.removeAll(service);
    m_user.removeAll(service);
    removeFile(service->uuid());
    detachProfileFrom(service);
    delete service;
}

void Services::removeFile(const UUIDVireo &uuid)
{
    m_files.removeFile(uuid.fileName() + QStringLiteral(".xml"));
}

bool Services::isCharacteristicUsed(Characteristic *characteristic, Service *except) const
{
    for (const Service *service : m_all) {
        if (service != except && service->hasCharacteristic(characteristic))
            return true;
    }
    return false;
}

void Services::saveServicesUsing(Characteristic *characteristic)
{
    for (const Service *service : qAsConst(m_user)) {
        if (service->hasCharacteristic(characteristic))
            m_files.write(service);
    }
}

SerializableObject *ServiceObjectFactory::create()
{
    return new Service(predefined);
}

void ServiceObjectFactory::add(SerializableObject *object)
{
    owner->addService(static_cast<Service *>(object), true);
}
