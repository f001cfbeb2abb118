// The profile tree model: its shape under QAbstractItemModelTester while the
// profile changes, the limit flags, the pipe numbering, headers, data roles,
// a column's texts announced in every row, and the editing actions it
// passes to the rows.
#include "profiletreetestsupport.h"

#include "attributeservermodel.h"
#include "attributeserverproxymodel.h"
#include "dialogcatcher.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QMimeData>
#include <QtTest>

using namespace profiletree;
using profiletest::uuid;

namespace {

using Errors = QenB7Globals::ErrorsInAttributeServerModel;

// Every model in these tests reads the same profile through rootAdapter(). Passing true builds the
// current-consumption page's model, whose headers, resets and reporting differ, as headers() and
// currentConsumptionMode() check.
std::unique_ptr<AttributeServerModel> profileModel(bool currentConsumption = false)
{
    return std::make_unique<AttributeServerModel>(rootAdapter(), currentConsumption);
}

// The flags of every errorMessage the model sends.
struct ErrorRecorder
{
    // Each errorMessage appends its flags as a plain int, in arrival order and with repeats kept.
    // A test can then compare the whole sequence, for example QList<int>{errors} for exactly one
    // report.
    explicit ErrorRecorder(AttributeServerModel *model)
    {
        QObject::connect(model, &AttributeServerModel::errorMessage,
                         [this](Errors errors) { received.append(int(errors)); });
    }
    // Stays empty until the model reports, so a slot that expects silence checks isEmpty().
    QList<int> received;
};

// A remote service listed before two local ones; pipes on characteristics
// and descriptors on both sides.
struct MixedProfile
{
    // The remote service is added first, so it comes first in the profile's list even though
    // numbering_data expects its two pipes to be numbered after the four local ones.
    MixedProfile()
    {
        remote = addService("Remote", "1820", false);
        CharacteristicInstance *remoteCharacteristic =
            profiletest::addCharacteristic(remote, "R", uuid("2a10"), G::Notify);
        profiletest::addDescriptor(remoteCharacteristic, "RD", uuid("2906"), G::Read);
        local = addService("Local", "1821", true);
        CharacteristicInstance *first = profiletest::addCharacteristic(local, "A", uuid("2a11"), G::Notify | G::Indicate);
        profiletest::addDescriptor(first, "AD", uuid("2907"), G::Write);
        profiletest::addCharacteristic(local, "B", uuid("2a12"), G::Notify);
        profiletest::addCharacteristic(local, "Empty", uuid("2a13"), G::NoProperties);
    }

    // Listed first in the profile, as numbering() checks with indexOfService.
    ServiceInstance *remote;
    // Holds two characteristics with pipe properties, one descriptor and one characteristic with
    // no properties at all.
    ServiceInstance *local;
};

} // namespace

// Each slot builds its own profile inside the FactoryScope made by init(), so no profile state
// carries over between slots or data rows.
class tst_AttributeServerModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modelTester();
    void limits_data();
    void limits();
    void numbering_data();
    void numbering();
    void headers_data();
    void headers();
    void sizeHints();
    void displayWidths();
    void currentConsumptionMode();
    void columnChanged_data();
    void columnChanged();
    void flagsAndMimeTypes();
    void contextMenu_data();
    void contextMenu();
    void editTellsTheProfile();
    void dropOnRoot();

private:
    // Made afresh in init() and dropped in cleanup(), so each slot and each data row starts from
    // an empty profile.
    std::unique_ptr<FactoryScope> m_scope;
};

void tst_AttributeServerModel::init()
{
    m_scope = std::make_unique<FactoryScope>();
}

void tst_AttributeServerModel::cleanup()
{
    m_scope.reset();
}

// The profile model and the local and remote check lists over it stay
// consistent while every kind of row comes and goes.
void tst_AttributeServerModel::modelTester()
{
    auto model = profileModel();
    QList<ServiceInstance *> chosen;
    // Both proxies share the chosen list. The bool picks local (true) or remote (false) services,
    // as the counts 2 and 1 after the sort confirm.
    AttributeServerProxyModel localList(nullptr, AttributeServer::instance(), true, &chosen);
    localList.setSourceModel(model.get());
    AttributeServerProxyModel remoteList(nullptr, AttributeServer::instance(), false, &chosen);
    remoteList.setSourceModel(model.get());
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    // The testers are attached before the first change, so every insertion, removal and reset
    // below is checked as it happens.
    QAbstractItemModelTester profileTester(model.get(), mode);
    QAbstractItemModelTester localTester(&localList, mode);
    QAbstractItemModelTester remoteTester(&remoteList, mode);

    AttributeServer *profile = AttributeServer::instance();
    ServiceInstance *battery = addService("Battery", "180f", true);
    ServiceInstance *sensor = addService("Sensor", "1810", true);
    ServiceInstance *peer = addService("Peer", "1811", false);
    CharacteristicInstance *level = profiletest::addCharacteristic(battery, "Level", uuid("2a19"), G::Notify);
    CharacteristicInstance *reading = profiletest::addCharacteristic(sensor, "Reading", uuid("2a1c"), G::Indicate);
    profiletest::addCharacteristic(peer, "Remote", uuid("2a1d"), G::Read | G::Write);
    // Sensor now includes Battery; the QVERIFY requires the profile to accept it, and the testers
    // must follow the change.
    QVERIFY(sensor->setIncludedServices({battery}));
    // Sorting reorders the top-level rows, which the testers see as well.
    profile->sortServices();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(localList.rowCount(), 2);
    QCOMPARE(remoteList.rowCount(), 1);

    // A presentation format, a user description and one descriptor give Reading the three child
    // rows counted below.
    reading->characteristic()->setUsePresentationFormat(true);
    reading->characteristic()->setUserDescription("Text");
    ProfileDescriptor *descriptor = profiletest::addDescriptor(reading, "D", uuid("2906"), G::Read);
    profile->notifyDataChanged();
    const QModelIndex readingIndex = indexOfAdapter(model.get(), adapterOf(reading));
    QVERIFY(readingIndex.isValid());
    QCOMPARE(model->rowCount(readingIndex), 3);
    // Children hang only off column 0; the same row's column 1 reports none.
    QCOMPARE(model->rowCount(readingIndex.siblingAtColumn(1)), 0);

    // The descriptor leaves the characteristic before it is deleted, and the notify after it lets
    // the model drop its row.
    reading->characteristic()->removeProfileDescriptor(descriptor);
    delete descriptor;
    reading->characteristic()->setUserDescription(QString());
    profile->notifyDataChanged();
    // Level goes the same way, and the include is dropped, so nothing ties Battery to Sensor
    // before Battery is removed.
    battery->removeCharacteristicInstance(level);
    delete level;
    QVERIFY(sensor->setIncludedServices({}));
    profile->notifyDataChanged();
    // removeServiceAt takes a position, so each index is looked up right before its removal;
    // removing Battery shifts Peer's position.
    QVERIFY(profile->removeServiceAt(profile->indexOfService(battery)));
    QVERIFY(profile->removeServiceAt(profile->indexOfService(peer)));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(remoteList.rowCount(), 0);
    // clear() empties the profile and leaves no rows.
    profile->clear();
    QCOMPARE(model->rowCount(), 0);
}

void tst_AttributeServerModel::limits_data()
{
    // The rows place the limits at 62 pipes, 62 attributes and 10 remote services. One more of any
    // of them sets its flag, and several excesses are ORed into one report.
    QTest::addColumn<int>("pipes");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<int>("remote");
    QTest::addColumn<bool>("deviceNamePipe");
    QTest::addColumn<int>("errors");

    QTest::newRow("empty") << 0 << 0 << 0 << false << int(G::NoErrors);
    QTest::newRow("all at the limits") << 62 << 62 << 10 << false << int(G::NoErrors);
    QTest::newRow("63 pipes") << 63 << 62 << 10 << false << int(G::TooManyPipes);
    QTest::newRow("63 attributes") << 62 << 63 << 10 << false << int(G::TooManyAttributes);
    QTest::newRow("11 remote services") << 62 << 62 << 11 << false << int(G::TooManyRemoteServices);
    QTest::newRow("63 pipes and 11 remote") << 63 << 20 << 11 << false
                                           << int(G::TooManyPipes | G::TooManyRemoteServices);
    QTest::newRow("everything over") << 70 << 63 << 12 << false
                                     << int(G::TooManyPipes | G::TooManyRemoteServices | G::TooManyAttributes);
    // The device name pipe counts as a pipe: 61 + 1 = 62 passes, while 62 + 1 = 63 sets
    // TooManyPipes even though the attributes stay within the limit.
    QTest::newRow("device name makes 62") << 61 << 61 << 0 << true << int(G::NoErrors);
    QTest::newRow("device name makes 63") << 62 << 62 << 0 << true << int(G::TooManyPipes);
}

// Each change of the profile renumbers and reports the limits once, also
// when nothing is over.
void tst_AttributeServerModel::limits()
{
    QFETCH(int, pipes);
    QFETCH(int, attributes);
    QFETCH(int, remote);
    QFETCH(bool, deviceNamePipe);
    QFETCH(int, errors);

    // Set before the profile is built and numbered, so the extra pipe is in the count.
    DeviceSettings::instance()->setLocalPipeOnDeviceName(deviceNamePipe);
    buildProfile(pipes, attributes, remote);
    auto model = profileModel();
    ErrorRecorder recorder(model.get());
    // The spy starts after the model is made, so only the reset caused by the notify below is
    // counted.
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    AttributeServer::instance()->notifyDataChanged();
    // Exactly one report per change, including NoErrors for the empty profile.
    QCOMPARE(recorder.received, QList<int>{errors});
    QCOMPARE(resets.count(), 1);
    // numberPipes() returns how many pipes it numbered. For example, 62 pipes plus the device name
    // pipe make 63.
    QCOMPARE(model->numberPipes(), pipes + (deviceNamePipe ? 1 : 0));
    QCOMPARE(pipeNumbers().size(), pipes + (deviceNamePipe ? 1 : 0));
}

void tst_AttributeServerModel::numbering_data()
{
    // Without the device name pipe, the four local pipes take 1 to 4 and the two remote pipes take
    // 5 and 6. With it, the device name pipe is listed first with 1 and every other number moves
    // up by one, giving {1, 6, 7, 2, 3, 4, 5}.
    QTest::addColumn<bool>("deviceNamePipe");
    QTest::addColumn<QList<int>>("numbers");
    // In list order: the remote characteristic and its descriptor, then
    // the local ones; local pipes come first all the same.
    QTest::newRow("from 1") << false << QList<int>{5, 6, 1, 2, 3, 4};
    QTest::newRow("after the device name") << true << QList<int>{1, 6, 7, 2, 3, 4, 5};
}

// The model's walk over the rows and the profile's own walk (which the
// generator uses) give every pipe the same number.
void tst_AttributeServerModel::numbering()
{
    QFETCH(bool, deviceNamePipe);
    QFETCH(QList<int>, numbers);

    DeviceSettings::instance()->setLocalPipeOnDeviceName(deviceNamePipe);
    MixedProfile profile;
    // The remote service is first in the list, so local-first numbering cannot come from list
    // order alone.
    QCOMPARE(AttributeServer::instance()->indexOfService(profile.remote), 0);
    auto model = profileModel();
    // The model's own walk numbers the pipes and returns how many it gave out.
    QCOMPARE(model->numberPipes(), numbers.size());
    QCOMPARE(pipeNumbers(), numbers);

    // Every characteristic's first pipe is moved to 40, so the profile's walk below must write
    // every number itself instead of finding them already right.
    for (ServiceInstance *service : {profile.remote, profile.local}) {
        for (CharacteristicInstance *instance : service->characteristicInstances())
            instance->setFirstPipeNumber(40);
    }
    QVERIFY(pipeNumbers() != numbers);
    // The profile's own walk must restore exactly the numbers the model gave.
    AttributeServer::instance()->numberPipes();
    QCOMPARE(pipeNumbers(), numbers);
}

void tst_AttributeServerModel::headers_data()
{
    QTest::addColumn<bool>("currentConsumption");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("header");

    // Only horizontal display-role requests for sections 0 to 3 have text; the other rows expect
    // an invalid QVariant.
    const int horizontal = Qt::Horizontal;
    const int display = Qt::DisplayRole;
    const QStringList profile{"Pipe", "Local", "Air", "Remote"};
    const QStringList current{"Attribute", "Gatt procedure", "Period", "Enabled"};
    for (int section = 0; section < 4; ++section) {
        QTest::addRow("profile %d", section) << false << section << horizontal << display << QVariant(profile[section]);
        QTest::addRow("current %d", section) << true << section << horizontal << display << QVariant(current[section]);
    }
    QTest::newRow("section 4") << false << 4 << horizontal << display << QVariant();
    QTest::newRow("section -1") << true << -1 << horizontal << display << QVariant();
    QTest::newRow("vertical") << false << 0 << int(Qt::Vertical) << display << QVariant();
    QTest::newRow("tool tip") << false << 0 << horizontal << int(Qt::ToolTipRole) << QVariant();
    QTest::newRow("edit role") << true << 1 << horizontal << int(Qt::EditRole) << QVariant();
}

void tst_AttributeServerModel::headers()
{
    QFETCH(bool, currentConsumption);
    QFETCH(int, section);
    QFETCH(int, orientation);
    QFETCH(int, role);
    QFETCH(QVariant, header);
    auto model = profileModel(currentConsumption);
    QCOMPARE(model->headerData(section, Qt::Orientation(orientation), role), header);
    // Both modes have four columns.
    QCOMPARE(model->columnCount(), 4);
}

// One line per pipe, and at least one.
void tst_AttributeServerModel::sizeHints()
{
    ServiceInstance *service = addService("Sensor", "1810", true);
    CharacteristicInstance *three = addLocalCharacteristic(service, "Three", 3);
    CharacteristicInstance *none = addLocalCharacteristic(service, "None", 0);
    auto model = profileModel();
    const QModelIndex threeIndex = indexOfAdapter(model.get(), adapterOf(three));
    const QModelIndex noneIndex = indexOfAdapter(model.get(), adapterOf(none));

    // Width is the advance of "mmmm..." plus one more character plus 10. One line is the font
    // height plus 3, so a three-pipe row is 3 × (height + 3) high and a row without pipes is still
    // one line.
    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.horizontalAdvance("mmmm...") + metrics.horizontalAdvance(QChar(0x2192)) + 10;
    const int line = metrics.height() + 3;
    for (int column : {0, 2}) {
        QCOMPARE(threeIndex.siblingAtColumn(column).data(Qt::SizeHintRole).toSize(), QSize(width, 3 * line));
        QCOMPARE(noneIndex.siblingAtColumn(column).data(Qt::SizeHintRole).toSize(), QSize(width, line));
    }
    // Columns 1 and 3 give no size hint, leaving the view's own sizing.
    QVERIFY(!threeIndex.siblingAtColumn(1).data(Qt::SizeHintRole).isValid());
    QVERIFY(!threeIndex.siblingAtColumn(3).data(Qt::SizeHintRole).isValid());
    // The service row is one line high.
    QCOMPARE(model->index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(width, line));
}

// Column 0 keeps room for the number; columns 1 and 3 are never elided.
void tst_AttributeServerModel::displayWidths()
{
    ServiceInstance *service = addService("Sensor", "1810", true);
    CharacteristicInstance *instance = profiletest::addCharacteristic(
        service, "A characteristic with a long name", uuid("2a1c"), G::Indicate | G::WriteWithoutResponse);
    auto model = profileModel();
    // Numbering first gives the characteristic's two pipes (Indicate and WriteWithoutResponse) the
    // numbers that PipeNumbersRole shows below.
    model->numberPipes();
    const QModelIndex index = indexOfAdapter(model.get(), adapterOf(instance));
    CharacteristicAdapter *adapter = adapterOf(instance);
    const QFontMetrics metrics(QApplication::font());
    // Column 0 keeps room for the pipe number; only the width beyond room is offered to the
    // adapter for the text.
    const int room = metrics.horizontalAdvance("(mmm)");

    QCOMPARE(index.data().toString(), adapter->text(0, Qt::DisplayRole, -1));
    // A width of room + 20 leaves 20 pixels, so the model asks the adapter for text fitted to 20.
    model->setColumnWidth(0, room + 20);
    QCOMPARE(index.data().toString(), adapter->text(0, Qt::DisplayRole, 20));
    QVERIFY(index.data().toString() != adapter->text(0, Qt::DisplayRole, -1));
    // With less than room left, the model passes -1 and the adapter returns the full text.
    model->setColumnWidth(0, room - 1);
    QCOMPARE(index.data().toString(), adapter->text(0, Qt::DisplayRole, -1));
    // Tool tips and the branch numbers are never cut.
    model->setColumnWidth(0, room + 20);
    QCOMPARE(index.data(Qt::ToolTipRole).toString(), adapter->text(0, Qt::ToolTipRole, -1));
    QCOMPARE(index.data(ItemAdapter::PipeNumbersRole).toString(), "(1) \u2028(2) ");

    // Column 2 reserves nothing, so its whole width of 30 goes to the adapter.
    model->setColumnWidth(2, 30);
    QCOMPARE(index.siblingAtColumn(2).data().toString(), adapter->text(2, Qt::DisplayRole, 30));
    QVERIFY(index.siblingAtColumn(2).data().toString() != adapter->text(2, Qt::DisplayRole, -1));
    // Columns 1 and 3 at only 10 pixels still return the full name.
    model->setColumnWidth(1, 10);
    model->setColumnWidth(3, 10);
    QCOMPARE(index.siblingAtColumn(1).data().toString(), "A characteristic with a long name");

    QCOMPARE(index.siblingAtColumn(1).data(Qt::DecorationRole).value<QPixmap>().toImage(),
             QPixmap(":icons/characteristic.png").toImage());
    // Roles the model does not serve come back invalid, and so does any role asked of the root.
    QVERIFY(!index.data(Qt::CheckStateRole).isValid());
    QVERIFY(!index.data(Qt::EditRole).isValid());
    QVERIFY(!index.data(Qt::FontRole).isValid());
    QVERIFY(!model->data(QModelIndex(), Qt::DisplayRole).isValid());
}

// The current-consumption page's model resets on every change, and
// neither renumbers nor reports limits.
void tst_AttributeServerModel::currentConsumptionMode()
{
    // Over every limit, so a model that reported limits would emit errors here; the recorder
    // staying empty shows that this mode does not.
    buildProfile(70, 63, 11);
    auto model = profileModel(true);
    ErrorRecorder recorder(model.get());
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    // Numbers the pipes first and then moves every local first pipe to 5. The notify leaves them
    // at 5, because this model does not renumber.
    AttributeServer::instance()->numberPipes();
    const QList<int> numbers = pipeNumbers();
    for (ServiceInstance *service : AttributeServer::instance()->localServices()) {
        for (CharacteristicInstance *instance : service->characteristicInstances())
            instance->setFirstPipeNumber(5);
    }
    AttributeServer::instance()->notifyDataChanged();
    QCOMPARE(resets.count(), 1);
    QVERIFY(recorder.received.isEmpty());
    QVERIFY(pipeNumbers() != numbers);
}

void tst_AttributeServerModel::columnChanged_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rows");

    // Two services, each with its characteristics below.
    for (int column : {0, 2, 3})
        QTest::addRow("column %d", column) << column << 6;
    // There are four columns (0 to 3), so 4 and -1 announce nothing. Each real column covers six
    // rows: two services and four characteristics (R, A, B and Empty).
    QTest::newRow("no such column") << 4 << 0;
    QTest::newRow("no column at all") << -1 << 0;
}

// Every row of the column is announced, in one range per parent, and
// nothing else; the rows stay.
void tst_AttributeServerModel::columnChanged()
{
    QFETCH(int, column);
    QFETCH(int, rows);

    MixedProfile profile;
    auto model = profileModel(true);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

    model->columnChanged(column);

    // Announcing a column must not reset the model, since a reset would drop every persistent
    // index.
    QCOMPARE(resets.count(), 0);
    QSet<QPersistentModelIndex> announced;
    // Each dataChanged range is checked to cover only the given column, then expanded row by row.
    for (const QList<QVariant> &arguments : changes) {
        const auto topLeft = arguments.at(0).value<QModelIndex>();
        const auto bottomRight = arguments.at(1).value<QModelIndex>();
        QCOMPARE(topLeft.column(), column);
        QCOMPARE(bottomRight.column(), column);
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            announced.insert(topLeft.siblingAtRow(row));
    }
    QSet<QPersistentModelIndex> expected;
    // collect walks the whole tree through column 0 parents and expects the given column of every
    // row when that column exists, and nothing otherwise. Comparing sets catches both missing and
    // extra rows.
    const std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            if (column >= 0 && column < model->columnCount())
                expected.insert(model->index(row, column, parent));
            collect(model->index(row, 0, parent));
        }
    };
    collect(QModelIndex());
    QCOMPARE(announced, expected);
    QCOMPARE(announced.size(), rows);
}

void tst_AttributeServerModel::flagsAndMimeTypes()
{
    addService("Sensor", "1810", true);
    auto model = profileModel();
    // Column 1 of a service row can be selected and dropped onto but is not editable, and setData
    // below is refused.
    QCOMPARE(model->flags(model->index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    // The root only takes drops.
    QCOMPARE(model->flags(QModelIndex()), Qt::ItemIsDropEnabled);
    QCOMPARE(model->mimeTypes(), (QStringList{"X-KV/X-Service", "X-KV/X-Characteristics"}));
    QCOMPARE(model->adapterFor(QModelIndex()), rootAdapter());
    // With a single service, row 1 is out of range; column 4 is too, since there are four columns.
    QVERIFY(!model->index(1, 0).isValid());
    QVERIFY(!model->index(0, 4).isValid());
    QVERIFY(!model->parent(model->index(0, 0)).isValid());
    QVERIFY(!model->setData(model->index(0, 1), "x", Qt::EditRole));
}

// Sensor has First and Second, and Vendor has none. Deleting First leaves 1 characteristic,
// deleting Sensor leaves 1 service, Edit changes no counts, and the empty area's entries are
// disabled, so nothing is removed.
void tst_AttributeServerModel::contextMenu_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("characteristicsLeft");
    QTest::addColumn<int>("servicesLeft");

    QTest::newRow("delete characteristic") << "characteristic" << "Delete" << 1 << 2;
    QTest::newRow("edit characteristic") << "characteristic" << "Edit" << 2 << 2;
    QTest::newRow("delete service") << "service" << "Delete" << 0 << 1;
    QTest::newRow("empty area") << "none" << "Delete" << 2 << 2;
}

// Whatever the menu gives, the services are sorted again last; a
// deletion renumbers and rebuilds first.
void tst_AttributeServerModel::contextMenu()
{
    QFETCH(QString, row);
    QFETCH(QString, entry);
    QFETCH(int, characteristicsLeft);
    QFETCH(int, servicesLeft);

    ServiceInstance *sensor = addService("Sensor", "1810", true);
    ServiceInstance *vendor = addService("Vendor", "1900", true);
    CharacteristicInstance *first = addLocalCharacteristic(sensor, "First", 2);
    addLocalCharacteristic(sensor, "Second", 1);
    // Vendor specific once placed: only a new sort moves it ahead of the
    // Bluetooth services.
    vendor->service()->setUuid(profiletest::uuid("1900", profiletest::addVendorBase()));
    // Vendor is still at 1 before the menu, so finding it at 0 afterwards shows that the menu
    // sorted.
    QCOMPARE(AttributeServer::instance()->serviceAt(1), vendor);
    auto model = profileModel();
    // Sensor's three pipes are numbered before the menu opens, so the deletion rows can show them
    // renumbered.
    model->numberPipes();

    const QMap<QString, QModelIndex> indexes{{"characteristic", indexOfAdapter(model.get(), adapterOf(first))},
                                             {"service", indexOfAdapter(model.get(), adapterOf(sensor))},
                                             {"none", QModelIndex()}};
    QSignalSpy changes(AttributeServer::instance(), &AttributeServer::dataChanged);
    ErrorRecorder recorder(model.get());
    // The catcher picks entry from the menu and answers Yes to any question.
    DialogCatcher catcher;
    catcher.menuEntry = entry;
    catcher.answer = QMessageBox::Yes;
    model->showContextMenu(indexes.value(row), QPoint(10, 10));

    QCOMPARE(catcher.menus.size(), 1);
    if (row == "none")
        QCOMPARE(catcher.menus.first().enabled, (QList<bool>{false, false}));
    // The profile emits at least one dataChanged and the model at least one limits report, even
    // when the empty area's menu removes nothing.
    QVERIFY(changes.count() >= 1);
    QVERIFY(!recorder.received.isEmpty());
    QCOMPARE(AttributeServer::instance()->serviceCount(), servicesLeft);
    QCOMPARE(AttributeServer::instance()->serviceAt(0), vendor);
    // Only when Sensor survives; deleting First leaves Second as its first characteristic.
    if (servicesLeft == 2) {
        QCOMPARE(sensor->characteristicInstances().size(), characteristicsLeft);
        // The remaining pipes are numbered from 1 again.
        QCOMPARE(sensor->characteristicInstances().first()->pipes().first().number(), 1);
    }
}

void tst_AttributeServerModel::editTellsTheProfile()
{
    ServiceInstance *sensor = addService("Sensor", "1810", true);
    auto model = profileModel();
    QSignalSpy changes(AttributeServer::instance(), &AttributeServer::dataChanged);
    // The service dialog that opens is cancelled.
    DialogCatcher catcher;
    QString cancel;
    catcher.onDialog = [&cancel](QDialog *dialog) {
        cancel = DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
    };
    QWidget parent;
    // Editing a service row opens one dialog, which the catcher cancels, and the profile still
    // emits dataChanged once.
    model->edit(model->index(0, 1), &parent);
    QCOMPARE(cancel, QString());
    QCOMPARE(changes.count(), 1);
    // An invalid index with no parent widget opens no dialog, yet the profile emits again.
    model->edit(QModelIndex(), nullptr);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(catcher.dialogs.size(), 1);
    // Sensor is still first, so the edits moved nothing.
    QCOMPARE(AttributeServer::instance()->serviceAt(0), sensor);
}

// The drop renumbers the pipes under an arrow cursor, which goes again.
void tst_AttributeServerModel::dropOnRoot()
{
    ServiceInstance *sensor = addService("Sensor", "1810", true);
    CharacteristicInstance *instance = addLocalCharacteristic(sensor, "C", 2);
    // Starting at 30 instead of 1 makes the drop's renumbering visible.
    instance->setFirstPipeNumber(30);
    auto model = profileModel();
    QMimeData data;
    data.setData("X-KV/X-Service", liveServicePayload());
    // canDropOnRoot accepts the same payload with 3 and refuses it with 2.
    QVERIFY(model->canDropOnRoot(&data, 3));
    QVERIFY(!model->canDropOnRoot(&data, 2));
    QVERIFY(model->dropOnRoot(&data, 1));
    QCOMPARE(pipeNumbers(), (QList<int>{1, 2}));
    // No override cursor is left once the drop returns.
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(tst_AttributeServerModel)
#include "tst_attributeservermodel.moc"
