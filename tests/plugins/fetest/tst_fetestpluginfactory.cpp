// The plug-in library as the shell loads it, used through the plug-in
// interface only: its identity, its branch of the feature tree and how the
// branch follows the connected boards, its pages, help and settings.
#include "fetestfixture.h"

#include "pageitems.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "qenextensionotpmodule.h"
#include "qenmodulefactory.h"
#include "studiopluginprototype.h"

#include <QImage>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QTreeWidget>

using namespace fetestfixture;

namespace {

constexpr int FirstId = 200;

// An unknown chip on the extension board that names an RF test image: no
// chip module of the board library does, so the test puts it in place of
// the library's stand-in for unknown extension chips.
class ExtensionWithRfTest : public QenExtensionOTPModule
{
public:
    ExtensionWithRfTest()
        : QenExtensionOTPModule(nullptr, QenM5Ctrl::FlashTargetExtension, 0)
    {
    }
    QString rftestName() override { return QStringLiteral("extension_rf_test.hex"); }
};

// "enabled selectable" flags of an item, as "ES", "E-", "--".
QString view(const QTreeWidgetItem *item)
{
    return QString(item->flags() & Qt::ItemIsEnabled ? QLatin1Char('E') : QLatin1Char('-'))
           + (item->flags() & Qt::ItemIsSelectable ? QLatin1Char('S') : QLatin1Char('-'));
}

QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

} // namespace

class tst_FetestPluginFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void identity();
    void featureTreeBranch();
    void otherMenuKindsAddNothing();
    void itemViews_data();
    void itemViews();
    void pages_data();
    void pages();
    void help();
    void settings();
    void branchMadeAfterABoardWasAnnounced();

private:
    void waitForBoardList();

    QPluginLoader loader{QStringLiteral(FETEST_PLUGIN_PATH)};
    QenModule *const libraryExtensionStandIn = QenModuleFactory::QenExtensionModuleInstance;
    StudioPluginPrototype *plugin = nullptr;
    QObject *root = nullptr;
    QTreeWidget tree;
    // A tree whose branch is made late; it lives as long as the plug-in
    // keeps the branch.
    QTreeWidget laterTree;
    QTreeWidgetItem *radio = nullptr;
    QTreeWidgetItem *bluetooth = nullptr;
};

void tst_FetestPluginFactory::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    root = loader.instance();
    plugin = qobject_cast<StudioPluginPrototype *>(root);
    QVERIFY(plugin);
    radio = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("2.4 GHz")));
    bluetooth = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Bluetooth")));

    // No page before the tree gave the plug-in its widget id.
    QCOMPARE(plugin->createWidget(FirstId, 1), nullptr);
    QCOMPARE(plugin->createWidget(-1, 1), nullptr);
    // As in the shell, the branch is made before the board library's first
    // pass, whose updated() sets the views again.
    plugin->createMenu(0, FirstId, radio);
}

void tst_FetestPluginFactory::cleanup()
{
    // No board outlives a test. The test's extension module goes back to
    // the library's stand-in only once the boards that hold it are gone.
    QList<QPointer<Connectable>> boards;
    for (auto it = ConnectionManager::Instance()->getBoardIterator(); it.hasNext();)
        boards << it.next().value();
    usbemu::reset();
    ConnectionManager::Instance()->update();
    QTRY_VERIFY(std::all_of(boards.begin(), boards.end(), [](const QPointer<Connectable> &board) { return !board; }));
    QenModuleFactory::QenExtensionModuleInstance = libraryExtensionStandIn;
}

void tst_FetestPluginFactory::cleanupTestCase()
{
    stopManager();
}

void tst_FetestPluginFactory::waitForBoardList()
{
    // The plug-in hears of board changes through the queued updated().
    ConnectionManager::Instance()->update();
    QTest::qWait(200);
}

void tst_FetestPluginFactory::identity()
{
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(StudioPluginPrototype_iid));
    QCOMPARE(loader.instance(), root);
    PluginInfo *info = plugin->pluginInfo();
    QVERIFY(info);
    QCOMPARE(info->property("uniquePluginID").toUInt(), 30u);
    QCOMPARE(info->property("pluginName").toString(), QStringLiteral("2.4 GHz Front-end Tests"));
    QCOMPARE(info->property("majorVersion").toUInt(), 1u);
    QCOMPARE(info->property("minorVersion").toUInt(), 0u);
    QCOMPARE(info->property("buildNumber").toUInt(), 0u);
    QCOMPARE(plugin->pluginInfo(), info);
    QVERIFY(root->qt_metacast("StudioPluginPrototype"));
    QVERIFY(root->qt_metacast(StudioPluginPrototype_iid));
    QCOMPARE(className(root), QStringLiteral("ProprietaryFetestPluginFactory"));
    QCOMPARE(plugin->features(), CorvoStudio::Features(CorvoStudio::FeatureNoFeatures));
    QCOMPARE(plugin->closeCheck(), 1);
    QCOMPARE(plugin->exitCode(), 0);
    QCOMPARE(plugin->processCommandline({QStringLiteral("corvostudio"), QStringLiteral("-anything")}),
             int(CorvoStudio::ContinueProcessingCommandline));
}

void tst_FetestPluginFactory::featureTreeBranch()
{
    QCOMPARE(describePageItems(radio), QStringList({"Front-End Tests (200, 0, 0)",
                                           "  TX carrier wave output (200, 1, 0)",
                                           "  RX constant carrier/LO leakage (200, 2, 0)",
                                           "  TX/RX channel sweep (200, 4, 0)",
                                           "  RX sensitivity (200, 5, 0)"}));
    QTreeWidgetItem *tests = radio->child(0);
    QVERIFY(tests->isExpanded());
    QVERIFY(!(tests->flags() & Qt::ItemIsSelectable));
}

void tst_FetestPluginFactory::otherMenuKindsAddNothing()
{
    const QStringList before = describePageItems(tree.invisibleRootItem());
    const Qt::ItemFlags bluetoothFlags = bluetooth->flags();
    plugin->createMenu(4, FirstId + 100, bluetooth);
    plugin->createMenu(1, FirstId + 100, tree.invisibleRootItem());
    plugin->createMenu(3, FirstId + 100, tree.invisibleRootItem());
    QCOMPARE(describePageItems(tree.invisibleRootItem()), before);
    // Only the branch of kind 0 follows the board list.
    waitForBoardList();
    QCOMPARE(bluetooth->flags(), bluetoothFlags);
    QCOMPARE(plugin->createWidget(FirstId + 100, 1), nullptr);
}

void tst_FetestPluginFactory::itemViews_data()
{
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<bool>("extensionStandIn");
    // The group, "Front-End Tests" and the four tests.
    QTest::addColumn<QString>("views");

    QTest::newRow("no board") << -1 << false << "-- -- -- -- -- --";
    QTest::newRow("module with RF test image") << int(RfTestModuleId) << false << "E- E- ES ES ES ES";
    QTest::newRow("module without image") << int(PlainModuleId) << false << "-- -- -- -- -- --";
    QTest::newRow("image only on the extension") << int(PlainModuleId) << true << "E- E- ES ES ES ES";
}

void tst_FetestPluginFactory::itemViews()
{
    QFETCH(int, moduleId);
    QFETCH(bool, extensionStandIn);
    QFETCH(QString, views);

    // The board's modules live as long as the board, which cleanup() ends.
    static ExtensionWithRfTest extension;
    if (extensionStandIn)
        QenModuleFactory::QenExtensionModuleInstance = &extension;
    Motherboard board;
    if (moduleId >= 0)
        QVERIFY(board.plugIn("FE-VIEWS", uchar(moduleId)));
    else
        waitForBoardList();

    QTreeWidgetItem *tests = radio->child(0);
    const auto seen = [&] {
        QStringList flags{view(radio), view(tests)};
        for (int i = 0; i < tests->childCount(); ++i)
            flags << view(tests->child(i));
        return flags.join(QLatin1Char(' '));
    };
    QTRY_COMPARE(seen(), views);
    for (QTreeWidgetItem *item : {radio, tests})
        QVERIFY(!item->isHidden());
}

void tst_FetestPluginFactory::pages_data()
{
    QTest::addColumn<int>("widgetId");
    QTest::addColumn<int>("boardId");
    QTest::addColumn<QString>("title");

    QTest::newRow("sweep") << FirstId << 4 << "Proprietary front end tests - TX/RX channel sweep";
    QTest::newRow("RX sensitivity") << FirstId << 5 << "Proprietary front end tests - RX sensitivity";
    // No item offers it, but the page of the type is built.
    QTest::newRow("TX modulated") << FirstId << 3 << "Proprietary front end tests - ";
    QTest::newRow("another plug-in's id") << FirstId + 1 << 4 << "";
}

void tst_FetestPluginFactory::pages()
{
    QFETCH(int, widgetId);
    QFETCH(int, boardId);
    QFETCH(QString, title);

    QScopedPointer<BaseWidget> page(plugin->createWidget(widgetId, boardId));
    if (title.isEmpty()) {
        QVERIFY(!page);
        return;
    }
    QCOMPARE(className(page.data()), QStringLiteral("TestWidget"));
    QVERIFY(!page->parent());
    QCOMPARE(page->title(), title);
    QCOMPARE(page->helpPage(), QStringLiteral("proprietary_fetest/doc/frontend"));
    QVERIFY(page->deleteWhenLeft());
}

void tst_FetestPluginFactory::help()
{
    QTreeWidgetItem contents;
    plugin->addHelpContents(&contents, CorvoStudio::CommandLineContent);
    plugin->addHelpContents(&contents, CorvoStudio::ReleaseInformation);
    QCOMPARE(contents.childCount(), 0);
    plugin->addHelpContents(&contents, CorvoStudio::RegularContent);
    QCOMPARE(contents.childCount(), 1);
    QCOMPARE(contents.child(0)->text(0), QStringLiteral("2.4 GHz Proprietary Front-end Tests"));
    const QString url = contents.child(0)->data(0, HelpUrlRole).toString();
    QCOMPARE(url, QStringLiteral("proprietary_fetest/doc/frontend.html"));

    // The page by its item and by the pages' help address.
    const QByteArray html = plugin->helpResource(url).toByteArray();
    QVERIFY(html.contains("<h1>2.4 GHz Proprietary Front-end Tests</h1>"));
    QCOMPARE(plugin->helpResource(QStringLiteral("proprietary_fetest/doc/frontend")).toByteArray(), html);
    QVERIFY(!plugin->helpResource(QStringLiteral("programming/doc/frontend.html")).isValid());
    QVERIFY(!plugin->helpResource(QStringLiteral("proprietary_fetest/doc/missing.html")).isValid());

    // Its four pictures, named by their help addresses.
    QStringList pictures;
    const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    for (auto match = image.globalMatch(QString::fromUtf8(html)); match.hasNext();)
        pictures << match.next().captured(1);
    QCOMPARE(pictures, QStringList({"proprietary_fetest/images/frontend.png", "proprietary_fetest/images/rxsens.png",
                                    "proprietary_fetest/images/rf_gen_setup.jpg",
                                    "proprietary_fetest/images/rf_gen_screen.jpg"}));
    for (const QString &picture : qAsConst(pictures)) {
        const QImage loaded = QImage::fromData(plugin->helpResource(picture).toByteArray());
        QVERIFY2(!loaded.isNull() && loaded.width() >= 200, qPrintable(picture));
    }
}

void tst_FetestPluginFactory::settings()
{
    // Through the interface, into the plug-in's own copy of the page values.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("corvo.ini"));
    {
        QSettings stored(fileName, QSettings::IniFormat);
        stored.setValue(QStringLiteral("TestWidget/Channel"), 12);
        stored.setValue(QStringLiteral("TestWidget/address"), QByteArray("0102030405"));
    }
    QSettings settings(fileName, QSettings::IniFormat);
    plugin->loadSettings(&settings);
    QScopedPointer<BaseWidget> page(plugin->createWidget(FirstId, 5));
    QCOMPARE(page->findChild<QSpinBox *>(QStringLiteral("channel"))->value(), 12);
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("addressEdit"))->text(), QStringLiteral("01 02 03 04 05"));

    page->findChild<QSpinBox *>(QStringLiteral("channel"))->setValue(33);
    plugin->saveSettings(&settings);
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("TestWidget/Channel")).toInt(), 33);
    QCOMPARE(settings.value(QStringLiteral("TestWidget/MaxChannel")).toInt(), 80);
    QCOMPARE(settings.value(QStringLiteral("TestWidget/address")).toByteArray(), QByteArray("01 02 03 04 05"));
}

void tst_FetestPluginFactory::branchMadeAfterABoardWasAnnounced()
{
    // A board plugged in while the program starts is announced before the
    // plug-in makes its branch: no later change tells the branch of it.
    Motherboard board;
    QVERIFY(board.plugIn("FE-EARLY", RfTestModuleId));
    waitForBoardList();
    auto *group = new QTreeWidgetItem(&laterTree, QStringList(QStringLiteral("2.4 GHz")));
    plugin->createMenu(0, FirstId, group);
    QTreeWidgetItem *tests = group->child(0);
    QVERIFY(tests);
    QStringList flags{view(group), view(tests)};
    for (int i = 0; i < tests->childCount(); ++i)
        flags << view(tests->child(i));
    QCOMPARE(flags.join(QLatin1Char(' ')), QStringLiteral("E- E- ES ES ES ES"));
}

QTEST_MAIN(tst_FetestPluginFactory)
#include "tst_fetestpluginfactory.moc"
