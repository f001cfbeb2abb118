// The contract between the shell and a plug-in library, seen from the shell:
// the plug-in is loaded with QPluginLoader and used only through the
// interface id.
#include "plugininfo.h"
#include "studiopluginprototype.h"
#include "widgetsignalbridge.h"
#include "basewidget.h"
#include "pluginhelpers.h"

#include <QLibrary>
#include <QMenu>
#include <QPluginLoader>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

// Both members are shared by every slot: QtTest runs initTestCase first, the test slots in
// declaration order and cleanupTestCase last, so identityAndLoader leaves the loader set on the
// plug-in's info and pageRequestReachesHostBridge leaves the signal bridge set for anything after
// them.
class tst_PluginLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rootAnswersToInterfaceId();
    void rootIsMadeOnce();
    void identityAndLoader();
    void operationsThroughInterface();
    void pageRequestReachesHostBridge();
    void otherInterfaceVersionIsNoPlugin();
    void frameworkStaysInsideThePlugin();

private:
    // One loader for the whole run, on the plug-in path the build passes in as TEST_PLUGIN_PATH.
    QPluginLoader loader{QStringLiteral(TEST_PLUGIN_PATH)};
    // Set by initTestCase to the root instance seen through the interface; the other slots use it.
    StudioPluginPrototype *plugin = nullptr;
};

void tst_PluginLoading::initTestCase()
{
    // QVERIFY2 prints the loader's errorString, so a failed load says why.
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    // qobject_cast to an interface declared with Q_DECLARE_INTERFACE goes through qt_metacast with
    // the interface id, so this is null unless the root answers to that id.
    plugin = qobject_cast<StudioPluginPrototype *>(loader.instance());
    QVERIFY(plugin);
}

void tst_PluginLoading::cleanupTestCase()
{
    // The info was handed a pointer to this loader in identityAndLoader; it is taken back before
    // the library is unloaded.
    plugin->pluginInfo()->setLoader(nullptr);
    loader.unload();
}

void tst_PluginLoading::rootAnswersToInterfaceId()
{
    QObject *root = loader.instance();
    QVERIFY(root->qt_metacast(StudioPluginPrototype_iid));
    QVERIFY(root->qt_metacast("StudioPluginPrototype"));
    // The cast by id must give the very pointer that qobject_cast gave, not just any non-null one.
    QCOMPARE(static_cast<void *>(root->qt_metacast(StudioPluginPrototype_iid)),
             static_cast<void *>(plugin));
}

void tst_PluginLoading::rootIsMadeOnce()
{
    // A second loader for the same file gets the same root object, so the plug-in's state is
    // shared by all its loaders.
    QPluginLoader second(QStringLiteral(TEST_PLUGIN_PATH));
    QCOMPARE(second.instance(), loader.instance());
    QCOMPARE(loader.instance(), loader.instance());
}

void tst_PluginLoading::identityAndLoader()
{
    PluginInfo *info = plugin->pluginInfo();
    QVERIFY(info);
    QCOMPARE(plugin->pluginInfo(), info);
    QCOMPARE(info->toString(), QStringLiteral("Vireo ID: 10 Version: 1.2 Build: 0"));
    QCOMPARE(info->uniquePluginID(), 10u);

    // Nothing inside the plug-in sets its loader; it stays null until the shell calls setLoader.
    QCOMPARE(info->loader(), static_cast<QPluginLoader *>(nullptr));
    info->setLoader(&loader);
    QCOMPARE(info->loader(), &loader);
}

void tst_PluginLoading::operationsThroughInterface()
{
    QTreeWidgetItem root;
    // Worked case: menu id 1 and widget type 100 give one child whose item type is 100 * 1000 =
    // 100000, with type 100 and board id -1 in its roles.
    plugin->createMenu(1, 100, &root);
    QCOMPARE(root.childCount(), 1);
    QCOMPARE(root.child(0)->type(), 100 * 1000);
    QCOMPARE(root.child(0)->data(0, WidgetTypeRole).toInt(), 100);
    QCOMPARE(root.child(0)->data(0, BoardIdRole).toInt(), -1);

    // The caller owns a created page; the unique_ptr deletes it at the end of the slot.
    std::unique_ptr<BaseWidget> page(plugin->createWidget(100, -1));
    QVERIFY(page);
    QCOMPARE(page->title(), QStringLiteral("Test page"));
    QVERIFY(!page->deleteWhenLeft());
    QCOMPARE(plugin->createWidget(CorvoStudio::WidgetTypeDefault, -1),
             static_cast<BaseWidget *>(nullptr));

    QCOMPARE(plugin->processCommandline({QStringLiteral("corvostudio")}),
             int(CorvoStudio::ContinueProcessingCommandline));
    // The -testexit argument ends command-line processing and sets exit code 7; without it
    // processing goes on.
    QCOMPARE(plugin->processCommandline({QStringLiteral("corvostudio"), QStringLiteral("-testexit")}),
             int(CorvoStudio::EndProcessingCommandline));
    QCOMPARE(plugin->exitCode(), 7);
    QCOMPARE(plugin->features(), CorvoStudio::Features(CorvoStudio::FeatureInternalDeviceMenu));
    QCOMPARE(plugin->closeCheck(), 2);
    QVERIFY(!plugin->helpResource(QStringLiteral("test/doc/none")).isValid());

    QTreeWidgetItem helpRoot;
    // Command-line help adds no items; regular help adds one whose UserRole holds the resource
    // path.
    plugin->addHelpContents(&helpRoot, CorvoStudio::CommandLineContent);
    QCOMPARE(helpRoot.childCount(), 0);
    plugin->addHelpContents(&helpRoot, CorvoStudio::RegularContent);
    QCOMPARE(helpRoot.childCount(), 1);
    QCOMPARE(helpRoot.child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("test/doc/index"));

    QTemporaryDir dir;
    // The INI file lives in a temporary directory, removed with it, so the user's own settings are
    // not touched.
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("test/value"), QStringLiteral("kept"));
    plugin->loadSettings(&settings);
    plugin->saveSettings(&settings);
    // loadSettings has to run before saveSettings: the value read ("kept") is written back with
    // "+saved" appended.
    QCOMPARE(settings.value(QStringLiteral("test/value")).toString(), QStringLiteral("kept+saved"));
}

void tst_PluginLoading::pageRequestReachesHostBridge()
{
    // The plug-in is given the host's bridge, so its menu action emits on the object the spy
    // watches.
    plugin->setSignalBridge(WidgetSignalBridge::instance());
    QSignalSpy spy(WidgetSignalBridge::instance(), &WidgetSignalBridge::widgetChange);

    QMenu menu;
    plugin->addToMenu(5, &menu);
    QCOMPARE(menu.actions().size(), 1);
    // The action's parent is the plug-in root, not the menu, so the root owns it.
    QCOMPARE(menu.actions().first()->parent(), loader.instance());
    menu.actions().first()->trigger();

    QCOMPARE(spy.size(), 1);
    // The signal carries widget type 100, board id -1 and 0, the same type and board as the item
    // from createMenu.
    QCOMPARE(spy.first(), (QVariantList{100, -1, 0}));
}

void tst_PluginLoading::otherInterfaceVersionIsNoPlugin()
{
    // This library's root has a class named StudioPluginPrototype but another interface id, so the
    // cast by name succeeds and the cast by id gives null.
    QPluginLoader old(QStringLiteral(OLD_INTERFACE_PLUGIN_PATH));
    QObject *root = old.instance();
    QVERIFY2(root, qPrintable(old.errorString()));
    QVERIFY(root->qt_metacast("StudioPluginPrototype"));
    QCOMPARE(qobject_cast<StudioPluginPrototype *>(root),
             static_cast<StudioPluginPrototype *>(nullptr));
    old.unload();
}

void tst_PluginLoading::frameworkStaysInsideThePlugin()
{
    // The framework's statics (last folder, signal bridge) exist once per
    // deliverable: the plug-in must not export them for another to bind to.
    QLibrary library(QStringLiteral(TEST_PLUGIN_PATH));
    QVERIFY(library.load());
    // Resolving qt_plugin_instance shows that symbol lookup works, so the two failed lookups below
    // mean the symbols are absent.
    QVERIFY(library.resolve("qt_plugin_instance"));
    // The names are Itanium C++ ABI manglings of BaseWidget::lastFolder and
    // WidgetSignalBridge::instance().
    QVERIFY(!library.resolve("_ZN10BaseWidget10lastFolderE"));
    QVERIFY(!library.resolve("_ZN18WidgetSignalBridge8instanceEv"));
    library.unload();
}

QTEST_MAIN(tst_PluginLoading)
#include "tst_pluginloading.moc"
