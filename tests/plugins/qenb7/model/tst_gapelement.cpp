// The Gapsettings element of the profile file as DeviceSettings writes and
// reads it: children, spellings and number forms, conversions and their
// messages, service references by file version, custom AD types, and
// input that breaks off.
#include "devicesettings.h"
#include "modeltestsupport.h"
#include "profiletestsupport.h"

#include <QtTest>

#include <functional>

using namespace modeltest;
using namespace profiletest;

namespace {

using ReadResult = LoggedResult;

// Writes the Gapsettings start and end tags around writeToXML's output and returns the bytes, for
// comparison with the golden file or for searching.
QByteArray gapElement(const DeviceSettings &settings)
{
    return written([&](QXmlStreamWriter *writer) {
        writer->writeStartElement(QStringLiteral("Gapsettings"));
        settings.writeToXML(writer);
        writer->writeEndElement();
    });
}

// version defaults to 3, that is file version 1.3; serviceReferences passes the other versions.
ReadResult readGap(DeviceSettings *settings, const QByteArray &document, int version = 3)
{
    auto reader = readerAt(document);
    return withLog([&](QTextStream *log) { return settings->readFromXML(reader.get(), version, log); });
}

// One field of the settings as a number, by its element name.
qint64 field(DeviceSettings &s, const QString &element)
{
    // Every lambda captures s by reference and is called at once, so it reads the field as it
    // stands after the read.
    const QMap<QString, std::function<qint64()>> fields = {
        {"DeviceNameWriteLength", [&] { return s.deviceNameWriteLength(); }},
        {"DeviceNameShortLength", [&] { return s.deviceNameShortLength; }},
        {"SecurityLevel", [&] { return s.securityLevel; }},
        {"BondTimeout", [&] { return s.bondTimeout(); }},
        {"SecurityRequestDelay", [&] { return s.securityRequestDelay(); }},
        {"MaximumKeySize", [&] { return s.maximumKeySize; }},
        {"AdvertisingDataGeneralBitmap", [&] { return *s.advertisingBitmap(0, 0); }},
        {"AdvertisingDataBrodcastScanResponseBitmapCustom", [&] { return s.customBitmapValue(2, 1); }},
        {"TxPowerLevelOffset", [&] { return s.txPowerLevelOffset(); }},
        {"MinimumConnectionInterval", [&] { return s.minimumConnectionInterval; }},
        {"SlaveLatency", [&] { return s.slaveLatency; }},
        {"TimeoutMultipler", [&] { return s.timeoutMultiplier; }},
    };
    // An element with no entry returns -999999, which no row expects, so a missing entry fails the
    // test instead of passing it.
    return fields.value(element, [] { return qint64(-999999); })();
}

// Lists each holder as type/value, with - where that property is not set, and joins them with
// spaces. For example, a holder with adType 22 and an empty adValue gives "22/".
QString customAdTypeText(const DeviceSettings &settings)
{
    QStringList texts;
    for (const QObject *holder : settings.customAdTypes()) {
        const QVariant type = holder->property("adType");
        const QVariant value = holder->property("adValue");
        texts << (type.isValid() ? type.toString() : "-") + "/" + (value.isValid() ? value.toString() : "-");
    }
    return texts.join(' ');
}

} // namespace

// init() adds two local services, one of them on a vendor base, and one remote service to the
// profile; cleanup() resets the model, so every test starts with the same three services.
class TestGapElement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void writtenElement();
    void readBack();
    void defaultsElement();
    void numbers_data();
    void numbers();
    void localPipeOnDeviceName_data();
    void localPipeOnDeviceName();
    void laterElementsWin();
    void serviceReferences_data();
    void serviceReferences();
    void customAdTypes_data();
    void customAdTypes();
    void notOnGapsettings();
    void brokenInput_data();
    void brokenInput();

private:
    // Advertises the two local services and solicits the remote one; writtenElement shows that
    // this fill writes exactly the golden element.
    void fill(DeviceSettings *settings) const
    {
        fillGapSettings(settings, {m_battery, m_sensor}, {m_alert});
    }

    // Set again by init() for each test.
    BaseUUID *m_vendor = nullptr;
    ServiceInstance *m_battery = nullptr;
    ServiceInstance *m_sensor = nullptr;
    ServiceInstance *m_alert = nullptr;
};

void TestGapElement::init()
{
    m_vendor = addVendorBase();
    AttributeServer *profile = AttributeServer::instance();
    m_battery = makeService("Battery", uuid("180f"), true);
    m_sensor = makeService("Sensor", uuid("0001", m_vendor), true);
    m_alert = makeService("Alert", uuid("1802"), false);
    for (ServiceInstance *service : {m_battery, m_sensor, m_alert})
        QVERIFY(profile->addService(service));
}

void TestGapElement::cleanup()
{
    resetModel();
}

void TestGapElement::cleanupTestCase()
{
    delete BaseUUIDs::instance();
}

// The 32 children in their order and with the file's own spellings;
// bitmaps in lower-case hexadecimal, the rest in decimal.
void TestGapElement::writtenElement()
{
    DeviceSettings *settings = DeviceSettings::instance();
    fill(settings);
    // fill sets the fields of the shared settings before they are written and compared byte for
    // byte.
    QCOMPARE(gapElement(*settings), goldenFile("gapsettings.xml").trimmed());
}

// Read into fresh settings, the golden element gives the same fields and
// writes the same bytes.
void TestGapElement::readBack()
{
    DeviceSettings expected;
    fill(&expected);
    DeviceSettings *settings = DeviceSettings::instance();
    // The golden file is read without trimming.
    const ReadResult result = readGap(settings, goldenFile("gapsettings.xml"));
    QVERIFY(result.ok);
    QCOMPARE(result.log, QString());
    // Spot checks: the TX offset, the appearance, the advertise and solicit lists resolved back to
    // the same instances, and the two custom AD holders.
    QCOMPARE(int(settings->txPowerLevelOffset()), -4);
    QCOMPARE(settings->appearance.value(), QStringLiteral("0c41"));
    QCOMPARE(settings->servicesToAdvertise, (QList<ServiceInstance *>{m_battery, m_sensor}));
    QCOMPARE(settings->servicesToSolicit, QList<ServiceInstance *>{m_alert});
    // Types appear in decimal, 255 and 22, although the file writes them as hexadecimal.
    QCOMPARE(customAdTypeText(*settings), QStringLiteral("255/0a0b0c 22/"));
    QCOMPARE(gapElement(*settings), goldenFile("gapsettings.xml").trimmed());
}

// Holders that were never given a type or value write an empty
// CustomAdTypes element; a holder with a value only gets type 0.
void TestGapElement::defaultsElement()
{
    // A settings object built here, not the shared instance, writes the defaults: TimeoutMultipler
    // 65535 last and no ServiceToAdvertise element.
    DeviceSettings settings;
    const QByteArray element = gapElement(settings);
    QVERIFY(element.endsWith("<TimeoutMultipler>65535</TimeoutMultipler>\n    <CustomAdTypes/>\n</Gapsettings>"));
    QVERIFY(!element.contains("ServiceToAdvertise"));
    // A value alone on holder 2 is enough for that holder to be written, with Type 0.
    settings.setCustomAdValue(2, "01");
    QVERIFY(gapElement(settings).contains("<CustomAdTypes>\n        <AdType index=\"2\">\n            <Type>0</Type>\n"
                                          "            <Value>01</Value>\n        </AdType>\n    </CustomAdTypes>"));
}

void TestGapElement::numbers_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("reported");

    // Worked numbers: TX power 200 keeps its low 8 bits as a signed value, 200 - 256 = -56.
    // Interval 70000 keeps 16 bits, 70000 - 65536 = 4464, and -1 gives 65535. Request delay 300
    // gives 300 - 256 = 44. TX power 40000 is beyond 16 bits, so it stores 0 with a message.
    // Hexadecimal is read only for bitmaps.
    QTest::newRow("bitmap in hexadecimal") << "AdvertisingDataGeneralBitmap" << "4A0" << qint64(0x4a0) << false;
    QTest::newRow("bitmap not hexadecimal") << "AdvertisingDataGeneralBitmap" << "zz" << qint64(0) << true;
    QTest::newRow("bitmap empty") << "AdvertisingDataGeneralBitmap" << "" << qint64(0) << true;
    QTest::newRow("custom bitmap keeps 8 bits") << "AdvertisingDataBrodcastScanResponseBitmapCustom" << "1ff"
                                                << qint64(0xff) << false;
    QTest::newRow("custom bitmap not a number") << "AdvertisingDataBrodcastScanResponseBitmapCustom" << "g"
                                                << qint64(0) << true;
    QTest::newRow("TX power -4") << "TxPowerLevelOffset" << "-4" << qint64(-4) << false;
    QTest::newRow("TX power low 8 bits") << "TxPowerLevelOffset" << "200" << qint64(-56) << false;
    QTest::newRow("TX power beyond 16 bits") << "TxPowerLevelOffset" << "40000" << qint64(0) << true;
    QTest::newRow("TX power in hexadecimal") << "TxPowerLevelOffset" << "0x10" << qint64(0) << true;
    QTest::newRow("interval no specific value") << "MinimumConnectionInterval" << "65535" << qint64(65535) << false;
    QTest::newRow("interval low 16 bits") << "MinimumConnectionInterval" << "70000" << qint64(4464) << false;
    QTest::newRow("interval -1") << "MinimumConnectionInterval" << "-1" << qint64(65535) << false;
    QTest::newRow("interval not a number") << "MinimumConnectionInterval" << "7.5" << qint64(0) << true;
    QTest::newRow("timeout not a number") << "TimeoutMultipler" << "x" << qint64(0) << true;
    QTest::newRow("slave latency not a number") << "SlaveLatency" << "four" << qint64(0) << true;
    QTest::newRow("security level not a number") << "SecurityLevel" << "high" << qint64(0) << true;
    QTest::newRow("key size not a number") << "MaximumKeySize" << "16 bytes" << qint64(0) << true;
    // BondTimeout and the two device name lengths store 0 without any message.
    QTest::newRow("bond timeout silent") << "BondTimeout" << "abc" << qint64(0) << false;
    QTest::newRow("request delay low 8 bits") << "SecurityRequestDelay" << "300" << qint64(44) << false;
    QTest::newRow("write length silent") << "DeviceNameWriteLength" << "-" << qint64(0) << false;
    QTest::newRow("short length silent") << "DeviceNameShortLength" << "six" << qint64(0) << false;
}

// Numbers are stored into the field's width; a text that does not convert
// stores 0, and for most fields reports once after its element.
void TestGapElement::numbers()
{
    QFETCH(QString, element);
    QFETCH(QString, text);
    QFETCH(bool, reported);
    DeviceSettings *settings = DeviceSettings::instance();
    // The Name After that follows shows the read goes on past a failed conversion; toHtmlEscaped
    // keeps any row text from being read as markup.
    const QByteArray document = QStringLiteral("<Gapsettings><%1>%2</%1><Name>After</Name></Gapsettings>")
                                    .arg(element, text.toHtmlEscaped())
                                    .toUtf8();
    const ReadResult result = readGap(settings, document);
    QVERIFY(result.ok);
    QTEST(field(*settings, element), "value");
    // A failed conversion logs this fixed message exactly once.
    QCOMPARE(result.log, reported ? logLine(QStringLiteral("DeviceSettings: A conversion failed in devecisettings readFromXML()"))
                                  : QString());
    QCOMPARE(settings->deviceName, QStringLiteral("After"));
}

void TestGapElement::localPipeOnDeviceName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("log");

    // Only true or false are accepted, in any letter case. The text is not trimmed, so " true" is
    // unknown. Unknown or empty text sets false and logs the text as it was read.
    QTest::newRow("true") << "true" << true << "";
    QTest::newRow("TRUE") << "TRUE" << true << "";
    QTest::newRow("False") << "False" << false << "";
    QTest::newRow("yes") << "yes" << false << "Unknown string in LocalPipeOnDeviceName: yes";
    QTest::newRow("true with a blank") << " true" << false << "Unknown string in LocalPipeOnDeviceName:  true";
    QTest::newRow("empty") << "" << false << "Unknown string in LocalPipeOnDeviceName: ";
}

void TestGapElement::localPipeOnDeviceName()
{
    QFETCH(QString, text);
    DeviceSettings *settings = DeviceSettings::instance();
    // Set to true first, so a false result shows the read changed it.
    settings->setLocalPipeOnDeviceName(true);
    const ReadResult result = readGap(
        settings, "<Gapsettings><LocalPipeOnDeviceName>" + text.toUtf8() + "</LocalPipeOnDeviceName></Gapsettings>");
    QVERIFY(result.ok);
    QTEST(settings->localPipeOnDeviceName(), "on");
    QFETCH(QString, log);
    QCOMPARE(result.log, logLine(log));
}

// Elements come in any order, a later one wins, and unknown ones are
// passed over wherever they stand.
void TestGapElement::laterElementsWin()
{
    DeviceSettings *settings = DeviceSettings::instance();
    // Unknown is skipped together with its nested child, and reading resumes at the Name that
    // follows.
    const ReadResult result = readGap(settings, "<Gapsettings><SlaveLatency>3</SlaveLatency><Name>First</Name>"
                                                "<Unknown><Deep/></Unknown><Name>Second</Name>"
                                                "<SlaveLatency>5</SlaveLatency></Gapsettings>");
    QVERIFY(result.ok);
    QCOMPARE(settings->deviceName, QStringLiteral("Second"));
    QCOMPARE(settings->slaveLatency, 5);
}

void TestGapElement::serviceReferences_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("advertised");
    QTest::addColumn<QStringList>("solicited");

    // The vendor UUID carries its base and base name as attributes and resolves to m_sensor.
    const QByteArray vendor = "<Uuid BaseUUID=\"6E400000B5A3F393E0A9E50E24DCCA9E\" BaseUUIDName=\"Vendor\">0001</Uuid>";
    QTest::newRow("local service advertised")
        << 3 << QByteArray("<ServiceToAdvertise><Uuid>180F</Uuid></ServiceToAdvertise>") << QStringList{"Battery"}
        << QStringList();
    QTest::newRow("vendor service advertised")
        << 3 << "<ServiceToAdvertise>" + vendor + "</ServiceToAdvertise>" << QStringList{"Sensor"} << QStringList();
    // Advertising looks only at local services and soliciting only at remote ones, so a UUID held
    // only by the other kind is dropped without a message.
    QTest::newRow("only a remote service has the UUID")
        << 3 << QByteArray("<ServiceToAdvertise><Uuid>1802</Uuid></ServiceToAdvertise>") << QStringList()
        << QStringList();
    QTest::newRow("remote service solicited")
        << 3 << QByteArray("<SercieToSolicitate><Uuid>1802</Uuid></SercieToSolicitate>") << QStringList()
        << QStringList{"Alert"};
    QTest::newRow("only a local service has the UUID")
        << 3 << QByteArray("<SercieToSolicitate><Uuid>180f</Uuid></SercieToSolicitate>") << QStringList()
        << QStringList();
    // Each ServiceToAdvertise appends a service in document order, with duplicates kept.
    QTest::newRow("entries append")
        << 2 << "<ServiceToAdvertise>" + vendor + "</ServiceToAdvertise><ServiceToAdvertise><Uuid>180f</Uuid>"
                "</ServiceToAdvertise><ServiceToAdvertise><Uuid>180f</Uuid></ServiceToAdvertise>"
        << QStringList{"Sensor", "Battery", "Battery"} << QStringList();
    // In 1.0 the UUID is the element's text; 180F finds the service registered as 180f.
    QTest::newRow("1.0 names the service by text")
        << 0 << QByteArray("<ServiceToAdvertise>180F</ServiceToAdvertise><SercieToSolicitate>1802</SercieToSolicitate>")
        << QStringList{"Battery"} << QStringList{"Alert"};
    // 1.1 takes the first Uuid child and passes over other children such as Note; a second Uuid is
    // ignored.
    QTest::newRow("1.1 takes the first Uuid inside")
        << 1 << QByteArray("<ServiceToAdvertise><Note/><Uuid>180f</Uuid><Uuid>0001</Uuid></ServiceToAdvertise>")
        << QStringList{"Battery"} << QStringList();
    QTest::newRow("1.1 without Uuid")
        << 1 << QByteArray("<ServiceToAdvertise>180f</ServiceToAdvertise>") << QStringList() << QStringList();
    // Version 4 has no case of its own, so the references are passed over without a message.
    QTest::newRow("unknown version passes over")
        << 4 << QByteArray("<ServiceToAdvertise><Uuid>180f</Uuid></ServiceToAdvertise>") << QStringList()
        << QStringList();
}

void TestGapElement::serviceReferences()
{
    QFETCH(int, version);
    QFETCH(QByteArray, content);
    DeviceSettings *settings = DeviceSettings::instance();
    const ReadResult result = readGap(settings, "<Gapsettings>" + content + "</Gapsettings>", version);
    QVERIFY(result.ok);
    QCOMPARE(result.log, QString());
    QStringList advertised;
    for (const ServiceInstance *service : settings->servicesToAdvertise)
        advertised << service->service()->name();
    QStringList solicited;
    for (const ServiceInstance *service : settings->servicesToSolicit)
        solicited << service->service()->name();
    QTEST(advertised, "advertised");
    QTEST(solicited, "solicited");
}

void TestGapElement::customAdTypes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("holders");

    // Holder indexes run from 1 to 2, and AdType children may come in any order. Type is
    // hexadecimal and keeps 8 bits, so 1ff gives ff = 255. A type that is not a number leaves the
    // type unset but the value is still read. An index of 0, of 3, one that is missing or one that
    // is not a number skips that AdType.
    QTest::newRow("both") << QByteArray("<AdType index=\"2\"><Value>0102</Value><Type>ff</Type></AdType>"
                                        "<AdType index=\"1\"><Type>16</Type><Value>aa</Value></AdType>")
                          << "22/aa 255/0102";
    QTest::newRow("type keeps 8 bits") << QByteArray("<AdType index=\"1\"><Type>1ff</Type></AdType>") << "255/- -/-";
    QTest::newRow("type not a number") << QByteArray("<AdType index=\"1\"><Type>zz</Type><Value>01</Value></AdType>")
                                       << "-/01 -/-";
    QTest::newRow("index not a number") << QByteArray("<AdType index=\"one\"><Type>01</Type></AdType>"
                                                      "<AdType index=\"2\"><Type>02</Type></AdType>")
                                        << "-/- 2/-";
    QTest::newRow("index 3 passed over") << QByteArray("<AdType index=\"3\"><Type>01</Type></AdType>") << "-/- -/-";
    QTest::newRow("index 0 passed over") << QByteArray("<AdType index=\"0\"><Value>01</Value></AdType>") << "-/- -/-";
    QTest::newRow("without index") << QByteArray("<AdType><Type>01</Type></AdType>") << "-/- -/-";
    QTest::newRow("empty") << QByteArray() << "-/- -/-";
}

void TestGapElement::customAdTypes()
{
    QFETCH(QByteArray, content);
    DeviceSettings *settings = DeviceSettings::instance();
    const ReadResult result = readGap(
        settings, "<Gapsettings><CustomAdTypes>" + content + "</CustomAdTypes><Name>After</Name></Gapsettings>");
    QVERIFY(result.ok);
    QTEST(customAdTypeText(*settings), "holders");
    QCOMPARE(settings->deviceName, QStringLiteral("After"));
}

void TestGapElement::notOnGapsettings()
{
    DeviceSettings *settings = DeviceSettings::instance();
    const ReadResult result = readGap(settings, "<Hardwaresettings><Name>x</Name></Hardwaresettings>");
    QVERIFY(!result.ok);
    QCOMPARE(result.log, logLine(QStringLiteral("DeviceSettings::readFromXML: expected \"gapsettings\" but got Hardwaresettings")));
    // Nothing was read from the wrong element, so deviceName keeps its earlier value.
    QCOMPARE(settings->deviceName, QStringLiteral("My Device"));
}

void TestGapElement::brokenInput_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("name");

    // name is what deviceName holds after the failed read: Cut when the Name came before the
    // break, and the earlier My Device otherwise.
    QTest::newRow("ends inside") << QByteArray("<Gapsettings><Name>Cut</Name><SlaveLatency>") << "Cut";
    QTest::newRow("ends inside CustomAdTypes")
        << QByteArray("<Gapsettings><Name>Cut</Name><CustomAdTypes><AdType index=\"1\"><Type>01") << "Cut";
    QTest::newRow("ends inside a service reference")
        << QByteArray("<Gapsettings><Name>Cut</Name><ServiceToAdvertise><Note>") << "Cut";
    QTest::newRow("tags do not match") << QByteArray("<Gapsettings><Name>Cut</Name><A></B></Gapsettings>") << "Cut";
    // An element inside a number element also ends the read with false.
    QTest::newRow("element inside a number")
        << QByteArray("<Gapsettings><Name>Cut</Name><SlaveLatency><b/></SlaveLatency></Gapsettings>") << "Cut";
    QTest::newRow("tags do not match in CustomAdTypes")
        << QByteArray("<Gapsettings><CustomAdTypes><AdType index=\"1\"></Type></CustomAdTypes></Gapsettings>")
        << "My Device";
}

// Input that ends or breaks before the end tag ends the read with false;
// what was read stays.
void TestGapElement::brokenInput()
{
    QFETCH(QByteArray, document);
    DeviceSettings *settings = DeviceSettings::instance();
    QVERIFY(!readGap(settings, document).ok);
    QTEST(settings->deviceName, "name");
}

QTEST_GUILESS_MAIN(TestGapElement)
#include "tst_gapelement.moc"
