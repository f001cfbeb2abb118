/*
 * Checks how a feature tree (EvaluationView) and a device tree (DeviceView) share one static
 * current item, initial item and closing flag in MenuView. init builds both trees afresh for each
 * test, and cleanup deletes them and checks that the static pointers end up null. Tests press
 * items through pressPageItem and record MenuView::itemChange with QSignalSpy. They compare the
 * three signal arguments, as a Request list, with the three numbers given to createMenuItem or
 * pageShown. Data-driven tests feed masks, menu kinds, board lists and shown pages through QFETCH
 * columns.
 */
#include "corvostudio.h"
#include "deviceview.h"
#include "evaluationview.h"
#include "pageitems.h"
#include "pluginhelpers.h"

#include <QSignalSpy>
#include <QtTest>

using Request = QList<QVariant>;

// Each private slot is run by QTest between init and cleanup, so every test starts with two new
// trees and Motherboards current.
class tst_MenuView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsOnMotherboards();
    void pressRequestsPageOnce();
    void groupHeadingRequestsNothing();
    void treesShareTheCurrentItem();
    void unselectableItemRequestsNothing();
    void noRequestsWhileClosing();
    void groupMask_data();
    void groupMask();
    void rootItemsByMenuKind_data();
    void rootItemsByMenuKind();
    void deletedCurrentItemIsForgotten();
    void currentItemPutUpAgainStaysCurrent_data();
    void currentItemPutUpAgainStaysCurrent();
    void pageShownWithoutAPress_data();
    void pageShownWithoutAPress();

private:
    void press(MenuView *tree, QTreeWidgetItem *item);
    QTreeWidgetItem *group(MenuView *tree, const QString &text);

    EvaluationView *m_features = nullptr;
    DeviceView *m_devices = nullptr;
};

void tst_MenuView::init()
{
    // closing is static and noRequestsWhileClosing sets it, so it is cleared before each test;
    // otherwise later presses would request nothing.
    MenuView::closing = false;
    // The order of the main window: features first, then devices.
    m_features = new EvaluationView;
    // Mask 115 is the groupMask row in which the Internal group is hidden.
    m_devices = new DeviceView(115);
    m_features->show();
    m_devices->show();
}

void tst_MenuView::cleanup()
{
    // Deleting both trees must clear MenuView::currentItem and initialItem, so no pointer from one
    // test reaches the next.
    delete m_devices;
    delete m_features;
    QVERIFY(!MenuView::currentItem);
    QVERIFY(!MenuView::initialItem);
}

void tst_MenuView::press(MenuView *tree, QTreeWidgetItem *item)
{
    // A failed QVERIFY here returns only from this helper; QTest still records the failure, and
    // the calling test carries on.
    QVERIFY(pressPageItem(tree, item));
}

QTreeWidgetItem *tst_MenuView::group(MenuView *tree, const QString &text)
{
    // Without Qt::MatchRecursive, findItems looks only at top-level items, so this finds group
    // headings and returns nullptr when none matches.
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void tst_MenuView::startsOnMotherboards()
{
    // A new device tree starts with Motherboards as both the current and the initial item,
    // selected, with the default widget type and no header.
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    QVERIFY(motherboards);
    QCOMPARE(MenuView::currentItem, motherboards);
    QCOMPARE(MenuView::initialItem, motherboards);
    QVERIFY(motherboards->isSelected());
    QCOMPARE(motherboards->data(0, WidgetTypeRole).toInt(), int(CorvoStudio::WidgetTypeDefault));
    QVERIFY(m_devices->isHeaderHidden());
}

void tst_MenuView::pressRequestsPageOnce()
{
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    // The three numbers 101, 3, 2 are expected back unchanged as the itemChange arguments.
    QTreeWidgetItem *board = createMenuItem(QStringLiteral("Board 3"), motherboards, 101, 3, 2);
    QSignalSpy requests(m_devices, &MenuView::itemChange);

    press(m_devices, board);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.takeFirst(), Request({101, 3, 2}));
    QCOMPARE(MenuView::currentItem, board);
    QVERIFY(board->isSelected());
    QVERIFY(!motherboards->isSelected());

    // Motherboards requests {5, 0, 0}, numbers the tree itself gave the group, since the test
    // passed none.
    press(m_devices, motherboards);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.takeFirst(), Request({5, 0, 0}));

    // Pressing the current item again requests nothing.
    press(m_devices, motherboards);
    QCOMPARE(requests.size(), 0);
    QVERIFY(motherboards->isSelected());
}

void tst_MenuView::groupHeadingRequestsNothing()
{
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    // 2.4 GHz is a group heading of the feature tree: pressing it neither requests a page nor
    // moves the current item.
    QTreeWidgetItem *radio = group(m_features, QStringLiteral("2.4 GHz"));
    QSignalSpy featureRequests(m_features, &MenuView::itemChange);

    press(m_features, radio);
    QCOMPARE(featureRequests.size(), 0);
    QVERIFY(!radio->isSelected());
    QCOMPARE(MenuView::currentItem, motherboards);
    QVERIFY(motherboards->isSelected());
}

void tst_MenuView::treesShareTheCurrentItem()
{
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    // Tool is created under the Bluetooth group of the feature tree, so its press is spied on that
    // tree.
    QTreeWidgetItem *tool = createMenuItem(QStringLiteral("Tool"), group(m_features, QStringLiteral("Bluetooth")), 201, 0, 0);
    QSignalSpy featureRequests(m_features, &MenuView::itemChange);
    QSignalSpy deviceRequests(m_devices, &MenuView::itemChange);

    press(m_features, tool);
    QCOMPARE(featureRequests.size(), 1);
    QCOMPARE(featureRequests.takeFirst(), Request({201, 0, 0}));
    QVERIFY(tool->isSelected());
    // Selecting in one tree takes the selection off the other, because the current item is shared.
    QVERIFY(!motherboards->isSelected());

    press(m_devices, motherboards);
    QCOMPARE(deviceRequests.size(), 1);
    QVERIFY(motherboards->isSelected());
    QVERIFY(!tool->isSelected());
}

void tst_MenuView::unselectableItemRequestsNothing()
{
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    QTreeWidgetItem *heading = createMenuItem(QStringLiteral("Heading"), motherboards, 102, 1, 0);
    // With this widget type the item acts as a heading: its press is ignored like a group's.
    setItemView(heading, CorvoStudio::WidgetRootWithVisibleChildren);
    QSignalSpy requests(m_devices, &MenuView::itemChange);

    press(m_devices, heading);
    QCOMPARE(requests.size(), 0);
    QCOMPARE(MenuView::currentItem, motherboards);
    QVERIFY(motherboards->isSelected());
}

void tst_MenuView::noRequestsWhileClosing()
{
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    QTreeWidgetItem *board = createMenuItem(QStringLiteral("Board 3"), motherboards, 101, 3, 0);
    QSignalSpy requests(m_devices, &MenuView::itemChange);

    // init resets the flag to false for the next test.
    MenuView::closing = true;
    press(m_devices, board);
    QCOMPARE(requests.size(), 0);
    QCOMPARE(MenuView::currentItem, motherboards);
    QVERIFY(motherboards->isSelected());
}

void tst_MenuView::groupMask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("internalShown");

    // Only the Internal group depends on the mask: hidden with 115, shown with 123.
    QTest::newRow("115") << 115 << false;
    QTest::newRow("123") << 123 << true;
}

void tst_MenuView::groupMask()
{
    QFETCH(int, mask);
    QFETCH(bool, internalShown);

    DeviceView tree(mask);
    // Kind 11 maps to the Internal group in the device tree.
    QTreeWidgetItem *internal = tree.rootItem(11);
    QCOMPARE(internal->text(0), QStringLiteral("Internal"));
    QTreeWidgetItem *child = createMenuItem(QStringLiteral("Internal board"), internal, 301, 16, 0);
    tree.show();
    QCOMPARE(internal->isHidden(), !internalShown);
    // Items below a hidden group are hidden with it.
    QCOMPARE(tree.visualItemRect(child).isValid(), internalShown);
    // These four groups stay visible under both masks, and the top-level count stays at five
    // whether Internal is hidden or not.
    for (int kind : {3, 12, 13, 14})
        QVERIFY(!tree.rootItem(kind)->isHidden());
    QCOMPARE(tree.topLevelItemCount(), 5);
}

void tst_MenuView::rootItemsByMenuKind_data()
{
    QTest::addColumn<bool>("deviceTree");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("group");   // empty: the invisible root

    QTest::newRow("features 0") << false << 0 << QStringLiteral("2.4 GHz");
    QTest::newRow("features 4") << false << 4 << QStringLiteral("Bluetooth");
    // Kind 3 maps to the invisible root in the feature tree but to Motherboards in the device
    // tree, so the mapping is per tree.
    QTest::newRow("features 1") << false << 1 << QString();
    QTest::newRow("features 3") << false << 3 << QString();
    QTest::newRow("devices 3") << true << 3 << QStringLiteral("Motherboards");
    QTest::newRow("devices 11") << true << 11 << QStringLiteral("Internal");
    QTest::newRow("devices 12") << true << 12 << QStringLiteral("QenC4 evaluation boards");
    QTest::newRow("devices 13") << true << 13 << QStringLiteral("QenC4 development dongles");
    QTest::newRow("devices 14") << true << 14 << QStringLiteral("QenC4 Programming");
    QTest::newRow("devices 2") << true << 2 << QString();
    QTest::newRow("devices 0") << true << 0 << QString();
}

void tst_MenuView::rootItemsByMenuKind()
{
    QFETCH(bool, deviceTree);
    QFETCH(int, kind);
    QFETCH(QString, group);

    // The conditional's two branches have different pointer types, so one is cast to MenuView * to
    // give them a common type.
    MenuView *tree = deviceTree ? static_cast<MenuView *>(m_devices) : m_features;
    QTreeWidgetItem *root = tree->rootItem(kind);
    if (group.isEmpty()) {
        QCOMPARE(root, tree->invisibleRootItem());
        // A plug-in's top-level items follow the fixed groups.
        const int groups = tree->topLevelItemCount();
        createMenuItem(QStringLiteral("Top level"), root, 401, 0, 0);
        QCOMPARE(tree->topLevelItem(groups)->text(0), QStringLiteral("Top level"));
    } else {
        QCOMPARE(root->text(0), group);
    }
}

void tst_MenuView::deletedCurrentItemIsForgotten()
{
    // A plug-in deletes its board items when the board goes, also the item
    // whose page is on show.
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    QTreeWidgetItem *board = createMenuItem(QStringLiteral("Board 3"), motherboards, 101, 3, 0);
    // Module is the child that is pressed and then deleted together with its board.
    createMenuItem(QStringLiteral("Module"), board, 102, 3, 1);
    QSignalSpy requests(m_devices, &MenuView::itemChange);
    press(m_devices, board->child(0));
    QCOMPARE(MenuView::currentItem, board->child(0));

    // Removing the 101 items deletes the pressed Module with them; the shared current item must
    // drop to null rather than dangle.
    removeChildItems(motherboards, 101);
    QVERIFY(!MenuView::currentItem);

    // A new item for the same page requests it again; nothing touches the
    // deleted item.
    QTreeWidgetItem *again = createMenuItem(QStringLiteral("Board 3"), motherboards, 101, 3, 0);
    press(m_devices, again);
    // Two requests: the Module press and the press on again, which counts as new because the
    // deleted current item was forgotten.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.last(), Request({101, 3, 0}));
    // Pressing a feature group heading changes nothing, and again must keep its selection.
    press(m_features, group(m_features, QStringLiteral("Bluetooth")));
    QVERIFY(again->isSelected());
}

void tst_MenuView::currentItemPutUpAgainStaysCurrent_data()
{
    QTest::addColumn<QList<int>>("boardsBefore");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QList<int>>("boardsAfter");
    QTest::addColumn<bool>("staysCurrent");
    QTest::newRow("another board arrives") << QList<int>{2, 3} << 3 << QList<int>{2, 3, 4} << true;
    QTest::newRow("another board leaves") << QList<int>{2, 3} << 3 << QList<int>{3} << true;
    // The chosen board is not put up again, so no module exists and the current item must be null
    // with nothing selected.
    QTest::newRow("its board leaves") << QList<int>{2, 3} << 3 << QList<int>{2} << false;
    // Far down a list longer than the tree is high: the item is scrolled
    // back into sight.
    QList<int> many;
    // Fourteen boards fill more rows than the 200-pixel tree shows; putting board 0 in front moves
    // board 13 one row further down.
    for (int id = 1; id <= 14; ++id)
        many << id;
    QTest::newRow("far down a long list, a board arrives first")
        << many << 13 << (QList<int>{0} + many) << true;
}

// A plug-in puts its board items up anew whenever boards come and go, with
// their branches closed. The item of the page on show, put up again, is the
// current item again: its branch is open, it is selected, in sight and the
// tree's current item, and a press on it requests nothing.
void tst_MenuView::currentItemPutUpAgainStaysCurrent()
{
    QFETCH(QList<int>, boardsBefore);
    QFETCH(int, chosen);
    QFETCH(QList<int>, boardsAfter);
    QFETCH(bool, staysCurrent);
    // Small enough for the long list to need scrolling, which the visibility check depends on.
    m_devices->resize(240, 200);
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    const auto putUp = [motherboards](const QList<int> &boards) {
        // Each put-up deletes all board items and creates new ones, so every item pointer from
        // before is gone.
        removeChildItems(motherboards, 101);
        for (int id : boards) {
            QTreeWidgetItem *board = createMenuItem(QStringLiteral("Board %1").arg(id), motherboards, 101, id, 0);
            createMenuItem(QStringLiteral("Module"), board, 102, id, 1);
        }
    };
    const auto moduleOf = [motherboards](int id) -> QTreeWidgetItem * {
        for (int i = 0; i < motherboards->childCount(); ++i) {
            QTreeWidgetItem *board = motherboards->child(i);
            // Boards are matched by BoardIdRole; the module is each board's only child.
            if (board->data(0, BoardIdRole).toInt() == id)
                return board->child(0);
        }
        return nullptr;
    };
    putUp(boardsBefore);
    QSignalSpy requests(m_devices, &MenuView::itemChange);
    press(m_devices, moduleOf(chosen));
    QCOMPARE(requests.size(), 1);
    // The user scrolls back up, as far as the tree goes.
    m_devices->scrollToTop();

    putUp(boardsAfter);
    // Gives queued work from the rebuild a chance to run before the checks.
    QCoreApplication::processEvents();
    QTreeWidgetItem *module = moduleOf(chosen);
    QCOMPARE(module != nullptr, staysCurrent);
    QCOMPARE(MenuView::currentItem, module);
    QList<QTreeWidgetItem *> selected = m_devices->selectedItems();
    // Either exactly the new module is selected, or nothing is.
    QCOMPARE(selected, module ? QList<QTreeWidgetItem *>{module} : QList<QTreeWidgetItem *>{});
    if (module) {
        QVERIFY(module->parent()->isExpanded());
        QVERIFY(motherboards->isExpanded());
        // The static MenuView::currentItem hides the base-class function of the same name, so
        // QTreeWidget's own current item is called by qualified name.
        QCOMPARE(m_devices->QTreeWidget::currentItem(), module);
        const QRect shown = m_devices->visualItemRect(module);
        // The module's rect must be valid and lie wholly inside the viewport; on failure the
        // message gives its y and the viewport height.
        QVERIFY2(shown.isValid() && m_devices->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("at y %1 of %2").arg(shown.y()).arg(m_devices->viewport()->height())));
        press(m_devices, module);
        // Still one request: the new module is recognised as the page on show, so its press asks
        // for nothing.
        QCOMPARE(requests.size(), 1);
    }
}

void tst_MenuView::pageShownWithoutAPress_data()
{
    // The user pressed "Module" of board 3; then the shell shows the page of
    // that address without a press (its own overview, or a page a plug-in
    // asked for). The item then marked: its text, or none.
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("marked");
    // The plug-in puts its items up anew meanwhile: the items go before the
    // page changes and come back after, as when a board leaves and returns.
    QTest::addColumn<bool>("putUpAnew");

    // Each row gives the three numbers passed to pageShown, the text of the item expected to be
    // marked afterwards, and whether the items are put up anew around the call.
    QTest::newRow("the overview") << QList<int>{5, 0, 0} << "Motherboards" << false;
    QTest::newRow("the overview, the items put up anew") << QList<int>{5, 0, 0} << "Motherboards" << true;
    QTest::newRow("a page of the other tree") << QList<int>{201, 0, 0} << "Tool" << false;
    QTest::newRow("a page without an item") << QList<int>{150, 1, 0} << "" << false;
    QTest::newRow("a page without an item, the items put up anew") << QList<int>{150, 1, 0} << "" << true;
    // Showing the pressed page again keeps Module marked, so the later press requests nothing.
    QTest::newRow("the page of the pressed item again") << QList<int>{102, 3, 1} << "Module" << false;
}

// The trees mark only the item of the page on show: a page shown without a
// press takes the mark off the item pressed last, and a press on that item
// asks for its page again.
void tst_MenuView::pageShownWithoutAPress()
{
    QFETCH(QList<int>, shown);
    QFETCH(QString, marked);
    QFETCH(bool, putUpAnew);
    QTreeWidgetItem *motherboards = group(m_devices, QStringLiteral("Motherboards"));
    createMenuItem(QStringLiteral("Tool"), group(m_features, QStringLiteral("Bluetooth")), 201, 0, 0);
    const auto putUp = [motherboards] {
        QTreeWidgetItem *board = createMenuItem(QStringLiteral("Board 3"), motherboards, 101, 3, 0);
        createMenuItem(QStringLiteral("Module"), board, 102, 3, 1);
    };
    const auto module = [motherboards] {
        return motherboards->childCount() > 0 ? motherboards->child(0)->child(0) : nullptr;
    };
    putUp();
    QSignalSpy requests(m_devices, &MenuView::itemChange);
    press(m_devices, module());
    QCOMPARE(requests.size(), 1);

    if (putUpAnew)
        removeChildItems(motherboards, 101);
    // pageShown is static, so both trees react to one call and mark the item whose numbers match,
    // or none.
    MenuView::pageShown(shown.at(0), shown.at(1), shown.at(2));
    if (putUpAnew)
        putUp();
    QCoreApplication::processEvents();

    // Both trees' selections are joined, so the check also catches an item left selected in the
    // wrong tree.
    const QList<QTreeWidgetItem *> selected = m_features->selectedItems() + m_devices->selectedItems();
    if (marked.isEmpty()) {
        QVERIFY(!MenuView::currentItem);
        QCOMPARE(selected, QList<QTreeWidgetItem *>{});
    } else {
        QVERIFY(MenuView::currentItem);
        QCOMPARE(MenuView::currentItem->text(0), marked);
        QCOMPARE(selected, QList<QTreeWidgetItem *>{MenuView::currentItem});
        // The marked item must also be its own tree's current item, not just selected.
        QCOMPARE(MenuView::currentItem->treeWidget()->currentItem(), MenuView::currentItem);
    }
    // A press on the item pressed before asks for its page, unless that
    // page is on show.
    press(m_devices, module());
    // For the "Module" row the count stays at 1; in every other row the page shown replaced
    // Module's page, so the press adds a second request.
    QCOMPARE(requests.size(), marked == QLatin1String("Module") ? 1 : 2);
    QCOMPARE(requests.last(), Request({102, 3, 1}));
    QCOMPARE(MenuView::currentItem, module());
    // After the press, only the module is selected across both trees.
    QCOMPARE(m_features->selectedItems() + m_devices->selectedItems(), QList<QTreeWidgetItem *>{module()});
}

// QTEST_MAIN supplies main, and the moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_MenuView)
#include "tst_menuview.moc"
