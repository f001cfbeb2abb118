// The profile tree on the configuration page: the model over the profile
// on the page's view, the limit warning it drives, double clicks and
// context menus passed to the rows, the column floor, and the base UUID
// editor the page runs.
#include "editortestsupport.h"
#include "modeltestsupport.h"
#include "profiletreetestsupport.h"

#include "attributeservermodel.h"
#include "baseuuiddialog.h"
#include "codegenerator.h"
#include "dialogcatcher.h"
#include "profilewidget.h"
#include "profileview.h"

#include "userdatafolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>

using namespace profiletree;
using editortest::child;

namespace {

ProfileView *treeOf(ProfileWidget *page)
{
    return child<ProfileView>(page, "profile");
}

AttributeServerModel *modelOf(ProfileWidget *page)
{
    return qobject_cast<AttributeServerModel *>(treeOf(page)->model());
}

// A right click on the view at a point of its viewport, as the view reports
// it.
void rightClick(ProfileView *view, const QPoint &point)
{
    emit view->customContextMenuRequested(point);
}

// The width no size hint may go below in columns 0 and 2.
int hintWidth()
{
    const QFontMetrics metrics(QApplication::font());
    return metrics.horizontalAdvance(QStringLiteral("mmmm...")) + metrics.horizontalAdvance(QChar(0x2192)) + 10;
}

// The share of the setup memory the profile as it is now fills.
int estimate()
{
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    return generator.estimateSetupSize(profile, DeviceSettings::instance(), HardwareSettings::instance());
}

using PageStep = std::function<void(ProfileWidget *)>;

} // namespace

Q_DECLARE_METATYPE(PageStep)

class tst_ProfileWidgetTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void treeFollowsTheProfile();
    void limitLabel_data();
    void limitLabel();
    void doubleClickEdits_data();
    void doubleClickEdits();
    void contextMenu_data();
    void contextMenu();
    void columnFloor_data();
    void columnFloor();
    void baseUuidEditor();
    void settingsTabsTellTheProfile_data();
    void settingsTabsTellTheProfile();

private:
    std::unique_ptr<FactoryScope> m_scope;
};

void tst_ProfileWidgetTree::init()
{
    // No templates or bases of an earlier run.
    modeltest::removeDataFolder();
    delete BaseUUIDs::instance();
    m_scope = std::make_unique<FactoryScope>();
}

void tst_ProfileWidgetTree::cleanup()
{
    m_scope.reset();
}

// The page's own model over the profile's root row; every change of the
// profile shows every row expanded.
void tst_ProfileWidgetTree::treeFollowsTheProfile()
{
    ProfileWidget page;
    ProfileView *view = treeOf(&page);
    AttributeServerModel *model = modelOf(&page);
    QVERIFY(model);
    QCOMPARE(model->adapterFor(QModelIndex()), rootAdapter());
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), "Air");

    ServiceInstance *service = addService("Sensor", "1810", true);
    CharacteristicInstance *instance = addLocalCharacteristic(service, "Level", 2);
    instance->characteristic()->setUserDescription("Text");
    AttributeServer::instance()->notifyDataChanged();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex characteristic = model->index(0, 0, model->index(0, 0));
    QVERIFY(view->isExpanded(model->index(0, 0)));
    QVERIFY(view->isExpanded(characteristic));
    QCOMPARE(characteristic.siblingAtColumn(1).data().toString(), "Level");
    QCOMPARE(characteristic.data(ItemAdapter::PipeNumbersRole).toString(), "(1) \u2028(2) ");
}

void tst_ProfileWidgetTree::limitLabel_data()
{
    QTest::addColumn<int>("pipes");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<int>("remote");
    QTest::addColumn<QString>("text");

    QTest::newRow("at the limits") << 62 << 62 << 10 << "";
    QTest::newRow("63 pipes") << 63 << 62 << 10 << "Too many pipes. Maximum number of pipes supported is 62.";
    QTest::newRow("63 attributes and 11 remote services")
        << 20 << 63 << 11 << "Too many attributes\r\nToo many remote services";
}

// The model's report of every rebuild reaches the label: shown while the
// profile is over a limit, hidden again once it is not.
void tst_ProfileWidgetTree::limitLabel()
{
    QFETCH(int, pipes);
    QFETCH(int, attributes);
    QFETCH(int, remote);
    QFETCH(QString, text);

    ProfileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *label = child<QLabel>(&page, "errorLabel");
    buildProfile(pipes, attributes, remote);
    AttributeServer::instance()->notifyDataChanged();
    QCOMPARE(label->text(), text);
    QCOMPARE(label->isVisible(), !text.isEmpty());

    AttributeServer::instance()->clear();
    AttributeServer::instance()->notifyDataChanged();
    QVERIFY(label->isHidden());
    QCOMPARE(label->text(), QString());
}

void tst_ProfileWidgetTree::doubleClickEdits_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("nameAfter");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << "Renamed";
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "Sensor";
}

// A double click on a service's row opens its dialog as the user meets it:
// Ok renames the placed service, Cancel leaves it; either closes the
// dialog, and the profile then tells every view. The page starts with the
// built-in default profile, so rows are added once it stands.
void tst_ProfileWidgetTree::doubleClickEdits()
{
    QFETCH(int, button);
    QFETCH(QString, nameAfter);

    ProfileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ProfileView *view = treeOf(&page);
    ServiceInstance *service = addService("Sensor", "1810", true);
    AttributeServer::instance()->notifyDataChanged();
    QSignalSpy changes(AttributeServer::instance(), &AttributeServer::dataChanged);
    DialogCatcher catcher;
    QString fault = QStringLiteral("no dialog");
    catcher.onDialog = [&](QDialog *dialog) {
        auto *name = child<QLineEdit>(dialog, "name");
        name->selectAll();
        QTest::keyClicks(name, "Renamed");
        fault = DialogCatcher::clickButton(dialog, QDialogButtonBox::StandardButton(button));
    };
    const QRect row = view->visualRect(view->model()->index(0, 1));
    QVERIFY(row.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCOMPARE(fault, QString());
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(AttributeServer::instance()->serviceCount(), 1);
    QCOMPARE(service->service()->name(), nameAfter);
    QCOMPARE(view->model()->index(0, 1).data().toString(), nameAfter);
}

void tst_ProfileWidgetTree::contextMenu_data()
{
    QTest::addColumn<bool>("onRow");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<int>("characteristicsLeft");
    QTest::newRow("on a characteristic") << true << QList<bool>{true, true} << 1;
    QTest::newRow("on the empty area") << false << QList<bool>{false, false} << 2;
}

// The menu of the row under the mouse (the root's below the rows), at the
// place of the click; a confirmed deletion removes the row.
void tst_ProfileWidgetTree::contextMenu()
{
    QFETCH(bool, onRow);
    QFETCH(QList<bool>, enabled);
    QFETCH(int, characteristicsLeft);

    ProfileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ProfileView *view = treeOf(&page);
    ServiceInstance *service = addService("Sensor", "1810", true);
    addLocalCharacteristic(service, "First", 1);
    addLocalCharacteristic(service, "Second", 1);
    AttributeServer::instance()->notifyDataChanged();

    const QModelIndex first = view->model()->index(0, 1, view->model()->index(0, 0));
    const QPoint point = onRow ? view->visualRect(first).center() : QPoint(5, view->viewport()->height() - 5);
    QVERIFY(onRow == view->indexAt(point).isValid());
    QSignalSpy changes(AttributeServer::instance(), &AttributeServer::dataChanged);
    DialogCatcher catcher;
    catcher.menuEntry = "Delete";
    catcher.answer = QMessageBox::Yes;
    rightClick(view, point);

    QCOMPARE(catcher.menus.size(), 1);
    QCOMPARE(catcher.menus.first().enabled, enabled);
    QCOMPARE(service->characteristicInstances().size(), characteristicsLeft);
    // The services are sorted again in every case, which rebuilds the tree.
    QVERIFY(changes.count() >= 1);
    QCOMPARE(view->model()->rowCount(view->model()->index(0, 0)), characteristicsLeft);
}

void tst_ProfileWidgetTree::columnFloor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("requested");
    QTest::addColumn<bool>("floored");
    QTest::newRow("pipe column below its hint") << 0 << 40 << true;
    QTest::newRow("air column below its hint") << 2 << 40 << true;
    QTest::newRow("air column wide") << 2 << 300 << false;
    QTest::newRow("name column has no floor") << 1 << 40 << false;
}

// A column of the tree goes no narrower than row 0's size hint; the model
// elides its texts to the width the column has.
void tst_ProfileWidgetTree::columnFloor()
{
    QFETCH(int, column);
    QFETCH(int, requested);
    QFETCH(bool, floored);

    ProfileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ProfileView *view = treeOf(&page);
    ServiceInstance *service = addService("Sensor", "1810", true);
    CharacteristicInstance *instance = addLocalCharacteristic(service, "A characteristic with a long name", 2);
    AttributeServer::instance()->notifyDataChanged();

    QVERIFY(hintWidth() > requested || !floored);
    view->header()->resizeSection(column, requested);
    const int width = floored ? hintWidth() : requested;
    QCOMPARE(view->header()->sectionSize(column), width);
    const QModelIndex cell = view->model()->index(0, column, view->model()->index(0, 0));
    CharacteristicAdapter *adapter = adapterOf(instance);
    if (column == 2)
        QCOMPARE(cell.data().toString(), adapter->text(2, Qt::DisplayRole, width));
    if (column == 0) {
        const int room = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("(mmm)"));
        QCOMPARE(cell.data().toString(), adapter->text(0, Qt::DisplayRole, width - room));
    }
    if (column == 1)
        QCOMPARE(cell.data().toString(), "A characteristic with a long name");
}

// The page runs the editor over the shared base list with itself as
// parent; the list is written when it closes.
void tst_ProfileWidgetTree::baseUuidEditor()
{
    ProfileWidget page;
    DialogCatcher catcher;
    QWidget *parentSeen = nullptr;
    QStringList faults;
    catcher.onDialog = [&](QDialog *dialog) {
        if (auto *editor = qobject_cast<BaseUUIDDialog *>(dialog)) {
            parentSeen = editor->parentWidget();
            faults << DialogCatcher::clickOn(editor->findChild<QPushButton *>("addNewButton"))
                   << DialogCatcher::endWith(editor, editor->findChild<QPushButton *>("closeButton"));
        } else {
            dialog->reject();
        }
    };
    page.edit128BitBaseUUIDs();
    QCOMPARE(faults, (QStringList{QString(), QString()}));
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().title, "128-bit base UUIDs");
    QCOMPARE(parentSeen, &page);
    QCOMPARE(BaseUUIDs::instance()->list().size(), 2);
    QVERIFY(editortest::readFile(userDataFolder() + "baseUUIDs.xml").contains("Custom base 1"));
}

void tst_ProfileWidgetTree::settingsTabsTellTheProfile_data()
{
    // What the user does on the tabs, and the pipes of the characteristic
    // in the tree afterwards.
    QTest::addColumn<PageStep>("step");
    QTest::addColumn<QString>("pipes");

    const auto tick = [](const char *name, bool on) {
        return [=](ProfileWidget *page) { child<QCheckBox>(page, name)->setChecked(on); };
    };
    const PageStep pipeOnName = [=](ProfileWidget *page) {
        tick("writableDeviceName", true)(page);
        tick("setLocalPipeOnDeviceNameCheckBox", true)(page);
    };
    const QString first = QStringLiteral("(1) \u2028(2) ");
    const QString second = QStringLiteral("(2) \u2028(3) ");
    QTest::newRow("GAP: a pipe on the device name") << pipeOnName << second;
    QTest::newRow("GAP: the name no longer writable")
        << PageStep([=](ProfileWidget *page) {
               pipeOnName(page);
               tick("writableDeviceName", false)(page);
           })
        << first;
    QTest::newRow("revision C: no writable name, no pipe on it")
        << PageStep([=](ProfileWidget *page) {
               pipeOnName(page);
               child<QComboBox>(page, "deviceComboBox")->setCurrentIndex(0);
           })
        << first;
    QTest::newRow("GAP: a longer name, writable to 20 bytes")
        << PageStep([=](ProfileWidget *page) {
               child<QLineEdit>(page, "deviceName")->setText(QStringLiteral("A much longer name"));
               tick("writableDeviceName", true)(page);
               child<QSpinBox>(page, "maxDeviceNameSize")->setValue(20);
           })
        << first;
    QTest::newRow("security: required")
        << PageStep([](ProfileWidget *page) { child<QComboBox>(page, "deviceSecurity")->setCurrentIndex(1); })
        << first;
    QTest::newRow("hardware: initial TX power")
        << PageStep([](ProfileWidget *page) { child<QComboBox>(page, "initTxPower")->setCurrentIndex(0); })
        << first;
}

// The settings tabs write into the GAP and hardware settings, which the
// profile reads: each change reaches the tree (the device name's pipe
// comes first) and the setup-memory bar at once.
void tst_ProfileWidgetTree::settingsTabsTellTheProfile()
{
    QFETCH(PageStep, step);
    QFETCH(QString, pipes);

    ProfileWidget page;
    child<QComboBox>(&page, "deviceComboBox")->setCurrentIndex(1);
    ServiceInstance *service = addService("Sensor", "1810", true);
    addLocalCharacteristic(service, "Level", 2);
    AttributeServer::instance()->notifyDataChanged();
    AttributeServerModel *model = modelOf(&page);
    auto *bar = child<QProgressBar>(&page, "dataBaseFilled");
    QCOMPARE(model->index(0, 0, model->index(0, 0)).data(ItemAdapter::PipeNumbersRole).toString(),
             QStringLiteral("(1) \u2028(2) "));
    const int before = estimate();
    QCOMPARE(bar->value(), before);

    // What each telling shows: the profile as it is then.
    QList<int> told;
    connect(AttributeServer::instance(), &AttributeServer::dataChanged, &page, [&] { told << estimate(); });
    step(&page);

    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last(), estimate());
    QCOMPARE(bar->value(), estimate());
    QCOMPARE(model->index(0, 0, model->index(0, 0)).data(ItemAdapter::PipeNumbersRole).toString(), pipes);
}

QTEST_MAIN(tst_ProfileWidgetTree)
#include "tst_profilewidgettree.moc"
