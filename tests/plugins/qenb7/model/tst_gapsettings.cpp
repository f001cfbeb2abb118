// The GAP settings as values: defaults, the process-wide object and its
// copies, the shortened name, the conversions between milliseconds and
// Bluetooth units, and the largest slave latency.
#include "connectionunits.h"
#include "devicesettings.h"
#include "profiletestsupport.h"

#include <QPointer>
#include <QtTest>

#include <cmath>
#include <limits>

// Qt Test runs each private slot below as a test, fills each table from the *_data slot of the
// same name, and calls cleanupTestCase after the last test.
class TestGapSettings : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void defaults();
    void setDefaultsKeepsCustomAdTypes();
    void singletonAndCopies();
    void shortName_data();
    void shortName();
    void conversions_data();
    void conversions();
    void maxSlaveLatency_data();
    void maxSlaveLatency();
};

// existingInstance returns the current DeviceSettings without making one, and deleting a null
// pointer does nothing, so this still holds after singletonAndCopies has deleted its own instance.
void TestGapSettings::cleanupTestCase()
{
    delete DeviceSettings::existingInstance();
    delete BaseUUIDs::instance();
}

// A newly constructed object must match these values; 65535 in the interval and timeout fields is
// what maxSlaveLatency treats as no specific interval or timeout.
void TestGapSettings::defaults()
{
    DeviceSettings settings;
    QCOMPARE(settings.deviceName, QStringLiteral("My Device"));
    QCOMPARE(settings.deviceNameWriteLength(), 0);
    QVERIFY(!settings.localPipeOnDeviceName());
    QCOMPARE(settings.deviceNameShortLength, 6);
    QCOMPARE(settings.appearance.value(), QStringLiteral("0000"));
    QCOMPARE(settings.appearance.indexOfBaseUUID(), 0);
    QCOMPARE(settings.securityLevel, 0);
    QCOMPARE(settings.minimumKeySize, 7);
    QCOMPARE(settings.maximumKeySize, 16);
    QCOMPARE(int(settings.txPowerLevelOffset()), 0);
    QCOMPARE(settings.minimumConnectionInterval, quint16(65535));
    QCOMPARE(settings.maximumConnectionInterval, quint16(65535));
    QCOMPARE(settings.slaveLatency, 0);
    QCOMPARE(settings.timeoutMultiplier, quint16(65535));
    QCOMPARE(settings.authenticationReq(), 0);
    QCOMPARE(settings.ioCapabilities(), 0);
    QCOMPARE(settings.bondTimeout(), quint16(600));
    QCOMPARE(settings.securityRequestDelay(), quint8(0));
    QVERIFY(settings.servicesToAdvertise.isEmpty());
    QVERIFY(settings.servicesToSolicit.isEmpty());
    // Three modes times two parts give six bitmaps; advertisingBitmap returns a pointer, hence the
    // dereference.
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            QCOMPARE(*settings.advertisingBitmap(mode, part), 0u);
            QCOMPARE(settings.customBitmapValue(mode, part), quint8(0));
        }
    }
    // Exactly two custom AD type holders exist from the start, and neither has its adType or
    // adValue property set, so both read as invalid QVariants.
    QCOMPARE(settings.customAdTypes().size(), 2);
    for (const QObject *holder : settings.customAdTypes()) {
        QVERIFY(!holder->property("adType").isValid());
        QVERIFY(!holder->property("adValue").isValid());
    }
}

// setDefaults resets every field and both lists, but the two custom AD
// types keep their holders and values.
void TestGapSettings::setDefaultsKeepsCustomAdTypes()
{
    ServiceInstance *service = profiletest::makeService("Battery", profiletest::uuid("180f"), true);
    DeviceSettings settings;
    // Every field touched from here on differs from its default, so each check after setDefaults
    // shows that this field was reset.
    settings.deviceName = "Other";
    settings.setDeviceNameWriteLength(20);
    settings.setLocalPipeOnDeviceName(true);
    settings.appearance = UUIDVireo("0340");
    settings.minimumConnectionInterval = 6;
    settings.setTxPowerLevelOffset(-4);
    settings.setBondTimeout(30);
    settings.setAdvertised(6, 1, true, 2);
    settings.setCustomAdvertised(1, 0, true, 0);
    // The AD type setters count from 1: index 1 writes holder 0 and index 2 writes holder 1, as
    // the checks after the reset show.
    settings.setCustomAdType(1, 0xff);
    settings.setCustomAdValue(2, "0102");
    settings.servicesToAdvertise << service;
    settings.servicesToSolicit << service;
    // The holder pointers are taken before the reset so that the later comparison shows
    // setDefaults keeps the same objects rather than making new ones.
    const QVector<QObject *> holders = settings.customAdTypes();

    settings.setDefaults();
    QCOMPARE(settings.deviceName, QStringLiteral("My Device"));
    QCOMPARE(settings.deviceNameWriteLength(), 0);
    QVERIFY(!settings.localPipeOnDeviceName());
    QCOMPARE(settings.appearance.value(), QStringLiteral("0000"));
    QCOMPARE(settings.minimumConnectionInterval, quint16(65535));
    QCOMPARE(int(settings.txPowerLevelOffset()), 0);
    QCOMPARE(settings.bondTimeout(), quint16(600));
    // Only one advertising bitmap and one custom bitmap value are sampled here; defaults checks
    // all six of each on a new object.
    QCOMPARE(*settings.advertisingBitmap(2, 1), 0u);
    QCOMPARE(settings.customBitmapValue(0, 0), quint8(0));
    QVERIFY(settings.servicesToAdvertise.isEmpty());
    QVERIFY(settings.servicesToSolicit.isEmpty());
    QCOMPARE(settings.customAdTypes(), holders);
    QCOMPARE(holders.at(0)->property("adType"), QVariant(0xff));
    QCOMPARE(holders.at(1)->property("adValue"), QVariant("0102"));
    // The test deletes the service itself, after setDefaults has emptied both lists that held it.
    delete service;
}

// Copies share the custom AD type holders, which live as long as some
// object holds them; only the process-wide object clears the instance.
void TestGapSettings::singletonAndCopies()
{
    // instance makes the object on first use and returns the same pointer afterwards;
    // existingInstance returns it without making one.
    DeviceSettings *settings = DeviceSettings::instance();
    QCOMPARE(DeviceSettings::instance(), settings);
    QCOMPARE(DeviceSettings::existingInstance(), settings);
    settings->deviceName = "Changed";

    // A QPointer turns null when its QObject is destroyed, so the checks below can see how long
    // the shared holder lives.
    QPointer<QObject> holder = settings->customAdTypes().at(1);
    // The copy takes deviceName as its own value but shares the holder pointers, so a change
    // through either object's holders shows in both.
    auto *copy = new DeviceSettings(*settings);
    QCOMPARE(copy->deviceName, QStringLiteral("Changed"));
    QCOMPARE(copy->customAdTypes(), settings->customAdTypes());
    // Index 2 is holder 1, which the instance shares, so the instance also reads 0x16.
    copy->setCustomAdType(2, 0x16);
    QCOMPARE(settings->customAdTypes().at(1)->property("adType"), QVariant(0x16));
    copy->deviceName = "Copy only";
    QCOMPARE(settings->deviceName, QStringLiteral("Changed"));

    // Deleting the instance clears existingInstance, but the holder stays alive while the copy
    // still holds it; deleting the copy, its last holder, destroys it.
    delete settings;
    QVERIFY(!DeviceSettings::existingInstance());
    QVERIFY(holder);
    delete copy;
    QVERIFY(!holder);

    // The next call makes a new object with the defaults and new, unset holders.
    DeviceSettings *fresh = DeviceSettings::instance();
    QCOMPARE(fresh->deviceName, QStringLiteral("My Device"));
    QVERIFY(!fresh->customAdTypes().at(1)->property("adType").isValid());

    // A copy made from the instance and destroyed leaves the instance.
    { DeviceSettings snapshot(*fresh); }
    QCOMPARE(DeviceSettings::existingInstance(), fresh);
    delete fresh;
}

void TestGapSettings::shortName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shortLength");
    QTest::addColumn<QByteArray>("shortName");
    QTest::addColumn<int>("nameBytes");

    // shortName holds the first shortLength characters in UTF-8; a cut at or beyond the name's
    // length returns the whole name.
    QTest::newRow("ASCII") << "My Device" << 6 << QByteArray("My Dev") << 9;
    QTest::newRow("longer than the name") << "My Device" << 20 << QByteArray("My Device") << 9;
    QTest::newRow("exactly the name") << "Tag" << 3 << QByteArray("Tag") << 3;
    // Characters are counted for the cut, bytes for the length.
    QTest::newRow("umlauts") << QStringLiteral("Grüße") << 3 << QByteArray("Gr\xc3\xbc") << 7;
    // Grüße cut at 3 keeps G, r and ü, which is 4 bytes because ü takes two, and the whole name is
    // 7 bytes because ß also takes two; here each of the 7 characters takes three bytes, so 2
    // characters give 6 bytes and the whole name 21.
    QTest::newRow("three-byte letters") << QStringLiteral("日本語デバイス") << 2 << QByteArray("\xe6\x97\xa5\xe6\x9c\xac")
                                         << 21;
    // A cut of zero or below gives an empty array, while nameBytes still counts the full name.
    QTest::newRow("zero") << "My Device" << 0 << QByteArray() << 9;
    QTest::newRow("negative") << "My Device" << -1 << QByteArray() << 9;
    QTest::newRow("empty name") << "" << 6 << QByteArray() << 0;
}

void TestGapSettings::shortName()
{
    QFETCH(QString, name);
    QFETCH(int, shortLength);
    QFETCH(QByteArray, shortName);
    DeviceSettings settings;
    settings.deviceName = name;
    settings.deviceNameShortLength = shortLength;
    // shortNameLength must equal the byte size of the cut, not its character count.
    QCOMPARE(settings.shortName(), shortName);
    QCOMPARE(settings.shortNameLength(), shortName.size());
    QCOMPARE(DeviceSettings::toUtf8(name), name.toUtf8());
    QTEST(DeviceSettings::utf8Length(name), "nameBytes");
}

void TestGapSettings::conversions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("result");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Interval units are 1.25 ms, and only 7.5 to 4000 ms (6 to 3200 units) is accepted; anything
    // else, NaN included, gives -1. 8.74 ms is 6.992 units and gives 6, so the fraction is
    // dropped, not rounded.
    QTest::newRow("interval 7.4 ms") << "connectionIntervalToUnits" << 7.4 << -1.0;
    QTest::newRow("interval 7.5 ms") << "connectionIntervalToUnits" << 7.5 << 6.0;
    QTest::newRow("interval 8.74 ms") << "connectionIntervalToUnits" << 8.74 << 6.0;
    QTest::newRow("interval 100 ms") << "connectionIntervalToUnits" << 100.0 << 80.0;
    QTest::newRow("interval 4000 ms") << "connectionIntervalToUnits" << 4000.0 << 3200.0;
    QTest::newRow("interval 4000.5 ms") << "connectionIntervalToUnits" << 4000.5 << -1.0;
    QTest::newRow("interval NaN") << "connectionIntervalToUnits" << nan << -1.0;
    // This direction has no range check: 65535 units times 1.25 gives 81918.75 ms.
    QTest::newRow("interval 6 units") << "connectionIntervalToMs" << 6.0 << 7.5;
    QTest::newRow("interval 65535 units") << "connectionIntervalToMs" << 65535.0 << 81918.75;
    // Rounding goes down to whole units: 8.74 becomes 7.5, 8.75 is exactly 7 units and stays, and
    // 1.2 gives 0 rather than -1 even though it is below the range.
    QTest::newRow("round 8.74 ms") << "roundConnectionInterval" << 8.74 << 7.5;
    QTest::newRow("round 8.75 ms") << "roundConnectionInterval" << 8.75 << 8.75;
    QTest::newRow("round 1.2 ms") << "roundConnectionInterval" << 1.2 << 0.0;
    // Timeout units are 10 ms, within 100 to 32000 ms; 155 ms is 15.5 units and gives 15, and the
    // reverse direction multiplies by 10 with no range check.
    QTest::newRow("timeout 99.9 ms") << "supervisionTimeoutToUnits" << 99.9 << -1.0;
    QTest::newRow("timeout 100 ms") << "supervisionTimeoutToUnits" << 100.0 << 10.0;
    QTest::newRow("timeout 155 ms") << "supervisionTimeoutToUnits" << 155.0 << 15.0;
    QTest::newRow("timeout 32000 ms") << "supervisionTimeoutToUnits" << 32000.0 << 3200.0;
    QTest::newRow("timeout 32000.1 ms") << "supervisionTimeoutToUnits" << 32000.1 << -1.0;
    QTest::newRow("timeout 10 units") << "supervisionTimeoutToMs" << 10.0 << 100.0;
    QTest::newRow("timeout 65535 units") << "supervisionTimeoutToMs" << 65535.0 << 655350.0;
}

void TestGapSettings::conversions()
{
    QFETCH(QString, function);
    QFETCH(double, input);
    double result = 0;
    // The ms directions take quint16, so the input is cast; QTEST compares the doubles with Qt's
    // fuzzy comparison.
    if (function == "connectionIntervalToUnits")
        result = connectionIntervalToUnits(input);
    else if (function == "connectionIntervalToMs")
        result = connectionIntervalToMs(quint16(input));
    else if (function == "roundConnectionInterval")
        result = roundConnectionInterval(input);
    else if (function == "supervisionTimeoutToUnits")
        result = supervisionTimeoutToUnits(input);
    else if (function == "supervisionTimeoutToMs")
        result = supervisionTimeoutToMs(quint16(input));
    else
        QFAIL("unknown function");
    QTEST(result, "result");
}

void TestGapSettings::maxSlaveLatency_data()
{
    QTest::addColumn<int>("maximumInterval");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("latency");

    // Interval units of 1.25 ms, timeout units of 10 ms.
    QTest::newRow("1000 ms over 100 ms, exact") << 80 << 100 << 8;
    // 80 units are 100 ms and 100 units are 1000 ms, which is ten intervals and gives 8; 105 units
    // are 1050 ms, 10.5 intervals, and give 9. The rows fit the ratio rounded up, minus two, held
    // between 0 and 255.
    QTest::newRow("1050 ms over 100 ms") << 80 << 105 << 9;
    QTest::newRow("no specific interval") << 0xFFFF << 100 << 255;
    QTest::newRow("no specific timeout") << 80 << 0xFFFF << 255;
    // Two intervals or fewer, including 1.5 intervals and no timeout at all, give 0 and never a
    // negative latency.
    QTest::newRow("exactly two intervals") << 80 << 20 << 0;
    QTest::newRow("between one and two intervals") << 80 << 15 << 0;
    QTest::newRow("exactly one interval") << 80 << 10 << 0;
    QTest::newRow("shorter than one interval") << 80 << 5 << 0;
    QTest::newRow("no timeout at all") << 80 << 0 << 0;
    // An interval of 0 gives 255, the same as the 0xFFFF rows.
    QTest::newRow("interval 0") << 0 << 100 << 255;
    // 10 units are 12.5 ms and 321 units are 3210 ms, 256.8 intervals, which gives 255; 5 and 161
    // units give 257.6 intervals, which would be 256 and is held at 255.
    QTest::newRow("256 intervals and a bit") << 10 << 321 << 255;
    QTest::newRow("257 intervals and a bit") << 5 << 161 << 255;
    QTest::newRow("257 intervals, exact") << 8 << 257 << 255;
    QTest::newRow("258 intervals, exact") << 8 << 258 << 255;
    QTest::newRow("4266 intervals") << 6 << 3200 << 255;
}

void TestGapSettings::maxSlaveLatency()
{
    QFETCH(int, maximumInterval);
    QFETCH(int, timeout);
    DeviceSettings settings;
    // Both fields are quint16, so the row values are cast; the result is cast to int to match the
    // column type.
    settings.maximumConnectionInterval = quint16(maximumInterval);
    settings.timeoutMultiplier = quint16(timeout);
    QTEST(int(settings.maxSlaveLatency()), "latency");
}

QTEST_GUILESS_MAIN(TestGapSettings)
#include "tst_gapsettings.moc"
