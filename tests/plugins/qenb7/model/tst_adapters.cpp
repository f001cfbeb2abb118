// The tree adapters the profile and its instances make through the
// installed factory: made once, parented and deleted as the model owns them,
// and none at all without a factory.
#include "modeltestsupport.h"
#include "profiletestsupport.h"
#include "testadapterfactory.h"

#include <QtTest>

using namespace profiletest;

namespace {

using G = QenB7Globals;

// Two local services, one including the other, and a remote one, with
// characteristics and descriptors; every adapter made.
struct FullProfile
{
    // Built with the adapters made here; with no factory installed the same calls leave every
    // adapter null.
    FullProfile()
    {
        profile = AttributeServer::instance();
        included = makeService("Included", uuid("1840"), true);
        includer = makeService("Includer", uuid("1841"), true);
        remote = makeService("Remote", uuid("1842"), false);
        for (ServiceInstance *service : {included, includer, remote})
            profile->addService(service);
        // Makes the includer hold one include row; FullProfile relies on this for the single
        // "included service" adapter the tests count.
        QVERIFY(includer->setIncludedServices({included}));
        for (ServiceInstance *service : {included, includer, remote}) {
            CharacteristicInstance *instance = addCharacteristic(service, "C", uuid("2a40"), G::Read | G::Notify);
            addDescriptor(instance, "D", uuid("2906"), G::Read);
            addCharacteristic(service, "E", uuid("2a41"), G::Write);
            // Asking for the current adapter here is what makes the current-service row and its
            // characteristic rows, so the later counts hold.
            service->currentAdapter();
        }
        profile->sortServices();
        // Numbering the pipes also rebuilds the characteristic rows, as
        // charactersticRowsRebuiltWithThePipes checks.
        profile->numberPipes();
        // Both current roots are made here so FullProfile has all of its root adapters before a
        // test looks.
        profile->localCurrentAdapter();
        profile->remoteCurrentAdapter();
    }

    AttributeServer *profile;
    ServiceInstance *included;
    ServiceInstance *includer;
    ServiceInstance *remote;
};

} // namespace

class TestAdapters : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void noneWithoutFactory();
    void madeOnceAndParented();
    void charactersticRowsRebuiltWithThePipes();
    void includeAdaptersFollowTheIncludes();
    void removedServiceTakesItsAdapters();
    void deletedCharacteristicInstanceTakesItsAdapters();
    void deletingTheProfileDeletesEveryAdapter();
};

// Runs after each test function, once its local factory has already uninstalled itself, so the
// next function starts with no profile and no factory.
void TestAdapters::cleanup()
{
    resetModel();
}

// The base list survives resetModel, so it is deleted once here, after the last function.
void TestAdapters::cleanupTestCase()
{
    delete BaseUUIDs::instance();
}

void TestAdapters::noneWithoutFactory()
{
    // Holds only if every earlier function's factory was destroyed; noneWithoutFactory is declared
    // first and QtTest runs slots in declaration order.
    QVERIFY(!ProfileAdapterFactory::installed());
    FullProfile full;
    QVERIFY(!full.profile->adapter());
    QVERIFY(!full.profile->localCurrentAdapter());
    QVERIFY(!full.profile->remoteCurrentAdapter());
    QVERIFY(!full.includer->adapter());
    QVERIFY(!full.includer->currentAdapter());
    QVERIFY(full.includer->includedServiceAdapters().isEmpty());
    CharacteristicInstance *instance = full.includer->characteristicInstances().first();
    QVERIFY(!instance->adapter());
    QVERIFY(!instance->currentAdapter());
    // The pipes are there all the same.
    QCOMPARE(full.profile->pipes().size(), 8);
}

void TestAdapters::madeOnceAndParented()
{
    TestAdapterFactory factory;
    FullProfile full;
    QObject *root = full.profile->adapter();
    QCOMPARE(root->objectName(), QStringLiteral("profile"));
    QVERIFY(!root->parent());
    // A second call returns the same object: each adapter is made once and then kept.
    QCOMPARE(full.profile->adapter(), root);
    QObject *local = full.profile->localCurrentAdapter();
    QCOMPARE(local->objectName(), QStringLiteral("local current profile"));
    QCOMPARE(full.profile->localCurrentAdapter(), local);
    QCOMPARE(full.profile->remoteCurrentAdapter()->objectName(), QStringLiteral("remote current profile"));
    QVERIFY(!local->parent());

    QObject *service = full.includer->adapter();
    QCOMPARE(service->objectName(), QStringLiteral("service"));
    QCOMPARE(service->parent(), root);
    QCOMPARE(full.includer->adapter(), service);
    // A current-consumption row hangs below the current root of its side.
    QObject *currentService = full.includer->currentAdapter();
    // The includer was made local, so its row must sit under the local current root.
    QCOMPARE(currentService->parent(),
             full.includer->isLocal() ? local : full.profile->remoteCurrentAdapter());
    QCOMPARE(full.includer->currentAdapter(), currentService);

    const QList<QObject *> includes = full.includer->includedServiceAdapters();
    QCOMPARE(includes.size(), 1);
    QCOMPARE(includes.first()->objectName(), QStringLiteral("included service"));
    QCOMPARE(includes.first()->parent(), service);

    CharacteristicInstance *instance = full.includer->characteristicInstances().first();
    QCOMPARE(instance->adapter()->parent(), service);
    QCOMPARE(instance->currentAdapter()->parent(), currentService);
    QCOMPARE(instance->adapter(), instance->adapter());
    // Three services with two characteristics each give 3 service rows and 6 rows of each
    // characteristic kind.
    QCOMPARE(factory.aliveCount("service"), 3);
    QCOMPARE(factory.aliveCount("current service"), 3);
    QCOMPARE(factory.aliveCount("characteristic"), 6);
    QCOMPARE(factory.aliveCount("current characteristic"), 6);
    QCOMPARE(factory.aliveCount("profile"), 1);
}

// Every rebuild of the pipes, the renumbering included, rebuilds the rows
// under both of the instance's adapters.
void TestAdapters::charactersticRowsRebuiltWithThePipes()
{
    TestAdapterFactory factory;
    ServiceInstance *service = makeService("S", uuid("1843"), true);
    AttributeServer::instance()->addService(service);
    CharacteristicInstance *instance = addCharacteristic(service, "C", uuid("2a42"), G::Notify);
    // Adding a characteristic to a service already in the profile rebuilds the rows once, the tree
    // adapter before the current one.
    QCOMPARE(factory.rebuilt, (QList<QObject *>{instance->adapter(), instance->currentAdapter()}));
    factory.rebuilt.clear();
    instance->setSetPipe(true);
    // Changing the pipe flag alone rebuilds nothing; only numberPipes does.
    QVERIFY(factory.rebuilt.isEmpty());
    AttributeServer::instance()->numberPipes();
    QCOMPARE(factory.rebuilt, (QList<QObject *>{instance->adapter(), instance->currentAdapter()}));
}

void TestAdapters::includeAdaptersFollowTheIncludes()
{
    TestAdapterFactory factory;
    FullProfile full;
    QPointer<QObject> old = full.includer->includedServiceAdapters().first();
    // The included service would then include its own includer, a cycle, so the call fails and the
    // old include row survives.
    QVERIFY(!full.included->setIncludedServices({full.includer}));
    QVERIFY(old);

    // Replacing the list deletes the old row and makes one row per new entry, two here.
    QVERIFY(full.includer->setIncludedServices({full.remote, full.included}));
    QVERIFY(!old);
    const QList<QObject *> adapters = full.includer->includedServiceAdapters();
    QCOMPARE(adapters.size(), 2);
    QCOMPARE(factory.aliveCount("included service"), 2);

    QPointer<QObject> first = adapters.at(0);
    QPointer<QObject> second = adapters.at(1);
    // Index 2 is past the two includes, so nothing is removed and the count stays at 2.
    full.includer->removeIncludedService(2);
    QCOMPARE(factory.aliveCount("included service"), 2);
    // Removing index 0, the remote service, deletes only its row; the row for the included service
    // stays.
    full.includer->removeIncludedService(0);
    QVERIFY(!first);
    QVERIFY(second);
    QCOMPARE(full.includer->includedServiceAdapters(), QList<QObject *>{second.data()});
    QCOMPARE(full.includer->includedServices(), QList<ServiceInstance *>{full.included});
}

void TestAdapters::removedServiceTakesItsAdapters()
{
    TestAdapterFactory factory;
    FullProfile full;
    const int index = full.profile->indexOfService(full.includer);
    QVERIFY(full.profile->removeServiceAt(index));
    // Removing the includer takes its service row, current row, include row and its two rows of
    // each characteristic kind: 3→2, 3→2, 1→0, 6→4, 6→4.
    QCOMPARE(factory.aliveCount("service"), 2);
    QCOMPARE(factory.aliveCount("current service"), 2);
    QCOMPARE(factory.aliveCount("included service"), 0);
    QCOMPARE(factory.aliveCount("characteristic"), 4);
    QCOMPARE(factory.aliveCount("current characteristic"), 4);
    QCOMPARE(factory.aliveCount("profile"), 1);

    full.profile->clear();
    // Clearing the services leaves three adapters, matching the profile root and its two current
    // roots.
    QCOMPARE(factory.alive().size(), 3);
}

// An instance taken out of its service and deleted, or dropped because the
// service no longer lists its characteristic, leaves no rows behind that
// point to it.
void TestAdapters::deletedCharacteristicInstanceTakesItsAdapters()
{
    TestAdapterFactory factory;
    FullProfile full;
    CharacteristicInstance *instance = full.includer->characteristicInstances().first();
    QPointer<QObject> rows = instance->adapter();
    QPointer<QObject> currentRows = instance->currentAdapter();
    full.includer->removeCharacteristicInstance(instance);
    // Taking the instance out of its service alone keeps both rows; only deleting the instance
    // removes them, leaving 6−1 = 5.
    QVERIFY(rows && currentRows);
    delete instance;
    QVERIFY(!rows && !currentRows);
    QCOMPARE(factory.aliveCount("characteristic"), 5);
    QCOMPARE(factory.aliveCount("current characteristic"), 5);

    // The service adapter goes first and takes the rows with it.
    delete full.profile;
    QVERIFY(factory.alive().isEmpty());
}

// Services go first, includers before what they include, then the roots;
// nothing outlives the profile (run under the sanitizers too).
void TestAdapters::deletingTheProfileDeletesEveryAdapter()
{
    TestAdapterFactory factory;
    {
        FullProfile full;
        // 3 service rows, 3 current service rows, the two current roots plus the one include row,
        // the profile root, and 6 of each characteristic row: 22 in all.
        QCOMPARE(factory.alive().size(), 3 + 3 + 3 + 1 + 6 + 6);
        // FullProfile has no destructor, so leaving the block deletes nothing; this delete is the
        // only teardown.
        delete full.profile;
    }
    QVERIFY(factory.alive().isEmpty());
    // Deleting the profile also clears its process-wide pointer, so the cleanup's resetModel
    // deletes nothing twice.
    QVERIFY(!AttributeServer::existingInstance());
}

QTEST_GUILESS_MAIN(TestAdapters)
#include "tst_adapters.moc"
