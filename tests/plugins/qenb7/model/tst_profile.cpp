// The profile: its service list and service order, adding and removing
// services, includes, lookups, counts over UUID bases, duplicate names and
// the chip revision.
#include "modelnotifierrecorder.h"
#include "modeltestsupport.h"
#include "profiletestsupport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace profiletest;

namespace {

using G = QenB7Globals;

// Services described as "name base characteristics >included...": base is
// "bt" or "vendor", characteristics one letter each ("v" vendor, "b"
// Bluetooth base) or "-" for none. All local, added in list order, then the
// includes are set and, unless told otherwise, the list is sorted.
void buildProfile(AttributeServer *profile, const QStringList &specs, bool sort = true)
{
    // One vendor base serves every vendor service and vendor characteristic in the profile.
    BaseUUID *vendor = addVendorBase();
    QMap<QString, ServiceInstance *> byName;
    QMap<ServiceInstance *, QStringList> includes;
    // A single counter numbers both services and characteristics, so no two UUIDs clash: for "A bt
    // v >B", "B bt -", A gets 1800, its characteristic 2a01 and B 1802.
    int next = 0;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(QLatin1Char(' '));
        ServiceInstance *service = makeService(parts.at(0), uuid(QString::number(0x1800 + next++, 16),
                                                                 parts.at(1) == "vendor" ? vendor : nullptr), true);
        for (const QChar kind : parts.at(2)) {
            if (kind != QLatin1Char('-'))
                addCharacteristic(service, "c", uuid(QString::number(0x2a00 + next++, 16), kind == 'v' ? vendor : nullptr),
                                  G::Notify);
        }
        // Fields from the fourth on are includes; mid(1) drops the leading '>'.
        for (int i = 3; i < parts.size(); ++i)
            includes[service] << parts.at(i).mid(1);
        byName.insert(parts.at(0), service);
        profile->addService(service);
    }
    // Includes are set only once every service is in the map, so a service may include one listed
    // after it.
    for (auto it = includes.cbegin(); it != includes.cend(); ++it) {
        QList<ServiceInstance *> included;
        for (const QString &name : it.value())
            included << byName.value(name);
        QVERIFY(it.key()->setIncludedServices(included));
    }
    // Passing false leaves the insertion order in place, so the random test can compare it with
    // the sorted order.
    if (sort)
        profile->sortServices();
}

// Names in the profile's current list order, which the order tests compare.
QStringList serviceNames(const AttributeServer *profile)
{
    QStringList names;
    for (int i = 0; i < profile->serviceCount(); ++i)
        names << profile->serviceAt(i)->service()->name();
    return names;
}

} // namespace

class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void newProfile();
    void serviceOrder_data();
    void serviceOrder();
    void serviceOrderOfRandomProfiles();
    void addingServices();
    void remoteDuplicateRefused();
    void removeServiceAt();
    void includes();
    void characteristicOrder();
    void lookups();
    void baseCounts();
    void duplicateNameIndex_data();
    void duplicateNameIndex();
    void chipRevision_data();
    void chipRevision();
};

void TestProfile::cleanup()
{
    // QtTest calls cleanup after every test function and data row, so each one starts from a reset
    // model.
    resetModel();
}

void TestProfile::cleanupTestCase()
{
    // The base list is deleted once, after every test has run.
    delete BaseUUIDs::instance();
}

void TestProfile::newProfile()
{
    // The first instance() call creates the profile; later calls and existingInstance return that
    // same one.
    AttributeServer *profile = AttributeServer::instance();
    QCOMPARE(AttributeServer::instance(), profile);
    QCOMPARE(AttributeServer::existingInstance(), profile);
    // A new profile starts with setup id 0, device Bx, no services or pipes, no settings objects,
    // and an input already present.
    QCOMPARE(profile->setupId(), 0u);
    QCOMPARE(profile->device(), int(G::QenB7_Bx));
    QCOMPARE(profile->serviceCount(), 0);
    QVERIFY(!profile->deviceSettings);
    QVERIFY(!profile->hardwareSettings);
    QVERIFY(profile->currentInput());
    QVERIFY(profile->pipes().isEmpty());
    QVERIFY(profile->usedVendorBases().isEmpty());
    QCOMPARE(profile->localSigServiceCount() + profile->localVendorServiceCount() + profile->remoteSigServiceCount()
                 + profile->remoteVendorServiceCount(),
             0);
    QCOMPARE(AttributeServer::deviceNames(),
             (QMap<int, QString>{{0, "QenB7_Bx"}, {1, "QenB7_Cx"}, {2, "QenB7_Dx"}}));

    // A second profile does not replace the instance.
    auto *second = new AttributeServer;
    QCOMPARE(AttributeServer::instance(), profile);
    delete second;
    // Deleting the instance clears existingInstance, so the next instance() call creates a new
    // profile.
    delete profile;
    QVERIFY(!AttributeServer::existingInstance());
}

void TestProfile::serviceOrder_data()
{
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<QStringList>("order");

    // Expected order after sorting: included services before their includers; vendor-base services
    // before Bluetooth-base ones; and among vendor services, only-vendor characteristics first,
    // then some vendor characteristic, then none.
    QTest::newRow("included before its includer") << QStringList{"A bt - >B", "B bt -"} << QStringList{"B", "A"};
    QTest::newRow("include chain inserted out of order")
        << QStringList{"A bt - >B", "B bt - >C", "C bt -"} << QStringList{"C", "B", "A"};
    // B uses the Bluetooth base, yet it still comes before the vendor service A, because A
    // includes it.
    QTest::newRow("included service before vendor service")
        << QStringList{"A vendor - >B", "B bt -", "C vendor -"} << QStringList{"B", "A", "C"};
    QTest::newRow("vendor before Bluetooth base") << QStringList{"A bt -", "B vendor -"} << QStringList{"B", "A"};
    QTest::newRow("Bluetooth base services keep their order")
        << QStringList{"A bt -", "B bt v", "C bt -"} << QStringList{"A", "B", "C"};
    QTest::newRow("only vendor characteristics first")
        << QStringList{"A vendor vb", "B vendor v"} << QStringList{"B", "A"};
    QTest::newRow("some vendor characteristic before none")
        << QStringList{"A vendor b", "B vendor bv"} << QStringList{"B", "A"};
    // A, with no characteristics, and B, with only Bluetooth ones, rank alike and keep their order
    // behind C.
    QTest::newRow("no characteristics count as none")
        << QStringList{"A vendor -", "B vendor b", "C vendor v"} << QStringList{"C", "A", "B"};
    // The order rule leaves services that different services include
    // unordered, so a sort alone keeps X ahead of Z, which X includes.
    QTest::newRow("included services among themselves")
        << QStringList{"A bt -", "X bt - >Z", "Y bt -", "Z bt -", "W bt - >A >X >Y"}
        << QStringList{"A", "Y", "Z", "X", "W"};
    // The rule leaves Other ahead of Base but behind Mid, which includes
    // Base: a sort with it alone read before the start of the list.
    QTest::newRow("include chain among services nobody includes")
        << QStringList{"Base bt b", "Other bt b", "Mid bt b >Base", "P bt b", "Q bt b", "Top bt b >Mid"}
        << QStringList{"Base", "Mid", "Other", "P", "Q", "Top"};
}

void TestProfile::serviceOrder()
{
    QFETCH(QStringList, services);
    // Each row builds its profile through buildProfile and checks both the expected names and the
    // include rule.
    AttributeServer *profile = AttributeServer::instance();
    buildProfile(profile, services);
    QTEST(serviceNames(profile), "order");
    // Included services come first, so a written profile reads back.
    for (int i = 0; i < profile->serviceCount(); ++i) {
        for (const ServiceInstance *included : profile->serviceAt(i)->includedServices())
            QVERIFY(profile->indexOfService(const_cast<ServiceInstance *>(included)) < i);
    }
}

// Wherever the order rule orders a list (a strict weak order on it), the
// sort gives the rule's stable order; for any includes, every included
// service comes before its includers and every service stays in the list
// once.
void TestProfile::serviceOrderOfRandomProfiles()
{
    // A fixed seed makes the 400 profiles the same on every run, so a failure's tag reproduces it.
    QRandomGenerator random(4511);
    const QStringList bases{"bt", "vendor"};
    const QStringList characteristics{"-", "b", "v", "bv"};
    int ordered = 0;
    for (int round = 0; round < 400; ++round) {
        resetModel();
        AttributeServer *profile = AttributeServer::instance();
        QStringList specs;
        // The upper bound is exclusive, so each profile has 2 to 7 services.
        const int count = random.bounded(2, 8);
        for (int i = 0; i < count; ++i) {
            QString spec = QStringLiteral("S%1 %2 %3").arg(i).arg(bases.at(random.bounded(2)),
                                                                   characteristics.at(random.bounded(4)));
            // Includes only of services made before: no loops.
            for (int j = 0; j < i; ++j) {
                // Each earlier service is included with a chance of one in four.
                if (random.bounded(4) == 0)
                    spec += QStringLiteral(" >S%1").arg(j);
            }
            specs << spec;
        }
        // Shuffling makes included services often land after their includers before the sort.
        std::shuffle(specs.begin(), specs.end(), random);
        buildProfile(profile, specs, false);
        QList<ServiceInstance *> before;
        for (int i = 0; i < profile->serviceCount(); ++i)
            before << profile->serviceAt(i);

        // Every triple is checked for irreflexivity, transitivity and transitive equivalence; with
        // at most 7 services that is at most 343 triples.
        bool strictWeakOrder = true;
        for (ServiceInstance *a : qAsConst(before)) {
            for (ServiceInstance *b : qAsConst(before)) {
                for (ServiceInstance *c : qAsConst(before)) {
                    const auto less = &AttributeServer::serviceLessThan;
                    const auto equivalent = [less](ServiceInstance *x, ServiceInstance *y) {
                        return !less(x, y) && !less(y, x);
                    };
                    if (less(a, a) || (less(a, b) && less(b, c) && !less(a, c))
                        || (equivalent(a, b) && equivalent(b, c) && !equivalent(a, c)))
                        strictWeakOrder = false;
                }
            }
        }
        profile->sortServices();
        QList<ServiceInstance *> after;
        for (int i = 0; i < profile->serviceCount(); ++i)
            after << profile->serviceAt(i);
        const QString tag = specs.join(QLatin1String(", "));
        // The result must equal stable_sort only when the rule is a strict weak order; otherwise
        // only the include order and the set of services are checked.
        if (strictWeakOrder) {
            ++ordered;
            QList<ServiceInstance *> expected = before;
            std::stable_sort(expected.begin(), expected.end(), &AttributeServer::serviceLessThan);
            QVERIFY2(after == expected, qPrintable(tag));
        }
        // Equal sets and equal sizes together mean no service was lost or duplicated.
        QCOMPARE(QSet<ServiceInstance *>(after.cbegin(), after.cend()),
                 QSet<ServiceInstance *>(before.cbegin(), before.cend()));
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            for (const ServiceInstance *included : after.at(i)->includedServices())
                QVERIFY2(after.indexOf(const_cast<ServiceInstance *>(included)) < i, qPrintable(tag));
        }
    }
    // Enough of the profiles are ordered by the rule to compare.
    QVERIFY2(ordered > 100, qPrintable(QString::number(ordered)));
}

void TestProfile::addingServices()
{
    AttributeServer *profile = AttributeServer::instance();
    // The recorder collects the message boxes the model raises, so a refusal that warns the user
    // can be told from a silent one.
    QSignalSpy changed(profile, &AttributeServer::dataChanged);
    ModelNotifierRecorder boxes;
    ServiceInstance *local = makeService("Local", uuid("1801"), true);
    QVERIFY(profile->addService(local));
    QCOMPARE(local->parent(), profile);
    // A single add is expected to emit dataChanged twice.
    QCOMPARE(changed.size(), 2);

    // Local instances of one definition are never refused.
    auto *sameDefinition = new ServiceInstance(nullptr);
    // The stream only collects readFromXML messages; the test does not inspect them.
    QString log;
    QTextStream stream(&log);
    Service *libraryTemplate = newService("Library", uuid("1802"));
    // The template is registered so that the Uuid in both elements resolves to it; both instances
    // are read from the same element.
    Services::instance()->addService(libraryTemplate, true);
    auto reader = modeltest::readerAt("<Service Uuid=\"1802\" Type=\"local\"/>");
    QVERIFY(sameDefinition->readFromXML(reader.get(), G::ProfileXMLVersion1_0, &stream));
    reader = modeltest::readerAt("<Service Uuid=\"1802\" Type=\"local\"/>");
    auto *again = new ServiceInstance(nullptr);
    QVERIFY(again->readFromXML(reader.get(), G::ProfileXMLVersion1_0, &stream));
    QVERIFY(profile->addService(sameDefinition));
    QVERIFY(profile->addService(again));
    QCOMPARE(profile->serviceCount(), 3);

    // The same instance a second time changes nothing and keeps it.
    changed.clear();
    QVERIFY(!profile->addService(local));
    // A null service is refused just like a repeat, with no signal and no box.
    QVERIFY(!profile->addService(nullptr));
    QCOMPARE(profile->serviceCount(), 3);
    QCOMPARE(changed.size(), 0);
    QVERIFY(boxes.boxes.isEmpty());

    profile->clear();
    QCOMPARE(profile->serviceCount(), 0);
    // Clearing emits dataChanged once, whatever number of services is removed.
    QCOMPARE(changed.size(), 1);
}

// Two remote instances of a version 1.0 file that name one library
// template share its definition: the second is refused and deleted.
void TestProfile::remoteDuplicateRefused()
{
    AttributeServer *profile = AttributeServer::instance();
    Services::instance()->addService(newService("Library", uuid("1803")), true);
    // QPointer turns null when the instance is deleted, which shows addService deleted the refused
    // one.
    QList<QPointer<ServiceInstance>> instances;
    for (int i = 0; i < 2; ++i) {
        auto *instance = new ServiceInstance(nullptr);
        QString log;
        QTextStream stream(&log);
        auto reader = modeltest::readerAt("<Service Uuid=\"1803\" Type=\"remote\"/>");
        QVERIFY(instance->readFromXML(reader.get(), G::ProfileXMLVersion1_0, &stream));
        instances << instance;
    }
    QVERIFY(profile->addService(instances.at(0)));
    // The spy and recorder start after the first add, so they measure only the refusal.
    QSignalSpy changed(profile, &AttributeServer::dataChanged);
    ModelNotifierRecorder boxes;
    QVERIFY(!profile->addService(instances.at(1)));
    QVERIFY(!instances.at(1));
    QCOMPARE(profile->serviceCount(), 1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().kind, ModelNotifier::Information);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Can not add same service twice"));
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("It is not supported to add the same services twice to the remote side"));

    // Copies of one template are different definitions.
    Service *libraryTemplate = Services::instance()->serviceByUuid(uuid("1803"));
    // The copy is built from the template, not read from XML, and so it is accepted alongside the
    // first instance.
    auto *copy = new ServiceInstance(libraryTemplate);
    QVERIFY(profile->addService(copy));
}

void TestProfile::removeServiceAt()
{
    AttributeServer *profile = AttributeServer::instance();
    buildProfile(profile, {"A bt - >B", "B bt -", "C bt -"});
    QCOMPARE(serviceNames(profile), (QStringList{"B", "A", "C"}));
    QSignalSpy changed(profile, &AttributeServer::dataChanged);

    // Index 0 holds B, which A includes, so the removal is refused and nothing is signalled.
    QVERIFY(!profile->removeServiceAt(0));
    QCOMPARE(serviceNames(profile), (QStringList{"B", "A", "C"}));
    QCOMPARE(changed.size(), 0);

    QPointer<ServiceInstance> includer = profile->serviceAt(1);
    // Removing A deletes it, and B is then no longer included, so index 0 can be removed next.
    QVERIFY(profile->removeServiceAt(1));
    QVERIFY(!includer);
    QCOMPARE(changed.size(), 1);
    QVERIFY(profile->removeServiceAt(0));
    QCOMPARE(serviceNames(profile), QStringList{"C"});
}

void TestProfile::includes()
{
    AttributeServer *profile = AttributeServer::instance();
    buildProfile(profile, {"A bt - >B", "B bt - >C", "C bt -", "D bt -"});
    // None of these services have characteristics, so buildProfile numbers A to D as 1800 to 1803.
    ServiceInstance *a = profile->findService(uuid("1800"));
    ServiceInstance *b = profile->findService(uuid("1801"));
    ServiceInstance *c = profile->findService(uuid("1802"));
    ServiceInstance *d = profile->findService(uuid("1803"));
    // includes follows chains: A includes C through B.
    QVERIFY(a->includes(c));
    QVERIFY(!c->includes(a));
    QVERIFY(c->isIncludedByAnother());
    QVERIFY(!a->isIncludedByAnother());

    // A cycle, direct or through a chain, is refused and changes nothing.
    QVERIFY(!c->setIncludedServices({c}));
    // D is allowed, but A already includes C through B, so the whole list is refused and C keeps
    // its empty list.
    QVERIFY(!c->setIncludedServices({d, a}));
    QVERIFY(c->includedServices().isEmpty());
    // A list that contains B itself is refused as a whole, and B keeps C.
    QVERIFY(!b->setIncludedServices({d, b}));
    QCOMPARE(b->includedServices(), QList<ServiceInstance *>{c});

    QVERIFY(c->setIncludedServices({d}));
    // A now reaches D through B and C.
    QVERIFY(a->includes(d));
    // A has one include, so indices 1 and -1 are out of range and leave it unchanged.
    a->removeIncludedService(1);
    a->removeIncludedService(-1);
    QCOMPARE(a->includedServices(), QList<ServiceInstance *>{b});
    a->removeIncludedService(0);
    QVERIFY(a->includedServices().isEmpty());
    QVERIFY(!b->isIncludedByAnother());
    // Without an adapter factory there are no include rows.
    QVERIFY(c->includedServiceAdapters().isEmpty());
}

void TestProfile::characteristicOrder()
{
    // All four characteristics use the suffix 2a01 and differ only in base; each add emits
    // dataChanged once.
    BaseUUID *vendor = addVendorBase();
    ServiceInstance *service = makeService("S", uuid("1804"), true);
    AttributeServer::instance()->addService(service);
    QVERIFY(!service->hasOnlyVendorSpecificCharacteristics());
    QVERIFY(!service->hasVendorSpecificCharacteristic());
    QSignalSpy changed(AttributeServer::instance(), &AttributeServer::dataChanged);
    for (const QString &name : QStringList{"b1", "v1", "b2", "v2"})
        addCharacteristic(service, name, uuid("2a01", name.startsWith('v') ? vendor : nullptr), G::Read);
    QCOMPARE(changed.size(), 4);
    QStringList order;
    for (const CharacteristicInstance *instance : service->characteristicInstances()) {
        order << instance->characteristic()->name();
        QCOMPARE(instance->serviceInstance(), service);
    }
    // Vendor characteristics go ahead of Bluetooth ones, and each group keeps its insertion order.
    QCOMPARE(order, (QStringList{"v1", "v2", "b1", "b2"}));
    QVERIFY(service->hasVendorSpecificCharacteristic());
    QVERIFY(!service->hasOnlyVendorSpecificCharacteristics());

    CharacteristicInstance *first = service->characteristicInstances().first();
    changed.clear();
    service->removeCharacteristicInstance(first);
    // Removing an instance that is already gone does nothing and emits nothing.
    service->removeCharacteristicInstance(first);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(service->characteristicInstances().size(), 3);
    // Removal does not delete the instance, so the test deletes it.
    delete first;
}

void TestProfile::lookups()
{
    AttributeServer *profile = AttributeServer::instance();
    // The two UUIDs differ only in hex case and are expected to match as the same UUID.
    ServiceInstance *remote = makeService("Remote", uuid("180A"), false);
    ServiceInstance *local = makeService("Local", uuid("180a"), true);
    profile->addService(remote);
    profile->addService(local);
    CharacteristicInstance *instance = addCharacteristic(local, "c", uuid("2a02"), G::Read);

    // findService gives the first match in list order, here the remote one added first.
    QCOMPARE(profile->findService(uuid("180a")), remote);
    QCOMPARE(profile->findLocalService(uuid("180A")), local);
    QCOMPARE(profile->findRemoteService(uuid("180a")), remote);
    QVERIFY(!profile->findService(uuid("180b")));
    // The base is part of the UUID's identity, so the same short value on a vendor base does not
    // match.
    QVERIFY(!profile->findLocalService(uuid("180a", addVendorBase())));
    QCOMPARE(profile->localServices(), QList<ServiceInstance *>{local});
    QCOMPARE(profile->remoteServices(), QList<ServiceInstance *>{remote});
    QVERIFY(!profile->isLocalServiceAt(0));
    QVERIFY(profile->isLocalServiceAt(1));
    // Indices outside the list report false rather than failing.
    QVERIFY(!profile->isLocalServiceAt(-1));
    QVERIFY(!profile->isLocalServiceAt(2));

    QVERIFY(profile->isServiceInUse(local->service()));
    Characteristic *own = instance->characteristic();
    QVERIFY(profile->isCharacteristicInUse(own));
    QCOMPARE(profile->characteristicInstancesOf(own), QList<CharacteristicInstance *>{instance});
    Characteristic libraryTemplate(false);
    QVERIFY(!profile->isCharacteristicInUse(&libraryTemplate));
    // A characteristic counts as listed once a service in the profile names it as optional, even
    // though no instance uses it.
    QVERIFY(!profile->isCharacteristicListed(&libraryTemplate));
    local->service()->setOptionalCharacteristics({&libraryTemplate});
    QVERIFY(profile->isCharacteristicListed(&libraryTemplate));
}

// Service UUID counts by base, and the bases in use through services,
// characteristics and profile descriptors.
void TestProfile::baseCounts()
{
    AttributeServer *profile = AttributeServer::instance();
    // The four vendor bases differ only in their first hex digit.
    BaseUUID *first = addVendorBase("First", "11111111222233334444555555555555");
    BaseUUID *second = addVendorBase("Second", "21111111222233334444555555555555");
    BaseUUID *third = addVendorBase("Third", "31111111222233334444555555555555");
    BaseUUID *unused = addVendorBase("Unused", "41111111222233334444555555555555");
    // The unlisted base is never registered; the service on it counts as neither vendor nor
    // Bluetooth, so the local counts total 3 while LV, LS, LS2 and Unlisted are all local.
    BaseUUID unlisted;
    ServiceInstance *localVendor = makeService("LV", uuid("0001", third), true);
    profile->addService(localVendor);
    profile->addService(makeService("LS", uuid("1805"), true));
    profile->addService(makeService("LS2", uuid("1806"), true));
    profile->addService(makeService("RV", uuid("0002", third), false));
    ServiceInstance *remoteSig = makeService("RS", uuid("1807"), false);
    profile->addService(remoteSig);
    profile->addService(makeService("Unlisted", uuid("1808", &unlisted), true));

    QCOMPARE(profile->localVendorServiceCount(), 1);
    QCOMPARE(profile->localSigServiceCount(), 2);
    QCOMPARE(profile->remoteVendorServiceCount(), 1);
    QCOMPARE(profile->remoteSigServiceCount(), 1);

    // Bases are in use through characteristics and descriptors as well as through services.
    CharacteristicInstance *instance = addCharacteristic(remoteSig, "c", uuid("0003", first), G::Read);
    addDescriptor(instance, "d", uuid("0004", second), G::Read);
    QVERIFY(profile->isBaseUuidInUse(first));
    QVERIFY(profile->isBaseUuidInUse(second));
    QVERIFY(!profile->isBaseUuidInUse(unused));
    QVERIFY(profile->isBaseUuidInUse(BaseUUIDs::instance()->list().first()));
    // The bases come out as first, second, third, in the order they were added, not in the order
    // the profile uses them (third is reached first, through services).
    QCOMPARE(profile->usedVendorBases(), (QList<BaseUUID *>{first, second, third}));
}

void TestProfile::duplicateNameIndex_data()
{
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<QList<int>>("indices");

    // "service/characteristic;characteristic..." per service instance.
    QTest::newRow("same name in two services")
        << QStringList{"Heart Rate/Sensor Location", "Heart Rate/Sensor Location"} << QList<int>{0, 1};
    // Names count as the same with case and blanks aside, as they always
    // have: generated names stay those that application code knows.
    QTest::newRow("case and blanks ignored")
        << QStringList{"Heart Rate/Sensor Location", " heart rate/Sensor  Location "} << QList<int>{0, 1};
    QTest::newRow("blank between the names")
        << QStringList{"Heart Rate/Rate", "Heart/Rate Rate"} << QList<int>{0, 1};
    QTest::newRow("blank within a name") << QStringList{"Heart Rate/X", "HeartRate/X"} << QList<int>{0, 1};
    // Names that make the same C names (a blank and an underscore alike)
    // get numbers that none of them has yet.
    QTest::newRow("underscore and blank alike")
        << QStringList{"A_B/C", "A/B_C", "A B/c"} << QList<int>{0, 1, 2};
    // "A B" and "AB" are the same name with blanks aside, so AB takes the 1 that A B holds.
    QTest::newRow("number of the same names taken by the same C names")
        << QStringList{"A_B/C", "A B/C", "AB/C"} << QList<int>{0, 1, 1};
    QTest::newRow("same C names with numbers of their own")
        << QStringList{"AB/C", "A B/C", "A_B/C"} << QList<int>{0, 1, 0};
    QTest::newRow("three in one service") << QStringList{"S/C;C;C"} << QList<int>{0, 1, 2};
    // Only repeats of the same service and characteristic pair count, in list order: S/C and S/D
    // each get 0, then 1 on their second occurrence.
    QTest::newRow("other names do not count")
        << QStringList{"S/C;D", "T/C", "S/D;C"} << QList<int>{0, 0, 0, 1, 1};
}

void TestProfile::duplicateNameIndex()
{
    QFETCH(QStringList, services);
    AttributeServer *profile = AttributeServer::instance();
    QList<CharacteristicInstance *> instances;
    int next = 0;
    for (const QString &spec : services) {
        // Services get UUIDs from 1810 upward, while every characteristic shares 2a03, so only
        // names tell them apart.
        ServiceInstance *service = makeService(spec.section('/', 0, 0), uuid(QString::number(0x1810 + next++, 16)), true);
        profile->addService(service);
        for (const QString &name : spec.section('/', 1).split(';'))
            instances << addCharacteristic(service, name, uuid("2a03"), G::Notify);
    }
    QList<int> indices;
    for (CharacteristicInstance *instance : instances)
        indices << profile->duplicateNameIndex(instance);
    QTEST(indices, "indices");

    // An instance in no service of the profile.
    CharacteristicInstance outside(newCharacteristic(instances.first()->characteristic()->name(), uuid("2a03")), true);
    outside.setServiceInstance(instances.first()->serviceInstance());
    // An instance missing from the service's characteristic list gets 0, even though its service
    // holds one of the same name.
    QCOMPARE(profile->duplicateNameIndex(&outside), 0);
}

void TestProfile::chipRevision_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("revision");

    // Bx, Cx and Dx give revisions 1 to 3, and any other device value gives 3.
    QTest::newRow("Bx") << int(G::QenB7_Bx) << 1;
    QTest::newRow("Cx") << int(G::QenB7_Cx) << 2;
    QTest::newRow("Dx") << int(G::QenB7_Dx) << 3;
    QTest::newRow("5") << 5 << 3;
    QTest::newRow("-1") << -1 << 3;
}

void TestProfile::chipRevision()
{
    QFETCH(int, device);
    AttributeServer *profile = AttributeServer::instance();
    QSignalSpy changed(profile, &AttributeServer::dataChanged);
    profile->setDevice(device);
    // A setup id above the int range checks that the full unsigned value is kept; neither setter
    // emits dataChanged.
    profile->setSetupId(4000000000u);
    QCOMPARE(profile->device(), device);
    QCOMPARE(profile->setupId(), 4000000000u);
    QTEST(profile->chipRevision(), "revision");
    QCOMPARE(changed.size(), 0);
}

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
