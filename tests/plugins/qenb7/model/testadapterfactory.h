/*
 * Records every adapter the model asks for and deletes none itself, so a test can see who makes,
 * parents and deletes each one. The constructor passes the object to install and the destructor
 * passes nullptr, so the model reaches this factory only while a test function's local instance
 * lives. Each create call goes through make, which builds a bare QObject under the given parent,
 * names it by its kind and keeps a QPointer to it in made. alive and aliveCount read made back,
 * skipping adapters deleted since. The two rebuild calls only append the adapter they got to
 * rebuilt.
 */
#pragma once

// An adapter factory of minimal QObject rows that records what it made, so
// the tests can check who makes, parents and deletes each adapter.

#include "attributeserver.h"
#include "characteristicinstance.h"
#include "profileadapterfactory.h"
#include "serviceinstance.h"

#include <QList>
#include <QObject>
#include <QPointer>

class TestAdapterFactory : public ProfileAdapterFactory
{
public:
    TestAdapterFactory() { install(this); }
    ~TestAdapterFactory() override { install(nullptr); }

    // Root adapters get no parent, so whoever holds the pointer owns them and QObject parenting
    // never deletes them.
    QObject *createProfileAdapter(AttributeServer *) override { return make("profile", nullptr); }
    QObject *createCurrentProfileAdapter(AttributeServer *, int side) override
    {
        // Side 0 gives the local row; any other value, not just 1, gives the remote one.
        return make(side == 0 ? "local current profile" : "remote current profile", nullptr);
    }
    QObject *createServiceAdapter(ServiceInstance *, QObject *parent, bool leaf) override
    {
        return make(leaf ? "service leaf" : "service", parent);
    }
    QObject *createCurrentServiceAdapter(ServiceInstance *, QObject *parent) override
    {
        return make("current service", parent);
    }
    QObject *createIncludedServiceAdapter(ServiceInstance *including, ServiceInstance *) override
    {
        // The parent comes from the including service's own adapter, not from an argument, so
        // include rows hang below the includer's service row.
        return make("included service", including->adapter());
    }
    QObject *createCharacteristicAdapter(QObject *parent, CharacteristicInstance *) override
    {
        return make("characteristic", parent);
    }
    QObject *createCurrentCharacteristicAdapter(QObject *parent, CharacteristicInstance *) override
    {
        return make("current characteristic", parent);
    }
    // Makes no rows and only records the adapter, in call order, so tests can compare whole lists
    // and order too.
    void rebuildCharacteristicRows(QObject *adapter) override { rebuilt.append(adapter); }
    void rebuildCurrentCharacteristicRows(QObject *adapter) override { rebuilt.append(adapter); }

    // The adapters made so far that still exist.
    QList<QObject *> alive() const
    {
        QList<QObject *> result;
        for (const QPointer<QObject> &adapter : made) {
            // A QPointer reads null once its object is deleted, whether directly or by its parent.
            if (adapter)
                result.append(adapter.data());
        }
        return result;
    }
    int aliveCount(const char *kind) const
    {
        int count = 0;
        for (const QObject *adapter : alive())
            count += adapter->objectName() == QLatin1String(kind);
        return count;
    }

    // Entries are never removed, so made.size() counts every adapter ever made, dead ones
    // included.
    QList<QPointer<QObject>> made;
    // Raw pointers that may dangle once an adapter dies; tests only compare them.
    QList<QObject *> rebuilt;

private:
    QObject *make(const char *kind, QObject *parent)
    {
        auto *adapter = new QObject(parent);
        adapter->setObjectName(QLatin1String(kind));
        made.append(adapter);
        return adapter;
    }
};
