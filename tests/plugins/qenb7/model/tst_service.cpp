// Service templates: the template document as written and as read in its
// old and current forms, with characteristics found in the library.
#include "modeltestsupport.h"
#include "profiletestsupport.h"

#include <QtTest>

using namespace modeltest;
using namespace profiletest;

namespace {

using G = QenB7Globals;

// Wraps the document in a reader from readerAt and returns whatever Service::readFromXML reports.
// The reader is held by the local smart pointer, so it lives for the whole read and goes when the
// function returns.
bool readService(Service *service, const QByteArray &document)
{
    auto reader = readerAt(document);
    return service->readFromXML(reader.get());
}

} // namespace

// Each test function reads or writes a Service on the stack, against a characteristic library that
// init fills anew. UUIDs in the documents therefore resolve to the three fields below, and cleanup
// calls resetModel after every function.
class TestService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void writtenDocument();
    void roundTripDropsRequirements();
    void forms_data();
    void forms();
    void refusedDocuments_data();
    void refusedDocuments();
    void refusesTextXmlCannotCarry_data();
    void refusesTextXmlCannotCarry();
    void propertyRequirements_data();
    void propertyRequirements();
    void copiesShareCharacteristics();

private:
    // Filled in init before every test function. m_deviceName and m_vendor share the short UUID
    // 2a00 and differ only in base, so the forms rows show which base a read resolves to.
    Characteristic *m_deviceName = nullptr;
    Characteristic *m_heartRate = nullptr;
    Characteristic *m_vendor = nullptr;
};

// All three are added with true as the second argument. The pointers are kept so that tests can
// compare characteristic lists by pointer.
void TestService::init()
{
    Characteristics *library = Characteristics::instance();
    m_deviceName = newCharacteristic(QStringLiteral("Device Name"), uuid(QStringLiteral("2a00")));
    m_heartRate = newCharacteristic(QStringLiteral("Heart Rate Measurement"), uuid(QStringLiteral("2a37")));
    m_vendor = newCharacteristic(QStringLiteral("Vendor Data"), uuid(QStringLiteral("2a00"), addVendorBase()));
    library->addCharacteristic(m_deviceName, true);
    library->addCharacteristic(m_heartRate, true);
    library->addCharacteristic(m_vendor, true);
}

void TestService::cleanup()
{
    resetModel();
}

// Runs once, after all test functions. cleanup does not delete the base UUID singleton, so it is
// freed here at the end.
void TestService::cleanupTestCase()
{
    delete BaseUUIDs::instance();
}

// Pins the writer's exact bytes. UUIDs come out in lower case, so 180D becomes 180d, which is also
// the file name. The & is escaped as &amp; and the root carries Version="1.1". Each listed
// characteristic becomes a nested Uuid element, mandatory before optional, indented by four
// spaces.
void TestService::writtenDocument()
{
    Service service(false);
    service.setName(QStringLiteral("Heart & Rate"));
    service.setUuid(uuid(QStringLiteral("180D")));
    service.setMandatoryCharacteristics({m_heartRate});
    service.setOptionalCharacteristics({m_deviceName});
    QCOMPARE(service.fileName(), QStringLiteral("180d"));
    QCOMPARE(service.folderName(), QStringLiteral("services"));
    QCOMPARE(storedDocument(service),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE Service>\n"
                        "<Service Version=\"1.1\">\n"
                        "    <Name>Heart &amp; Rate</Name>\n"
                        "    <Uuid>180d</Uuid>\n"
                        "    <MandatoryCharacteristic>\n"
                        "        <Uuid>2a37</Uuid>\n"
                        "    </MandatoryCharacteristic>\n"
                        "    <OptionalCharacteristic>\n"
                        "        <Uuid>2a00</Uuid>\n"
                        "    </OptionalCharacteristic>\n"
                        "</Service>\n"));
}

// The writer leaves out the requirements; vendor UUIDs find their own
// library characteristic again; optional ones come after mandatory ones.
void TestService::roundTripDropsRequirements()
{
    Service service(false);
    // The document lists the optional characteristic first and gives heart rate a Properties
    // block, so the read yields Notify as Mandatory for heart rate.
    QVERIFY(readService(&service, "<Service Version=\"1.1\"><Name>S</Name><Uuid>1810</Uuid>"
                                  "<OptionalCharacteristic><Uuid>2a00</Uuid></OptionalCharacteristic>"
                                  "<MandatoryCharacteristic><Uuid>2a37</Uuid>"
                                  "<Properties><Notify>Mandatory</Notify></Properties>"
                                  "</MandatoryCharacteristic></Service>"));
    // Replacing the optional list puts the vendor characteristic into what is written, while the
    // requirement read for heart rate is kept, as the next line checks.
    service.setOptionalCharacteristics({m_deviceName, m_vendor});
    QCOMPARE(service.propertyRequirements(m_heartRate), (QMap<int, int>{{G::Notify, G::Mandatory}}));

    const QByteArray written = storedDocument(service);
    // Mandatory characteristics come out first even though the document read had them second.
    QVERIFY(written.indexOf("MandatoryCharacteristic") < written.indexOf("OptionalCharacteristic"));
    Service back(false);
    QVERIFY(readService(&back, written));
    QCOMPARE(back.name(), QStringLiteral("S"));
    QCOMPARE(back.uuid(), uuid(QStringLiteral("1810")));
    QCOMPARE(back.mandatoryCharacteristics(), QList<Characteristic *>{m_heartRate});
    QCOMPARE(back.optionalCharacteristics(), (QList<Characteristic *>{m_deviceName, m_vendor}));
    // Nothing of the Properties block reached the written document, so the reread service has no
    // requirement for heart rate.
    QVERIFY(back.propertyRequirements(m_heartRate).isEmpty());
    // Writing the reread service gives the same bytes again, so the written form is stable.
    QCOMPARE(storedDocument(back), written);
}

// Each row pairs a document with the characteristic names expected in each list; an empty expected
// list means the list read empty. The old form has no Version attribute and gives the UUID as the
// element's own text. The current form has Version="1.1" and a nested Uuid element.
void TestService::forms_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("mandatory");
    QTest::addColumn<QStringList>("optional");

    // " 2A00 " is trimmed and matched regardless of case. With no base given it resolves to Device
    // Name, not to Vendor Data of the same short UUID.
    QTest::newRow("old form, capitals and blanks")
        << QByteArray("<Service><MandatoryCharacteristic> 2A00 </MandatoryCharacteristic></Service>")
        << QStringList{"Device Name"} << QStringList();
    QTest::newRow("old form, unknown characteristic dropped")
        << QByteArray("<Service><MandatoryCharacteristic>2a99</MandatoryCharacteristic>"
                      "<OptionalCharacteristic>2a37</OptionalCharacteristic></Service>")
        << QStringList() << QStringList{"Heart Rate Measurement"};
    // A characteristic listed twice stays in the list twice, and 2A37 matches 2a37.
    QTest::newRow("current form, listed twice")
        << QByteArray("<Service Version=\"1.1\"><MandatoryCharacteristic><Uuid>2a37</Uuid></MandatoryCharacteristic>"
                      "<MandatoryCharacteristic><Uuid>2A37</Uuid></MandatoryCharacteristic></Service>")
        << QStringList{"Heart Rate Measurement", "Heart Rate Measurement"} << QStringList();
    // The row expects the BaseUUID attributes to resolve to the base of m_vendor, which makes
    // Vendor Data the match.
    QTest::newRow("current form, vendor base")
        << QByteArray("<Service Version=\"1.1\"><OptionalCharacteristic><Uuid BaseUUID=\"6E400000B5A3F393E0A9E50E24DCCA9E\" "
                      "BaseUUIDName=\"Vendor\">2a00</Uuid></OptionalCharacteristic></Service>")
        << QStringList() << QStringList{"Vendor Data"};
    // The only UUID is unknown, so both lists read empty and the preset stays.
    QTest::newRow("current form, unknown characteristic dropped")
        << QByteArray("<Service Version=\"1.1\"><MandatoryCharacteristic><Uuid>2a99</Uuid></MandatoryCharacteristic>"
                      "</Service>")
        << QStringList() << QStringList();
}

// Lists read empty leave the service's lists alone.
void TestService::forms()
{
    QFETCH(QByteArray, document);
    Service service(false);
    // Both lists start as Vendor Data. An expected empty list is compared against this preset
    // rather than against an empty list.
    service.setMandatoryCharacteristics({m_vendor});
    service.setOptionalCharacteristics({m_vendor});
    QVERIFY(readService(&service, document));
    QFETCH(QStringList, mandatory);
    QFETCH(QStringList, optional);
    QCOMPARE(namesOf(service.mandatoryCharacteristics()),
             mandatory.isEmpty() ? QStringList{"Vendor Data"} : mandatory);
    QCOMPARE(namesOf(service.optionalCharacteristics()), optional.isEmpty() ? QStringList{"Vendor Data"} : optional);
}

// Every row is refused with a critical message. Version 1.0 and an empty version give the same
// text, which names the Profile tag as the code spells it. A Characteristic root is reported as
// malformed.
void TestService::refusedDocuments_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");

    QTest::newRow("version 1.0") << QByteArray("<Service Version=\"1.0\"><Name>X</Name></Service>")
                                 << "Unknown version attribute of Profile tag.";
    QTest::newRow("empty version") << QByteArray("<Service Version=\"\"><Name>X</Name></Service>")
                                   << "Unknown version attribute of Profile tag.";
    QTest::newRow("characteristic root") << QByteArray("<Characteristic><Name>X</Name></Characteristic>")
                                         << "Error: Malformed XML, skipping.";
}

void TestService::refusedDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, message);
    Service service(false);
    service.setName(QStringLiteral("kept"));
    // ignoreMessage swallows the expected critical message, and QtTest fails the function if that
    // message is never emitted.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    QVERIFY(!readService(&service, document));
    // A refused read leaves the name set before it untouched.
    QCOMPARE(service.name(), QStringLiteral("kept"));
}

void TestService::refusesTextXmlCannotCarry_data()
{
    // The root's content; the field named.
    QTest::addColumn<QByteArray>("content");
    // A row with an empty field names no field. Its read is expected to succeed, with the UUID
    // reader reporting the base name attribute instead.
    QTest::addColumn<QString>("field");

    QTest::newRow("name") << "<Name>Battery" + loneSurrogate + "</Name><Uuid>180f</Uuid>"
                          << "the text of \"Name\" in Service";
    // Only the BaseUUIDName attribute holds loneSurrogate; the base digits themselves are
    // readable.
    QTest::newRow("vendor base of the UUID")
        << "<Name>Battery</Name><Uuid BaseUUID=\"a1b2c3d4e5f60718293a4b5c6d7e8f90\" BaseUUIDName=\"Base"
               + loneSurrogate + "\">180f</Uuid>"
        << QString();
}

// What a template reader takes is written back: a text XML cannot carry
// makes it refuse the template, naming the field. The base of a UUID is
// refused by the UUID reader already, before it joins the base list.
void TestService::refusesTextXmlCannotCarry()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, field);
    // The base list size is taken first, so the final check can show that the refused base never
    // joined the list.
    const int bases = BaseUUIDs::instance()->list().size();
    Service service(false);
    // Base row: the UUID reader reports the attribute, yet the service read succeeds and its UUID
    // stays on base index 0.
    if (field.isEmpty()) {
        QTest::ignoreMessage(QtCriticalMsg, "UUIDVireo: the attribute \"BaseUUIDName\" of \"Uuid\" holds a "
                                            "character that XML cannot carry");
        QVERIFY(readService(&service, documentInUtf7("<Service Version=\"1.1\">" + content + "</Service>")));
        QCOMPARE(service.uuid().indexOfBaseUUID(), 0);
    } else {
        // Field row: the whole template is refused, and the message names the field given in the
        // row.
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable("Error: " + field + " holds a character that XML cannot carry, skipping."));
        QVERIFY(!readService(&service, documentInUtf7("<Service Version=\"1.1\">" + content + "</Service>")));
    }
    QCOMPARE(BaseUUIDs::instance()->list().size(), bases);
}

// Keys are property values written as decimal strings because QVariantMap keys are QString;
// propertyRequirements turns them back into ints. In "every key", Read, WriteWithoutResponse,
// Write and Indicate map to 1, 2, 4 and 16.
void TestService::propertyRequirements_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<QVariantMap>("expected");

    QTest::newRow("every key") << QByteArray("<Read>Mandatory</Read><WriteWithoutResponse>Excluded</WriteWithoutResponse>"
                                             "<Write>Optional</Write><Indicate>NoRequirementSet</Indicate>")
                               << QVariantMap{{"1", G::Mandatory}, {"2", G::Excluded}, {"4", G::Optional},
                                              {"16", G::NoRequirementSet}};
    // "Required" is not one of the requirement names, and the row expects Optional for Notify, key
    // 8.
    QTest::newRow("no requirement key gives Optional") << QByteArray("<Notify>Required</Notify>")
                                                       << QVariantMap{{"8", G::Optional}};
    // Neither NoProperties nor an unknown element name adds a key.
    QTest::newRow("NoProperties and unknown names ignored")
        << QByteArray("<NoProperties>Mandatory</NoProperties><Sign>Mandatory</Sign>") << QVariantMap();
    // WriteWithOutResponse with a capital O counts as WriteWithoutResponse, key 2. Of the two
    // Broadcast entries, the later one, Excluded, is kept.
    QTest::newRow("alias and later entry wins")
        << QByteArray("<WriteWithOutResponse>Mandatory</WriteWithOutResponse><SignedWrite>Excluded</SignedWrite>"
                      "<Broadcast>Mandatory</Broadcast><Broadcast>Excluded</Broadcast>")
        << QVariantMap{{"2", G::Mandatory}, {"32", G::Excluded}, {"64", G::Excluded}};
}

// Requirements read before the characteristic's Uuid have no effect.
void TestService::propertyRequirements()
{
    QFETCH(QByteArray, properties);
    QFETCH(QVariantMap, expected);
    Service service(false);
    // The first Properties block, with Read Excluded, stands before the Uuid. Only "every key"
    // expects key 1, and there Read is Mandatory from the second block, so every row shows that
    // the first block was dropped.
    QVERIFY(readService(&service, "<Service Version=\"1.1\"><MandatoryCharacteristic>"
                                  "<Properties><Read>Excluded</Read></Properties><Uuid>2a37</Uuid><Properties>"
                                      + properties + "</Properties></MandatoryCharacteristic></Service>"));
    // Converts the string keys and variant values into the QMap<int, int> that
    // propertyRequirements returns. For example, {"8", Optional} becomes {8, Optional}.
    QMap<int, int> wanted;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        wanted.insert(it.key().toInt(), it.value().toInt());
    QCOMPARE(service.propertyRequirements(m_heartRate), wanted);
}

void TestService::copiesShareCharacteristics()
{
    // The service is built with true, and the copy's isPredefined shows that this flag is carried
    // over.
    Service service(true);
    service.setMandatoryCharacteristics({m_heartRate});
    Service copy(service);
    // Changing the copy's optional list leaves the original's lists alone, while both still point
    // at the same library characteristics.
    copy.setOptionalCharacteristics({m_deviceName});
    QVERIFY(copy.isPredefined());
    QVERIFY(copy.isMandatory(m_heartRate));
    QVERIFY(copy.hasCharacteristic(m_deviceName));
    QVERIFY(!service.hasCharacteristic(m_deviceName));
    // The original still lists heart rate only as mandatory.
    QVERIFY(!service.isOptional(m_heartRate));
}

// Builds a main on QCoreApplication with no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestService)
#include "tst_service.moc"
