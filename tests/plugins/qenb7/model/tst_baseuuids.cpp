// The process-wide list of 128-bit bases: entry 0, the base text forms, the
// lookups, and the base UUID file in the data folder.
#include "baseuuid.h"
#include "baseuuids.h"
#include "modelnotifierrecorder.h"
#include "modeltestsupport.h"

#include <QtTest>

using namespace modeltest;

namespace {

const char bluetoothBase[] = "0000000000001000800000805F9B34FB";

// The file name is appended with no separator of its own, so the path is only right when
// userDataFolder() already ends in one, as the characteristics path in the other test also relies
// on.
QString baseFilePath()
{
    return userDataFolder() + QStringLiteral("baseUUIDs.xml");
}

// A new list, read from whatever the data folder holds now.
BaseUUIDs *freshList()
{
    // Deleting the instance first makes the next instance() call build a new list, which reads the
    // base file again; the tests use this to see exactly what a save or a hand-written file leaves
    // behind.
    delete BaseUUIDs::instance();
    return BaseUUIDs::instance();
}

// Name and base are assigned directly rather than through setBase(), so the text is stored exactly
// as given, case and hyphens included; the caller appends the entry to a list.
BaseUUID *newEntry(const QString &name, const QString &base)
{
    auto *entry = new BaseUUID;
    entry->name = name;
    entry->base = base;
    return entry;
}

// Flattens entries to "name=base" strings so a whole list compares in one QCOMPARE with a readable
// difference; an entry named Two with no base gives "Two=".
QStringList describe(const QList<BaseUUID *> &list)
{
    QStringList result;
    for (const BaseUUID *entry : list)
        result << entry->name + QLatin1Char('=') + entry->base;
    return result;
}

} // namespace

class TestBaseUUIDs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void freshHomeHoldsTheBluetoothBaseOnly();
    void setBase_data();
    void setBase();
    void textForms_data();
    void textForms();
    void lookups();
    void saveLeavesOutTheBluetoothBase();
    void saveWithoutVendorBases();
    void readBaseFile_data();
    void readBaseFile();
    void unreadableFileKeepsEntryZero();
    void mergeBaseFile_data();
    void mergeBaseFile();
};

// Each test starts with no data folder and a list rebuilt from that, so entry 0 is the only entry
// and no test sees bases added by an earlier one.
void TestBaseUUIDs::init()
{
    removeDataFolder();
    freshList();
}

void TestBaseUUIDs::cleanupTestCase()
{
    // Frees the list left by the last init() or test, so the singleton does not outlive the run.
    delete BaseUUIDs::instance();
}

// With no data folder the list holds entry 0 alone, and building it writes no base file.
void TestBaseUUIDs::freshHomeHoldsTheBluetoothBaseOnly()
{
    QList<BaseUUID *> &list = BaseUUIDs::instance()->list();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first()->name, QStringLiteral("Bluetooth Base UUID"));
    QCOMPARE(list.first()->base, QString::fromLatin1(bluetoothBase));
    QVERIFY(list.first()->isValid());
    // uuidText puts hyphens after the 8th, 12th, 16th and 20th digits; templateText also
    // upper-cases the digits and puts "xxxx" in place of digits 5 to 8.
    QCOMPARE(list.first()->uuidText(), QStringLiteral("00000000-0000-1000-8000-00805F9B34FB"));
    QCOMPARE(list.first()->templateText(), QStringLiteral("0000xxxx-0000-1000-8000-00805F9B34FB"));
    QVERIFY(!QFile::exists(baseFilePath()));
}

void TestBaseUUIDs::setBase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("valid");

    // setBase drops the hyphens, so the template form of entry 0 turns back into its 32 digits; a
    // base is valid only as exactly 32 hexadecimal digits with nothing around them.
    QTest::newRow("template text of entry 0") << "0000xxxx-0000-1000-8000-00805F9B34FB" << bluetoothBase << true;
    // Capital X is kept as written and, not being a hexadecimal digit, leaves the base invalid.
    QTest::newRow("upper-case X stays") << "0000XXXX-0000-1000-8000-00805F9B34FB"
                                        << "0000XXXX00001000800000805F9B34FB" << false;
    // Lower-case digits are valid and stay lower case, so setBase does not change the case of what
    // it keeps.
    QTest::newRow("lower-case digits") << "a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90"
                                       << "a1b2c3d4e5f60718293a4b5c6d7e8f90" << true;
    QTest::newRow("31 digits") << "0123456789abcdef0123456789abcde" << "0123456789abcdef0123456789abcde" << false;
    QTest::newRow("33 digits") << "0123456789abcdef0123456789abcdef0" << "0123456789abcdef0123456789abcdef0"
                               << false;
    QTest::newRow("not hexadecimal") << "0123456789abcdef0123456789abcdeg" << "0123456789abcdef0123456789abcdeg"
                                     << false;
    // No trimming is done: a trailing line end or a leading blank stays in the base and makes it
    // invalid.
    QTest::newRow("line end after the digits") << "0123456789abcdef0123456789abcdef\n"
                                               << "0123456789abcdef0123456789abcdef\n" << false;
    QTest::newRow("blank before the digits") << " 0123456789abcdef0123456789abcdef"
                                             << " 0123456789abcdef0123456789abcdef" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TestBaseUUIDs::setBase()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QFETCH(bool, valid);

    // A stand-alone entry outside the list, so setBase is checked without touching the singleton.
    BaseUUID entry;
    entry.setBase(text);
    QCOMPARE(entry.base, base);
    QCOMPARE(entry.isValid(), valid);
}

void TestBaseUUIDs::textForms_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("uuidText");
    QTest::addColumn<QString>("templateText");

    // uuidText keeps the stored case, while templateText upper-cases the digits yet writes its
    // placeholder in lower case.
    QTest::newRow("vendor base") << "a1b2c3d4e5f60718293a4b5c6d7e8f90" << "a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90"
                                 << "A1B2xxxx-E5F6-0718-293A-4B5C6D7E8F90";
    // Hyphens go in only where the digits reach: 10 digits get the one after the 8th, and the
    // template still replaces digits 5 to 8.
    QTest::newRow("short base") << "a1b2c3d4e5" << "a1b2c3d4-e5" << "A1B2xxxx-E5";
    QTest::newRow("empty base") << "" << "" << "";
}

void TestBaseUUIDs::textForms()
{
    QFETCH(QString, base);
    BaseUUID entry;
    // Assigned directly so lengths setBase would refuse still reach the text forms unchanged.
    entry.base = base;
    QTEST(entry.uuidText(), "uuidText");
    QTEST(entry.templateText(), "templateText");
}

void TestBaseUUIDs::lookups()
{
    BaseUUIDs *bases = BaseUUIDs::instance();
    // Entries land at indices 1, 2 and 3: 1 and 2 differ only in the case of the base, 1 and 3
    // only in the name.
    bases->list() << newEntry("Sensor", "a1b2c3d4e5f60718293a4b5c6d7e8f90")
                  << newEntry("Sensor", "A1B2C3D4E5F60718293A4B5C6D7E8F90")
                  << newEntry("Other", "a1b2c3d4e5f60718293a4b5c6d7e8f90");

    // The base regardless of case (the base editor shows it in upper case,
    // template files keep the text they were written with); the name as
    // it stands.
    BaseUUID probe;
    probe.name = QStringLiteral("Sensor");
    probe.base = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90");
    // indexOf returns the first match, name compared exactly and base without regard to case, so
    // both spellings give 1 and never 2.
    QCOMPARE(bases->indexOf(probe), 1);
    probe.base = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90");
    QCOMPARE(bases->indexOf(probe), 1);
    // One digit changed, or the name in other letters, gives -1.
    probe.base = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f91");
    QCOMPARE(bases->indexOf(probe), -1);
    probe.base = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90");
    probe.name = QStringLiteral("sensor");
    QCOMPARE(bases->indexOf(probe), -1);

    // findByName returns the first entry of that name, hence 1 rather than 2 for "Sensor", and
    // entry 0 rather than null when no name matches.
    QCOMPARE(bases->findByName(QStringLiteral("Other")), bases->list().at(3));
    QCOMPARE(bases->findByName(QStringLiteral("Sensor")), bases->list().at(1));
    QCOMPARE(bases->findByName(QStringLiteral("Nobody")), bases->list().at(0));
}

void TestBaseUUIDs::saveLeavesOutTheBluetoothBase()
{
    BaseUUIDs *bases = BaseUUIDs::instance();
    // The middle entry carries entry 0's name with other digits and does not come back after the
    // round trip; the ampersand and angle brackets in the last name survive the escaping.
    bases->list() << newEntry("Heart sensor", "a1b2c3d4e5f60718293a4b5c6d7e8f90")
                  << newEntry("Bluetooth Base UUID", "0123456789ABCDEF0123456789ABCDEF")
                  << newEntry("Lamp & <switch>", "FEDCBA9876543210FEDCBA9876543210");
    // The recorder collects the message boxes the model raises; an empty list means save reported
    // no failure.
    ModelNotifierRecorder boxes;
    bases->save();
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(readFile(baseFilePath()), goldenFile("baseuuids.xml"));

    // Rebuilding from the saved file checks the round trip: entry 0 first, then the vendor entries
    // in their order and case.
    QCOMPARE(describe(freshList()->list()),
             QStringList({"Bluetooth Base UUID=" + QString::fromLatin1(bluetoothBase),
                          "Heart sensor=a1b2c3d4e5f60718293a4b5c6d7e8f90",
                          "Lamp & <switch>=FEDCBA9876543210FEDCBA9876543210"}));
}

void TestBaseUUIDs::saveWithoutVendorBases()
{
    // With only entry 0 the file is still written, as an empty root with version 1.0, and reading
    // it back gives entry 0 alone.
    BaseUUIDs::instance()->save();
    QCOMPARE(readFile(baseFilePath()), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                  "<!DOCTYPE baseUUIDs>\n"
                                                  "<BaseUUIDs version=\"1.0\"/>\n"));
    QCOMPARE(freshList()->list().size(), 1);
}

void TestBaseUUIDs::readBaseFile_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("vendorEntries");
    QTest::addColumn<QString>("warning");

    // Bases read from the file keep their hyphens, since they are taken as written and not passed
    // through setBase.
    QTest::newRow("hyphenated base kept as it stands")
        << QByteArray("<BaseUUIDs><BaseUUID><Name>Dashes</Name>"
                      "<Base>a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90</Base></BaseUUID></BaseUUIDs>")
        << QStringList("Dashes=a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90") << QString();
    // Entries are found at any depth below the root, unknown children are passed over, child order
    // does not matter, a missing Base reads as empty and the root's version is not checked.
    QTest::newRow("entries below other elements, other children passed over")
        << QByteArray("<BaseUUIDs version=\"7\"><Group><BaseUUID><Base>1</Base><Colour>red</Colour>"
                      "<Name>One</Name></BaseUUID></Group><BaseUUID><Name>Two</Name></BaseUUID></BaseUUIDs>")
        << QStringList({"One=1", "Two="}) << QString();
    // Any other root drops the whole file with a warning, leaving entry 0 alone.
    QTest::newRow("wrong root element")
        << QByteArray("<Service><BaseUUID><Name>No</Name></BaseUUID></Service>") << QStringList()
        << "BaseUUIDs: Error: Malformed XML, skipping.";
    // A document that stops early keeps what was read, even the unfinished entry, and prints no
    // warning.
    QTest::newRow("cut off: the entries read so far stay")
        << QByteArray("<BaseUUIDs><BaseUUID><Name>Kept</Name><Base>2</Base></BaseUUID><BaseUUID><Name>Cut</Name>")
        << QStringList({"Kept=2", "Cut="}) << QString();
    // The list is written back into the file.
    QTest::newRow("an entry XML cannot carry is left out")
        << documentInUtf7("<BaseUUIDs><BaseUUID><Name>One</Name><Base>1</Base></BaseUUID><BaseUUID><Name>Two</Name>"
                          "<Base>2" + loneSurrogate + "</Base></BaseUUID><BaseUUID><Name>Three</Name></BaseUUID>"
                          "</BaseUUIDs>")
        << QStringList({"One=1", "Three="})
        << "BaseUUIDs: the text of \"Base\" in BaseUUID 2 holds a character that XML cannot carry, left out.";
}

void TestBaseUUIDs::readBaseFile()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, vendorEntries);
    QFETCH(QString, warning);

    // A document of its own encoding comes with its declaration.
    const QByteArray prologue = document.startsWith("<?xml") ? QByteArray()
                                                              : "<?xml version=\"1.0\"?>\n<!DOCTYPE baseUUIDs>\n";
    // Only a document without its own declaration gets the prologue, since an XML declaration is
    // allowed solely at the very start.
    QVERIFY(writeFile(baseFilePath(), prologue + document));
    // ignoreMessage also fails the test if the expected warning never appears.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QStringList entries = describe(freshList()->list());
    // Entry 0 comes first whatever the file holds, so it is taken off before the vendor entries
    // are compared.
    QCOMPARE(entries.takeFirst(), QStringLiteral("Bluetooth Base UUID=") + QString::fromLatin1(bluetoothBase));
    QCOMPARE(entries, vendorEntries);
}

void TestBaseUUIDs::unreadableFileKeepsEntryZero()
{
    // A file that would add an entry if it could be read, so a list of size 1 shows the read
    // really failed.
    QVERIFY(writeFile(baseFilePath(), "<BaseUUIDs><BaseUUID><Name>Hidden</Name></BaseUUID></BaseUUIDs>"));
    ModelNotifierRecorder boxes;
    {
        // The file's permissions are emptied only for this block, while the list is built.
        RestrictedAccess unreadable(baseFilePath(), QFile::Permissions());
        QCOMPARE(freshList()->list().size(), 1);
    }
    // The failure is reported in exactly one box titled "Read from Xml", whose text starts with
    // the file name.
    QCOMPARE(boxes.titles(), QStringList("Read from Xml"));
    QVERIFY(boxes.boxes.first().text.startsWith(QStringLiteral("Cannot read file baseUUIDs.xml:\n")));
}

void TestBaseUUIDs::mergeBaseFile_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("vendorEntries");

    // The vendor entry every row adds before merging, expected first after entry 0.
    const QStringList own{"Mine=a1b2c3d4e5f60718293a4b5c6d7e8f90"};
    // A base not yet in the list is appended after the existing entries.
    QTest::newRow("new bases appended")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE baseUUIDs>\n<BaseUUIDs version=\"1.0\"><BaseUUID>"
                      "<Name>Theirs</Name><Base>0123456789ABCDEF0123456789ABCDEF</Base></BaseUUID></BaseUUIDs>")
        << true << own + QStringList{"Theirs=0123456789ABCDEF0123456789ABCDEF"};
    // An entry whose base is already present, compared without regard to case, is skipped, entry
    // 0's base included.
    QTest::newRow("the same base in other letters, and the Bluetooth base, are there already")
        << QByteArray("<BaseUUIDs><BaseUUID><Name>Mine</Name><Base>A1B2C3D4E5F60718293A4B5C6D7E8F90</Base>"
                      "</BaseUUID><BaseUUID><Name>Bluetooth Base UUID</Name><Base>0000000000001000800000805F9B34FB"
                      "</Base></BaseUUID></BaseUUIDs>")
        << true << own;
    // Its templates would take the same file names.
    QTest::newRow("same digits in other letters, another name")
        << QByteArray("<BaseUUIDs><BaseUUID><Name>Alias</Name><Base>A1B2C3D4E5F60718293A4B5C6D7E8F90</Base>"
                      "</BaseUUID></BaseUUIDs>")
        << true << own;
    // A document that stops early merges what a start-up read would keep and still returns true.
    QTest::newRow("cut off: what a start would read")
        << QByteArray("<BaseUUIDs><BaseUUID><Name>Kept</Name><Base>2</Base></BaseUUID><BaseUUID><Name>Cut</Name>")
        << true << own + QStringList{"Kept=2", "Cut="};
    // Only a wrong root returns false; it prints the malformed warning and leaves the list as it
    // was.
    QTest::newRow("not a base UUID file")
        << QByteArray("<Service><BaseUUID><Name>No</Name></BaseUUID></Service>") << false << own;
}

// An imported base UUID file joins the list in memory.
void TestBaseUUIDs::mergeBaseFile()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, result);
    QFETCH(QStringList, vendorEntries);

    // The list from init(), holding entry 0 alone before "Mine" is appended.
    BaseUUIDs *bases = BaseUUIDs::instance();
    bases->list() << newEntry("Mine", "a1b2c3d4e5f60718293a4b5c6d7e8f90");
    if (!result)
        QTest::ignoreMessage(QtWarningMsg, "BaseUUIDs: Error: Malformed XML, skipping.");
    QXmlStreamReader reader(document);
    QCOMPARE(bases->mergeFromXML(&reader), result);
    QStringList entries = describe(bases->list());
    QCOMPARE(entries.takeFirst(), QStringLiteral("Bluetooth Base UUID=") + QString::fromLatin1(bluetoothBase));
    QCOMPARE(entries, vendorEntries);
}

QTEST_GUILESS_MAIN(TestBaseUUIDs)
#include "tst_baseuuids.moc"
