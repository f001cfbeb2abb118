// The plug-in root: its identity, the device-tree items it keeps for
// motherboards, connectors and J-Link probes, the pages it answers, its help
// contents and its command-line option.
#include "programfixture.h"

#include "boardwidget.h"
#include "pageitems.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "programmingpluginfactory.h"
#include "programmingwidget.h"

#include "jlinkstandin.h"

#include <QPluginLoader>
#include <QSettings>
#include <QTreeWidget>

using programfixture::BoardBench;
using programfixture::ModalWatcher;

namespace {

// These ids are passed to createMenu as the first id, and the page ids follow it. With 200 as the
// first id, board settings is 201, programming is 202 and the probe page is 203. pages() also
// expects 200 to give a board page and 204 to give nothing.
constexpr int FirstId = 200;
constexpr int BoardSettingsId = FirstId + 1;
constexpr int ProgrammingId = FirstId + 2;
constexpr int ProbePageId = FirstId + 3;

} // namespace

// QtTest runs these slots in declaration order. Every slot that adds a board or probe removes it
// again and waits until the affected items are empty, so each later slot starts from the state
// that noBoards checks.
class TestProgrammingPluginFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identity();
    void noBoards();
    void motherboardItems();
    void rebuildLeavesSameTree();
    void probes();
    void probesWithHighBoardIds();
    void pages();
    void helpContents();
    void commandLine_data();
    void commandLine();

private:
    void buildTree();

    // One plug-in root is shared by every slot, so the children it adds to tree stay in place
    // between tests.
    ProgrammingPluginFactory root;
    QTreeWidget tree;
    // These top-level items are owned by tree. The root fills, hides or disables them, and the
    // tests read them back through these pointers.
    QTreeWidgetItem *motherboards = nullptr;
    QTreeWidgetItem *evaluationBoards = nullptr;
    QTreeWidgetItem *dongles = nullptr;
    QTreeWidgetItem *qenC4 = nullptr;
    // plugIn sets boardId for the emulated board, and unplug takes the board away again.
    BoardBench bench;
};

void TestProgrammingPluginFactory::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(jlinkStandIn());
    jlinkStandIn()->reset();
    motherboards = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Motherboards")));
    evaluationBoards = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("QenC4 evaluation boards")));
    dongles = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("QenC4 development dongles")));
    qenC4 = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("QenC4 Programming")));
    buildTree();
}

void TestProgrammingPluginFactory::cleanupTestCase()
{
    programfixture::stopManager();
}

void TestProgrammingPluginFactory::buildTree()
{
    // The shell's order of menu kinds: the QenC4 root comes before kind 3's
    // ids are known only when 14 is asked first; both orders must work.
    root.createMenu(14, FirstId, qenC4);
    root.createMenu(0, FirstId, nullptr);
    root.createMenu(3, FirstId, motherboards);
    root.createMenu(12, FirstId, evaluationBoards);
    root.createMenu(13, FirstId, dongles);
}

void TestProgrammingPluginFactory::identity()
{
    // pluginInfo must give back the same object each time, as the comparison further down checks.
    PluginInfo *info = root.pluginInfo();
    QVERIFY(info);
    QCOMPARE(info->uniquePluginID(), 20u);
    QCOMPARE(info->pluginName(), QStringLiteral("Programming"));
    QCOMPARE(int(info->majorVersion()), 1);
    QCOMPARE(int(info->minorVersion()), 4);
    QCOMPARE(info->buildNumber(), 0u);
    QCOMPARE(root.pluginInfo(), info);
    // The cast must succeed by class name, by interface name and by interface id, so that the
    // shell can find the interface in any of these ways.
    QVERIFY(root.qt_metacast("StudioPluginPrototype"));
    QVERIFY(root.qt_metacast(StudioPluginPrototype_iid));
    QVERIFY(root.qt_metacast("ProgrammingPluginFactory"));
    QCOMPARE(root.features(), CorvoStudio::Features(CorvoStudio::FeatureNoFeatures));
    QCOMPARE(root.closeCheck(), 1);
    QCOMPARE(root.exitCode(), 0);

    // The plug-in library as the shell loads it.
    QPluginLoader loader(QStringLiteral(PROGRAM_PLUGIN_PATH));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    auto *plugin = qobject_cast<StudioPluginPrototype *>(loader.instance());
    QVERIFY(plugin);
    QCOMPARE(plugin->pluginInfo()->pluginName(), QStringLiteral("Programming"));
}

void TestProgrammingPluginFactory::noBoards()
{
    // Even with nothing attached, the QenC4 root already carries the probe page id and board id 0.
    // It is only disabled, not removed.
    QCOMPARE(motherboards->childCount(), 0);
    QVERIFY(evaluationBoards->isHidden());
    QVERIFY(dongles->isHidden());
    QVERIFY(!(qenC4->flags() & Qt::ItemIsEnabled));
    QCOMPARE(qenC4->data(0, WidgetTypeRole).toInt(), ProbePageId);
    QCOMPARE(qenC4->data(0, BoardIdRole).toInt(), 0);
}

void TestProgrammingPluginFactory::motherboardItems()
{
    QVERIFY(bench.plugIn(programfixture::QenL3Id, 0));
    // The item appears only after the connection manager reports the board, so QTRY_VERIFY keeps
    // the event loop running until it does.
    QTRY_VERIFY(motherboards->childCount() == 1);
    const int b = bench.boardId;
    MotherBoard *board = bench.board();
    const QString moduleName = board->getModule(QenM5Ctrl::FlashTargetModule)->moduleName();
    // Each line shows the item text and then three values in brackets, indented two spaces per
    // level of depth. For example, board 5 gives "Board 5 (201, 5, 0)" and its connector gives "
    // Qen ISP Motherboard connector (202, 5, 2)".
    QCOMPARE(describePageItems(motherboards),
             QStringList({QStringLiteral("Board %1 (%2, %1, 0)").arg(b).arg(BoardSettingsId),
                          QStringLiteral("  Module - %1 (%2, %3, 0)").arg(moduleName).arg(ProgrammingId).arg(b),
                          QStringLiteral("  Qen ISP Motherboard connector (%1, %2, 2)").arg(ProgrammingId).arg(b)}));

    // A board without module and extension keeps only its ISP connector.
    bench.unplug();
    QTRY_COMPARE(motherboards->childCount(), 0);
    bench.model->setHardwareIds(1, 0, 0);
    QVERIFY(bench.plugIn(0, 0));
    QTRY_COMPARE(motherboards->childCount(), 1);
    QCOMPARE(describePageItems(motherboards),
             QStringList({QStringLiteral("Board %1 (%2, %1, 0)").arg(bench.boardId).arg(BoardSettingsId),
                          QStringLiteral("  Qen ISP Motherboard connector (%1, %2, 2)")
                              .arg(ProgrammingId)
                              .arg(bench.boardId)}));
    bench.unplug();
    QTRY_COMPARE(motherboards->childCount(), 0);
}

void TestProgrammingPluginFactory::rebuildLeavesSameTree()
{
    QVERIFY(bench.plugIn());
    QTRY_COMPARE(motherboards->childCount(), 1);
    const QStringList before = describePageItems(motherboards);
    // Calling boardListUpdated and then buildTree again must give exactly the same description.
    // That shows neither call duplicates or reorders the board items.
    root.boardListUpdated();
    buildTree();
    QCOMPARE(describePageItems(motherboards), before);
    bench.unplug();
    QTRY_COMPARE(motherboards->childCount(), 0);
}

void TestProgrammingPluginFactory::probes()
{
    // update makes the manager rescan, and the plug-in hears about probes only through it. Each
    // change is therefore followed by update and a QTRY wait.
    ConnectionManager *manager = ConnectionManager::Instance();
    // A J-Link Lite alone enables the QenC4 root but lists nothing.
    jlinkStandIn()->addProbe(408012345u);
    manager->update();
    QTRY_VERIFY(qenC4->flags() & Qt::ItemIsEnabled);
    QCOMPARE(evaluationBoards->childCount(), 0);
    QCOMPARE(dongles->childCount(), 0);
    QVERIFY(evaluationBoards->isHidden());

    // An evaluation-board probe gets its item, and its root shows.
    jlinkStandIn()->addProbe(480212345u);
    manager->update();
    QTRY_COMPARE(evaluationBoards->childCount(), 1);
    QVERIFY(!evaluationBoards->isHidden());
    QVERIFY(dongles->isHidden());
    QTreeWidgetItem *probe = evaluationBoards->child(0);
    QCOMPARE(probe->text(0), QStringLiteral("Segger 480212345"));
    QCOMPARE(probe->data(0, WidgetTypeRole).toInt(), ProbePageId);
    // The board id the manager gives this probe is not fixed here, only required to be positive.
    // probesWithHighBoardIds fixes the ids through settings instead.
    QVERIFY(probe->data(0, BoardIdRole).toInt() > 0);

    jlinkStandIn()->addProbe(480112345u);
    manager->update();
    QTRY_COMPARE(dongles->childCount(), 1);
    QCOMPARE(dongles->child(0)->text(0), QStringLiteral("Segger 480112345"));

    // Removing every probe must hide both roots again and disable the QenC4 root. This leaves the
    // tree as noBoards found it.
    jlinkStandIn()->reset();
    manager->update();
    QTRY_VERIFY(evaluationBoards->isHidden() && dongles->isHidden());
    QTRY_VERIFY(!(qenC4->flags() & Qt::ItemIsEnabled));
}

void TestProgrammingPluginFactory::probesWithHighBoardIds()
{
    // Board ids kept in the library's settings put these probes far up the
    // id range, up to the last id.
    const QList<QPair<uint, int>> probes{{480200100u, 100}, {480200120u, 120}, {480200255u, 255}};
    {
        // The settings object lives in its own scope, so it is destroyed, and its values written,
        // before manager->load reads them. The keys have the form Connections/<serial>/BoardID.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
                           QStringLiteral("Corvo dll"));
        for (const auto &probe : probes)
            settings.setValue(QStringLiteral("Connections/%1/BoardID").arg(probe.first), probe.second);
    }
    ConnectionManager *manager = ConnectionManager::Instance();
    // Loading comes before the probes are added and updated, so that the stored ids apply to them.
    manager->load();
    for (const auto &probe : probes)
        jlinkStandIn()->addProbe(probe.first);
    manager->update();
    QTRY_COMPARE(evaluationBoards->childCount(), 3);

    // Every rebuild replaces the items instead of piling up copies.
    root.boardListUpdated();
    root.boardListUpdated();
    QStringList expected;
    for (const auto &probe : probes)
        expected << QStringLiteral("Segger %1 (%2, %3, 0)").arg(probe.first).arg(ProbePageId).arg(probe.second);
    QCOMPARE(describePageItems(evaluationBoards), expected);

    jlinkStandIn()->reset();
    manager->update();
    QTRY_COMPARE(evaluationBoards->childCount(), 0);
    QVERIFY(evaluationBoards->isHidden());
}

void TestProgrammingPluginFactory::pages()
{
    QVERIFY(bench.plugIn());
    ModalWatcher watcher;
    // QScopedPointer deletes each page at the end of the slot. Both the first id and
    // BoardSettingsId must give a BoardWidget.
    QScopedPointer<BaseWidget> settings(root.createWidget(FirstId, bench.boardId));
    QVERIFY(qobject_cast<BoardWidget *>(settings.data()));
    QScopedPointer<BaseWidget> settings2(root.createWidget(BoardSettingsId, bench.boardId));
    QVERIFY(qobject_cast<BoardWidget *>(settings2.data()));
    QScopedPointer<BaseWidget> programming(root.createWidget(ProgrammingId, bench.boardId));
    QVERIFY(qobject_cast<ProgrammingWidget *>(programming.data()));
    // An id below the range (100) and one past the three pages (204) both give a null pointer.
    QVERIFY(!root.createWidget(100, bench.boardId));
    QVERIFY(!root.createWidget(FirstId + 4, bench.boardId));
    bench.unplug();
}

void TestProgrammingPluginFactory::helpContents()
{
    QTreeWidgetItem parent;
    // Command-line help adds no items at all. Regular help adds three, in the order checked below.
    root.addHelpContents(&parent, CorvoStudio::CommandLineContent);
    QCOMPARE(parent.childCount(), 0);
    root.addHelpContents(&parent, CorvoStudio::RegularContent);
    QCOMPARE(parent.childCount(), 3);
    QCOMPARE(parent.child(0)->text(0), QStringLiteral("Program QenC4 devices"));
    QCOMPARE(parent.child(0)->data(0, HelpUrlRole).toString(), QStringLiteral("programming/doc/programmingQenc4.html"));
    QCOMPARE(parent.child(1)->text(0), QStringLiteral("Program devices"));
    QCOMPARE(parent.child(1)->data(0, HelpUrlRole).toString(), QStringLiteral("programming/doc/programming.html"));
    QCOMPARE(parent.child(2)->text(0), QStringLiteral("Board settings"));
    QCOMPARE(parent.child(2)->data(0, HelpUrlRole).toString(), QStringLiteral("programming/doc/board.html"));

    // helpResource must accept each page path with or without ".html" and return bytes that
    // contain an html tag.
    for (const QString &url : {QStringLiteral("programming/doc/board.html"), QStringLiteral("programming/doc/board"),
                               QStringLiteral("programming/doc/programming"),
                               QStringLiteral("programming/doc/programmingQenc4")}) {
        const QVariant page = root.helpResource(url);
        QVERIFY2(page.toByteArray().contains("<html>"), qPrintable(url));
    }
    // A path outside the programming prefix, or a page that does not exist, gives an invalid
    // QVariant rather than an empty page.
    QVERIFY(!root.helpResource(QStringLiteral("general/doc/board.html")).isValid());
    QVERIFY(!root.helpResource(QStringLiteral("programming/doc/missing")).isValid());
    QVERIFY(QFile::exists(QStringLiteral(":/images/programming.png")));
}

void TestProgrammingPluginFactory::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // enabled is whether processing the arguments should have switched extended readout on.
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << QStringList({"corvostudio", "-defaultsettings"}) << false;
    QTest::newRow("plain") << QStringList({"corvostudio", "extendedmemoryreadout"}) << true;
    QTest::newRow("capitals") << QStringList({"corvostudio", "EXTENDEDMEMORYREADOUT"}) << true;
    QTest::newRow("dashes") << QStringList({"corvostudio", "--extendedMemoryReadout"}) << true;
    // The option is matched without regard to case and is found anywhere inside an argument, even
    // with dashes or other letters around it. "-defaultsettings" leaves it off.
    QTest::newRow("letters around") << QStringList({"corvostudio", "xxextendedmemoryreadoutyy"}) << true;
}

void TestProgrammingPluginFactory::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, enabled);
    // The readout flag is static and is shared by all rows and slots. It is therefore cleared both
    // before and after each row.
    QenModule::setExtendedReadoutEnabled(false);
    // The option does not stop the shell from processing the rest of the command line, so the
    // result is ContinueProcessingCommandline for every row.
    QCOMPARE(root.processCommandline(arguments), int(CorvoStudio::ContinueProcessingCommandline));
    QCOMPARE(QenModule::isExtendedReadoutEnabled(), enabled);
    QenModule::setExtendedReadoutEnabled(false);
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because this
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestProgrammingPluginFactory)
#include "tst_programmingpluginfactory.moc"
