// The programming plug-in inside the GUI program: the plug-in library as the
// shell loads it, in the about box, in the device tree with an emulated
// motherboard and J-Link probes, and answering the pages of its items.
#include "programfixture.h"

#include "aboutbox.h"
#include "basewidget.h"
#include "deviceview.h"
#include "documentpictures.h"
#include "helpbrowser.h"
#include "labelgrid.h"
#include "layoutcheck.h"
#include "pageitems.h"
#include "pluginhelpers.h"
#include "shellwindow.h"
#include "studiopluginprototype.h"
#include "qenm5.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include "jlinkstandin.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QPluginLoader>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <QTemporaryDir>

using programfixture::BoardBench;
using programfixture::ModalWatcher;

namespace {

// These are the serial numbers of the two emulated J-Link probes. Of the two, only the probe with
// serial Evaluation is expected as a child of the evaluation-board root item; the Lite probe never
// appears there.
constexpr uint Lite = 408012345u;
constexpr uint Evaluation = 480212345u;

// The plug-in rows of the about box's grid, "name|version".
QStringList aboutBoxRows()
{
    // The rows are filled in by the queued lambda, not by this function's own flow.
    QStringList rows;
    // A zero-timeout timer runs the lambda at the next pass of an event loop. The rows it gathers
    // reach the caller only if that pass comes while showAboutBox is still running, as it does
    // when the box is modal. Closing the box in the lambda is what lets showAboutBox return.
    QTimer::singleShot(0, [&rows] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<AboutStudio *>(widget);
            if (!box)
                continue;
            for (QGridLayout *grid : box->findChildren<QGridLayout *>()) {
                // Only grids nested inside the box are read; the box's top-level layout is
                // skipped. That yields just the header row and one row per plug-in, e.g. "Plugin
                // Name|Version", "Programming|1.4".
                if (grid != box->layout())
                    rows << labelGridRows(grid);
            }
            box->close();
        }
    });
    // The box gets a local parent, so any box left over goes away when this function returns.
    QWidget parent;
    AboutStudio::showAboutBox(&parent, QStringLiteral("Corvo Studio"), QStringLiteral("1.0"));
    return rows;
}

// The page the shell makes for a tree item's page address.
BaseWidget *pageOf(const QTreeWidgetItem *item)
{
    // The factory takes the address in the order widget type, sub id, board id. emitWidgetChange,
    // used elsewhere in this file, takes widget type, board id, sub id, so the two calls list the
    // same three values differently.
    return WidgetFactory::createWidget(item->data(0, WidgetTypeRole).toInt(), item->data(0, SubIdRole).toInt(),
                                       item->data(0, BoardIdRole).toInt());
}

QString className(const QObject *object)
{
    // A null object gives an empty name, so a missing page makes the QCOMPARE fail with a mismatch
    // instead of dereferencing null.
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

} // namespace

// QtTest runs these slots in the order they are declared. So the tests that work only on the
// standalone tree run first, and the last three share the one main window that mainWindow creates.
class TestProgramInShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aboutBox();
    void motherboardItemsAndPages();
    void pressedItemStaysChosenWhileBoardsComeAndGo();
    void probeItemsAndPage();
    void helpPicturesAreShown();
    // Last: the window ends the board library when it goes.
    void motherboardPagesLayOutWhole_data();
    void motherboardPagesLayOutWhole();
    void qenc4PagesFitTheWindow_data();
    void qenc4PagesFitTheWindow();
    void pageLeftWhileItsBoxIsOpen();

private:
    // The main window at the given size.
    QenM5 *mainWindow(const QSize &size);

    // TMPDIR points here for the whole run; it must stay valid until the last test is done.
    QTemporaryDir temp;
    // The emulated motherboard bench: tests plug it in and unplug it themselves, so each test
    // starts with no motherboard child in the tree.
    BoardBench bench;
    // This tree is built the way the main window fills its own and is used by the early tests. It
    // is deleted in cleanupTestCase.
    DeviceView *tree = nullptr;
    // Set by the first mainWindow call and reused by every later test; it is only deleted in
    // cleanupTestCase.
    QenM5 *window = nullptr;
};

void TestProgramInShell::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(jlinkStandIn());
    jlinkStandIn()->reset();
    QVERIFY(temp.isValid());
    // The probe page copies the programmer into the temporary folder.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));

    // PROGRAM_PLUGIN_PATH comes from the build. The loaded root object must be a
    // StudioPluginPrototype, and it is registered with WidgetFactory before any createMenu,
    // createWidget or addHelpContents call in these tests.
    QPluginLoader loader(QStringLiteral(PROGRAM_PLUGIN_PATH));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
    QVERIFY(root);
    WidgetFactory::registerPlugin(root);

    // The device tree as the main window fills it.
    tree = new DeviceView(0x71);
    // The root items are set up for each of these kinds. The tests later look up root items 3, 12
    // and 14 of this tree.
    for (int kind : {2, 3, 12, 13, 14})
        WidgetFactory::createMenu(kind, tree);
    WidgetFactory::createMenu(11, tree);
}

void TestProgramInShell::cleanupTestCase()
{
    // The tree is deleted before anything the board library owns is torn down.
    delete tree;
    jlinkStandIn()->reset();
    // Only one of the two endings runs: either deleting the window, or stopManager when no window
    // was ever made.
    if (window) {
        // The window ends the board library with it.
        delete window;
        return;
    }
    programfixture::stopManager();
}

void TestProgramInShell::aboutBox()
{
    // The header row comes first, then exactly one plug-in row with its version.
    QCOMPARE(aboutBoxRows(), QStringList({"Plugin Name|Version", "Programming|1.4"}));
}

void TestProgramInShell::motherboardItemsAndPages()
{
    // Its boxes list is checked empty at the end: opening the pages for the tree items must not
    // raise any message box.
    ModalWatcher watcher;
    QVERIFY(bench.plugIn());
    QTreeWidgetItem *motherboards = tree->rootItem(3);
    // Board items arrive after the board is seen, not at once, so the count is polled.
    QTRY_COMPARE(motherboards->childCount(), 1);
    QTreeWidgetItem *board = motherboards->child(0);
    QCOMPARE(board->text(0), QStringLiteral("Board %1").arg(bench.boardId));
    // The module connector is child 0 and the ISP connector child 1; pageOf below picks each by
    // that index.
    QCOMPARE(board->childCount(), 2);
    QVERIFY(board->child(0)->text(0).startsWith(QStringLiteral("Module - ")));
    QCOMPARE(board->child(1)->text(0), QStringLiteral("Qen ISP Motherboard connector"));

    // Each page is held by a QScopedPointer and reset before unplugging, so none of them outlives
    // the board.
    QScopedPointer<BaseWidget> settings(pageOf(board));
    QCOMPARE(className(settings.data()), QStringLiteral("BoardWidget"));
    QCOMPARE(settings->title(), QStringLiteral("Board %1 settings").arg(bench.boardId));

    QScopedPointer<BaseWidget> module(pageOf(board->child(0)));
    QCOMPARE(className(module.data()), QStringLiteral("ProgrammingWidget"));
    QCOMPARE(module->title(),
             QStringLiteral("Programming device on Qen Module connector on board %1").arg(bench.boardId));

    QScopedPointer<BaseWidget> isp(pageOf(board->child(1)));
    QCOMPARE(className(isp.data()), QStringLiteral("ProgrammingWidget"));
    QCOMPARE(isp->title(), QStringLiteral("Programming device on ISP connector on board %1").arg(bench.boardId));
    QVERIFY(watcher.boxes.isEmpty());

    settings.reset();
    module.reset();
    isp.reset();
    bench.unplug();
    // Unplugging empties the motherboard root again, which the next test relies on when it expects
    // a single child.
    QTRY_COMPARE(motherboards->childCount(), 0);
}

// The plug-in puts its board items up anew whenever boards come and go: the
// item the user pressed, whose page is on show, stays the tree's chosen one.
void TestProgramInShell::pressedItemStaysChosenWhileBoardsComeAndGo()
{
    ModalWatcher watcher;
    // A second emulated motherboard; its arrival and departure make the plug-in put its board
    // items up again.
    auto other = usbemu::MotherboardModel::create();
    // The guard runs on every exit from the test, including an early return from a failing
    // QVERIFY. It hides the tree and unplugs both boards.
    auto cleanup = qScopeGuard([this, other] {
        tree->hide();
        other->unplug();
        bench.unplug();
    });
    QVERIFY(bench.plugIn());
    QTreeWidgetItem *motherboards = tree->rootItem(3);
    QTRY_COMPARE(motherboards->childCount(), 1);
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree));
    // Counts the page requests the tree sends when an item is pressed.
    QSignalSpy requests(tree, &MenuView::itemChange);
    // The board's item is looked up by BoardIdRole each time, because the items are replaced when
    // boards come and go. Child 0 is the module item; the result is null when no board has that
    // id.
    const auto moduleItem = [motherboards](int boardId) -> QTreeWidgetItem * {
        for (int i = 0; i < motherboards->childCount(); ++i) {
            QTreeWidgetItem *board = motherboards->child(i);
            if (board->data(0, BoardIdRole).toInt() == boardId)
                return board->child(0);
        }
        return nullptr;
    };
    // The item of the page on show: selected, its branch open, in sight
    // and the tree's current item.
    const auto shownAsChosen = [this, &moduleItem] {
        QTreeWidgetItem *item = moduleItem(bench.boardId);
        return item && tree->selectedItems() == QList<QTreeWidgetItem *>{item} && item->parent()->isExpanded()
               && tree->QTreeWidget::currentItem() == item
               && tree->viewport()->rect().contains(tree->visualItemRect(item));
    };
    QVERIFY(pressPageItem(tree, moduleItem(bench.boardId)));
    // The first press on an item whose page is not shown asks for its page once.
    QCOMPARE(requests.size(), 1);
    QVERIFY(shownAsChosen());

    // The second board gets hardware ids and its own serial before it is plugged in. update is
    // then called, so the manager notices the change.
    other->setHardwareIds(1, programfixture::QenL3Id, 0);
    other->plugIn("QENM5-PROG-OTHER");
    ConnectionManager::Instance()->update();
    QTRY_COMPARE(motherboards->childCount(), 2);
    // After the rebuild that adds the second board, the pressed board's module item must still be
    // the chosen one.
    QTRY_VERIFY(shownAsChosen());
    other->unplug();
    ConnectionManager::Instance()->update();
    QTRY_COMPARE(motherboards->childCount(), 1);
    QTRY_VERIFY(shownAsChosen());
    // A press on it asks for nothing: its page is on show.
    QVERIFY(pressPageItem(tree, moduleItem(bench.boardId)));
    // requests is still 1: the repeated press sent no itemChange.
    QCOMPARE(requests.size(), 1);
    QVERIFY(watcher.boxes.isEmpty());
}

void TestProgramInShell::probeItemsAndPage()
{
    ModalWatcher watcher;
    QTreeWidgetItem *evaluationBoards = tree->rootItem(12);
    QTreeWidgetItem *programming = tree->rootItem(14);
    // With no probe present, the evaluation-board root is hidden and the programming root is
    // disabled.
    QVERIFY(evaluationBoards->isHidden());
    QVERIFY(!(programming->flags() & Qt::ItemIsEnabled));

    jlinkemu::QenC4Registers registers;
    // Both probes get the same emulated chip registers.
    registers.configId = 0xFFFF001D;
    for (uint serial : {Lite, Evaluation}) {
        jlinkStandIn()->addProbe(serial);
        jlinkStandIn()->loadQenC4Registers(serial, registers);
    }
    ConnectionManager::Instance()->update();
    // Two probes are added, yet only one child appears, named after the Evaluation serial.
    QTRY_COMPARE(evaluationBoards->childCount(), 1);
    QVERIFY(!evaluationBoards->isHidden());
    QCOMPARE(evaluationBoards->child(0)->text(0), QStringLiteral("Segger %1").arg(Evaluation));
    QTRY_VERIFY(programming->flags() & Qt::ItemIsEnabled);

    QScopedPointer<BaseWidget> probePage(pageOf(evaluationBoards->child(0)));
    // Both the probe item and the programming root give a NotSupportedModule page.
    QCOMPARE(className(probePage.data()), QStringLiteral("NotSupportedModule"));
    auto *heading = probePage->findChild<QLabel *>(QStringLiteral("headingLabel"));
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("Evaluation board - %1").arg(Evaluation));
    auto *chip = probePage->findChild<QLabel *>(QStringLiteral("chipVersion"));
    QVERIFY(chip);
    // The chip label shows the chip name and a second line, separated by a newline.
    QCOMPARE(chip->text(), QStringLiteral("QenC4A\nKP01CA"));

    QScopedPointer<BaseWidget> groupPage(pageOf(programming));
    QCOMPARE(className(groupPage.data()), QStringLiteral("NotSupportedModule"));
    QVERIFY(watcher.boxes.isEmpty());

    probePage.reset();
    groupPage.reset();
    // With all probes removed, the next update hides the evaluation-board root again.
    jlinkStandIn()->reset();
    ConnectionManager::Instance()->update();
    QTRY_VERIFY(evaluationBoards->isHidden());
}

void TestProgramInShell::helpPicturesAreShown()
{
    // Q_INIT_RESOURCE registers the corvostudio resource collection in this test binary. The help
    // pages and their pictures are read from it.
    Q_INIT_RESOURCE(corvostudio);
    // Every page of the help contents (the shell's and the plug-in's), as
    // the help window's browser shows it.
    QTreeWidget contents;
    WidgetFactory::addHelpContents(contents.invisibleRootItem());
    QStringList pages;
    // The walk visits the whole contents tree in order; items with an empty HelpUrlRole are
    // skipped.
    for (QTreeWidgetItemIterator it(&contents); *it; ++it) {
        const QString page = (*it)->data(0, HelpUrlRole).toString();
        if (!page.isEmpty())
            pages << page;
    }
    QVERIFY(pages.contains(QStringLiteral("programming/doc/programming.html")));

    HelpBrowser browser;
    QStringList pictures;
    for (const QString &page : qAsConst(pages)) {
        browser.setSource(QUrl(page));
        // Each help page must render to some text; the page's URL is the failure message.
        QVERIFY2(!browser.toPlainText().trimmed().isEmpty(), qPrintable(page));
        for (const auto &picture : documentPictures(browser.document())) {
            const QString &name = picture.first;
            const QImage &image = picture.second;
            const QString where = page + QStringLiteral(": ") + name;
            QVERIFY2(!image.isNull(), qPrintable(where));
            // A picture of a page, not a placeholder: of some size and
            // more than a handful of colours.
            QVERIFY2(image.width() >= 300 && image.height() >= 100, qPrintable(where));
            // Fewer than 16 sampled colours fails the page, naming both the page and the picture.
            QVERIFY2(sampledColours(image) >= 16, qPrintable(where));
            pictures << name;
        }
    }
    // Sorting makes the comparison independent of page order. A picture used on two pages would
    // appear twice in the list.
    pictures.sort();
    QCOMPARE(pictures, QStringList({"general/images/default_view.png", "programming/images/board.png",
                                    "programming/images/more.png", "programming/images/nvdataedit.png",
                                    "programming/images/programming.png", "programming/images/qen_isp.png"}));
}

QenM5 *TestProgramInShell::mainWindow(const QSize &size)
{
    // The window is made only once. The 1024x768 check therefore applies only at creation; later
    // calls just resize it.
    if (!window) {
        window = shellwindow::showMainWindow();
        if (!window)
            return nullptr;
        // Its size when the user has not chosen one.
        if (window->size() != QSize(1024, 768))
            return nullptr;
    }
    // A failed resize returns null, which fails the caller's QVERIFY.
    return shellwindow::resizeMainWindow(window, size) ? window : nullptr;
}

void TestProgramInShell::motherboardPagesLayOutWhole_data()
{
    // The rows supply the windowSize column that the test reads with QFETCH.
    shellwindow::addWindowSizeRows();
}

void TestProgramInShell::motherboardPagesLayOutWhole()
{
    QFETCH(QSize, windowSize);
    ModalWatcher watcher;
    QVERIFY(mainWindow(windowSize));
    // A motherboard with a module and an extension board (QenL3 OTP).
    QVERIFY(bench.plugIn(programfixture::QenL3Id, 33));
    auto *devices = window->findChild<DeviceView *>();
    QVERIFY(devices);
    QTreeWidgetItem *motherboards = devices->rootItem(3);
    QTRY_COMPARE(motherboards->childCount(), 1);
    QTreeWidgetItem *board = motherboards->child(0);
    QTRY_COMPARE(board->childCount(), 3);

    // The tree is rebuilt on every board update: the page addresses are
    // taken first.
    struct Address
    {
        QString text;
        int widgetType, boardId, subId;
    };
    // Only plain values are kept, so the loop below touches no tree item that a rebuild might have
    // deleted.
    QList<Address> addresses;
    for (const QTreeWidgetItem *item : {board, board->child(0), board->child(1), board->child(2)}) {
        addresses.append({item->text(0), item->data(0, WidgetTypeRole).toInt(), item->data(0, BoardIdRole).toInt(),
                          item->data(0, SubIdRole).toInt()});
    }
    for (const Address &address : qAsConst(addresses)) {
        // The page is requested the way the shell is told to show one, in the order type, board
        // id, sub id.
        WidgetSignalBridge::instance()->emitWidgetChange(address.widgetType, address.boardId, address.subId);
        QWidget *page = shellwindow::shownPage(window);
        QVERIFY(page);
        // Each tab of the shown page is checked, and each failure names the item's text.
        const QStringList faults = layoutFaultsOfEveryTab(page);
        QVERIFY2(faults.isEmpty(), address.text.toUtf8() + ": " + faultReport(faults));
    }
    QVERIFY(watcher.boxes.isEmpty());
    // The shell's own page, before the board goes.
    WidgetSignalBridge::instance()->emitWidgetChange(0, 0, 0);
    bench.unplug();
}

void TestProgramInShell::qenc4PagesFitTheWindow_data()
{
    // Each row states which tree item to use, whether the emulated chips answer, and the window
    // size.
    QTest::addColumn<bool>("evaluationBoard");
    QTest::addColumn<bool>("chipAnswers");
    QTest::addColumn<QSize>("windowSize");
    for (const auto &size : shellwindow::layoutWindowSizes()) {
        const char *window = size.first.constData();
        // Each window size yields three rows: the evaluation-board probe item, then the
        // programming root with the chips answering, then the programming root with no chip
        // answering.
        QTest::addRow("evaluation board probe, %s", window) << true << true << size.second;
        QTest::addRow("probe of the list, %s", window) << false << true << size.second;
        QTest::addRow("no device answers, %s", window) << false << false << size.second;
    }
}

void TestProgramInShell::qenc4PagesFitTheWindow()
{
    QFETCH(bool, evaluationBoard);
    QFETCH(bool, chipAnswers);
    QFETCH(QSize, windowSize);
    ModalWatcher watcher;
    jlinkemu::QenC4Registers registers;
    registers.configId = 0xFFFF001D;
    // The probes are reset first, because earlier rows of this test added the same serials.
    jlinkStandIn()->reset();
    for (uint serial : {Lite, Evaluation}) {
        // addProbe gets the row's chipAnswers flag, so the "no device answers" rows have probes
        // whose chips stay silent.
        jlinkStandIn()->addProbe(serial, chipAnswers);
        jlinkStandIn()->loadQenC4Registers(serial, registers);
    }

    // The main window with the page of the tree item.
    QVERIFY(mainWindow(windowSize));
    auto *devices = window->findChild<DeviceView *>();
    QVERIFY(devices);
    ConnectionManager::Instance()->update();
    // The evaluation-board rows use that root's single probe child. The other rows wait until the
    // programming root is enabled and then use the root itself.
    QTreeWidgetItem *item = evaluationBoard ? devices->rootItem(12) : devices->rootItem(14);
    if (evaluationBoard) {
        QTRY_COMPARE(item->childCount(), 1);
        item = item->child(0);
    } else {
        QTRY_VERIFY(item->flags() & Qt::ItemIsEnabled);
    }
    // Sub id 0 is passed in every row.
    WidgetSignalBridge::instance()->emitWidgetChange(item->data(0, WidgetTypeRole).toInt(),
                                                     item->data(0, BoardIdRole).toInt(), 0);
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    QVERIFY(area);
    QWidget *page = area->widget();
    QCOMPARE(className(page), QStringLiteral("NotSupportedModule"));

    auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        // Posted events are delivered and a short wait follows before the scroll bar maximum is
        // read for the new tab.
        QCoreApplication::sendPostedEvents();
        QTest::qWait(50);
        // Nothing lies beyond the window's right edge.
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        const QStringList faults = layoutFaults(page);
        QVERIFY2(faults.isEmpty(), faultReport(faults));
    }
    QVERIFY(watcher.boxes.isEmpty());
}

// The board settings page shows a box (the board's voltage was out of the
// module's range); the board leaves while the box is open, and the page
// asks the shell for the overview from inside the box's event loop. The
// shell shows the overview at once and deletes the page once the box has
// returned, not under the code that opened it.
void TestProgramInShell::pageLeftWhileItsBoxIsOpen()
{
    QVERIFY(mainWindow(QSize(1024, 768)));
    QVERIFY(bench.plugIn());
    auto *devices = window->findChild<DeviceView *>();
    QTreeWidgetItem *motherboards = devices->rootItem(3);
    QTRY_COMPARE(motherboards->childCount(), 1);
    QTreeWidgetItem *board = motherboards->child(0);
    WidgetSignalBridge::instance()->emitWidgetChange(board->data(0, WidgetTypeRole).toInt(),
                                                     board->data(0, BoardIdRole).toInt(),
                                                     board->data(0, SubIdRole).toInt());
    // A QPointer turns null when the page is deleted. That is how the test sees the shell delete
    // it, both inside the box and after it.
    const QPointer<QWidget> page = shellwindow::shownPage(window);
    QVERIFY(page);
    QCOMPARE(page->metaObject()->className(), "BoardWidget");

    ModalWatcher watcher;
    QStringList shownWhileOpen;
    // The handler acts only on the box titled "VTG changed!" and returns false for every other
    // box. For that box it unplugs the board, waits up to 10 s for the shown page to change, and
    // records the shown page's class and whether this page still exists. It then closes the box
    // with its Close button.
    watcher.onBox = [&](QMessageBox *box) {
        if (box->windowTitle() != QLatin1String("VTG changed!"))
            return false;
        bench.unplug();
        // qWarning is used here, not QVERIFY, because the lambda returns bool; the outcome is
        // checked through shownWhileOpen afterwards.
        if (!QTest::qWaitFor([&] { return shellwindow::shownPage(window) != page.data(); }, 10000))
            qWarning("the main window still shows the board's page");
        QWidget *shown = shellwindow::shownPage(window);
        shownWhileOpen << (shown ? shown->metaObject()->className() : "none") << (page ? "page kept" : "page gone");
        box->button(QMessageBox::Close)->click();
        return true;
    };
    // A voltage of 0 sets up the out-of-range condition that the board page reports when Get is
    // clicked.
    bench.model->setVoltage(0);
    // The first push button is the fallback; any button labelled "Get" replaces it.
    auto *get = page->findChild<QPushButton *>();
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Get"))
            get = button;
    }
    QVERIFY(get);
    get->click();
    // Exactly one box was seen: the box the board page opened.
    QCOMPARE(watcher.boxes.size(), 1);
    // While the box was open, the shell already showed DefaultWidget and the board page still
    // existed. Deletion came only after the box returned, which the QTRY below waits for.
    QCOMPARE(shownWhileOpen, QStringList({"DefaultWidget", "page kept"}));
    QTRY_VERIFY(!page);
}

QTEST_MAIN(TestProgramInShell)
#include "tst_programinshell.moc"
