#pragma once

#include "profileadapterfactory.h"

// Makes the tree adapters for the profile and its instances: the rows of
// the profile editor's tree and those of the current-consumption page's
// two trees. The QenB7 plug-in installs one for its whole run.
class ProfileTreeAdapterFactory : public ProfileAdapterFactory
{
public:
    QObject *createProfileAdapter(AttributeServer *profile) override;
    QObject *createCurrentProfileAdapter(AttributeServer *profile, int side) override;
    QObject *createServiceAdapter(ServiceInstance *service, QObject *parent, bool leaf) override;
    QObject *createCurrentServiceAdapter(ServiceInstance *service, QObject *parent) override;
    QObject *createIncludedServiceAdapter(ServiceInstance *including, ServiceInstance *included) override;
    QObject *createCharacteristicAdapter(QObject *parent, CharacteristicInstance *instance) override;
    QObject *createCurrentCharacteristicAdapter(QObject *parent, CharacteristicInstance *instance) override;
    void rebuildCharacteristicRows(QObject *characteristicAdapter) override;
    void rebuildCurrentCharacteristicRows(QObject *currentCharacteristicAdapter) override;
};
