// The profile file: writing, loading in two passes, file versions 1.0 to
// 1.3, failed loads that change nothing, the built-in default profile,
// and saving without losing the old file.
#include "currentinput.h"
#include "hardwaresettings.h"
#include "modeltestsupport.h"
#include "profiletestsupport.h"
#include "shareedits.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace modeltest;
using namespace profiletest;

namespace {

using G = QenB7Globals;

using LoadResult = LoggedResult;

// The profile as the profile page sets it up.
AttributeServer *profile()
{
    // Assigns the device and hardware settings singletons to the server on every call. Load and
    // write then use the same objects that the checks read through DeviceSettings::instance() and
    // HardwareSettings::instance().
    AttributeServer *server = AttributeServer::instance();
    server->deviceSettings = DeviceSettings::instance();
    server->hardwareSettings = HardwareSettings::instance();
    return server;
}

// Runs the load with a log stream and returns its success flag together with the logged text, so
// rows can compare both.
LoadResult load(const QString &fileName)
{
    return withLog([&](QTextStream *log) { return profile()->load(fileName, log); });
}

// Writes the profile into memory rather than to a file. A writer failure only warns here, so the
// caller's byte comparison is what fails.
QByteArray writtenProfile()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!profile()->writeToXML(&buffer))
        qWarning("the profile writer failed");
    return bytes;
}

// Lists service names in the server's order, which is the order the loader leaves them in.
QStringList serviceNames()
{
    QStringList names;
    for (int i = 0; i < profile()->serviceCount(); ++i)
        names << profile()->serviceAt(i)->service()->name();
    return names;
}

// A service element of version 1.3 with one local characteristic.
QByteArray serviceElement(const QString &name, const QString &uuid)
{
    // Type and PrimaryService are the attributes a 1.3 service carries here. Rows that drop Type
    // or give a bad Uuid make the load fail.
    return QStringLiteral("<Service Type=\"local\" PrimaryService=\"true\"><Name>%1</Name><Uuid>%2</Uuid>"
                          "<Characteristic><Name>Level</Name><Uuid>2a19</Uuid></Characteristic></Service>")
        .arg(name, uuid)
        .toUtf8();
}

// These elements carry the values that the successful rows of loadOutcomes expect from the file:
// device name "From file", clock source 2 and battery charge 5.
const QByteArray gapElement = "<Gapsettings><Name>From file</Name></Gapsettings>";
const QByteArray hardwareElement = "<Hardwaresettings><Clocksource>2</Clocksource></Hardwaresettings>";
const QByteArray currentElement = "<CurrentInput><BatteryCharge>5</BatteryCharge></CurrentInput>";

// These are the digits of the user's own vendor base. The base added by
// failedLoadTakesBackItsBases and the rows whose Uuid elements point at it share them.
const QByteArray mineDigits = "11112222333344445555666677778888";

// A Uuid element on the base of these digits and that name.
QByteArray uuidOn(const QByteArray &value, const QByteArray &baseName, const QByteArray &digits)
{
    // Builds a Uuid element that names its base both by digits and by name, which is how a file
    // brings bases the list may lack.
    return "<Uuid BaseUUID=\"" + digits + "\" BaseUUIDName=\"" + baseName + "\">" + value + "</Uuid>";
}

// The names of the base list's entries, in list order.
QStringList baseNames()
{
    QStringList names;
    for (const BaseUUID *entry : BaseUUIDs::instance()->list())
        names << entry->name;
    return names;
}

} // namespace

// Each function ends with resetModel, so the model singletons hold only what the function itself
// sets up. Files are written under a temporary folder that lives as long as the object.
class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void roundTrip();
    void defaultProfile();
    void olderVersions_data();
    void olderVersions();
    void versionAndDevice_data();
    void versionAndDevice();
    void loadOutcomes_data();
    void loadOutcomes();
    void gapsettingsFoundAnywhere();
    void secondProfileElementStartsAgain();
    void customAdTypesOfTheProfileBefore();
    void saveFailures_data();
    void saveFailures();
    void failedSaveKeepsTheOldFile();
    void saveNamesTheTextXmlCannotCarry_data();
    void saveNamesTheTextXmlCannotCarry();
    void writerReportsDeviceErrors();
    void includeChainLoadsInOrder();
    void failedLoadTakesBackItsBases_data();
    void failedLoadTakesBackItsBases();
    void failedLoadKeepsTheBasesOfTemplatesItMade();
    void sharesSaveAndLoadAsHeld_data();
    void sharesSaveAndLoadAsHeld();
    void periodsSaveAndLoadAsHeld_data();
    void periodsSaveAndLoadAsHeld();
    void earlierPeriodsWrittenAgain();

private:
    // Gives the full path of a named file in the shared temporary folder.
    QString path(const QString &name) const { return m_folder.filePath(name); }
    void buildFullProfile();

    QTemporaryDir m_folder;
};

void TestProfileFile::init()
{
    // The folder is made once for the test object and shared by all functions, so each function
    // writes the files it reads before reading them.
    QVERIFY(m_folder.isValid());
    removeDataFolder();
}

void TestProfileFile::cleanup()
{
    // resetModel after each function puts the model back, as roundTrip also does between its save
    // and its load.
    resetModel();
}

void TestProfileFile::cleanupTestCase()
{
    // Frees the base UUID list singleton once all functions have run.
    delete BaseUUIDs::instance();
}

// Local and remote services with includes, vendor bases, descriptors and
// periods, and every setting away from its default.
void TestProfileFile::buildFullProfile()
{
    AttributeServer *server = profile();
    server->setSetupId(4711);
    server->setDevice(G::QenB7_Dx);
    // Two vendor bases, so the file names more than one base: vendor for Sensor and Peer, second
    // for Sensor's Data characteristic.
    BaseUUID *vendor = addVendorBase();
    BaseUUID *second = addVendorBase("Second", "0000000011112222333344445555AAAA");

    ServiceInstance *battery = makeService("Battery", uuid("180f"), true);
    server->addService(battery);
    CharacteristicInstance *level = addCharacteristic(battery, "Battery Level", uuid("2a19"), G::Read | G::Notify, true);
    // A fractional notify period, which must come back exactly.
    level->setPeriodForProperty(G::Notify, 250.5);
    addDescriptor(level, "Valid Range", uuid("2906"), G::Read | G::Write)->setHasSetPipe(true);
    ServiceInstance *sensor = makeService("Sensor", uuid("0001", vendor), true);
    sensor->setPrimary(false);
    server->addService(sensor);
    // Sensor includes Battery, an include the load has to rebuild among the newly read services.
    QVERIFY(sensor->setIncludedServices({battery}));
    CharacteristicInstance *data = addCharacteristic(sensor, "Data", uuid("0002", second), G::Write | G::Indicate);
    data->readPeriod = 1000;
    // A value, and a user description with a lone carriage return, both of which must survive
    // writing and reading.
    data->characteristic()->setValue("0102");
    data->characteristic()->setUserDescription("Sensor\rdata");
    ServiceInstance *alert = makeService("Alert", uuid("1802"), false);
    server->addService(alert);
    addCharacteristic(alert, "Alert Level", uuid("2a06"), G::Read | G::WriteWithoutResponse);
    ServiceInstance *peer = makeService("Peer", uuid("0003", vendor), false);
    server->addService(peer);
    addCharacteristic(peer, "Peer Data", uuid("0004", vendor), G::Notify, false, false);
    // Sorted before saving. The order that roundTrip reads back, Battery, Sensor, Peer, Alert,
    // puts Peer before Alert although Alert was added first.
    server->sortServices();

    // Battery and Sensor are to be advertised and Peer and Alert solicited. After a load,
    // roundTrip finds these at indexes 0 and 1 and at 2 and 3.
    fillGapSettings(server->deviceSettings, {battery, sensor}, {peer, alert});
    // Texts come back exactly, carriage returns included.
    server->deviceSettings->deviceName = QStringLiteral("Grüße <&>\r\nzwei\rdrei");

    HardwareSettings *hardware = server->hardwareSettings;
    hardware->clockSource = 2;
    hardware->setClockAccuracy(5);
    hardware->initialTxPower = 1;
    hardware->hfClkSource = 1;
    hardware->dcDcConverter = 1;
    hardware->activeSignalModeIndex = 2;
    hardware->activeSignalToTickDistance = 7;
    hardware->dynamicWindowLimitingEnabled = true;

    CurrentInput *input = server->currentInput();
    // Current-consumption values with fractions (37.5, 60.25, 12.5) that must come back exactly.
    input->setBatteryCharge(1000);
    input->setMaster32KhzClockAccuracy(50);
    input->setConnectionInterval(37.5);
    input->setAdvertisingInterval(100);
    input->setPercentOfTimeSleeping(60.25);
    input->setPercentOfTimeAdvertising(12.5);
}

// Write, load and write again gives the same bytes; the second pass
// resolves the services to advertise and to solicit.
void TestProfileFile::roundTrip()
{
    buildFullProfile();
    // The first save's bytes are the reference for everything below, including the save over a
    // longer file.
    QVERIFY(profile()->save(path("first.xml")));
    const QByteArray first = readFile(path("first.xml"));
    // The model is emptied, so every value checked after the load comes from the file.
    resetModel();

    const LoadResult result = load(path("first.xml"));
    QVERIFY(result.ok);
    // A clean load writes nothing to the log.
    QCOMPARE(result.log, QString());
    QCOMPARE(serviceNames(), (QStringList{"Battery", "Sensor", "Peer", "Alert"}));
    QCOMPARE(profile()->setupId(), 4711u);
    QCOMPARE(profile()->device(), int(G::QenB7_Dx));
    DeviceSettings *gap = DeviceSettings::instance();
    QCOMPARE(gap->deviceName, QStringLiteral("Grüße <&>\r\nzwei\rdrei"));
    QCOMPARE(profile()->serviceAt(1)->characteristicInstances().at(0)->characteristic()->userDescription(),
             QStringLiteral("Sensor\rdata"));
    // The lists hold the loaded service objects themselves and are compared by pointer, so a list
    // still pointing at the services from before the reset would fail.
    QCOMPARE(gap->servicesToAdvertise, (QList<ServiceInstance *>{profile()->serviceAt(0), profile()->serviceAt(1)}));
    QCOMPARE(gap->servicesToSolicit, (QList<ServiceInstance *>{profile()->serviceAt(2), profile()->serviceAt(3)}));
    QCOMPARE(int(gap->txPowerLevelOffset()), -4);
    QCOMPARE(HardwareSettings::instance()->activeSignalToTickDistance, quint8(7));
    QCOMPARE(CurrentInput::instance()->percentOfTimeSleeping(), 60.25);

    // Saved over a longer file, nothing of the old content is left.
    QVERIFY(writeFile(path("second.xml"), first + first));
    QVERIFY(profile()->save(path("second.xml")));
    // The file now equals the first save exactly: the longer old content was cut, not partly
    // overwritten.
    QCOMPARE(readFile(path("second.xml")), first);
}

// The built-in default profile is what our writer makes of its content,
// byte for byte, and loads back as that content.
void TestProfileFile::defaultProfile()
{
    AttributeServer *server = profile();
    // These are the values the built-in default profile holds. With them and no services, the
    // writer must give that file byte for byte.
    server->setDevice(G::QenB7_Cx);
    server->hardwareSettings->clockSource = 1;
    server->hardwareSettings->setClockAccuracy(1);
    CurrentInput *input = server->currentInput();
    input->setBatteryCharge(220);
    input->setMaster32KhzClockAccuracy(10);
    input->setConnectionInterval(1000);
    input->setPercentOfTimeSleeping(0);
    input->setPercentOfTimeAdvertising(0);
    input->setAdvertisingInterval(1280);
    const QByteArray standard = readFile(QStringLiteral(QENB7_DEFAULT_PROFILE));
    QVERIFY(!standard.isEmpty());
    QCOMPARE(writtenProfile(), standard);
    // The file ends with the closing Profile tag and one newline, the form the writer gives.
    QVERIFY(standard.endsWith("</Profile>\n"));

    resetModel();
    // Loaded after a reset, the default gives no services and device Cx, and writing it again
    // gives the same bytes.
    QVERIFY(load(QStringLiteral(QENB7_DEFAULT_PROFILE)).ok);
    QCOMPARE(profile()->serviceCount(), 0);
    QCOMPARE(profile()->device(), int(G::QenB7_Cx));
    QCOMPARE(HardwareSettings::instance()->clockAccuracy, 1);
    QCOMPARE(CurrentInput::instance()->percentOfTimeAdvertising(), 0.0);
    QCOMPARE(writtenProfile(), standard);
}

void TestProfileFile::olderVersions_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("log");

    // Only a file without a Version attribute logs that version 1.0 is assumed; 1.1 and 1.2 load
    // without a log line.
    QTest::newRow("1.0") << "profile-1.0.xml" << "No version attribute found, assuming version 1.0";
    QTest::newRow("1.1") << "profile-1.1.xml" << "";
    QTest::newRow("1.2") << "profile-1.2.xml" << "";
}

// Files of versions 1.0 to 1.2 take their definitions from the template
// libraries (here the fixture's predefined folder) and are saved as 1.3.
void TestProfileFile::olderVersions()
{
    QFETCH(QString, fixture);
    const LoadResult result = load(goldenPath(fixture));
    QVERIFY(result.ok);
    QFETCH(QString, log);
    QCOMPARE(result.log, logLine(log));
    // Each fixture advertises its first service and solicits its second, resolved to the loaded
    // objects.
    QCOMPARE(DeviceSettings::instance()->servicesToAdvertise, QList<ServiceInstance *>{profile()->serviceAt(0)});
    QCOMPARE(DeviceSettings::instance()->servicesToSolicit, QList<ServiceInstance *>{profile()->serviceAt(1)});
    QVERIFY(profile()->save(path("saved.xml")));
    // All three versions save to the same 1.3 golden file.
    QCOMPARE(readFile(path("saved.xml")), goldenFile("profile-from-older.xml"));
}

void TestProfileFile::versionAndDevice_data()
{
    QTest::addColumn<QByteArray>("versionAttribute");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("log");

    // The columns are the Version attribute text, the Device text, whether the load succeeds, the
    // revision after it and the expected log line.
    QTest::newRow("no version") << QByteArray() << QByteArray("QenB7_Cx") << true << int(G::QenB7_Cx)
                                << "No version attribute found, assuming version 1.0";
    QTest::newRow("1.1") << QByteArray(" Version=\"1.1\"") << QByteArray("QenB7_Dx") << true << int(G::QenB7_Dx) << "";
    QTest::newRow("1.2") << QByteArray(" Version=\"1.2\"") << QByteArray("QenB7_Bx") << true << int(G::QenB7_Bx) << "";
    QTest::newRow("1.3") << QByteArray(" Version=\"1.3\"") << QByteArray("QenB7_Cx") << true << int(G::QenB7_Cx) << "";
    // Version "1.0" written out is refused, although a missing attribute is taken as 1.0. Only
    // 1.1, 1.2 and 1.3 without blanks are accepted; a refused file leaves the revision at Dx.
    QTest::newRow("1.0 written out") << QByteArray(" Version=\"1.0\"") << QByteArray("QenB7_Cx") << false
                                     << int(G::QenB7_Dx) << "Unknown version attribute of Profile tag.";
    QTest::newRow("1.4") << QByteArray(" Version=\"1.4\"") << QByteArray("QenB7_Cx") << false << int(G::QenB7_Dx)
                         << "Unknown version attribute of Profile tag.";
    QTest::newRow("1.3 with a blank") << QByteArray(" Version=\" 1.3\"") << QByteArray("QenB7_Cx") << false
                                      << int(G::QenB7_Dx) << "Unknown version attribute of Profile tag.";
    QTest::newRow("empty version") << QByteArray(" Version=\"\"") << QByteArray("QenB7_Cx") << false
                                   << int(G::QenB7_Dx) << "Unknown version attribute of Profile tag.";
    // The device text must match exactly. Lower case, a trailing blank, an unknown name or an
    // empty one all load as Bx without a log line.
    QTest::newRow("device in lower case") << QByteArray(" Version=\"1.3\"") << QByteArray("qenb7_cx") << true
                                          << int(G::QenB7_Bx) << "";
    QTest::newRow("device with a blank") << QByteArray(" Version=\"1.3\"") << QByteArray("QenB7_Dx ") << true
                                         << int(G::QenB7_Bx) << "";
    QTest::newRow("unknown device") << QByteArray(" Version=\"1.3\"") << QByteArray("QenB7_Ex") << true
                                    << int(G::QenB7_Bx) << "";
    QTest::newRow("empty device") << QByteArray(" Version=\"1.3\"") << QByteArray() << true << int(G::QenB7_Bx) << "";
}

void TestProfileFile::versionAndDevice()
{
    QFETCH(QByteArray, versionAttribute);
    QFETCH(QByteArray, device);
    // Revision Dx and the service "Kept", set before the load, show whether the file changed
    // anything.
    profile()->setDevice(G::QenB7_Dx);
    profile()->addService(makeService("Kept", uuid("1811"), true));
    // The file has no services, so a successful load leaves the list empty, while a refused one
    // keeps "Kept".
    QVERIFY(writeFile(path("profile.xml"), "<Profile" + versionAttribute + "><Device>" + device + "</Device>" + gapElement
                                               + hardwareElement + "</Profile>"));
    const LoadResult result = load(path("profile.xml"));
    QTEST(result.ok, "ok");
    QTEST(profile()->device(), "revision");
    QFETCH(QString, log);
    QCOMPARE(result.log, logLine(log));
    // A refused version leaves the profile as it was.
    QCOMPARE(serviceNames().isEmpty(), result.ok);
}

void TestProfileFile::loadOutcomes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<int>("revision");
    QTest::addColumn<uint>("setupId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("clockSource");
    QTest::addColumn<int>("battery");
    QTest::addColumn<QStringList>("log");

    // Before each load: service "Earlier", revision D, setup id 42, device
    // name "Before", clock source 3, battery charge 111, all of which a
    // failed load keeps. The file's values are "From file", clock source 2
    // and battery charge 5.
    const QStringList earlier{"Earlier"};
    const int d = G::QenB7_Dx;
    const int b = G::QenB7_Bx;
    const int c = G::QenB7_Cx;
    const QByteArray settings = gapElement + hardwareElement + currentElement;
    const QByteArray serviceA = serviceElement("A", "1830");
    const QByteArray serviceB = serviceElement("B", "1831");
    // These are the exact log texts written when the GAP or hardware settings were not read and
    // when the input ends early.
    const QString noGap = "AttributeServer: loadGapAndHwSetup() in AttributeServer Did not read devicesettings";
    const QString noHardware = "AttributeServer: loadGapAndHwSetup() in AttributeServer Did not read hardwaresettigns";
    const QString cutOff = "Unexpectedly reached end of function";

    // This row and the next write no file. Here the name passed is a null QString.
    QTest::newRow("empty name") << "" << QByteArray() << false << earlier << d << 42u << "Before" << 3 << 111
                                << QStringList{"AttributeServer::load: given file name is empty"};
    QTest::newRow("file does not open") << "missing.xml" << QByteArray() << false << earlier << d << 42u << "Before" << 3
                                        << 111 << QStringList{"AttributeServer::load: cannot open file %1 for reading"};
    QTest::newRow("unknown version") << "profile.xml"
                                     << "<Profile Version=\"2.0\"><SetupId>9</SetupId>" + serviceA + settings
                                            + "</Profile>"
                                     << false << earlier << d << 42u << "Before" << 3 << 111
                                     << QStringList{"Unknown version attribute of Profile tag."};
    // A document without a Profile element fails with no log line, while bytes that are not XML
    // log both settings as unread.
    QTest::newRow("no Profile element") << "profile.xml" << "<Other>" + settings + "</Other>" << false << earlier << d
                                        << 42u << "Before" << 3 << 111 << QStringList();
    QTest::newRow("not XML at all") << "profile.xml" << QByteArray("binary\x01junk") << false << earlier << d << 42u
                                    << "Before" << 3 << 111 << QStringList{noGap, noHardware};
    // Uuid "18" is not valid, so the load fails. A before it and B after it read fine, but neither
    // is kept.
    QTest::newRow("a service fails")
        << "profile.xml"
        << "<Profile Version=\"1.3\"><SetupId>9</SetupId><Device>QenB7_Cx</Device>" + serviceA
               + "<Service Type=\"local\" PrimaryService=\"true\"><Uuid>18</Uuid></Service>" + serviceB + settings
               + "</Profile>"
        << false << earlier << d << 42u << "Before" << 3 << 111 << QStringList{"UUIDVireo:: uuid not valid after reading"};
    // The broken service lacks the Type attribute and the file has no SetupId. The log names the
    // missing attribute.
    QTest::newRow("a service fails, no setup id")
        << "profile.xml"
        << "<Profile Version=\"1.3\">" + serviceA + "<Service PrimaryService=\"true\"><Uuid>1832</Uuid></Service>"
               + settings + "</Profile>"
        << false << earlier << d << 42u << "Before" << 3 << 111
        << QStringList{"ServiceInstance::readFromXML: service element is missing mandatory \"type\" attribute"};
    // Input that stops before the Profile end tag logs the early end, then both settings as
    // unread.
    QTest::newRow("ends inside Profile") << "profile.xml"
                                         << "<Profile Version=\"1.3\"><Device>QenB7_Cx</Device>" + serviceA + serviceB
                                         << false << earlier << d << 42u << "Before" << 3 << 111
                                         << QStringList{cutOff, noGap, noHardware};
    QTest::newRow("ends inside a Service")
        << "profile.xml"
        << "<Profile Version=\"1.3\">" + serviceA + serviceB
               + "<Service Type=\"local\" PrimaryService=\"true\"><Name>C</Name><Uuid>1833</Uuid><Characteristic>"
                 "<Name>Cut"
        << false << earlier << d << 42u << "Before" << 3 << 111 << QStringList{cutOff, noGap, noHardware};
    QTest::newRow("Gapsettings missing") << "profile.xml"
                                         << "<Profile Version=\"1.3\">" + serviceA + hardwareElement + currentElement
                                                + "</Profile>"
                                         << false << earlier << d << 42u << "Before" << 3 << 111 << QStringList{noGap};
    QTest::newRow("Hardwaresettings missing") << "profile.xml"
                                              << "<Profile Version=\"1.3\">" + serviceA + gapElement + "</Profile>"
                                              << false << earlier << d << 42u << "Before" << 3 << 111
                                              << QStringList{noHardware};
    // The broken GAP element swallows the hardware element behind it.
    QTest::newRow("Gapsettings broken")
        << "profile.xml"
        << "<Profile Version=\"1.3\">" + serviceA + "<Gapsettings><Name>Part</Name><CustomAdTypes>" + hardwareElement
               + "</Profile>"
        << false << earlier << d << 42u << "Before" << 3 << 111 << QStringList{cutOff, noGap, noHardware};
    // What a load takes can be saved: a text XML cannot carry fails it.
    const QString uncarriable = "AttributeServer::load: the text of \"Name\" in %1 holds a character that XML cannot "
                                "carry";
    // documentInUtf7 with loneSurrogate gives a document whose decoded text holds a character XML
    // cannot carry. The log names where that text stands, here a service name and then the device
    // name.
    QTest::newRow("a service name XML cannot carry")
        << "profile.xml"
        << documentInUtf7("<Profile Version=\"1.3\"><SetupId>9</SetupId>" + serviceA
                          + serviceElement(QString::fromLatin1("B" + loneSurrogate), "1831") + settings + "</Profile>")
        << false << earlier << d << 42u << "Before" << 3 << 111
        << QStringList{uncarriable.arg("Profile/Service")};
    QTest::newRow("a device name XML cannot carry")
        << "profile.xml"
        << documentInUtf7("<Profile Version=\"1.3\"><SetupId>9</SetupId>" + serviceA + "<Gapsettings><Name>"
                          + loneSurrogate + "</Name></Gapsettings>" + hardwareElement + currentElement + "</Profile>")
        << false << earlier << d << 42u << "Before" << 3 << 111
        << QStringList{uncarriable.arg("Profile/Gapsettings")};
    QTest::newRow("success") << "profile.xml"
                             << "<Profile Version=\"1.3\"><SetupId>9</SetupId><Device>QenB7_Cx</Device>" + serviceA
                                    + serviceB + settings + "</Profile>"
                             << true << QStringList{"A", "B"} << c << 9u << "From file" << 2 << 5 << QStringList();
    // A file with neither SetupId nor Device leaves the setup id at 42 and sets the revision to
    // Bx, as an empty Device does in versionAndDevice.
    QTest::newRow("success without setup id and device")
        << "profile.xml" << "<Profile Version=\"1.3\">" + settings + "</Profile>" << true << QStringList() << b << 42u
        << "From file" << 2 << 5 << QStringList();
}

// Whatever makes a load fail, the services, the revision, the setup id, the
// settings and the current-consumption input stay as they were.
void TestProfileFile::loadOutcomes()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, log);
    AttributeServer *server = profile();
    // This is the state before the load, which each failing row expects to find again, down to the
    // same service object.
    ServiceInstance *earlier = makeService("Earlier", uuid("1811"), true);
    server->addService(earlier);
    server->setDevice(G::QenB7_Dx);
    server->setSetupId(42);
    server->deviceSettings->deviceName = "Before";
    server->deviceSettings->servicesToAdvertise = {earlier};
    server->deviceSettings->setCustomAdValue(1, "0a0b");
    server->hardwareSettings->clockSource = 3;
    server->currentInput()->setBatteryCharge(111);
    // Rows with empty content write no file, so "missing.xml" never exists and cannot be opened.
    if (!content.isEmpty())
        QVERIFY(writeFile(path(file), content));

    // An empty file column passes a null name rather than the folder's path.
    const LoadResult result = load(file.isEmpty() ? QString() : path(file));
    QTEST(result.ok, "ok");
    if (!result.ok) {
        // The very service, still advertised; the custom AD types, which
        // copies of the settings share, with their values.
        QCOMPARE(profile()->serviceAt(0), earlier);
        QCOMPARE(DeviceSettings::instance()->servicesToAdvertise, QList<ServiceInstance *>{earlier});
        QCOMPARE(DeviceSettings::instance()->customAdTypes().first()->property("adValue"), QVariant("0a0b"));
    }
    QTEST(serviceNames(), "services");
    QTEST(profile()->device(), "revision");
    QTEST(profile()->setupId(), "setupId");
    QTEST(DeviceSettings::instance()->deviceName, "name");
    QTEST(HardwareSettings::instance()->clockSource, "clockSource");
    QTEST(CurrentInput::instance()->batteryCharge(), "battery");
    // The expected lines hold %1 where the file's full path goes. log is a local copy, so the row
    // data stays untouched.
    for (QString &message : log)
        message.replace(QLatin1String("%1"), path(file));
    QCOMPARE(result.log, logLines(log));
}

// The second pass finds the settings wherever they stand, even inside a
// service.
void TestProfileFile::gapsettingsFoundAnywhere()
{
    // Gapsettings stands inside the Service element, and the Service still loads with its name.
    QVERIFY(writeFile(path("profile.xml"), "<Profile Version=\"1.3\"><Service Type=\"local\" PrimaryService=\"true\">"
                                           "<Name>A</Name><Uuid>180f</Uuid><Gapsettings><SlaveLatency>7</SlaveLatency>"
                                           "</Gapsettings></Service>" + hardwareElement + "</Profile>"));
    const LoadResult result = load(path("profile.xml"));
    QVERIFY(result.ok);
    QCOMPARE(result.log, QString());
    QCOMPARE(DeviceSettings::instance()->slaveLatency, 7);
    QCOMPARE(serviceNames(), QStringList{"A"});
}

void TestProfileFile::secondProfileElementStartsAgain()
{
    // Two Profile elements under one root: the load starts over at the second, so only its service
    // stays, and the first one's lack of settings does not fail the load.
    QVERIFY(writeFile(path("profile.xml"), "<Root><Profile Version=\"1.3\">" + serviceElement("First", "1830")
                                               + "</Profile><Profile Version=\"1.3\">" + serviceElement("Second", "1831")
                                               + gapElement + hardwareElement + "</Profile></Root>"));
    QVERIFY(load(path("profile.xml")).ok);
    QCOMPARE(serviceNames(), QStringList{"Second"});
}

// Each file brings its own custom AD types, or none: nothing of the
// profile loaded before is kept, nor written into the next save.
void TestProfileFile::customAdTypesOfTheProfileBefore()
{
    QVERIFY(writeFile(path("custom.xml"),
                      "<Profile Version=\"1.3\"><Gapsettings><CustomAdTypes><AdType index=\"1\"><Type>ff</Type>"
                      "<Value>0a0b</Value></AdType></CustomAdTypes></Gapsettings>" + hardwareElement + "</Profile>"));
    QVERIFY(writeFile(path("plain.xml"), "<Profile Version=\"1.3\">" + gapElement + hardwareElement + "</Profile>"));
    QVERIFY(load(path("plain.xml")).ok);
    const QByteArray plain = writtenProfile();
    // With no custom AD types, the writer gives an empty CustomAdTypes element.
    QVERIFY(plain.contains("<CustomAdTypes/>"));

    QVERIFY(load(path("custom.xml")).ok);
    // These are the holder objects after loading custom.xml; the first holds the value 0a0b.
    const QVector<QObject *> holders = DeviceSettings::instance()->customAdTypes();
    QCOMPARE(holders.at(0)->property("adValue"), QVariant("0a0b"));
    QVERIFY(load(path("plain.xml")).ok);
    // Loading plain.xml keeps the very same holder objects, compared by pointer, but clears adType
    // and adValue on each.
    QCOMPARE(DeviceSettings::instance()->customAdTypes(), holders);
    for (QObject *holder : holders) {
        QVERIFY(!holder->property("adType").isValid());
        QVERIFY(!holder->property("adValue").isValid());
    }
    // So the next save equals the earlier plain one and carries nothing from custom.xml.
    QCOMPARE(writtenProfile(), plain);
}

void TestProfileFile::saveFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty name") << "" << "AttributeServer::save: given file name is empty";
    // A missing folder and the folder itself (".") fail with the same message, which names the
    // full path.
    QTest::newRow("missing folder") << "missing/profile.xml"
                                    << "AttributeServer::save: cannot open file \"%1\" for writing";
    QTest::newRow("a folder") << "." << "AttributeServer::save: cannot open file \"%1\" for writing";
}

void TestProfileFile::saveFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    // The empty row passes the empty name; the others get the full path, which also goes into the
    // expected message.
    const QString fileName = file.isEmpty() ? file : path(file);
    // The failure is reported as a critical message. ignoreMessage requires this exact text and
    // keeps it from failing the run.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message.contains("%1") ? message.arg(fileName) : message));
    QVERIFY(!profile()->save(fileName));
}

// A save that cannot be completed keeps the old file's bytes.
void TestProfileFile::failedSaveKeepsTheOldFile()
{
    // A subfolder is used, so its permissions can be narrowed without touching the shared
    // temporary folder.
    const QString folder = path("readonly");
    QVERIFY(QDir().mkpath(folder));
    const QString fileName = folder + QStringLiteral("/profile.xml");
    const QByteArray old = "<Profile Version=\"1.3\"><SetupId>1</SetupId></Profile>\n";
    QVERIFY(writeFile(fileName, old));
    // The model now differs from the file, so an unchanged file shows that nothing was written.
    profile()->setSetupId(2);
    {
        // For this block the owner may read and enter the folder but not write into it.
        RestrictedAccess access(folder, QFile::ReadOwner | QFile::ExeOwner);
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable(QStringLiteral("AttributeServer::save: cannot open file \"%1\" for writing")
                                            .arg(fileName)));
        QVERIFY(!profile()->save(fileName));
    }
    QCOMPARE(readFile(fileName), old);
    // Hidden files included, only the old file remains, so the failed save left nothing beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"profile.xml"});
}

void TestProfileFile::saveNamesTheTextXmlCannotCarry_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("field");

    QTest::newRow("device name") << "device name" << "the text of \"Name\" in Profile/Gapsettings";
    QTest::newRow("default value")
        << "default value"
        << "the text of \"DefaultValue\" in Profile/Service \"Battery\"/Characteristic \"Level\"";
    QTest::newRow("descriptor attribute")
        << "descriptor"
        << "the attribute \"DefaultValue\" of \"ProfileDescriptor\" in Profile/Service \"Battery\"/Characteristic "
           "\"Level\"/ProfileDescriptors";
}

// A text with a character XML cannot carry: the save fails naming that
// text, not the file, which opened fine; the old file stays whole.
void TestProfileFile::saveNamesTheTextXmlCannotCarry()
{
    QFETCH(QString, where);
    QFETCH(QString, field);
    AttributeServer *server = profile();
    ServiceInstance *battery = makeService("Battery", uuid("180f"), true);
    server->addService(battery);
    CharacteristicInstance *level = addCharacteristic(battery, "Level", uuid("2a19"), G::Notify);
    ProfileDescriptor *range = addDescriptor(level, "Range", uuid("2906"), G::Read);
    // QChar(1) is a control character XML cannot carry. Each row puts it in one place: the device
    // name, the characteristic's value or the descriptor's default value.
    const QString control = QStringLiteral("a") + QChar(1) + QStringLiteral("b");
    if (where == QLatin1String("device name"))
        server->deviceSettings->deviceName = control;
    else if (where == QLatin1String("default value"))
        level->characteristic()->setValue(control);
    else
        range->setDefaultValue(control);

    const QString fileName = path("kept.xml");
    const QByteArray old = "<Profile Version=\"1.3\"><SetupId>1</SetupId></Profile>\n";
    QVERIFY(writeFile(fileName, old));
    // The message names the file and then the text, by its path in the profile as the field column
    // gives it.
    const QString message = QStringLiteral("cannot write file \"%1\": %2 holds a character that an XML file cannot "
                                           "carry (a control character, say)")
                                .arg(fileName, field);
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("AttributeServer::save: ") + message));
    QVERIFY(!server->save(fileName));
    // The old file keeps its bytes although it opened fine.
    QCOMPARE(readFile(fileName), old);
}

void TestProfileFile::writerReportsDeviceErrors()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer is opened read-only, so every write fails: writeToXML returns false and Qt warns
    // about the device.
    buffer.open(QIODevice::ReadOnly);
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!profile()->writeToXML(&buffer));
}

// Services are added one by one as the file is read, each time sorted with
// the includes read so far: a chain of includes among services nobody
// includes loads in the order of the rule and reads back.
void TestProfileFile::includeChainLoadsInOrder()
{
    QByteArray services;
    const QStringList names{"Base", "Other", "Mid", "P", "Q", "Top"};
    const QStringList uuids{"1801", "1802", "1803", "1805", "1806", "1804"};
    for (int i = 0; i < names.size(); ++i) {
        QByteArray element = serviceElement(names.at(i), uuids.at(i));
        // Mid includes Base (1801) and Top includes Mid (1803); the other services include
        // nothing.
        const QByteArray included = names.at(i) == "Mid" ? "1801" : names.at(i) == "Top" ? "1803" : "";
        if (!included.isEmpty())
            element.replace("</Uuid>", "</Uuid><IncludedServices><Uuid>" + included + "</Uuid></IncludedServices>");
        services += element;
    }
    QVERIFY(writeFile(path("chain.xml"), "<Profile Version=\"1.3\">" + services + gapElement + hardwareElement
                                             + "</Profile>"));
    const LoadResult loaded = load(path("chain.xml"));
    QVERIFY2(loaded.ok, qPrintable(loaded.log));
    // Mid moves up to stand behind Base, which it includes, while Top stays last. The saved and
    // reloaded file keeps this order.
    QCOMPARE(serviceNames(), (QStringList{"Base", "Mid", "Other", "P", "Q", "Top"}));
    QVERIFY(profile()->save(path("chain-again.xml")));
    QVERIFY(load(path("chain-again.xml")).ok);
    QCOMPARE(serviceNames(), (QStringList{"Base", "Mid", "Other", "P", "Q", "Top"}));
}

void TestProfileFile::failedLoadTakesBackItsBases_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("bases");

    // A service on a base the user does not have, with a characteristic
    // and a descriptor on two more.
    const QByteArray foreignService
        = "<Service Type=\"local\" PrimaryService=\"true\"><Name>Theirs</Name>"
          + uuidOn("0001", "Foreign", "ABCD0000111122223333444455556666") + "<Characteristic><Name>Data</Name>"
          + uuidOn("0002", "Other", "BCDE0000111122223333444455556666")
          + "<ProfileDescriptors><ProfileDescriptor Name=\"Range\">"
          + uuidOn("0003", "Third", "CDEF0000111122223333444455556666")
          + "</ProfileDescriptor></ProfileDescriptors></Characteristic></Service>";
    const QByteArray settings = gapElement + hardwareElement + currentElement;
    // This is the base list expected after every failing row: the Bluetooth base and the user's
    // own, nothing more.
    const QStringList mine{"Bluetooth Base UUID", "Mine"};

    // The foreign service has already added its three bases when the input stops inside the next
    // service.
    QTest::newRow("cut short inside a service")
        << "<Profile Version=\"1.3\">" + foreignService
               + "<Service Type=\"local\" PrimaryService=\"true\"><Name>Cut</Name>"
               + uuidOn("0004", "Fourth", "DEF00000111122223333444455556666") + "<Characteristic><Name>Cu"
        << false << mine;
    // Uuid 18 on a fourth base fails the load after the foreign service has read fine.
    QTest::newRow("a bad UUID on a foreign base")
        << "<Profile Version=\"1.3\">" + foreignService + "<Service Type=\"local\" PrimaryService=\"true\">"
               + uuidOn("18", "Fourth", "DEF00000111122223333444455556666") + "</Service>" + settings + "</Profile>"
        << false << mine;
    // The second pass reads Uuid elements too.
    QTest::newRow("a foreign base advertised, no hardware settings")
        << "<Profile Version=\"1.3\">" + foreignService + "<Gapsettings><ServiceToAdvertise>"
               + uuidOn("0005", "Advertised", "EF000000111122223333444455556666")
               + "</ServiceToAdvertise></Gapsettings></Profile>"
        << false << mine;
    // The user's digits arrive under the name Renamed in a load that then fails on a text XML
    // cannot carry. The entry keeps the name Mine and its digits.
    QTest::newRow("the user's base under another name, then text XML cannot carry")
        << documentInUtf7("<Profile Version=\"1.3\"><Service Type=\"local\" PrimaryService=\"true\"><Name>B"
                          + loneSurrogate + "</Name>" + uuidOn("0001", "Renamed", mineDigits) + "</Service>"
                          + settings + "</Profile>")
        << false << mine;
    // The first profile is whole and adds its bases, but the second is cut short, which fails the
    // load and takes them back.
    QTest::newRow("a whole profile, then a second one cut short")
        << "<Root><Profile Version=\"1.3\">" + foreignService + settings
               + "</Profile><Profile Version=\"1.3\"><Service Type=\"local\" PrimaryService=\"true\">"
               + uuidOn("0004", "Fourth", "DEF00000111122223333444455556666")
        << false << mine;
    // A successful load keeps the three new bases, appended in the order the file names them.
    QTest::newRow("success") << "<Profile Version=\"1.3\">" + foreignService + settings + "</Profile>" << true
                             << mine + QStringList{"Foreign", "Other", "Third"};
    // A Uuid on the user's digits under the name Mine adds no entry.
    QTest::newRow("success on the user's base")
        << "<Profile Version=\"1.3\"><Service Type=\"local\" PrimaryService=\"true\"><Name>Own</Name>"
               + uuidOn("0001", "Mine", mineDigits) + "</Service>" + settings + "</Profile>"
        << true << mine;
}

// The Uuid elements of a file append the bases the list lacks. A load that
// fails takes them back, and the bases there were before stay the very
// same entries, in their places; one that succeeds keeps them.
void TestProfileFile::failedLoadTakesBackItsBases()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QStringList, bases);
    // Deleting the singleton gives each row a fresh base list, to which the user's base is then
    // added.
    delete BaseUUIDs::instance();
    BaseUUID *mine = addVendorBase("Mine", mineDigits);
    ServiceInstance *earlier = makeService("Earlier", uuid("0001", mine), true);
    addCharacteristic(earlier, "Own", uuid("0002", mine), G::Read);
    profile()->addService(earlier);
    // These are the entries before the load, compared by pointer after it.
    const QList<BaseUUID *> before = BaseUUIDs::instance()->list();
    QVERIFY(writeFile(path("profile.xml"), content));

    QCOMPARE(load(path("profile.xml")).ok, ok);
    QCOMPARE(baseNames(), bases);
    // The first entries are the same objects in the same places, whatever the load did.
    QCOMPARE(BaseUUIDs::instance()->list().mid(0, before.size()), before);
    // The user's base keeps its digits even after a row that names them otherwise.
    QCOMPARE(mine->base, QString::fromLatin1(mineDigits));
    if (!ok) {
        QCOMPARE(profile()->serviceAt(0), earlier);
        // The earlier service is still first and still stands on the user's base entry.
        QCOMPARE(earlier->uuid().base, mine);
    }
}

// A file of version 1.1 takes its definitions from the template libraries,
// which its load may be the first to make: the bases of the user's
// templates they read stay with those templates; the file's go.
void TestProfileFile::failedLoadKeepsTheBasesOfTemplatesItMade()
{
    delete BaseUUIDs::instance();
    // Neither the base list nor either template library exists yet, so this load is the first to
    // build them.
    QVERIFY(!Services::existingInstance() && !Characteristics::existingInstance());
    const QByteArray templateDigits = "AAAA0000BBBBCCCCDDDDEEEEFFFF0000";
    // A user characteristic template on its own base, Templates, written where the template
    // library reads user templates.
    QVERIFY(writeFile(userDataFolder() + "characteristics/1236_" + templateDigits + ".xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Characteristic>\n"
                      "<Characteristic version=\"1.0\"><Name>Their Data</Name>"
                          + uuidOn("1236", "Templates", templateDigits) + "</Characteristic>\n"));
    // A 1.1 service on a foreign base for which no service template exists.
    QVERIFY(writeFile(path("old.xml"), "<Profile Version=\"1.1\"><Service Type=\"local\" PrimaryService=\"true\">"
                                           + uuidOn("0001", "Foreign", "ABCD0000111122223333444455556666")
                                           + "</Service>" + gapElement + hardwareElement + "</Profile>"));

    const LoadResult result = load(path("old.xml"));
    QVERIFY(!result.ok);
    QVERIFY2(result.log.contains("no service declaration available"), qPrintable(result.log));
    // After the failure the Templates base stays and the Foreign base is gone.
    QCOMPARE(baseNames(), (QStringList{"Bluetooth Base UUID", "Templates"}));
    QVERIFY(Characteristics::existingInstance());
    const QList<Characteristic *> templates = Characteristics::instance()->userCharacteristics();
    QCOMPARE(templates.size(), 1);
    // The template refers to the very entry at index 1, not to a copy.
    QCOMPARE(templates.first()->uuid().base, BaseUUIDs::instance()->list().at(1));
}

// The time shares come back from the file to the last bit, whatever the
// profile loaded over held; saved again, the file is the same.
void TestProfileFile::sharesSaveAndLoadAsHeld_data()
{
    QTest::addColumn<ShareEdits>("edits");
    // One row for each pair of share edits that shares::pagePairs gives.
    for (const shares::PairRow &row : shares::pagePairs())
        QTest::newRow(row.name) << row.edits;
}

void TestProfileFile::sharesSaveAndLoadAsHeld()
{
    QFETCH(ShareEdits, edits);

    CurrentInput *input = profile()->currentInput();
    shares::apply(input, edits);
    // The shares held before saving, in the exact form the loaded ones are compared against.
    const QStringList held = shares::exactShares(*input);
    QVERIFY(profile()->save(path("shares.xml")));
    const QByteArray saved = readFile(path("shares.xml"));

    // Two states at opposite extremes, all sleeping and all advertising, are loaded over in turn,
    // so the loaded shares cannot come from what the input held before.
    const QVector<ShareEdits> others = {
        {{ShareEdit::Sleeping, 0}, {ShareEdit::Advertising, 100}},
        {{ShareEdit::Advertising, 0}, {ShareEdit::Sleeping, 100}},
    };
    for (const ShareEdits &other : others) {
        shares::apply(CurrentInput::instance(), other);
        QVERIFY(load(path("shares.xml")).ok);
        QCOMPARE(shares::exactShares(*CurrentInput::instance()), held);
        QVERIFY(profile()->save(path("shares.xml")));
        // Saving again after each load gives the first save's bytes.
        QCOMPARE(readFile(path("shares.xml")), saved);
    }
}

// The periods of the current-consumption estimate, as its editors take them
// (two decimals, up to an hour), come back from the file to the last bit;
// saved again, the file is the same. Texts of six digits that read back as
// the period stay as earlier files have them.
void TestProfileFile::periodsSaveAndLoadAsHeld_data()
{
    QTest::addColumn<double>("readPeriod");
    QTest::addColumn<double>("notifyPeriod");
    QTest::addColumn<QString>("readText");
    QTest::addColumn<QString>("notifyText");

    // The expected texts show the rule. 12345.67 cut to six significant digits would be 12345.7,
    // which is another value, so it is written in full. 60000, 123456 and 3600000 survive six
    // digits, and 3600000 takes the form 3.6e+06.
    QTest::newRow("12345.67 and 23456.78") << 12345.67 << 23456.78 << "12345.67" << "23456.78";
    QTest::newRow("hundredths of an hour") << 3599999.99 << 1000.01 << "3599999.99" << "1000.01";
    QTest::newRow("six digits read back") << 60000.0 << 1000.5 << "60000" << "1000.5";
    QTest::newRow("an hour") << 3600000.0 << 123456.0 << "3.6e+06" << "123456";
}

void TestProfileFile::periodsSaveAndLoadAsHeld()
{
    QFETCH(double, readPeriod);
    QFETCH(double, notifyPeriod);

    ServiceInstance *service = makeService("Sensor", uuid("1820"), true);
    profile()->addService(service);
    CharacteristicInstance *data = addCharacteristic(service, "Data", uuid("2a50"), G::Read | G::Notify, true);
    data->readPeriod = readPeriod;
    data->setPeriodForProperty(G::Notify, notifyPeriod);
    QVERIFY(profile()->save(path("periods.xml")));
    const QByteArray saved = readFile(path("periods.xml"));
    QFETCH(QString, readText);
    QFETCH(QString, notifyText);
    // Only the read period's text and the start of its closing tag are matched.
    QVERIFY(saved.contains("<PeriodForReadingThisCharacteristic>" + readText.toLatin1() + "<"));
    QVERIFY(saved.contains("<Notify>" + notifyText.toLatin1() + "</Notify>"));
    resetModel();

    QVERIFY(load(path("periods.xml")).ok);
    const CharacteristicInstance *loaded = profile()->serviceAt(0)->characteristicInstances().at(0);
    // The values are compared through shares::exact, so QCOMPARE's fuzzy comparison of doubles
    // cannot hide a difference in the last bit.
    QCOMPARE(shares::exact(loaded->readPeriod), shares::exact(readPeriod));
    QCOMPARE(shares::exact(loaded->periodForProperty(G::Notify)), shares::exact(notifyPeriod));
    QVERIFY(profile()->save(path("periods.xml")));
    QCOMPARE(readFile(path("periods.xml")), saved);
}

// A profile an earlier writer saved with six significant digits, periods in
// every notation among them, is written again byte for byte.
void TestProfileFile::earlierPeriodsWrittenAgain()
{
    QVERIFY(load(goldenPath("profile-earlier-periods.xml")).ok);
    const CharacteristicInstance *level = profile()->serviceAt(0)->characteristicInstances().at(0);
    // The golden file holds six-digit texts that read as 12345.7 and 23456.8.
    QCOMPARE(level->readPeriod, 12345.7);
    QCOMPARE(level->periodForProperty(G::Notify), 23456.8);
    QVERIFY(profile()->save(path("saved.xml")));
    // Writing these periods again gives the six-digit texts the file had, byte for byte.
    QCOMPARE(readFile(path("saved.xml")), goldenFile("profile-earlier-periods.xml"));
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
