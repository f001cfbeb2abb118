// The configuration file: the defaults, the writer's exact form, what the
// reader makes of unusual documents, and saving and loading files.
#include "configurationdocument.h"
#include "dialogcatcher.h"
#include "objectcounter.h"
#include "outputpatternmodel.h"
#include "qenb9data.h"
#include "shareedits.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using G = QenB9Globals;
using R = OutputPatternRecord;

namespace {

// Reads the whole file, or returns the marker text "<unreadable>" when it cannot be opened, so a
// comparison against expected bytes fails with a visible value instead of matching an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True only when the file opens and every byte is written, so a short write counts as failure;
// opening WriteOnly truncates any existing file first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The names of the root's children in a document.
QStringList sectionNames(const QByteArray &document)
{
    QStringList names;
    QXmlStreamReader reader(document);
    // The first call steps into the root element; each later call in the loop lands on one of the
    // root's direct children, and skipCurrentElement jumps over its contents so nested elements
    // are never named. The loop stops at the root's end or at the first error, so a broken
    // document yields the names read up to that point.
    reader.readNextStartElement();
    while (reader.readNextStartElement()) {
        names << reader.name().toString();
        reader.skipCurrentElement();
    }
    return names;
}

// Builds a single pattern element holding only a name and t1, with the name inserted as is, so
// callers pass text without markup. For example, (5, "Five", 100) gives <OutputPattern
// Index="5"><patternName>Five</patternName><t1>100</t1></OutputPattern>.
QByteArray patternElement(int index, const QByteArray &name, int t1)
{
    return "<OutputPattern Index=\"" + QByteArray::number(index) + "\"><patternName>" + name
        + "</patternName><t1>" + QByteArray::number(t1) + "</t1></OutputPattern>";
}

// Lowers the largest file this process may write for the life of the
// object; writes beyond it fail instead of raising a signal.
class FileSizeLimit
{
public:
    // Saves the current limits and handler first so the destructor can put them back. SIGXFSZ is
    // ignored before the soft limit drops, because the default action for that signal ends the
    // process; with it ignored, a write past the limit returns an error to the writer. Only
    // rlim_cur changes; the hard limit is left as saved.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and the earlier SIGXFSZ handler, so reading files and writing test
    // output afterwards is not cut short.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    // The limits in force before construction, written back by the destructor.
    rlimit m_saved;
    // The SIGXFSZ handler in force before construction.
    void (*m_savedHandler)(int);
};

// What the configuration holds, to the last bit, beyond what its file
// shows: the types and order of the properties of the objects the tests
// edit, the number of objects of each kind, the patterns' values with
// their types, and the simulator's inputs.
QString describedConfiguration()
{
    // Every part is written with its type, so an edit that turns text into a number, or reorders
    // properties, changes the result even where the written file would look the same.
    QenB9Data *data = QenB9Data::instance();
    QString text;
    // Pairs the type name with the text, so QVariant(4) reads "int(4)" while the string "4" reads
    // "QString(4)" and the two never compare equal.
    const auto value = [](const QVariant &value) {
        return QStringLiteral("%1(%2)").arg(QString::fromLatin1(value.typeName()), value.toString());
    };
    // Lists dynamic properties in the order the object reports them, which makes the order itself
    // part of the comparison.
    const auto describe = [&text, &value](const QObject *object) {
        for (const QByteArray &name : object->dynamicPropertyNames())
            text += QString::fromUtf8(name) + QLatin1Char('=') + value(object->property(name)) + QLatin1Char(' ');
        text += QLatin1Char('\n');
    };
    // Only the general data object and the High alert output are described property by property;
    // these are the two objects failedOpenChangesNothing edits.
    describe(data->dataObject(G::GeneralData, 0));
    describe(data->dataObject(G::AlertOutput, G::High));
    // Object counts per type catch objects that a load made and left behind, as well as ones it
    // removed.
    for (G::DataType type : {G::AlertNotification, G::InputPattern, G::AlertOutput, G::LinkLossOutput,
                             G::ImmediateAlert, G::BatteryOutput})
        text += QStringLiteral("%1 objects of type %2\n").arg(data->dataObjectCount(type)).arg(type);
    text += QStringLiteral("%1 state objects\n").arg(data->stateDataObjectCount(G::StateSleep, G::DataOutput));
    OutputPatternModel *patterns = data->outputPatternModel();
    // For each pattern row, every column's ValueRole value with its type, then the enabled flag
    // read from the name column.
    for (int row = 0; row < patterns->rowCount(); ++row) {
        for (int column = 0; column < R::ColumnCount; ++column)
            text += value(patterns->index(row, column).data(R::ValueRole)) + QLatin1Char(' ');
        text += value(patterns->index(row, R::PatternName).data(R::EnabledRole)) + QLatin1Char('\n');
    }
    const CurrentInput *input = CurrentInput::instance();
    // The simulator's numeric inputs, then the intervals and time shares in the text form that
    // shares::exact and shares::exactShares produce, joined into one space-separated line.
    text += QStringList{QString::number(input->batteryCharge()),
                        QString::number(input->master32KhzClockAccuracy()),
                        QString::number(input->applicationLatency()),
                        shares::exact(input->connectionInterval()),
                        shares::exact(input->advertisingInterval())}
                .join(QLatin1Char(' '))
        + QLatin1Char(' ') + shares::exactShares(*input).join(QLatin1Char(' '));
    return text;
}

} // namespace

// Data-driven test slots; QTest runs init before each slot, and each _data slot supplies the rows
// for the slot of the same name.
class tst_QenB9File : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaultsRoundTrip();
    void tenSectionsAlways();
    void fileWithoutBatteryOutputs();
    void readAndWriteBack_data();
    void readAndWriteBack();
    void indexProperties();
    void objectsWithoutIndexPropertyKeepTheirKey();
    void readReplacesKeyByKey();
    void seventeenPatterns();
    void patternIndexFollowsTheRows();
    void saveAndLoad();
    void shorterFileReplacesLonger();
    void sharesSaveAndOpenAsHeld_data();
    void sharesSaveAndOpenAsHeld();
    void saveFailures_data();
    void saveFailures();
    void saveAsksForAName();
    void writeReportsAFailingDevice();
    void brokenDocuments_data();
    void brokenDocuments();
    void otherDocumentsChangeNothing_data();
    void otherDocumentsChangeNothing();
    void unopenableFileChangesNothing_data();
    void unopenableFileChangesNothing();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void openReplacesTheConfiguration();

private:
    // The one shared configuration; the same object serves every test, so anything a test leaves
    // in it carries over unless init reloads the defaults.
    QenB9Data *data = QenB9Data::instance();
    // Replaced before each test; resetting it deletes the previous directory together with its
    // files.
    std::unique_ptr<QTemporaryDir> folder;
};

// A fresh directory lets the tests that list its files see only what the current test made, and
// the defaults must load so every test starts from the same configuration.
void tst_QenB9File::init()
{
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    QVERIFY(loadDefaults());
}

void tst_QenB9File::defaultsRoundTrip()
{
    const QByteArray defaults = defaultsDocument();
    QVERIFY(defaults.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE QenB9Configuration>\n"));
    QVERIFY(defaults.endsWith("</QenB9Configuration>\n"));
    // The defaults resource is stored compressed, so reading it goes through Qt's resource
    // decompression.
    QVERIFY(QResource(QenB9Data::defaultsFileName()).compressionAlgorithm() != QResource::NoCompression);

    // A freshly loaded default configuration is unchanged to the byte.
    QCOMPARE(writtenConfiguration(), defaults);

    // Counts and values the other tests rely on when they compare against a freshly loaded default
    // configuration.
    QCOMPARE(data->outputPatternCount(), 12);
    QCOMPARE(data->dataObject(G::GeneralData, 0)->dynamicPropertyNames().size(), 43);
    QCOMPARE(data->dataObjectCount(G::AlertNotification), 4);
    QCOMPARE(data->dataObjectCount(G::BatteryOutput), 5);
    QCOMPARE(data->stateDataObjectCount(G::StateSleep, G::DataOutput), 4);
    OutputPatternModel *model = data->outputPatternModel();
    QVERIFY(!model->index(0, R::PatternName).data(R::EnabledRole).toBool());
    QVERIFY(model->index(1, R::PatternName).data(R::EnabledRole).toBool());
    QCOMPARE(model->index(4, R::T1).data().toInt(), 1500);
    // The pin number is an int here, not text; indexProperties shows it comes from the element's
    // Index attribute.
    QCOMPARE(data->dataObject(G::InputPattern, 1)->property("pinNumber"), QVariant(1));

    // Read again over itself: still the same document.
    QVERIFY(readConfiguration(defaults));
    QCOMPARE(writtenConfiguration(), defaults);
}

void tst_QenB9File::tenSectionsAlways()
{
    const QStringList sections = {"GeneralData",     "OutputPatternList", "InputPatterns",
                                  "OutputSettings",  "AlertOutputs",      "LinkLossOutputs",
                                  "ImmediateAlerts", "AlertNotifications", "BatteryOutputs",
                                  "CurrentInput"};
    QCOMPARE(sectionNames(writtenConfiguration()), sections);

    // After clear every section is still written: GeneralData keeps an empty Data element, while
    // the other eight are written as self-closing elements indented by four spaces.
    data->clear();
    const QByteArray empty = writtenConfiguration();
    QCOMPARE(sectionNames(empty), sections);
    QCOMPARE(sectionOf(empty, "GeneralData"), QByteArray("    <GeneralData>\n        <Data/>\n    </GeneralData>\n"));
    for (const char *section : {"OutputPatternList", "InputPatterns", "OutputSettings", "AlertOutputs",
                                "LinkLossOutputs", "ImmediateAlerts", "AlertNotifications", "BatteryOutputs"})
        QCOMPARE(sectionOf(empty, section), "    <" + QByteArray(section) + "/>\n");
}

void tst_QenB9File::fileWithoutBatteryOutputs()
{
    // Open after a configuration with battery settings: the file's
    // configuration comes alone, and is saved so.
    data->dataObject(G::BatteryOutput, G::Battery40Percent)->setProperty("pin2enabled", true);
    const QString path = folder->filePath(QStringLiteral("nobattery.xml"));
    QVERIFY(writeFile(path, configurationDocument("<GeneralData><Data><localName>Tag</localName></Data></GeneralData>\n")));

    // Clearing first and then loading means the battery property set above can only reappear if
    // the load keeps objects the file does not mention.
    data->clear();
    data->setFileName(path);
    QVERIFY(data->load());

    // A count of zero shows the loaded file alone decides which battery outputs exist.
    QCOMPARE(data->dataObjectCount(G::BatteryOutput), 0);
    // The object returned for this key after the load has no pin2enabled property at all, rather
    // than the value set before.
    QVERIFY(!data->dataObject(G::BatteryOutput, G::Battery40Percent)->property("pin2enabled").isValid());
    const QByteArray saved = writtenConfiguration();
    QVERIFY(!sectionOf(saved, "BatteryOutputs").contains("enabled"));
}

void tst_QenB9File::readAndWriteBack_data()
{
    // sections: what the document holds inside its root; name and written:
    // one section of the document written after reading it.
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("written");

    // An OutputInState whose State is not a known key is written back with State="NoState",
    // keeping its children.
    QTest::newRow("State that is no key")
        << QByteArray("<OutputSettings><OutputInState State=\"Dozing\"><pin1enabled>true</pin1enabled></OutputInState></OutputSettings>")
        << QByteArray("OutputSettings")
        << QByteArray("    <OutputSettings>\n"
                      "        <OutputInState State=\"NoState\">\n"
                      "            <pin1enabled>true</pin1enabled>\n"
                      "        </OutputInState>\n"
                      "    </OutputSettings>\n");
    // A notification with no Index attribute takes key 0 and is written with Index="0".
    QTest::newRow("Notification without Index")
        << QByteArray("<AlertNotifications><Notification><flags>8</flags></Notification></AlertNotifications>")
        << QByteArray("AlertNotifications")
        << QByteArray("    <AlertNotifications>\n"
                      "        <Notification Index=\"0\">\n"
                      "            <flags>8</flags>\n"
                      "        </Notification>\n"
                      "    </AlertNotifications>\n");
    // An Index that does not parse as a number falls back to key 0, as in the row above.
    QTest::newRow("Index that is no number")
        << QByteArray("<InputPatterns><InputPattern Index=\"one\"><polarity>1</polarity></InputPattern></InputPatterns>")
        << QByteArray("InputPatterns")
        << QByteArray("    <InputPatterns>\n"
                      "        <InputPattern Index=\"0\">\n"
                      "            <polarity>1</polarity>\n"
                      "        </InputPattern>\n"
                      "    </InputPatterns>\n");
    // Unknown settings are kept and written back; an empty element comes back with separate start
    // and end tags, and mixed content keeps only its direct text, so "a<b>x</b>c" becomes "ac".
    QTest::newRow("setting no part of the system uses")
        << QByteArray("<GeneralData><Data><localName>Tag</localName><extraSetting>5</extraSetting>"
                      "<empty/><nested>a<b>x</b>c</nested></Data></GeneralData>")
        << QByteArray("GeneralData")
        << QByteArray("    <GeneralData>\n"
                      "        <Data>\n"
                      "            <localName>Tag</localName>\n"
                      "            <extraSetting>5</extraSetting>\n"
                      "            <empty></empty>\n"
                      "            <nested>ac</nested>\n"
                      "        </Data>\n"
                      "    </GeneralData>\n");
    // With patternType 0 and no times given, t1 is written as 1 and t2 as 0, while the other
    // fields take the same values the other pattern rows show.
    QTest::newRow("slow pattern without times")
        << QByteArray("<OutputPatternList><OutputPattern Index=\"0\"><patternName>Slow</patternName>"
                      "<patternType>0</patternType></OutputPattern></OutputPatternList>")
        << QByteArray("OutputPatternList")
        << QByteArray("    <OutputPatternList>\n"
                      "        <OutputPattern Index=\"0\">\n"
                      "            <patternName>Slow</patternName>\n"
                      "            <patternType>0</patternType>\n"
                      "            <t1>1</t1>\n"
                      "            <t2>0</t2>\n"
                      "            <trainCount>3</trainCount>\n"
                      "            <sleepTime>3</sleepTime>\n"
                      "            <pulseRepeat>2</pulseRepeat>\n"
                      "            <pulseForever>false</pulseForever>\n"
                      "            <pulseTrainForever>false</pulseTrainForever>\n"
                      "            <pwmFrequency>490.2</pwmFrequency>\n"
                      "        </OutputPattern>\n"
                      "    </OutputPatternList>\n");
    // t1 175 is written as 150 and pwmFrequency 1000 as 984.25; the unknown colour child is
    // dropped, enabled false is kept, the name becomes "Pattern 0", and the sibling element named
    // Pattern is ignored.
    QTest::newRow("pattern fields limited, unknown ones ignored, not editable")
        << QByteArray("<OutputPatternList><OutputPattern Index=\"0\"><colour>red</colour><t1>175</t1>"
                      "<pwmFrequency>1000</pwmFrequency><enabled>false</enabled></OutputPattern>"
                      "<Pattern Index=\"1\"/></OutputPatternList>")
        << QByteArray("OutputPatternList")
        << QByteArray("    <OutputPatternList>\n"
                      "        <OutputPattern Index=\"0\">\n"
                      "            <patternName>Pattern 0</patternName>\n"
                      "            <patternType>1</patternType>\n"
                      "            <t1>150</t1>\n"
                      "            <t2>300</t2>\n"
                      "            <trainCount>3</trainCount>\n"
                      "            <sleepTime>3</sleepTime>\n"
                      "            <pulseRepeat>2</pulseRepeat>\n"
                      "            <pulseForever>false</pulseForever>\n"
                      "            <pulseTrainForever>false</pulseTrainForever>\n"
                      "            <pwmFrequency>984.25</pwmFrequency>\n"
                      "            <enabled>false</enabled>\n"
                      "        </OutputPattern>\n"
                      "    </OutputPatternList>\n");
    // An unknown section is skipped along with everything inside it, so the GeneralData nested in
    // it never reaches the configuration.
    QTest::newRow("unknown section, then known ones")
        << QByteArray("<Mystery><GeneralData><Data><localName>Hidden</localName></Data></GeneralData></Mystery>"
                      "<GeneralData><Data><localName>Seen</localName></Data></GeneralData>")
        << QByteArray("GeneralData")
        << QByteArray("    <GeneralData>\n"
                      "        <Data>\n"
                      "            <localName>Seen</localName>\n"
                      "        </Data>\n"
                      "    </GeneralData>\n");
    // An unknown child of a known section is skipped; its sibling AlertOutput is still read.
    QTest::newRow("unknown child of a section")
        << QByteArray("<AlertOutputs><Loud><pwmenabled>false</pwmenabled></Loud>"
                      "<AlertOutput outputlevel=\"High\"><pwmenabled>true</pwmenabled></AlertOutput></AlertOutputs>")
        << QByteArray("AlertOutputs")
        << QByteArray("    <AlertOutputs>\n"
                      "        <AlertOutput outputlevel=\"High\">\n"
                      "            <pwmenabled>true</pwmenabled>\n"
                      "        </AlertOutput>\n"
                      "    </AlertOutputs>\n");
    // A reader turns a carriage return written as it is into a line feed.
    QTest::newRow("carriage returns kept")
        << QByteArray("<GeneralData><Data><localName>a&#13;b&#13;&#10;c&#13;</localName></Data></GeneralData>")
        << QByteArray("GeneralData")
        << QByteArray("    <GeneralData>\n"
                      "        <Data>\n"
                      "            <localName>a&#13;b&#13;\nc&#13;</localName>\n"
                      "        </Data>\n"
                      "    </GeneralData>\n");
    // A leading carriage return in a pattern name survives the read and is written back as a
    // character reference.
    QTest::newRow("carriage return in a pattern name")
        << QByteArray("<OutputPatternList><OutputPattern Index=\"0\"><patternName>&#13;Blink</patternName>"
                      "</OutputPattern></OutputPatternList>")
        << QByteArray("OutputPatternList")
        << QByteArray("    <OutputPatternList>\n"
                      "        <OutputPattern Index=\"0\">\n"
                      "            <patternName>&#13;Blink</patternName>\n"
                      "            <patternType>1</patternType>\n"
                      "            <t1>150</t1>\n"
                      "            <t2>300</t2>\n"
                      "            <trainCount>3</trainCount>\n"
                      "            <sleepTime>3</sleepTime>\n"
                      "            <pulseRepeat>2</pulseRepeat>\n"
                      "            <pulseForever>false</pulseForever>\n"
                      "            <pulseTrainForever>false</pulseTrainForever>\n"
                      "            <pwmFrequency>490.2</pwmFrequency>\n"
                      "        </OutputPattern>\n"
                      "    </OutputPatternList>\n");
    // Two elements with the key High: the later one, with pin2enabled, is the one kept. The output
    // lists Mild before High whatever order the document used.
    QTest::newRow("keys in ascending order")
        << QByteArray("<LinkLossOutputs><LinkLossOutput outputlevel=\"High\"/><LinkLossOutput outputlevel=\"Mild\"/>"
                      "<LinkLossOutput outputlevel=\"High\"><pin2enabled>true</pin2enabled></LinkLossOutput></LinkLossOutputs>")
        << QByteArray("LinkLossOutputs")
        << QByteArray("    <LinkLossOutputs>\n"
                      "        <LinkLossOutput outputlevel=\"Mild\"/>\n"
                      "        <LinkLossOutput outputlevel=\"High\">\n"
                      "            <pin2enabled>true</pin2enabled>\n"
                      "        </LinkLossOutput>\n"
                      "    </LinkLossOutputs>\n");
}

void tst_QenB9File::readAndWriteBack()
{
    QFETCH(QByteArray, sections);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, written);

    // Clearing first means only the row's sections shape the section that is compared.
    data->clear();
    QVERIFY(readConfiguration(configurationDocument(sections)));
    QCOMPARE(sectionOf(writtenConfiguration(), name), written);
}

void tst_QenB9File::indexProperties()
{
    // The key comes from the Index attribute only, never from a child.
    data->clear();
    QVERIFY(readConfiguration(configurationDocument(
        "<InputPatterns><InputPattern Index=\"1\"><pinNumber>0</pinNumber><polarity>1</polarity></InputPattern></InputPatterns>"
        "<AlertNotifications><Notification Index=\"3\"><notificationIndex>0</notificationIndex><flags>2</flags>"
        "</Notification></AlertNotifications>")));
    // The pinNumber child says 0, but the property holds 1 from Index and is an int; polarity,
    // read from a child, stays the text "1".
    QCOMPARE(data->dataObjectCount(G::InputPattern), 1);
    QObject *input = data->dataObject(G::InputPattern, 1);
    QCOMPARE(input->property("pinNumber"), QVariant(1));
    QCOMPARE(input->property("polarity"), QVariant("1"));
    QCOMPARE(data->dataObjectCount(G::AlertNotification), 1);
    QCOMPARE(data->dataObject(G::AlertNotification, 3)->property("notificationIndex"), QVariant(3));

    // The properties that come from Index are written only as the attribute, never again as child
    // elements.
    const QByteArray written = writtenConfiguration();
    QVERIFY(written.contains("<InputPattern Index=\"1\">\n            <polarity>1</polarity>\n        </InputPattern>"));
    QVERIFY(written.contains("<Notification Index=\"3\">\n            <flags>2</flags>\n        </Notification>"));
    QVERIFY(!written.contains("pinNumber"));
    QVERIFY(!written.contains("notificationIndex"));
}

void tst_QenB9File::objectsWithoutIndexPropertyKeepTheirKey()
{
    // Objects an editor asked for before any file set their index property.
    data->clear();
    // Made with clear and these calls, so none of the objects has pinNumber or notificationIndex
    // set; the Index written must still come from each object's key.
    data->dataObject(G::InputPattern, 0)->setProperty("polarity", 0);
    data->dataObject(G::InputPattern, 1)->setProperty("polarity", 1);
    data->dataObject(G::AlertNotification, 2)->setProperty("flags", 4);
    const QByteArray written = writtenConfiguration();
    QVERIFY(written.contains("<InputPattern Index=\"1\">"));
    QVERIFY(written.contains("<Notification Index=\"2\">"));

    // Read back, the values return as text, not as the ints that were set.
    QVERIFY(readConfiguration(written));
    QCOMPARE(data->dataObjectCount(G::InputPattern), 2);
    QCOMPARE(data->dataObject(G::InputPattern, 0)->property("polarity"), QVariant("0"));
    QCOMPARE(data->dataObject(G::InputPattern, 1)->property("polarity"), QVariant("1"));
    QCOMPARE(data->dataObject(G::AlertNotification, 2)->property("flags"), QVariant("4"));
}

void tst_QenB9File::readReplacesKeyByKey()
{
    // QPointer turns null once its object is deleted, which lets the end of the test see which
    // objects were freed.
    QPointer<QObject> alertOff = data->dataObject(G::AlertOutput, G::Off);
    QPointer<QObject> alertMild = data->dataObject(G::AlertOutput, G::Mild);
    QPointer<QObject> input = data->dataObject(G::InputPattern, 0);
    QPointer<QObject> general = data->dataObject(G::GeneralData, 0);

    QVERIFY(readConfiguration(configurationDocument(
        "<AlertOutputs><AlertOutput outputlevel=\"Mild\"><pin3enabled>true</pin3enabled></AlertOutput></AlertOutputs>")));

    // Input patterns, patterns and notifications start again; the rest are
    // replaced only where the document has an object.
    QCOMPARE(data->dataObjectCount(G::InputPattern), 0);
    QCOMPARE(data->dataObjectCount(G::AlertNotification), 0);
    QCOMPARE(data->outputPatternCount(), 0);
    // The count stays 3: Off keeps its old object, and Mild gets a new one holding only what the
    // document gave it.
    QCOMPARE(data->dataObjectCount(G::AlertOutput), 3);
    QCOMPARE(data->dataObject(G::AlertOutput, G::Off), alertOff.data());
    QVERIFY(data->dataObject(G::AlertOutput, G::Mild) != alertMild);
    QCOMPARE(data->dataObject(G::AlertOutput, G::Mild)->dynamicPropertyNames(), QList<QByteArray>{"pin3enabled"});
    QCOMPARE(data->dataObject(G::GeneralData, 0), general.data());
    // The document had no OutputSettings, so the four existing state objects remain.
    QCOMPARE(data->stateDataObjectCount(G::NoState, G::DataOutput), 4);
    // Pages may still hold the objects that were replaced until the event
    // loop runs; then they are freed, and only they.
    QVERIFY(alertMild && input);
    // Replaced objects are freed by deferred deletion; delivering the DeferredDelete events frees
    // them now, and the objects that were kept must survive this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alertMild && !input);
    QVERIFY(alertOff && general);
}

void tst_QenB9File::seventeenPatterns()
{
    QByteArray patterns;
    for (int i = 0; i < 17; ++i)
        patterns += patternElement(i, "P" + QByteArray::number(i), 100 + 50 * i);
    QVERIFY(readConfiguration(configurationDocument("<OutputPatternList>" + patterns + "</OutputPatternList>")));

    OutputPatternModel *model = data->outputPatternModel();
    // The model holds at most 16 rows.
    QCOMPARE(model->rowCount(), 16);
    QCOMPARE(model->index(14, R::PatternName).data().toString(), QStringLiteral("P14"));
    QCOMPARE(model->index(14, R::T1).data().toInt(), 800);
    // The 17th element was read into the 16th row, over the 16th's values.
    QCOMPARE(model->index(15, R::PatternName).data().toString(), QStringLiteral("P16"));
    QCOMPARE(model->index(15, R::T1).data().toInt(), 900);
}

void tst_QenB9File::patternIndexFollowsTheRows()
{
    QVERIFY(readConfiguration(configurationDocument(
        "<OutputPatternList>" + patternElement(5, "Five", 100) + patternElement(9, "Nine", 200) + "</OutputPatternList>")));
    // Right after the read, the Index values from the file are written unchanged.
    const QByteArray asRead = writtenConfiguration();
    QVERIFY(asRead.contains("<OutputPattern Index=\"5\">"));
    QVERIFY(asRead.contains("<OutputPattern Index=\"9\">"));

    // Views read the rows; from then on the Index is the row.
    OutputPatternModel *model = data->outputPatternModel();
    // Reading these rows through the model is the step that changes the written Index values to
    // the row numbers checked below.
    QCOMPARE(model->index(0, R::PatternName).data().toString(), QStringLiteral("Five"));
    QCOMPARE(model->index(1, R::PatternName).data().toString(), QStringLiteral("Nine"));
    const QByteArray afterViews = writtenConfiguration();
    QVERIFY(afterViews.contains("<OutputPattern Index=\"0\">\n            <patternName>Five</patternName>"));
    QVERIFY(afterViews.contains("<OutputPattern Index=\"1\">\n            <patternName>Nine</patternName>"));
}

void tst_QenB9File::saveAndLoad()
{
    const QString path = folder->filePath(QStringLiteral("config.xml"));
    data->setFileName(path);
    data->dataObject(G::GeneralData, 0)->setProperty("connectedSlaveLatency", 4);
    data->dataObject(G::AlertOutput, G::High)->setProperty("pwmenabled", false);
    // The saved file must match the in-memory writer byte for byte.
    QVERIFY(data->save());
    const QByteArray saved = fileBytes(path);
    QCOMPARE(saved, writtenConfiguration());
    QVERIFY(saved.contains("<connectedSlaveLatency>4</connectedSlaveLatency>"));

    // New, then Open: the file's configuration again, as texts.
    QVERIFY(loadDefaults());
    data->setFileName(path);
    QVERIFY(data->load());
    QCOMPARE(data->dataObject(G::GeneralData, 0)->property("connectedSlaveLatency"), QVariant("4"));
    // pwmenabled is compared through toBool because after loading it is held as text, just as
    // connectedSlaveLatency comes back as the string "4".
    QCOMPARE(data->dataObject(G::AlertOutput, G::High)->property("pwmenabled").toBool(), false);
    QCOMPARE(writtenConfiguration(), saved);
}

void tst_QenB9File::shorterFileReplacesLonger()
{
    const QString path = folder->filePath(QStringLiteral("shrinks.xml"));
    data->setFileName(path);
    // The defaults give the longer file; after clear the same path gets a shorter document.
    QVERIFY(data->save());
    const qint64 longer = QFileInfo(path).size();

    data->clear();
    QVERIFY(data->save());
    const QByteArray shorter = fileBytes(path);
    // A smaller size that still ends in the closing root tag shows the old tail was cut off rather
    // than left after the new content.
    QVERIFY(shorter.size() < longer);
    QVERIFY(shorter.endsWith("</QenB9Configuration>\n"));
    QCOMPARE(shorter, writtenConfiguration());
}

// The time shares come back from the file to the last bit, whatever the
// configuration opened over held; saved again, the file is the same.
void tst_QenB9File::sharesSaveAndOpenAsHeld_data()
{
    // One row per pair of time-share edits that shares::pagePairs provides.
    QTest::addColumn<ShareEdits>("edits");
    for (const shares::PairRow &row : shares::pagePairs())
        QTest::newRow(row.name) << row.edits;
}

void tst_QenB9File::sharesSaveAndOpenAsHeld()
{
    QFETCH(ShareEdits, edits);

    CurrentInput *input = CurrentInput::instance();
    shares::apply(input, edits);
    const QStringList held = shares::exactShares(*input);
    const QString path = folder->filePath(QStringLiteral("shares.xml"));
    data->setFileName(path);
    QVERIFY(data->save());
    const QByteArray saved = fileBytes(path);

    // Each of these sets the two shares to opposite extremes of 0 and 100 before opening, so any
    // value the load failed to replace would show in the comparison.
    const QVector<ShareEdits> others = {
        {{ShareEdit::Sleeping, 0}, {ShareEdit::Advertising, 100}},
        {{ShareEdit::Advertising, 0}, {ShareEdit::Sleeping, 100}},
    };
    for (const ShareEdits &other : others) {
        QVERIFY(loadDefaults());
        shares::apply(input, other);
        // Clearing before loading makes the shares depend on the file alone.
        data->clear();
        data->setFileName(path);
        QVERIFY(data->load());
        QCOMPARE(shares::exactShares(*input), held);
        QVERIFY(data->save());
        // Saving again must reproduce the first file exactly, so no rounding is added on the way
        // through.
        QCOMPARE(fileBytes(path), saved);
    }
}

void tst_QenB9File::saveFailures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("limitFileSize");

    // A missing parent folder, a path whose parent is the regular file old.xml, and a write that
    // hits the file-size limit.
    QTest::newRow("folder missing") << "missing/config.xml" << false;
    QTest::newRow("path through a file") << "old.xml/config.xml" << false;
    QTest::newRow("write fails") << "old.xml" << true;
}

void tst_QenB9File::saveFailures()
{
    QFETCH(QString, fileName);
    QFETCH(bool, limitFileSize);

    // old.xml is written fresh for every row; in the "write fails" row it is also the save target,
    // so its content must survive the failed write.
    const QString old = folder->filePath(QStringLiteral("old.xml"));
    const QByteArray oldContent = "<kept/>\n";
    QVERIFY(writeFile(old, oldContent));
    const QString path = folder->filePath(fileName);
    data->setFileName(path);

    std::unique_ptr<FileSizeLimit> limit;
    if (limitFileSize)
        limit.reset(new FileSizeLimit(4096)); // far below the document's size
    const bool saved = data->save();
    limit.reset();
    QVERIFY(!saved);
    QCOMPARE(fileBytes(old), oldContent);
    // A failed save keeps the file name it was given.
    QCOMPARE(data->fileName(), path);
    // No temporary file is left behind.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{"old.xml"});
}

void tst_QenB9File::saveAsksForAName()
{
    // With no file name, save asks for one through a dialog.
    data->setFileName(QString());
    {
        // With no handler set, the dialog yields no name, so save fails, keeps the empty name and
        // writes nothing in the folder.
        DialogCatcher catcher;
        QVERIFY(!data->save());
        QCOMPARE(catcher.dialogs.size(), 1);
        QCOMPARE(catcher.dialogs.first().title, QStringLiteral("QenB9 Configuration file"));
    }
    QVERIFY(data->fileName().isEmpty());
    QVERIFY(QDir(folder->path()).entryList(QDir::Files).isEmpty());

    const QString path = folder->filePath(QStringLiteral("chosen.xml"));
    {
        DialogCatcher catcher;
        // Keeps "no file dialog" if the handler never runs; clickButton returns an empty string
        // when the click succeeds, which is what the comparison after save expects.
        QString save = QStringLiteral("no file dialog");
        catcher.onDialog = [path, &save](QDialog *dialog) {
            auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(fileDialog);
            QCOMPARE(fileDialog->nameFilters(),
                     QStringList({"Configuration (*.xml)", "Any file (*.*)"}));
            // What the user types into the focused name field.
            auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            save = DialogCatcher::clickButton(dialog, QDialogButtonBox::Save);
        };
        QVERIFY(data->save());
        QCOMPARE(save, QString());
    }
    // The name typed into the dialog becomes the configuration's file name, and the file holds the
    // full document.
    QCOMPARE(data->fileName(), path);
    QCOMPARE(fileBytes(path), writtenConfiguration());
}

void tst_QenB9File::writeReportsAFailingDevice()
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // Qt prints this warning when writing to a read-only device; ignoring it marks the warning as
    // expected.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!data->writeXml(&readOnly));
    // After the failed write, writeXml leaves the device closed.
    QVERIFY(!readOnly.isOpen());
}

void tst_QenB9File::brokenDocuments_data()
{
    // localName: what the general data holds after the read; "before" when
    // the document broke off before its GeneralData section.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("localName");

    const QByteArray defaults = defaultsDocument();
    // Keeps the defaults up to and including the given text, cutting the document in the middle of
    // a known place.
    const auto cutAfter = [&defaults](const QByteArray &text) {
        return defaults.left(defaults.indexOf(text) + text.size());
    };
    // The first three rows break before GeneralData, so "before" must remain; the cut rows after
    // them come after GeneralData and expect the value the defaults hold there.
    QTest::newRow("empty") << QByteArray() << "before";
    QTest::newRow("not XML") << QByteArray("QenB9 configuration\n") << "before";
    QTest::newRow("root only begun") << cutAfter("<QenB9Configuration Version=\"1.0\">") << "before";
    QTest::newRow("cut in a tag") << cutAfter("<OutputPattern Ind") << "QenB9";
    QTest::newRow("cut in the patterns") << cutAfter("<patternName>3 short beeps") << "QenB9";
    QTest::newRow("cut in the current input") << cutAfter("<BatteryCharge>") << "QenB9";
    QTest::newRow("cut in an input child") << cutAfter("<ConnectionInterval>1000</Connection") << "QenB9";
    QTest::newRow("root not ended") << cutAfter("</CurrentInput>\n") << "QenB9";
    // What was read before the error stays.
    QTest::newRow("wrong end tag")
        << configurationDocument("<GeneralData><Data><localName>Odd</localName></Date></GeneralData>") << "Odd";
}

void tst_QenB9File::brokenDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, localName);

    data->dataObject(G::GeneralData, 0)->setProperty("localName", QStringLiteral("before"));
    // A broken document returns false even though part of it may already have been applied.
    QVERIFY(!readConfiguration(document));
    QCOMPARE(data->dataObject(G::GeneralData, 0)->property("localName").toString(), localName);
}

void tst_QenB9File::otherDocumentsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not XML") << QByteArray("QenB9 configuration\n");
    // QENB7_PROFILE names a file that must exist for this row; it is a well-formed document with a
    // different root.
    QFile profile(QStringLiteral(QENB7_PROFILE));
    QVERIFY(profile.open(QIODevice::ReadOnly));
    QTest::newRow("QenB7 profile") << profile.readAll();
    // The sections of a configuration do not make one.
    QByteArray renamed = defaultsDocument();
    renamed.replace("<QenB9Configuration Version", "<Profile Version");
    renamed.replace("</QenB9Configuration>", "</Profile>");
    QTest::newRow("configuration in another root") << renamed;
    // The root name is matched exactly, case included.
    QTest::newRow("root in other case")
        << QByteArray("<qenb9configuration><GeneralData><Data/></GeneralData></qenb9configuration>");
}

void tst_QenB9File::otherDocumentsChangeNothing()
{
    QFETCH(QByteArray, document);

    data->dataObject(G::GeneralData, 0)->setProperty("localName", QStringLiteral("before"));
    const QByteArray before = writtenConfiguration();
    QVERIFY(!readConfiguration(document));
    // Both the written output and the object counts must equal the defaults, so nothing from these
    // documents was applied.
    QCOMPARE(writtenConfiguration(), before);
    QCOMPARE(data->outputPatternCount(), 12);
    QCOMPARE(data->dataObjectCount(G::InputPattern), 2);
    QCOMPARE(data->dataObjectCount(G::AlertNotification), 4);
}

void tst_QenB9File::unopenableFileChangesNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("missing") << "nowhere.xml";
    // A folder path exists but cannot be read as a file.
    QTest::newRow("a folder") << ".";
}

void tst_QenB9File::unopenableFileChangesNothing()
{
    QFETCH(QString, fileName);

    const QByteArray before = writtenConfiguration();
    data->setFileName(folder->filePath(fileName));
    QVERIFY(!data->load());
    QCOMPARE(writtenConfiguration(), before);
    QCOMPARE(data->outputPatternCount(), 12);
}

// A file that fails to open leaves the configuration as it was: its file
// name, every value in its type and order, the patterns and the simulator's
// inputs; the objects the load made go.
void tst_QenB9File::failedOpenChangesNothing_data()
{
    // A null array means the file is never written, unlike the empty array in the "empty" row,
    // which writes a file of zero bytes; isNull tells the two apart.
    QTest::addColumn<QByteArray>("document"); // null: no file at all

    const QByteArray defaults = defaultsDocument();
    const auto cutAfter = [&defaults](const QByteArray &text) {
        return defaults.left(defaults.indexOf(text) + text.size());
    };
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("not XML") << QByteArray("QenB9 configuration\n");
    QFile profile(QStringLiteral(QENB7_PROFILE));
    QVERIFY(profile.open(QIODevice::ReadOnly));
    QTest::newRow("QenB7 profile") << profile.readAll();
    QTest::newRow("cut in the patterns") << cutAfter("<patternName>3 short beeps");
    QTest::newRow("cut in the current input") << cutAfter("<ConnectionInterval>1000</Connection");
    QTest::newRow("root not ended") << cutAfter("</CurrentInput>\n");
    QTest::newRow("wrong end tag")
        << configurationDocument("<GeneralData><Data><localName>Odd</localName></Date></GeneralData>");
    // A root holding only CurrentInput and never closed: two shares and an interval are read
    // before the document ends.
    QTest::newRow("shares read, then cut off")
        << QByteArray("<QenB9Configuration><CurrentInput><PercentOfTimeSleeping>33.33335"
                      "</PercentOfTimeSleeping><PercentOfTimeAdvertising>666</PercentOfTimeAdvertising>"
                      "<AdvertisingInterval>20</AdvertisingInterval></CurrentInput>");
}

void tst_QenB9File::failedOpenChangesNothing()
{
    QFETCH(QByteArray, document);

    const QString path = folder->filePath(QStringLiteral("open.xml"));
    data->setFileName(path);
    // Saving and opening first gives a known file name that a failed open must keep.
    QVERIFY(data->save());
    QVERIFY(data->open(path));
    // Edited as the editors store: typed values, an object made empty.
    QObject *general = data->dataObject(G::GeneralData, 0);
    general->setProperty("connectedSlaveLatency", 4);
    general->setProperty("localName", QStringLiteral("Edited"));
    general->setProperty("battery40Percent", 1.25);
    data->dataObject(G::AlertOutput, G::High)->setProperty("pwmenabled", false);
    // Asking for key 7 makes an empty input pattern object, which the description counts.
    data->dataObject(G::InputPattern, 7);
    OutputPatternModel *patterns = data->outputPatternModel();
    QVERIFY(patterns->setData(patterns->index(3, R::T1), 450));
    data->addOutputPattern();
    CurrentInput *input = CurrentInput::instance();
    input->setPercentOfTimeSleeping(66.66665);
    input->setPercentOfTimeAdvertising(33.33335);
    input->setAdvertisingInterval(1280.625);
    input->setApplicationLatency(3);
    // Captured after every edit, so both the typed description and the written bytes must come
    // through the failed open unchanged.
    const QString before = describedConfiguration();
    const QByteArray written = writtenConfiguration();

    const QString broken = folder->filePath(QStringLiteral("broken.xml"));
    // Only the "no file" row skips writing, so open then fails on a file that does not exist.
    if (!document.isNull())
        QVERIFY(writeFile(broken, document));
    ObjectCounter objects;
    // The number of live objects before the open; an equal count afterwards means every object the
    // failed open made was deleted.
    const long alive = objects.alive();
    QVERIFY(!data->open(broken));
    QCOMPARE(data->fileName(), path);
    QCOMPARE(describedConfiguration(), before);
    QCOMPARE(writtenConfiguration(), written);
    QCOMPARE(objects.alive(), alive);
}

// A file that opens takes the place of the configuration, and an empty name
// opens the defaults.
void tst_QenB9File::openReplacesTheConfiguration()
{
    const QString path = folder->filePath(QStringLiteral("other.xml"));
    data->dataObject(G::GeneralData, 0)->setProperty("localName", QStringLiteral("Other"));
    data->setFileName(path);
    QVERIFY(data->save());
    const QByteArray saved = fileBytes(path);

    // An empty name opens the defaults and clears the file name.
    QVERIFY(data->open(QString()));
    QVERIFY(data->fileName().isEmpty());
    QCOMPARE(writtenConfiguration(), defaultsDocument());
    // Opening the saved file brings back its exact contents and its name.
    QVERIFY(data->open(path));
    QCOMPARE(data->fileName(), path);
    QCOMPARE(writtenConfiguration(), saved);
}

// Makes a main function that creates the application object and runs every test slot in this
// class.
QTEST_MAIN(tst_QenB9File)
#include "tst_qenb9file.moc"
