#pragma once

// Helpers of the profile tree tests: the editor's adapter factory installed
// for a test function, the adapters of profile objects, and profiles built
// to given sizes (pipes, attribute rows, remote services).

#include "profiletestsupport.h"

#include "presentationformat.h"

#include "attributeserveradapter.h"
#include "attributeservermodel.h"
#include "characteristicadapter.h"
#include "descriptoradapter.h"
#include "includedserviceadapter.h"
#include "profiletreeadapterfactory.h"
#include "serviceadapter.h"
#include "templatedrag.h"

#include <QtTest>

namespace profiletree {

using G = QenB7Globals;

// Installs the editor's adapter factory; gone, it deletes the profile, the
// libraries and the settings, and removes the factory.
class FactoryScope
{
public:
    FactoryScope() { ProfileAdapterFactory::install(&m_factory); }
    ~FactoryScope()
    {
        profiletest::resetModel();
        ProfileAdapterFactory::install(nullptr);
    }
    FactoryScope(const FactoryScope &) = delete;
    FactoryScope &operator=(const FactoryScope &) = delete;

private:
    ProfileTreeAdapterFactory m_factory;
};

inline AttributeServerAdapter *rootAdapter()
{
    return dynamic_cast<AttributeServerAdapter *>(AttributeServer::instance()->adapter());
}

inline ServiceAdapter *adapterOf(ServiceInstance *service)
{
    return dynamic_cast<ServiceAdapter *>(service->adapter());
}

inline CharacteristicAdapter *adapterOf(CharacteristicInstance *instance)
{
    return dynamic_cast<CharacteristicAdapter *>(instance->adapter());
}

// A service added to the profile.
inline ServiceInstance *addService(const QString &name, const QString &value, bool local)
{
    ServiceInstance *service = profiletest::makeService(name, profiletest::uuid(value), local);
    AttributeServer::instance()->addService(service);
    return service;
}

// A characteristic of a local service with that many pipes (0 to 6).
inline CharacteristicInstance *addLocalCharacteristic(ServiceInstance *service, const QString &name, int pipes)
{
    static const int properties[] = {G::Notify, G::Indicate, G::WriteWithoutResponse, G::Write, G::Broadcast};
    int flags = 0;
    for (int i = 0; i < qMin(pipes, 5); ++i)
        flags |= properties[i];
    return profiletest::addCharacteristic(service, name, profiletest::uuid(QStringLiteral("2a%1").arg(pipes, 2, 10,
                                                                                                   QLatin1Char('0'))),
                                          flags, pipes > 5);
}

// remote empty remote services, and one local service with attributes
// characteristics that hold pipes pipes between them (at most 6 each).
inline void buildProfile(int pipes, int attributes, int remote)
{
    for (int i = 0; i < remote; ++i)
        addService(QStringLiteral("Remote %1").arg(i), QStringLiteral("18%1").arg(i, 2, 10, QLatin1Char('0')), false);
    if (attributes == 0)
        return;
    ServiceInstance *local = addService(QStringLiteral("Limits"), QStringLiteral("1900"), true);
    for (int i = 0; i < attributes; ++i) {
        const int share = pipes / attributes + (i < pipes % attributes ? 1 : 0);
        QVERIFY2(share <= 6, "too many pipes for the attributes");
        addLocalCharacteristic(local, QStringLiteral("C%1").arg(i), share);
    }
}

// The numbers of the profile's pipes, in the profile's order.
inline QList<int> pipeNumbers()
{
    QList<int> numbers;
    for (const Pipe &pipe : AttributeServer::instance()->pipes())
        numbers << pipe.number();
    return numbers;
}

// The model's row of the adapter, searched through the whole tree.
inline QModelIndex indexOfAdapter(AttributeServerModel *model, ItemAdapter *adapter, const QModelIndex &parent = {})
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->adapterFor(index) == adapter)
            return index;
        const QModelIndex below = indexOfAdapter(model, adapter, index);
        if (below.isValid())
            return below;
    }
    return {};
}

// The drag payload of a new user template of the service library.
inline QByteArray liveServicePayload(const QString &name = QStringLiteral("Dragged"))
{
    Service *dragged = profiletest::newService(name, profiletest::uuid(QStringLiteral("fffe")));
    Services::instance()->addService(dragged, true);
    return TemplateDrag::payload(dragged);
}

} // namespace profiletree
