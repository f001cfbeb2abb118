#include "profiletreeadapterfactory.h"

#include "attributeserveradapter.h"
#include "characteristicadapter.h"
#include "includedserviceadapter.h"
#include "serviceadapter.h"

QObject *ProfileTreeAdapterFactory::createProfileAdapter(AttributeServer *profile)
{
    return new AttributeServerAdapter(profile);
}

QObject *ProfileTreeAdapterFactory::createCurrentProfileAdapter(AttributeServer *, int)
{
    return nullptr;
}

QObject *ProfileTreeAdapterFactory::createServiceAdapter(ServiceInstance *service, QObject *parent, bool leaf)
{
    return new ServiceAdapter(service, dynamic_cast<ItemAdapter *>(parent), leaf);
}

QObject *ProfileTreeAdapterFactory::createCurrentServiceAdapter(ServiceInstance *, QObject *)
{
    return nullptr;
}

QObject *ProfileTreeAdapterFactory::createIncludedServiceAdapter(ServiceInstance *including,
                                                                 ServiceInstance *included)
{
    return new IncludedServiceAdapter(including, included);
}

QObject *ProfileTreeAdapterFactory::createCharacteristicAdapter(QObject *parent, CharacteristicInstance *instance)
{
    return new CharacteristicAdapter(dynamic_cast<ItemAdapter *>(parent), instance);
}

QObject *ProfileTreeAdapterFactory::createCurrentCharacteristicAdapter(QObject *, CharacteristicInstance *)
{
    return nullptr;
}

void ProfileTreeAdapterFactory::rebuildCharacteristicRows(QObject *characteristicAdapter)
{
    if (auto *adapter = qobject_cast<CharacteristicAdapter *>(characteristicAdapter))
        adapter->createChildAdapters();
}

void ProfileTreeAdapterFactory::rebuildCurrentCharacteristicRows(QObject *)
{
}
