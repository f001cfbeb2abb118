// The service instantiation wizard: placing a service template (pages per
// characteristic, the type and include page on revision D, requirement
// presets, what Finish makes and Cancel leaves, the room each page gets),
// and editing the type and includes of a placed service.

#include "dialogcatcher.h"
#include "editordialogsupport.h"
#include "templatetestsupport.h"

#include "characteristicinstancepage.h"
#include "characteristicwidget.h"
#include "defaultvaluelineedit.h"
#include "serviceincludepage.h"
#include "serviceinstantiationwizard.h"
#include "servicelistview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QWizard>
#include <QtTest>

using namespace editortest;
using profiletest::uuid;
using G = QenB7Globals;

namespace {

// Title the include page carries; the data rows expect it as the last shown title whenever that
// page appears.
const QString includeTitle = QStringLiteral("Type of service, and Include other services");

// Pages come in the order QWizard::pageIds() gives, which is ascending page id and not the order
// of walking; finishMakesInstances takes the last entry as the include page.
QList<QWizardPage *> pagesOf(QWizard *wizard)
{
    QList<QWizardPage *> pages;
    for (int id : wizard->pageIds())
        pages << wizard->page(id);
    return pages;
}

// Matches the exact title; a matching page of another class gives null from qobject_cast.
CharacteristicInstancePage *characteristicPage(QWizard *wizard, const QString &title)
{
    for (QWizardPage *page : pagesOf(wizard)) {
        if (page->title() == title)
            return qobject_cast<CharacteristicInstancePage *>(page);
    }
    // qFatal ends the whole test process, so a missing page stops every later test function too.
    qFatal("no page %s", qPrintable(title));
}

// Sets one named box, or clears it when on is false; a pair of calls toggles a box both ways.
void check(QWidget *page, const char *name, bool on = true)
{
    child<QCheckBox>(page, name)->setChecked(on);
}

// The row of the service in the include page's list.
QModelIndex rowOf(ServiceListView *list, ServiceInstance *service)
{
    // Matches the display text in the view's model column against the service's name, so the first
    // row with that name wins; an absent name gives an invalid index.
    QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, list->modelColumn());
        if (index.data().toString() == service->service()->name())
            return index;
    }
    return QModelIndex();
}

} // namespace

// QtTest runs init before and cleanup after each test function, so every test gets its own scope,
// library characteristics and Sensor template.
class tst_ServiceInstantiationWizard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noPageMakesTheServiceAtOnce_data();
    void noPageMakesTheServiceAtOnce();
    void pagesAndCancel_data();
    void pagesAndCancel();
    void requirementPresets_data();
    void requirementPresets();
    void finishMakesInstances_data();
    void finishMakesInstances();
    void includePage();
    void editIncludesBelowD_data();
    void editIncludesBelowD();
    void pagesGetTheRoomTheyNeed_data();
    void pagesGetTheRoomTheyNeed();

private:
    // Recreated in init and reset in cleanup, bracketing each test function.
    std::unique_ptr<profiletree::FactoryScope> m_scope;
    // Required by the Sensor template; requirementPresets also passes it as the template a page
    // stands for.
    Characteristic *m_level = nullptr;
    // Listed by Sensor as optional, with no property requirements.
    Characteristic *m_extra = nullptr;
    // Read from XML in init: Level mandatory with Write and Broadcast mandatory, Notify excluded
    // and Indicate optional; Extra optional.
    Service *m_sensor = nullptr;
};

void tst_ServiceInstantiationWizard::init()
{
    m_scope = std::make_unique<profiletree::FactoryScope>();
    // The characteristics exist before the XML that names them only by uuid is read;
    // pagesAndCancel expects the mandatory list to be exactly m_level.
    m_level = templatetest::libraryCharacteristic("Level", "2a19");
    m_extra = templatetest::libraryCharacteristic("Extra", "2a1b");
    m_sensor = new Service(false);
    auto reader = modeltest::readerAt("<Service Version=\"1.1\"><Name>Sensor</Name><Uuid>1a10</Uuid>"
                                      "<MandatoryCharacteristic><Uuid>2a19</Uuid><Properties>"
                                      "<Write>Mandatory</Write><Notify>Excluded</Notify>"
                                      "<Indicate>Optional</Indicate><Broadcast>Mandatory</Broadcast>"
                                      "</Properties></MandatoryCharacteristic>"
                                      "<OptionalCharacteristic><Uuid>2a1b</Uuid></OptionalCharacteristic>"
                                      "</Service>");
    // A failed read ends init, and the test function fails without running its body.
    QVERIFY(m_sensor->readFromXML(reader.get()));
    Services::instance()->addService(m_sensor, true);
}

void tst_ServiceInstantiationWizard::cleanup()
{
    m_scope.reset();
}

void tst_ServiceInstantiationWizard::noPageMakesTheServiceAtOnce_data()
{
    // The revision constant is cast to int to fit the column; setRevision takes it back.
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("local");
    QTest::newRow("B, local") << int(G::QenB7_Bx) << true;
    QTest::newRow("C, remote") << int(G::QenB7_Cx) << false;
}

// Below revision D a template without characteristics shows nothing.
void tst_ServiceInstantiationWizard::noPageMakesTheServiceAtOnce()
{
    QFETCH(int, device);
    QFETCH(bool, local);
    setRevision(device);
    // "Empty" has no characteristics, so below revision D there is no page to show.
    Service *empty = templatetest::libraryService("Empty", "1a20");

    DialogCatcher catcher;
    ServiceInstantiationWizard wizard;
    // The caller owns the returned instance; a shown dialog would have been recorded by the
    // catcher.
    std::unique_ptr<ServiceInstance> placed(wizard.instantiate(empty, local));
    QVERIFY(placed);
    QVERIFY(catcher.dialogs.isEmpty());
    QCOMPARE(placed->isLocal(), local);
    QVERIFY(placed->isPrimary());
    QCOMPARE(placed->service()->name(), "Empty");
    // The instance carries its own copy of the service, not the library template.
    QVERIFY(placed->service() != empty);
    QVERIFY(placed->characteristicInstances().isEmpty());
    // Placing alone adds nothing to the AttributeServer.
    QCOMPARE(AttributeServer::instance()->serviceCount(), 0);
}

void tst_ServiceInstantiationWizard::pagesAndCancel_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("withCharacteristics");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("B") << int(G::QenB7_Bx) << true << QStringList{"Level", "Extra"};
    // On revision D the include page follows the characteristic pages; without characteristics it
    // is shown alone.
    QTest::newRow("D") << int(G::QenB7_Dx) << true << QStringList{"Level", "Extra", includeTitle};
    QTest::newRow("D, no characteristics") << int(G::QenB7_Dx) << false << QStringList{includeTitle};
}

// Mandatory pages, optional pages, then the include page; an optional
// page's editor is free only while its box is checked; Cancel makes
// nothing.
void tst_ServiceInstantiationWizard::pagesAndCancel()
{
    QFETCH(int, device);
    QFETCH(bool, withCharacteristics);
    QFETCH(QStringList, titles);
    setRevision(device);
    // Rows without characteristics place "Empty" instead of Sensor.
    Service *placedTemplate = withCharacteristics ? m_sensor : templatetest::libraryService("Empty", "1a20");

    DialogCatcher catcher;
    QStringList shown;
    QString windowTitle;
    QList<bool> includeBoxes;
    QList<bool> editorsFree;
    QStringList faults;
    QPointer<QWizard> seen;
    // Runs once the wizard opens: walks forward from the start page, recording each title and, on
    // characteristic pages, whether the include box shows and whether the editor is enabled before
    // and after ticking it, then cancels.
    catcher.onDialog = [&](QDialog *dialog) {
        auto *wizard = qobject_cast<QWizard *>(dialog);
        seen = wizard;
        windowTitle = wizard->windowTitle();
        for (;;) {
            QWizardPage *page = wizard->currentPage();
            shown << page->title();
            if (auto *characteristic = qobject_cast<CharacteristicInstancePage *>(page)) {
                auto *include = child<QCheckBox>(page, "includeBox");
                includeBoxes << !include->isHidden();
                editorsFree << characteristic->characteristicWidget()->isEnabled();
                // Only an optional page shows its box, and ticking it frees the editor, so a
                // second reading is taken only here.
                if (!include->isHidden()) {
                    include->setChecked(true);
                    editorsFree << characteristic->characteristicWidget()->isEnabled();
                }
            }
            // Stops on the final page or when there is no next id, since turning past the end
            // would fail.
            if (page->isFinalPage() || wizard->nextId() == -1)
                break;
            // turnPage returns an empty string on success and a description otherwise; a fault
            // ends the walk and is kept.
            const QString fault = DialogCatcher::turnPage(wizard);
            if (!fault.isEmpty()) {
                faults << fault;
                break;
            }
        }
        // Cancel's result is appended last, so a clean run leaves exactly one empty string.
        faults << DialogCatcher::endWith(wizard, wizard->button(QWizard::CancelButton));
    };
    const int servicesBefore = AttributeServer::instance()->serviceCount();
    ServiceInstantiationWizard wizard;
    QCOMPARE(wizard.instantiate(placedTemplate, true), nullptr);
    QVERIFY(seen);
    QCOMPARE(faults, QStringList{QString()});
    QCOMPARE(windowTitle, placedTemplate->name());
    QCOMPARE(shown, titles);
    if (withCharacteristics) {
        // Level is mandatory, so its box is hidden; Extra is optional and shows it.
        QCOMPARE(includeBoxes, (QList<bool>{false, true}));
        // Level's editor is enabled; Extra's stays disabled until its box is ticked, giving true,
        // false, true.
        QCOMPARE(editorsFree, (QList<bool>{true, false, true}));
    }
    // Masking checks only that these three options are set, whatever else is set.
    QCOMPARE(wizard.options() & (QWizard::IndependentPages | QWizard::ExtendedWatermarkPixmap
                                 | QWizard::NoBackButtonOnStartPage),
             QWizard::IndependentPages | QWizard::ExtendedWatermarkPixmap | QWizard::NoBackButtonOnStartPage);
    QCOMPARE(wizard.wizardStyle(), QWizard::ModernStyle);
    // Cancel adds no service and leaves the template's mandatory list as read in init.
    QCOMPARE(AttributeServer::instance()->serviceCount(), servicesBefore);
    QCOMPARE(m_sensor->mandatoryCharacteristics(), QList<Characteristic *>{m_level});
}

// Mandatory checks, Excluded unchecks, Optional and no requirement leave
// the box; broadcast is governed on a local page only, read never.
void tst_ServiceInstantiationWizard::requirementPresets_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("startChecked");
    // writeWithoutResponse, write, notify, indicate, broadcast.
    QTest::addColumn<QList<bool>>("checks");

    // Write and Broadcast are Mandatory and become checked; Notify is Excluded and stays clear;
    // Indicate is Optional and writeWithoutResponse has no requirement, so both keep their start.
    QTest::newRow("local, from unchecked") << true << false << QList<bool>{false, true, false, false, true};
    // From checked only Notify, being Excluded, is cleared.
    QTest::newRow("local, from checked") << true << true << QList<bool>{true, true, false, true, true};
    // Broadcast is not governed on a remote page, so it stays clear although Mandatory.
    QTest::newRow("remote, from unchecked") << false << false << QList<bool>{false, true, false, false, false};
    // For the same reason Broadcast stays checked here, and the row equals the local one.
    QTest::newRow("remote, from checked") << false << true << QList<bool>{true, true, false, true, true};
}

void tst_ServiceInstantiationWizard::requirementPresets()
{
    QFETCH(bool, local);
    QFETCH(bool, startChecked);
    QFETCH(QList<bool>, checks);
    setRevision(G::QenB7_Dx);

    // The page edits a copy of Level, while m_level, the fifth argument, is the template whose
    // requirements apply.
    CharacteristicInstancePage page(new Characteristic(*m_level), m_sensor, true, local, m_level, true);
    const char *names[] = {"writeWithoutResponse", "write", "notify", "indicate", "broadcast"};
    for (const char *name : names)
        child<QCheckBox>(&page, name)->setChecked(startChecked);
    // Read starts clear; the remote check below confirms applyRequirements leaves it so.
    child<QCheckBox>(&page, "read")->setChecked(false);
    page.applyRequirements();
    QList<bool> found;
    for (const char *name : names)
        found << child<QCheckBox>(&page, name)->isChecked();
    QCOMPARE(found, checks);
    if (!local)
        QVERIFY(!child<QCheckBox>(&page, "read")->isChecked());

    // A copy stands for the template it came from, not for its own address.
    CharacteristicInstancePage unrelated(new Characteristic(*m_level), m_sensor, true, local, m_extra, true);
    // This page edits a copy of Level but stands for m_extra, which has no requirements, so notify
    // stays checked and write stays clear.
    child<QCheckBox>(&unrelated, "notify")->setChecked(true);
    unrelated.applyRequirements();
    QVERIFY(child<QCheckBox>(&unrelated, "notify")->isChecked());
    QVERIFY(!child<QCheckBox>(&unrelated, "write")->isChecked());
}

void tst_ServiceInstantiationWizard::finishMakesInstances_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("includeOptional");
    QTest::addColumn<int>("levelFlags");

    // Write and broadcast are mandatory, notify excluded; the user adds
    // read and indicate. Local flags never hold Read, remote never
    // Broadcast.
    QTest::newRow("local with optional") << true << true << int(G::Write | G::Indicate | G::Broadcast);
    // Leaving Extra out changes only how many instances are made, not Level's flags.
    QTest::newRow("local without optional") << true << false << int(G::Write | G::Indicate | G::Broadcast);
    // Remote flags gain the Read the user ticks and lose Broadcast even though the template makes
    // it mandatory.
    QTest::newRow("remote with optional") << false << true << int(G::Read | G::Write | G::Indicate);
    QTest::newRow("remote without optional") << false << false << int(G::Read | G::Write | G::Indicate);
}

void tst_ServiceInstantiationWizard::finishMakesInstances()
{
    QFETCH(bool, local);
    QFETCH(bool, includeOptional);
    QFETCH(int, levelFlags);
    setRevision(G::QenB7_Dx);
    // A local service for the include page to tick; it should end up as the only include.
    ServiceInstance *other = profiletree::addService("Other", "1a30", true);

    DialogCatcher catcher;
    bool finished = false;
    // Fills pages in place without turning them, then finishes.
    catcher.onDialog = [&](QDialog *dialog) {
        auto *wizard = qobject_cast<QWizard *>(dialog);
        CharacteristicInstancePage *level = characteristicPage(wizard, "Level");
        // Read is ticked only remotely; local rows expect no Read flag either way.
        check(level, "read", !local);
        check(level, "indicate");
        // Ticking and clearing Notify leaves it off, matching its Excluded requirement.
        check(level, "notify");
        check(level, "notify", false);
        if (local) {
            // The pipe box and default value are set only for local placement; hasSetPipe is
            // expected to follow local.
            check(level, "setPipe");
            level->findChild<DefaultValueLineEdit *>("value")->setText("05");
        }
        // Renames the copy; the template must keep "Level".
        child<QLineEdit>(level, "name")->setText("Battery Level");
        CharacteristicInstancePage *extra = characteristicPage(wizard, "Extra");
        check(extra, "includeBox", includeOptional);
        auto *include = qobject_cast<ServiceIncludePage *>(pagesOf(wizard).last());
        // Secondary makes the placed service non-primary.
        child<QRadioButton>(include, "secondaryRadioButton")->setChecked(true);
        auto *list = child<ServiceListView>(include, "listView");
        // Ticks through the model's CheckStateRole, as a click on the box would.
        list->model()->setData(rowOf(list, other), Qt::Checked, Qt::CheckStateRole);
        // finishWizard reports whether Finish took effect; it is checked after instantiate
        // returns.
        finished = DialogCatcher::finishWizard(wizard);
    };
    ServiceInstantiationWizard wizard;
    std::unique_ptr<ServiceInstance> placed(wizard.instantiate(m_sensor, local));
    QVERIFY(finished);
    QVERIFY(placed);
    QCOMPARE(placed->isLocal(), local);
    QVERIFY(!placed->isPrimary());
    QCOMPARE(placed->includedServices(), QList<ServiceInstance *>{other});

    const QList<CharacteristicInstance *> instances = placed->characteristicInstances();
    QCOMPARE(instances.size(), includeOptional ? 2 : 1);
    // Level, mandatory, comes first; Extra follows when included.
    CharacteristicInstance *level = instances.first();
    QCOMPARE(level->properties, levelFlags);
    QCOMPARE(level->local, local);
    QCOMPARE(level->serviceInstance(), placed.get());
    QCOMPARE(level->hasSetPipe(), local);
    QCOMPARE(level->characteristic()->instance(), level);
    QCOMPARE(level->characteristic()->name(), "Battery Level");
    QVERIFY(level->characteristic() != m_level);
    // The library template stays as it was.
    QCOMPARE(m_level->name(), "Level");
    // The value typed on the local page went into the copy only.
    QVERIFY(m_level->value().isEmpty());
    if (includeOptional) {
        QCOMPARE(instances.at(1)->characteristic()->name(), "Extra");
        QVERIFY(instances.at(1)->characteristic() != m_extra);
        // Nothing was ticked on Extra's page, so its flags are zero.
        QCOMPARE(instances.at(1)->properties, 0);
    }
}

// The include page of a placed service: its own row cannot be checked, its
// includes are checked, its type shown; a circular choice is reported and
// then refused by the profile on Finish, which still applies the type.
void tst_ServiceInstantiationWizard::includePage()
{
    setRevision(G::QenB7_Dx);
    // Edited includes Other and Container includes Edited, so ticking Container from Edited closes
    // a circle.
    ServiceInstance *edited = profiletree::addService("Edited", "1a40", true);
    ServiceInstance *other = profiletree::addService("Other", "1a41", true);
    ServiceInstance *container = profiletree::addService("Container", "1a42", true);
    QVERIFY(edited->setIncludedServices({other}));
    QVERIFY(container->setIncludedServices({edited}));
    // Edited starts secondary so the shown type and its change on Finish can both be checked.
    edited->setPrimary(false);

    DialogCatcher catcher;
    QList<int> ownFlags;
    QList<int> checkStates;
    bool secondaryShown = false;
    QStringList checkedAfterBox;
    QString finish;
    catcher.onDialog = [&](QDialog *dialog) {
        // The circular-include box comes as a separate dialog while the wizard is open; it is
        // recorded and answered with Ok.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto *wizard = qobject_cast<QWizard *>(dialog);
        runInside(wizard, [&, wizard] {
            QWizardPage *page = wizard->currentPage();
            auto *list = child<ServiceListView>(page, "listView");
            // Edited's own row has no flags, so it can be neither ticked nor selected.
            ownFlags << int(list->model()->flags(rowOf(list, edited)));
            checkStates << rowOf(list, other).data(Qt::CheckStateRole).toInt()
                        << rowOf(list, container).data(Qt::CheckStateRole).toInt();
            secondaryShown = child<QRadioButton>(page, "secondaryRadioButton")->isChecked();
            // Ticking Container raises the box; after Ok the tick stays in the list, so both names
            // are read back.
            list->model()->setData(rowOf(list, container), Qt::Checked, Qt::CheckStateRole);
            for (ServiceInstance *chosen : list->selectedServices())
                checkedAfterBox << chosen->service()->name();
            // Choosing primary shows that Finish applies the type even though the includes are
            // refused.
            child<QRadioButton>(page, "primaryRadioButton")->setChecked(true);
            finish = DialogCatcher::endWith(wizard, wizard->button(QWizard::FinishButton));
        });
    };
    ServiceInstantiationWizard wizard;
    // Finish makes the call return true although the profile refused the new include.
    QVERIFY(wizard.editIncludedServices(edited));
    QCOMPARE(finish, QString());

    QCOMPARE(ownFlags, QList<int>{int(Qt::NoItemFlags)});
    QCOMPARE(checkStates, (QList<int>{Qt::Checked, Qt::Unchecked}));
    QVERIFY(secondaryShown);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, "Circular include");
    QCOMPARE(catcher.boxes.first().text, "You now created a circular include");
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(checkedAfterBox, (QStringList{"Other", "Container"}));
    // The circular include was refused, so Edited still includes only Other.
    QCOMPARE(edited->includedServices(), QList<ServiceInstance *>{other});
    QVERIFY(edited->isPrimary());
}

void tst_ServiceInstantiationWizard::editIncludesBelowD_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("includes");
    QTest::addColumn<bool>("shown");

    // Below D the page opens only when there are includes to remove; on D it opens even with none.
    QTest::newRow("B, no includes") << int(G::QenB7_Bx) << false << false;
    QTest::newRow("C, no includes") << int(G::QenB7_Cx) << false << false;
    QTest::newRow("B, includes") << int(G::QenB7_Bx) << true << true;
    QTest::newRow("D, no includes") << int(G::QenB7_Dx) << false << true;
}

// Below revision D the page shows only so that includes can be removed; a
// cancelled page changes nothing.
void tst_ServiceInstantiationWizard::editIncludesBelowD()
{
    QFETCH(int, device);
    QFETCH(bool, includes);
    QFETCH(bool, shown);
    setRevision(device);
    ServiceInstance *edited = profiletree::addService("Edited", "1a40", true);
    ServiceInstance *other = profiletree::addService("Other", "1a41", true);
    if (includes)
        QVERIFY(edited->setIncludedServices({other}));

    DialogCatcher catcher;
    QStringList faults;
    catcher.onDialog = [&](QDialog *dialog) {
        auto *wizard = qobject_cast<QWizard *>(dialog);
        faults << DialogCatcher::endWith(wizard, wizard->button(QWizard::CancelButton));
    };
    ServiceInstantiationWizard wizard;
    // True when no page is shown, false when the shown page is cancelled.
    QCOMPARE(wizard.editIncludedServices(edited), !shown);
    QCOMPARE(catcher.dialogs.size(), shown ? 1 : 0);
    QCOMPARE(faults, shown ? QStringList{QString()} : QStringList());
    // The include list stays as set up, one entry or none.
    QCOMPARE(edited->includedServices().size(), includes ? 1 : 0);
    QVERIFY(edited->isPrimary());
}

void tst_ServiceInstantiationWizard::pagesGetTheRoomTheyNeed_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("local") << true;
    QTest::newRow("remote") << false;
}

// A characteristic page's editor lays out what it shows only once the
// wizard has opened, larger than the wizard took it for: the wizard grows
// to give every page at least its minimum size.
void tst_ServiceInstantiationWizard::pagesGetTheRoomTheyNeed()
{
    QFETCH(bool, local);
    setRevision(G::QenB7_Dx);
    DialogCatcher catcher;
    QStringList cramped;
    QStringList faults;
    catcher.onDialog = [&](QDialog *dialog) {
        auto *wizard = qobject_cast<QWizard *>(dialog);
        // walkPages calls the lambda on each page it reaches and returns an empty string unless
        // turning a page went wrong.
        const QString fault = DialogCatcher::walkPages(wizard, [&cramped](QWizardPage *page) {
            const auto roomy = [page] {
                const QSize minimum = page->minimumSizeHint();
                return page->width() >= minimum.width() && page->height() >= minimum.height();
            };
            // qWaitFor processes events until the page reaches its minimum size hint, giving the
            // late layout time to grow the wizard; after its default five seconds the page counts
            // as cramped.
            if (!QTest::qWaitFor(roomy)) {
                // Names the page and its size against its minimum, which becomes the failure
                // message.
                cramped << QStringLiteral("%1: %2 x %3 of %4 x %5")
                               .arg(page->title())
                               .arg(page->width())
                               .arg(page->height())
                               .arg(page->minimumSizeHint().width())
                               .arg(page->minimumSizeHint().height());
            }
        });
        if (!fault.isEmpty())
            faults << fault;
        faults << DialogCatcher::endWith(wizard, wizard->button(QWizard::CancelButton));
    };
    ServiceInstantiationWizard wizard;
    QCOMPARE(wizard.instantiate(m_sensor, local), nullptr);
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(faults, QStringList{QString()});
    QVERIFY2(cramped.isEmpty(), qPrintable(cramped.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_ServiceInstantiationWizard)
#include "tst_serviceinstantiationwizard.moc"
