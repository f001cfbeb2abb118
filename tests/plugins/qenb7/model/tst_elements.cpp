// The Service and Characteristic elements of the profile file, as service
// and characteristic instances write and read them in file versions 1.0
// to 1.3.
#include "modeltestsupport.h"
#include "presentationformat.h"
#include "profiletestsupport.h"

#include <QtTest>

using namespace modeltest;
using namespace profiletest;

namespace {

using G = QenB7Globals;

using ReadResult = LoggedResult;

QByteArray serviceElement(const ServiceInstance *service)
{
    return written([&](QXmlStreamWriter *writer) { service->writeToXML(writer); });
}

// Reads the first Service element of the document into a new instance;
// the instance is handed over when the read succeeds.
ReadResult readService(const QByteArray &document, int version, ServiceInstance **read = nullptr)
{
    auto *service = new ServiceInstance(nullptr);
    auto reader = readerAt(document);
    // withLog gives readFromXML a text stream and returns its boolean result together with
    // everything written to that stream, which the tests compare with logLine() of the expected
    // message.
    const ReadResult result = withLog([&](QTextStream *log) { return service->readFromXML(reader.get(), version, log); });
    if (read && result.ok)
        *read = service;
    else
        delete service;
    return result;
}

// The caller owns the instance, mostly one on the stack, so nothing is deleted here even when the
// read fails; the result is the same ok and log pair as readService gives.
ReadResult readCharacteristic(CharacteristicInstance *instance, const QByteArray &document, int version)
{
    auto reader = readerAt(document);
    return withLog([&](QTextStream *log) { return instance->readFromXML(reader.get(), version, log); });
}

} // namespace

// Each test gets its model from init() and loses it in cleanup() through resetModel(), so no
// services or characteristics pass from one test to the next. m_deviceName and m_battery are
// library templates, and reads of versions 1.0 to 1.2 look their UUIDs up among them.
class TestElements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void writtenElement();
    void roundTrip();
    void serviceAttributes_data();
    void serviceAttributes();
    void messages_data();
    void messages();
    void templatesOfOlderVersions();
    void childBeforeUuidPassedOver();
    void periods();
    void descriptorDefaults();
    void cutOffElements_data();
    void cutOffElements();
    void maxDataLengthWithinTheEditorsLimits_data();
    void maxDataLengthWithinTheEditorsLimits();
    void serviceIncludingItselfRefused();

private:
    // Template for 2a00 with value 4142 and one Range descriptor. Older versions read a copy of
    // it, and templatesOfOlderVersions checks that the template is unchanged after the copy is
    // deleted.
    Characteristic *m_deviceName = nullptr;
    // Template for 180f that lists m_deviceName as mandatory; a version 1.0 read uses this object
    // itself as the service.
    Service *m_battery = nullptr;
};

void TestElements::init()
{
    m_deviceName = newCharacteristic("Device Name", uuid("2a00"));
    m_deviceName->setValue("4142");
    // The single descriptor has default "00"; childBeforeUuidPassedOver expects this default to
    // survive a Descriptor default that comes before the Uuid in the file.
    m_deviceName->addProfileDescriptor(new ProfileDescriptor(m_deviceName, "Range", uuid("2906"), "00", 2, 1));
    Characteristics::instance()->addCharacteristic(m_deviceName, true);
    m_battery = newService("Battery", uuid("180f"));
    // templatesOfOlderVersions expects this mandatory list on the read service, whether that
    // service is the template itself or a copy of it.
    m_battery->setMandatoryCharacteristics({m_deviceName});
    Services::instance()->addService(m_battery, true);
}

void TestElements::cleanup()
{
    // Clears the profile and the model, so the next init() starts from nothing.
    resetModel();
}

void TestElements::cleanupTestCase()
{
    // BaseUUIDs is a singleton that addVendorBase adds vendor bases to; it is deleted only here,
    // after the last test.
    delete BaseUUIDs::instance();
}

// The children in their fixed order, byte for byte.
void TestElements::writtenElement()
{
    // The vendor base makes uuid("0001", vendor) a vendor-based UUID, so the golden element also
    // shows how a UUID on a non-default base is written.
    BaseUUID *vendor = addVendorBase();
    AttributeServer *profile = AttributeServer::instance();
    ServiceInstance *included = makeService("Included", uuid("1830"), true);
    profile->addService(included);
    // The & in this name and the < > in the user description below make the golden file check
    // escaping as well.
    ServiceInstance *service = makeService("Sensor & Co", uuid("0001", vendor), true);
    service->setPrimary(false);
    profile->addService(service);
    // setIncludedServices reports whether the include was taken; the test stops here if it was
    // not, because the golden element includes that service.
    QVERIFY(service->setIncludedServices({included}));
    CharacteristicInstance *local = addCharacteristic(service, "Level", uuid("2a19"), G::Read | G::Notify | G::Broadcast,
                                                      true, false);
    Characteristic *characteristic = local->characteristic();
    characteristic->setValue("64");
    characteristic->setUserDescription("Battery <level>");
    characteristic->setUsePresentationFormat(true);
    characteristic->presentationFormat->setFormat(3);
    characteristic->presentationFormat->setExponent(-2);
    // Set on the field directly, so the golden file shows MaxDataLength 4 next to length type 2.
    characteristic->storedMaxDataLength = 4;
    characteristic->setAttributeLenType(2);
    local->setForceOpen(true);
    // A fractional read period and a many-digit Broadcast period fix in the golden file how
    // periods are formatted when written.
    local->readPeriod = 1000.5;
    local->setPeriodForProperty(G::Broadcast, 12.3456789);
    local->setPeriodForProperty(G::Notify, 100);
    ProfileDescriptor *descriptor = addDescriptor(local, "Range", uuid("2906"), G::Write);
    descriptor->setHasSetPipe(true);
    // A remote service (false) is written after the local one and joined to it with a newline,
    // matching the two elements in the golden file.
    ServiceInstance *remote = makeService("Remote", uuid("1831"), false);
    profile->addService(remote);
    addCharacteristic(remote, "Peer", uuid("2a20"), G::Read | G::Indicate);

    QCOMPARE(serviceElement(service) + "\n" + serviceElement(remote), goldenFile("service-elements.xml").trimmed());
}

// Written in version 1.3 and read back, every service and characteristic
// field comes back, and writing again gives the same bytes.
void TestElements::roundTrip()
{
    AttributeServer *profile = AttributeServer::instance();
    BaseUUID *vendor = addVendorBase();
    // Both services here are remote, the opposite of writtenElement.
    ServiceInstance *included = makeService("Included", uuid("1832"), false);
    profile->addService(included);
    ServiceInstance *service = makeService("Main", uuid("0002", vendor), false);
    service->setPrimary(false);
    profile->addService(service);
    QVERIFY(service->setIncludedServices({included}));
    // SignedWrite is set here, but the properties compared after reading lack it, so that property
    // does not come back through a 1.3 write and read.
    CharacteristicInstance *instance = addCharacteristic(service, "Peer", uuid("0003", vendor),
                                                         G::Read | G::Write | G::Indicate | G::SignedWrite);
    instance->setAckIsAuto(false);
    instance->setPeriodForProperty(G::Indicate, 0.25);
    instance->characteristic()->setUserDescription("Peer data");
    addDescriptor(instance, "Config", uuid("2902"), G::Read | G::Write);
    // Sorting fixes the order in which the services are written. The included service has to come
    // first in the document, because an include is looked up among services already read; the
    // "included service not read yet" row of messages shows the failure otherwise.
    profile->sortServices();

    const QByteArray document = "<Profile>" + serviceElement(included) + serviceElement(service) + "</Profile>";
    // After resetModel only the document is left to rebuild the services from; the vendor base is
    // still found afterwards by its index, as checked below.
    resetModel();
    AttributeServer *back = AttributeServer::instance();
    auto reader = readerAt(document, "Service");
    QList<ServiceInstance *> read;
    // The loop expects the reader to stand on the first Service element. After each read,
    // readNextStartElement moves to the next sibling, and the loop ends at the closing Profile
    // tag.
    while (reader->isStartElement() && reader->name() == QLatin1String("Service")) {
        auto *next = new ServiceInstance(nullptr);
        QString log;
        QTextStream stream(&log);
        QVERIFY(next->readFromXML(reader.get(), G::ProfileXMLVersion1_3, &stream));
        QCOMPARE(log, QString());
        // The service is added to the profile at once, so the second service can resolve its
        // include of the first.
        QVERIFY(back->addService(next));
        read << next;
        reader->readNextStartElement();
    }
    QCOMPARE(read.size(), 2);
    ServiceInstance *main = read.at(1);
    QCOMPARE(main->service()->name(), QStringLiteral("Main"));
    QVERIFY(!main->service()->isPredefined());
    // The base is stored as an index into the BaseUUIDs list, which kept the vendor base through
    // resetModel.
    QCOMPARE(main->uuid().indexOfBaseUUID(), BaseUUIDs::instance()->list().indexOf(vendor));
    QVERIFY(!main->isLocal());
    QVERIFY(!main->isPrimary());
    QCOMPARE(main->includedServices(), QList<ServiceInstance *>{read.at(0)});
    CharacteristicInstance *peer = main->characteristicInstances().value(0);
    QVERIFY(peer);
    QCOMPARE(peer->serviceInstance(), main);
    // The read characteristic points back to the instance that read it.
    QCOMPARE(peer->characteristic()->instance(), peer);
    QCOMPARE(peer->properties, int(G::Read | G::Write | G::Indicate));
    QVERIFY(!peer->ackIsAuto());
    QCOMPARE(peer->periodForProperty(G::Indicate), 0.25);
    QCOMPARE(peer->characteristic()->profileDescriptors().size(), 1);
    // Pipes are derived: none until the profile numbers them.
    QVERIFY(peer->pipes().isEmpty());
    // Writing the read services again must give the original bytes, so nothing read is lost, added
    // or reordered.
    QCOMPARE("<Profile>" + serviceElement(read.at(0)) + serviceElement(main) + "</Profile>", document);
}

void TestElements::serviceAttributes_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("primary");
    QTest::addColumn<QString>("log");

    // PrimaryService is trimmed and compared without case. Text other than true or false, or a
    // missing attribute, makes the service primary and adds a message. Type is compared without
    // case but not trimmed, so only "local" in some letter case is local, and " local" or any
    // other word is remote.
    QTest::newRow("false in capitals with blanks") << QByteArray("Type=\"remote\" PrimaryService=\" FALSE \"") << false
                                                  << false << "";
    QTest::newRow("true") << QByteArray("Type=\"local\" PrimaryService=\"true\"") << true << true << "";
    QTest::newRow("other text")
        << QByteArray("Type=\"local\" PrimaryService=\"no\"") << true << true
        << "ServiceInstance::readFromXML: Invalid string for PrimaryService attribute. Setting serice instance to Primary.";
    QTest::newRow("absent")
        << QByteArray("Type=\"local\"") << true << true
        << "ServiceInstance::readFromXML: Did not find PrimaryService attribute. Setting service instance to Primary.";
    QTest::newRow("local in capitals") << QByteArray("Type=\"LOCAL\" PrimaryService=\"true\"") << true << true << "";
    QTest::newRow("local with a blank is remote")
        << QByteArray("Type=\" local\" PrimaryService=\"true\"") << false << true << "";
    QTest::newRow("any other type is remote") << QByteArray("Type=\"server\" PrimaryService=\"true\"") << false << true
                                              << "";
}

void TestElements::serviceAttributes()
{
    QFETCH(QByteArray, attributes);
    ServiceInstance *service = nullptr;
    // The Uuid child 180f finds m_battery's template. Version 1.2 reads the UUID from a child
    // element, not from an attribute.
    const ReadResult result = readService("<Service " + attributes + "><Uuid>180f</Uuid></Service>",
                                          G::ProfileXMLVersion1_2, &service);
    QVERIFY(result.ok);
    QFETCH(QString, log);
    QCOMPARE(result.log, logLine(log));
    QTEST(service->isLocal(), "local");
    QTEST(service->isPrimary(), "primary");
    // readService handed the instance over, so the test deletes it.
    delete service;
}

void TestElements::messages_data()
{
    // Versions are plain ints: 0 for 1.0 up to 3 for 1.3, as the row names show.
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("log");

    const QByteArray type = "Type=\"local\" PrimaryService=\"true\"";
    QTest::newRow("not a service") << 3 << QByteArray("<Characteristic/>") << false
                                   << "ServiceInstance::readFromXML: expected \"service\" but got Characteristic";
    QTest::newRow("service type missing") << 3 << QByteArray("<Service PrimaryService=\"true\"/>") << false
                                          << "ServiceInstance::readFromXML: service element is missing mandatory "
                                             "\"type\" attribute";
    QTest::newRow("service type empty") << 3 << QByteArray("<Service Type=\"\" PrimaryService=\"true\"/>") << false
                                        << "ServiceInstance::readFromXML: servic element has empty mandatory \"type\" "
                                           "attribute";
    // In 1.0 the service UUID is a Uuid attribute. From 1.1 on it is a child element, and the
    // message for an unknown UUID adds its base index.
    QTest::newRow("1.0 service uuid missing") << 0 << "<Service " + type + "/>" << false
                                              << "ServiceInstance::readFromXML: service element is missing mandatory "
                                                 "\"uuid\" attribute";
    QTest::newRow("1.0 service uuid empty") << 0 << "<Service Uuid=\"\" " + type + "/>" << false
                                            << "ServiceInstance::readFromXML: service element has empty mandatory "
                                               "\"uuid\" attribute";
    QTest::newRow("1.0 service unknown") << 0 << "<Service Uuid=\"1999\" " + type + "/>" << false
                                         << "ServiceInstance::readFromXML: no service declaration available for UUID "
                                            "1999";
    QTest::newRow("1.1 service unknown") << 1 << "<Service " + type + "><Uuid>1999</Uuid></Service>" << false
                                         << "ServiceInstance::readFromXML: no service declaration available for UUID: "
                                            "1999 base index:0";
    QTest::newRow("1.2 service without uuid") << 2 << "<Service " + type + "><Name>Battery</Name></Service>" << false
                                              << "ServiceInstance::readFromXML: service element is missing mandatory "
                                                 "\"Uuid\" element";
    // Written with an empty UUID, which does not read, it would make a
    // saved profile that does not open again.
    QTest::newRow("1.3 service without uuid") << 3 << "<Service " + type + "><Name>Battery</Name></Service>" << false
        << "ServiceInstance::readFromXML: service element is missing mandatory \"Uuid\" element";
    // A two-digit UUID fails inside the UUID reader, and that reader's message is the only line
    // logged.
    QTest::newRow("broken service uuid") << 3 << "<Service " + type + "><Uuid>18</Uuid></Service>" << false
                                         << "UUIDVireo:: uuid not valid after reading";
    // Includes are looked up among services already in the profile; this test adds none, so 180e
    // is not found and the read fails.
    QTest::newRow("included service not read yet")
        << 3 << "<Service " + type + "><Uuid>1999</Uuid><IncludedServices><Uuid>180e</Uuid></IncludedServices></Service>"
        << false << "ServiceInstance::readFromXML: Cound not find Service instance with uuid 180e base index:0";

    const QByteArray local = "<Service " + type + "><Uuid>180f</Uuid>";
    // SetPipe came in 1.2, so the same characteristic fails in 1.1 and reads without a message in
    // 1.2.
    QTest::newRow("set pipe in 1.1")
        << 1 << local + "<Characteristic><Uuid>2a00</Uuid><SetPipe>true</SetPipe></Characteristic></Service>" << false
        << "CharacteristicInstance::readFromXML: did not expect to read element for set pipe in this version of XML. "
           "Set pipe was not introduced before version 1.2";
    QTest::newRow("set pipe in 1.2")
        << 2 << local + "<Characteristic><Uuid>2a00</Uuid><SetPipe>true</SetPipe></Characteristic></Service>" << true
        << "";
    // From 1.2 on, Read is implicit: a Read element, even one holding false, only adds this
    // message, and the read succeeds.
    QTest::newRow("implicit read in 1.2")
        << 2 << local + "<Characteristic><Uuid>2a00</Uuid><Properties><Read>false</Read></Properties></Characteristic>"
        << true << "CharacteristicInstance: Read characteristic is set, but it is from XML version 1.2 assumed to be "
                   "implicit.";
    QTest::newRow("read of 1.1 is the set pipe, silently")
        << 1 << local + "<Characteristic><Uuid>2a00</Uuid><Properties><Read>true</Read></Properties></Characteristic>"
        << true << "";
    QTest::newRow("1.0 characteristic uuid missing")
        << 0 << "<Service Uuid=\"180f\" " + type + "><Characteristic/></Service>" << false
        << "CharacteristicInstance::readFromXML: characteristic element is missing mandatory \"uuid\" attribute";
    QTest::newRow("1.0 characteristic uuid empty")
        << 0 << "<Service Uuid=\"180f\" " + type + "><Characteristic Uuid=\"\"/></Service>" << false
        << "CharacteristicInstance::readFromXML: characteristic element has empty mandatory \"uuid\" attribute";
    QTest::newRow("1.0 characteristic unknown")
        << 0 << "<Service Uuid=\"180f\" " + type + "><Characteristic Uuid=\"2A99\"/></Service>" << false
        << "CharacteristicInstance::readFromXML: no characteristic declaration available for UUID 2A99";
    // The 1.1 message shows the UUID in lower case with its base index, while the 1.0 message
    // quotes the attribute as written (2A99).
    QTest::newRow("1.1 characteristic unknown")
        << 1 << local + "<Characteristic><Uuid>2A99</Uuid></Characteristic></Service>" << false
        << "CharacteristicInstance::readFromXML: no characteristic declaration available for UUID 2a99 base index:0";
    QTest::newRow("1.2 characteristic without uuid")
        << 2 << local + "<Characteristic><DefaultValue>00</DefaultValue></Characteristic></Service>" << false
        << "CharacteristicInstance::readFromXML: characteristic element is missing mandatory \"Uuid\" element";
    // Each faulty descriptor default fails the whole read: a missing Uuid attribute, an
    // IndexOfBaseUUID of -1, or an empty Uuid.
    QTest::newRow("descriptor default without uuid")
        << 3 << local + "<Characteristic><ProfileDescriptorDefaultValues><Descriptor>01</Descriptor>"
                        "</ProfileDescriptorDefaultValues></Characteristic></Service>"
        << false
        << "CharacteristicInstance::readProfileDescriptorDefaultsFromXml: descriptor element is missing mandatory uuid "
           "attribute";
    QTest::newRow("descriptor default on an undefined base")
        << 3 << local + "<Characteristic><ProfileDescriptorDefaultValues><Descriptor Uuid=\"2906\" IndexOfBaseUUID=\"-1\">"
                        "01</Descriptor></ProfileDescriptorDefaultValues></Characteristic></Service>"
        << false << "CharacteristicInstance:: uuid tries to use undefined vendor specific base.";
    QTest::newRow("descriptor default with empty uuid")
        << 3 << local + "<Characteristic><ProfileDescriptorDefaultValues><Descriptor Uuid=\"\">01</Descriptor>"
                        "</ProfileDescriptorDefaultValues></Characteristic></Service>"
        << false
        << "CharacteristicInstance::readProfileDescriptorDefaultsFromXML: descriptor element has empty mandatory "
           "\"uuid\" attribute";
}

// Each message is a line of the log.
void TestElements::messages()
{
    QFETCH(int, version);
    QFETCH(QByteArray, element);
    // No out-pointer is passed, so readService deletes the instance whatever the result.
    const ReadResult result = readService(element, version);
    QTEST(result.ok, "ok");
    QFETCH(QString, log);
    QCOMPARE(result.log, logLine(log));
}

// Version 1.0 names templates by attribute: the service refers to the
// library's own template, the characteristic is a copy. Versions 1.1 and
// 1.2 copy both; names in the file do not count.
void TestElements::templatesOfOlderVersions()
{
    // Version 0 gives the UUIDs as attributes and adds a descriptor named Own, while versions 1
    // and 2 use child elements. Each document gives the name Other, to show that names come from
    // the templates and not from the file.
    for (int version : {0, 1, 2}) {
        ServiceInstance *service = nullptr;
        const QByteArray element =
            version == 0 ? QByteArray("<Service Uuid=\"180F\" Type=\"local\"><Characteristic Uuid=\"2A00\">"
                                      "<Name>Other</Name><ProfileDescriptor Name=\"Own\"/></Characteristic></Service>")
                         : QByteArray("<Service Type=\"local\"><Name>Other</Name><Uuid>180F</Uuid><Characteristic>"
                                      "<Name>Other</Name><Uuid>2A00</Uuid></Characteristic></Service>");
        QVERIFY(readService(element, version, &service).ok);
        // Only the 1.0 read keeps the template object itself as its service.
        QCOMPARE(service->service() == m_battery, version == 0);
        QCOMPARE(service->service()->name(), QStringLiteral("Battery"));
        QCOMPARE(service->service()->mandatoryCharacteristics(), QList<Characteristic *>{m_deviceName});
        Characteristic *copy = service->characteristicInstances().value(0)->characteristic();
        QVERIFY(copy != m_deviceName);
        QCOMPARE(copy->name(), QStringLiteral("Device Name"));
        QCOMPARE(copy->value(), QStringLiteral("4142"));
        // In 1.0 the file's ProfileDescriptor is added to the copied Range descriptor, which gives
        // 2; versions 1.1 and 1.2 keep only the copied one.
        QCOMPARE(copy->profileDescriptors().size(), version == 0 ? 2 : 1);
        // Deleting the read service must leave the templates intact, even in 1.0 where the service
        // is the template itself; the name and the single descriptor are checked after the delete.
        delete service;
        QCOMPARE(m_battery->name(), QStringLiteral("Battery"));
        QCOMPARE(m_deviceName->profileDescriptors().size(), 1);
    }
}

void TestElements::childBeforeUuidPassedOver()
{
    CharacteristicInstance instance(nullptr, true);
    // In 1.1, children that come before the Uuid are passed over without a message. DefaultValue
    // ff, descriptor Early and the default 99 are lost, so the value 4142, the single descriptor
    // and its default "00" come from the 2a00 template. The UserDescription after the Uuid is
    // read.
    const ReadResult result = readCharacteristic(
        &instance,
        "<Characteristic><DefaultValue>ff</DefaultValue><ProfileDescriptor Name=\"Early\"><Uuid>2b00</Uuid>"
        "</ProfileDescriptor><ProfileDescriptorDefaultValues><Descriptor Uuid=\"2906\">99</Descriptor>"
        "</ProfileDescriptorDefaultValues><Uuid>2a00</Uuid><UserDescription>Late</UserDescription></Characteristic>",
        G::ProfileXMLVersion1_1);
    QVERIFY(result.ok);
    QCOMPARE(result.log, QString());
    Characteristic *characteristic = instance.characteristic();
    QCOMPARE(characteristic->uuid(), uuid("2a00"));
    QCOMPARE(characteristic->value(), QStringLiteral("4142"));
    QCOMPARE(characteristic->userDescription(), QStringLiteral("Late"));
    QCOMPARE(characteristic->profileDescriptors().size(), 1);
    QCOMPARE(characteristic->profileDescriptors().first()->defaultValue(), QStringLiteral("00"));
}

// Periods are stored by property; Broadcast goes by its element name
// "Brodcast".
void TestElements::periods()
{
    CharacteristicInstance instance(nullptr, false);
    // Only the spelling Brodcast is read for Broadcast, and a Broadcast element is passed over.
    // The text x stores 0 for Notify, and 2.5e3 shows that exponent form is accepted for the read
    // period.
    QVERIFY(readCharacteristic(&instance,
                               "<Characteristic><PeriodForProperties><Brodcast>12.5</Brodcast>"
                               "<Broadcast>99</Broadcast><Notify>x</Notify><Read>7</Read></PeriodForProperties>"
                               "<PeriodForReadingThisCharacteristic>2.5e3</PeriodForReadingThisCharacteristic>"
                               "</Characteristic>",
                               G::ProfileXMLVersion1_3)
                .ok);
    QCOMPARE(instance.periodForProperty(G::Broadcast), 12.5);
    QCOMPARE(instance.periodForProperty(G::Notify), 0.0);
    QCOMPARE(instance.periodForProperty(G::Read), 7.0);
    QCOMPARE(instance.periodForProperty(G::Write), 0.0);
    QCOMPARE(instance.readPeriod, 2500.0);
    QCOMPARE(instance.propertyElementName(G::Broadcast), QStringLiteral("Brodcast"));
    const QByteArray element = written([&](QXmlStreamWriter *writer) { instance.writeToXML(writer); });
    // Written back, the periods come in the order Read, Notify, Brodcast, with Notify written as
    // 0; 12.5 and 7 are written without trailing zeros.
    QVERIFY(element.contains("<PeriodForProperties>\n        <Read>7</Read>\n        <Notify>0</Notify>\n"
                             "        <Brodcast>12.5</Brodcast>\n    </PeriodForProperties>"));
}

// Default values go to the first descriptor with the same UUID and base.
void TestElements::descriptorDefaults()
{
    BaseUUID *vendor = addVendorBase();
    // IndexOfBaseUUID in the file refers to this position in the BaseUUIDs list.
    const int vendorIndex = BaseUUIDs::instance()->list().indexOf(vendor);
    CharacteristicInstance instance(nullptr, true);
    // A and B share 2906 on the default base, and C has it on the vendor base. The first default,
    // without an index, goes only to A. The second matches C by its base index. 2999 matches no
    // descriptor and is dropped without failing the read, so B keeps an empty default.
    QVERIFY(readCharacteristic(&instance,
                               QStringLiteral("<Characteristic><ProfileDescriptor Name=\"A\"><Uuid>2906</Uuid>"
                                              "</ProfileDescriptor><ProfileDescriptor Name=\"B\"><Uuid>2906</Uuid>"
                                              "</ProfileDescriptor><ProfileDescriptor Name=\"C\"><Uuid BaseUUID=\"%1\" "
                                              "BaseUUIDName=\"%2\">2906</Uuid></ProfileDescriptor>"
                                              "<ProfileDescriptorDefaultValues>"
                                              "<Descriptor Uuid=\"2906\">0a</Descriptor>"
                                              "<Descriptor Uuid=\"2906\" IndexOfBaseUUID=\"%3\">0c</Descriptor>"
                                              "<Descriptor Uuid=\"2999\">0d</Descriptor>"
                                              "</ProfileDescriptorDefaultValues></Characteristic>")
                                   .arg(vendor->base, vendor->name)
                                   .arg(vendorIndex)
                                   .toUtf8(),
                               G::ProfileXMLVersion1_3)
                .ok);
    QStringList values;
    for (const ProfileDescriptor *descriptor : instance.characteristic()->profileDescriptors())
        values << descriptor->defaultValue();
    QCOMPARE(values, (QStringList{"0a", "", "0c"}));
}

void TestElements::cutOffElements_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("characteristics");

    const QByteArray start = "<Service Type=\"local\" PrimaryService=\"true\"><Name>Cut</Name><Uuid>1833</Uuid>";
    // Each document stops part-way with no end tags. The count includes every Characteristic that
    // was begun, even one with no Uuid yet, as in the properties and periods rows.
    QTest::newRow("in the service") << start << 0;
    QTest::newRow("in a characteristic") << start + "<Characteristic><Name>C</Name><Uuid>2a30</Uuid>" << 1;
    QTest::newRow("in its properties") << start + "<Characteristic><Properties><Notify>true</Notify>" << 1;
    QTest::newRow("in its periods") << start + "<Characteristic><PeriodForProperties><Read>1" << 1;
    QTest::newRow("in a descriptor default")
        << start + "<Characteristic><ProfileDescriptorDefaultValues><Descriptor Uuid=\"2906\">" << 1;
    QTest::newRow("in the includes") << start + "<IncludedServices>" << 0;
    QTest::newRow("in a tag") << start + "<Characteristic><Name" << 1;
}

// The end of the input ends every reader; what was read stays.
void TestElements::cutOffElements()
{
    QFETCH(QByteArray, element);
    ServiceInstance *service = nullptr;
    // In 1.3, cut-off input still reads as ok, and the name read before the cut is kept.
    const ReadResult result = readService(element, G::ProfileXMLVersion1_3, &service);
    QVERIFY(result.ok);
    QCOMPARE(service->service()->name(), QStringLiteral("Cut"));
    QTEST(service->characteristicInstances().size(), "characteristics");
    delete service;
}

void TestElements::maxDataLengthWithinTheEditorsLimits_data()
{
    QTest::addColumn<QByteArray>("length");
    QTest::addColumn<int>("lengthType");
    QTest::addColumn<int>("stored");

    // Length type 1 allows up to 510 and type 2 up to 512. A number above the limit is stored as
    // the limit and a negative one as 0. For example 65540 with type 2 is stored as 512 with a
    // message, while 510 with type 1 is stored as it is, without a message.
    QTest::newRow("largest int") << QByteArray("2147483647") << 2 << 512;
    QTest::newRow("two thousand million, fixed") << QByteArray("2000000000") << 1 << 510;
    QTest::newRow("past 16 bits") << QByteArray("65540") << 2 << 512;
    QTest::newRow("one past the fixed limit") << QByteArray("511") << 1 << 510;
    QTest::newRow("negative") << QByteArray("-5") << 2 << 0;
    QTest::newRow("variable limit") << QByteArray("512") << 2 << 512;
    QTest::newRow("fixed limit") << QByteArray("510") << 1 << 510;
    QTest::newRow("zero") << QByteArray("0") << 1 << 0;
}

// The file's number sizes the setup's value buffers: it is read within what
// the editor allows for its length type (which the file gives after it),
// and a changed number is logged with the characteristic's name.
void TestElements::maxDataLengthWithinTheEditorsLimits()
{
    QFETCH(QByteArray, length);
    QFETCH(int, lengthType);
    QFETCH(int, stored);
    CharacteristicInstance instance(nullptr, true);
    const ReadResult result = readCharacteristic(
        &instance,
        "<Characteristic><Name>Level</Name><Uuid>2a19</Uuid><MaxDataLength>" + length
            + "</MaxDataLength><AttributeLenType>" + QByteArray::number(lengthType)
            + "</AttributeLenType></Characteristic>",
        G::ProfileXMLVersion1_3);
    QVERIFY(result.ok);
    QCOMPARE(instance.characteristic()->storedMaxDataLength, stored);
    const QString message = QStringLiteral("CharacteristicInstance::readFromXML: MaxDataLength %1 of characteristic "
                                           "\"Level\" is outside 0 to %2, taken as %3")
                                .arg(QString::fromLatin1(length))
                                .arg(lengthType == 1 ? 510 : 512)
                                .arg(stored);
    // A message is expected only when the stored number differs from the file's text: "0" stored
    // as 0 gives none, and "-5" stored as 0 gives one.
    QCOMPARE(result.log, QString::number(stored) == length ? QString() : logLine(message));
}

// A service the profile holds cannot be read into including itself: the
// read fails and says which service it was.
void TestElements::serviceIncludingItselfRefused()
{
    AttributeServer *profile = AttributeServer::instance();
    auto *service = new ServiceInstance(nullptr);
    // The instance is in the profile before reading, so once its Uuid 1850 has been read, the
    // include lookup finds the service itself.
    profile->addService(service);
    auto reader = readerAt("<Service Type=\"local\" PrimaryService=\"true\"><Name>Loop</Name><Uuid>1850</Uuid>"
                           "<IncludedServices><Uuid>1850</Uuid></IncludedServices></Service>");
    const ReadResult result
        = withLog([&](QTextStream *log) { return service->readFromXML(reader.get(), G::ProfileXMLVersion1_3, log); });
    QVERIFY(!result.ok);
    QCOMPARE(result.log, logLine(QStringLiteral("ServiceInstance::readFromXML: service \"Loop\" would include itself")));
    // The refused include is not kept.
    QVERIFY(service->includedServices().isEmpty());
}

QTEST_GUILESS_MAIN(TestElements)
#include "tst_elements.moc"
