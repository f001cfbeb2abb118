// UUIDs on the Bluetooth base and on vendor bases: validity, equality, the
// 128-bit and file-name forms, and the Uuid element.
#include "baseuuid.h"
#include "baseuuids.h"
#include "modeltestsupport.h"
#include "uuidvireo.h"

#include <QSet>
#include <QtTest>

using namespace modeltest;

namespace {

// One base in lower case and one in upper case; the toUuid128 and fileName rows show that the base
// text keeps its case.
const char vendorBase[] = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
const char otherBase[] = "0123456789ABCDEF0123456789ABCDEF";

QList<BaseUUID *> &bases()
{
    // The singleton's live list; tests append, take and rewrite its entries directly.
    return BaseUUIDs::instance()->list();
}

// A UUID on entry `index` of the list; -1 puts it on a base that is not listed.
UUIDVireo uuidOn(const QString &value, int index)
{
    // Never put in the list, so indexOfBaseUUID gives -1 for it; one object shared by every call.
    static BaseUUID unlisted;
    UUIDVireo uuid(value);
    uuid.base = index < 0 ? &unlisted : bases().at(index);
    return uuid;
}

QByteArray uuidElement(const UUIDVireo &uuid)
{
    // Only the element itself comes out, as the writeElement rows show.
    return written([&](QXmlStreamWriter *writer) { uuid.writeToXML(writer); });
}

} // namespace

class TestUUIDVireo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void madeFromText();
    void isValid_data();
    void isValid();
    void equality_data();
    void equality();
    void orderIgnoresTheBase();
    void toUuid128_data();
    void toUuid128();
    void fileName_data();
    void fileName();
    void writeElement_data();
    void writeElement();
    void readElement_data();
    void readElement();
    void readFromXmlChecksTheElement();
    void vendorUuidRoundTripReusesItsBase();
    void unlistedBaseReadsBackOnEntryZero();
};

// Each test starts from a fresh home: the list holds entry 0 and two vendor
// bases, "Vendor" and "Other".
void TestUUIDVireo::init()
{
    // The folder goes first, so the instance rebuilt after the delete finds no saved bases and
    // holds entry 0 alone.
    removeDataFolder();
    delete BaseUUIDs::instance();
    QCOMPARE(bases().size(), 1);
    // The loop walks the two array addresses, so the pointer comparison is true only for
    // vendorBase.
    for (const char *base : {vendorBase, otherBase}) {
        auto *entry = new BaseUUID;
        entry->name = base == vendorBase ? QStringLiteral("Vendor") : QStringLiteral("Other");
        entry->base = QString::fromLatin1(base);
        bases().append(entry);
    }
}

void TestUUIDVireo::cleanupTestCase()
{
    // Frees the singleton and its entries after the last test.
    delete BaseUUIDs::instance();
}

void TestUUIDVireo::madeFromText()
{
    const UUIDVireo uuid(QStringLiteral("180D"));
    // The value is kept lower-cased; on entry 0 it is not vendor-specific and its file name is the
    // bare value.
    QCOMPARE(uuid.value(), QStringLiteral("180d"));
    QCOMPARE(uuid.indexOfBaseUUID(), 0);
    QVERIFY(!uuid.isVendorSpecific());
    QCOMPARE(uuid.fileName(), QStringLiteral("180d"));

    // A default UUID has no value but still points at entry 0.
    const UUIDVireo empty;
    QCOMPARE(empty.value(), QString());
    QCOMPARE(empty.base, bases().first());

    // Any base other than entry 0 counts as vendor-specific, whether listed (2) or not (-1).
    QVERIFY(uuidOn("2a00", 2).isVendorSpecific());
    QVERIFY(uuidOn("2a00", -1).isVendorSpecific());
    QCOMPARE(uuidOn("2a00", -1).indexOfBaseUUID(), -1);
}

void TestUUIDVireo::isValid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // Valid means exactly four ASCII hex digits in either case with nothing around them; length,
    // prefix, blanks, line ends and non-ASCII digits all fail.
    QTest::newRow("lower case") << "180d" << true;
    QTest::newRow("upper case") << "180D" << true;
    QTest::newRow("all letters") << "aBcF" << true;
    QTest::newRow("space among the digits") << "18 0d" << false;
    QTest::newRow("0x prefix") << "0x180d" << false;
    QTest::newRow("three digits") << "180" << false;
    QTest::newRow("five digits") << "180d0" << false;
    QTest::newRow("g is no digit") << "180g" << false;
    QTest::newRow("blank around") << " 180d" << false;
    QTest::newRow("line end after") << "180d\n" << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("\xef\xbc\x91\xef\xbc\x98\xef\xbc\x90\xef\xbc\x90") << false;
    QTest::newRow("empty") << "" << false;
}

void TestUUIDVireo::isValid()
{
    QFETCH(QString, text);
    QTEST(UUIDVireo::isValid(text), "valid");
}

void TestUUIDVireo::equality_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("otherValue");
    QTest::addColumn<int>("otherBase");
    QTest::addColumn<bool>("equal");

    // Digits compare without case, and the base must be the same entry: one value on two different
    // bases is two UUIDs.
    QTest::newRow("same digits, other case") << "2a37" << 0 << "2A37" << 0 << true;
    QTest::newRow("same vendor base") << "2a37" << 1 << "2A37" << 1 << true;
    QTest::newRow("two vendor bases") << "2a37" << 1 << "2a37" << 2 << false;
    QTest::newRow("vendor and Bluetooth base") << "2a37" << 1 << "2a37" << 0 << false;
    QTest::newRow("other digits") << "2a37" << 0 << "2a38" << 0 << false;
}

void TestUUIDVireo::equality()
{
    QFETCH(QString, value);
    QFETCH(int, base);
    QFETCH(QString, otherValue);
    QFETCH(int, otherBase);
    QFETCH(bool, equal);

    const UUIDVireo a = uuidOn(value, base);
    const UUIDVireo b = uuidOn(otherValue, otherBase);
    QCOMPARE(a == b, equal);
    QCOMPARE(a != b, !equal);
    // Equal UUIDs must hash alike, or the QSet below could keep both.
    if (equal)
        QCOMPARE(qHash(a), qHash(b));
    // As set keys: equal UUIDs are one key.
    QCOMPARE(QSet<UUIDVireo>({a, b}).size(), equal ? 1 : 2);
}

void TestUUIDVireo::orderIgnoresTheBase()
{
    // Order looks only at the value: 2a00 on a vendor base sorts before 2a01 on entry 0, and one
    // value on two bases is neither less nor greater, though equality calls them different.
    QVERIFY(uuidOn("2a00", 2) < uuidOn("2a01", 0));
    QVERIFY(!(uuidOn("2a01", 0) < uuidOn("2a00", 2)));
    QVERIFY(!(uuidOn("2a00", 1) < uuidOn("2a00", 2)));
    QVERIFY(!(uuidOn("2a00", 2) < uuidOn("2a00", 1)));
}

void TestUUIDVireo::toUuid128_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("uuid128");

    // The value fills digits 5 to 8 of the base and the rest is the base text as stored:
    // a1b2c3d4e5f6... with 2a37 gives a1b22a37e5f6..., and an upper-case base stays upper case.
    QTest::newRow("Bluetooth base") << "2A37" << 0 << "00002a3700001000800000805F9B34FB";
    QTest::newRow("vendor base") << "2a37" << 1 << "a1b22a37e5f60718293a4b5c6d7e8f90";
    QTest::newRow("upper-case vendor base") << "ffee" << 2 << "0123ffee89ABCDEF0123456789ABCDEF";
}

void TestUUIDVireo::toUuid128()
{
    QFETCH(QString, value);
    QFETCH(int, base);
    QTEST(uuidOn(value, base).toUuid128(), "uuid128");
}

void TestUUIDVireo::fileName_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("base"); // the text of base entry 1
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("fileName");

    // The name is the value, plus an underscore and the base text for a listed vendor base;
    // slashes, dots and blanks are dropped, so "../a" gives "a", "../../0" gives "0", and nothing
    // left of either gives "_".
    QTest::newRow("Bluetooth base") << "180d" << vendorBase << 0 << "180d";
    QTest::newRow("vendor base") << "2a00" << vendorBase << 1 << "2a00_a1b2c3d4e5f60718293a4b5c6d7e8f90";
    QTest::newRow("vendor base in upper case") << "2a00" << otherBase << 1 << "2a00_0123456789ABCDEF0123456789ABCDEF";
    QTest::newRow("base not listed") << "2a00" << vendorBase << -1 << "2a00";
    QTest::newRow("value climbing out") << "../a" << vendorBase << 0 << "a";
    QTest::newRow("value with a separator") << "2a/00" << vendorBase << 0 << "2a00";
    QTest::newRow("base climbing out") << "2a00" << "../../0" << 1 << "2a00_0";
    QTest::newRow("base with blanks") << "2a00" << " a1b2 c3d4 " << 1 << "2a00_a1b2c3d4";
    QTest::newRow("nothing usable") << "../" << "/.." << 1 << "_";
    QTest::newRow("empty value") << "" << vendorBase << 0 << "";
}

void TestUUIDVireo::fileName()
{
    QFETCH(QString, value);
    QFETCH(QString, base);
    QFETCH(int, index);
    // This row rewrites entry 1; init rebuilds the list before the next row.
    bases().at(1)->base = base;
    QTEST(uuidOn(value, index).fileName(), "fileName");
}

void TestUUIDVireo::writeElement_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<QByteArray>("element");

    // Entry 0 and an unlisted base both write a bare element; a listed vendor base adds its text
    // and name, never an index.
    QTest::newRow("Bluetooth base") << "180d" << 0 << QByteArray("<Uuid>180d</Uuid>");
    QTest::newRow("vendor base")
        << "2a00" << 1 << QByteArray("<Uuid BaseUUID=\"a1b2c3d4e5f60718293a4b5c6d7e8f90\" BaseUUIDName=\"Vendor\">2a00</Uuid>");
    QTest::newRow("base not listed") << "2a00" << -1 << QByteArray("<Uuid>2a00</Uuid>");
}

void TestUUIDVireo::writeElement()
{
    QFETCH(QString, value);
    QFETCH(int, base);
    QTEST(uuidElement(uuidOn(value, base)), "element");
}

void TestUUIDVireo::readElement_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("entriesAdded");

    // Expected when the value fails isValid; the value read is still kept.
    const QString invalid = QStringLiteral("UUIDVireo:: uuid not valid after reading");
    QTest::newRow("upper case") << QByteArray("<Uuid>180D</Uuid>") << "180d" << 0 << "" << 0;
    // Outer blanks are trimmed and the digits lower-cased, but the inner blank stays, so "18 0d"
    // is kept and fails.
    QTest::newRow("blanks inside and around") << QByteArray("<Uuid>  18 0D </Uuid>") << "18 0d" << 0 << invalid << 0;
    QTest::newRow("empty") << QByteArray("<Uuid/>") << "" << 0 << invalid << 0;
    QTest::newRow("index of base") << QByteArray("<Uuid IndexOfBaseUUID=\"2\">2a00</Uuid>") << "2a00" << 2 << "" << 0;
    // An index outside 0 to 2, negative or not a number falls back to entry 0 without an error.
    QTest::newRow("index past the end") << QByteArray("<Uuid IndexOfBaseUUID=\"3\">2a00</Uuid>") << "2a00" << 0 << "" << 0;
    QTest::newRow("negative index") << QByteArray("<Uuid IndexOfBaseUUID=\"-1\">2a00</Uuid>") << "2a00" << 0 << "" << 0;
    QTest::newRow("index not a number") << QByteArray("<Uuid IndexOfBaseUUID=\"two\">2a00</Uuid>") << "2a00" << 0 << "" << 0;
    // Dashes in the base are ignored; with digits and name matching, entry 1 is reused and nothing
    // is added.
    QTest::newRow("listed base and name")
        << QByteArray("<Uuid BaseUUID=\"a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90\" BaseUUIDName=\"Vendor\">2a00</Uuid>")
        << "2a00" << 1 << "" << 0;
    QTest::newRow("template text of a listed base")
        << QByteArray("<Uuid BaseUUID=\"0123xxxx89ABCDEF0123456789ABCDEF\" BaseUUIDName=\"Other\">2a00</Uuid>")
        << "2a00" << 3 << "" << 1; // 0123 0000 ... is not Other's base
    // The base editor shows bases in capitals: the digits name the base
    // in either case.
    QTest::newRow("base in another case")
        << QByteArray("<Uuid BaseUUID=\"A1B2C3D4E5F60718293A4B5C6D7E8F90\" BaseUUIDName=\"Vendor\">2a00</Uuid>")
        << "2a00" << 1 << "" << 0;
    // The name must match as well: the same digits under another name, or no name at all, add
    // entry 3.
    QTest::newRow("same base, other name")
        << QByteArray("<Uuid BaseUUID=\"a1b2c3d4e5f60718293a4b5c6d7e8f90\" BaseUUIDName=\"Renamed\">2a00</Uuid>")
        << "2a00" << 3 << "" << 1;
    QTest::newRow("base without name")
        << QByteArray("<Uuid BaseUUID=\"a1b2c3d4e5f60718293a4b5c6d7e8f90\">2a00</Uuid>") << "2a00" << 3 << "" << 1;
    // An empty base attribute still counts as present and adds an entry.
    QTest::newRow("empty base counts as present")
        << QByteArray("<Uuid BaseUUID=\"\" BaseUUIDName=\"\">2a00</Uuid>") << "2a00" << 3 << "" << 1;
    // The base attributes override the index: the index says 1, but the digits and name match
    // Other at entry 2.
    QTest::newRow("base wins over index")
        << QByteArray("<Uuid IndexOfBaseUUID=\"1\" BaseUUID=\"0123456789ABCDEF0123456789ABCDEF\" BaseUUIDName=\"Other\">"
                      "2a00</Uuid>")
        << "2a00" << 2 << "" << 0;
    // The new base is added even though the value then fails isValid.
    QTest::newRow("invalid value keeps its new base")
        << QByteArray("<Uuid BaseUUID=\"fe\" BaseUUIDName=\"Odd\">2a0</Uuid>") << "2a0" << 3 << invalid << 1;
    // The base list is written into the base UUID file: a base XML cannot
    // carry does not join it, and the UUID is not read.
    QTest::newRow("base name XML cannot carry")
        << documentInUtf7("<Uuid BaseUUID=\"0a0b0c0d0e0f00000000000000000000\" BaseUUIDName=\"Odd" + loneSurrogate
                          + "\">2a00</Uuid>")
        << "" << 0 << "UUIDVireo: the attribute \"BaseUUIDName\" of \"Uuid\" holds a character that XML cannot carry"
        << 0;
    // The base text is checked as well as its name, each with its own error.
    QTest::newRow("base XML cannot carry")
        << documentInUtf7("<Uuid BaseUUID=\"0a0b" + loneSurrogate + "\" BaseUUIDName=\"Odd\">2a00</Uuid>") << ""
        << 0 << "UUIDVireo: the attribute \"BaseUUID\" of \"Uuid\" holds a character that XML cannot carry" << 0;
}

void TestUUIDVireo::readElement()
{
    QFETCH(QByteArray, element);
    QFETCH(int, index);
    QFETCH(int, entriesAdded);

    // After readElement the reader must sit on the matching end element, on the error rows too.
    auto reader = readerAt(element);
    UUIDVireo uuid;
    const QString error = uuid.readElement(reader.get());
    QTEST(error, "error");
    QTEST(uuid.value(), "value");
    QVERIFY(reader->isEndElement());
    QCOMPARE(reader->name(), QLatin1String("Uuid"));
    // Three entries are entry 0 plus the two vendor bases init appended.
    QCOMPARE(bases().size(), 3 + entriesAdded);
    QCOMPARE(uuid.indexOfBaseUUID(), index);
}

void TestUUIDVireo::readFromXmlChecksTheElement()
{
    // readFromXML writes this line to the stream it is given, or raises it as a critical message
    // when it gets none.
    const QString malformed = QStringLiteral("UUIDVIREO: Error: Malformed XML, skipping. In UUIdVireo");
    const QByteArray document("<Characteristic><Name>x</Name><Uuid>2a0</Uuid><Uuid>2A01</Uuid></Characteristic>");
    // Positioned on Name rather than Uuid, so readFromXML refuses and must leave both the reader
    // and the value untouched.
    auto reader = readerAt(document, QStringLiteral("Name"));
    UUIDVireo uuid(QStringLiteral("abcd"));

    QString log;
    QTextStream stream(&log);
    QVERIFY(!uuid.readFromXML(reader.get(), &stream));
    QCOMPARE(log, malformed + QLatin1Char('\n'));
    QCOMPARE(reader->name(), QLatin1String("Name")); // not moved
    QCOMPARE(uuid.value(), QStringLiteral("abcd"));

    QTest::ignoreMessage(QtCriticalMsg, qPrintable(malformed));
    QVERIFY(!uuid.readFromXML(reader.get()));

    // On the first Uuid, "2a0" is read but invalid: both lines are logged in order, false is
    // returned and the value is kept.
    reader = readerAt(document, QStringLiteral("Uuid"));
    QVERIFY(!uuid.readFromXML(reader.get(), &stream));
    QCOMPARE(log, malformed + QStringLiteral("\nUUIDVireo:: uuid not valid after reading\n"));
    QCOMPARE(uuid.value(), QStringLiteral("2a0"));

    // Moves to the start of the second Uuid.
    while (reader->readNext() != QXmlStreamReader::StartElement) { }
    QVERIFY(uuid.readFromXML(reader.get()));
    QCOMPARE(uuid.value(), QStringLiteral("2a01"));
}

// A fresh home holds entry 0 only; a vendor Uuid element adds its base once,
// and reading it back while the program runs finds that very entry.
void TestUUIDVireo::vendorUuidRoundTripReusesItsBase()
{
    // Deleted again so this test starts from the list a fresh home gives, without init's two
    // entries.
    delete BaseUUIDs::instance();
    QCOMPARE(bases().size(), 1);

    const QByteArray element(
        "<Uuid BaseUUID=\"a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90\" BaseUUIDName=\"Vendor\">2A00</Uuid>");
    UUIDVireo first;
    // The dashed base form joins the list as entry 1.
    QVERIFY(first.readFromXML(readerAt(element).get()));
    QCOMPARE(bases().size(), 2);
    QCOMPARE(first.indexOfBaseUUID(), 1);

    UUIDVireo second;
    // Written back and read again, the base matches entry 1, so no entry is added and both UUIDs
    // share the same base object.
    QVERIFY(second.readFromXML(readerAt(uuidElement(first)).get()));
    QCOMPARE(bases().size(), 2);
    QCOMPARE(second.base, first.base);
    QVERIFY(second == first);
}

void TestUUIDVireo::unlistedBaseReadsBackOnEntryZero()
{
    // Taken out of the list but kept alive until the end, so uuid.base points at a live base that
    // is not listed.
    BaseUUID *removed = bases().takeAt(1);
    UUIDVireo uuid(QStringLiteral("2a00"));
    uuid.base = removed;
    QCOMPARE(uuid.indexOfBaseUUID(), -1);

    UUIDVireo back;
    // An unlisted base writes no base attributes, so the element reads back on entry 0 and the
    // vendor base is lost.
    QVERIFY(back.readFromXML(readerAt(uuidElement(uuid)).get()));
    QCOMPARE(back.indexOfBaseUUID(), 0);
    QCOMPARE(back.value(), QStringLiteral("2a00"));
    delete removed;
}

QTEST_GUILESS_MAIN(TestUUIDVireo)
#include "tst_uuidvireo.moc"
