// The service dialog: template and instance mode, read-only templates, the
// revision gate of the include wizard, the lists that scroll together, Ok,
// Cancel and Return as the user ends the dialog, the accept loop, the three
// lists' menus, and characteristic templates made, edited and deleted from
// inside the dialog.

#include "dialogcatcher.h"
#include "editordialogsupport.h"
#include "modelnotifierrecorder.h"
#include "templatetestsupport.h"

#include "characteristicsdialog.h"
#include "servicedialog.h"
#include "uuidlineedit.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace editortest;
using profiletest::uuid;
using G = QenB7Globals;

namespace {

QString characteristicFile(const QString &uuidValue)
{
    return userTemplateFile("characteristics", uuidValue);
}

QStringList namesIn(QListView *list)
{
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names << list->model()->index(row, 0).data().toString();
    return names;
}

// Asks for the context menu of the row, as a right click does.
void requestMenu(QListView *list, int row)
{
    emit list->customContextMenuRequested(list->visualRect(list->model()->index(row, 0)).center());
}

bool okEnabled(QDialog *dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled();
}

} // namespace

class tst_ServiceDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modes();
    void readOnly();
    void revisionGate_data();
    void revisionGate();
    void listsScrollTogether();
    void buttonsEndTheDialog_data();
    void buttonsEndTheDialog();
    void acceptLoop();
    void cancelStoresNothing();
    void menus_data();
    void menus();
    void deleteFromAvailable();
    void deleteRefusedWhileUsed();
    void newAndEditedCharacteristics();
    void predefinedTemplatesAreOnlyShown();

private:
    // A dialog on the sensor template, shown but not run.
    std::unique_ptr<ServiceDialog> shownDialog();

    std::unique_ptr<profiletree::FactoryScope> m_scope;
    Characteristic *m_level = nullptr;
    Characteristic *m_extra = nullptr;
    Characteristic *m_fixed = nullptr;
    Service *m_sensor = nullptr;
};

void tst_ServiceDialog::init()
{
    m_scope = std::make_unique<profiletree::FactoryScope>();
    m_fixed = templatetest::libraryCharacteristic("Fixed", "2a00", true);
    m_level = templatetest::libraryCharacteristic("Level", "2a19");
    m_extra = templatetest::libraryCharacteristic("Extra", "2a1b");
    templatetest::libraryCharacteristic("Spare", "2a1c");
    QVERIFY(Characteristics::instance()->saveAll());
    m_sensor = templatetest::libraryService("Sensor", "1a10");
    m_sensor->setMandatoryCharacteristics({m_level, m_fixed});
    m_sensor->setOptionalCharacteristics({m_extra});
}

void tst_ServiceDialog::cleanup()
{
    m_scope.reset();
    QDir(userDataFolder()).removeRecursively();
}

std::unique_ptr<ServiceDialog> tst_ServiceDialog::shownDialog()
{
    auto dialog = std::make_unique<ServiceDialog>(nullptr);
    dialog->loadService(m_sensor);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qFatal("dialog not shown");
    return dialog;
}

// Template mode shows the lists and the library; instance mode only name,
// UUID and its two buttons, and a placed service's UUID is not reported as
// the library template's.
void tst_ServiceDialog::modes()
{
    setRevision(G::QenB7_Dx);
    ServiceInstance *placed = profiletree::addService("Placed", "1a10", true);
    DialogCatcher catcher;
    QStringList seen;
    catcher.onDialog = [&](QDialog *dialog) {
        for (const char *name : {"addCharProfile", "editIncludedService", "groupBoxChars", "groupBoxAvailable"})
            seen << QString("%1: %2").arg(name, state(dialog, name));
        seen << QString("ok: %1").arg(okEnabled(dialog)) << dialog->windowTitle();
        const QString fault = DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
        if (!fault.isEmpty())
            seen << fault;
    };
    ServiceDialog templateDialog(nullptr);
    QCOMPARE(templateDialog.editService(m_sensor), int(QDialog::Rejected));
    ServiceDialog instanceDialog(nullptr);
    QCOMPARE(instanceDialog.editServiceInstance(placed), int(QDialog::Rejected));
    QCOMPARE(seen, (QStringList{"addCharProfile: hidden", "editIncludedService: hidden", "groupBoxChars: ",
                                "groupBoxAvailable: ", "ok: 1", "Form", "addCharProfile: ",
                                "editIncludedService: ", "groupBoxChars: hidden", "groupBoxAvailable: hidden",
                                "ok: 1", "Form"}));

    // A second template with the same UUID is refused in template mode.
    Service *twin = templatetest::libraryService("Twin", "1a10");
    seen.clear();
    ServiceDialog twinDialog(nullptr);
    twinDialog.editService(twin);
    QVERIFY(seen.contains("ok: 0"));
}

// A predefined template is shown with its entries and buttons locked; its
// lists stay free.
void tst_ServiceDialog::readOnly()
{
    ServiceDialog dialog(nullptr);
    const char *locked[] = {"name", "uuid", "buttonBox", "add"};
    dialog.setReadOnly(true);
    for (const char *name : locked)
        QVERIFY2(!child<QWidget>(&dialog, name)->isEnabled(), name);
    for (const char *name : {"mandatory", "optional", "available"})
        QVERIFY2(child<QWidget>(&dialog, name)->isEnabled(), name);
    dialog.setReadOnly(false);
    for (const char *name : locked)
        QVERIFY2(child<QWidget>(&dialog, name)->isEnabled(), name);
}

void tst_ServiceDialog::revisionGate_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("button");
    const QString gated = QStringLiteral("disabled | This feature is only available on QenB7 D");
    QTest::newRow("B") << int(G::QenB7_Bx) << gated;
    QTest::newRow("C") << int(G::QenB7_Cx) << gated;
    QTest::newRow("D") << int(G::QenB7_Dx) << QString();
}

void tst_ServiceDialog::revisionGate()
{
    QFETCH(int, device);
    QFETCH(QString, button);
    setRevision(device);
    ServiceDialog dialog(nullptr);
    QCOMPARE(state(&dialog, "editIncludedService"), button);
}

void tst_ServiceDialog::listsScrollTogether()
{
    QList<Characteristic *> many;
    for (int i = 0; i < 40; ++i)
        many << m_level;
    m_sensor->setMandatoryCharacteristics(many);
    m_sensor->setOptionalCharacteristics(many);
    auto dialog = shownDialog();
    QScrollBar *mandatory = child<QListView>(dialog.get(), "mandatory")->verticalScrollBar();
    QScrollBar *optional = child<QListView>(dialog.get(), "optional")->verticalScrollBar();
    QVERIFY(mandatory->maximum() > 3);

    mandatory->setValue(3);
    QCOMPARE(optional->value(), 3);
    optional->setValue(1);
    QCOMPARE(mandatory->value(), 1);
}

void tst_ServiceDialog::buttonsEndTheDialog_data()
{
    QTest::addColumn<QString>("uuidText");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("closes");

    QTest::newRow("OK") << "1a11" << "OK" << 1 << true;
    QTest::newRow("Cancel") << "1a11" << "Cancel" << 0 << true;
    QTest::newRow("Return") << "1a11" << "Return" << 1 << true;
    // Ok is disabled without a UUID: Return does nothing.
    QTest::newRow("Return without a UUID") << "" << "Return" << 0 << false;
}

// The user ends the dialog with Ok, Cancel or Return: Ok and Return store
// what was typed and close it, Cancel closes it and stores nothing.
void tst_ServiceDialog::buttonsEndTheDialog()
{
    QFETCH(QString, uuidText);
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(bool, closes);

    DialogCatcher catcher;
    bool closed = false;
    catcher.onDialog = [&](QDialog *dialog) {
        auto *name = child<QLineEdit>(dialog, "name");
        typeOver(name, "Typed");
        typeOver(uuidField(dialog), uuidText);
        QCOMPARE(okEnabled(dialog), !uuidText.isEmpty());
        if (action == "Return") {
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            auto *buttons = child<QDialogButtonBox>(dialog, "buttonBox");
            QAbstractButton *button =
                buttons->button(action == "OK" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        }
        closed = !dialog->isVisible();
        // A dialog left open is left with Escape, which stores nothing.
        if (!closed)
            QTest::keyClick(dialog, Qt::Key_Escape);
    };
    ServiceDialog dialog(nullptr);
    QCOMPARE(dialog.editService(m_sensor), result);
    QCOMPARE(closed, closes);
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(m_sensor->name(), result == 1 ? "Typed" : "Sensor");
    QCOMPARE(m_sensor->uuid(), uuid(result == 1 ? uuidText : "1a10"));
}

// An accepted empty UUID warns and shows the dialog again as it was;
// accepted with a UUID, everything is stored as shown.
void tst_ServiceDialog::acceptLoop()
{
    DialogCatcher catcher;
    QStringList namesShown;
    catcher.onDialog = emptyUuidFirst(&namesShown, " Sensor 2 ", "1A11");
    // The same characteristic twice and in both lists: every row is kept.
    m_sensor->setOptionalCharacteristics({m_extra, m_level});
    ServiceDialog dialog(nullptr);
    QCOMPARE(dialog.editService(m_sensor), 1);

    QCOMPARE(namesShown, (QStringList{"Sensor", " Sensor 2 "}));
    QCOMPARE(catcher.dialogs.size(), 3);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, "Quillon Semiconductors");
    QCOMPARE(catcher.boxes.first().text, "Please, enter the uuid.");
    QCOMPARE(m_sensor->name(), " Sensor 2 ");
    QCOMPARE(m_sensor->uuid().value(), "1a11");
    QCOMPARE(m_sensor->mandatoryCharacteristics(), (QList<Characteristic *>{m_level, m_fixed}));
    QCOMPARE(m_sensor->optionalCharacteristics(), (QList<Characteristic *>{m_extra, m_level}));
}

void tst_ServiceDialog::cancelStoresNothing()
{
    DialogCatcher catcher;
    QString fault;
    catcher.onDialog = [&](QDialog *dialog) {
        typeOver(child<QLineEdit>(dialog, "name"), "Changed");
        typeOver(uuidField(dialog), "1a12");
        fault = DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
    };
    ServiceDialog dialog(nullptr);
    QCOMPARE(dialog.editService(m_sensor), 0);
    QCOMPARE(fault, QString());
    QCOMPARE(m_sensor->name(), "Sensor");
    QCOMPARE(m_sensor->uuid(), uuid("1a10"));
    QCOMPARE(m_sensor->mandatoryCharacteristics(), (QList<Characteristic *>{m_level, m_fixed}));
}

// Each list's menu, and what a confirmed removal does to the lists, the
// library and the files.
void tst_ServiceDialog::menus_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("mandatoryAfter");
    QTest::addColumn<QStringList>("optionalAfter");
    QTest::addColumn<QString>("deletedTemplate");

    const QStringList unchangedMandatory{"Level", "Fixed"};
    QTest::newRow("mandatory") << "mandatory" << 0 << QStringList{"Edit", "Remove"} << QList<bool>{true, true}
                               << "Really remove characteristic named Level from this service?"
                               << QStringList{"Fixed"} << QStringList{"Extra"} << QString();
    QTest::newRow("optional") << "optional" << 0 << QStringList{"Edit", "Delete"} << QList<bool>{false, true}
                              << "Really delete characteristic named Extra " << unchangedMandatory << QStringList()
                              << QString();
    QTest::newRow("available, predefined") << "available" << 0 << QStringList{"Edit", "Delete"}
                                           << QList<bool>{false, false} << QString() << unchangedMandatory
                                           << QStringList{"Extra"} << QString();
    QTest::newRow("available, user") << "available" << 3 << QStringList{"Edit", "Delete"}
                                     << QList<bool>{true, true} << "Really delete characteristic named Spare "
                                     << unchangedMandatory << QStringList{"Extra"} << "2a1c";
}

void tst_ServiceDialog::menus()
{
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QStringList, entries);
    QFETCH(QList<bool>, enabled);
    QFETCH(QString, question);
    QFETCH(QStringList, mandatoryAfter);
    QFETCH(QStringList, optionalAfter);
    QFETCH(QString, deletedTemplate);

    auto dialog = shownDialog();
    DialogCatcher catcher;
    catcher.menuEntry = entries.last();
    catcher.answer = QMessageBox::Yes;
    requestMenu(child<QListView>(dialog.get(), qPrintable(list)), row);
    QCOMPARE(catcher.menus.size(), 1);
    QCOMPARE(catcher.menus.first().entries, entries);
    QCOMPARE(catcher.menus.first().enabled, enabled);
    QCOMPARE(catcher.boxes.isEmpty() ? QString() : catcher.boxes.first().text, question);
    QCOMPARE(namesIn(child<QListView>(dialog.get(), "mandatory")), mandatoryAfter);
    QCOMPARE(namesIn(child<QListView>(dialog.get(), "optional")), optionalAfter);
    // Only a deletion from the library removes a template and its file.
    for (const QString &value : QStringList{"2a19", "2a1b", "2a1c"}) {
        const bool deleted = value == deletedTemplate;
        QCOMPARE(QFile::exists(characteristicFile(value)), !deleted);
        QCOMPARE(Characteristics::instance()->characteristicByUuid(uuid(value)) == nullptr, deleted);
    }
    QCOMPARE(namesIn(child<QListView>(dialog.get(), "available")).contains("Spare"), deletedTemplate.isEmpty());

    // Empty space asks for nothing.
    emit child<QListView>(dialog.get(), "mandatory")->customContextMenuRequested(QPoint(5, 400));
    QCOMPARE(catcher.menus.size(), 1);
}

// A deleted user template leaves the library, its file, the dialog's lists
// and the edited template's own lists at once, so a cancelled dialog keeps
// no pointer to it; the edited user template's file is rewritten.
void tst_ServiceDialog::deleteFromAvailable()
{
    m_sensor->setOptionalCharacteristics({m_extra, m_level, m_extra});
    QVERIFY(Services::instance()->saveAll());
    DialogCatcher catcher;
    catcher.menuEntry = "Delete";
    QStringList availableAfter;
    catcher.onDialog = [&](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        runInside(dialog, [&, dialog] {
            auto *available = child<QListView>(dialog, "available");
            requestMenu(available, 2);
            availableAfter = namesIn(available);
            QCOMPARE(DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel), QString());
        });
    };
    ServiceDialog dialog(nullptr);
    QCOMPARE(dialog.editService(m_sensor), 0);

    QCOMPARE(availableAfter, (QStringList{"Fixed", "Level", "Spare"}));
    QVERIFY(!QFile::exists(characteristicFile("2a1b")));
    QCOMPARE(Characteristics::instance()->characteristicByUuid(uuid("2a1b")), nullptr);
    QCOMPARE(m_sensor->optionalCharacteristics(), QList<Characteristic *>{m_level});
    QCOMPARE(m_sensor->mandatoryCharacteristics(), (QList<Characteristic *>{m_level, m_fixed}));
    const QByteArray file = modeltest::readFile(userDataFolder() + "services/1a10.xml");
    QVERIFY(file.contains("<Uuid>2a19</Uuid>"));
    QVERIFY(!file.contains("2a1b"));
}

// A template used by another service template or by the profile stays;
// the library tells why.
void tst_ServiceDialog::deleteRefusedWhileUsed()
{
    Service *other = templatetest::libraryService("Other", "1a20");
    other->setOptionalCharacteristics({m_extra});
    auto dialog = shownDialog();
    DialogCatcher catcher;
    catcher.menuEntry = "Delete";
    catcher.answer = QMessageBox::Yes;
    ModelNotifierRecorder notifier;
    requestMenu(child<QListView>(dialog.get(), "available"), 2);

    QCOMPARE(notifier.boxes.size(), 1);
    QCOMPARE(notifier.boxes.first().text, "Characterstic is in use by at least one other service");
    QVERIFY(QFile::exists(characteristicFile("2a1b")));
    QCOMPARE(namesIn(child<QListView>(dialog.get(), "optional")), QStringList{"Extra"});
    QCOMPARE(namesIn(child<QListView>(dialog.get(), "available")), (QStringList{"Fixed", "Level", "Extra", "Spare"}));
}

// The add button makes a user template through the characteristic dialog;
// a double click edits one, read-only when predefined.
void tst_ServiceDialog::newAndEditedCharacteristics()
{
    auto dialog = shownDialog();
    DialogCatcher catcher;
    QStringList titles;
    QList<bool> editable;
    QStringList faults;
    catcher.onDialog = [&](QDialog *shown) {
        titles << shown->windowTitle();
        editable << shown->findChild<QWidget *>("toolBox")->isEnabled();
        if (titles.size() == 1) {
            typeOver(child<QLineEdit>(shown, "name"), "Made");
            typeOver(uuidField(shown), "2a77");
            faults << DialogCatcher::clickButton(shown, QDialogButtonBox::Ok);
        } else if (titles.size() == 2) {
            typeOver(uuidField(shown), "2a78");
            faults << DialogCatcher::clickButton(shown, QDialogButtonBox::Ok);
        } else {
            // A predefined template's dialog is left with Escape: its
            // buttons are disabled.
            QTest::keyClick(shown, Qt::Key_Escape);
        }
    };
    auto *available = child<QListView>(dialog.get(), "available");
    QCOMPARE(DialogCatcher::clickOn(child<QToolButton>(dialog.get(), "add")), QString());
    QVERIFY(QFile::exists(characteristicFile("2a77")));
    QCOMPARE(namesIn(available), (QStringList{"Fixed", "Level", "Extra", "Spare", "Made"}));

    QCOMPARE(doubleClickRow(available, 4), QString());
    QVERIFY(!QFile::exists(characteristicFile("2a77")));
    QVERIFY(QFile::exists(characteristicFile("2a78")));
    QCOMPARE(doubleClickRow(available, 0), QString());
    QCOMPARE(titles, (QStringList{"New Characteristic", "Edit Characteristic", "Edit Characteristic"}));
    QCOMPARE(editable, (QList<bool>{true, true, false}));

    // A new template dialog that is cancelled adds nothing.
    titles.clear();
    catcher.onDialog = [&](QDialog *shown) {
        typeOver(uuidField(shown), "2a79");
        faults << DialogCatcher::clickButton(shown, QDialogButtonBox::Cancel);
    };
    QCOMPARE(DialogCatcher::clickOn(child<QToolButton>(dialog.get(), "add")), QString());
    QCOMPARE(Characteristics::instance()->characteristics().size(), 5);
    QCOMPARE(faults, (QStringList{QString(), QString(), QString()}));
}

// A shipped template opens for reading: no Ok, and a dialog accepted some
// other way changes and writes nothing, so the user's folder never gets a
// second template of the shipped UUID.
void tst_ServiceDialog::predefinedTemplatesAreOnlyShown()
{
    Service *shipped = templatetest::libraryService("Shipped", "1a20", true);
    shipped->setMandatoryCharacteristics({m_fixed});
    auto dialog = shownDialog();
    DialogCatcher catcher;
    QList<bool> okEnabled;
    catcher.onDialog = [&](QDialog *shown) {
        auto *buttons = shown->findChild<QDialogButtonBox *>();
        okEnabled << buttons->button(QDialogButtonBox::Ok)->isEnabled();
        child<QLineEdit>(shown, "name")->setText("Changed");
        shown->accept();
    };
    QCOMPARE(doubleClickRow(child<QListView>(dialog.get(), "available"), 0), QString());
    QCOMPARE(okEnabled, QList<bool>{false});
    QCOMPARE(m_fixed->name(), QStringLiteral("Fixed"));
    QVERIFY(!QFile::exists(characteristicFile("2a00")));

    ServiceDialog serviceDialog(nullptr);
    serviceDialog.setReadOnly(true);
    QCOMPARE(serviceDialog.editService(shipped), int(QDialog::Rejected));
    QCOMPARE(okEnabled, (QList<bool>{false, false}));
    QCOMPARE(shipped->name(), QStringLiteral("Shipped"));
    QCOMPARE(shipped->mandatoryCharacteristics(), QList<Characteristic *>{m_fixed});
    QVERIFY(!QFile::exists(userTemplateFile("services", "1a20")));
}

QTEST_MAIN(tst_ServiceDialog)
#include "tst_servicedialog.moc"
