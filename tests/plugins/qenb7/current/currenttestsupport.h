#pragma once

// The profile behind the current-consumption tests: the editor's adapter
// factory installed for a test function, and a profile with one local and
// one remote service whose characteristics give every pipe type of their
// side, numbered as the generator numbers them.

#include "profiletreetestsupport.h"

#include "currentattributeserveradapter.h"
#include "currentcharacteristicadapter.h"
#include "currentpipeadapter.h"
#include "currentserviceadapter.h"

#include "pipe.h"

namespace currenttest {

using G = QenB7Globals;

// The fixture profile's objects.
struct Profile
{
    ServiceInstance *local = nullptr;
    // Notify (TX) and Indicate (TX_ACK), 20 bytes.
    CharacteristicInstance *sensor = nullptr;
    // WriteWithoutResponse (RX), Write (RX_ACK_AUTO) and Broadcast, 8 bytes.
    CharacteristicInstance *control = nullptr;
    // Read with a set pipe (SET) and Write (RX_ACK), 4 bytes.
    CharacteristicInstance *config = nullptr;
    ServiceInstance *remote = nullptr;
    // Read (RX_REQ), WriteWithoutResponse (TX), Write (TX_ACK), Notify
    // (RX) and Indicate (RX_ACK), 12 bytes.
    CharacteristicInstance *peer = nullptr;
};

inline CharacteristicInstance *addSized(ServiceInstance *service, const QString &name, const QString &uuid,
                                        int properties, int bytes, bool setPipe = false, bool ackIsAuto = false)
{
    CharacteristicInstance *instance = profiletest::addCharacteristic(service, name, profiletest::uuid(uuid),
                                                                      properties, setPipe, ackIsAuto);
    instance->characteristic()->storedMaxDataLength = bytes;
    return instance;
}

// Builds the profile; the caller holds a profiletree::FactoryScope.
inline Profile buildProfile()
{
    Profile profile;
    profile.local = profiletree::addService(QStringLiteral("Sensor service"), QStringLiteral("1820"), true);
    profile.sensor = addSized(profile.local, QStringLiteral("Sensor"), QStringLiteral("2a50"),
                              G::Notify | G::Indicate, 20);
    profile.control = addSized(profile.local, QStringLiteral("Control"), QStringLiteral("2a51"),
                               G::WriteWithoutResponse | G::Write | G::Broadcast, 8, false, true);
    profile.config = addSized(profile.local, QStringLiteral("Config"), QStringLiteral("2a52"), G::Read | G::Write,
                              4, true, false);
    profile.remote = profiletree::addService(QStringLiteral("Peer service"), QStringLiteral("1821"), false);
    profile.peer = addSized(profile.remote, QStringLiteral("Peer"), QStringLiteral("2a53"),
                            G::Read | G::WriteWithoutResponse | G::Write | G::Notify | G::Indicate, 12, false,
                            false);
    AttributeServer::instance()->numberPipes();
    return profile;
}

inline CurrentAttributeServerAdapter *currentRoot(int side)
{
    AttributeServer *server = AttributeServer::instance();
    return dynamic_cast<CurrentAttributeServerAdapter *>(side == 0 ? server->localCurrentAdapter()
                                                                   : server->remoteCurrentAdapter());
}

inline CurrentCharacteristicAdapter *currentAdapterOf(CharacteristicInstance *instance)
{
    return dynamic_cast<CurrentCharacteristicAdapter *>(instance->currentAdapter());
}

// The pipe of the instance with that type.
inline Pipe pipeOfType(const CharacteristicInstance *instance, int type)
{
    for (const Pipe &pipe : instance->pipes()) {
        if (pipe.pipeType() == type)
            return pipe;
    }
    qFatal("no pipe of type %d", type);
    return Pipe(0, false);
}

inline CurrentPipeAdapter *pipeAdapterOf(CharacteristicInstance *instance, int type)
{
    CurrentCharacteristicAdapter *characteristic = currentAdapterOf(instance);
    for (int row = 0; row < characteristic->childCount(); ++row) {
        auto *pipe = static_cast<CurrentPipeAdapter *>(characteristic->child(row));
        if (pipe->pipe().pipeType() == type)
            return pipe;
    }
    qFatal("no pipe row of type %d", type);
    return nullptr;
}

} // namespace currenttest
