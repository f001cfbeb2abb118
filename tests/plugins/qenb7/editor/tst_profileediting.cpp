// Editing the placed profile from the tree: a service template dropped on
// "Local" or "Remote" runs the wizard, a characteristic row opens the
// characteristic instance dialog (what it shows, stores and leaves on
// Cancel), and a service row the service dialog.

#include "dialogcatcher.h"
#include "editordialogsupport.h"
#include "templatetestsupport.h"

#include "attributeservermodel.h"
#include "characteristicinstancedialog.h"
#include "defaultvaluelineedit.h"
#include "profileview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QWizard>
#include <QtTest>

using namespace editortest;
using profiletest::uuid;
using G = QenB7Globals;

class tst_ProfileEditing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dropRunsTheWizard_data();
    void dropRunsTheWizard();
    void instanceDialog_data();
    void instanceDialog();
    void editFromTheTree();
    void descriptorDeletedUnderTheTree();

private:
    // Made fresh in init and reset in cleanup, so each test function runs with its own scope; the
    // services and adapters a test adds come from the profiletree helpers while this scope is
    // alive.
    std::unique_ptr<profiletree::FactoryScope> m_scope;
    // The template dropped in dropRunsTheWizard: service "Sensor" (1a10) with the single mandatory
    // characteristic "Level" (2a19), so a placed instance holds exactly one characteristic. Not
    // owned here.
    Service *m_sensor = nullptr;
};

void tst_ProfileEditing::init()
{
    m_scope = std::make_unique<profiletree::FactoryScope>();
    setRevision(G::QenB7_Dx);
    Characteristic *level = templatetest::libraryCharacteristic("Level", "2a19");
    m_sensor = templatetest::libraryService("Sensor", "1a10");
    m_sensor->setMandatoryCharacteristics({level});
}

void tst_ProfileEditing::cleanup()
{
    m_scope.reset();
}

void tst_ProfileEditing::dropRunsTheWizard_data()
{
    // column is the model column the drop lands on, finish whether the wizard is finished or
    // cancelled, services the service count expected after the first drop (the "Earlier" service
    // included).
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("finish");
    QTest::addColumn<int>("services");

    // Traced: column 1, finished, so "Earlier" plus the placed "Sensor" make 2 services and the
    // instance is local; the "remote" row does the same on column 3 with a remote instance.
    QTest::newRow("local") << 1 << true << 2;
    QTest::newRow("remote") << 3 << true << 2;
    // The wizard still opens (its title is recorded), but Cancel places nothing, so the count
    // stays at the one earlier service.
    QTest::newRow("cancelled") << 1 << false << 1;
    // Column 0 takes the drop without a wizard: no title is recorded and nothing is placed, yet
    // dropOnRoot still returns true.
    QTest::newRow("pipe column") << 0 << true << 1;
}

// A finished wizard places the service with numbered pipes; the second
// drop in the test is refused by the profile on the remote side only.
void tst_ProfileEditing::dropRunsTheWizard()
{
    QFETCH(int, column);
    QFETCH(bool, finish);
    QFETCH(int, services);
    // Gives the profile characteristic pipes before the drop, so the pipe check below expects the
    // new characteristic's pipes to follow them with no gap.
    ServiceInstance *earlier = profiletree::addService("Earlier", "1a00", true);
    profiletree::addLocalCharacteristic(earlier, "E", 2);
    AttributeServerModel model(profiletree::rootAdapter(), false);
    QMimeData data;
    // The drop carries the template under the same MIME type in every row; only the column
    // changes.
    data.setData("X-KV/X-Service", TemplateDrag::payload(m_sensor));

    DialogCatcher catcher;
    QStringList titles;
    // Runs for each dialog the drop opens: records the wizard's title, ticks "notify" on the
    // current page, then finishes or cancels as the row says. If the button leaves the wizard
    // open, "left open" joins the titles and fails the comparison below.
    catcher.onDialog = [&](QDialog *dialog) {
        auto *wizard = qobject_cast<QWizard *>(dialog);
        titles << wizard->windowTitle();
        child<QCheckBox>(wizard->currentPage(), "notify")->setChecked(true);
        const bool closed = finish ? DialogCatcher::finishWizard(wizard)
                                   : DialogCatcher::clickButton(wizard, wizard->button(QWizard::CancelButton)).closed;
        if (!closed)
            titles << "left open";
        // Rejecting a wizard that is still visible ends its modal loop, so a failed finish cannot
        // hang the test.
        if (wizard->isVisible())
            wizard->reject();
    };
    QVERIFY(model.dropOnRoot(&data, column));
    QCOMPARE(AttributeServer::instance()->serviceCount(), services);
    // Expects one "Sensor" title whenever a wizard ran, that is in the finished rows that place a
    // service and in the cancelled row; the pipe-column row expects none.
    QCOMPARE(titles, services > 1 || !finish ? QStringList{"Sensor"} : QStringList());
    // Rows that placed nothing have nothing more to check.
    if (services == 1)
        return;
    ServiceInstance *placed = AttributeServer::instance()->findService(uuid("1a10"));
    QVERIFY(placed);
    // Column 1 places a local instance, column 3 a remote one.
    QCOMPARE(placed->isLocal(), column == 1);
    QCOMPARE(placed->characteristicInstances().size(), 1);
    QCOMPARE(profiletree::pipeNumbers(), (QList<int>{1, 2, 3}));
    // A valid index shows the placed service's adapter is reachable through the model, not only in
    // the server.
    QVERIFY(profiletree::indexOfAdapter(&model, profiletree::adapterOf(placed)).isValid());

    // A second drop places a second instance: each holds its own copy of
    // the template, so the profile's check for a repeated remote service
    // does not see the same service.
    model.dropOnRoot(&data, column);
    // Both the local and the remote rows count three services after the second drop.
    QCOMPARE(AttributeServer::instance()->serviceCount(), 3);
}

// The dialog shows the instance's flags, stores the page on Ok and leaves
// the instance on Cancel.
void tst_ProfileEditing::instanceDialog_data()
{
    // local picks which automatic-acknowledgement box is read and sets forceOpen; flags are the
    // starting properties; setPipe and ackIsAuto go to addCharacteristic; shown lists the state of
    // read, write, notify, indicate, the acknowledgement box and forceOpen; clicks are boxes
    // clicked; stored the properties expected after Ok.
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("setPipe");
    QTest::addColumn<bool>("ackIsAuto");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("stored");

    // The forceOpen entry of the local rows shows this text after its state.
    const QString overrides = "on | This setting will override the security setting set in the Security tab, and "
                              "make this characteristic and all its descriptors readable before bonding";
    // read, write, notify, indicate, acknowledgement, forceOpen.
    QTest::newRow("local") << true << int(G::Write | G::Notify) << true << false
                           << QStringList{"on | disabled", "on", "on", "off", "off", overrides}
                           << QStringList{"notify", "indicate", "autoAckWrite"} << int(G::Write | G::Indicate);
    // Traced: the "local" row starts at Write|Notify, clicking notify clears Notify and clicking
    // indicate sets Indicate, giving Write|Indicate; this row starts at Indicate and clicking
    // write adds Write, giving the same value.
    QTest::newRow("local, no set pipe") << true << int(G::Indicate) << false << true
                                        << QStringList{"off | disabled", "off", "off", "on", "on | disabled",
                                                       overrides}
                                        << QStringList{"write"} << int(G::Write | G::Indicate);
    // Remote: Read|Indicate with read clicked leaves Indicate; forceOpen shows off because
    // setForceOpen gets false for remote rows.
    QTest::newRow("remote") << false << int(G::Read | G::Indicate) << false << true
                            << QStringList{"on", "off", "off", "on", "on", "off | hidden"} << QStringList{"read"}
                            << int(G::Indicate);
}

void tst_ProfileEditing::instanceDialog()
{
    QFETCH(bool, local);
    QFETCH(int, flags);
    QFETCH(bool, setPipe);
    QFETCH(bool, ackIsAuto);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, clicks);
    QFETCH(int, stored);

    ServiceInstance *service = profiletree::addService("Battery", "180f", local);
    CharacteristicInstance *instance =
        profiletest::addCharacteristic(service, "Level", uuid("2a19"), flags, setPipe, ackIsAuto);
    // forceOpen follows the row's side and must come through both the cancelled and the accepted
    // edit unchanged.
    instance->setForceOpen(local);

    QStringList faults;
    // Cancel runs first on the same instance: since it changes nothing, the Ok pass sees the same
    // starting states, so one shown list serves both passes.
    for (bool accept : {false, true}) {
        DialogCatcher catcher;
        QStringList found;
        QString title;
        catcher.onDialog = [&](QDialog *dialog) {
            title = dialog->windowTitle();
            // A local instance offers the automatic write response, a remote one the automatic
            // indicate response.
            const char *ack = local ? "autoAckWrite" : "autoAckIndicate";
            for (const char *name : {"read", "write", "notify", "indicate", ack, "forceOpen"})
                found << state(dialog, name);
            for (const QString &name : clicks)
                child<QCheckBox>(dialog, qPrintable(name))->click();
            typeOver(child<QLineEdit>(dialog, "name"), "Changed");
            // clickButton returns an empty string when the click went through, so each pass adds
            // one empty entry to faults.
            faults << DialogCatcher::clickButton(dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        };
        CharacteristicInstanceDialog dialog(nullptr);
        // editCharacteristicInstance returns true only when Ok closed the dialog.
        QCOMPARE(dialog.editCharacteristicInstance(instance), accept);
        QCOMPARE(title, "Level");
        QCOMPARE(found, shown);
        // Cancel leaves the row's flags; Ok stores the properties the clicks produced.
        QCOMPARE(instance->properties, accept ? stored : flags);
        QCOMPARE(instance->characteristic()->name(), accept ? "Changed" : "Level");
        QCOMPARE(instance->hasSetPipe(), setPipe);
        QCOMPARE(instance->forceOpen(), local);
    }
    QCOMPARE(faults, (QStringList{QString(), QString()}));
    // The first local row turns the automatic write response on.
    QVERIFY(instance->ackIsAuto());
}

// A double click on a row edits it; an accepted service edit is announced.
void tst_ProfileEditing::editFromTheTree()
{
    ServiceInstance *service = profiletree::addService("Battery", "180f", true);
    CharacteristicInstance *instance = profiletest::addCharacteristic(service, "Level", uuid("2a19"), G::Notify);
    AttributeServerModel model(profiletree::rootAdapter(), false);
    // Spies only on the service's adapter, so the characteristic edit does not count towards it.
    QSignalSpy serviceChanged(profiletree::adapterOf(service), &ServiceAdapter::dataChanged);

    DialogCatcher catcher;
    QStringList classes;
    QStringList faults;
    // Records which dialog class each double-clicked row opens, renames through the "name" field
    // and accepts.
    catcher.onDialog = [&](QDialog *dialog) {
        classes << dialog->metaObject()->className();
        typeOver(child<QLineEdit>(dialog, "name"), "Renamed");
        faults << DialogCatcher::clickButton(dialog, QDialogButtonBox::Ok);
    };
    QWidget parent;
    // A characteristic row opens CharacteristicInstanceDialog and the rename lands on the
    // instance's characteristic.
    model.edit(profiletree::indexOfAdapter(&model, profiletree::adapterOf(instance)), &parent);
    QCOMPARE(instance->characteristic()->name(), "Renamed");
    model.edit(profiletree::indexOfAdapter(&model, profiletree::adapterOf(service)), &parent);
    QCOMPARE(service->service()->name(), "Renamed");
    // One signal for the accepted service edit.
    QCOMPARE(serviceChanged.count(), 1);
    QCOMPARE(classes, (QStringList{"CharacteristicInstanceDialog", "ServiceDialog"}));

    // Cancel after typing a new name must neither rename the service nor emit dataChanged.
    catcher.onDialog = [&](QDialog *dialog) {
        typeOver(child<QLineEdit>(dialog, "name"), "Cancelled");
        faults << DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
    };
    model.edit(profiletree::indexOfAdapter(&model, profiletree::adapterOf(service)), &parent);
    QCOMPARE(serviceChanged.count(), 1);
    QCOMPARE(service->service()->name(), "Renamed");
    // Three empty entries: one for each of the three dialogs, each closed without a fault.
    QCOMPARE(faults, (QStringList{QString(), QString(), QString()}));
}

// A descriptor deleted in the dialog leaves the characteristic at once; the
// tree behind the dialog keeps drawing its row until the edit ends.
void tst_ProfileEditing::descriptorDeletedUnderTheTree()
{
    ServiceInstance *service = profiletree::addService("Battery", "180f", true);
    CharacteristicInstance *instance = profiletest::addCharacteristic(service, "Level", uuid("2a19"), G::Notify);
    profiletest::addDescriptor(instance, "Range", uuid("2906"), G::Write);
    AttributeServerModel model(profiletree::rootAdapter(), false);
    AttributeServer::instance()->notifyDataChanged();
    ProfileView view;
    view.setModel(&model);
    // Expanding shows the descriptor row, so the repaint inside the dialog draws the row whose
    // descriptor is deleted.
    view.expandAll();
    view.resize(600, 400);
    view.show();
    // Waiting for exposure makes the later repaint calls paint for real.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex characteristicRow = profiletree::indexOfAdapter(&model, profiletree::adapterOf(instance));
    // One descriptor row under the characteristic before the edit.
    QCOMPARE(model.rowCount(characteristicRow), 1);

    DialogCatcher catcher;
    // The context-menu entry the catcher picks when requestDescriptorMenu opens the menu.
    catcher.menuEntry = "Delete";
    bool goneAtOnce = false;
    catcher.onDialog = [&](QDialog *dialog) {
        // The deletion asks for confirmation; Yes lets it proceed, and returning here leaves the
        // edit dialog to its own branch.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        // Runs while the edit dialog is open, so what it checks is the state during the edit, not
        // after it.
        runInside(dialog, [&, dialog] {
            requestDescriptorMenu(dialog, 0);
            // Read before the dialog closes: the descriptor is already gone from the
            // characteristic even though the edit ends with Cancel.
            goneAtOnce = instance->characteristic()->profileDescriptors().isEmpty();
            // Repaints the tree while its model still has the descriptor row and the descriptor
            // itself is gone.
            view.viewport()->repaint();
            QCOMPARE(DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel), QString());
        });
    };
    model.edit(characteristicRow, &view);
    // Cancel does not bring the descriptor back.
    QVERIFY(goneAtOnce);
    QVERIFY(instance->characteristic()->profileDescriptors().isEmpty());
    // Once the edit has ended, the model drops the descriptor row as well.
    QCOMPARE(model.rowCount(profiletree::indexOfAdapter(&model, profiletree::adapterOf(instance))), 0);
    // Repaints the tree once more after the model has dropped the row.
    view.viewport()->repaint();
}

QTEST_MAIN(tst_ProfileEditing)
#include "tst_profileediting.moc"
