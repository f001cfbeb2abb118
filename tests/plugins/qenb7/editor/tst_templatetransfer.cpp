// Template import and export between the per-user data folder (under the
// test's own HOME) and a folder the user chooses.

#include "baseuuiddialog.h"
#include "baseuuidmodel.h"
#include "dialogcatcher.h"
#include "export.h"
#include "templatetestsupport.h"
#include "templatetransfer.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace templatetest;
using modeltest::readFile;
using modeltest::writeFile;

namespace {

// A folder's regular files (hidden ones too), sorted.
QStringList filesIn(const QString &folder)
{
    // QDir::Files leaves out folders and QDir::Hidden adds dot-files. QDir::Name alone sorts with
    // case mattering, so "B.xml" comes before "a.xml".
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Lets every user into the folder, so that a test running as root and
// checking access as "nobody" (still in root's group) meets only the
// restriction it means.
void openToEveryone(const QString &folder)
{
    // Adds read, write and execute for group and others to the permissions the folder already has.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadGroup | QFile::WriteGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

// The notice expected after an import that brought something in.
const QString restartText = QStringLiteral("Please, restart the application to update the database.");
// The message box text expected when a kind's export sub-folder cannot be created; the line break
// and space inside it are part of the match.
const QString folderErrorText =
    QStringLiteral("It was not possible to create the folder,\n please check the permissions and try again.");

} // namespace

class tst_TemplateTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void importTemplateFolder_data();
    void importTemplateFolder();
    void importSkipsWhatIsNotAPlainFile();
    void importStopsAtAnUnreadableFile();
    void importWithoutATargetFolder();
    void importBaseUuids_data();
    void importBaseUuids();
    void importedBasesOutliveTheBaseEditor();
    void importedBasesJoinTheUsersFile();
    void importAsksForTheFolder_data();
    void importAsksForTheFolder();

    void exportCopiesCheckedTemplates();
    void exportNeedsAnExistingFolder_data();
    void exportNeedsAnExistingFolder();
    void exportSkipsAKindWithoutFolder();
    void exportReportsEachFailedCopy();

private:
    struct ExportRun
    {
        // Counts every Export dialog shown, including ones that are cancelled.
        int dialogs = 0;
        // The folder was missing, so OK was disabled: the dialog was
        // accepted past it.
        bool acceptedPastOk = false;
        // Every message box seen during the run.
        QList<DialogCatcher::Seen> boxes;
        // Each showStatusMessage emission, recorded as its text and timeout in milliseconds.
        QList<QPair<QString, int>> status;
    };
    // Runs the export. The dialog gets the folder and these rows checked;
    // it is accepted (OK) the first `accepted` times it shows, then
    // cancelled (Cancel). Message boxes are confirmed with their OK. What
    // the clicks did not do goes to clickFaults.
    ExportRun runExport(const QString &folder, const QList<int> &serviceRows = {},
                        const QList<int> &characteristicRows = {}, int accepted = 1);
    // User templates with their files, and one predefined template each.
    void fillLibraries();

    // The path ends in a separator, which is why callers append sub-paths such as "services/"
    // directly.
    QString data() const { return userDataFolder(); }

    // Serves as the parent widget for the transfer and its dialogs.
    QWidget page;
    // The last-used folder. The transfer gets its address, so it both starts its file dialog there
    // and writes the chosen folder back.
    QString remembered;
    // Collects clicks the dialog handler could not make; cleanup fails the test if any are left.
    QStringList clickFaults;
    std::unique_ptr<TemplateTransfer> transfer;
    // The folder standing in for the user's choice; it is deleted with the QTemporaryDir.
    std::unique_ptr<QTemporaryDir> exchange;
};

void tst_TemplateTransfer::init()
{
    // Removes the per-user data folder and creates it again empty, so nothing carries over from
    // the previous test.
    modeltest::removeDataFolder();
    QVERIFY(QDir().mkpath(data()));
    remembered = QStringLiteral("/remembered");
    transfer = std::make_unique<TemplateTransfer>(&page, &remembered);
    exchange = std::make_unique<QTemporaryDir>();
    clickFaults.clear();
}

void tst_TemplateTransfer::cleanup()
{
    // Reports any dialog click that went wrong during the test.
    QVERIFY2(clickFaults.isEmpty(), qPrintable(clickFaults.join(QStringLiteral("; "))));
    transfer.reset();
    profiletest::resetModel();
    // Dropping the base UUID singleton makes the next instance() call build a new one. The "next
    // start" steps below depend on this.
    delete BaseUUIDs::instance();
}

void tst_TemplateTransfer::importTemplateFolder_data()
{
    // Files of the source sub-folder and of the user's folder beforehand
    // (name=content), the result, and the user's folder afterwards.
    QTest::addColumn<QStringList>("source");
    // Each file is written as name=content. A lone "-" creates the sub-folder without putting any
    // file in it.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("after");

    // With no source sub-folder, the import still succeeds but copies nothing.
    QTest::newRow("no sub-folder") << QStringList() << QStringList() << true << QStringList();
    QTest::newRow("empty sub-folder") << QStringList{"-"} << QStringList() << true << QStringList();
    QTest::newRow("two new files") << QStringList{"180d.xml=A", "fff0_6E40.xml=B"} << QStringList() << true
                                   << QStringList{"180d.xml=A", "fff0_6E40.xml=B"};
    QTest::newRow("beside other templates") << QStringList{"180d.xml=A"} << QStringList{"2a37.xml=old"} << true
                                            << QStringList{"180d.xml=A", "2a37.xml=old"};
    // Case-insensitive name order: a, B, c. B is there: a stays copied,
    // c is not reached, B keeps its content.
    QTest::newRow("clash stops, earlier copies stay")
        << QStringList{"c.xml=C", "B.xml=new", "a.xml=A"} << QStringList{"B.xml=old"} << false
        << QStringList{"B.xml=old", "a.xml=A"};
    // The very first file clashes, so nothing is copied at all.
    QTest::newRow("clash with the first") << QStringList{"a.xml=new", "b.xml=B"} << QStringList{"a.xml=old"}
                                          << false << QStringList{"a.xml=old"};
}

void tst_TemplateTransfer::importTemplateFolder()
{
    QFETCH(QStringList, source);
    QFETCH(QStringList, before);
    QFETCH(bool, result);
    QFETCH(QStringList, after);

    const QString sourceFolder = exchange->filePath("services");
    // The source sub-folder exists only when the row lists something, even if that is only "-".
    if (!source.isEmpty())
        QVERIFY(QDir().mkpath(sourceFolder));
    for (const QString &file : source) {
        if (file != "-")
            QVERIFY(writeFile(sourceFolder + '/' + file.section('=', 0, 0), file.section('=', 1).toUtf8()));
    }
    for (const QString &file : before)
        QVERIFY(writeFile(data() + "services/" + file.section('=', 0, 0), file.section('=', 1).toUtf8()));
    QSignalSpy status(transfer.get(), &TemplateTransfer::showStatusMessage);

    // The arguments are the chosen folder and the name of the sub-folder to copy from it into the
    // user's folder of the same name.
    QCOMPARE(transfer->importTemplateFolder(exchange->path(), "services"), result);

    QStringList found;
    for (const QString &name : filesIn(data() + "services"))
        found << name + '=' + QString::fromUtf8(readFile(data() + "services/" + name));
    QCOMPARE(found, after);
    // Nothing lands in the other kind's folder.
    QVERIFY(!QDir(data() + "characteristics").exists());
    // An existing source sub-folder, even an empty one, reports success once, with a 1000 ms
    // timeout. A missing sub-folder or a failed import reports nothing.
    if (result && !source.isEmpty()) {
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first().at(0).toString(), QStringLiteral("Files imported."));
        QCOMPARE(status.first().at(1).toInt(), 1000);
    } else {
        QCOMPARE(status.count(), 0);
    }
}

void tst_TemplateTransfer::importSkipsWhatIsNotAPlainFile()
{
    const QString source = exchange->filePath("characteristics");
    QVERIFY(writeFile(source + "/2a19.xml", "level"));
    QVERIFY(writeFile(source + "/.hidden.xml", "hidden"));
    QVERIFY(writeFile(source + "/folder/inner.xml", "inner"));
    // The link is made before its target exists. The target is then written, so the link resolves
    // by the time the import runs and is skipped for being a link, not for dangling.
    QVERIFY(QFile::link(exchange->filePath("outside.xml"), source + "/link.xml"));
    QVERIFY(writeFile(exchange->filePath("outside.xml"), "outside"));

    QVERIFY(transfer->importTemplateFolder(exchange->path(), "characteristics"));
    // Only the plain, visible file is copied; the hidden file, the sub-folder and the link are all
    // left behind.
    QCOMPARE(filesIn(data() + "characteristics"), QStringList{"2a19.xml"});
    QVERIFY(!QDir(data() + "characteristics/folder").exists());
}

void tst_TemplateTransfer::importStopsAtAnUnreadableFile()
{
    const QString source = exchange->filePath("services");
    QVERIFY(writeFile(source + "/a.xml", "A"));
    QVERIFY(writeFile(source + "/b.xml", "B"));
    QVERIFY(writeFile(source + "/c.xml", "C"));
    // Opens up both sides so that the only access limit in play is the one on b.xml.
    openToEveryone(exchange->path());
    QVERIFY(QDir().mkpath(data() + "services"));
    openToEveryone(data() + "services");
    // Leaves b.xml with only owner write permission, so it cannot be read. a.xml is copied first,
    // the import fails at b.xml, and c.xml is never reached.
    RestrictedAccess unreadable(source + "/b.xml", QFile::WriteOwner);

    QVERIFY(!transfer->importTemplateFolder(exchange->path(), "services"));
    QCOMPARE(filesIn(data() + "services"), QStringList{"a.xml"});
}

void tst_TemplateTransfer::importWithoutATargetFolder()
{
    QVERIFY(writeFile(exchange->filePath("services/a.xml"), "A"));
    // A file where the user's sub-folder belongs.
    QVERIFY(writeFile(data() + "services", "not a folder"));
    QVERIFY(!transfer->importTemplateFolder(exchange->path(), "services"));
    // The failed import leaves that file unchanged.
    QCOMPARE(readFile(data() + "services"), QByteArray("not a folder"));
}

void tst_TemplateTransfer::importBaseUuids_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("result");

    // "Also mine" has Mine's digits in lower case. It is not added a second time, so the merged
    // list is the built-in base, Mine and Theirs.
    QTest::newRow("merged into the user's file")
        << "<BaseUUIDs version=\"1.0\"><BaseUUID><Name>Theirs</Name><Base>0123456789ABCDEF0123456789ABCDEF</Base>"
           "</BaseUUID><BaseUUID><Name>Also mine</Name><Base>a1b2c3d4e5f60718293a4b5c6d7e8f90</Base></BaseUUID>"
           "</BaseUUIDs>\r\n"
        << true << true;
    // With a null source, no file is written in the chosen folder at all.
    QTest::newRow("no file") << QString() << true << false;
    QTest::newRow("unreadable") << "<BaseUUIDs version=\"1.0\"/>" << false << false;
    // A file that is not a base UUID list fails the import and produces one parse warning.
    QTest::newRow("not a base UUID file") << "<Service/>" << true << false;
}

// The user's file takes the bases it lacks: written anew from the list,
// which holds them now, or left as it was.
void tst_TemplateTransfer::importBaseUuids()
{
    QFETCH(QString, source);
    QFETCH(bool, readable);
    QFETCH(bool, result);

    // Saving first gives the user's file a known content, kept in `old`, so a failed import can be
    // shown to leave it byte for byte.
    profiletest::addVendorBase("Mine", "A1B2C3D4E5F60718293A4B5C6D7E8F90");
    QVERIFY(BaseUUIDs::instance()->save());
    const QByteArray old = readFile(data() + "baseUUIDs.xml");
    if (!source.isNull())
        QVERIFY(writeFile(exchange->filePath("baseUUIDs.xml"), source.toUtf8()));
    openToEveryone(exchange->path());
    std::unique_ptr<RestrictedAccess> unreadable;
    // Leaves only owner write permission, so the chosen base file cannot be read.
    if (!readable)
        unreadable = std::make_unique<RestrictedAccess>(exchange->filePath("baseUUIDs.xml"),
                                                                   QFile::WriteOwner);

    if (source.startsWith("<Service"))
        QTest::ignoreMessage(QtWarningMsg, "BaseUUIDs: Error: Malformed XML, skipping.");
    QCOMPARE(transfer->importBaseUUIDs(exchange->path()), result);
    // Restores access before the folder is removed.
    unreadable.reset();

    QStringList names;
    for (const BaseUUID *entry : BaseUUIDs::instance()->list())
        names << entry->name;
    const QStringList expected{"Bluetooth Base UUID", "Mine", "Theirs"};
    // On failure the list keeps only its first two bases, the built-in one and Mine.
    QCOMPARE(names, result ? expected : QStringList(expected.mid(0, 2)));
    // On success the user's file matches exactly what the current list would store.
    QCOMPARE(readFile(data() + "baseUUIDs.xml"),
             result ? modeltest::storedDocument(*BaseUUIDs::instance()) : old);
    // No temporary file left.
    QCOMPARE(filesIn(data()), QStringList{"baseUUIDs.xml"});
}

// The list in memory takes the imported bases at once: the base editor,
// closed before the next start, writes them back with the user's own.
void tst_TemplateTransfer::importedBasesOutliveTheBaseEditor()
{
    profiletest::addVendorBase("Mine", "11112222333344445555666677778888");
    BaseUUIDs::instance()->save();
    QVERIFY(writeFile(exchange->filePath("baseUUIDs.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE baseUUIDs>\n"
                      "<BaseUUIDs version=\"1.0\">\n    <BaseUUID>\n        <Name>Imported</Name>\n"
                      "        <Base>AAAA0000BBBBCCCCDDDDEEEEFFFF0000</Base>\n    </BaseUUID>\n</BaseUUIDs>\n"));
    {
        // Runs the base model under the tester while the import changes it. The model picks up the
        // imported base at once, as a third row.
        auto modelTester = tester(BaseUUIDModel::instance());
        QVERIFY(transfer->importBaseUUIDs(exchange->path()));
        QCOMPARE(BaseUUIDModel::instance()->rowCount(), 3);
        QCOMPARE(BaseUUIDModel::instance()->index(2, 0).data().toString(), QStringLiteral("Imported"));
    }
    {
        DialogCatcher catcher;
        // Opens the base editor and closes it when the scope ends; the catcher sees one dialog.
        BaseUUIDDialog editor(&page);
        QCOMPARE(catcher.dialogs.size(), 1);
    }

    // The next start.
    delete BaseUUIDs::instance();
    QStringList names;
    for (const BaseUUID *entry : BaseUUIDs::instance()->list())
        names << entry->name + '=' + entry->base;
    // Each base is checked as name=digits, in the stored order.
    QCOMPARE(names, (QStringList{"Bluetooth Base UUID=0000000000001000800000805F9B34FB",
                                 "Mine=11112222333344445555666677778888",
                                 "Imported=AAAA0000BBBBCCCCDDDDEEEEFFFF0000"}));
}

// The import merges the bases into the user's base file too: at the next
// start, with no base editor opened in between, the user's own bases are
// there beside the imported ones, a base whose digits were there already is
// not there twice, and the templates on either base are on it.
void tst_TemplateTransfer::importedBasesJoinTheUsersFile()
{
    BaseUUID *mine = profiletest::addVendorBase("Mine", "11112222333344445555666677778888");
    BaseUUIDs::instance()->save();
    // Own Data is a user characteristic on Mine's base.
    Characteristics::instance()->addCharacteristic(
        profiletest::newCharacteristic("Own Data", profiletest::uuid("1235", mine)), false);
    // "Theirs too" repeats Mine's digits under another name; after the restart Mine keeps its name
    // and appears only once.
    QVERIFY(writeFile(exchange->filePath("baseUUIDs.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE baseUUIDs>\n<BaseUUIDs version=\"1.0\">\n"
                      "    <BaseUUID>\n        <Name>Imported</Name>\n"
                      "        <Base>AAAA0000BBBBCCCCDDDDEEEEFFFF0000</Base>\n    </BaseUUID>\n"
                      "    <BaseUUID>\n        <Name>Theirs too</Name>\n"
                      "        <Base>11112222333344445555666677778888</Base>\n    </BaseUUID>\n</BaseUUIDs>\n"));
    // Their Data is a characteristic on the imported base, with the base's digits in its file
    // name.
    QVERIFY(writeFile(exchange->filePath("characteristics/1236_AAAA0000BBBBCCCCDDDDEEEEFFFF0000.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Characteristic>\n"
                      "<Characteristic version=\"1.0\"><Name>Their Data</Name><Uuid BaseUUID=\""
                      "AAAA0000BBBBCCCCDDDDEEEEFFFF0000\" BaseUUIDName=\"Imported\">1236</Uuid></Characteristic>\n"));
    DialogCatcher catcher;
    // The catcher confirms message boxes with OK and answers the folder dialog with the exchange
    // folder.
    catcher.answer = QMessageBox::Ok;
    catcher.fileName = exchange->path();
    transfer->importFiles();
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().text, restartText);

    // The next start.
    profiletest::resetModel();
    delete BaseUUIDs::instance();
    const QList<BaseUUID *> bases = BaseUUIDs::instance()->list();
    QStringList names;
    for (const BaseUUID *entry : bases)
        names << entry->name + '=' + entry->base;
    QCOMPARE(names, (QStringList{"Bluetooth Base UUID=0000000000001000800000805F9B34FB",
                                 "Mine=11112222333344445555666677778888",
                                 "Imported=AAAA0000BBBBCCCCDDDDEEEEFFFF0000"}));
    QStringList templates;
    for (const Characteristic *characteristic : Characteristics::instance()->userCharacteristics())
        templates << characteristic->name() + '@' + characteristic->uuid().base->name;
    QCOMPARE(templates, (QStringList{"Own Data@Mine", "Their Data@Imported"}));
    // Each template points at the very base object in the list, not just a base with the same
    // name.
    QCOMPARE(Characteristics::instance()->userCharacteristics().first()->uuid().base, bases.at(1));
    QCOMPARE(Characteristics::instance()->userCharacteristics().last()->uuid().base, bases.at(2));
}

void tst_TemplateTransfer::importAsksForTheFolder_data()
{
    // What the chosen folder holds; whether the restart notice shows.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("notice");

    // The two missing sub-folders count as imported.
    QTest::newRow("only a base UUID file") << QStringList{"baseUUIDs.xml"} << true << true;
    // With both template sub-folders missing and no base file, there is still a restart notice.
    QTest::newRow("nothing at all") << QStringList() << true << true;
    // Exported here before: every template is there already.
    QTest::newRow("own export") << QStringList{"services/fff0.xml", "characteristics/fff1.xml"} << true << false;
    // Without a file name, the catcher cancels the folder dialog.
    QTest::newRow("cancelled") << QStringList{"baseUUIDs.xml"} << false << false;
}

void tst_TemplateTransfer::importAsksForTheFolder()
{
    QFETCH(QStringList, files);
    QFETCH(bool, chosen);
    QFETCH(bool, notice);

    // The file has no version attribute and is still merged, as the check on "Theirs" below shows.
    const QByteArray baseFile("<BaseUUIDs><BaseUUID><Name>Theirs</Name><Base>0123456789ABCDEF0123456789ABCDEF"
                              "</Base></BaseUUID></BaseUUIDs>");
    for (const QString &file : files) {
        QVERIFY(writeFile(exchange->filePath(file), file == "baseUUIDs.xml" ? baseFile : file.toUtf8()));
        // Template files get a same-named file in the user's folder with different content, so
        // every template import clashes and no notice is shown.
        if (file.contains('/'))
            QVERIFY(writeFile(data() + file, "the user's own"));
    }
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    if (chosen)
        catcher.fileName = exchange->path();
    // The folder dialog must open on this folder.
    QVERIFY(QDir().mkpath(remembered = exchange->filePath("start")));

    transfer->importFiles();

    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(catcher.dialogs.first().title, QStringLiteral("Select Import Folder"));
    QCOMPARE(catcher.dialogs.first().folder, exchange->filePath("start"));
    // Cancelling the dialog clears the remembered folder instead of keeping the old one.
    QCOMPARE(remembered, chosen ? exchange->path() : QString());
    QCOMPARE(catcher.boxes.size(), notice ? 1 : 0);
    if (notice) {
        QCOMPARE(catcher.boxes.first().title, QStringLiteral("Restart"));
        QCOMPARE(catcher.boxes.first().text, restartText);
        QCOMPARE(catcher.boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(catcher.boxes.first().buttons, QStringList{"OK"});
    }
    // The base file is merged into the user's file only when a folder was chosen.
    if (files.contains("baseUUIDs.xml"))
        QCOMPARE(readFile(data() + "baseUUIDs.xml").contains("<Name>Theirs</Name>"), chosen);
}

tst_TemplateTransfer::ExportRun tst_TemplateTransfer::runExport(const QString &folder, const QList<int> &serviceRows,
                                                               const QList<int> &characteristicRows, int accepted)
{
    ExportRun run;
    QSignalSpy status(transfer.get(), &TemplateTransfer::showStatusMessage);
    DialogCatcher catcher;
    // Called for each dialog shown while exportFiles runs.
    catcher.onDialog = [&](QDialog *dialog) {
        auto *exportDialog = qobject_cast<Export *>(dialog);
        QString fault;
        // Message boxes are checked first, so they never count as export dialogs.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            fault = DialogCatcher::endWith(box, box->button(QMessageBox::Ok));
        } else if (!exportDialog) {
            fault = QStringLiteral("%1 opened").arg(QString::fromLatin1(dialog->metaObject()->className()));
            dialog->reject();
        } else if (++run.dialogs > accepted) {
            fault = DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
        } else {
            // The object names "saveTo", "services" and "characteristics" must match those of the
            // Export dialog's widgets.
            exportDialog->findChild<QLineEdit *>("saveTo")->setText(folder);
            QAbstractItemModel *services = exportDialog->findChild<QListView *>("services")->model();
            // Rows count only user templates. For example, services row 1 is Vendor, and the
            // predefined Heart Rate is not listed.
            for (int row : serviceRows)
                services->setData(services->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            QAbstractItemModel *characteristics = exportDialog->findChild<QListView *>("characteristics")->model();
            for (int row : characteristicRows)
                characteristics->setData(characteristics->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            // If OK is disabled because the folder is missing, the dialog is accepted directly.
            // This tests that the export refuses the folder on its own rather than relying only on
            // the button.
            if (!DialogCatcher::boxButton(exportDialog, QDialogButtonBox::Ok)->isEnabled()
                && !QDir(folder).exists()) {
                // OK stays disabled while the folder is not there; the
                // export must still refuse an accept that comes past it.
                run.acceptedPastOk = true;
                exportDialog->accept();
            } else {
                fault = DialogCatcher::clickButton(exportDialog, QDialogButtonBox::Ok);
            }
        }
        if (!fault.isEmpty())
            clickFaults << fault;
    };
    transfer->exportFiles();
    run.boxes = catcher.boxes;
    // Keeps each status message as (text, timeout).
    for (const QList<QVariant> &signal : qAsConst(status))
        run.status.append({signal.at(0).toString(), signal.at(1).toInt()});
    return run;
}

void tst_TemplateTransfer::fillLibraries()
{
    // Adds a vendor base so that one user service gets a file name with a base part.
    BaseUUID *vendor = profiletest::addVendorBase();
    libraryService("Heart Rate", "180d", true);
    // Heart Rate and Battery Level are predefined. Custom, Vendor and Own are user templates and
    // get their files in the user's folder.
    Services::instance()->addService(profiletest::newService("Custom", profiletest::uuid("fff0")), false);
    Services::instance()->addService(profiletest::newService("Vendor", profiletest::uuid("0001", vendor)), false);
    libraryCharacteristic("Battery Level", "2a19", true);
    Characteristics::instance()->addCharacteristic(
        profiletest::newCharacteristic("Own", profiletest::uuid("fff1")), false);
}

void tst_TemplateTransfer::exportCopiesCheckedTemplates()
{
    fillLibraries();
    // For a UUID on the vendor base, the file name starts with the short UUID followed by '_'.
    const QString vendorFile = UUIDVireo(Services::instance()->userServices().at(1)->uuid()).fileName() + ".xml";
    QVERIFY(vendorFile.startsWith("0001_"));

    // Nothing checked: the two folders, empty.
    ExportRun run = runExport(exchange->path());
    QCOMPARE(run.dialogs, 1);
    QVERIFY(run.boxes.isEmpty());
    QVERIFY(run.status.isEmpty());
    QCOMPARE(remembered, exchange->path());
    QVERIFY(QDir(exchange->filePath("services")).exists());
    QVERIFY(QDir(exchange->filePath("characteristics")).exists());
    QVERIFY(filesIn(exchange->filePath("services")).isEmpty());

    run = runExport(exchange->path(), {0, 1}, {0});
    QVERIFY(run.boxes.isEmpty());
    // With case-sensitive name order, "0001_…" sorts before "fff0.xml".
    QCOMPARE(filesIn(exchange->filePath("services")), (QStringList{vendorFile, "fff0.xml"}));
    QCOMPARE(filesIn(exchange->filePath("characteristics")), QStringList{"fff1.xml"});
    for (const QString &file : QStringList{"services/fff0.xml", "characteristics/fff1.xml"}) {
        QVERIFY(!readFile(data() + file).isEmpty());
        // Each exported file is an exact copy of the user's file.
        QCOMPARE(readFile(exchange->filePath(file)), readFile(data() + file));
    }
    const QString services = exchange->filePath("services");
    const QString characteristics = exchange->filePath("characteristics");
    // One message per copied file, each naming the destination folder rather than the file, with a
    // 2000 ms timeout.
    QCOMPARE(run.status, (QList<QPair<QString, int>>{{"File " + services + " copied sucessfully", 2000},
                                                     {"File " + services + " copied sucessfully", 2000},
                                                     {"File " + characteristics + " copied sucessfully", 2000}}));
    // The base UUID list is not exported.
    QCOMPARE(filesIn(exchange->path()), QStringList());
}

void tst_TemplateTransfer::exportNeedsAnExistingFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("remembered");

    // Blanks are remembered as an empty folder; the missing folder is remembered as typed, even
    // though the export fails.
    QTest::newRow("empty") << "   " << "";
    QTest::newRow("missing") << "/missing" << "/missing";
}

void tst_TemplateTransfer::exportNeedsAnExistingFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, remembered);
    fillLibraries();

    // Blanks are typed as they are. Otherwise the folder is a missing path inside the exchange
    // folder.
    const QString typed = folder.trimmed().isEmpty() ? folder : exchange->path() + folder;
    const ExportRun run = runExport(typed, {0});

    // OK is disabled while the folder is missing; blanks name the current
    // folder, which is there. Asked again after the message, with the
    // choices kept; cancelled.
    QCOMPARE(run.acceptedPastOk, !folder.trimmed().isEmpty());
    // The first dialog is accepted and the message shown; the dialog then opens a second time and
    // is cancelled.
    QCOMPARE(run.dialogs, 2);
    QCOMPARE(run.boxes.size(), 1);
    QCOMPARE(run.boxes.first().title, QString());
    QCOMPARE(run.boxes.first().text, QStringLiteral("Please, specify a directory for saving the files."));
    QCOMPARE(this->remembered, remembered.isEmpty() ? remembered : exchange->path() + remembered);
    // A refused export creates nothing in the exchange folder, not even the sub-folders.
    QCOMPARE(QDir(exchange->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_TemplateTransfer::exportSkipsAKindWithoutFolder()
{
    fillLibraries();
    // A plain file sits where the services sub-folder belongs.
    QVERIFY(writeFile(exchange->filePath("services"), "a file"));

    const ExportRun run = runExport(exchange->path(), {0}, {0});

    QCOMPARE(run.boxes.size(), 1);
    QCOMPARE(run.boxes.first().title, QStringLiteral("Could not create folder"));
    QCOMPARE(run.boxes.first().text, folderErrorText);
    QCOMPARE(run.boxes.first().icon, QMessageBox::Warning);
    // The warning is shown, the file is left as it was, and characteristics are still exported.
    QCOMPARE(readFile(exchange->filePath("services")), QByteArray("a file"));
    QCOMPARE(filesIn(exchange->filePath("characteristics")), QStringList{"fff1.xml"});
}

void tst_TemplateTransfer::exportReportsEachFailedCopy()
{
    fillLibraries();
    // A user template without a file of its own.
    Characteristics::instance()->addCharacteristic(profiletest::newCharacteristic("Unsaved", profiletest::uuid("fff9")),
                                                   true);
    ExportRun run = runExport(exchange->path(), {}, {1});
    QCOMPARE(run.boxes.size(), 1);
    QCOMPARE(run.boxes.first().title, QStringLiteral("Copy Error"));
    // The copy fails because the source file is missing, and the box names that source path.
    QCOMPARE(run.boxes.first().text, "Could not copy file " + data() + "characteristics/fff9.xml");

    // The second export of the same template finds its file there; the
    // other template still goes.
    QVERIFY(runExport(exchange->path(), {0}).boxes.isEmpty());
    // Exports Custom once, then changes the copy, so the next export of Custom meets an existing
    // file.
    QVERIFY(writeFile(exchange->filePath("services/fff0.xml"), "changed since"));
    run = runExport(exchange->path(), {0, 1});
    QCOMPARE(run.boxes.size(), 1);
    QCOMPARE(run.boxes.first().title, QStringLiteral("Copy Error"));
    // The copy onto an existing file is refused and reported with the user's source path.
    QCOMPARE(run.boxes.first().text, "Could not copy file " + data() + "services/fff0.xml");
    QCOMPARE(run.boxes.first().buttons, QStringList{"OK"});
    // Only Vendor is copied, so there is a single status message, and the changed copy keeps its
    // content.
    QCOMPARE(run.status.size(), 1);
    QCOMPARE(readFile(exchange->filePath("services/fff0.xml")), QByteArray("changed since"));
    QCOMPARE(filesIn(exchange->filePath("services")).size(), 2);
}

QTEST_MAIN(tst_TemplateTransfer)
#include "tst_templatetransfer.moc"
