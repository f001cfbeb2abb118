#pragma once

// Builders of QenB7 profiles for the model tests: vendor bases, UUIDs,
// service instances with characteristic instances, and the reset of the
// process-wide objects between test functions.

#include "attributeserver.h"
#include "baseuuid.h"
#include "baseuuids.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "characteristics.h"
#include "devicesettings.h"
#include "profiledescriptor.h"
#include "service.h"
#include "serviceinstance.h"
#include "services.h"

#include <QString>
#include <QStringList>

namespace profiletest {

// The vendor base of the base list with that name and base, appended when
// it is not there yet (the list owns it).
inline BaseUUID *addVendorBase(const QString &name = QStringLiteral("Vendor"),
                               const QString &base = QStringLiteral("6E400000B5A3F393E0A9E50E24DCCA9E"))
{
    auto *entry = new BaseUUID;
    entry->name = name;
    entry->setBase(base);
    QList<BaseUUID *> &bases = BaseUUIDs::instance()->list();
    const int index = BaseUUIDs::instance()->indexOf(*entry);
    if (index >= 0) {
        delete entry;
        return bases.at(index);
    }
    bases.append(entry);
    return entry;
}

// A 16-bit UUID on the Bluetooth base, or on the given vendor base.
inline UUIDVireo uuid(const QString &value, BaseUUID *base = nullptr)
{
    UUIDVireo result(value);
    if (base)
        result.base = base;
    return result;
}

inline Characteristic *newCharacteristic(const QString &name, const UUIDVireo &uuid, bool predefined = false)
{
    auto *characteristic = new Characteristic(predefined);
    characteristic->setName(name);
    characteristic->setUuid(uuid);
    return characteristic;
}

inline Service *newService(const QString &name, const UUIDVireo &uuid, bool predefined = false)
{
    auto *service = new Service(predefined);
    service->setName(name);
    service->setUuid(uuid);
    return service;
}

// A service instance of a new template, not yet in the profile.
inline ServiceInstance *makeService(const QString &name, const UUIDVireo &uuid, bool local)
{
    Service serviceTemplate(false);
    serviceTemplate.setName(name);
    serviceTemplate.setUuid(uuid);
    auto *service = new ServiceInstance(&serviceTemplate);
    service->setLocal(local);
    return service;
}

// A characteristic instance added to the service, as the editor makes it:
// flags first, properties last.
inline CharacteristicInstance *addCharacteristic(ServiceInstance *service, const QString &name,
                                                 const UUIDVireo &uuid, int properties, bool setPipe = false,
                                                 bool ackIsAuto = true)
{
    auto *instance = new CharacteristicInstance(newCharacteristic(name, uuid), service->isLocal());
    service->addCharacteristicInstance(instance);
    instance->setSetPipe(setPipe);
    instance->setAckIsAuto(ackIsAuto);
    instance->setProperties(properties);
    return instance;
}

// A descriptor appended to the instance's characteristic.
inline ProfileDescriptor *addDescriptor(CharacteristicInstance *instance, const QString &name,
                                        const UUIDVireo &uuid, QenB7Globals::CharacteristicProperties properties)
{
    auto *descriptor = new ProfileDescriptor(instance->characteristic(), name, uuid, QString(), 2, 1);
    descriptor->setProperties(properties);
    instance->characteristic()->addProfileDescriptor(descriptor);
    return descriptor;
}

// The names of templates, in list order.
template<class T>
QStringList namesOf(const QList<T *> &templates)
{
    QStringList names;
    for (const T *object : templates)
        names << object->name();
    return names;
}

// Deletes the profile, the template libraries and the GAP settings, so the
// next test function starts from scratch. The base list stays.
inline void resetModel()
{
    delete AttributeServer::existingInstance();
    delete Services::existingInstance();
    delete Characteristics::existingInstance();
    delete DeviceSettings::instance();
}

} // namespace profiletest
