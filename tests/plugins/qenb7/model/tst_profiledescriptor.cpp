// Profile descriptors of a characteristic: the ProfileDescriptor element as
// written and as read. Pipes and locality come with characteristic instances.
#include "baseuuids.h"
#include "characteristic.h"
#include "modeltestsupport.h"
#include "profiledescriptor.h"

#include <QtTest>

using namespace modeltest;

namespace {

// Returns the exact bytes that writeToXML produces for the descriptor with nothing around them, so
// checks can compare whole elements.
QByteArray descriptorElement(const ProfileDescriptor &descriptor)
{
    return written([&](QXmlStreamWriter *writer) { descriptor.writeToXML(writer); });
}

// Positions a reader on the ProfileDescriptor start tag, where readFromXML expects to stand. The
// returned pointer is wrapped so the caller owns the descriptor and frees it.
std::unique_ptr<ProfileDescriptor> readDescriptor(const QByteArray &element, Characteristic *owner)
{
    auto reader = readerAt(element, QStringLiteral("ProfileDescriptor"));
    return std::unique_ptr<ProfileDescriptor>(ProfileDescriptor::readFromXML(reader.get(), owner));
}

} // namespace

// Checks how one descriptor is written and read back: the element layout, the round trip, how
// leniently element names are matched, how strictly flag texts are matched, and where reading
// stops.
class TestProfileDescriptor : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void newDescriptorWritten();
    void writtenAndReadBack();
    void properties_data();
    void properties();
    void attributes_data();
    void attributes();
    void flags_data();
    void flags();
    void readStopsAtItsEndTag();
    void readAnywhereElseGivesNothing();
    void beingEditedIsNeitherWrittenNorRead();
};

// Frees the base UUID list singleton after the last function, so it does not outlive the run.
void TestProfileDescriptor::cleanupTestCase()
{
    delete BaseUUIDs::instance();
}

void TestProfileDescriptor::newDescriptorWritten()
{
    Characteristic owner(false);
    // The arguments are owner, name, UUID, default value, maximum data length and length type. The
    // last two show up below as MaxDataLength="0" and AttributeLenType="1".
    const ProfileDescriptor descriptor(&owner, QStringLiteral("Valid Range"), UUIDVireo(QStringLiteral("2906")),
                                       QString(), 0, 1);
    QVERIFY(!descriptor.isLocal());
    QVERIFY(!descriptor.hasSetPipe());
    QVERIFY(descriptor.ackIsAuto());
    // A fresh descriptor writes its attributes in the order Name, MaxDataLength, DefaultValue,
    // AttributeLenType, with DefaultValue empty. Both property flags are written as false, Write
    // before Read, and neither SetPipe nor AckIsAuto appears.
    QCOMPARE(descriptorElement(descriptor),
             QByteArray("<ProfileDescriptor Name=\"Valid Range\" MaxDataLength=\"0\" DefaultValue=\"\" "
                        "AttributeLenType=\"1\">\n"
                        "    <ForceOpen>false</ForceOpen>\n"
                        "    <Properties>\n"
                        "        <Write>false</Write>\n"
                        "        <Read>false</Read>\n"
                        "    </Properties>\n"
                        "    <Uuid>2906</Uuid>\n"
                        "</ProfileDescriptor>"));
}

// A template's descriptor never writes SetPipe or AckIsAuto, whatever its
// flags say; reading it back gives every written field.
void TestProfileDescriptor::writtenAndReadBack()
{
    Characteristic owner(false);
    // The name holds & and <, which the writer must escape in the attribute and the reader must
    // restore, as the name comparison after reading checks.
    ProfileDescriptor descriptor(&owner, QStringLiteral("Mode & <level>"), UUIDVireo(QStringLiteral("2B10")),
                                 QStringLiteral("0a0b"), 2, 2);
    descriptor.setProperties(QenB7Globals::Read | QenB7Globals::Write);
    descriptor.setForceOpen(true);
    descriptor.setHasSetPipe(true);
    descriptor.setAckIsAuto(false);
    const QByteArray element = descriptorElement(descriptor);
    QVERIFY(!element.contains("SetPipe"));
    QVERIFY(!element.contains("AckIsAuto"));
    QVERIFY(element.contains("<ForceOpen>true</ForceOpen>"));

    // The copy is read under a different characteristic: the descriptor belongs to the owner
    // passed to readFromXML, not to the one it was written from.
    Characteristic other(false);
    auto back = readDescriptor(element, &other);
    QVERIFY(back);
    QCOMPARE(back->characteristic(), &other);
    QCOMPARE(back->name(), descriptor.name());
    QCOMPARE(back->uuid(), descriptor.uuid());
    QCOMPARE(back->defaultValue(), descriptor.defaultValue());
    QCOMPARE(back->maxDataLength(), 2);
    QCOMPARE(back->attributeLenType(), 2);
    QCOMPARE(back->properties(), descriptor.properties());
    QVERIFY(back->isForceOpen());
    // Not in the element: left at their defaults.
    QVERIFY(!back->hasSetPipe());
    QVERIFY(back->ackIsAuto());
    // Writing the read copy again gives the same bytes, so a second round trip loses and reorders
    // nothing.
    QCOMPARE(descriptorElement(*back), element);
}

void TestProfileDescriptor::properties_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<int>("properties");

    // The expected value is the property bits set. The rows show that Read alone gives 1 and Write
    // alone gives 4, so both together give 5.
    QTest::newRow("both") << QByteArray("<Write>true</Write><Read>true</Read>") << 5;
    // Element names match in any letter case, so READ and WRITE still give 1 + 4 = 5.
    QTest::newRow("upper-case names") << QByteArray("<READ>true</READ><WRITE>true</WRITE>") << 5;
    QTest::newRow("mixed-case names") << QByteArray("<rEaD>true</rEaD><wRite>false</wRite>") << 1;
    // The text must be exactly true: "True" leaves Read unset, so only Write's 4 remains.
    QTest::newRow("capital True") << QByteArray("<Read>True</Read><Write>true</Write>") << 4;
    // Blanks around true, or 1 instead of true, set nothing.
    QTest::newRow("blank around true") << QByteArray("<Read> true</Read><Write>true </Write>") << 0;
    QTest::newRow("1 is not true") << QByteArray("<Read>1</Read>") << 0;
    // Properties other than Read and Write add nothing here, which leaves 0.
    QTest::newRow("other properties") << QByteArray("<Notify>true</Notify><Broadcast>true</Broadcast>") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestProfileDescriptor::properties()
{
    QFETCH(QByteArray, children);
    Characteristic owner(false);
    // The Read element after Properties stands outside it; the rows expecting 0 show it sets no
    // bit.
    auto descriptor = readDescriptor("<ProfileDescriptor Name=\"d\"><Properties>" + children
                                         + "</Properties><Read>true</Read></ProfileDescriptor>",
                                     &owner);
    QTEST(int(descriptor->properties()), "properties");
}

void TestProfileDescriptor::attributes_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<int>("maxDataLength");
    QTest::addColumn<int>("attributeLenType");

    // Without attributes the reader gives empty texts, maximum length 0 and length type 1.
    QTest::newRow("none") << QByteArray() << "" << "" << "" << 0 << 1;
    // The UUID text comes back in lower case: "2B0A" is read as "2b0a".
    QTest::newRow("all") << QByteArray("Name=\"n\" Uuid=\"2B0A\" DefaultValue=\"ff\" MaxDataLength=\"3\" "
                                       "AttributeLenType=\"2\"")
                         << "n" << "2b0a" << "ff" << 3 << 2;
    // An empty length type keeps the default 1, while a non-numeric one gives 0; a non-numeric
    // maximum length gives 0.
    QTest::newRow("empty length type keeps 1") << QByteArray("AttributeLenType=\"\"") << "" << "" << "" << 0 << 1;
    QTest::newRow("length type not a number") << QByteArray("AttributeLenType=\"fixed\"") << "" << "" << "" << 0 << 0;
    QTest::newRow("length not a number") << QByteArray("MaxDataLength=\"two\"") << "" << "" << "" << 0 << 1;
}

void TestProfileDescriptor::attributes()
{
    QFETCH(QByteArray, attributes);
    Characteristic owner(false);
    auto descriptor = readDescriptor("<ProfileDescriptor " + attributes + "/>", &owner);
    QTEST(descriptor->name(), "name");
    QTEST(descriptor->uuid().value(), "uuid");
    // A Uuid given without a base stands on the base at index 0 of the list.
    QCOMPARE(descriptor->uuid().indexOfBaseUUID(), 0);
    QTEST(descriptor->defaultValue(), "defaultValue");
    QTEST(descriptor->maxDataLength(), "maxDataLength");
    QTEST(descriptor->attributeLenType(), "attributeLenType");
}

void TestProfileDescriptor::flags_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<bool>("setPipe");
    QTest::addColumn<bool>("ackIsAuto");
    QTest::addColumn<bool>("forceOpen");

    // Without these elements SetPipe and ForceOpen are false and AckIsAuto is true, the defaults a
    // written template element relies on when read back.
    QTest::newRow("absent") << QByteArray() << false << true << false;
    QTest::newRow("all true") << QByteArray("<SetPipe>true</SetPipe><AckIsAuto>true</AckIsAuto>"
                                            "<ForceOpen>true</ForceOpen>")
                              << true << true << true;
    QTest::newRow("ack false") << QByteArray("<AckIsAuto>false</AckIsAuto>") << false << false << false;
    // Any text other than exactly true counts as false, so AckIsAuto set to yes turns off a flag
    // that defaults to true.
    QTest::newRow("texts other than true") << QByteArray("<SetPipe>TRUE</SetPipe><AckIsAuto>yes</AckIsAuto>"
                                                         "<ForceOpen> true</ForceOpen>")
                                           << false << false << false;
}

void TestProfileDescriptor::flags()
{
    QFETCH(QByteArray, children);
    Characteristic owner(false);
    auto descriptor = readDescriptor("<ProfileDescriptor>" + children + "</ProfileDescriptor>", &owner);
    QTEST(descriptor->hasSetPipe(), "setPipe");
    QTEST(descriptor->ackIsAuto(), "ackIsAuto");
    QTEST(descriptor->isForceOpen(), "forceOpen");
}

// Reading ends at the descriptor's own end tag, so what follows belongs to
// the caller; a descriptor cut off by the end of the input comes as read.
void TestProfileDescriptor::readStopsAtItsEndTag()
{
    Characteristic owner(false);
    auto reader = readerAt("<ProfileDescriptors><ProfileDescriptor Name=\"first\"><Uuid>2b01</Uuid>"
                           "</ProfileDescriptor><Uuid>2b99</Uuid></ProfileDescriptors>",
                           QStringLiteral("ProfileDescriptor"));
    std::unique_ptr<ProfileDescriptor> first(ProfileDescriptor::readFromXML(reader.get(), &owner));
    // The first descriptor takes only its own Uuid; the 2b99 after its end tag is left for the
    // caller.
    QCOMPARE(first->uuid().value(), QStringLiteral("2b01"));
    // The reader is left on the descriptor's end element rather than past it, so the caller's loop
    // goes on from there.
    QVERIFY(reader->isEndElement());
    QCOMPARE(reader->name(), QLatin1String("ProfileDescriptor"));

    // The input has no end tags at all, yet the descriptor still comes back with what was read:
    // its name and Read, which gives 1.
    auto cut = readDescriptor("<ProfileDescriptor Name=\"cut\"><Properties><Read>true</Read>", &owner);
    QCOMPARE(cut->name(), QStringLiteral("cut"));
    QCOMPARE(int(cut->properties()), 1);
}

void TestProfileDescriptor::readAnywhereElseGivesNothing()
{
    Characteristic owner(false);
    // The reader stands on the enclosing ProfileDescriptors element, which is not a descriptor
    // start tag.
    auto reader = readerAt("<ProfileDescriptors><ProfileDescriptor/></ProfileDescriptors>");
    // readFromXML gives null and leaves the reader on that element, as the name check shows.
    QCOMPARE(ProfileDescriptor::readFromXML(reader.get(), &owner), nullptr);
    QCOMPARE(reader->name(), QLatin1String("ProfileDescriptors"));
}

void TestProfileDescriptor::beingEditedIsNeitherWrittenNorRead()
{
    Characteristic owner(false);
    ProfileDescriptor descriptor(&owner, QStringLiteral("d"), UUIDVireo(QStringLiteral("2b01")), QString(), 1, 1);
    const QByteArray plain = descriptorElement(descriptor);
    // beingEdited is a public field that changes neither the written bytes nor the read copy,
    // which starts with it false.
    descriptor.beingEdited = true;
    QCOMPARE(descriptorElement(descriptor), plain);
    QVERIFY(!readDescriptor(plain, &owner)->beingEdited);
}

QTEST_GUILESS_MAIN(TestProfileDescriptor)
#include "tst_profiledescriptor.moc"
