#pragma once

class AttributeServer;
class CharacteristicInstance;
class QObject;
class ServiceInstance;

// Makes the row objects of the profile tree and of the current-consumption
// tree, which the profile and its instances create on demand. The adapter
// classes belong to the editor and the current-consumption page; the QenB7
// plug-in installs a factory that makes them. Without a factory (headless
// runs, command-line generation) no adapter is made: the adapter accessors
// give null and rebuilding rows is skipped.
//
// Every adapter is a QObject; the editor and the current page cast them to
// their own classes. Ownership is the model's: the profile deletes its three
// roots, a service instance its service and current adapters; the other
// adapters are Qt children of those.
class ProfileAdapterFactory
{
public:
    virtual ~ProfileAdapterFactory();

    // The factory in use (not owned); nullptr removes it.
    static void install(ProfileAdapterFactory *factory);
    static ProfileAdapterFactory *installed();

    // Root of the profile tree (an AttributeServerAdapter), without parent.
    virtual QObject *createProfileAdapter(AttributeServer *profile) = 0;
    // Root of the current-consumption tree over the local (side 0) or the
    // remote (side 1) services, without parent.
    virtual QObject *createCurrentProfileAdapter(AttributeServer *profile, int side) = 0;
    // Row of a service instance; a leaf row shows no children.
    virtual QObject *createServiceAdapter(ServiceInstance *service, QObject *parent, bool leaf) = 0;
    virtual QObject *createCurrentServiceAdapter(ServiceInstance *service, QObject *parent) = 0;
    // Row under the including service's row for one service it includes; its
    // Qt parent is including->adapter().
    virtual QObject *createIncludedServiceAdapter(ServiceInstance *including, ServiceInstance *included) = 0;
    // Row of a characteristic instance, with its descriptor rows.
    virtual QObject *createCharacteristicAdapter(QObject *parent, CharacteristicInstance *instance) = 0;
    // Row of a characteristic instance with one row per pipe.
    virtual QObject *createCurrentCharacteristicAdapter(QObject *parent, CharacteristicInstance *instance) = 0;
    // Rebuild the child rows of an adapter made by the two operations above
    // after the instance rebuilt its pipes.
    virtual void rebuildCharacteristicRows(QObject *characteristicAdapter) = 0;
    virtual void rebuildCurrentCharacteristicRows(QObject *currentCharacteristicAdapter) = 0;
};
