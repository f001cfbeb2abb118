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
#include "currentinput.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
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

// Every GAP setting away from its default, with these services to
// advertise and to solicit.
inline void fillGapSettings(DeviceSettings *settings, const QList<ServiceInstance *> &advertise,
                            const QList<ServiceInstance *> &solicit)
{
    settings->deviceName = "Sensor <1> & Co";
    settings->setDeviceNameWriteLength(12);
    settings->setLocalPipeOnDeviceName(true);
    settings->deviceNameShortLength = 4;
    settings->appearance = UUIDVireo("0C41");
    settings->securityLevel = 1;
    settings->setAuthenticationReq(1);
    settings->setIoCapabilities(3);
    settings->setBondTimeout(30);
    settings->setSecurityRequestDelay(5);
    settings->minimumKeySize = 8;
    settings->maximumKeySize = 12;
    *settings->advertisingBitmap(1, 0) = 0x1f;
    *settings->advertisingBitmap(0, 0) = 0xdeadbeef;
    *settings->advertisingBitmap(2, 0) = 0x1040;
    *settings->advertisingBitmap(1, 1) = 0xb0;
    *settings->advertisingBitmap(0, 1) = 0x4000;
    *settings->advertisingBitmap(2, 1) = 0xc00;
    *settings->customBitmap(1, 0) = 0x01;
    *settings->customBitmap(0, 0) = 0x03;
    *settings->customBitmap(2, 0) = 0x02;
    *settings->customBitmap(1, 1) = 0xfe;
    *settings->customBitmap(0, 1) = 0xff;
    *settings->customBitmap(2, 1) = 0x10;
    settings->setTxPowerLevelOffset(-4);
    settings->minimumConnectionInterval = 6;
    settings->maximumConnectionInterval = 3200;
    settings->slaveLatency = 4;
    settings->timeoutMultiplier = 400;
    settings->servicesToAdvertise = advertise;
    settings->servicesToSolicit = solicit;
    settings->setCustomAdType(1, 0xff);
    settings->setCustomAdValue(1, "0a0b0c");
    settings->setCustomAdType(2, 0x16);
    settings->setCustomAdValue(2, "");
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

// Deletes the profile, the template libraries, the GAP and hardware
// settings and the current-consumption input, so the next test function
// starts from scratch. The base list stays.
inline void resetModel()
{
    delete AttributeServer::existingInstance();
    delete Services::existingInstance();
    delete Characteristics::existingInstance();
    delete DeviceSettings::existingInstance();
    delete HardwareSettings::instance();
    delete CurrentInput::instance();
}

} // namespace profiletest
