// The configuration page's document side: the built-in default profile, the
// title, Open, Save and Save As with their failures, the unsaved-changes
// check, and the settings of the group "gattSetup".
#include "dialogcatcher.h"
#include "editortestsupport.h"
#include "outputcapture.h"
#include "profiletestsupport.h"
#include "restrictedaccess.h"

#include "baseuuiddialog.h"
#include "baseuuidmodel.h"
#include "modeltestsupport.h"
#include "profilewidget.h"

#include "attributeserver.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "currentapplication.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
#include "serviceinstance.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

// Lets QMessageBox::StandardButton serve as a QTest data column, which QTest::addColumn and QFETCH
// need.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

using editortest::writtenProfile;

namespace {

// The text of the unsaved-changes box, which every question test compares against.
const QString question = QStringLiteral("The QenB7 Configuration may have unsaved changes.");

// The user's own base, which saveUsersBases writes to the user's base file under the name "Mine".
const QByteArray mineDigits = "11112222333344445555666677778888";
// A base that is never saved to the user's base file, so a profile on it names a base the user
// lacks.
const QByteArray foreignDigits = "ABCD0000111122223333444455556666";

// A local service of version 1.3 with a characteristic, both on the base of
// these digits and that name.
QByteArray vendorService(const QByteArray &name, const QByteArray &baseName, const QByteArray &digits)
{
    // Both Uuid elements carry these attributes: the service is 0001 and its characteristic 0002
    // on the given base.
    const QByteArray base = "BaseUUID=\"" + digits + "\" BaseUUIDName=\"" + baseName + "\"";
    return "<Service Type=\"local\" PrimaryService=\"true\"><Name>" + name + "</Name><Uuid " + base
           + ">0001</Uuid><Characteristic><Name>Data</Name><Uuid " + base
           + ">0002</Uuid><Properties><Notify>true</Notify></Properties></Characteristic></Service>";
}

// The built-in default profile with that service, advertised.
QByteArray profileWith(const QByteArray &service)
{
    // Inserts the service before <Gapsettings> and copies its first Uuid element into a
    // ServiceToAdvertise at the end of the GAP settings; the mid span runs from "<Uuid " through
    // the first "</Uuid>", whose 7 characters the + 7 keeps. QByteArray::replace changes every
    // occurrence of the tag.
    QByteArray profile = editortest::readFile(ProfileWidget::defaultProfile);
    const int uuid = service.indexOf("<Uuid ");
    const QByteArray advertised = "<ServiceToAdvertise>" + service.mid(uuid, service.indexOf("</Uuid>") + 7 - uuid)
                                  + "</ServiceToAdvertise>";
    profile.replace("<Gapsettings>", service + "<Gapsettings>");
    profile.replace("</Gapsettings>", advertised + "</Gapsettings>");
    return profile;
}

// A profile on a base the user does not have ("Foreign").
QByteArray foreignProfile()
{
    return profileWith(vendorService("Theirs", "Foreign", foreignDigits));
}

QByteArray cutBefore(const QByteArray &content, const QByteArray &text)
{
    // Keeps everything before the first occurrence of text; QByteArray::left returns the whole
    // array when indexOf gives -1.
    return content.left(content.indexOf(text));
}

QByteArray replaced(QByteArray content, const QByteArray &text, const QByteArray &replacement)
{
    // Takes content by value, so the caller's bytes stay as they were.
    return content.replace(text, replacement);
}

QString userBaseFile()
{
    // The file saveUsersBases writes and the failed-open tests compare byte for byte.
    return userDataFolder() + QStringLiteral("baseUUIDs.xml");
}

// The user's own base "Mine" in the user's base file, as a start reads it.
void saveUsersBases()
{
    // Starts from an empty data folder and a new base list, adds "Mine", saves it, then deletes
    // the list again so the next instance() reads it from the file.
    modeltest::removeDataFolder();
    delete BaseUUIDs::instance();
    profiletest::addVendorBase(QStringLiteral("Mine"), QString::fromLatin1(mineDigits));
    BaseUUIDs::instance()->save();
    delete BaseUUIDs::instance();
}

// Name and digits of each entry of the base list.
QStringList baseTexts()
{
    // One "name=digits" entry per base, in list order, so comparisons cover both names and digits.
    QStringList texts;
    for (const BaseUUID *entry : BaseUUIDs::instance()->list())
        texts << entry->name + QLatin1Char('=') + entry->base;
    return texts;
}

} // namespace

class tst_ProfileFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void freshPageHasNothingToSave();
    void defaultProfileIsWhatTheWriterWrites();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void undoneChangeAsksNothing();
    void checkThatCannotCompareAsks_data();
    void checkThatCannotCompareAsks();

    void openShowsTheFile();
    void openAsksFirst_data();
    void openAsksFirst();
    void openOfANonProfile();
    void failedOpenKeepsTheProfile_data();
    void failedOpenKeepsTheProfile();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void failedOpenLeavesTheBaseFile_data();
    void failedOpenLeavesTheBaseFile();
    void quietLoadFailureWritesStandardError();
    void dialogsStartWhereTheLastFileWas();
    void newProfileStartsOver();
    void saveFailures();
    void saveAsAddsTheSuffix_data();
    void saveAsAddsTheSuffix();
    void saveFailureTellsItsCause();
    void loadOfAnUnboundedMaxDataLength_data();
    void loadOfAnUnboundedMaxDataLength();
    void generationFolderDialogCancelled();

    void settings_data();
    void settings();

private:
    // Every test file goes in one temporary folder that all test functions share, so tests remove
    // names before using them.
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

void tst_ProfileFiles::init()
{
    // These are static members of ProfileWidget shared by every page: clearing them gives each
    // test no current file, and the file dialogs start in the temporary folder.
    ProfileWidget::xmlFile.clear();
    ProfileWidget::headerFile.clear();
    ProfileWidget::startFolder = folder.path();
    BaseWidget::lastFolder.clear();
}

// A new page has no file and, with nothing changed, maybeSave returns 1 without showing a dialog.
void tst_ProfileFiles::freshPageHasNothingToSave()
{
    DialogCatcher catcher;
    ProfileWidget page;
    QCOMPARE(page.title(), QStringLiteral("QenB7 Configuration - Not saved"));
    QCOMPARE(ProfileWidget::xmlFile, QString());
    QCOMPARE(page.maybeSave(), 1);
    QCOMPARE(catcher.dialogs.size(), 0);
}

void tst_ProfileFiles::defaultProfileIsWhatTheWriterWrites()
{
    ProfileWidget page;
    // Over another profile first: the default replaces everything.
    DeviceSettings::instance()->deviceName = QStringLiteral("Other");
    HardwareSettings::instance()->initialTxPower = 0;
    AttributeServer::instance()->setSetupId(12);
    QSignalSpy titles(&page, &BaseWidget::titleChanged);
    // Mode 1 with no file name loads the built-in default profile.
    QVERIFY(page.loadProfile(1, QString()));
    const QByteArray resource = editortest::readFile(ProfileWidget::defaultProfile);
    QVERIFY(resource.startsWith("<?xml"));
    // Writing the loaded default gives back the resource byte for byte.
    QCOMPARE(writtenProfile(), resource);
    // The tabs show it: the hardware tab its RC oscillator.
    QCOMPARE(editortest::child<QComboBox>(&page, "sleepClockSource")->currentText(),
             QStringLiteral("Internal RC oscillator"));
    QCOMPARE(ProfileWidget::xmlFile, QString());
    // One title change for one load.
    QCOMPARE(titles.size(), 1);
    // Mode 2 with no file name fails.
    QVERIFY(!page.loadProfile(2, QString()));
}

void tst_ProfileFiles::unsavedChangesQuestion_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("saveAsName");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("written");

    // Results as traced: Save writes and returns 0, the Save As name dialog cancelled returns 2
    // and writes nothing, Discard returns 1, Cancel returns 2.
    QTest::newRow("save to its file") << true << QMessageBox::Save << "" << 0 << true;
    QTest::newRow("save under a new name") << false << QMessageBox::Save << "new.xml" << 0 << true;
    QTest::newRow("save, name dialog cancelled") << false << QMessageBox::Save << "" << 2 << false;
    QTest::newRow("discard") << true << QMessageBox::Discard << "" << 1 << false;
    QTest::newRow("cancel") << true << QMessageBox::Cancel << "" << 2 << false;
}

void tst_ProfileFiles::unsavedChangesQuestion()
{
    QFETCH(bool, hasFile);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, saveAsName);
    QFETCH(int, result);
    QFETCH(bool, written);

    ProfileWidget page;
    QString file;
    if (hasFile) {
        // Saving first and loading that file makes it the page's current file with nothing yet
        // changed.
        file = path(QStringLiteral("question.xml"));
        QVERIFY(AttributeServer::instance()->save(file));
        QVERIFY(page.loadProfile(0, file));
    } else if (!saveAsName.isEmpty()) {
        file = path(saveAsName);
    }
    // Removed so a new.xml left in the shared folder by another row cannot pass the byte
    // comparison.
    QFile::remove(path(QStringLiteral("new.xml")));
    // The change that makes maybeSave ask.
    DeviceSettings::instance()->deviceName = QStringLiteral("Changed");

    DialogCatcher catcher;
    catcher.answer = answer;
    // The name the Save As dialog answers; an empty name cancels that dialog.
    catcher.fileName = saveAsName.isEmpty() ? QString() : file;
    QCOMPARE(page.maybeSave(), result);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("QenB7 Configuration"));
    QCOMPARE(catcher.boxes.first().text, question);
    if (!file.isEmpty())
        QCOMPARE(editortest::readFile(file) == writtenProfile(), written);
    if (written) {
        // A save under a new name makes that file the current one, and a second check then finds
        // nothing to save.
        QCOMPARE(ProfileWidget::xmlFile, file);
        QCOMPARE(page.maybeSave(), 1);
    }
}

void tst_ProfileFiles::undoneChangeAsksNothing()
{
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    ProfileWidget page;
    const QString file = path(QStringLiteral("undo.xml"));
    QVERIFY(AttributeServer::instance()->save(file));
    QVERIFY(page.loadProfile(0, file));

    // The check compares what would be written with the saved file: changing the name asks, and
    // setting the name back to the one the file holds asks nothing more.
    DeviceSettings::instance()->deviceName = QStringLiteral("Changed");
    QCOMPARE(page.maybeSave(), 2);
    QCOMPARE(catcher.boxes.size(), 1);
    DeviceSettings::instance()->deviceName = QStringLiteral("My Device");
    QCOMPARE(page.maybeSave(), 1);
    QCOMPARE(catcher.boxes.size(), 1);

    // The saved file gone: its bytes count as empty, so the check asks.
    QVERIFY(QFile::remove(file));
    QCOMPARE(page.maybeSave(), 2);
    QCOMPARE(catcher.boxes.size(), 2);
}

// temporaryFolder is the name under the test folder that TMPDIR is pointed at; readOnly makes it a
// folder the owner cannot write to.
void tst_ProfileFiles::checkThatCannotCompareAsks_data()
{
    QTest::addColumn<QString>("temporaryFolder");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("read-only folder") << "readonly" << true;
    QTest::newRow("a file, not a folder") << "plain.txt" << false;
}

void tst_ProfileFiles::checkThatCannotCompareAsks()
{
    QFETCH(QString, temporaryFolder);
    QFETCH(bool, readOnly);

    ProfileWidget page;
    const QString temporary = path(temporaryFolder);
    if (readOnly)
        QVERIFY(QDir().mkpath(temporary));
    if (temporaryFolder.endsWith(QLatin1String(".txt")))
        QVERIFY(editortest::writeFile(temporary, "text"));
    const QByteArray previous = qgetenv("TMPDIR");
    // TMPDIR decides QDir::tempPath on Unix; pointing it at a locked folder or a plain file leaves
    // the comparison nowhere to work.
    qputenv("TMPDIR", QFile::encodeName(temporary));

    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    int answer = -1;
    {
        // Scoped so the folder's permissions are restored right after the check and before TMPDIR
        // is reset; the plain-file row needs no restriction.
        QScopedPointer<RestrictedAccess> locked(
            readOnly ? new RestrictedAccess(temporary, QFile::ReadOwner | QFile::ExeOwner) : nullptr);
        answer = page.maybeSave();
    }
    qputenv("TMPDIR", previous);
    // An unchanged profile, but the check could not show it: the user says.
    QCOMPARE(answer, 2);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().text, question);
    // With TMPDIR back, the comparison works and finds the profile unchanged.
    QCOMPARE(page.maybeSave(), 1);
}

void tst_ProfileFiles::openShowsTheFile()
{
    const QString file = path(QStringLiteral("open.xml"));
    {
        // A separate page writes the file and is gone before the page that opens it is made.
        ProfileWidget writer;
        DeviceSettings::instance()->deviceName = QStringLiteral("Opened");
        AttributeServer::instance()->setSetupId(5);
        QVERIFY(AttributeServer::instance()->save(file));
    }
    ProfileWidget page;
    DialogCatcher catcher;
    catcher.fileName = file;
    QSignalSpy status(&page, &ProfileWidget::showStatusMessage);
    QVERIFY(page.open());
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().title, QStringLiteral("Load Profile"));
    QCOMPARE(page.title(), QStringLiteral("QenB7 Configuration - %1").arg(file));
    QCOMPARE(DeviceSettings::instance()->deviceName, QStringLiteral("Opened"));
    // Both the generation folder and the dialogs' start folder follow the opened file.
    QCOMPARE(ProfileWidget::headerFile, file);
    QCOMPARE(ProfileWidget::startFolder, file);
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), QStringLiteral("Successfully loaded profile from %1").arg(file));
    // The status message is emitted with 2000 as its second argument.
    QCOMPARE(status.first().at(1).toInt(), 2000);

    // Save writes to it without asking.
    DeviceSettings::instance()->deviceName = QStringLiteral("Saved again");
    QVERIFY(page.save());
    // Save goes to the opened file without a file dialog.
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(editortest::readFile(file), writtenProfile());
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Successfully saved profile from %1").arg(file));
}

void tst_ProfileFiles::openAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("dialogShown");

    // Cancel on the unsaved-changes box stops Open before the file dialog; Discard goes on and
    // loads the file, whose device name is "My Device".
    QTest::newRow("cancel leaves the page") << QMessageBox::Cancel << false;
    QTest::newRow("discard goes on") << QMessageBox::Discard << true;
}

void tst_ProfileFiles::openAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, dialogShown);

    const QString file = path(QStringLiteral("other.xml"));
    QVERIFY(editortest::writeFile(file, editortest::readFile(ProfileWidget::defaultProfile)));
    ProfileWidget page;
    DeviceSettings::instance()->deviceName = QStringLiteral("Unsaved");
    DialogCatcher catcher;
    catcher.answer = answer;
    catcher.fileName = file;
    QCOMPARE(page.open(), dialogShown);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.fileDialogs, dialogShown ? 1 : 0);
    QCOMPARE(DeviceSettings::instance()->deviceName, dialogShown ? QStringLiteral("My Device") : QStringLiteral("Unsaved"));
}

void tst_ProfileFiles::openOfANonProfile()
{
    const QString file = path(QStringLiteral("not-a-profile.xml"));
    // Well-formed XML but not a profile, so the load fails and the critical box lists details.
    QVERIFY(editortest::writeFile(file, "<?xml version=\"1.0\"?>\n<Services/>\n"));
    ProfileWidget page;
    auto *current = page.findChild<CurrentApplication *>();
    QVERIFY(current);
    DialogCatcher catcher;
    catcher.fileName = file;
    QVERIFY(!page.open());
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Load Error"));
    QCOMPARE(catcher.boxes.first().text, QStringLiteral("Cannot load profile from %1").arg(file));
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Critical);
    QVERIFY(!catcher.boxes.first().details.isEmpty());
    QCOMPARE(page.title(), QStringLiteral("QenB7 Configuration - Not saved"));
    // The estimate is not held back until some later load.
    QVERIFY(!current->loading);

    // A file that is not there.
    QVERIFY(!page.loadProfile(0, path(QStringLiteral("missing.xml"))));
    QCOMPARE(catcher.boxes.size(), 2);
    QVERIFY(!current->loading);
}

void tst_ProfileFiles::failedOpenKeepsTheProfile_data()
{
    QTest::addColumn<bool>("changedSinceSaved");

    QTest::newRow("saved") << false;
    QTest::newRow("changed since it was saved") << true;
}

// A failed Open changes nothing: the page goes on showing, and saving, the
// profile it had, under its file name and saved or not as before; the next
// Open asks about unsaved changes only when there are some.
void tst_ProfileFiles::failedOpenKeepsTheProfile()
{
    QFETCH(bool, changedSinceSaved);
    using editortest::child;

    ProfileWidget page;
    // Sets the page through its widgets, so the saved file shows that the widgets' values reach
    // the profile.
    auto *device = child<QComboBox>(&page, "deviceComboBox");
    device->setCurrentIndex(device->findText(QStringLiteral("QenB7 DX/D")));
    auto *name = child<QLineEdit>(&page, "deviceName");
    name->setText(QStringLiteral("Old Tag"));
    child<QComboBox>(&page, "deviceSecurity")->setCurrentIndex(1);
    child<QComboBox>(&page, "sleepClockSource")->setCurrentIndex(0);
    ServiceInstance *service = profiletest::makeService(QStringLiteral("Tag"), profiletest::uuid("1811"), true);
    profiletest::addCharacteristic(service, QStringLiteral("Beep"), profiletest::uuid("2a06"), QenB7Globals::Write);
    AttributeServer::instance()->addService(service);

    DialogCatcher catcher;
    const QString file = path(QStringLiteral("tag.xml"));
    QFile::remove(file);
    catcher.fileName = file;
    QVERIFY(page.saveAs());
    const QByteArray saved = editortest::readFile(file);
    QVERIFY(saved.contains("<Device>QenB7_Dx</Device>"));
    QVERIFY(saved.contains("<Name>Old Tag</Name>"));
    QVERIFY(saved.contains("<SecurityLevel>1</SecurityLevel>"));
    QVERIFY(saved.contains("<Clocksource>0</Clocksource>"));
    // Changed after the save, so the next Open first asks about unsaved changes.
    if (changedSinceSaved)
        name->setText(QStringLiteral("New Tag"));
    const QByteArray shown = writtenProfile();
    // Recorded to show that the fill estimate is the same after the failed Open.
    const int sizeUsed = child<QProgressBar>(&page, "dataBaseFilled")->value();

    const QString notes = path(QStringLiteral("notes.xml"));
    // Not XML at all, so the load fails on its first bytes.
    QVERIFY(editortest::writeFile(notes, "Shopping list: milk, eggs, bread\n"));
    catcher.fileName = notes;
    // Discard answers the unsaved-changes box in the changed row; the saved row shows only the
    // Load Error box.
    catcher.answer = QMessageBox::Discard;
    QVERIFY(!page.open());
    QCOMPARE(catcher.boxes.size(), changedSinceSaved ? 2 : 1);
    QCOMPARE(catcher.boxes.last().title, QStringLiteral("Load Error"));
    QCOMPARE(catcher.boxes.last().text, QStringLiteral("Cannot load profile from %1").arg(notes));
    QCOMPARE(catcher.boxes.last().icon, QMessageBox::Critical);

    // The page shows what it showed, and the profile under it agrees.
    QCOMPARE(page.title(), QStringLiteral("QenB7 Configuration - %1").arg(file));
    QCOMPARE(writtenProfile(), shown);
    QCOMPARE(device->currentText(), QStringLiteral("QenB7 DX/D"));
    QCOMPARE(name->text(), changedSinceSaved ? QStringLiteral("New Tag") : QStringLiteral("Old Tag"));
    QCOMPARE(child<QComboBox>(&page, "deviceSecurity")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(&page, "sleepClockSource")->currentIndex(), 0);
    QCOMPARE(child<QProgressBar>(&page, "dataBaseFilled")->value(), sizeUsed);
    QCOMPARE(AttributeServer::instance()->serviceCount(), 1);

    // Unsaved as before: the next Open asks only after a change.
    const int boxes = catcher.boxes.size();
    // An empty name cancels the file dialog; only the changed row is asked about unsaved changes
    // first.
    catcher.fileName.clear();
    QVERIFY(!page.open());
    QCOMPARE(catcher.boxes.size(), boxes + (changedSinceSaved ? 1 : 0));

    // Save As writes what the page shows.
    const QString again = path(QStringLiteral("again.xml"));
    QFile::remove(again);
    catcher.fileName = again;
    QVERIFY(page.saveAs());
    QCOMPARE(editortest::readFile(again), shown);
}

void tst_ProfileFiles::failedOpenChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");

    // Each row fails at a different point of reading a profile on the foreign base, and several
    // fail after the file has named that base.
    const QByteArray full = foreignProfile();
    QTest::newRow("cut short in the prologue") << cutBefore(full, "<Profile");
    QTest::newRow("cut short inside a service") << cutBefore(full, "<Properties>");
    QTest::newRow("cut short inside the GAP settings") << cutBefore(full, "<SlaveLatency>");
    QTest::newRow("cut short before the end") << cutBefore(full, "</Profile>");
    // Two digits where the other Uuid elements of the file have four.
    QTest::newRow("a bad UUID on the foreign base") << replaced(full, ">0001</Uuid>", ">18</Uuid>");
    QTest::newRow("an element that does not end") << replaced(full, "</Hardwaresettings>", "</Hardware>");
    // The profile declares UTF-7 and holds a lone surrogate in the device name.
    QTest::newRow("text XML cannot carry")
        << replaced(replaced(full, "encoding=\"UTF-8\"", "encoding=\"UTF-7\""), "<Name>My Device</Name>",
                    "<Name>My " + modeltest::loneSurrogate + "Device</Name>");
    QTest::newRow("an unknown version") << replaced(full, "Version=\"1.3\"", "Version=\"1.4\"");
    QTest::newRow("a base UUID file")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE baseUUIDs>\n<BaseUUIDs version=\"1.0\">"
           "<BaseUUID><Name>Foreign</Name><Base>" + foreignDigits + "</Base></BaseUUID></BaseUUIDs>\n";
    QTest::newRow("a QenB9 configuration")
        << QByteArray("<QenB9Configuration><CurrentInput><BatteryCharge>500</BatteryCharge>"
                      "<PercentOfTimeSleeping>90</PercentOfTimeSleeping></CurrentInput></QenB9Configuration>");
}

// A profile of the user's, on the user's own base and changed since it was
// opened, stays as it was through an Open that fails, whatever the file:
// Save As writes the same bytes after it as before, and the base list holds
// the same bases, the model showing them and the user's base file too.
void tst_ProfileFiles::failedOpenChangesNothing()
{
    QFETCH(QByteArray, content);
    using editortest::child;
    // The base list now holds two entries, "Mine" among them.
    saveUsersBases();
    const QByteArray savedBases = editortest::readFile(userBaseFile());

    ProfileWidget page;
    const QString own = path(QStringLiteral("own.xml"));
    QVERIFY(editortest::writeFile(own, profileWith(vendorService("Own", "Mine", mineDigits))));
    QVERIFY(page.loadProfile(0, own));
    child<QLineEdit>(&page, "deviceName")->setText(QStringLiteral("Changed"));
    child<QComboBox>(&page, "sleepClockSource")->setCurrentIndex(0);
    DialogCatcher catcher;
    const QString before = path(QStringLiteral("before.xml"));
    QFile::remove(before);
    catcher.fileName = before;
    // Saving after the change gives the bytes the page must still write after the failed Open.
    QVERIFY(page.saveAs());
    const QByteArray saved = editortest::readFile(before);
    QVERIFY(saved.contains("BaseUUIDName=\"Mine\""));
    QVERIFY(saved.contains("<Name>Changed</Name>"));
    // Kept as pointers, so the comparison below shows the same base objects remain, not only equal
    // texts.
    const QList<BaseUUID *> bases = BaseUUIDs::instance()->list();
    const QStringList texts = baseTexts();
    QCOMPARE(texts.size(), 2);
    BaseUUIDModel *model = BaseUUIDModel::instance();

    const QString file = path(QStringLiteral("failing.xml"));
    QVERIFY(editortest::writeFile(file, content));
    catcher.fileName = file;
    QVERIFY(!page.open());
    // One box only: the page was just saved, so Open asks nothing before the Load Error.
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.last().title, QStringLiteral("Load Error"));
    QCOMPARE(page.title(), QStringLiteral("QenB7 Configuration - %1").arg(before));

    QCOMPARE(BaseUUIDs::instance()->list(), bases);
    QCOMPARE(baseTexts(), texts);
    // The model shows as many rows as the list holds, so it did not keep a base from the failed
    // file.
    QCOMPARE(model->rowCount(), bases.size());
    const QString after = path(QStringLiteral("after.xml"));
    QFile::remove(after);
    catcher.fileName = after;
    QVERIFY(page.saveAs());
    QCOMPARE(editortest::readFile(after), saved);
    // The user's base file is still the one saveUsersBases wrote.
    QCOMPARE(editortest::readFile(userBaseFile()), savedBases);
}

void tst_ProfileFiles::failedOpenLeavesTheBaseFile_data()
{
    QTest::addColumn<bool>("import");

    QTest::newRow("the base editor opened and closed") << false;
    QTest::newRow("templates imported") << true;
}

// A profile on a base the user does not have, cut short, fails to open,
// and the base its Uuid elements named goes with it: the base editor, which
// writes the user's base file when it closes, and an import, which writes
// it with the bases it brings, leave the foreign base out.
void tst_ProfileFiles::failedOpenLeavesTheBaseFile()
{
    QFETCH(bool, import);
    saveUsersBases();
    const QByteArray savedBases = editortest::readFile(userBaseFile());
    ProfileWidget page;
    const QStringList mine = baseTexts();
    QCOMPARE(mine.size(), 2);

    const QString file = path(QStringLiteral("foreign.xml"));
    const QByteArray full = foreignProfile();
    // Traced: indexOf finds "<Name>Data</Name>" and the + 8 keeps "<Name>Da", so the file ends
    // inside the characteristic's name, after the service's Uuid on the foreign base was read.
    QVERIFY(editortest::writeFile(file, full.left(full.indexOf("<Name>Data</Name>") + 8)));
    DialogCatcher catcher;
    catcher.fileName = file;
    catcher.answer = QMessageBox::Ok;
    QVERIFY(!page.open());
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.last().title, QStringLiteral("Load Error"));
    QCOMPARE(catcher.boxes.last().text, QStringLiteral("Cannot load profile from %1").arg(file));

    if (!import) {
        QString closed = QStringLiteral("no base UUID dialog");
        // Closes the base editor with its close button, which writes the user's base file, and
        // rejects any other dialog.
        catcher.onDialog = [&closed](QDialog *dialog) {
            if (qobject_cast<BaseUUIDDialog *>(dialog))
                closed = DialogCatcher::endWith(dialog, dialog->findChild<QPushButton *>(QStringLiteral("closeButton")));
            else
                dialog->reject();
        };
        page.edit128BitBaseUUIDs();
        // An empty result from endWith means the close button ended the editor.
        QCOMPARE(closed, QString());
        // Three dialogs in all, the last of them the base editor.
        QCOMPARE(catcher.dialogs.size(), 3);
        QCOMPARE(catcher.dialogs.last().title, QStringLiteral("128-bit base UUIDs"));
        // The base editor wrote a file equal to the one saved before, without the foreign base.
        QCOMPARE(editortest::readFile(userBaseFile()), savedBases);
        QCOMPARE(baseTexts(), mine);
    } else {
        QTemporaryDir exchange;
        QVERIFY(editortest::writeFile(exchange.filePath(QStringLiteral("baseUUIDs.xml")),
                                      "<BaseUUIDs version=\"1.0\"><BaseUUID><Name>Imported</Name>"
                                      "<Base>AAAA0000BBBBCCCCDDDDEEEEFFFF0000</Base></BaseUUID></BaseUUIDs>"));
        // The folder the import dialog answers holds one base file with the single base
        // "Imported".
        catcher.fileName = exchange.path();
        page.importFiles();
        QCOMPARE(catcher.boxes.size(), 2);
        QCOMPARE(catcher.boxes.last().title, QStringLiteral("Restart"));
        const QByteArray written = editortest::readFile(userBaseFile());
        QVERIFY2(!written.contains("Foreign"), written.constData());
        // The file written by the import is what the current base list stores, with no "Foreign"
        // in it.
        QCOMPARE(written, modeltest::storedDocument(*BaseUUIDs::instance()));
        QCOMPARE(baseTexts(), mine + QStringList{"Imported=AAAA0000BBBBCCCCDDDDEEEEFFFF0000"});
    }
}

void tst_ProfileFiles::quietLoadFailureWritesStandardError()
{
    const QString file = path(QStringLiteral("broken.xml"));
    // An unknown version, so the load fails.
    QVERIFY(editortest::writeFile(file, "<Profile Version=\"9.9\"></Profile>"));
    ProfileWidget page;
    page.setQuiet();
    DialogCatcher catcher;
    bool loaded = true;
    const QByteArray error = captureStderr([&] { loaded = page.loadProfile(0, file); });
    QVERIFY(!loaded);
    QCOMPARE(catcher.dialogs.size(), 0);
    // The error starts with one line naming the file.
    QVERIFY2(error.startsWith("ERROR: Cannot load profile from " + QFile::encodeName(file) + "\n"), error);
    // Longer than that line alone, so more of the cause follows.
    QVERIFY(error.size() > QByteArray("ERROR: Cannot load profile from \n").size() + file.size());
}

void tst_ProfileFiles::dialogsStartWhereTheLastFileWas()
{
    const QString subfolder = path(QStringLiteral("profiles"));
    QVERIFY(QDir().mkpath(subfolder));
    const QString file = subfolder + QStringLiteral("/broken.xml");
    QVERIFY(editortest::writeFile(file, "not xml"));
    ProfileWidget page;
    DialogCatcher catcher;
    catcher.fileName = file;
    QVERIFY(!page.open());
    // The first dialog starts in the start folder set by init.
    QCOMPARE(catcher.dialogs.first().folder, folder.path());
    // headerFile follows the chosen file even though its load failed.
    QCOMPARE(ProfileWidget::headerFile, file);

    // The page had no file before the failed load and still has none: the
    // next Open starts where that load was, without a question (the failed
    // load changed nothing).
    catcher.fileName.clear();
    QVERIFY(!page.open());
    // The only box is the Load Error of the first Open.
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.fileDialogs, 2);
    QCOMPARE(catcher.dialogs.last().folder, subfolder);
    // And the generation folder dialog starts at the opened file.
    QCOMPARE(page.generateCode(), 2);
    QCOMPARE(catcher.fileDialogs, 3);
    QCOMPARE(catcher.dialogs.last().title, QStringLiteral("Generate source files"));
    QCOMPARE(catcher.dialogs.last().folder, subfolder);
}

void tst_ProfileFiles::newProfileStartsOver()
{
    const QString file = path(QStringLiteral("before-new.xml"));
    QVERIFY(editortest::writeFile(file, editortest::readFile(ProfileWidget::defaultProfile)));
    ProfileWidget page;
    QVERIFY(page.loadProfile(0, file));
    DeviceSettings::instance()->deviceName = QStringLiteral("Changed");
    QSignalSpy titles(&page, &BaseWidget::titleChanged);
    // Starts over from the default profile after a change, without being asked about it here.
    page.newProfile();
    QVERIFY(titles.size() >= 1);
    QCOMPARE(ProfileWidget::xmlFile, QString());
    QCOMPARE(writtenProfile(), editortest::readFile(ProfileWidget::defaultProfile));
    // The new profile counts as nothing to save.
    QCOMPARE(page.maybeSave(), 1);
}

void tst_ProfileFiles::saveFailures()
{
    ProfileWidget page;
    const QString lockedFolder = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(lockedFolder));
    const QString file = lockedFolder + QStringLiteral("/profile.xml");
    DialogCatcher catcher;
    {
        // The owner may read and enter the folder but not write to it; permissions come back when
        // this scope ends.
        RestrictedAccess locked(lockedFolder, QFile::ReadOwner | QFile::ExeOwner);
        // Save As: the chosen name is refused, the page keeps having none.
        catcher.fileName = file;
        QVERIFY(!page.saveAs());
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes.last().title, QStringLiteral("Save Error"));
        QCOMPARE(catcher.boxes.last().text, QStringLiteral("Cannot save profile to %1").arg(file));
        // The refused name does not become the page's file.
        QCOMPARE(ProfileWidget::xmlFile, QString());

        // Save to a current file that can no longer be written.
        ProfileWidget::xmlFile = file;
        QVERIFY(!page.save());
        QCOMPARE(catcher.boxes.size(), 2);
        QCOMPARE(catcher.boxes.last().text, QStringLiteral("Cannot save profile to %1").arg(file));
        // A failed save keeps the current file name.
        QCOMPARE(ProfileWidget::xmlFile, file);
    }
    // Neither save left a file behind.
    QVERIFY(!QFile::exists(file));
    // Save As cancelled writes nothing.
    catcher.fileName.clear();
    QVERIFY(!page.saveAs());
    // A cancelled Save As keeps the current file name.
    QCOMPARE(ProfileWidget::xmlFile, file);
}

void tst_ProfileFiles::saveAsAddsTheSuffix_data()
{
    // The name given in the dialog, a file of the name the profile goes to
    // there before, and that name.
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("saved");

    // Traced: "mine" becomes mine.xml, "mine.xml" stays, "mine.profile" keeps its own suffix; the
    // last row finds mine.xml already there and answers Yes to replace it.
    QTest::newRow("no suffix") << "mine" << false << "mine.xml";
    QTest::newRow("with .xml") << "mine.xml" << false << "mine.xml";
    QTest::newRow("another suffix") << "mine.profile" << false << "mine.profile";
    QTest::newRow("no suffix, the .xml file there already: asked and replaced") << "mine" << true << "mine.xml";
}

// The Open dialog lists profiles by ".xml": Save As adds it to a name
// without a suffix, and asks before it replaces the file of that name.
void tst_ProfileFiles::saveAsAddsTheSuffix()
{
    QFETCH(QString, given);
    QFETCH(bool, existing);
    QFETCH(QString, saved);

    ProfileWidget page;
    // Both names are removed since the rows share one folder.
    QFile::remove(path(given));
    QFile::remove(path(saved));
    if (existing)
        QVERIFY(editortest::writeFile(path(saved), "an older profile"));
    DialogCatcher catcher;
    // Yes answers the replace question in the last row; the other rows show no box.
    catcher.answer = QMessageBox::Yes;
    catcher.fileName = path(given);
    QVERIFY(page.saveAs());

    QCOMPARE(ProfileWidget::xmlFile, path(saved));
    QCOMPARE(editortest::readFile(path(saved)), writtenProfile());
    if (given != saved)
        QVERIFY(!QFile::exists(path(given)));
    // The question of the file dialog, before it replaced the older file.
    QCOMPARE(catcher.boxes.size(), existing ? 1 : 0);
    if (existing)
        QVERIFY(catcher.boxes.first().text.contains(QStringLiteral("mine.xml")));
}

// The box of a failed save tells why: here a text XML cannot carry, in the
// field it stands in; the file, which opened fine, stays as it was.
void tst_ProfileFiles::saveFailureTellsItsCause()
{
    ProfileWidget page;
    const QString file = path(QStringLiteral("control.xml"));
    QVERIFY(editortest::writeFile(file, "old"));
    ProfileWidget::xmlFile = file;
    // A control character in the device name, which the writer cannot put into XML.
    DeviceSettings::instance()->deviceName = QStringLiteral("My") + QChar(1) + QStringLiteral("Device");
    DialogCatcher catcher;
    bool saved = true;
    // The output on standard error is captured so it does not reach the test log.
    captureStderr([&] { saved = page.save(); });
    QVERIFY(!saved);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.last().text, QStringLiteral("Cannot save profile to %1").arg(file));
    QCOMPARE(catcher.boxes.last().informative,
             QStringLiteral("cannot write file \"%1\": the text of \"Name\" in Profile/Gapsettings holds a character "
                            "that an XML file cannot carry (a control character, say)")
                 .arg(file));
    // The failed save leaves the existing bytes as they were.
    QCOMPARE(editortest::readFile(file), QByteArray("old"));
}

void tst_ProfileFiles::loadOfAnUnboundedMaxDataLength_data()
{
    // The characteristic of the file; the length the profile takes; what
    // the load says.
    QTest::addColumn<QByteArray>("characteristic");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("change");

    // With AttributeLenType 2 the largest int is bounded to 512; the descriptor row with
    // AttributeLenType 1 bounds 65540 to 510.
    QTest::newRow("characteristic")
        << QByteArray("<Characteristic><Name>Blob</Name><Uuid>2a40</Uuid><MaxDataLength>2147483647</MaxDataLength>"
                      "<AttributeLenType>2</AttributeLenType></Characteristic>")
        << 512
        << "CharacteristicInstance::readFromXML: MaxDataLength 2147483647 of characteristic \"Blob\" is outside 0 "
           "to 512, taken as 512";
    QTest::newRow("profile descriptor")
        << QByteArray("<Characteristic><Name>Blob</Name><Uuid>2a40</Uuid><MaxDataLength>20</MaxDataLength>"
                      "<ProfileDescriptors><ProfileDescriptor Name=\"Raw\" MaxDataLength=\"65540\" "
                      "AttributeLenType=\"1\"><Uuid>2b02</Uuid></ProfileDescriptor></ProfileDescriptors>"
                      "</Characteristic>")
        << 510
        << "ProfileDescriptor::readFromXML: MaxDataLength 65540 of profile descriptor \"Raw\" is outside 0 to 510, "
           "taken as 510";
}

// A file's MaxDataLength sizes nothing before it is bounded: the page loads
// the largest int, estimates and generates within the editor's limits, and
// tells the user what it changed, of a characteristic or of a profile
// descriptor alike.
void tst_ProfileFiles::loadOfAnUnboundedMaxDataLength()
{
    QFETCH(QByteArray, characteristic);
    QFETCH(int, length);
    QFETCH(QString, change);
    QByteArray profile = editortest::readFile(ProfileWidget::defaultProfile);
    const QByteArray service = "<Service Type=\"local\" PrimaryService=\"true\"><Name>Big</Name><Uuid>1830</Uuid>"
                               + characteristic + "</Service>";
    profile.replace("<Gapsettings>", service + "<Gapsettings>");
    const QString file = path(QStringLiteral("unbounded.xml"));
    QVERIFY(editortest::writeFile(file, profile));
    // QSignalSpy keeps signal arguments in QVariant, which needs the log level type registered.
    qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
    // The length as the profile holds it.
    const auto loadedLength = [] {
        const ServiceInstance *big = AttributeServer::instance()->findService(UUIDVireo(QStringLiteral("1830")));
        const Characteristic *blob = big ? big->characteristicInstances().first()->characteristic() : nullptr;
        if (!blob)
            return -1;
        return blob->profileDescriptors().isEmpty() ? blob->maxDataLength()
                                                     : blob->profileDescriptors().first()->maxDataLength();
    };
    // The user learns what the load changed: a line in the log view...
    {
        ProfileWidget page;
        QSignalSpy logged(&page, &ProfileWidget::logmessage);
        QVERIFY(page.loadProfile(0, file));
        QCOMPARE(loadedLength(), length);
        // One log line at status level, prefixed with the file's name rather than its path.
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.first().at(0).value<CorvoStudio::LogLevel>(), CorvoStudio::LogStatus);
        QCOMPARE(logged.first().at(1).toString(), QStringLiteral("Profile unbounded.xml: ") + change);

        // A load that changes nothing tells nothing.
        logged.clear();
        // Loading the default profile bounds nothing and logs nothing.
        QVERIFY(page.loadProfile(1, QString()));
        QVERIFY(logged.isEmpty());
    }

    // ...or on standard error when quiet.
    ProfileWidget page;
    page.setQuiet();
    QSignalSpy logged(&page, &ProfileWidget::logmessage);
    bool loaded = false;
    const QByteArray error = captureStderr([&] { loaded = page.loadProfile(0, file); });
    QVERIFY(loaded);
    QCOMPARE(loadedLength(), length);
    // The same text as one WARNING line on standard error, and no log signal.
    QCOMPARE(error, "WARNING: " + change.toUtf8() + '\n');
    QVERIFY(logged.isEmpty());
}

void tst_ProfileFiles::generationFolderDialogCancelled()
{
    ProfileWidget page;
    ProfileWidget::headerFile = path(QStringLiteral("earlier"));
    const QString working = QDir::currentPath();
    DialogCatcher catcher;
    // The folder dialog is cancelled: generateCode returns 2 and leaves headerFile and the working
    // folder as they were.
    QCOMPARE(page.generateCode(QString(), 0), 2);
    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(ProfileWidget::headerFile, path(QStringLiteral("earlier")));
    QCOMPARE(QDir::currentPath(), working);

    // A generation that fails leaves the working folder as well.
    const QString missing = path(QStringLiteral("no/such/folder"));
    int failed = -1;
    captureStderr([&] { failed = page.generateCode(missing, 0); });
    // A folder that does not exist returns 3; headerFile still takes that path, and the folder is
    // not created.
    QCOMPARE(failed, 3);
    QCOMPARE(QDir::currentPath(), working);
    QCOMPARE(ProfileWidget::headerFile, missing);
    QVERIFY(!QFileInfo::exists(missing));

    // Quiet: no dialog at all.
    page.setQuiet();
    QByteArray error;
    int result = -1;
    error = captureStderr([&] { result = page.generateCode(QString(), 0); });
    QCOMPARE(result, 2);
    // When quiet, generateCode opens no dialog and reports on standard error instead.
    QCOMPARE(catcher.fileDialogs, 1);
    QVERIFY(error.startsWith("ERROR: "));
}

void tst_ProfileFiles::settings_data()
{
    QTest::addColumn<QString>("storedXmlFile");
    QTest::addColumn<QString>("currentXmlFile");
    QTest::addColumn<QString>("startFolder");
    QTest::addColumn<QString>("savedXmlFile");

    // Traced: nothing stored starts in the home folder and writes no xmlFile key; a stored file
    // becomes the start folder and is written back when none is open; an opened file replaces it.
    QTest::newRow("nothing stored") << "" << "" << QDir::homePath() << "";
    QTest::newRow("stored, none opened") << "/data/a.xml" << "" << "/data/a.xml" << "/data/a.xml";
    QTest::newRow("stored, another opened") << "/data/a.xml" << "/data/b.xml" << "/data/a.xml" << "/data/b.xml";
}

void tst_ProfileFiles::settings()
{
    QFETCH(QString, storedXmlFile);
    QFETCH(QString, currentXmlFile);
    QFETCH(QString, startFolder);
    QFETCH(QString, savedXmlFile);

    const QString file = path(QStringLiteral("settings.ini"));
    QFile::remove(file);
    {
        // Scoped so this QSettings writes its values to the file when destroyed, before the page
        // reads them.
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("gattSetup"));
        settings.setValue(QStringLiteral("headerFile"), QStringLiteral("/out"));
        if (!storedXmlFile.isEmpty())
            settings.setValue(QStringLiteral("xmlFile"), storedXmlFile);
        settings.setValue(QStringLiteral("fileImportExport"), QStringLiteral("/exchange"));
    }
    QSettings settings(file, QSettings::IniFormat);
    ProfileWidget::loadSettings(&settings);
    QCOMPARE(ProfileWidget::headerFile, QStringLiteral("/out"));
    QCOMPARE(ProfileWidget::xmlFile, storedXmlFile);
    QCOMPARE(ProfileWidget::fileImportExport, QStringLiteral("/exchange"));
    QCOMPARE(ProfileWidget::startFolder, startFolder);

    ProfileWidget::xmlFile = currentXmlFile;
    ProfileWidget::headerFile = QStringLiteral("/generated");
    // Saving with no current file keeps the stored xmlFile, as the second row expects.
    ProfileWidget::saveSettings(&settings);
    // Synced so a second QSettings on the same file reads what was saved.
    settings.sync();
    QSettings saved(file, QSettings::IniFormat);
    // Everything is written under the one group "gattSetup".
    QCOMPARE(saved.childGroups(), QStringList({QStringLiteral("gattSetup")}));
    saved.beginGroup(QStringLiteral("gattSetup"));
    QCOMPARE(saved.value(QStringLiteral("headerFile")).toString(), QStringLiteral("/generated"));
    QCOMPARE(saved.value(QStringLiteral("xmlFile")).toString(), savedXmlFile);
    QCOMPARE(saved.contains(QStringLiteral("xmlFile")), !savedXmlFile.isEmpty());
    QCOMPARE(saved.value(QStringLiteral("fileImportExport")).toString(), QStringLiteral("/exchange"));
}

QTEST_MAIN(tst_ProfileFiles)
#include "tst_profilefiles.moc"
