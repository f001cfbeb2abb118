// What the advertising and scan response packets carry: the bitmaps by
// mode and part, the custom AD types, the services split by UUID size, the
// effective fields, and the service lists as the profile loses services.
#include "devicesettings.h"
#include "profiletestsupport.h"

#include <QtTest>

using namespace profiletest;

// Each function runs against the five services init builds and the process-wide device settings,
// both reset by cleanup.
class TestAdvertisingFields : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void effectiveBitmap_data();
    void effectiveBitmap();
    void customAdTypes();
    void argumentOrder();
    void outOfRange_data();
    void outOfRange();
    void servicesBySize();
    void removedServicesLeaveTheLists();

private:
    // Services of the fixture by name: local A and B on the Bluetooth
    // base, local V on a vendor base, remote R and RV likewise.
    QList<ServiceInstance *> services(const QString &names) const;

    // Taken from DeviceSettings::instance() in each init, since resetModel deletes the previous
    // one.
    DeviceSettings *m_settings = nullptr;
    // The same base every run: the base list outlives resetModel and addVendorBase returns the
    // entry already there.
    BaseUUID *m_vendor = nullptr;
    // Maps the fixture names to the instances of the current function; init refills it.
    QMap<QString, ServiceInstance *> m_services;
};

// Keeps the order of the names; an unknown name gives a null entry through value(), and an empty
// string gives an empty list.
QList<ServiceInstance *> TestAdvertisingFields::services(const QString &names) const
{
    QList<ServiceInstance *> result;
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result << m_services.value(name);
    return result;
}

void TestAdvertisingFields::init()
{
    m_settings = DeviceSettings::instance();
    m_vendor = addVendorBase();
    AttributeServer *profile = AttributeServer::instance();
    // A and B are local 16-bit, V local 128-bit, R remote 16-bit, RV remote 128-bit: one of each
    // side and size, plus a second local 16-bit one.
    const struct {
        const char *name;
        const char *uuid;
        bool vendor;
        bool local;
    } fixture[] = {
        {"A", "180f", false, true}, {"B", "180d", false, true}, {"V", "0001", true, true},
        {"R", "1802", false, false}, {"RV", "0002", true, false},
    };
    // The previous function's services were deleted with its profile, so the old pointers must go.
    m_services.clear();
    for (const auto &entry : fixture) {
        ServiceInstance *service = makeService(entry.name, uuid(entry.uuid, entry.vendor ? m_vendor : nullptr),
                                               entry.local);
        QVERIFY(profile->addService(service));
        m_services.insert(entry.name, service);
    }
}

void TestAdvertisingFields::cleanup()
{
    resetModel();
}

void TestAdvertisingFields::cleanupTestCase()
{
    delete BaseUUIDs::instance();
}

void TestAdvertisingFields::effectiveBitmap_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("advertised");
    QTest::addColumn<QString>("solicited");
    QTest::addColumn<int>("writeLength");
    QTest::addColumn<int>("custom");
    QTest::addColumn<int>("effective");

    // Asking for a service list (0x000A) gives 0x0001 when both local 16-bit services, A and B,
    // are advertised, 0x0002 when only A is, and 0x0006 when A and V, the only local 128-bit
    // service, are.
    QTest::newRow("both 16-bit advertised, 128-bit not") << 0x000A << "A B" << "" << 0 << 0 << 0x0001;
    QTest::newRow("one of two 16-bit advertised") << 0x000A << "A" << "" << 0 << 0 << 0x0002;
    QTest::newRow("one 16-bit and the 128-bit") << 0x000A << "A V" << "" << 0 << 0 << 0x0006;
    QTest::newRow("complete asked, some advertised") << 0x0001 << "B" << "" << 0 << 0 << 0x0002;
    QTest::newRow("one list bit asks for both sizes") << 0x0008 << "A B V" << "" << 0 << 0 << 0x0005;
    QTest::newRow("list asked, nothing advertised") << 0x000A << "" << "" << 0 << 0 << 0x0000;
    QTest::newRow("list not asked") << 0x0040 << "A B V" << "" << 0 << 0 << 0x0040;
    // A writable name (write length 20) turns a shortened-name request (0x0020) into the complete
    // name (0x0010).
    QTest::newRow("shortened name, writable") << 0x0020 << "" << "" << 20 << 0 << 0x0010;
    QTest::newRow("shortened name, not writable") << 0x0020 << "" << "" << 0 << 0 << 0x0020;
    QTest::newRow("complete name, writable") << 0x0010 << "" << "" << 20 << 0 << 0x0010;
    QTest::newRow("solicitation, nothing to solicit") << 0x0C00 << "" << "" << 0 << 0 << 0x0000;
    // Solicitation 0x0C00 keeps 0x0400 only if a 16-bit service is solicited and 0x0800 only if a
    // 128-bit one is.
    QTest::newRow("solicitation, 16-bit only") << 0x0C00 << "" << "R" << 0 << 0 << 0x0400;
    QTest::newRow("solicitation, 128-bit only") << 0x0C00 << "" << "RV" << 0 << 0 << 0x0800;
    QTest::newRow("solicitation, both") << 0x0C00 << "" << "R RV" << 0 << 0 << 0x0C00;
    QTest::newRow("bit 13 never sent") << 0x2040 << "" << "" << 0 << 0 << 0x0040;
    QTest::newRow("TX power, interval range, service data")
        << 0x1140 << "" << "" << 0 << 0 << 0x1140;
    // Bits with no rule of their own, here bits 7 and 31, pass through unchanged.
    QTest::newRow("unnamed bits pass") << int(0x80000080) << "" << "" << 0 << 0 << int(0x80000080);
    // Bit 14 (0x4000) follows the packet's custom bitmap alone: set by a custom type, cleared when
    // stored without one.
    QTest::newRow("custom type selected") << 0x0000 << "" << "" << 0 << 0x02 << 0x4000;
    QTest::newRow("stored bit 14 without custom type") << 0x4000 << "" << "" << 0 << 0 << 0x0000;
}

void TestAdvertisingFields::effectiveBitmap()
{
    QFETCH(int, stored);
    QFETCH(QString, advertised);
    QFETCH(QString, solicited);
    QFETCH(int, writeLength);
    QFETCH(int, custom);
    QFETCH(int, effective);
    // The lists and write length go in before the bitmaps, since the effective bitmap is resolved
    // against them on each read.
    m_settings->servicesToAdvertise = services(advertised);
    m_settings->servicesToSolicit = services(solicited);
    m_settings->setDeviceNameWriteLength(writeLength);

    // The packet under test is Broadcast scan response; the others stay
    // empty.
    *m_settings->advertisingBitmap(2, 1) = quint32(stored);
    *m_settings->customBitmap(2, 1) = quint8(custom);
    QCOMPARE(m_settings->effectiveAdBitmap(2, 1), effective);
    // Resolving the stored flags alone must agree on every bit except 14, which depends on the
    // packet's custom bitmap rather than on the flags.
    QCOMPARE(m_settings->resolveAdFlags(stored) & ~0x4000, effective & ~0x4000);
    // Checks all 32 bits so no bit outside the row's pattern turns on.
    for (int bit = 0; bit < 32; ++bit)
        QCOMPARE(m_settings->isAdFieldSelected(2, 1, bit), bool((quint32(effective) >> bit) & 1));
    // The other part of the same mode stays empty, so one packet's bitmap never leaks into
    // another.
    QCOMPARE(m_settings->effectiveAdBitmap(2, 0), 0);
    // Resolving never changes what is stored.
    QCOMPARE(*m_settings->advertisingBitmap(2, 1), quint32(stored));
}

void TestAdvertisingFields::customAdTypes()
{
    // Arguments are type, part, on, mode: type 2 goes into part 0 of mode 1, where it reads as
    // 0x02.
    m_settings->setCustomAdvertised(2, 0, true, 1);
    QCOMPARE(m_settings->customBitmapValue(1, 0), quint8(0x02));
    QVERIFY(m_settings->isCustomAdvertised(1, 0, 2));
    QVERIFY(!m_settings->isCustomAdvertised(1, 0, 1));
    QVERIFY(m_settings->isAdFieldSelected(1, 0, 14));
    QVERIFY(m_settings->isCustomAdTypeUsed(2));
    QVERIFY(!m_settings->isCustomAdTypeUsed(1));

    m_settings->setCustomAdvertised(1, 1, true, 0);
    QVERIFY(m_settings->isCustomAdTypeUsed(1));
    // Type 2 is no longer used by any packet, while type 1 stays used by part 1 of mode 0; bit 14
    // of the packet clears with it.
    m_settings->setCustomAdvertised(2, 0, false, 1);
    QVERIFY(!m_settings->isCustomAdTypeUsed(2));
    QVERIFY(!m_settings->isAdFieldSelected(1, 0, 14));

    m_settings->setCustomAdType(1, 0xff);
    m_settings->setCustomAdValue(1, "0a0b");
    m_settings->setCustomAdValue(2, "");
    // Holder 0 is type 1 and holder 1 type 2; type 2 got only a value, so its adType is invalid
    // while an empty value is still stored as "".
    const QVector<QObject *> holders = m_settings->customAdTypes();
    QCOMPARE(holders.at(0)->property("adType"), QVariant(255));
    QCOMPARE(holders.at(0)->property("adValue"), QVariant("0a0b"));
    QVERIFY(!holders.at(1)->property("adType").isValid());
    QCOMPARE(holders.at(1)->property("adValue"), QVariant(""));
}

// setAdvertised and setCustomAdvertised take bit, part, on, mode.
void TestAdvertisingFields::argumentOrder()
{
    // Bit 3, part 1, on, mode 2: only the Broadcast scan response bitmap must become 0x8; the loop
    // checks all six packets so swapped arguments would show.
    m_settings->setAdvertised(3, 1, true, 2);
    m_settings->setCustomAdvertised(2, 0, true, 1);
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            const bool broadcastScan = mode == 2 && part == 1;
            const bool bondedData = mode == 1 && part == 0;
            QCOMPARE(*m_settings->advertisingBitmap(mode, part), broadcastScan ? 0x8u : 0u);
            QCOMPARE(m_settings->isAdvertised(mode, part, 3), broadcastScan);
            QCOMPARE(m_settings->customBitmapValue(mode, part), quint8(bondedData ? 0x02 : 0));
        }
    }
    m_settings->setAdvertised(3, 1, false, 2);
    QCOMPARE(*m_settings->advertisingBitmap(2, 1), 0u);
}

void TestAdvertisingFields::outOfRange_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("n");

    // Each row passes an argument out of range to every call that takes it.
    QTest::newRow("mode -1") << -1 << 0 << 0 << 1;
    QTest::newRow("mode 3") << 3 << 0 << 0 << 1;
    QTest::newRow("part -1") << 0 << -1 << 0 << 1;
    QTest::newRow("part 2") << 0 << 2 << 0 << 1;
    QTest::newRow("bit -1") << 0 << 0 << -1 << 0;
    QTest::newRow("bit 32") << 0 << 0 << 32 << 0;
    // Rows with an out-of-range custom type also pass bit −1, so the bit calls stay out of range
    // as well.
    QTest::newRow("custom type 0") << 0 << 0 << -1 << 0;
    QTest::newRow("custom type 3") << 0 << 0 << -1 << 3;
}

// Arguments out of range change nothing and give null, false or 0.
void TestAdvertisingFields::outOfRange()
{
    QFETCH(int, mode);
    QFETCH(int, part);
    QFETCH(int, bit);
    QFETCH(int, n);
    // Valid packets are modes 0 to 2 by parts 0 and 1, six in all.
    const bool packetValid = mode >= 0 && mode < 3 && part >= 0 && part < 2;
    QCOMPARE(m_settings->advertisingBitmap(mode, part) != nullptr, packetValid);
    QCOMPARE(m_settings->customBitmap(mode, part) != nullptr, packetValid);

    m_settings->setAdvertised(bit, part, true, mode);
    m_settings->setCustomAdvertised(n, part, true, mode);
    m_settings->setCustomAdType(n, 7);
    m_settings->setCustomAdValue(n, "07");
    QVERIFY(!m_settings->isAdvertised(mode, part, bit));
    QVERIFY(!m_settings->isCustomAdvertised(mode, part, n));
    QVERIFY(!m_settings->isCustomAdTypeUsed(n));
    QVERIFY(!m_settings->isAdFieldSelected(mode, part, bit));
    QCOMPARE(m_settings->customBitmapValue(mode, part), quint8(0));
    if (!packetValid)
        QCOMPARE(m_settings->effectiveAdBitmap(mode, part), 0);
    // Whatever was passed, none of the six packets may have changed.
    for (int m = 0; m < 3; ++m) {
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(*m_settings->advertisingBitmap(m, p), 0u);
            QCOMPARE(m_settings->customBitmapValue(m, p), quint8(0));
        }
    }
    // With a valid type (n = 1), setCustomAdType and setCustomAdValue succeed and give the holder
    // properties, so only rows with type 0 or 3 check that they stay empty.
    if (n < 1 || n > 2) {
        for (const QObject *holder : m_settings->customAdTypes())
            QVERIFY(holder->dynamicPropertyNames().isEmpty());
    }
}

void TestAdvertisingFields::servicesBySize()
{
    m_settings->servicesToAdvertise = services("V B A");
    m_settings->servicesToSolicit = services("RV R");
    // Each size keeps the order of the list it came from: B before A.
    QCOMPARE(m_settings->servicesToAdvertise16(), services("B A"));
    QCOMPARE(m_settings->servicesToAdvertise128(), services("V"));
    QCOMPARE(m_settings->servicesToSolicit16(), services("R"));
    QCOMPARE(m_settings->servicesToSolicit128(), services("RV"));

    // A service whose base has left the base list is of neither size.
    BaseUUIDs::instance()->list().removeAll(m_vendor);
    QCOMPARE(m_settings->servicesToAdvertise16(), services("B A"));
    QVERIFY(m_settings->servicesToAdvertise128().isEmpty());
    QVERIFY(m_settings->servicesToSolicit128().isEmpty());
    *m_settings->advertisingBitmap(0, 0) = 0x000A;
    // Stored 0x000A now resolves to 0x0001: A and B are all the local 16-bit services left, and no
    // 128-bit service counts.
    QCOMPARE(m_settings->effectiveAdBitmap(0, 0), 0x0001);
    // Put back so the base list still owns and deletes it, and the next init finds it again.
    BaseUUIDs::instance()->list().append(m_vendor);
}

// Services the profile removes or deletes leave both lists; a service the
// profile keeps stays.
void TestAdvertisingFields::removedServicesLeaveTheLists()
{
    AttributeServer *profile = AttributeServer::instance();
    // B includes A, so the profile must refuse to remove A.
    QVERIFY(m_services.value("B")->setIncludedServices(services("A")));
    m_settings->servicesToAdvertise = services("A B V");
    m_settings->servicesToSolicit = services("R RV");

    // The refused removal leaves both lists untouched.
    QVERIFY(!profile->removeServiceAt(profile->indexOfService(m_services.value("A"))));
    QCOMPARE(m_settings->servicesToAdvertise, services("A B V"));
    QVERIFY(profile->removeServiceAt(profile->indexOfService(m_services.value("V"))));
    QVERIFY(profile->removeServiceAt(profile->indexOfService(m_services.value("R"))));
    QCOMPARE(m_settings->servicesToAdvertise, services("A B"));
    QCOMPARE(m_settings->servicesToSolicit, services("RV"));

    // A copy taken by a page is its own value; the instance is kept.
    const DeviceSettings snapshot(*m_settings);
    // Clearing the services empties both lists of the instance while the copy keeps its two
    // entries.
    profile->clear();
    QVERIFY(m_settings->servicesToAdvertise.isEmpty());
    QVERIFY(m_settings->servicesToSolicit.isEmpty());
    QCOMPARE(snapshot.servicesToAdvertise.size(), 2);

    ServiceInstance *service = makeService("C", uuid("1805"), true);
    profile->addService(service);
    m_settings->servicesToAdvertise << service;
    // Deleting the profile also takes the newly added service out of the list.
    delete profile;
    QVERIFY(m_settings->servicesToAdvertise.isEmpty());
}

QTEST_GUILESS_MAIN(TestAdvertisingFields)
#include "tst_advertisingfields.moc"
