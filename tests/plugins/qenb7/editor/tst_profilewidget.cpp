// The QenB7 configuration page: its form, the setup id and chip revision in
// the top row and how the revision reaches the tabs, the limit warning above
// the profile tree, the help page it names, and the current-consumption tab
// switched on and off with the tabs.
#include "editortestsupport.h"
#include "slotcallrecorder.h"

#include "profilewidget.h"
#include "currentapplication.h"

#include "attributeserver.h"
#include "codegenerator.h"
#include "configurationcx.h"
#include "configurationdx.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
#include "parametertable.h"
#include "serviceinstance.h"
#include "servicelistview.h"
#include "services.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

using editortest::child;
using editortest::writtenProfile;

// QTest data columns and QVariant::value need a registered metatype, so this lets
// QenB7Globals::Device travel through the revision columns and through the chipRevisionSelected
// spy's arguments.
Q_DECLARE_METATYPE(QenB7Globals::Device)

namespace {

// The built-in default profile with other values in it.
QByteArray defaultProfileWith(const QByteArray &from, const QByteArray &to)
{
    // Reads the file named by ProfileWidget::defaultProfile. QByteArray::replace changes every
    // occurrence of from, and the bytes come back unchanged when from does not occur.
    QByteArray bytes = editortest::readFile(ProfileWidget::defaultProfile);
    bytes.replace(from, to);
    return bytes;
}

// The settings tabs' fixture profiles: odd combinations of the security and
// hardware settings on every revision.
QStringList settingsFixtures()
{
    // Full paths of the *.xml files in the fixture folder, sorted by name, so the data rows built
    // from them always come in the same order.
    QStringList paths;
    const QDir data(QStringLiteral(QENB7_SETTINGS_FIXTURES));
    for (const QString &name : data.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        paths << data.filePath(name);
    return paths;
}

} // namespace

// QTest runs these private slots in declaration order, calling init() before each test function
// and feeding each _data slot's rows to the slot of the same name.
class tst_ProfileWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formInventory();
    void freshPage();
    void pageOwnsTheProfileObjects();

    void setupIdField_data();
    void setupIdField();
    void loadedSetupControls_data();
    void loadedSetupControls();
    void revisionBxStaysBx();
    void revisionFanOutOrder_data();
    void revisionFanOutOrder();
    void loadingKeepsTheLoadedSettings_data();
    void loadingKeepsTheLoadedSettings();
    void loadFillsTheTabsInOrder();
    void removedServiceLeavesTheGapChoices();

    void showErrorMessage_data();
    void showErrorMessage();

    void helpPage_data();
    void helpPage();

    void sizeBarFollowsTheEstimate();
    void currentConsumptionTabRecalculatesOnlyWhileShown();
    void leavingThePageClosesTheMenu();

private:
    // A single temporary folder for the whole run; tests that write setup.xml or bx.xml overwrite
    // the previous row's file.
    QTemporaryDir folder;
};

void tst_ProfileWidget::init()
{
    // ProfileWidget's static xmlFile, headerFile and startFolder outlive every page, so they are
    // cleared before each test function to keep one test's values out of the next.
    ProfileWidget::xmlFile.clear();
    ProfileWidget::headerFile.clear();
    ProfileWidget::startFolder.clear();
}

void tst_ProfileWidget::formInventory()
{
    ProfileWidget page;
    QCOMPARE(page.objectName(), QStringLiteral("ProfileWidget"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    QVERIFY(page.autoFillBackground());
    // Between 800 and 1200 pixels wide, unless its tabs need more.
    const int content = page.layout()->totalMinimumSize().width();
    // Example: with contents needing 950 pixels the page is 950 to 1200 wide; with 1300 it is
    // fixed at 1300.
    QCOMPARE(page.minimumWidth(), qMax(800, content));
    QCOMPARE(page.maximumWidth(), qMax(1200, content));

    // Every control where the form puts it: the top row and the bar on the
    // page, the profile editor on its tab, each settings page alone on its
    // tab (the settings pages' own forms reuse names such as "label").
    auto *tabs = child<QTabWidget>(&page, "settingsPages");
    // Each entry gives the parent to search, the object name and the exact class name expected
    // there.
    const struct {
        QWidget *parent;
        const char *name;
        const char *className;
    } controls[] = {
        {&page, "label_3", "QLabel"},
        {&page, "deviceComboBox", "QComboBox"},
        {&page, "setupIdLabel", "QLabel"},
        {&page, "setupId", "HidingLineEdit"},
        {&page, "settingsPages", "TabWidget"},
        {&page, "dataBaseFilled", "QProgressBar"},
        {tabs->widget(0), "errorLabel", "QLabel"},
        {tabs->widget(0), "profile", "ProfileView"},
        {tabs->widget(0), "label_39", "QLabel"},
        {tabs->widget(0), "addService", "QToolButton"},
        {tabs->widget(0), "label", "QLabel"},
        {tabs->widget(0), "services", "QListView"},
        {tabs->widget(1), "gapSetup", "DeviceSetupWidget"},
        {tabs->widget(2), "securityWidget", "SecurityWidget"},
        {tabs->widget(3), "hardwareSetup", "HardwareSettingsWidget"},
        {tabs->widget(4), "currentApplicationWidget", "CurrentApplication"},
    };
    for (const auto &control : controls) {
        // FindDirectChildrenOnly limits the lookup to the direct children of the given parent, and
        // className() names the most derived class, so a subclass of the expected class fails the
        // check.
        auto *widget = control.parent->findChild<QWidget *>(QLatin1String(control.name), Qt::FindDirectChildrenOnly);
        QVERIFY2(widget, control.name);
        QCOMPARE(QByteArray(widget->metaObject()->className()), QByteArray(control.className));
    }

    QCOMPARE(child<QLabel>(&page, "label_3")->text(), QStringLiteral("Device:"));
    auto *device = child<QComboBox>(&page, "deviceComboBox");
    // Index 0 is revision C and index 1 is revision D; the revision tests below select by these
    // indexes.
    QCOMPARE(device->count(), 2);
    QCOMPARE(device->itemText(0), QStringLiteral("QenB7 CX/C"));
    QCOMPARE(device->itemText(1), QStringLiteral("QenB7 DX/D"));
    QCOMPARE(child<QLabel>(&page, "setupIdLabel")->text(), QStringLiteral("Setup ID:"));
    auto *setupId = child<QLineEdit>(&page, "setupId");
    QCOMPARE(setupId->toolTip(),
             QStringLiteral("Setup ID, included in the generated command buffer and stored in big endian format."));
    QCOMPARE(setupId->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(setupId->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Index 4 is the current-consumption tab, which the help and current-consumption tests select
    // by number.
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->currentIndex(), 0);
    const QStringList titles = {"GATT Services", "GAP Settings", "Security", "Hardware Settings",
                                "Current Consumption"};
    // The hardware tab's object name is "tab", as it stands in the form.
    const QStringList tabNames = {"profileTab", "gapSettingsTab", "securityTab", "tab", "currentConsumptionTab"};
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabText(i), titles.at(i));
        QCOMPARE(tabs->widget(i)->objectName(), tabNames.at(i));
        QVERIFY(tabs->widget(i)->autoFillBackground());
    }
    // The settings widgets fill their own background, not just the tabs that hold them.
    for (const char *name : {"gapSetup", "securityWidget", "hardwareSetup", "currentApplicationWidget"})
        QVERIFY2(child<QWidget>(&page, name)->autoFillBackground(), name);

    auto *error = child<QLabel>(&page, "errorLabel");
    // The form's placeholder goes with the profile tree's first report.
    QCOMPARE(error->text(), QString());
    QCOMPARE(error->font().pointSize(), 10);
    QVERIFY(error->font().bold());
    QVERIFY(error->isHidden());

    // Drops must be accepted on both the tree and its viewport, because drag events arrive at the
    // viewport.
    auto *profile = child<QTreeView>(&page, "profile");
    QCOMPARE(profile->indentation(), 0);
    QVERIFY(!profile->rootIsDecorated());
    QCOMPARE(profile->sizePolicy().horizontalStretch(), 2);
    QCOMPARE(profile->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(profile->acceptDrops());
    QVERIFY(profile->viewport()->acceptDrops());
    QVERIFY(profile->showDropIndicator());
    QVERIFY(profile->alternatingRowColors());

    // The GAP tab has a label_39 of its own.
    auto *heading = child<QLabel>(tabs->widget(0), "label_39");
    QCOMPARE(heading->textFormat(), Qt::RichText);
    QCOMPARE(heading->text(), QStringLiteral("<b>Service templates</b>"));
    QCOMPARE(child<QToolButton>(&page, "addService")->text(), QStringLiteral("Add new service"));
    // A recursive search limited to the first tab, so the "label" children of the other tabs'
    // forms are never found.
    auto *hint = tabs->widget(0)->findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(hint->text(), QStringLiteral("Drag and drop services from this list to the pane on the left"));
    QCOMPARE(hint->font().pointSize(), 7);
    QVERIFY(hint->wordWrap());
    auto *services = child<QListView>(&page, "services");
    QVERIFY(services->dragEnabled());
    QCOMPARE(services->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(services->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    // A range of 0 to 100 lets the bar show the estimate directly as the percentage in its format.
    auto *bar = child<QProgressBar>(&page, "dataBaseFilled");
    QCOMPARE(bar->format(), QStringLiteral("Size used %p%"));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(bar->isTextVisible());
    QVERIFY(bar->styleSheet().contains(QStringLiteral("margin-right: 30ex")));
}

void tst_ProfileWidget::freshPage()
{
    ProfileWidget page;
    QCOMPARE(child<QComboBox>(&page, "deviceComboBox")->currentText(), QStringLiteral("QenB7 CX/C"));
    QCOMPARE(child<QLineEdit>(&page, "setupId")->text(), QStringLiteral("0"));
    QVERIFY(child<QLabel>(&page, "errorLabel")->isHidden());
    QCOMPARE(AttributeServer::instance()->serviceCount(), 0);
    QCOMPARE(AttributeServer::instance()->device(), int(QenB7Globals::QenB7_Cx));
    QCOMPARE(page.title(), QStringLiteral("QenB7 Configuration - Not saved"));
    // A new page is not deleted when left, can be saved and hides the log view.
    QVERIFY(!page.deleteWhenLeft());
    QVERIFY(page.canSave());
    QVERIFY(page.hidesLogView());
    // The profile reads and writes the tabs' settings objects.
    QCOMPARE(AttributeServer::instance()->deviceSettings, DeviceSettings::instance());
    QCOMPARE(AttributeServer::instance()->hardwareSettings, HardwareSettings::instance());
    QVERIFY(dynamic_cast<ConfigurationCx *>(ParameterTable::instance()->configuration()));
}

void tst_ProfileWidget::pageOwnsTheProfileObjects()
{
    {
        // The page lives only inside this block; its destruction must remove the singletons it
        // created.
        ProfileWidget page;
        QVERIFY(AttributeServer::existingInstance());
        QVERIFY(Services::existingInstance());
        QVERIFY(DeviceSettings::existingInstance());
        // Changed values, so the second page's defaults show that nothing carried over.
        DeviceSettings::instance()->deviceName = QStringLiteral("Changed");
        HardwareSettings::instance()->clockSource = 3;
    }
    QVERIFY(!AttributeServer::existingInstance());
    QVERIFY(!Services::existingInstance());
    QVERIFY(!DeviceSettings::existingInstance());
    // A second page starts from the defaults again.
    ProfileWidget page;
    QCOMPARE(DeviceSettings::instance()->deviceName, QStringLiteral("My Device"));
    QCOMPARE(HardwareSettings::instance()->clockSource, 1);
    // The second page's profile must write out byte for byte as the built-in default file.
    QCOMPARE(writtenProfile(), editortest::readFile(ProfileWidget::defaultProfile));
}

void tst_ProfileWidget::setupIdField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<uint>("stored");

    // Columns: the keys typed, what the field then shows, and the value stored in the profile.
    QTest::newRow("largest") << "4294967295" << "4294967295" << 4294967295u;
    // 4294967296 is one past the largest unsigned 32-bit value, so the last keystroke is refused:
    // the field keeps 429496729 and stores it.
    QTest::newRow("one past the largest") << "4294967296" << "429496729" << 429496729u;
    QTest::newRow("minus sign") << "-12" << "12" << 12u;
    // Only digits are kept: "7a1b" leaves "71".
    QTest::newRow("letters") << "7a1b" << "71" << 71u;
    QTest::newRow("cleared") << "" << "" << 0u;
}

void tst_ProfileWidget::setupIdField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(uint, stored);

    ProfileWidget page;
    // Storing 99 first means every row's stored value, including 0 for the cleared field, has to
    // come from the typing.
    AttributeServer::instance()->setSetupId(99);
    auto *setupId = child<QLineEdit>(&page, "setupId");
    // Whatever the field shows is selected and erased, so the typed keys start from an empty
    // field.
    setupId->selectAll();
    QTest::keyClick(setupId, Qt::Key_Backspace);
    QTest::keyClicks(setupId, typed);
    QCOMPARE(setupId->text(), shown);
    QCOMPARE(AttributeServer::instance()->setupId(), stored);
}

void tst_ProfileWidget::loadedSetupControls_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("index");
    QTest::addColumn<QenB7Globals::Device>("revision");

    // A B-revision file selects index 0, and the signal reports C, not B.
    QTest::newRow("revision B") << QByteArray("QenB7_Bx") << 0 << QenB7Globals::QenB7_Cx;
    QTest::newRow("revision C") << QByteArray("QenB7_Cx") << 0 << QenB7Globals::QenB7_Cx;
    QTest::newRow("revision D") << QByteArray("QenB7_Dx") << 1 << QenB7Globals::QenB7_Dx;
}

void tst_ProfileWidget::loadedSetupControls()
{
    QFETCH(QByteArray, device);
    QFETCH(int, index);
    QFETCH(QenB7Globals::Device, revision);

    const QString path = folder.filePath(QStringLiteral("setup.xml"));
    QByteArray bytes = defaultProfileWith("<Device>QenB7_Cx</Device>", "<Device>" + device + "</Device>");
    // 3000000000 fits an unsigned 32-bit value but is larger than 2147483647, the highest signed
    // one, so both the field and the stored value must keep it whole.
    bytes.replace("<SetupId>0</SetupId>", "<SetupId>3000000000</SetupId>");
    QVERIFY(editortest::writeFile(path, bytes));

    ProfileWidget page;
    // Start from the other revision, so that a load that should change the
    // revision does.
    child<QComboBox>(&page, "deviceComboBox")->setCurrentIndex(1 - index);
    QSignalSpy revisions(&page, &ProfileWidget::chipRevisionSelected);
    QVERIFY(page.loadProfile(0, path));
    QCOMPARE(child<QLineEdit>(&page, "setupId")->text(), QStringLiteral("3000000000"));
    QCOMPARE(AttributeServer::instance()->setupId(), 3000000000u);
    QCOMPARE(child<QComboBox>(&page, "deviceComboBox")->currentIndex(), index);
    // Exactly one revision signal per load, carrying the revision given in the row.
    QCOMPARE(revisions.size(), 1);
    QCOMPARE(revisions.first().first().value<QenB7Globals::Device>(), revision);
    // Showing the profile changes nothing in it.
    QCOMPARE(writtenProfile(), bytes);
}

void tst_ProfileWidget::revisionBxStaysBx()
{
    const QString path = folder.filePath(QStringLiteral("bx.xml"));
    QVERIFY(editortest::writeFile(path, defaultProfileWith("QenB7_Cx", "QenB7_Bx")));
    ProfileWidget page;
    QVERIFY(page.loadProfile(0, path));
    auto *device = child<QComboBox>(&page, "deviceComboBox");
    QCOMPARE(device->currentIndex(), 0);
    // After the load the combo shows C/C, yet the profile still holds the B revision read from the
    // file.
    QCOMPARE(AttributeServer::instance()->device(), int(QenB7Globals::QenB7_Bx));
    // maybeSave() must return 1 right after the load.
    QCOMPARE(page.maybeSave(), 1);

    // A choice from the combo replaces B: D and then C are stored as chosen, and B cannot come
    // back this way.
    device->setCurrentIndex(1);
    QCOMPARE(AttributeServer::instance()->device(), int(QenB7Globals::QenB7_Dx));
    device->setCurrentIndex(0);
    QCOMPARE(AttributeServer::instance()->device(), int(QenB7Globals::QenB7_Cx));
}

void tst_ProfileWidget::revisionFanOutOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QenB7Globals::Device>("revision");

    QTest::newRow("to D") << 0 << 1 << QenB7Globals::QenB7_Dx;
    QTest::newRow("back to C") << 1 << 0 << QenB7Globals::QenB7_Cx;
}

void tst_ProfileWidget::revisionFanOutOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QenB7Globals::Device, revision);

    ProfileWidget page;
    auto *device = child<QComboBox>(&page, "deviceComboBox");
    device->setCurrentIndex(from);
    // Counts the profile's dataChanged signals; one switch must give exactly one.
    QSignalSpy changes(AttributeServer::instance(), &AttributeServer::dataChanged);

    // When the first tab hears of the revision, the profile already holds it
    // and the current-consumption tab has taken its parameter set.
    int deviceSeen = -1;
    bool parameterSetSeen = false;
    SlotCallRecorder recorder;
    // Only the first setWidgetsEnabled call is inspected: it records the revision the profile
    // holds and whether the parameter table already uses the configuration class for the new
    // revision.
    recorder.onCall = [&](const SlotCallRecorder::Call &call) {
        // Once deviceSeen is set, later calls return here, so the snapshot stays the first tab's
        // view.
        if (deviceSeen >= 0 || call.signature != "setWidgetsEnabled(QenB7Globals::Device)")
            return;
        deviceSeen = AttributeServer::instance()->device();
        ParameterConfiguration *set = ParameterTable::instance()->configuration();
        parameterSetSeen = revision == QenB7Globals::QenB7_Dx ? dynamic_cast<ConfigurationDx *>(set) != nullptr
                                                              : dynamic_cast<ConfigurationCx *>(set) != nullptr;
    };
    device->setCurrentIndex(to);

    QList<QByteArray> tabs;
    for (const SlotCallRecorder::Call &call : recorder.calls) {
        if (call.signature == "setWidgetsEnabled(QenB7Globals::Device)")
            tabs << call.className;
    }
    // The tabs hear the revision in this order: security, hardware, then GAP, which differs from
    // their order on the tab bar.
    QCOMPARE(tabs, QList<QByteArray>({"SecurityWidget", "HardwareSettingsWidget", "DeviceSetupWidget"}));
    QCOMPARE(deviceSeen, int(revision));
    QVERIFY(parameterSetSeen);
    QCOMPARE(changes.size(), 1);
}

void tst_ProfileWidget::loadingKeepsTheLoadedSettings_data()
{
    // Each fixture over each other one: a load that switches the revision
    // must not let the tabs' rules (the level of security on D, window
    // limiting on B and C), acting on what the controls still show of the
    // previous profile, rewrite what was read.
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("fixture");
    // n fixtures give n times n rows, each fixture loaded over itself as well; a row is named
    // "fixture over previous".
    const QStringList fixtures = settingsFixtures();
    // A QVERIFY in a _data function fails the test before any row runs.
    QVERIFY(fixtures.size() > 4);
    for (const QString &previous : fixtures) {
        for (const QString &fixture : fixtures)
            QTest::addRow("%s over %s", qPrintable(QFileInfo(fixture).baseName()),
                          qPrintable(QFileInfo(previous).baseName()))
                << previous << fixture;
    }
}

void tst_ProfileWidget::loadingKeepsTheLoadedSettings()
{
    QFETCH(QString, previous);
    QFETCH(QString, fixture);

    ProfileWidget page;
    // The profile as the reader leaves it, before any control sees it.
    QString log;
    QTextStream logStream(&log);
    // Reads the fixture straight into the profile, without the page's load, so the bytes written
    // next are the reference no control has touched.
    QVERIFY(AttributeServer::instance()->load(fixture, &logStream));
    const QByteArray loaded = writtenProfile();

    // Through the page: first the previous profile, then the fixture over it.
    QVERIFY(page.loadProfile(0, previous));
    QVERIFY(page.loadProfile(0, fixture));
    // Line by line: a failure names the setting.
    QCOMPARE(QString::fromUtf8(writtenProfile()).split(QLatin1Char('\n')),
             QString::fromUtf8(loaded).split(QLatin1Char('\n')));
}

void tst_ProfileWidget::loadFillsTheTabsInOrder()
{
    // The top row, then the GAP, security and hardware tabs, then the
    // current-consumption tab, which ends the suspension of its estimate.
    // Seen through the signals of each area's controls; the revision shown
    // already is the file's, so no tab hears of a revision change.
    ProfileWidget page;
    // Index 1 is revision D, the same as the "-d" fixture loaded below.
    child<QComboBox>(&page, "deviceComboBox")->setCurrentIndex(1);
    auto *current = child<CurrentApplication>(&page, "currentApplicationWidget");
    // Areas 0 to 4: the top row's setup id, the GAP, security and hardware tabs, and the
    // current-consumption tab.
    const QList<QWidget *> areas = {child<QWidget>(&page, "setupId"), child<QWidget>(&page, "gapSetup"),
                                    child<QWidget>(&page, "securityWidget"), child<QWidget>(&page, "hardwareSetup"),
                                    current};
    QList<int> order;
    bool suspended = true;
    SlotCallRecorder recorder;
    recorder.onSignal = [&](const SlotCallRecorder::Call &call) {
        // While the file is read the profile's tree is rebuilt, and the GAP
        // tab reloads its service choices and renders its packet preview
        // again; the preview's tables show, they are not filled.
        if (call.className == "AdPacketTableWidget")
            return;
        // Receivers that are not widgets give a null pointer, which ends the loop at once.
        auto *sender = qobject_cast<QWidget *>(call.receiver);
        for (int area = 0; sender && area < areas.size(); ++area) {
            // A signal counts for an area when its receiver is the area's widget or lies inside
            // it.
            if (areas.at(area) != sender && !areas.at(area)->isAncestorOf(sender))
                continue;
            // Consecutive signals from one area are folded together: signals from areas 0, 0, 2,
            // 3, 3, 4 give order 0, 2, 3, 4.
            if (order.isEmpty() || order.last() != area)
                order << area;
            if (areas.at(area) != current)
                suspended = suspended && current->loading;
        }
    };
    QVERIFY(page.loadProfile(0, QDir(QStringLiteral(QENB7_SETTINGS_FIXTURES))
                                    .filePath(QStringLiteral("everything-set-d.xml"))));
    // The top row, security and hardware areas must all signal; GAP and current consumption need
    // not.
    QVERIFY(order.contains(0));
    QVERIFY(order.contains(2));
    QVERIFY(order.contains(3));
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Equal to its sorted copy only if no area signals after a later one: 0, 2, 3 passes, while 0,
    // 3, 2 fails.
    QCOMPARE(order, sorted);
    QVERIFY(suspended);
    // The load must end the current-consumption tab's loading state.
    QVERIFY(!current->loading);
}

void tst_ProfileWidget::removedServiceLeavesTheGapChoices()
{
    ProfileWidget page;
    QVERIFY(page.loadProfile(0, QDir(QStringLiteral(QENB7_SETTINGS_FIXTURES))
                                    .filePath(QStringLiteral("gap-services-d.xml"))));
    // The list of services chosen for advertising on the GAP tab; the fixture selects three.
    auto *advertised = child<ServiceListView>(&page, "serviceListView");
    const QList<ServiceInstance *> chosen = advertised->selectedServices();
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(DeviceSettings::instance()->servicesToAdvertise, chosen);

    AttributeServer *profile = AttributeServer::instance();
    // After removing the first chosen service, the other two stay selected in the same order, both
    // in the list and in DeviceSettings.
    QVERIFY(profile->removeServiceAt(profile->indexOfService(chosen.at(0))));
    QCOMPARE(advertised->selectedServices(), chosen.mid(1));
    QCOMPARE(DeviceSettings::instance()->servicesToAdvertise, chosen.mid(1));
}

void tst_ProfileWidget::showErrorMessage_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    const QString attributes = QStringLiteral("Too many attributes");
    const QString attributesLong = QStringLiteral("There are too many attributes, maximum allowed is: 62.");
    const QString remote = QStringLiteral("Too many remote services");
    const QString remoteLong = QStringLiteral("There are to many remote services. The maximum alowed is: 10.");
    const QString pipes = QStringLiteral("Too many pipes. Maximum number of pipes supported is 62.");
    // The label shows short texts and its tool tip the long ones; the pipes message is the same in
    // both.
    QTest::newRow("none") << 0 << "" << "";
    QTest::newRow("pipes") << int(QenB7Globals::TooManyPipes) << pipes << pipes;
    QTest::newRow("remote services") << int(QenB7Globals::TooManyRemoteServices) << remote << remoteLong;
    // Messages are joined with "\r\n", attributes first, then remote services, then pipes,
    // whatever the order of the flags.
    QTest::newRow("attributes above remote services")
        << int(QenB7Globals::TooManyRemoteServices | QenB7Globals::TooManyAttributes)
        << attributes + "\r\n" + remote << attributesLong + "\r\n" + remoteLong;
    QTest::newRow("all three") << 7 << attributes + "\r\n" + remote + "\r\n" + pipes
                               << attributesLong + "\r\n" + remoteLong + "\r\n" + pipes;
}

void tst_ProfileWidget::showErrorMessage()
{
    QFETCH(int, flags);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    ProfileWidget page;
    page.show();
    auto *label = child<QLabel>(&page, "errorLabel");
    // From a label that showed something before.
    page.showErrorMessage(QenB7Globals::TooManyPipes);
    page.showErrorMessage(QenB7Globals::ErrorsInAttributeServerModel(flags));
    QCOMPARE(label->text(), text);
    // The page is shown so that isVisible() reflects the label's own state.
    QCOMPARE(label->isVisible(), flags != 0);
    if (flags == 0)
        return;
    QCOMPARE(label->toolTip(), toolTip);
    QVERIFY(label->autoFillBackground());
    // The same background colour in the active, inactive and disabled groups.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(label->palette().color(group, label->backgroundRole()), QColor(255, 137, 127));
}

void tst_ProfileWidget::helpPage_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<QString>("url");

    QTest::newRow("GATT services") << 0 << "" << "bluetooth/doc/setup_gatt_services";
    QTest::newRow("GAP settings") << 1 << "" << "bluetooth/doc/gap_setup";
    QTest::newRow("security") << 2 << "" << "bluetooth/doc/security";
    QTest::newRow("hardware") << 3 << "" << "bluetooth/doc/hardware_setup";
    QTest::newRow("current consumption") << 4 << "" << "bluetooth/doc/current_consumption";
    // Tab 5 is the extra tab the test adds; it has a page of its own with no entry of its own.
    QTest::newRow("a tab of no one's") << 5 << "" << "general/doc/index";
    // Hovering the setup id field, the device combo or the setup id label names the setup page
    // whatever tab is current, while the device label falls back to the current tab's page.
    QTest::newRow("setup id field") << 3 << "setupId" << "bluetooth/doc/setup_params";
    QTest::newRow("device box") << 0 << "deviceComboBox" << "bluetooth/doc/setup_params";
    QTest::newRow("setup id label") << 4 << "setupIdLabel" << "bluetooth/doc/setup_params";
    QTest::newRow("device label") << 2 << "label_3" << "bluetooth/doc/security";
}

void tst_ProfileWidget::helpPage()
{
    QFETCH(int, tab);
    QFETCH(QString, hovered);
    QFETCH(QString, url);

    ProfileWidget page;
    auto *tabs = child<QTabWidget>(&page, "settingsPages");
    // Adds the extra tab so that index 5 exists.
    tabs->addTab(new QWidget, QStringLiteral("Extra"));
    tabs->setCurrentIndex(tab);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The mouse over the hovered widget, or over the tabs.
    QWidget *under = hovered.isEmpty() ? static_cast<QWidget *>(tabs)
                                       : page.findChild<QWidget *>(hovered);
    QVERIFY(under);
    // The page may be wider than the screen: the hovered widget is brought
    // onto it.
    const QRect screen = page.screen()->geometry();
    // How far right of the screen's centre the hovered widget's centre lies. Example: a centre at
    // x 1500 on a screen centred at 960 moves the page 540 pixels left.
    const int outside = under->mapToGlobal(under->rect().center()).x() - screen.center().x();
    if (outside > 0) {
        page.move(page.x() - outside, page.y());
        // The move completes asynchronously, so the check is retried until the point is on screen.
        QTRY_VERIFY(screen.contains(under->mapToGlobal(under->rect().center())));
    }
    // The page returned below must match the widget under this cursor position.
    QCursor::setPos(under->mapToGlobal(under->rect().center()));
    QCOMPARE(page.helpPage(), url);
}

void tst_ProfileWidget::sizeBarFollowsTheEstimate()
{
    ProfileWidget page;
    page.show();
    auto *bar = child<QProgressBar>(&page, "dataBaseFilled");
    // Computes the estimate as the code generator would, from the current profile, device and
    // hardware settings.
    const auto estimate = [] {
        AttributeServer *profile = AttributeServer::instance();
        CodeGenerator generator(profile->usedVendorBases());
        return generator.estimateSetupSize(profile, DeviceSettings::instance(), HardwareSettings::instance());
    };
    // The default profile's estimate from the start.
    const int fresh = estimate();
    // The default profile must give a usable percentage between 1 and 100.
    QVERIFY(fresh > 0 && fresh <= 100);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->value(), fresh);

    // A profile the setup library refuses hides the bar ...
    DeviceSettings::instance()->minimumConnectionInterval = 100;
    DeviceSettings::instance()->maximumConnectionInterval = 50;
    AttributeServer::instance()->notifyDataChanged();
    QCOMPARE(estimate(), -1);
    QVERIFY(!bar->isVisible());
    // ... until it is accepted again.
    DeviceSettings::instance()->minimumConnectionInterval = 40;
    AttributeServer::instance()->notifyDataChanged();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->value(), estimate());
}

void tst_ProfileWidget::currentConsumptionTabRecalculatesOnlyWhileShown()
{
    ProfileWidget page;
    auto *tabs = child<QTabWidget>(&page, "settingsPages");
    auto *current = page.findChild<CurrentApplication *>();
    QVERIFY(current);
    // Inactive at first, active only while tab 4 is current, and inactive again after switching to
    // any other tab.
    QVERIFY(!current->active);

    tabs->setCurrentIndex(4);
    QVERIFY(current->active);
    QVERIFY(!current->loading);
    tabs->setCurrentIndex(1);
    QVERIFY(!current->active);
    tabs->setCurrentIndex(4);
    QVERIFY(current->active);
    tabs->setCurrentIndex(0);
    QVERIFY(!current->active);
}

void tst_ProfileWidget::leavingThePageClosesTheMenu()
{
    ProfileWidget page;
    QSignalSpy closeMenu(&page, &ProfileWidget::closeMenu);
    // Leaving the page must emit closeMenu exactly once.
    page.widgetLeft();
    QCOMPARE(closeMenu.size(), 1);
}

// QTEST_MAIN supplies main() and the application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ProfileWidget)
#include "tst_profilewidget.moc"
