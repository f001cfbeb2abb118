/*
 * Each call builds the adapter class that matches it and returns it as a plain QObject, so the
 * shared profile code can ask for tree rows without knowing the editor's adapter classes. Parent
 * rows arrive as QObject pointers and are cast to ItemAdapter before they reach the new adapter.
 * The two rebuild calls act only when the object really is the matching characteristic adapter,
 * and otherwise do nothing.
 */
#include "profiletreeadapterfactory.h"

#include "attributeserveradapter.h"
#include "characteristicadapter.h"
#include "currentattributeserveradapter.h"
#include "currentcharacteristicadapter.h"
#include "currentserviceadapter.h"
#include "includedserviceadapter.h"
#include "serviceadapter.h"

QObject *ProfileTreeAdapterFactory::createProfileAdapter(AttributeServer *profile)
{
    return new AttributeServerAdapter(profile);
}

QObject *ProfileTreeAdapterFactory::createCurrentProfileAdapter(AttributeServer *profile, int side)
{
    return new CurrentAttributeServerAdapter(profile, side);
}

QObject *ProfileTreeAdapterFactory::createServiceAdapter(ServiceInstance *service, QObject *parent, bool leaf)
{
    // dynamic_cast yields null when parent is not an ItemAdapter, so such a row is handed a null
    // parent adapter.
    return new ServiceAdapter(service, dynamic_cast<ItemAdapter *>(parent), leaf);
}

QObject *ProfileTreeAdapterFactory::createCurrentServiceAdapter(ServiceInstance *service, QObject *parent)
{
    return new CurrentServiceAdapter(service, dynamic_cast<ItemAdapter *>(parent));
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

QObject *ProfileTreeAdapterFactory::createCurrentCharacteristicAdapter(QObject *parent,
                                                                       CharacteristicInstance *instance)
{
    return new CurrentCharacteristicAdapter(dynamic_cast<ItemAdapter *>(parent), instance);
}

void ProfileTreeAdapterFactory::rebuildCharacteristicRows(QObject *characteristicAdapter)
{
    // qobject_cast returns null for a null pointer or for any other adapter type, so a wrong
    // object is skipped without rebuilding anything.
    if (auto *adapter = qobject_cast<CharacteristicAdapter *>(characteristicAdapter))
        adapter->createChildAdapters();
}

void ProfileTreeAdapterFactory::rebuildCurrentCharacteristicRows(QObject *currentCharacteristicAdapter)
{
    if (auto *adapter = qobject_cast<CurrentCharacteristicAdapter *>(currentCharacteristicAdapter))
        adapter->createChildAdapters();
}
