// The check list of local or remote services: what it lists, ticking and
// unticking by mouse, the service that may not be ticked, and the models
// that go with the view.
#include "profiletreetestsupport.h"

#include "attributeservermodel.h"
#include "attributeserverproxymodel.h"
#include "servicelistview.h"

#include <QPointer>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace profiletree;

namespace {

// A click on the check box of a row, as the user gives it.
void clickCheckBox(ServiceListView *view, int row)
{
    // The indicator rectangle comes from the style with the features an item delegate uses, so the
    // click hits the box, not the text; the view must be shown for visualRect to match the screen.
    const QModelIndex index = view->model()->index(row, view->modelColumn());
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay
                      | QStyleOptionViewItem::HasDecoration;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

QStringList shownNames(ServiceListView *view)
{
    // Display text of each row in the view's model column, in row order.
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, view->modelColumn()).data().toString();
    return names;
}

QList<int> checkStates(ServiceListView *view)
{
    // Check states as ints, 0 for unchecked and 2 for checked.
    QList<int> states;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        states << view->model()->index(row, view->modelColumn()).data(Qt::CheckStateRole).toInt();
    return states;
}

} // namespace

class tst_ServiceListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsOneSide_data();
    void listsOneSide();
    void checkAndUncheck();
    void editedServiceCannotBeTicked();
    void modelsGoWithTheView();

private:
    std::unique_ptr<FactoryScope> m_scope;
    ServiceInstance *m_battery = nullptr;
    ServiceInstance *m_sensor = nullptr;
    ServiceInstance *m_peer = nullptr;
};

void tst_ServiceListView::initTestCase()
{
    // QSignalSpy keeps arguments as QVariant, which needs ServiceInstance * registered before
    // checkAndUncheck reads one back.
    qRegisterMetaType<ServiceInstance *>();
}

void tst_ServiceListView::init()
{
    m_scope = std::make_unique<FactoryScope>();
    // Local and remote services are added interleaved, so each side shows only its own two, in
    // order of adding.
    m_peer = addService("Peer", "1811", false);
    m_battery = addService("Battery", "180f", true);
    m_sensor = addService("Sensor", "1810", true);
    addService("Other peer", "1812", false);
}

void tst_ServiceListView::cleanup()
{
    m_scope.reset();
}

void tst_ServiceListView::listsOneSide_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("local") << true << QStringList{"Battery", "Sensor"};
    QTest::newRow("remote") << false << QStringList{"Peer", "Other peer"};
}

void tst_ServiceListView::listsOneSide()
{
    QFETCH(bool, local);
    QFETCH(QStringList, names);
    ServiceListView view;
    view.setupModel(local);
    // The shown column differs by side.
    QCOMPARE(view.modelColumn(), local ? 1 : 3);
    QCOMPARE(view.selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(shownNames(&view), names);
    const QModelIndex first = view.model()->index(0, view.modelColumn());
    QVERIFY(!first.data(Qt::DecorationRole).value<QPixmap>().isNull());
    // Checkable and enabled but not selectable: ticking, not selection, marks a service.
    QCOMPARE(view.model()->flags(first), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    QVERIFY(!view.model()->hasChildren(first));

    // A service added later shows up.
    addService("Late", "1813", local);
    // A service added after setupModel appears at the end.
    QCOMPARE(shownNames(&view), names << "Late");
}

// Each tick is one more entry and one signal; unticking removes the
// service however often it was listed.
void tst_ServiceListView::checkAndUncheck()
{
    ServiceListView view;
    view.setupModel(true);
    view.resize(300, 200);
    // Shown and exposed so the computed box positions match real geometry.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy selected(&view, &ServiceListView::serviceInstanceSelected);
    QSignalSpy changed(&view, &ServiceListView::selectionChanged);

    // Row 1 is Sensor; each tick appends the service and emits both signals once.
    clickCheckBox(&view, 1);
    QCOMPARE(view.selectedServices(), QList<ServiceInstance *>{m_sensor});
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().value<ServiceInstance *>(), m_sensor);
    QCOMPARE(changed.count(), 1);
    clickCheckBox(&view, 0);
    QCOMPARE(view.selectedServices(), (QList<ServiceInstance *>{m_sensor, m_battery}));
    QCOMPARE(selected.count(), 2);
    QCOMPARE(checkStates(&view), (QList<int>{Qt::Checked, Qt::Checked}));

    // Setting the list directly, with Battery twice, emits selectionChanged but not
    // serviceInstanceSelected.
    view.setSelectedServices({m_battery, m_sensor, m_battery});
    QCOMPARE(selected.count(), 2);
    QCOMPARE(changed.count(), 2);
    // One click on Battery removes both its entries and emits only selectionChanged.
    clickCheckBox(&view, 0);
    QCOMPARE(view.selectedServices(), QList<ServiceInstance *>{m_sensor});
    QCOMPARE(selected.count(), 2);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(checkStates(&view), (QList<int>{Qt::Unchecked, Qt::Checked}));
}

// The include page's own service is listed, without a check box that works.
void tst_ServiceListView::editedServiceCannotBeTicked()
{
    ServiceListView view;
    view.setupModel(true);
    view.setEditedService(m_sensor);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(shownNames(&view), (QStringList{"Battery", "Sensor"}));
    // Row 1 in column 1 is Sensor, the edited service, and it has no flags, so the click below
    // changes nothing.
    QCOMPARE(view.model()->flags(view.model()->index(1, 1)), Qt::NoItemFlags);
    clickCheckBox(&view, 1);
    QVERIFY(view.selectedServices().isEmpty());
    clickCheckBox(&view, 0);
    QCOMPARE(view.selectedServices(), QList<ServiceInstance *>{m_battery});
}

void tst_ServiceListView::modelsGoWithTheView()
{
    auto *view = new ServiceListView;
    view->setupModel(false);
    // Both models are children of the view; QPointer turns null once they are deleted.
    QPointer<AttributeServerModel> model = view->findChild<AttributeServerModel *>();
    QPointer<AttributeServerProxyModel> proxy = view->findChild<AttributeServerProxyModel *>();
    QVERIFY(model && proxy);
    QCOMPARE(proxy->sourceModel(), model.data());
    delete view;
    QVERIFY(!model && !proxy);
    // The profile goes on changing without them.
    addService("Late", "1813", false);
    // Four services from init plus Late; the profile goes on without any model attached.
    QCOMPARE(AttributeServer::instance()->serviceCount(), 5);
}

QTEST_MAIN(tst_ServiceListView)
#include "tst_servicelistview.moc"
