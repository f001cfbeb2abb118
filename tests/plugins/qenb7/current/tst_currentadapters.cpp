// The rows of the current-consumption trees on a fixture profile with every
// pipe type: their texts, flags, check states and edit data per column for
// local and remote rows, how enabling and editing a period reaches the
// profile, the period an enabled row shows at the connection interval, the
// tree each side shows through the profile tree's model, and the period
// column's spin box delegate.
#include "currenttestsupport.h"

#include "attributeservermodel.h"
#include "spinboxdelegate.h"

#include <QAbstractItemModelTester>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

using namespace currenttest;

namespace {

// Arrow characters in the procedure column's texts: in the texts rows the right arrow follows the
// procedure name ("Notify", "Write", "Read" on the local characteristic), and the left arrow comes
// before "Read" on the remote RX_REQ row.
const QString arrowRight(QChar(0x2192));
const QString arrowLeft(QChar(0x2190));

// A row of the fixture profile by name.
ItemAdapter *rowNamed(const Profile &profile, const QString &name)
{
    // Each entry is a lambda that captures the profile by reference, so only the row that is asked
    // for is looked up. This means pipeAdapterOf can end the run with qFatal only for a row a test
    // actually uses.
    const QMap<QString, std::function<ItemAdapter *()>> rows{
            {"local service", [&] { return dynamic_cast<ItemAdapter *>(profile.local->currentAdapter()); }},
            {"remote service", [&] { return dynamic_cast<ItemAdapter *>(profile.remote->currentAdapter()); }},
            {"local characteristic", [&] { return currentAdapterOf(profile.sensor); }},
            {"remote characteristic", [&] { return currentAdapterOf(profile.peer); }},
            {"local TX", [&] { return pipeAdapterOf(profile.sensor, Pipe::Tx); }},
            {"local SET", [&] { return pipeAdapterOf(profile.config, Pipe::Set); }},
            {"local broadcast", [&] { return pipeAdapterOf(profile.control, Pipe::TxBroadcast); }},
            {"remote RX_REQ", [&] { return pipeAdapterOf(profile.peer, Pipe::RxReq); }},
            {"remote TX_ACK", [&] { return pipeAdapterOf(profile.peer, Pipe::TxAck); }},
    };
    // For a name not in the map, value() returns an empty std::function, and calling it throws
    // std::bad_function_call. A misspelt row name in the data tables therefore ends that test with
    // an exception.
    return rows.value(name)();
}

// The period the profile holds for the row: a pipe's, or a characteristic's
// read period.
double storedPeriod(ItemAdapter *row)
{
    // Pipe rows are told apart by dynamic_cast. Every other row given here is taken to be a
    // characteristic row, whose stored period is its read period; the storedPeriods rows are only
    // pipe or characteristic rows.
    if (auto *pipe = dynamic_cast<CurrentPipeAdapter *>(row))
        return pipe->pipe().period();
    return static_cast<CurrentCharacteristicAdapter *>(row)->characteristicInstance()->readPeriod;
}

// Writes a period into the profile beside the row, as a load would, without going through setData.
// For a pipe row this goes through the pipe the row returns; for a characteristic row it writes
// readPeriod.
void storePeriod(ItemAdapter *row, double period)
{
    if (auto *pipeRow = dynamic_cast<CurrentPipeAdapter *>(row)) {
        Pipe pipe = pipeRow->pipe();
        pipe.setPeriod(period);
    } else {
        static_cast<CurrentCharacteristicAdapter *>(row)->characteristicInstance()->readPeriod = period;
    }
}

} // namespace

// Each test function runs on a fresh fixture profile built in init(), inside its own adapter
// factory scope, and the connection interval is reset in cleanup().
class tst_CurrentAdapters : public QObject
{
    Q_OBJECT

private slots:
    // The scope is made before buildProfile, because the profile must be built while a
    // profiletree::FactoryScope is held.
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void flagsCheckStateAndEditData_data();
    void flagsCheckStateAndEditData();
    void storedPeriods_data();
    void storedPeriods();
    void rowsStartFromTheStoredPeriods();
    void eachSideListsItsOwnServices();
    void rebuiltPipesGiveNewRows();
    void renumberedPipesKeepTheirRows();
    void delegate_data();
    void delegate();

private:
    // Held by pointer so that cleanup() and rowsStartFromTheStoredPeriods can end the scope and
    // open a new one in the middle of a test.
    std::unique_ptr<profiletree::FactoryScope> m_scope;
    // The pointers inside belong to the profile of the current scope. After m_scope is reset they
    // must not be used.
    Profile m_profile;
};

void tst_CurrentAdapters::init()
{
    m_scope.reset(new profiletree::FactoryScope);
    m_profile = buildProfile();
}

// The scope ends first and the CurrentInput instance is deleted after it.
void tst_CurrentAdapters::cleanup()
{
    m_scope.reset();
    // The next test starts from the default connection interval.
    delete CurrentInput::instance();
}

void tst_CurrentAdapters::texts_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");  // "#TYPE" stands for the pipe number of that row

    const int display = Qt::DisplayRole;
    const int numbers = ItemAdapter::PipeNumbersRole;
    QTest::newRow("service name") << "local service" << 0 << display << "Sensor service";
    QTest::newRow("service, other column") << "local service" << 1 << display << "";
    QTest::newRow("remote service name") << "remote service" << 0 << display << "Peer service";
    QTest::newRow("local characteristic name") << "local characteristic" << 0 << display << "Sensor";
    QTest::newRow("local characteristic procedure")
            << "local characteristic" << 1 << display << QString("Read " + arrowRight);
    // An enabled-or-not row that has never been set shows 60000 ms, the default that the period
    // column starts from.
    QTest::newRow("local characteristic period") << "local characteristic" << 2 << display << "60000 ms";
    QTest::newRow("local characteristic enabled column") << "local characteristic" << 3 << display << "";
    // The name column answers with the name whatever role is asked, PipeNumbersRole included.
    QTest::newRow("remote characteristic name, any role") << "remote characteristic" << 0 << numbers << "Peer";
    QTest::newRow("remote characteristic procedure") << "remote characteristic" << 1 << display << "";
    QTest::newRow("remote characteristic period") << "remote characteristic" << 2 << display << "";
    QTest::newRow("pipe number and type") << "local TX" << 0 << display << "#TX";
    QTest::newRow("pipe number alone") << "local TX" << 0 << numbers << "#";
    QTest::newRow("pipe tool tip") << "local TX" << 0 << int(Qt::ToolTipRole) << "";
    QTest::newRow("local TX procedure") << "local TX" << 1 << display << QString("Notify " + arrowRight);
    QTest::newRow("local TX period") << "local TX" << 2 << display << "60000 ms";
    // The SET pipe and the broadcast pipe have no procedure text, while the other pipe rows have
    // one.
    QTest::newRow("local read pipe has no procedure") << "local SET" << 1 << display << "";
    QTest::newRow("broadcast has no procedure") << "local broadcast" << 1 << display << "";
    QTest::newRow("broadcast type") << "local broadcast" << 0 << display << "#BROADCAST";
    QTest::newRow("remote read") << "remote RX_REQ" << 0 << display << "#RX_REQ";
    QTest::newRow("remote read procedure") << "remote RX_REQ" << 1 << display << QString(arrowLeft + " Read");
    QTest::newRow("remote write procedure") << "remote TX_ACK" << 1 << display << QString("Write " + arrowRight);
    QTest::newRow("remote pipe period") << "remote TX_ACK" << 2 << display << "60000 ms";
}

// For "#" rows the expected text is built from the row's own pipe number. For example, a TX pipe
// numbered 1 gives "(1) TX" with the display role, and "1" alone for "#" under PipeNumbersRole.
void tst_CurrentAdapters::texts()
{
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QString, text);

    ItemAdapter *adapter = rowNamed(m_profile, row);
    if (text.startsWith('#')) {
        auto *pipe = static_cast<CurrentPipeAdapter *>(adapter);
        const QString type = text.mid(1);
        text = QString::number(pipe->pipe().number());
        if (!type.isEmpty())
            text = QStringLiteral("(%1) %2").arg(text, type);
        // A number above 0 shows that buildProfile's numberPipes() has run, so the expected text
        // does not rest on an unnumbered pipe.
        QVERIFY(pipe->pipe().number() > 0);
    }
    QCOMPARE(adapter->text(column, role, -1), text);
}

void tst_CurrentAdapters::flagsCheckStateAndEditData_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QVariant>("checkState");
    QTest::addColumn<QVariant>("editData");

    const int base = Qt::ItemIsDropEnabled;
    const int editable = base | Qt::ItemIsEditable;
    const int checkable = 0x31;
    const QVariant none;
    // Each of these three rows gets four rows of data, one per column. The name and procedure
    // columns are drop-enabled only on pipe rows. The period column is editable with 60000 as its
    // edit data, and the enabled column is checkable and starts Unchecked.
    for (const char *row : {"local characteristic", "local TX", "remote RX_REQ"}) {
        const bool pipe = QByteArray(row) != "local characteristic";
        QTest::addRow("%s, name", row) << row << 0 << (pipe ? base : 0) << none << none;
        QTest::addRow("%s, procedure", row) << row << 1 << (pipe ? base : 0) << none << none;
        QTest::addRow("%s, period", row) << row << 2 << editable << none << QVariant(60000.0);
        QTest::addRow("%s, enabled", row) << row << 3 << checkable << QVariant(int(Qt::Unchecked))
                                          << QVariant(int(Qt::Unchecked));
    }
    // A remote characteristic has neither; its edit data still answers.
    QTest::newRow("remote characteristic, period") << "remote characteristic" << 2 << 0 << none << QVariant(60000.0);
    // A remote characteristic has no flags and no check box in either column, but editData still
    // gives the period and the check state.
    QTest::newRow("remote characteristic, enabled")
            << "remote characteristic" << 3 << 0 << none << QVariant(int(Qt::Unchecked));
    // A service row keeps only the base flag and answers neither a check state nor edit data.
    QTest::newRow("service, period") << "local service" << 2 << base << none << none;
}

// Each row is checked on four things: flags, check state, edit data, and the invalid answers for
// roles other than the one each expects.
void tst_CurrentAdapters::flagsCheckStateAndEditData()
{
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(int, flags);
    QFETCH(QVariant, checkState);
    QFETCH(QVariant, editData);

    ItemAdapter *adapter = rowNamed(m_profile, row);
    QCOMPARE(int(adapter->flags(column)), flags);
    // toInt() of an invalid QVariant is 0, the same as Qt::Unchecked. The isValid comparison on
    // the next line is what tells "no check box" apart from "unchecked".
    QCOMPARE(adapter->checkState(column, Qt::CheckStateRole).toInt(), checkState.toInt());
    QCOMPARE(adapter->checkState(column, Qt::CheckStateRole).isValid(), checkState.isValid());
    // Check state is given only for CheckStateRole and edit data only for EditRole; any other role
    // gets an invalid QVariant.
    QCOMPARE(adapter->checkState(column, Qt::DisplayRole).isValid(), false);
    QCOMPARE(adapter->editData(column, Qt::EditRole).toDouble(), editData.toDouble());
    QCOMPARE(adapter->editData(column, Qt::EditRole).isValid(), editData.isValid());
    QCOMPARE(adapter->editData(column, Qt::DisplayRole).isValid(), false);
}

// Each step: "p=VALUE" sets the period (edit role), "on" and "off" the check
// box, "ci=VALUE" the connection interval (1000 ms before the first),
// "s=VALUE" stores a period in the profile beside the row (as a load does);
// after all of them the row shows `shown` and the profile holds `stored`.
void tst_CurrentAdapters::storedPeriods_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("accepted");  // of the last step given to the row
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");

    // The storedPeriods table runs from the plain cases, checking, editing, unchecking and refused
    // input, to the connection-interval and stored-period cases below.
    QTest::newRow("checking a read period stores the default")
            << "local characteristic" << QStringList{"on"} << true << "60000 ms" << 60000.0;
    QTest::newRow("a disabled pipe's period stays in its row")
            << "local TX" << QStringList{"p=5000"} << true << "5000 ms" << 0.0;
    QTest::newRow("checking it afterwards stores it") << "local TX" << QStringList{"p=5000", "on"} << true
                                                      << "5000 ms" << 5000.0;
    QTest::newRow("an enabled row's edit is stored") << "remote RX_REQ" << QStringList{"on", "p=2500"} << true
                                                     << "2500 ms" << 2500.0;
    QTest::newRow("unchecking stores 0 and keeps the period")
            << "remote RX_REQ" << QStringList{"on", "p=2500", "off"} << true << "2500 ms" << 0.0;
    QTest::newRow("checking again stores it again")
            << "remote RX_REQ" << QStringList{"on", "p=2500", "off", "on"} << true << "2500 ms" << 2500.0;
    // Display keeps six significant digits, while the profile keeps the full value: 1234.5678
    // shows as "1234.57 ms" but is stored as 1234.5678.
    QTest::newRow("six significant digits") << "local TX" << QStringList{"on", "p=1234.5678"} << true
                                            << "1234.57 ms" << 1234.5678;
    QTest::newRow("a period that is no number is refused")
            << "local TX" << QStringList{"on", "p=2000", "p=fast"} << false << "2000 ms" << 2000.0;
    // The else branch of storedPeriods drops the first three characters, so "c2=100" sends "100"
    // to column 2 with CheckStateRole, and the row refuses it.
    QTest::newRow("the period through the check-state role is refused")
            << "local characteristic" << QStringList{"on", "c2=100"} << false << "60000 ms" << 60000.0;
    QTest::newRow("a remote characteristic takes nothing")
            << "remote characteristic" << QStringList{"on"} << false << "" << 0.0;

    // An enabled row shows the period a run uses: at least one connection
    // interval. The profile keeps the row's own.
    QTest::newRow("a longer interval shows on an enabled row")
            << "local TX" << QStringList{"ci=7.5", "on", "p=7.5", "ci=4000"} << true << "4000 ms" << 7.5;
    // Trace: at interval 7.5 the row is enabled with period 7.5. The interval then goes to 4000
    // and the row shows 4000 ms. Back at 7.5 it shows 7.5 ms again, while the profile held 7.5
    // throughout.
    QTest::newRow("a shorter interval again shows the row's own period")
            << "local TX" << QStringList{"ci=7.5", "on", "p=7.5", "ci=4000", "ci=7.5"} << true << "7.5 ms" << 7.5;
    QTest::newRow("a period above the interval shows as it is")
            << "remote RX_REQ" << QStringList{"on", "p=5000", "ci=4000"} << true << "5000 ms" << 5000.0;
    // A read period of 2 ms at an interval of 30 ms shows as "30 ms", one interval, but 2 stays
    // stored.
    QTest::newRow("a read period below the interval")
            << "local characteristic" << QStringList{"ci=7.5", "on", "p=2", "ci=30"} << true << "30 ms" << 2.0;
    QTest::newRow("a disabled row shows its own period at any interval")
            << "local TX" << QStringList{"p=2500", "ci=4000"} << true << "2500 ms" << 0.0;
    // An enabled row's period is the one the profile holds, whatever set it.
    QTest::newRow("an enabled row shows what the profile holds")
            << "local TX" << QStringList{"ci=7.5", "on", "p=7.5", "s=4000"} << true << "4000 ms" << 4000.0;
    QTest::newRow("unchecking it keeps what the profile held")
            << "local TX" << QStringList{"ci=7.5", "on", "p=7.5", "s=4000", "off"} << true << "4000 ms" << 0.0;
    // Storing 250 beside a disabled row whose own period was 5000 makes it show 250 ms and checks
    // it. Storing 0 beside an enabled row unchecks it but keeps the row's 5000 ms on show.
    QTest::newRow("a period stored beside a disabled row enables it")
            << "local TX" << QStringList{"p=5000", "ci=7.5", "s=250"} << true << "250 ms" << 250.0;
    QTest::newRow("0 stored beside an enabled row disables it")
            << "remote RX_REQ" << QStringList{"on", "p=5000", "s=0"} << true << "5000 ms" << 0.0;
    QTest::newRow("checking it again stores that")
            << "local characteristic" << QStringList{"ci=7.5", "on", "p=7.5", "s=4000", "off", "on"} << true
            << "4000 ms" << 4000.0;
}

// The steps are replayed in order on one row. taken is updated only by steps that call setData, so
// "ci=" and "s=" steps leave the previous answer in place.
void tst_CurrentAdapters::storedPeriods()
{
    QFETCH(QString, row);
    QFETCH(QStringList, steps);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    QFETCH(double, stored);

    ItemAdapter *adapter = rowNamed(m_profile, row);
    bool taken = false;
    for (const QString &step : steps) {
        if (step == "on" || step == "off")
            taken = adapter->setData(3, step == "on" ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        else if (step.startsWith("p="))
            taken = adapter->setData(2, step.mid(2), Qt::EditRole);
        else if (step.startsWith("ci="))
            CurrentInput::instance()->setConnectionInterval(step.mid(3).toDouble());
        else if (step.startsWith("s="))
            storePeriod(adapter, step.mid(2).toDouble());
        else
            taken = adapter->setData(2, step.mid(3), Qt::CheckStateRole);
    }
    // Compared to the answer of the last setData step, not to any interval or store step that came
    // after it.
    QCOMPARE(taken, accepted);
    QCOMPARE(adapter->text(2, Qt::DisplayRole, -1), shown);
    QCOMPARE(storedPeriod(adapter), stored);
    // The check box tells whether the profile holds a period, and the
    // editor of an enabled row starts from it.
    const bool checked = adapter->checkState(3, Qt::CheckStateRole).toInt() == Qt::Checked;
    // A stored period of 0 means disabled, so the check box must be checked exactly when the
    // stored value is above 0.
    QCOMPARE(checked, stored > 0);
    if (checked)
        QCOMPARE(adapter->editData(2, Qt::EditRole).toDouble(), stored);
}

// The periods are set on the instance before its properties give it pipes. The rows made from them
// must then start from those stored values, not from the 60000 ms default.
void tst_CurrentAdapters::rowsStartFromTheStoredPeriods()
{
    // Stored before the rows are made: a new profile's instances.
    m_scope.reset();
    // A new scope, so that the fixture profile from init() is not in the trees for this test.
    m_scope.reset(new profiletree::FactoryScope);
    ServiceInstance *local = profiletree::addService(QStringLiteral("S"), QStringLiteral("1820"), true);
    auto *instance = new CharacteristicInstance(profiletest::newCharacteristic(QStringLiteral("C"),
                                                                               profiletest::uuid("2a50")),
                                                true);
    // A read period with a fraction shows unrounded: "1500.5 ms".
    instance->readPeriod = 1500.5;
    instance->setPeriodForProperty(G::Notify, 2500);
    local->addCharacteristicInstance(instance);
    // Properties are set after the instance joins the service and after the Notify period is
    // stored. The TX pipe then starts checked at 2500 ms, and the TX_ACK pipe, with nothing
    // stored, starts unchecked at 60000 ms.
    instance->setProperties(G::Notify | G::Indicate);

    CurrentCharacteristicAdapter *row = currentAdapterOf(instance);
    QCOMPARE(row->text(2, Qt::DisplayRole, -1), QStringLiteral("1500.5 ms"));
    QCOMPARE(row->checkState(3, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    CurrentPipeAdapter *notify = pipeAdapterOf(instance, Pipe::Tx);
    QCOMPARE(notify->text(2, Qt::DisplayRole, -1), QStringLiteral("2500 ms"));
    QCOMPARE(notify->checkState(3, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    CurrentPipeAdapter *indicate = pipeAdapterOf(instance, Pipe::TxAck);
    QCOMPARE(indicate->text(2, Qt::DisplayRole, -1), QStringLiteral("60000 ms"));
    QCOMPARE(indicate->checkState(3, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

// The Battery service comes after the remote Peer service in the profile. This checks that the
// local tree skips the remote service and not just lists services in order of adding.
void tst_CurrentAdapters::eachSideListsItsOwnServices()
{
    // A second local service after the remote one: the local tree lists
    // both in profile order, the remote tree only its own.
    ServiceInstance *second = profiletree::addService(QStringLiteral("Battery"), QStringLiteral("180f"), true);
    const QList<ServiceInstance *> localServices = AttributeServer::instance()->localServices();
    QVERIFY(localServices.contains(second));

    for (int side : {0, 1}) {
        CurrentAttributeServerAdapter *root = currentRoot(side);
        QCOMPARE(root->side(), side);
        AttributeServerModel model(root, true);
        // The tester checks the model's index, parent and row-count answers for as long as the
        // model lives in this loop pass.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Period"));

        const QList<ServiceInstance *> expected =
                side == 0 ? localServices : AttributeServer::instance()->remoteServices();
        // Each side's model lists exactly that side's services, in the order AttributeServer gives
        // them.
        QCOMPARE(model.rowCount(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            const QModelIndex service = model.index(row, 0);
            QCOMPARE(service.data().toString(), expected.at(row)->service()->name());
            // A service row's parent adapter is the root of its own side, and the root finds it at
            // the same row the model shows.
            QCOMPARE(model.adapterFor(service)->parentAdapter(), root);
            QCOMPARE(root->indexOf(model.adapterFor(service)), row);
        }
        // Characteristic and pipe rows below, with their parents.
        const QModelIndex firstService = model.index(0, 0);
        const QModelIndex characteristic = model.index(0, 0, firstService);
        QCOMPARE(characteristic.parent(), firstService);
        const QModelIndex pipe = model.index(0, 0, characteristic);
        QCOMPARE(pipe.parent(), characteristic);
        // Pipe rows are leaves: the model gives them no children.
        QCOMPARE(model.rowCount(pipe), 0);
        // A row of the other side is not one of this root's.
        CurrentAttributeServerAdapter *other = currentRoot(1 - side);
        // indexOf gives -1 for a row that belongs to the other side's root.
        QCOMPARE(root->indexOf(other->child(0)), -1);
    }
}

// The sensor starts with two pipes, TX and TX_ACK. Adding WriteWithoutResponse rebuilds the pipes
// and gives three rows. The old first row is then only compared by address and is never
// dereferenced.
void tst_CurrentAdapters::rebuiltPipesGiveNewRows()
{
    CurrentCharacteristicAdapter *row = currentAdapterOf(m_profile.sensor);
    QCOMPARE(row->childCount(), 2);
    ItemAdapter *oldFirst = row->child(0);

    m_profile.sensor->setProperties(G::Notify | G::Indicate | G::WriteWithoutResponse);
    QCOMPARE(row->childCount(), 3);
    QVERIFY(row->child(0) != oldFirst);
    QCOMPARE(row->indexOf(oldFirst), -1);
    // child() out of range at either end, 3 of 3 rows or -1, gives nullptr.
    QCOMPARE(row->child(3), nullptr);
    QCOMPARE(row->child(-1), nullptr);
}

// The profile numbers all its pipes after every change, once the trees have
// reset: the rows a view shows stay the rows, with the new numbers.
void tst_CurrentAdapters::renumberedPipesKeepTheirRows()
{
    CurrentCharacteristicAdapter *row = currentAdapterOf(m_profile.sensor);
    const QList<ItemAdapter *> before{row->child(0), row->child(1)};
    AttributeServerModel model(currentRoot(0), true);
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    // The index path runs from the first local service to its first characteristic (Sensor) to
    // that characteristic's first pipe. The index is kept across the renumbering, so it must stay
    // valid.
    const QModelIndex shown = model.index(0, 0, model.index(0, 0, model.index(0, 0)));
    QCOMPARE(shown.data().toString(), QStringLiteral("(1) TX"));

    // Renumbering from 7 keeps the same two row objects. The same index then reads "(7) TX"
    // instead of "(1) TX".
    m_profile.sensor->setFirstPipeNumber(7);
    QCOMPARE((QList<ItemAdapter *>{row->child(0), row->child(1)}), before);
    QCOMPARE(shown.data().toString(), QStringLiteral("(7) TX"));
    // The view can still lay out the period cell of that pipe, so its rows were not lost when the
    // model changed.
    QVERIFY(view.visualRect(model.index(0, 2, model.index(0, 0, model.index(0, 0)))).isValid());
}

// The value stored after typing is at least one connection interval. For example, 10 typed at 30
// stores 30, 0 typed at the default 1000 stores 1000, and 45.5 is kept. One hour is the spin box's
// maximum.
void tst_CurrentAdapters::delegate_data()
{
    QTest::addColumn<double>("connectionInterval");
    QTest::addColumn<double>("entered");
    QTest::addColumn<double>("stored");

    QTest::newRow("below one connection interval") << 30.0 << 10.0 << 30.0;
    QTest::newRow("exactly one") << 30.0 << 30.0 << 30.0;
    QTest::newRow("above") << 30.0 << 45.5 << 45.5;
    QTest::newRow("default interval") << 1000.0 << 0.0 << 1000.0;
    QTest::newRow("one hour") << 7.5 << 3600000.0 << 3600000.0;
}

void tst_CurrentAdapters::delegate()
{
    QFETCH(double, connectionInterval);
    QFETCH(double, entered);
    QFETCH(double, stored);

    // Set before the editor is made, because the spin box takes its single step from the interval.
    CurrentInput::instance()->setConnectionInterval(connectionInterval);
    AttributeServerModel model(currentRoot(0), true);
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    const QModelIndex characteristic = model.index(0, 0, model.index(0, 0));
    const QModelIndex period = characteristic.siblingAtColumn(2);
    // Checking the Sensor's enabled column makes it enabled, so that the later setModelData calls
    // can store a period.
    QVERIFY(model.setData(characteristic.siblingAtColumn(3), Qt::Checked, Qt::CheckStateRole));

    SpinBoxDelegate delegate;
    QStyleOptionViewItem option;
    // Taller than the spin box needs.
    option.rect = QRect(3, 4, 120, 60);
    // Declared after the view, so the editor is destroyed before its parent view.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&view, option, period));
    auto *spinBox = qobject_cast<QDoubleSpinBox *>(editor.get());
    QVERIFY(spinBox);
    QCOMPARE(spinBox->parentWidget(), &view);
    QCOMPARE(spinBox->suffix(), QStringLiteral(" ms"));
    QCOMPARE(spinBox->minimum(), 0.0);
    QCOMPARE(spinBox->maximum(), 3600000.0);
    QCOMPARE(spinBox->decimals(), 2);
    QCOMPARE(spinBox->singleStep(), connectionInterval);
    delegate.updateEditorGeometry(spinBox, option, period);
    // The editor takes the option's whole rectangle, even one taller than it needs.
    QCOMPARE(spinBox->geometry(), option.rect);

    // The check box reset the model: the characteristic's period anew.
    const QModelIndex freshPeriod = model.index(0, 2, model.index(0, 0));
    delegate.setEditorData(spinBox, freshPeriod);
    QCOMPARE(spinBox->value(), 60000.0);
    // An editor the user did not edit stores nothing.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    delegate.setModelData(spinBox, &model, freshPeriod);
    QCOMPARE(m_profile.sensor->readPeriod, 60000.0);
    QCOMPARE(resets.count(), 0);
    // Typed as a user types.
    spinBox->selectAll();
    // Typed with two decimals to match the spin box: 45.5 is typed as "45.50", and 3600000 as
    // "3600000.00".
    QTest::keyClicks(spinBox, QString::number(entered, 'f', 2));
    delegate.setModelData(spinBox, &model, freshPeriod);
    // Trace: at interval 30, typing 10.00 leaves readPeriod 30, because the stored value is never
    // below one connection interval.
    QCOMPARE(m_profile.sensor->readPeriod, stored);
}

QTEST_MAIN(tst_CurrentAdapters)
#include "tst_currentadapters.moc"
