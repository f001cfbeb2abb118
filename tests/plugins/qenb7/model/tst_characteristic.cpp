// Characteristic templates: the template file, the effective data length,
// deep copies and the descriptor list.
#include "baseuuid.h"
#include "baseuuids.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "modelnotifierrecorder.h"
#include "modeltestsupport.h"
#include "presentationformat.h"
#include "profiledescriptor.h"

#include <QtTest>

using namespace modeltest;

namespace {

// The new template of the golden file: name and UUID set, everything else
// at its defaults, and one profile descriptor.
std::unique_ptr<Characteristic> goldenTemplate()
{
    auto characteristic = std::make_unique<Characteristic>(false);
    characteristic->setName(QStringLiteral("Sensor Reading"));
    characteristic->setUuid(UUIDVireo(QStringLiteral("2A58")));
    // The parent is left null; addProfileDescriptor below is what ties the descriptor to the
    // characteristic, as descriptorList checks through characteristic().
    auto *descriptor = new ProfileDescriptor(nullptr, QStringLiteral("Calibration"),
                                             UUIDVireo(QStringLiteral("2b01")), QStringLiteral("0102"), 4, 2);
    descriptor->setProperties(QenB7Globals::Read);
    characteristic->addProfileDescriptor(descriptor);
    return characteristic;
}

// Joins name, UUID value, default value, data length, length type, properties as a number and the
// force-open flag with '|'; a bare descriptor read with MaxDataLength 2 and UUID 2b02 gives
// "Raw|2b02||2|1|0|0".
QString describe(const ProfileDescriptor *d)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(d->name(), d->uuid().value(), d->defaultValue())
        .arg(d->maxDataLength())
        .arg(d->attributeLenType())
        .arg(int(d->properties()))
        .arg(d->isForceOpen());
}

// One string per field plus one per descriptor, so any difference shows in a QCOMPARE; the
// presentation format folds into "exponent format unit namespace description", e.g. "-2 3 27AD 01
// 0106" for the read test's Descriptor element.
QStringList describe(const Characteristic &c)
{
    const PresentationFormat *f = c.presentationFormat;
    QStringList result{c.name(), c.uuid().value(), QString::number(c.uuid().indexOfBaseUUID()), c.value(),
                       c.userDescription(), QString::number(c.storedMaxDataLength),
                       QString::number(c.attributeLenType()), QString::number(c.usePresentationFormat()),
                       QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(f->exponent())
                           .arg(f->format())
                           .arg(f->unit(), f->nameSpace(), f->description())};
    for (const ProfileDescriptor *d : c.profileDescriptors())
        result << describe(d);
    return result;
}

} // namespace

class TestCharacteristic : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void newTemplateFile();
    void newTemplateWithoutDescriptors();
    void maxDataLength_data();
    void maxDataLength();
    void read_data();
    void read();
    void readRefusesAnotherRoot();
    void readBoundsMaxDataLength_data();
    void readBoundsMaxDataLength();
    void readBoundsDescriptorMaxDataLength_data();
    void readBoundsDescriptorMaxDataLength();
    void readRefusesTextXmlCannotCarry_data();
    void readRefusesTextXmlCannotCarry();
    void copiesAreIndependent();
    void descriptorList();
    void unsafeUuidIsWrittenInsideTheDataFolder();
};

void TestCharacteristic::init()
{
    // Each test starts without a data folder, so a written template is the only file there.
    removeDataFolder();
}

void TestCharacteristic::cleanupTestCase()
{
    // Frees the base list that reading UUIDs builds as a side effect.
    delete BaseUUIDs::instance();
}

// Writes the template, compares the file with the golden one, then reads the golden file into a
// second object and checks that every field matches and that storing that object gives the golden
// bytes again.
void TestCharacteristic::newTemplateFile()
{
    auto characteristic = goldenTemplate();
    ModelNotifierRecorder boxes;
    QVERIFY(characteristic->writeToFile());
    QVERIFY(boxes.boxes.isEmpty());
    // The file is named after the UUID value in lower case: "2A58" becomes 2a58.xml in
    // characteristics.
    const QString path = userDataFolder() + QStringLiteral("characteristics/2a58.xml");
    QCOMPARE(readFile(path), goldenFile("characteristic-template.xml"));

    Characteristic back(true);
    auto reader = readerAt(goldenFile("characteristic-template.xml"));
    QVERIFY(back.readFromXML(reader.get()));
    QVERIFY(!reader->hasError());
    QCOMPARE(describe(back), describe(*characteristic));
    QVERIFY(back.isPredefined());
    // Read descriptors point back at the object that read them, not at the written template.
    QCOMPARE(back.profileDescriptors().first()->characteristic(), &back);
    QCOMPARE(storedDocument(back), goldenFile("characteristic-template.xml"));
}

void TestCharacteristic::newTemplateWithoutDescriptors()
{
    Characteristic characteristic(false);
    const QByteArray document = storedDocument(characteristic);
    // Format index 0 is written as Format="1", so the file holds the index plus one;
    // AttributeLenType defaults to 1.
    QVERIFY(document.contains("<UsePresentationFormat>0</UsePresentationFormat>\n"
                              "    <MaxDataLength>0</MaxDataLength>\n"
                              "    <AttributeLenType>1</AttributeLenType>\n"
                              "    <Descriptor Value=\"0000\" Exponent=\"0\" Format=\"1\" NameSpace=\"01\" Unit=\"0000\"/>\n"
                              "</Characteristic>"));
    // With no descriptors the ProfileDescriptors element is left out entirely rather than written
    // empty.
    QVERIFY(!document.contains("ProfileDescriptors"));
}

void TestCharacteristic::maxDataLength_data()
{
    QTest::addColumn<bool>("usePresentationFormat");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("maxDataLength");

    // With the presentation format in use, a fixed-size format sets the length to its byte count:
    // uint24 3, sint48 6, uint128 16, boolean 1.
    QTest::newRow("uint24") << true << "uint24" << 3;
    QTest::newRow("boolean") << true << "boolean" << 1;
    QTest::newRow("sint48") << true << "sint48" << 6;
    QTest::newRow("uint128") << true << "uint128" << 16;
    // A format without a fixed size, or an unused presentation format, falls back to
    // storedMaxDataLength, here 20.
    QTest::newRow("utf8s keeps the stored length") << true << "utf8s" << 20;
    QTest::newRow("uint24 not used") << false << "uint24" << 20;
}

void TestCharacteristic::maxDataLength()
{
    QFETCH(bool, usePresentationFormat);
    QFETCH(QString, format);
    Characteristic characteristic(false);
    characteristic.storedMaxDataLength = 20;
    characteristic.setUsePresentationFormat(usePresentationFormat);
    // The search has no bound, so every format named in the rows must exist in
    // presentationFormatTypes.
    int index = 0;
    while (QString::fromLatin1(presentationFormatTypes[index].name) != format)
        ++index;
    characteristic.presentationFormat->setFormat(index);

    QTEST(characteristic.maxDataLength(), "maxDataLength");
    // The file keeps the stored length.
    QVERIFY(storedDocument(characteristic).contains("<MaxDataLength>20</MaxDataLength>"));
}

void TestCharacteristic::read_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("read");

    // Format="4" is read as index 3, and the Value attribute becomes the format's description, as
    // the expected string below shows.
    const QByteArray body("<Name>Level</Name><Uuid>2A19</Uuid><Value>64</Value>"
                          "<UsePresentationFormat>1</UsePresentationFormat><MaxDataLength>1</MaxDataLength>"
                          "<AttributeLenType>2</AttributeLenType>"
                          "<Descriptor Value=\"0106\" Exponent=\"-2\" Format=\"4\" NameSpace=\"01\" Unit=\"27AD\"/>");
    // The UUID is kept in lower case ("2A19" becomes "2a19"), its base index is 0, and the user
    // description stays empty.
    const QStringList level{"Level", "2a19", "0", "64", "", "1", "2", "1", "-2 3 27AD 01 0106"};

    QTest::newRow("version 1.0") << "<Characteristic version=\"1.0\">" + body + "</Characteristic>" << level;
    // The version attribute is not checked: 7.5 and a missing one read like 1.0.
    QTest::newRow("other version") << "<Characteristic version=\"7.5\">" + body + "</Characteristic>" << level;
    QTest::newRow("no version") << "<Characteristic>" + body + "</Characteristic>" << level;
    // A ProfileDescriptor straight under the root is read without its wrapper, elements after it
    // are still read, and its missing attributes take length type 1, properties 0 and not
    // force-open.
    QTest::newRow("descriptor without wrapper")
        << QByteArray("<Characteristic><ProfileDescriptor Name=\"Raw\" MaxDataLength=\"2\"><Uuid>2b02</Uuid>"
                      "</ProfileDescriptor><Name>Bare</Name></Characteristic>")
        << QStringList{"Bare", "", "0", "", "", "0", "1", "0", "0 0 0000 01 0000", "Raw|2b02||2|1|0|0"};
    // Texts that are not numbers read as 0, even for AttributeLenType, which is 1 when the element
    // is absent.
    QTest::newRow("texts that are not numbers")
        << QByteArray("<Characteristic><UsePresentationFormat>yes</UsePresentationFormat>"
                      "<MaxDataLength>many</MaxDataLength><AttributeLenType>fixed</AttributeLenType></Characteristic>")
        << QStringList{"", "", "0", "", "", "0", "0", "0", "0 0 0000 01 0000"};
    // Any use flag other than 0 turns the presentation format on and is shown as 1.
    QTest::newRow("use flag other than 1")
        << QByteArray("<Characteristic><UsePresentationFormat>2</UsePresentationFormat></Characteristic>")
        << QStringList{"", "", "0", "", "", "0", "1", "1", "0 0 0000 01 0000"};
}

void TestCharacteristic::read()
{
    QFETCH(QByteArray, document);
    Characteristic characteristic(false);
    auto reader = readerAt("<?xml version=\"1.0\"?><!DOCTYPE Characteristic>" + document);
    QVERIFY(characteristic.readFromXML(reader.get()));
    // The reader's error flag must stay clear, so reading consumes the document without raising an
    // error.
    QVERIFY(!reader->hasError());
    QTEST(describe(characteristic), "read");
}

void TestCharacteristic::readRefusesAnotherRoot()
{
    auto characteristic = goldenTemplate();
    const QStringList before = describe(*characteristic);
    auto reader = readerAt("<Service Version=\"1.1\"><Name>Battery</Name><Uuid>180f</Uuid></Service>");
    QTest::ignoreMessage(QtCriticalMsg, "Error: malformed xml, skipping.");
    // A wrong root returns false with a critical message, and the fields stay as they were.
    QVERIFY(!characteristic->readFromXML(reader.get()));
    QCOMPARE(describe(*characteristic), before);
}

void TestCharacteristic::readBoundsMaxDataLength_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("warning");

    // Bounds are 0 to 510 for length type 1 (the default) and 0 to 512 for type 2; a value outside
    // is set to the nearer bound with a warning naming the template.
    QTest::newRow("largest int, fixed by default")
        << QByteArray("<MaxDataLength>2147483647</MaxDataLength>") << 510
        << "Characteristic \"Level\": MaxDataLength 2147483647 is outside 0 to 510, taken as 510";
    // AttributeLenType given after MaxDataLength still selects the 512 bound, so the bound is
    // applied once all children are read.
    QTest::newRow("past 16 bits, variable given after it")
        << QByteArray("<MaxDataLength>65540</MaxDataLength><AttributeLenType>2</AttributeLenType>") << 512
        << "Characteristic \"Level\": MaxDataLength 65540 is outside 0 to 512, taken as 512";
    QTest::newRow("negative") << QByteArray("<MaxDataLength>-1</MaxDataLength>") << 0
                              << "Characteristic \"Level\": MaxDataLength -1 is outside 0 to 510, taken as 0";
    QTest::newRow("within") << QByteArray("<MaxDataLength>512</MaxDataLength><AttributeLenType>2</AttributeLenType>")
                            << 512 << QString();
}

// A template's number is taken within what the editor allows, with a
// warning naming the template.
void TestCharacteristic::readBoundsMaxDataLength()
{
    QFETCH(QByteArray, children);
    QFETCH(int, stored);
    QFETCH(QString, warning);
    Characteristic characteristic(false);
    auto reader = readerAt("<Characteristic><Name>Level</Name>" + children + "</Characteristic>");
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(characteristic.readFromXML(reader.get()));
    QCOMPARE(characteristic.storedMaxDataLength, stored);
}

void TestCharacteristic::readBoundsDescriptorMaxDataLength_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("warning");

    // A descriptor's attribute gets the same bounds, chosen by its own AttributeLenType.
    QTest::newRow("past 16 bits, fixed by default")
        << QByteArray("MaxDataLength=\"65540\"") << 510
        << "Profile descriptor \"Raw\": MaxDataLength 65540 is outside 0 to 510, taken as 510";
    QTest::newRow("largest int, variable")
        << QByteArray("MaxDataLength=\"2147483647\" AttributeLenType=\"2\"") << 512
        << "Profile descriptor \"Raw\": MaxDataLength 2147483647 is outside 0 to 512, taken as 512";
    QTest::newRow("negative") << QByteArray("MaxDataLength=\"-3\"") << 0
                              << "Profile descriptor \"Raw\": MaxDataLength -3 is outside 0 to 510, taken as 0";
    QTest::newRow("within") << QByteArray("MaxDataLength=\"20\"") << 20 << QString();
}

// A descriptor's number is bounded alike: the generator hands it on as 16
// bits, so 65540 would be set up as 4 bytes.
void TestCharacteristic::readBoundsDescriptorMaxDataLength()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, stored);
    QFETCH(QString, warning);
    Characteristic characteristic(false);
    auto reader = readerAt("<Characteristic><Name>Level</Name><ProfileDescriptor Name=\"Raw\" " + attributes
                           + "><Uuid>2b02</Uuid></ProfileDescriptor></Characteristic>");
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(characteristic.readFromXML(reader.get()));
    // A descriptor whose length was bounded is kept, not dropped.
    QCOMPARE(characteristic.profileDescriptors().size(), 1);
    QCOMPARE(characteristic.profileDescriptors().first()->maxDataLength(), stored);
}

void TestCharacteristic::readRefusesTextXmlCannotCarry_data()
{
    // The root's content; the field named.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("field");

    // A descriptor's field is named through the characteristic's name and the ProfileDescriptors
    // path, even when the wrapper element is absent.
    QTest::newRow("descriptor name")
        << "<Name>Level</Name><ProfileDescriptor Name=\"" + loneSurrogate + "\"><Uuid>2b02</Uuid></ProfileDescriptor>"
        << "the attribute \"Name\" of \"ProfileDescriptor\" in Characteristic \"Level\"/ProfileDescriptors";
    // When the name itself is refused no name is known yet, so the message names only
    // "Characteristic".
    QTest::newRow("name") << "<Name>Level" + loneSurrogate + "</Name>" << "the text of \"Name\" in Characteristic";
    QTest::newRow("value") << "<Name>Level</Name><Value>" + loneSurrogate + "</Value>"
                           << "the text of \"Value\" in Characteristic \"Level\"";
    QTest::newRow("unit of the presentation format")
        << "<Name>Level</Name><Descriptor Unit=\"" + loneSurrogate + "\"/>"
        << "the attribute \"Unit\" of \"Descriptor\" in Characteristic \"Level\"";
}

// What a template reader takes is written back (at start, after an edit):
// a text XML cannot carry makes it refuse the template, naming the field.
void TestCharacteristic::readRefusesTextXmlCannotCarry()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, field);
    Characteristic characteristic(false);
    auto reader = readerAt(documentInUtf7("<Characteristic>" + content + "</Characteristic>"));
    QTest::ignoreMessage(QtCriticalMsg,
                         qPrintable("Error: " + field + " holds a character that XML cannot carry, skipping."));
    // Every row ends the read with false and exactly one critical message naming the field.
    QVERIFY(!characteristic.readFromXML(reader.get()));
}

// A characteristic instance's copy and the library template share nothing:
// editing or deleting the copy leaves the template as it was.
void TestCharacteristic::copiesAreIndependent()
{
    auto original = goldenTemplate();
    original->setUserDescription(QStringLiteral("Room"));
    original->storedMaxDataLength = 7;
    original->setUsePresentationFormat(true);
    original->presentationFormat->setFormat(5);
    original->addProfileDescriptor(new ProfileDescriptor(nullptr, QStringLiteral("Second"),
                                                         UUIDVireo(QStringLiteral("2b02")), QString(), 1, 1));
    // The instance link set on the original is not carried over, so the copy starts with no
    // instance.
    CharacteristicInstance holder(nullptr, false);
    original->setInstance(&holder);
    const QStringList before = describe(*original);

    // The copy constructor copies the presentation format and each descriptor, and points each
    // copied descriptor at the copy.
    auto *copy = new Characteristic(*original);
    QCOMPARE(describe(*copy), before);
    QCOMPARE(copy->instance(), nullptr);
    QVERIFY(copy->presentationFormat != original->presentationFormat);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(copy->profileDescriptors().at(i) != original->profileDescriptors().at(i));
        QCOMPARE(copy->profileDescriptors().at(i)->characteristic(), copy);
        QCOMPARE(original->profileDescriptors().at(i)->characteristic(), original.get());
    }

    copy->presentationFormat->setFormat(24);
    copy->presentationFormat->setUnit(QStringLiteral("2700"));
    copy->profileDescriptors().first()->setName(QStringLiteral("Changed"));
    ProfileDescriptor *removed = copy->profileDescriptors().at(1);
    // removeProfileDescriptor does not delete, so the test deletes the removed descriptor itself.
    copy->removeProfileDescriptor(removed);
    delete removed;
    copy->addProfileDescriptor(new ProfileDescriptor(nullptr, QStringLiteral("Third"),
                                                     UUIDVireo(QStringLiteral("2b03")), QString(), 1, 1));
    QCOMPARE(describe(*original), before);

    // Deleting the copy frees only its own objects; the original still writes both of its
    // descriptors.
    delete copy;
    QCOMPARE(describe(*original), before);
    QCOMPARE(storedDocument(*original).count("<ProfileDescriptor "), 2);
}

void TestCharacteristic::descriptorList()
{
    Characteristic characteristic(false);
    auto *a = new ProfileDescriptor(nullptr, QStringLiteral("A"), UUIDVireo(QStringLiteral("2b01")), QString(), 1, 1);
    auto *b = new ProfileDescriptor(nullptr, QStringLiteral("B"), UUIDVireo(QStringLiteral("2B02")), QString(), 1, 1);
    characteristic.addProfileDescriptor(a);
    characteristic.addProfileDescriptor(b);
    // Adding the same pointer twice keeps both entries, giving three.
    characteristic.addProfileDescriptor(a);
    QCOMPARE(a->characteristic(), &characteristic);

    // Indices outside the list are ignored rather than removing anything.
    characteristic.removeProfileDescriptorAt(-1);
    characteristic.removeProfileDescriptorAt(3);
    QCOMPARE(characteristic.profileDescriptors().size(), 3);

    // Finds b by "2b02" although it was created as "2B02"; a UUID not in the list gives null.
    QCOMPARE(characteristic.profileDescriptorByUuid(UUIDVireo(QStringLiteral("2b02"))), b);
    QCOMPARE(characteristic.profileDescriptorByUuid(UUIDVireo(QStringLiteral("2b03"))), nullptr);

    // Only the descriptor at index 1 is flagged; the others keep their flag.
    characteristic.setProfileDescriptorBeingEdited(1, true);
    QVERIFY(b->beingEdited);
    QVERIFY(!a->beingEdited);
    characteristic.setProfileDescriptorBeingEdited(5, true); // outside the list: nothing

    characteristic.removeProfileDescriptor(a); // every occurrence, not deleted
    QCOMPARE(characteristic.profileDescriptors(), QList<ProfileDescriptor *>{b});
    QCOMPARE(a->name(), QStringLiteral("A"));
    characteristic.removeProfileDescriptorAt(0);
    QVERIFY(characteristic.profileDescriptors().isEmpty());
    delete a;
    delete b;
}

// The file name comes from the UUID read from a template; a value and a base
// that would climb out of the data folder keep only their hexadecimal digits.
void TestCharacteristic::unsafeUuidIsWrittenInsideTheDataFolder()
{
    Characteristic characteristic(false);
    auto reader = readerAt("<Characteristic><Name>Evil</Name>"
                           "<Uuid BaseUUID=\"../../x\" BaseUUIDName=\"Evil base\">../a</Uuid></Characteristic>");
    // An unusable UUID still lets the read succeed, with only a critical message, and the value is
    // kept as read.
    QTest::ignoreMessage(QtCriticalMsg, "UUIDVireo:: uuid not valid after reading");
    QVERIFY(characteristic.readFromXML(reader.get()));
    QCOMPARE(characteristic.uuid().value(), QStringLiteral("../a"));
    QCOMPARE(characteristic.uuid().base->base, QStringLiteral("../../0"));

    ModelNotifierRecorder boxes;
    QVERIFY(characteristic.writeToFile());
    QVERIFY(boxes.boxes.isEmpty());
    QStringList files;
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(QDir::homePath()).relativeFilePath(it.next());
    // Only the hexadecimal digits of value and base make up the name, joined by an underscore:
    // "../a" and "../../0" give a_0.xml inside characteristics, and nothing else is written
    // anywhere below the home folder.
    QCOMPARE(files, QStringList(".quillonsemiconductor/characteristics/a_0.xml"));
}

QTEST_GUILESS_MAIN(TestCharacteristic)
#include "tst_characteristic.moc"
