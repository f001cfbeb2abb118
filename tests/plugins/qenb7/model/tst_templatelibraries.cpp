// The service and characteristic libraries on a sandboxed home: the shipped
// predefined templates beside the program, the user's files in the data
// folder, the rewrite at start, lookups, updates and removals.
#include "modelnotifierrecorder.h"
#include "modeltestsupport.h"
#include "profiletestsupport.h"
#include "rewriteusertemplates.h"

#include <QtTest>

#include <functional>

using namespace modeltest;
using namespace profiletest;

namespace {

// userDataFolder() is concatenated with no separator, so it must end in one. For example, folder
// "services" and name "1901.xml" give <data folder>services/1901.xml.
QString userPath(const QString &folder, const QString &name)
{
    return userDataFolder() + folder + QLatin1Char('/') + name;
}

// Lists files only, hidden ones included, sorted case-sensitively by QDir::Name, so capitals come
// before lower case: "Misnamed.xml" before "broken.xml". Sub-folders are left out, and a missing
// folder gives an empty list.
QStringList userFileNames(const QString &folder)
{
    return QDir(userDataFolder() + folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The UUID goes in verbatim, so a capitalised one such as 2B01 checks the lower-case file name
// given on rewrite. The root carries a lower-case version="1.0" attribute.
QByteArray characteristicFile(const QString &name, const QString &uuid)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE Characteristic>\n<Characteristic version=\"1.0\">"
                          "<Name>%1</Name><Uuid>%2</Uuid></Characteristic>\n")
        .arg(name, uuid)
        .toUtf8();
}

// A current-form service document with one mandatory characteristic given by UUID.
QByteArray serviceFile(const QString &name, const QString &uuid, const QString &mandatory)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE Service>\n<Service Version=\"1.1\"><Name>%1</Name>"
                          "<Uuid>%2</Uuid><MandatoryCharacteristic><Uuid>%3</Uuid></MandatoryCharacteristic>"
                          "</Service>\n")
        .arg(name, uuid, mandatory)
        .toUtf8();
}

// Libraries made anew from what the folders hold now.
Services *restart()
{
    // After this call the tests do not use pointers to the old libraries again; they take
    // Characteristics::instance() anew after each restart.
    resetModel();
    return Services::instance();
}

} // namespace

// Every function starts with no user data folder (init) and ends with resetModel (cleanup).
// restart makes the libraries read the files a test has just written.
class TestTemplateLibraries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void firstStartWritesNothing();
    void shippedServices_data();
    void shippedServices();
    void restartRenamesMisnamedFiles();
    void filesNotTakenSurviveRestart();
    void xmlErrorLeavesUserFolderAlone();
    void predefinedTemplateWinsLookup();
    void updateTemplate_data();
    void updateTemplate();
    void predefinedTemplatesAreNeverWritten_data();
    void predefinedTemplatesAreNeverWritten();
    void removeCharacteristic_data();
    void removeCharacteristic();
    void removeServiceTemplate();
    void libraryDeletedBeforeTheProfile();
    void removeFileFailureShowsBox();
    void deleteAndSaveAllAfterBaseChange();
    void staleFilesGoOnlyOnceWritten();
    void templatesOfOneFileNameNeverWritten_data();
    void templatesOfOneFileNameNeverWritten();
};

void TestTemplateLibraries::init()
{
    // With the folder removed before each function, the first instance() calls see only the
    // predefined templates.
    removeDataFolder();
}

void TestTemplateLibraries::cleanup()
{
    resetModel();
}

void TestTemplateLibraries::cleanupTestCase()
{
    delete BaseUUIDs::instance();
}

// A first start with no user folder loads 5 predefined services and 13 predefined characteristics.
// It creates no data folder and raises no message box.
void TestTemplateLibraries::firstStartWritesNothing()
{
    ModelNotifierRecorder boxes;
    Services *services = Services::instance();
    Characteristics *characteristics = Characteristics::instance();
    QCOMPARE(services->predefinedServices().size(), 5);
    // With no user services, the full list equals the predefined list element by element.
    QCOMPARE(services->services(), services->predefinedServices());
    QVERIFY(services->userServices().isEmpty());
    QCOMPARE(characteristics->predefinedCharacteristics().size(), 13);
    QVERIFY(characteristics->userCharacteristics().isEmpty());
    for (const Characteristic *characteristic : characteristics->characteristics())
        QVERIFY(characteristic->isPredefined());
    QVERIFY(!QFileInfo::exists(userDataFolder()));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestTemplateLibraries::shippedServices_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("mandatory");
    QTest::addColumn<int>("optionalCount");

    // optionalCount is the size of the optional list; names are compared only for the mandatory
    // list.
    QTest::newRow("heart rate") << "180d" << "Heart Rate" << QStringList{"Heart Rate Measurement"} << 2;
    QTest::newRow("battery") << "180f" << "Battery Service" << QStringList{"Battery Level"} << 0;
    QTest::newRow("device information") << "180a" << "Device Information" << QStringList() << 7;
    QTest::newRow("immediate alert") << "1802" << "Immediate Alert" << QStringList{"Alert Level"} << 0;
    QTest::newRow("tx power") << "1804" << "Tx Power" << QStringList{"Tx Power Level"} << 0;
}

// Every characteristic a shipped service names is shipped too, and every
// shipped file carries the name its UUID gives.
void TestTemplateLibraries::shippedServices()
{
    QFETCH(QString, uuid);
    Service *service = Services::instance()->serviceByUuid(UUIDVireo(uuid));
    QVERIFY(service);
    QVERIFY(service->isPredefined());
    // QTEST compares the value with the current row's column of the given name.
    QTEST(service->name(), "name");
    QTEST(namesOf(service->mandatoryCharacteristics()), "mandatory");
    QTEST(service->optionalCharacteristics().size(), "optionalCount");
    // Shipped files lie in .predefined beside the test binary, under the name fileName() gives
    // plus .xml.
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/.predefined/Services"));
    QVERIFY(folder.exists(service->fileName() + QStringLiteral(".xml")));
    for (const Characteristic *characteristic :
         service->mandatoryCharacteristics() + service->optionalCharacteristics()) {
        QVERIFY(characteristic->isPredefined());
        QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/.predefined/Characteristics/")
                                  + characteristic->fileName() + QStringLiteral(".xml")));
    }
}

void TestTemplateLibraries::restartRenamesMisnamedFiles()
{
    // Both files have wrong names, and one carries a capitalised UUID. After restart, each file
    // sits under its lower-case UUID.
    QVERIFY(writeFile(userPath("characteristics", "Misnamed.xml"), characteristicFile("Mine", "2B01")));
    QVERIFY(writeFile(userPath("services", "my service.xml"), serviceFile("My Service", "1901", "2b01")));

    Services *services = restart();
    QCOMPARE(userFileNames("characteristics"), QStringList{"2b01.xml"});
    QCOMPARE(userFileNames("services"), QStringList{"1901.xml"});
    Characteristic *mine = Characteristics::instance()->userCharacteristics().value(0);
    QVERIFY(mine);
    // The user service's mandatory UUID 2b01 resolves to the user characteristic just read.
    QCOMPARE(services->userServices().value(0)->mandatoryCharacteristics(), QList<Characteristic *>{mine});
    // The renamed file holds exactly the writer's output for the template, so it was rewritten,
    // not only moved.
    QCOMPARE(readFile(userPath("characteristics", "2b01.xml")), storedDocument(*mine));

    // A second start finds everything in place and keeps it.
    restart();
    QCOMPARE(userFileNames("characteristics"), QStringList{"2b01.xml"});
    QCOMPARE(Services::instance()->userServices().value(0)->mandatoryCharacteristics().size(), 1);
}

// Files no template came from, hidden files, and files whose templates
// share one name are neither rewritten nor deleted by the rewrite at start.
void TestTemplateLibraries::filesNotTakenSurviveRestart()
{
    // first and second carry 2B02 and 2b02, which need one file name between them. locked is made
    // unreadable below, and .hidden.xml is hidden. The service document and notes.txt are not
    // characteristic templates.
    const QMap<QString, QByteArray> kept = {
        {"a service.xml", serviceFile("Foreign", "1902", "2a19")},
        {"first.xml", characteristicFile("First", "2B02")},
        {"second.xml", characteristicFile("Second", "2b02")},
        {"locked.xml", characteristicFile("Locked", "2B03")},
        {".hidden.xml", characteristicFile("Hidden", "2B04")},
        {"notes.txt", "not a template"},
    };
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QVERIFY(writeFile(userPath("characteristics", it.key()), it.value()));
    // Only this file is taken and misnamed, so it alone is renamed, to 2b05.xml.
    QVERIFY(writeFile(userPath("characteristics", "Renamed.xml"), characteristicFile("Renamed", "2B05")));

    ModelNotifierRecorder boxes;
    {
        // The rewrite runs while the file is locked: let whoever the access
        // checks then stand for write into the folder.
        const QString folder = userDataFolder() + "characteristics";
        const QFile::Permissions folderPermissions = QFile::permissions(folder);
        // The saved permissions are restored at the end of the block. 0x7777 sets every read,
        // write and execute flag of QFile::Permissions.
        QFile::setPermissions(folder, QFile::Permissions(0x7777));
        {
            // The lock lasts only for the inner block, so it is lifted before the folder
            // permissions are restored and the files are read back.
            RestrictedAccess locked(userPath("characteristics", "locked.xml"), {});
            restart();
        }
        QFile::setPermissions(folder, folderPermissions);
    }
    // The one box comes from the unreadable file.
    QCOMPARE(boxes.titles(), QStringList{"Read from Xml"});
    Characteristics *library = Characteristics::instance();
    // Hidden and Locked are missing. Both templates of 2b02 are kept, although neither of their
    // files is rewritten.
    QCOMPARE(namesOf(library->userCharacteristics()), (QStringList{"Renamed", "First", "Second"}));
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QCOMPARE(readFile(userPath("characteristics", it.key())), it.value());
    QVERIFY(!QFileInfo::exists(userPath("characteristics", "Renamed.xml")));
    QVERIFY(QFileInfo::exists(userPath("characteristics", "2b05.xml")));
    // Neither template sharing 2b02 took the one file name both would need.
    QVERIFY(!QFileInfo::exists(userPath("characteristics", "2b02.xml")));
}

void TestTemplateLibraries::xmlErrorLeavesUserFolderAlone()
{
    QVERIFY(writeFile(userPath("characteristics", "Misnamed.xml"), characteristicFile("Mine", "2b06")));
    // broken.xml ends inside open elements, yet its name Cut is still taken.
    QVERIFY(writeFile(userPath("characteristics", "broken.xml"), "<Characteristic><Name>Cut</Name><Value>"));
    restart();
    QCOMPARE(namesOf(Characteristics::instance()->userCharacteristics()), (QStringList{"Mine", "Cut"}));
    // Because one file had an XML error, Misnamed.xml keeps its name instead of becoming 2b06.xml.
    QCOMPARE(userFileNames("characteristics"), (QStringList{"Misnamed.xml", "broken.xml"}));
}

void TestTemplateLibraries::predefinedTemplateWinsLookup()
{
    // User templates with the UUIDs of the shipped Battery Level and Battery Service.
    QVERIFY(writeFile(userPath("characteristics", "2a19.xml"), characteristicFile("My Battery Level", "2a19")));
    QVERIFY(writeFile(userPath("services", "180f.xml"), serviceFile("My Battery", "180F", "2a19")));
    Services *services = restart();
    Characteristics *characteristics = Characteristics::instance();

    // The lookup ignores letter case, and of two templates with one UUID it returns the predefined
    // one.
    Characteristic *found = characteristics->characteristicByUuid(UUIDVireo("2A19"));
    QCOMPARE(found->name(), QStringLiteral("Battery Level"));
    QVERIFY(found->isPredefined());
    QCOMPARE(namesOf(characteristics->userCharacteristics()), QStringList{"My Battery Level"});
    // The user template is still in the full list; only the lookup passes it over.
    QVERIFY(characteristics->characteristics().contains(characteristics->userCharacteristics().first()));
    QCOMPARE(services->serviceByUuid(UUIDVireo("180f"))->name(), QStringLiteral("Battery Service"));
    // The user's service names its characteristic by UUID, so it gets the
    // predefined one as well.
    QCOMPARE(services->userServices().value(0)->mandatoryCharacteristics(), QList<Characteristic *>{found});
    // An unknown UUID gives a null pointer.
    QVERIFY(!services->serviceByUuid(UUIDVireo("1999")));
}

void TestTemplateLibraries::updateTemplate_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<QString>("newUuid");
    QTest::addColumn<bool>("moved");

    // moved is true exactly in the rows where the UUID changes.
    QTest::newRow("service, same uuid") << true << "1905" << false;
    QTest::newRow("service, new uuid") << true << "1906" << true;
    QTest::newRow("characteristic, same uuid") << false << "2b07" << false;
    QTest::newRow("characteristic, new uuid") << false << "2b08" << true;
}

void TestTemplateLibraries::updateTemplate()
{
    QFETCH(bool, service);
    QFETCH(QString, newUuid);
    QFETCH(bool, moved);
    Services *services = Services::instance();
    Characteristics *characteristics = Characteristics::instance();
    // The spies show that adding a template fires exactly one added signal.
    QSignalSpy serviceAdded(services, &Services::serviceAdded);
    QSignalSpy characteristicAdded(characteristics, &Characteristics::characteristicsAdded);

    const QString folder = service ? QStringLiteral("services") : QStringLiteral("characteristics");
    const QString oldUuid = service ? QStringLiteral("1905") : QStringLiteral("2b07");
    // Points at whichever template the row adds, so the file can be compared with that template's
    // writer output at the end.
    SerializableObject *object;
    std::function<bool(const UUIDVireo &)> update;
    std::function<void(const UUIDVireo &)> rename;
    if (service) {
        Service *added = newService("Before", UUIDVireo(oldUuid));
        // Adding with false writes oldUuid.xml at once, as the check after the branch shows.
        services->addService(added, false);
        object = added;
        update = [=](const UUIDVireo &previous) { return services->updateService(added, previous); };
        // The comma operator runs setName, then setUuid.
        rename = [=](const UUIDVireo &uuid) { added->setName("After"), added->setUuid(uuid); };
    } else {
        Characteristic *added = newCharacteristic("Before", UUIDVireo(oldUuid));
        characteristics->addCharacteristic(added, false);
        object = added;
        update = [=](const UUIDVireo &previous) { return characteristics->updateCharacteristic(added, previous); };
        rename = [=](const UUIDVireo &uuid) { added->setName("After"), added->setUuid(uuid); };
    }
    QCOMPARE(serviceAdded.size() + characteristicAdded.size(), 1);
    QCOMPARE(userFileNames(folder), QStringList{oldUuid + ".xml"});

    rename(UUIDVireo(newUuid));
    // updateService and updateCharacteristic take the UUID from before the change and return
    // whether the file moved.
    QCOMPARE(update(UUIDVireo(oldUuid)), moved);
    // Either way exactly one file remains, under the new UUID, so on a move the old file is gone.
    QCOMPARE(userFileNames(folder), QStringList{newUuid + ".xml"});
    // Its content is the template's writer output, including the new name After.
    QCOMPARE(readFile(userPath(folder, newUuid + ".xml")), storedDocument(*object));
}

void TestTemplateLibraries::predefinedTemplatesAreNeverWritten_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<QString>("newUuid");

    QTest::newRow("service, same uuid") << true << "180f";
    QTest::newRow("service, new uuid") << true << "1999";
    QTest::newRow("characteristic, same uuid") << false << "2a19";
    QTest::newRow("characteristic, new uuid") << false << "2b99";
}

// A shipped template handed to the library as if the user had edited or
// made it writes nothing: no second template of its UUID in the user's
// folder, and a user file of that UUID stays the user's.
void TestTemplateLibraries::predefinedTemplatesAreNeverWritten()
{
    QFETCH(bool, service);
    QFETCH(QString, newUuid);
    const QString folder = service ? QStringLiteral("services") : QStringLiteral("characteristics");
    const QString shippedUuid = service ? QStringLiteral("180f") : QStringLiteral("2a19");
    // A user file under the shipped UUID, for example 180f.xml beside the shipped Battery Service.
    QVERIFY(writeFile(userPath(folder, shippedUuid + ".xml"),
                      service ? serviceFile("Mine", shippedUuid, "2a19") : characteristicFile("Mine", shippedUuid)));
    Services *services = restart();
    Characteristics *characteristics = Characteristics::instance();
    const QStringList before = userFileNames(folder);
    // Its name already matches its UUID, so the start leaves it as it is.
    QCOMPARE(before, QStringList{shippedUuid + ".xml"});

    if (service) {
        Service *shipped = services->serviceByUuid(UUIDVireo(shippedUuid));
        QVERIFY(shipped && shipped->isPredefined());
        shipped->setName("Edited");
        shipped->setUuid(UUIDVireo(newUuid));
        // Updating a predefined template returns false and writes nothing, whether or not the UUID
        // changed.
        QVERIFY(!services->updateService(shipped, UUIDVireo(shippedUuid)));
        // A template made with true as the third argument and added with false writes nothing
        // either.
        services->addService(newService("Shipped too", UUIDVireo("1998"), true), false);
    } else {
        Characteristic *shipped = characteristics->characteristicByUuid(UUIDVireo(shippedUuid));
        QVERIFY(shipped && shipped->isPredefined());
        shipped->setName("Edited");
        shipped->setUuid(UUIDVireo(newUuid));
        QVERIFY(!characteristics->updateCharacteristic(shipped, UUIDVireo(shippedUuid)));
        characteristics->addCharacteristic(newCharacteristic("Shipped too", UUIDVireo("2b98"), true), false);
    }
    // The folder holds exactly the file names it held before.
    QCOMPARE(userFileNames(folder), before);

    // Next start: the user's own template, and no more.
    services = restart();
    characteristics = Characteristics::instance();
    // After a restart, only the user's Mine is a user template; the edited and the added shipped
    // templates left no file behind.
    if (service)
        QCOMPARE(namesOf(services->userServices()), QStringList{"Mine"});
    else
        QCOMPARE(namesOf(characteristics->userCharacteristics()), QStringList{"Mine"});
}

void TestTemplateLibraries::removeCharacteristic_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("refusal");

    // Refusal texts are compared exactly as the code spells them. An empty refusal means the
    // removal goes through.
    QTest::newRow("held by a characteristic instance") << "instance" << "Characterstic is already in the profile";
    QTest::newRow("listed by a profile service") << "profile service" << "Characterstic is already in the profile";
    QTest::newRow("listed by another template")
        << "other template" << "Characterstic is in use by at least one other service";
    QTest::newRow("listed by the edited template only") << "edited template" << "";
    QTest::newRow("unused") << "" << "";
}

void TestTemplateLibraries::removeCharacteristic()
{
    QFETCH(QString, user);
    QFETCH(QString, refusal);
    Services *services = Services::instance();
    Characteristics *library = Characteristics::instance();
    // Added with false, so 2b09.xml is written, and whether it still exists shows whether removal
    // happened.
    Characteristic *removed = newCharacteristic("Removed", UUIDVireo("2b09"));
    library->addCharacteristic(removed, false);
    // edited lists removed itself. It is the service passed to removeCharacteristic, and its own
    // listing does not block removal.
    Service *edited = newService("Edited", UUIDVireo("1907"));
    edited->setMandatoryCharacteristics({removed});
    services->addService(edited, true);

    AttributeServer *profile = AttributeServer::instance();
    CharacteristicInstance *holder = nullptr;
    if (user == "instance") {
        // Only a characteristic instance that holds the template object
        // itself counts; it is taken back below, before anything is deleted.
        ServiceInstance *service = makeService("S", UUIDVireo("1908"), true);
        holder = new CharacteristicInstance(removed, true);
        service->addCharacteristicInstance(holder);
        profile->addService(service);
    } else if (user == "profile service") {
        // A profile service made from edited, the template that lists removed.
        ServiceInstance *service = new ServiceInstance(edited);
        profile->addService(service);
    } else if (user == "other template") {
        // A second template lists removed, which blocks removal with the text about another
        // service.
        Service *other = newService("Other", UUIDVireo("1909"));
        other->setOptionalCharacteristics({removed});
        services->addService(other, true);
    }

    ModelNotifierRecorder boxes;
    // Takes the template and the service being edited. On refusal it returns false and shows one
    // box.
    const bool done = library->removeCharacteristic(removed, edited);
    QCOMPARE(done, refusal.isEmpty());
    // On success the template leaves both lists and its file is gone; on refusal all three stay.
    QCOMPARE(library->characteristics().contains(removed), !done);
    QCOMPARE(library->userCharacteristics().contains(removed), !done);
    QCOMPARE(QFileInfo::exists(userPath("characteristics", "2b09.xml")), !done);
    if (done) {
        QVERIFY(boxes.boxes.isEmpty());
        // After success the test deletes removed itself and empties edited's list, so edited holds
        // no pointer to it.
        delete removed;
        edited->setMandatoryCharacteristics({});
    } else {
        QCOMPARE(boxes.titles(), QStringList{"Deleting characterstic failed"});
        QCOMPARE(boxes.boxes.first().text, refusal);
    }
    if (holder) {
        // Runs only in the instance row. The instance's link to the template is cleared, and the
        // template is taken from both lists before cleanup resets the model.
        holder->characteristic()->setInstance(nullptr);
        library->characteristics().removeAll(removed);
        library->userCharacteristics().removeAll(removed);
    }
}

// The template's file goes even while the profile holds instances of it; an
// instance with its own copy keeps it, one read from a version 1.0 file
// (which refers to the library template itself) gets a copy first.
void TestTemplateLibraries::removeServiceTemplate()
{
    Services *services = Services::instance();
    Service *removed = newService("Removed", UUIDVireo("1910"));
    services->addService(removed, false);
    AttributeServer *profile = AttributeServer::instance();
    // This holder is made local.
    auto *copyHolder = new ServiceInstance(removed);
    copyHolder->setLocal(true);
    profile->addService(copyHolder);
    auto *templateHolder = new ServiceInstance(nullptr);
    QString log;
    QTextStream stream(&log);
    // A version 1.0 service element with only a Uuid attribute. The read resolves it to the
    // library template removed itself.
    auto reader = readerAt("<Service Uuid=\"1910\" Type=\"remote\" PrimaryService=\"true\"/>");
    QVERIFY(templateHolder->readFromXML(reader.get(), QenB7Globals::ProfileXMLVersion1_0, &stream));
    QCOMPARE(templateHolder->service(), removed);
    profile->addService(templateHolder);

    // Removal drops the template from both lists and deletes its file, although both holders are
    // in the profile.
    services->removeService(removed);
    QVERIFY(!services->services().contains(removed));
    QVERIFY(services->userServices().isEmpty());
    QVERIFY(userFileNames("services").isEmpty());
    // Afterwards each holder still answers with the name and UUID of the removed template.
    for (ServiceInstance *holder : {copyHolder, templateHolder}) {
        QVERIFY(holder->service());
        QCOMPARE(holder->service()->name(), QStringLiteral("Removed"));
        QCOMPARE(holder->uuid(), UUIDVireo("1910"));
    }
}

// The profile page may delete the libraries before the profile.
void TestTemplateLibraries::libraryDeletedBeforeTheProfile()
{
    // Read from a version 1.0 element, the holder links to the predefined Battery Service by UUID
    // 180f.
    auto *holder = new ServiceInstance(nullptr);
    QString log;
    QTextStream stream(&log);
    auto reader = readerAt("<Service Uuid=\"180f\" Type=\"local\"/>");
    QVERIFY(holder->readFromXML(reader.get(), QenB7Globals::ProfileXMLVersion1_0, &stream));
    AttributeServer::instance()->addService(holder);
    QVERIFY(holder->service()->isPredefined());
    // The services library is deleted first, and the holder still answers with name and UUID
    // afterwards.
    delete Services::instance();
    QCOMPARE(holder->service()->name(), QStringLiteral("Battery Service"));
    QCOMPARE(holder->uuid(), UUIDVireo("180f"));
}

void TestTemplateLibraries::removeFileFailureShowsBox()
{
    ModelNotifierRecorder boxes;
    // init removed the data folder, so neither file exists and both removals fail.
    Services::instance()->removeFile(UUIDVireo("1911"));
    Characteristics::instance()->removeFile(UUIDVireo("2b10"));
    // One box per library, in call order. Each text begins with the file name and a line break.
    QCOMPARE(boxes.titles(), (QStringList{"Services - Remove File", "Characteristics - Remove File"}));
    QVERIFY(boxes.boxes.at(0).text.startsWith("Cannot remove file 1911.xml:\n"));
    QVERIFY(boxes.boxes.at(1).text.startsWith("Cannot remove file 2b10.xml:\n"));
}

// After the base UUID editor changed a base, the four calls leave exactly
// one file per user template, under its current name; files the libraries
// never took stay.
void TestTemplateLibraries::deleteAndSaveAllAfterBaseChange()
{
    // A service document in the characteristics folder, which the characteristic library does not
    // take.
    QVERIFY(writeFile(userPath("characteristics", "foreign.xml"), serviceFile("Foreign", "1912", "2a19")));
    Services *services = restart();
    Characteristics *characteristics = Characteristics::instance();
    // Vendor templates are written as <short UUID>_<base digits>.xml, so changing the digits
    // changes both file names.
    BaseUUID *base = addVendorBase(QStringLiteral("Mine"), QStringLiteral("11111111222233334444555555555555"));
    Characteristic *characteristic = newCharacteristic("Vendor", uuid("0001", base));
    characteristics->addCharacteristic(characteristic, false);
    Service *service = newService("Vendor Service", uuid("0002", base));
    service->setMandatoryCharacteristics({characteristic});
    services->addService(service, false);

    // The files on disk still carry the old digits at this point.
    base->setBase(QStringLiteral("99999999222233334444555555555555"));
    // Both libraries delete their user files first and only then save, so the saves leave one file
    // per template under the new digits, and foreign.xml stays.
    services->deleteUserFiles();
    characteristics->deleteUserFiles();
    characteristics->saveAll();
    services->saveAll();
    QCOMPARE(userFileNames("characteristics"),
             (QStringList{"0001_99999999222233334444555555555555.xml", "foreign.xml"}));
    QCOMPARE(userFileNames("services"), QStringList{"0002_99999999222233334444555555555555.xml"});
}

// Writing first: saveAll tells whether every file was written, and only
// then do the files that no template writes any more go; foreign files
// and the files of the other library stay.
void TestTemplateLibraries::staleFilesGoOnlyOnceWritten()
{
    // A characteristic document in the services folder, which the service library does not take.
    QVERIFY(writeFile(userPath("services", "foreign.xml"), characteristicFile("Foreign", "2a30")));
    Services *services = restart();
    Characteristics *characteristics = Characteristics::instance();
    BaseUUID *base = addVendorBase(QStringLiteral("Stale"), QStringLiteral("11111111222233334444555555555566"));
    // On the default base, so its file is 0003.xml and the base change does not touch it.
    characteristics->addCharacteristic(newCharacteristic("Kept", uuid("0003")), false);
    services->addService(newService("Moved", uuid("0004", base)), false);
    QCOMPARE(userFileNames("services"),
             (QStringList{"0004_11111111222233334444555555555566.xml", "foreign.xml"}));
    base->setBase(QStringLiteral("77777777222233334444555555555566"));

    {
        // A folder in the place of the new file: that write fails.
        ModelNotifierRecorder boxes;
        const QString blocked = userPath("services", "0004_77777777222233334444555555555566.xml");
        // mkpath makes a folder with the new file's name, so writing that file fails.
        QVERIFY(QDir().mkpath(blocked));
        // The characteristics library writes 0003.xml again and succeeds. The services library
        // fails and reports one Write to Xml box.
        QVERIFY(characteristics->saveAll());
        QVERIFY(!services->saveAll());
        QCOMPARE(boxes.titles(), QStringList{"Write to Xml"});
        QVERIFY(QDir(blocked).removeRecursively());
    }
    // Once the folder is gone the save succeeds, and the old file still sits beside the new one.
    QVERIFY(services->saveAll());
    QCOMPARE(userFileNames("services"), (QStringList{"0004_11111111222233334444555555555566.xml",
                                                     "0004_77777777222233334444555555555566.xml", "foreign.xml"}));
    // Only now are stale files removed: the file with the old digits goes, while foreign.xml and
    // the characteristics' own file stay.
    services->deleteStaleUserFiles();
    characteristics->deleteStaleUserFiles();
    QCOMPARE(userFileNames("services"), (QStringList{"0004_77777777222233334444555555555566.xml", "foreign.xml"}));
    QCOMPARE(userFileNames("characteristics"), QStringList{"0003.xml"});
}

void TestTemplateLibraries::templatesOfOneFileNameNeverWritten_data()
{
    // The digits of the second template's base, under another name than
    // the first's.
    QTest::addColumn<QString>("digits");

    // Identical digits, so both templates map to one file name on any file system.
    QTest::newRow("the same digits") << "ABCD0000111122223333444455556666";
    // One file where the file system ignores letter case.
    QTest::newRow("the same digits in other letters") << "abcd0000111122223333444455556666";
}

// Two templates of one UUID on two bases with the same digits go to files
// of the same name: neither is written, at start or when the base editor
// writes every template anew, so neither takes the other's file, and no
// file goes.
void TestTemplateLibraries::templatesOfOneFileNameNeverWritten()
{
    QFETCH(QString, digits);
    // %1 is the name, %2 the base digits and %3 the base name; both templates use short UUID 1235.
    const QString file = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE Characteristic>\n<Characteristic "
                                        "version=\"1.0\"><Name>%1</Name><Uuid BaseUUID=\"%2\" BaseUUIDName=\"%3\">"
                                        "1235</Uuid></Characteristic>\n");
    const QByteArray first = file.arg("On First", "ABCD0000111122223333444455556666", "First").toUtf8();
    const QByteArray second = file.arg("On Second", digits, "Second").toUtf8();
    QVERIFY(writeFile(userPath("characteristics", "first.xml"), first));
    QVERIFY(writeFile(userPath("characteristics", "second.xml"), second));

    // Bases as a start finds them: only in the template files.
    delete BaseUUIDs::instance();
    restart();
    QCOMPARE(namesOf(Characteristics::instance()->userCharacteristics()), (QStringList{"On First", "On Second"}));
    // Neither file is renamed at start, since both would need the same name.
    QCOMPARE(userFileNames("characteristics"), (QStringList{"first.xml", "second.xml"}));

    ModelNotifierRecorder boxes;
    // rewriteUserTemplates returns false without showing a box, and both files stay byte for byte
    // as written.
    QVERIFY(!rewriteUserTemplates());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(userFileNames("characteristics"), (QStringList{"first.xml", "second.xml"}));
    QCOMPARE(readFile(userPath("characteristics", "first.xml")), first);
    QCOMPARE(readFile(userPath("characteristics", "second.xml")), second);
}

// Builds a main on QCoreApplication with no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTemplateLibraries)
#include "tst_templatelibraries.moc"
