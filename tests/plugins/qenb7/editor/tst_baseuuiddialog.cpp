// The base UUID editor as the page runs it: its form and input mask, new
// bases, the two reasons a base cannot be deleted, a deletion with the
// template files written anew, and the base file written on closing.
#include "profiletreetestsupport.h"

#include "baseuuiddialog.h"
#include "baseuuidmodel.h"
#include "dialogcatcher.h"
#include "informationdialog.h"
#include "lineeditdelegate.h"
#include "modelnotifierrecorder.h"
#include "modeltestsupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace profiletree;
using profiletest::uuid;

namespace {

// Kept without dashes, the form that BaseUUID::base holds. The closing checks look for this exact
// text in the written file, and template file names embed it.
const char vendorBase[] = "6E400000B5A3F393E0A9E50E24DCCA9E";

// Lies in the user data folder that init() removes, so the file exists only once the editor has
// written it.
QString baseFilePath()
{
    return userDataFolder() + "baseUUIDs.xml";
}

// Returns only files, sorted by name, so comparisons with a QStringList depend on that order.
QStringList userFileNames(const QString &folder)
{
    return QDir(userDataFolder() + folder).entryList(QDir::Files, QDir::Name);
}

// Found by object name; a widget under another name gives null.
QTableView *tableOf(BaseUUIDDialog *editor)
{
    return editor->findChild<QTableView *>("tableViewUUID");
}

QPushButton *buttonOf(BaseUUIDDialog *editor, const char *name)
{
    return editor->findChild<QPushButton *>(name);
}

// The table's context menu over a row (below the rows for a row past the
// last), as a right click asks for it.
void contextMenuAt(BaseUUIDDialog *editor, int row)
{
    // Emitting the signal directly runs the editor's handler without a real mouse event. For a row
    // past the last, the point sits 5 pixels in and 2 above the viewport's bottom edge.
    QTableView *table = tableOf(editor);
    const QModelIndex index = table->model()->index(row, 0);
    const QPoint position = index.isValid() ? table->visualRect(index).center()
                                            : QPoint(5, table->viewport()->height() - 2);
    emit table->customContextMenuRequested(position);
}

// What the information dialogs said, in the order they opened.
struct Information
{
    QString header;
    QString description;
    QString longText;
};

// Hidden dialogs are skipped, so ones already closed are not counted; the order is that of
// findChildren.
QList<Information> informationShown(BaseUUIDDialog *editor)
{
    QList<Information> shown;
    for (InformationDialog *dialog : editor->findChildren<InformationDialog *>()) {
        if (!dialog->isVisible())
            continue;
        shown.append({dialog->findChild<QLabel *>("headerLabel")->text(),
                      dialog->findChild<QLabel *>("descriptionText")->text(),
                      dialog->findChild<QTextEdit *>("longText")->toPlainText()});
    }
    return shown;
}

// Makes the editor as the page does and runs steps inside its modal loop;
// then closes it with a click on its Close button, or with Escape, and
// checks that it closed. Menus get menuEntry chosen, questions are answered
// with answer.
void runEditor(DialogCatcher &catcher, const std::function<void(BaseUUIDDialog *)> &steps,
               QMessageBox::StandardButton answer = QMessageBox::Yes, bool escape = false)
{
    // Stays empty unless endWith reports a problem closing the editor.
    QString fault;
    // Called for each dialog the catcher sees. The editor gets the steps queued, a message box
    // gets answer clicked, and any other dialog is rejected so the modal loop can go on.
    catcher.onDialog = [&](QDialog *dialog) {
        if (auto *editor = qobject_cast<BaseUUIDDialog *>(dialog)) {
            // A zero timeout holds the steps until the editor's loop runs. With the editor as
            // context, the call is dropped if the editor is gone first.
            QTimer::singleShot(0, editor, [&, editor] {
                steps(editor);
                if (escape)
                    QTest::keyClick(editor, Qt::Key_Escape);
                else
                    fault = DialogCatcher::endWith(editor, buttonOf(editor, "closeButton"));
            });
        } else if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(answer)->click();
        } else {
            dialog->reject();
        }
    };
    QWidget page;
    // The constructor returns only after the editor has closed, so every check after runEditor
    // sees the final state.
    BaseUUIDDialog editor(&page);
    // An empty fault means the Close click went through.
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

} // namespace

class tst_BaseUUIDDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form();
    void maskedEditCommitsZeros();
    void addNew();
    void closingWritesTheBaseFile_data();
    void closingWritesTheBaseFile();
    void deleteBase_data();
    void deleteBase();
    void deletionWritesTemplatesFirst_data();
    void deletionWritesTemplatesFirst();
    void baseEditsReachTheTemplates_data();
    void baseEditsReachTheTemplates();
    void digitsOfAnotherBaseRefused_data();
    void digitsOfAnotherBaseRefused();

private:
    // Rebuilt for each slot; two slots also drop and remake it midway to imitate a restart that
    // reloads bases and templates from their files.
    std::unique_ptr<FactoryScope> m_scope;
    // Sits at table row 1, after the Bluetooth base at row 0, which deleteBase() and
    // maskedEditCommitsZeros() rely on.
    BaseUUID *m_vendor = nullptr;
};

void tst_BaseUUIDDialog::init()
{
    // The files of earlier slots and the bases singleton go before the scope is made, so each slot
    // starts with no user files and with two bases, the Bluetooth base and Vendor.
    modeltest::removeDataFolder();
    delete BaseUUIDs::instance();
    m_scope = std::make_unique<FactoryScope>();
    m_vendor = profiletest::addVendorBase("Vendor", vendorBase);
}

void tst_BaseUUIDDialog::cleanup()
{
    // Drops the scope before the bases, the reverse of init().
    m_scope.reset();
    delete BaseUUIDs::instance();
}

void tst_BaseUUIDDialog::form()
{
    DialogCatcher catcher;
    runEditor(catcher, [](BaseUUIDDialog *editor) {
        QCOMPARE(editor->windowTitle(), "128-bit base UUIDs");
        QCOMPARE(int(editor->windowFlags()), 0x1801);
        QVERIFY(editor->isModal());
        QTableView *table = tableOf(editor);
        // The table shows the shared BaseUUIDModel instance, not a copy.
        QCOMPARE(table->model(), BaseUUIDModel::instance());
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(table->horizontalHeader()->isVisible() && table->verticalHeader()->isVisible());
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        QVERIFY(!table->verticalHeader()->stretchLastSection());
        // Only column 1, the digits, edits through the masked LineEditDelegate; column 0 does not
        // use it.
        auto *delegate = qobject_cast<LineEditDelegate *>(table->itemDelegateForColumn(1));
        QVERIFY(delegate);
        QCOMPARE(delegate->inputMask, "HHHH\\x\\x\\x\\x-HHHH-HHHH-HHHH-HHHHHHHHHHHH");
        QVERIFY(!qobject_cast<LineEditDelegate *>(table->itemDelegateForColumn(0)));
        QCOMPARE(buttonOf(editor, "addNewButton")->text(), "Add new");
        QCOMPARE(buttonOf(editor, "closeButton")->text(), "Close");
        QVERIFY(buttonOf(editor, "closeButton")->isDefault());
        // Column 0 fits its longest name.
        QCOMPARE(table->columnWidth(0),
                 qMax(static_cast<QAbstractItemView *>(table)->sizeHintForColumn(0),
                      table->horizontalHeader()->sectionSizeHint(0)));
    });
    // The editor was the only dialog opened.
    QCOMPARE(catcher.dialogs.size(), 1);
}

// The mask shows the place of the 16-bit value as xxxx; committed, it
// becomes 0000 and the dashes go.
void tst_BaseUUIDDialog::maskedEditCommitsZeros()
{
    DialogCatcher catcher;
    runEditor(catcher, [](BaseUUIDDialog *editor) {
        QTableView *table = tableOf(editor);
        // Row 1 is Vendor, and column 1 holds its digits.
        const QModelIndex base = table->model()->index(1, 1);
        table->edit(base);
        auto *line = table->findChild<QLineEdit *>();
        QVERIFY(line);
        QCOMPARE(line->text(), "6E40xxxx-B5A3-F393-E0A9-E50E24DCCA9E");
        line->selectAll();
        // The 32 digits run through the mask. "abcd" fills the first four places, the literal xxxx
        // and the dashes are skipped, "1111", "2222" and "3333" fill the next groups, the last 12
        // places take "444455556666", and "7777" finds no room.
        QTest::keyClicks(line, "abcd1111222233334444555566667777");
        QCOMPARE(line->text(), "abcdxxxx-1111-2222-3333-444455556666");
        // Return commits the text: xxxx becomes 0000 and the dashes go, giving
        // abcd0000111122223333444455556666 in the letter case as typed.
        QTest::keyClick(line, Qt::Key_Return);
    });
    QCOMPARE(m_vendor->base, "abcd0000111122223333444455556666");
    QVERIFY(m_vendor->isValid());
}

void tst_BaseUUIDDialog::addNew()
{
    DialogCatcher catcher;
    runEditor(catcher, [](BaseUUIDDialog *editor) {
        // One click adds one row to the two already there.
        QTest::mouseClick(buttonOf(editor, "addNewButton"), Qt::LeftButton);
        QCOMPARE(tableOf(editor)->model()->rowCount(), 3);
    });
    QCOMPARE(BaseUUIDs::instance()->list().size(), 3);
    QCOMPARE(BaseUUIDs::instance()->list().last()->name, "Custom base 2");
}

void tst_BaseUUIDDialog::closingWritesTheBaseFile_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("added");
    QTest::newRow("Close, nothing changed") << false << false;
    QTest::newRow("Escape, nothing changed") << true << false;
    QTest::newRow("Close after a new base") << false << true;
}

// However it closes, the list is written, without the Bluetooth base.
void tst_BaseUUIDDialog::closingWritesTheBaseFile()
{
    QFETCH(bool, escape);
    QFETCH(bool, added);
    // No file exists before the editor opens, so whatever is read afterwards was written on
    // closing.
    QVERIFY(!QFile::exists(baseFilePath()));
    DialogCatcher catcher;
    runEditor(
        catcher,
        [added](BaseUUIDDialog *editor) {
            if (added)
                QCOMPARE(DialogCatcher::clickOn(buttonOf(editor, "addNewButton")), QString());
        },
        QMessageBox::Yes, escape);
    // Read after runEditor returns, when the editor has closed and written the file.
    const QByteArray written = modeltest::readFile(baseFilePath());
    QVERIFY(written.contains("<Name>Vendor</Name>"));
    QVERIFY(written.contains(vendorBase));
    QCOMPARE(written.contains("Custom base 2"), added);
    QVERIFY(!written.contains("Bluetooth Base UUID"));
    QVERIFY(!written.contains("00805F9B34FB"));
    // The file lies under the user's home folder.
    QVERIFY(QFileInfo(baseFilePath()).absolutePath().startsWith(QDir::homePath()));
}

void tst_BaseUUIDDialog::deleteBase_data()
{
    QTest::addColumn<QString>("uses");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("longText");
    QTest::addColumn<int>("rowsLeft");

    const QString inTemplates = "The attributes below uses the base, to be able delete this base please edit the "
                                "attrtibutes to use another base.";
    const int yes = QMessageBox::Yes;
    // The long text names service templates first, then characteristics, then descriptors together
    // with their characteristic.
    QTest::newRow("templates") << "templates" << 1 << "Delete" << yes << inTemplates
                               << "Service: Vendor Service\nCharacteristic: Vendor Data\n"
                                  "Descriptor: Range in characteristic: Vendor Data\n"
                                  "Descriptor: Limit in characteristic: Plain"
                               << 2;
    // With the profile also using the base, the template reason is the one reported. Vendor Data
    // is not added in this row, so only the service and the Limit descriptor are listed.
    QTest::newRow("templates and profile")
        << "templates profile" << 1 << "Delete" << yes << inTemplates
        << "Service: Vendor Service\nDescriptor: Limit in characteristic: Plain" << 2;
    QTest::newRow("predefined service") << "predefined" << 1 << "Delete" << yes << inTemplates
                                        << "Service: Shipped" << 2;
    // A base used only in the profile gets its own description and no list.
    QTest::newRow("profile only") << "profile" << 1 << "Delete" << yes
                                  << "The base is in use by an attribute in the profile" << "" << 2;
    // Only an unused base is actually removed, so 2 rows become 1.
    QTest::newRow("unused") << "" << 1 << "Delete" << yes << "" << "" << 1;
    QTest::newRow("answered No") << "" << 1 << "Delete" << int(QMessageBox::No) << "" << "" << 2;
    QTest::newRow("no entry chosen") << "" << 1 << "" << yes << "" << "" << 2;
    // Row 0 is the Bluetooth base: the question is asked, but the base stays and no information is
    // shown.
    QTest::newRow("Bluetooth base") << "" << 0 << "Delete" << yes << "" << "" << 2;
    // Row 5 is past the last row, so no menu opens.
    QTest::newRow("no row") << "" << 5 << "Delete" << yes << "" << "" << 2;
}

// Only Delete is offered; a base still in use stays, and an information
// dialog beside the editor says where it is used.
void tst_BaseUUIDDialog::deleteBase()
{
    QFETCH(QString, uses);
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(int, answer);
    QFETCH(QString, description);
    QFETCH(QString, longText);
    QFETCH(int, rowsLeft);

    // Vendor Service and the Limit descriptor always use Vendor's base. Plain Service and the
    // Plain characteristic do not, so they must not appear in the list.
    if (uses.contains("templates")) {
        Services::instance()->addService(profiletest::newService("Vendor Service", uuid("0001", m_vendor)), false);
        Services::instance()->addService(profiletest::newService("Plain Service", uuid("1801")), false);
        if (!uses.contains("profile")) {
            // Added only when the profile is not also in use, which matches the shorter list in
            // the "templates and profile" row.
            Characteristic *vendor = profiletest::newCharacteristic("Vendor Data", uuid("0002", m_vendor));
            vendor->addProfileDescriptor(new ProfileDescriptor(vendor, "Range", uuid("0003", m_vendor), {}, 2, 1));
            Characteristics::instance()->addCharacteristic(vendor, false);
        }
        Characteristic *plain = profiletest::newCharacteristic("Plain", uuid("2a05"));
        plain->addProfileDescriptor(new ProfileDescriptor(plain, "Limit", uuid("0004", m_vendor), {}, 2, 1));
        Characteristics::instance()->addCharacteristic(plain, false);
    }
    // A shipped template is never written, but it points to its base too.
    if (uses.contains("predefined"))
        Services::instance()->addService(profiletest::newService("Shipped", uuid("0006", m_vendor), true), true);
    // A placed characteristic on Vendor's base ties the base to the profile.
    if (uses.contains("profile")) {
        ServiceInstance *service = addService("Profile", "1802", true);
        profiletest::addCharacteristic(service, "Placed", uuid("0005", m_vendor), G::Notify);
    }

    DialogCatcher catcher;
    catcher.menuEntry = entry;
    QList<Information> shown;
    runEditor(
        catcher,
        [&](BaseUUIDDialog *editor) {
            contextMenuAt(editor, row);
            shown = informationShown(editor);
        },
        QMessageBox::StandardButton(answer));

    QCOMPARE(BaseUUIDs::instance()->list().size(), rowsLeft);
    // Rows 0 and 1 exist and get a menu; row 5 gets none.
    if (row <= 1) {
        QCOMPARE(catcher.menus.size(), 1);
        QCOMPARE(catcher.menus.first().entries, (QStringList{"Edit", "Delete"}));
        // Edit is disabled and Delete enabled on both rows.
        QCOMPARE(catcher.menus.first().enabled, (QList<bool>{false, true}));
    } else {
        QVERIFY(catcher.menus.isEmpty());
    }
    // Whenever Delete is chosen on an existing row, one confirmation is asked, even for the
    // Bluetooth base; the text ends in a space.
    if (!entry.isEmpty() && row <= 1) {
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes.first().title, "Really delete Base UUID");
        QCOMPARE(catcher.boxes.first().text,
                 QStringLiteral("Really delete base uuid named %1 ").arg(row == 0 ? "Bluetooth Base UUID" : "Vendor"));
    }
    if (description.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().header, "Deleting Base UUID failed");
        QCOMPARE(shown.first().description, description);
        QCOMPARE(shown.first().longText, longText);
    }
    // A kept Vendor is still the same object at row 1.
    if (rowsLeft == 2)
        QCOMPARE(BaseUUIDs::instance()->list().at(1), m_vendor);
}

void tst_BaseUUIDDialog::deletionWritesTemplatesFirst_data()
{
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("all written") << false;
    QTest::newRow("a write fails") << true;
}

// A template whose base digits were edited goes to a file of its new name
// (when the base is edited, and again when a base is deleted); its old file
// goes only when every template was written, so a failed write loses
// nothing.
void tst_BaseUUIDDialog::deletionWritesTemplatesFirst()
{
    QFETCH(bool, writeFails);
    // Unused has no templates, so deleting it is allowed while Vendor's service waits for its new
    // file.
    BaseUUID *unused = profiletest::addVendorBase("Unused", "11111111222233334444555555555555");
    Services::instance()->addService(profiletest::newService("Vendor Service", uuid("0001", m_vendor)), false);
    Characteristics::instance()->addCharacteristic(profiletest::newCharacteristic("Plain", uuid("2a05")), false);
    // Template file names join the 16-bit value and the base digits as 0001_ + digits + .xml.
    const QString oldName = "0001_" + QString(vendorBase) + ".xml";
    const QString newName = "0001_99990000B5A3F393E0A9E50E24DCCA9E.xml";
    QCOMPARE(userFileNames("services"), QStringList{oldName});
    // A folder at the new file's path makes writing that file fail.
    if (writeFails)
        QVERIFY(QDir().mkpath(userDataFolder() + "services/" + newName));

    ModelNotifierRecorder boxes;
    DialogCatcher catcher;
    catcher.menuEntry = "Delete";
    runEditor(catcher, [&](BaseUUIDDialog *editor) {
        QAbstractItemModel *model = tableOf(editor)->model();
        // Changing Vendor's digits calls for the service's file under newName.
        QVERIFY(model->setData(model->index(1, 1), "9999xxxx-B5A3-F393-E0A9-E50E24DCCA9E"));
        // Then Unused is deleted through the menu, which writes the templates again.
        contextMenuAt(editor, BaseUUIDs::instance()->list().indexOf(unused));
    });

    // Unused is gone in both rows: three bases become two.
    QCOMPARE(BaseUUIDs::instance()->list().size(), 2);
    // A template on the Bluetooth base is named by its 16-bit value alone and is untouched.
    QCOMPARE(userFileNames("characteristics"), QStringList{"2a05.xml"});
    if (writeFails) {
        // Once for the edited base, once for the deletion.
        QCOMPARE(boxes.titles(), (QStringList{"Write to Xml", "Write to Xml"}));
        // After the failed writes, the old file is still there.
        QCOMPARE(userFileNames("services"), QStringList{oldName});
    } else {
        QVERIFY(boxes.boxes.isEmpty());
        // After the successful writes, only the new file remains.
        QCOMPARE(userFileNames("services"), QStringList{newName});
    }
}

void tst_BaseUUIDDialog::baseEditsReachTheTemplates_data()
{
    // The edit made in the editor (column, committed text; "enter" opens
    // the cell and commits it unchanged; "capitals" is a base file written
    // in capitals before, beside templates in small letters), then the
    // base's name and text at the next start.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");

    // Custom base 1's digits in small letters, which the base keeps unless the digits themselves
    // change.
    const QString base = "a3110000b5a3f393e0a9e50e24dcca9e";
    QTest::newRow("renamed") << "set" << 0 << "Renamed base" << "Renamed base" << base;
    QTest::newRow("digits edited") << "set" << 1 << "abcdxxxx-1111-2222-3333-444455556666" << "Custom base 1"
                                   << "abcd0000111122223333444455556666";
    // Opening the cell and committing it unchanged leaves the small letters in place.
    QTest::newRow("opened, Enter, no change") << "enter" << 1 << "" << "Custom base 1" << base;
    QTest::newRow("renamed to the same name") << "set" << 0 << "Custom base 1" << "Custom base 1" << base;
    // The base file is rewritten in capitals while the templates' files keep small letters. At the
    // next start, the base and both file names come back in capitals.
    QTest::newRow("base file in capitals from before")
        << "capitals" << 1 << "" << "Custom base 1" << "A3110000B5A3F393E0A9E50E24DCCA9E";
}

// The user templates on a base follow every edit of it, in their files and
// their file names: at the next start each template is back on its base,
// no base comes twice, and the template can be deleted.
void tst_BaseUUIDDialog::baseEditsReachTheTemplates()
{
    QFETCH(QString, edit);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, base);

    // Added third, after the Bluetooth base and Vendor, matching the expected order of names.
    BaseUUID *custom = profiletest::addVendorBase("Custom base 1", "a3110000b5a3f393e0a9e50e24dcca9e");
    Characteristic *data = profiletest::newCharacteristic("Custom Data", uuid("1235", custom));
    Characteristics::instance()->addCharacteristic(data, false);
    Service *service = profiletest::newService("Custom Service", uuid("1234", custom));
    service->setMandatoryCharacteristics({data});
    Services::instance()->addService(service, false);
    // Writes the base file before any edit, so the next start finds Custom base 1 even in the row
    // where the editor never opens.
    BaseUUIDs::instance()->save();
    const int row = BaseUUIDs::instance()->list().indexOf(custom);

    ModelNotifierRecorder boxes;
    if (edit == "capitals") {
        // Changed in place without the editor, then written again.
        custom->base = custom->base.toUpper();
        BaseUUIDs::instance()->save();
    } else {
        DialogCatcher catcher;
        runEditor(catcher, [&](BaseUUIDDialog *editor) {
            QTableView *table = tableOf(editor);
            const QModelIndex index = table->model()->index(row, column);
            if (edit == "set") {
                QVERIFY(table->model()->setData(index, text));
            } else {
                table->edit(index);
                auto *line = table->findChild<QLineEdit *>();
                QVERIFY(line);
                QTest::keyClick(line, Qt::Key_Return);
            }
        });
    }
    // No warning or write error came up during the edit.
    QVERIFY(boxes.boxes.isEmpty());

    // The next start.
    m_scope.reset();
    // Dropping the scope and the bases and then making a fresh scope reloads everything from the
    // files.
    delete BaseUUIDs::instance();
    m_scope = std::make_unique<FactoryScope>();
    Services *services = Services::instance();
    const QList<BaseUUID *> bases = BaseUUIDs::instance()->list();
    QStringList names;
    for (const BaseUUID *entry : bases)
        names << entry->name;
    QCOMPARE(names, (QStringList{"Bluetooth Base UUID", "Vendor", name}));
    BaseUUID *edited = bases.last();
    QCOMPARE(edited->base, base);
    // Exactly one user service, so the edit left no second copy.
    QCOMPARE(services->userServices().size(), 1);
    Service *restarted = services->userServices().first();
    // Both templates point at the reloaded base object, not at a duplicate.
    QCOMPARE(restarted->uuid().base, edited);
    QCOMPARE(restarted->mandatoryCharacteristics().size(), 1);
    QCOMPARE(restarted->mandatoryCharacteristics().first()->uuid().base, edited);
    QCOMPARE(userFileNames("services"), QStringList{"1234_" + base + ".xml"});
    QCOMPARE(userFileNames("characteristics"), QStringList{"1235_" + base + ".xml"});

    // Deleted, the template goes for good.
    services->removeService(restarted);
    QVERIFY(boxes.boxes.isEmpty());
    // Removing the service deleted its file right away, with no box.
    QVERIFY(userFileNames("services").isEmpty());
    // Restarts again, this time keeping the bases, to show that nothing brings the service back.
    m_scope.reset();
    m_scope = std::make_unique<FactoryScope>();
    QVERIFY(Services::instance()->userServices().isEmpty());
}

void tst_BaseUUIDDialog::digitsOfAnotherBaseRefused_data()
{
    // The text committed for the base "Second".
    QTest::addColumn<QString>("text");

    // Both texts carry First's digits, once in capitals and once in small letters, so the refusal
    // must compare digits without regard to letter case.
    QTest::newRow("as the editor shows the base of First") << "ABCDxxxx-1111-2222-3333-444455556666";
    QTest::newRow("in small letters") << "abcdxxxx-1111-2222-3333-444455556666";
}

// Two bases with the same digits would put their templates into files of
// the same names (one file where names differ only in letter case): the
// editor refuses digits that another base has, naming that base, and every
// template keeps its file, at the next start too.
void tst_BaseUUIDDialog::digitsOfAnotherBaseRefused()
{
    QFETCH(QString, text);
    // First's digits as the editor writes them: upper case.
    BaseUUID *first = profiletest::addVendorBase("First", "ABCD0000111122223333444455556666");
    BaseUUID *second = profiletest::addVendorBase("Second", "EF010000111122223333444455556666");
    Characteristics::instance()->addCharacteristic(profiletest::newCharacteristic("On First", uuid("1235", first)),
                                                   false);
    Characteristics::instance()->addCharacteristic(profiletest::newCharacteristic("On Second", uuid("1235", second)),
                                                   false);
    // save() must succeed so that both files exist before the edit.
    QVERIFY(BaseUUIDs::instance()->save());
    // The file names carry the digits in the case in which they are stored.
    const QStringList files{"1235_ABCD0000111122223333444455556666.xml", "1235_EF010000111122223333444455556666.xml"};
    QCOMPARE(userFileNames("characteristics"), files);

    ModelNotifierRecorder boxes;
    DialogCatcher catcher;
    runEditor(catcher, [&](BaseUUIDDialog *editor) {
        QAbstractItemModel *model = tableOf(editor)->model();
        const QModelIndex index = model->index(BaseUUIDs::instance()->list().indexOf(second), 1);
        // The commit is refused, and the cell still shows Second's own digits in masked form.
        QVERIFY(!model->setData(index, text));
        QCOMPARE(index.data().toString(), QStringLiteral("EF01xxxx-1111-2222-3333-444455556666"));
    });
    // Exactly one warning, and it names First in quotes.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().kind, ModelNotifier::Warning);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Base UUID"));
    QVERIFY2(boxes.boxes.first().text.contains(QStringLiteral("\"First\"")), qPrintable(boxes.boxes.first().text));
    // Second's digits are unchanged, and so are both file names.
    QCOMPARE(second->base, QStringLiteral("EF010000111122223333444455556666"));
    QCOMPARE(userFileNames("characteristics"), files);

    // The next start.
    m_scope.reset();
    delete BaseUUIDs::instance();
    m_scope = std::make_unique<FactoryScope>();
    QStringList templates;
    // Each user characteristic is listed as name@base name, showing which base it came back on.
    for (const Characteristic *characteristic : Characteristics::instance()->userCharacteristics())
        templates << characteristic->name() + '@' + characteristic->uuid().base->name;
    QCOMPARE(templates, (QStringList{"On First@First", "On Second@Second"}));
    QCOMPARE(userFileNames("characteristics"), files);
}

QTEST_MAIN(tst_BaseUUIDDialog)
#include "tst_baseuuiddialog.moc"
