// The qenb9 plug-in library as the shell loads it, used through the plug-in
// interface only: its identity, its item in the feature tree, its menu
// actions and the page they show, its help pages, its setting and the close
// check.
#include "connectionmanagerstop.h"
#include "dialogcatcher.h"
#include "pageitems.h"

#include "basewidget.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "studiopluginprototype.h"
#include "widgetsignalbridge.h"

#include <QAction>
#include <QMenu>
#include <QPluginLoader>
#include <QSettings>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWizard>
#include <QtTest>

namespace {

// The id the feature tree hands the plug-in through createMenu of kind 4; until then createWidget
// gives no page for it, and the main window is later asked to show exactly this id.
constexpr int PageId = 300;

// A null object gives an empty name, so a null page compares unequal to any class name instead of
// crashing.
QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// The configuration pages the plug-in has made so far.
QList<QWidget *> pages()
{
    // Matches by the meta-object's class name, so the page's own type is never needed here; every
    // live widget of the application is scanned, so a page counts whatever its parent.
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (className(widget) == QLatin1String("QenB9Widget"))
            found << widget;
    }
    return found;
}

} // namespace

// The slots run in the order declared and share one loaded plug-in, so state carries over:
// settingsWithoutGroup turns the wizard off, featureTreeItem gives the plug-in its page id before
// any menu is triggered, and the page made by the first menu action is the one later slots get
// back.
class tst_QenB9PluginFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identity();
    void settingsWithoutGroup();
    void closeCheckMakesNoPage();
    void featureTreeItem();
    void otherMenuKindsAddNothing();
    void menuActions_data();
    void menuActions();
    void pageIsMadeOnce();
    void closeCheckAsksThePage();
    void help();
    void settings();

private:
    // The action the plug-in put into a menu of that kind.
    QAction *actionOf(int menuKind);

    // One loader for all slots; its instance is the plug-in object every slot works on.
    QPluginLoader loader{QStringLiteral(QENB9_PLUGIN_PATH)};
    StudioPluginPrototype *plugin = nullptr;
    // The same object as plugin, kept as a QObject for the meta-object checks.
    QObject *root = nullptr;
    // Stands in for the shell's feature tree; radio and bluetooth are top items that createMenu
    // may add below.
    QTreeWidget tree;
    QTreeWidgetItem *radio = nullptr;
    QTreeWidgetItem *bluetooth = nullptr;
    // One menu per kind, made by actionOf, owned here and deleted in cleanupTestCase.
    QMap<int, QMenu *> menus;
    QTemporaryDir folder;
};

void tst_QenB9PluginFactory::initTestCase()
{
    // On failure the loader's error string tells why.
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    root = loader.instance();
    plugin = qobject_cast<StudioPluginPrototype *>(root);
    QVERIFY(plugin);
    // The bridge is set before any menu action, because menuActions spies on its widgetChange
    // signal.
    plugin->setSignalBridge(WidgetSignalBridge::instance());
    radio = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("2.4 GHz")));
    bluetooth = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Bluetooth")));
}

void tst_QenB9PluginFactory::cleanupTestCase()
{
    // Deleting the menus leaves their actions alone, since menuActions shows their parent is the
    // plug-in root, not the menu.
    qDeleteAll(menus);
    stopConnectionManager();
}

QAction *tst_QenB9PluginFactory::actionOf(int menuKind)
{
    // Each kind's menu is filled once, so later calls see the same actions instead of a second
    // addToMenu.
    if (!menus.contains(menuKind)) {
        menus.insert(menuKind, new QMenu);
        plugin->addToMenu(menuKind, menus.value(menuKind));
    }
    const QList<QAction *> actions = menus.value(menuKind)->actions();
    // Zero actions and more than one both give null, so a kind that added two actions fails just
    // like one that added none.
    return actions.size() == 1 ? actions.first() : nullptr;
}

void tst_QenB9PluginFactory::identity()
{
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(StudioPluginPrototype_iid));
    // A second instance() call returns the first object.
    QCOMPARE(loader.instance(), root);
    QCOMPARE(className(root), QStringLiteral("QenB9PluginFactory"));
    // Both the interface's class name and its IID resolve through qt_metacast, so a cast by either
    // works.
    QVERIFY(root->qt_metacast("StudioPluginPrototype"));
    QVERIFY(root->qt_metacast(StudioPluginPrototype_iid));
    PluginInfo *info = plugin->pluginInfo();
    QVERIFY(info);
    QCOMPARE(info->property("uniquePluginID").toUInt(), 50u);
    QCOMPARE(info->property("pluginName").toString(), QStringLiteral("QenB9"));
    QCOMPARE(info->property("majorVersion").toUInt(), 1u);
    QCOMPARE(info->property("minorVersion").toUInt(), 4u);
    QCOMPARE(info->property("buildNumber").toUInt(), 0u);
    // The info has no parent, and asking twice gives the same object.
    QVERIFY(!info->parent());
    QCOMPARE(plugin->pluginInfo(), info);
    QCOMPARE(plugin->features(), CorvoStudio::Features(CorvoStudio::FeatureNoFeatures));
    QCOMPARE(plugin->exitCode(), 0);
    // Any command line is left for the shell to go on processing.
    QCOMPARE(plugin->processCommandline({QStringLiteral("corvostudio"), QStringLiteral("-anything")}),
             int(CorvoStudio::ContinueProcessingCommandline));
    // The three slots of the root, in this order.
    const QMetaObject *meta = root->metaObject();
    QStringList methods;
    // Starting at methodOffset skips everything inherited, so only the root's own methods are
    // listed.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    QCOMPARE(methods, QStringList({"newB9ConfigNew()", "openB9ConfigOpen()", "openB9Wizard()"}));
    // No page before the tree gave the plug-in its id.
    QCOMPARE(plugin->createWidget(PageId, 0), nullptr);
    QCOMPARE(plugin->createWidget(-1, 0), nullptr);
}

void tst_QenB9PluginFactory::settingsWithoutGroup()
{
    // Before the page exists: its class-wide value, true unless set.
    QSettings settings(folder.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
    // The ini file is empty, so loadSettings finds no QenB9 group and the default stays.
    plugin->loadSettings(&settings);
    plugin->saveSettings(&settings);
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("QenB9/showWizard")), QVariant(true));
    // Saving writes the QenB9 group and nothing else.
    QCOMPARE(settings.childGroups(), QStringList("QenB9"));
    // The tests go on without the wizard.
    settings.setValue(QStringLiteral("QenB9/showWizard"), false);
    // Reloading is what makes false reach the plug-in; setValue alone changes only the settings
    // object.
    plugin->loadSettings(&settings);
}

void tst_QenB9PluginFactory::closeCheckMakesNoPage()
{
    // With no page, closeCheck answers 1, and asking creates none.
    QCOMPARE(plugin->closeCheck(), 1);
    QVERIFY(pages().isEmpty());
}

void tst_QenB9PluginFactory::featureTreeItem()
{
    // Kind 4 both adds the item below bluetooth and fixes the plug-in's page id to PageId.
    plugin->createMenu(4, PageId, bluetooth);
    QCOMPARE(describePageItems(bluetooth), QStringList("QenB9 (300, 0, 0)"));
    const QTreeWidgetItem *item = bluetooth->child(0);
    // Only selectable and enabled: the item cannot be edited, checked or dragged.
    QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Adding the item makes no page; a page comes only on demand.
    QVERIFY(pages().isEmpty());
}

void tst_QenB9PluginFactory::otherMenuKindsAddNothing()
{
    // Every page item under the root, compared after the other kinds have run.
    const QStringList before = describePageItems(tree.invisibleRootItem());
    for (int kind : {0, 1, 2, 3, 11})
        plugin->createMenu(kind, PageId + 100, kind == 0 ? radio : tree.invisibleRootItem());
    QCOMPARE(describePageItems(tree.invisibleRootItem()), before);
    // The id stays the one of kind 4.
    QCOMPARE(plugin->createWidget(PageId + 100, 0), nullptr);
    // Kind 4 adds a tree item but no menu action; each call here makes and fills the menu of its
    // kind.
    for (int kind : {0, 1, 2, 3, 4, 7, 8, 9, 11})
        QCOMPARE(actionOf(kind), nullptr);
    QVERIFY(pages().isEmpty());
}

void tst_QenB9PluginFactory::menuActions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("wizardShown");
    // Rows run in order, so the New action makes the page and the later rows reuse it.
    QTest::newRow("File, New") << 5 << false;
    QTest::newRow("File, Open (cancelled)") << 6 << false;
    QTest::newRow("View, tutorial") << 10 << true;
}

void tst_QenB9PluginFactory::menuActions()
{
    QFETCH(int, kind);
    QFETCH(bool, wizardShown);
    QAction *action = actionOf(kind);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("&QenB9"));
    // The actions belong to the plug-in root, so they outlive the menus.
    QCOMPARE(action->parent(), root);

    // Dialogs the action opens are recorded in the catcher while it is in scope.
    DialogCatcher catcher;
    QSignalSpy requests(WidgetSignalBridge::instance(), &WidgetSignalBridge::widgetChange);
    action->trigger();
    // The main window is told to show the page.
    QCOMPARE(requests.count(), 1);
    // PageId and two zeros, the same values describePageItems showed for the tree item.
    QCOMPARE(requests.first(), QVariantList({PageId, 0, 0}));
    // One page after each row: the page made by the first action is reused by the later ones.
    QCOMPARE(pages().size(), 1);
    // Only Open asks for a file, and cancelling it still leaves the page shown.
    QCOMPARE(catcher.fileDialogs, kind == 6 ? 1 : 0);
    QVERIFY(catcher.boxes.isEmpty());
    const QList<QWizard *> wizards = pages().first()->findChildren<QWizard *>();
    // The tutorial action shows the wizard even though showWizard was set false in
    // settingsWithoutGroup; the other actions leave it hidden.
    QCOMPARE(!wizards.isEmpty() && wizards.first()->isVisible(), wizardShown);
}

void tst_QenB9PluginFactory::pageIsMadeOnce()
{
    // The page exists since menuActions, so this returns it instead of making one.
    BaseWidget *page = plugin->createWidget(PageId, 0);
    QCOMPARE(className(page), QStringLiteral("QenB9Widget"));
    QVERIFY(!page->parent());
    QVERIFY(!page->deleteWhenLeft());
    // The second argument does not matter: 7 gives the same page.
    QCOMPARE(plugin->createWidget(PageId, 7), page);
    QCOMPARE(pages(), QList<QWidget *>{page});
}

void tst_QenB9PluginFactory::closeCheckAsksThePage()
{
    BaseWidget *page = plugin->createWidget(PageId, 0);
    DialogCatcher catcher;
    // A page that was not edited needs no question.
    QCOMPARE(plugin->closeCheck(), 1);
    QVERIFY(catcher.boxes.isEmpty());

    // Changing a field makes the page ask before closing.
    page->findChild<QSpinBox *>(QStringLiteral("connectedSlaveLatency"))->setValue(17);
    catcher.answer = QMessageBox::Cancel;
    // Cancel at the question keeps the shell open with 2; Discard lets it close with 1.
    QCOMPARE(plugin->closeCheck(), 2);
    catcher.answer = QMessageBox::Discard;
    QCOMPARE(plugin->closeCheck(), 1);
    // One box per question, both the unsaved-changes warning.
    QCOMPARE(catcher.boxes.size(), 2);
    QCOMPARE(catcher.boxes.first().text, QStringLiteral("The QenB9 Configuration may have unsaved changes."));

    // A new configuration: nothing to ask again.
    catcher.answer = QMessageBox::Discard;
    // New would find the edited configuration; Discard lets it go on, and afterwards closeCheck
    // has nothing to ask.
    QAction *newAction = actionOf(5);
    newAction->trigger();
    QCOMPARE(plugin->closeCheck(), 1);
}

void tst_QenB9PluginFactory::help()
{
    QTreeWidgetItem contents;
    // Neither command-line nor release content adds anything; only RegularContent adds one top
    // item.
    plugin->addHelpContents(&contents, CorvoStudio::CommandLineContent);
    plugin->addHelpContents(&contents, CorvoStudio::ReleaseInformation);
    QCOMPARE(contents.childCount(), 0);
    plugin->addHelpContents(&contents, CorvoStudio::RegularContent);
    QCOMPARE(contents.childCount(), 1);

    QStringList entries;
    const QTreeWidgetItem *top = contents.child(0);
    // Each entry is "text=url" with the url from HelpUrlRole, the top item first and then its
    // children in tree order.
    entries << top->text(0) + QLatin1Char('=') + top->data(0, HelpUrlRole).toString();
    for (int i = 0; i < top->childCount(); ++i)
        entries << top->child(i)->text(0) + QLatin1Char('=') + top->child(i)->data(0, HelpUrlRole).toString();
    QCOMPARE(entries, QStringList({"QenB9 configuration=qenb9/doc/qenb9.html",
                                   "Device setup=qenb9/doc/device.html",
                                   "Input=qenb9/doc/inputs.html",
                                   "Output patterns=qenb9/doc/outputPatterns.html",
                                   "State machine=qenb9/doc/statemachine.html",
                                   "Profiles on slave=qenb9/doc/profilesSlave.html",
                                   "Profiles on master=qenb9/doc/profilesMaster.html",
                                   "Upload configuration=qenb9/doc/uploadconfiguration.html",
                                   "Current consumption=qenb9/doc/current_consumption_B9.html",
                                   "Command line tool for configuration in production=qenb9/doc/prodTool.html"}));

    // Every page of the tree, and the pages' help addresses of the tabs.
    for (const QString &entry : entries) {
        // section takes everything after the first '='; no title holds one.
        const QString url = entry.section(QLatin1Char('='), 1);
        QVERIFY2(plugin->helpResource(url).toByteArray().contains("<html"), qPrintable(url));
    }
    // A path without .html gives the same resource as with it.
    QCOMPARE(plugin->helpResource(QStringLiteral("qenb9/doc/device")),
             plugin->helpResource(QStringLiteral("qenb9/doc/device.html")));
    // The style sheet is served too, as plain bytes.
    QVERIFY(plugin->helpResource(QStringLiteral("qenb9/doc/quillon.css")).toByteArray().size() > 0);
    // A path outside the qenb9/ prefix is refused even though the same file name exists under
    // qenb9/doc.
    QVERIFY(!plugin->helpResource(QStringLiteral("programming/doc/device.html")).isValid());
    // An unknown file under the prefix is refused as well.
    QVERIFY(!plugin->helpResource(QStringLiteral("qenb9/doc/missing.html")).isValid());
}

void tst_QenB9PluginFactory::settings()
{
    // A file of its own, apart from the one settingsWithoutGroup used.
    QSettings settings(folder.filePath(QStringLiteral("corvo.ini")), QSettings::IniFormat);
    for (bool value : {true, false}) {
        settings.setValue(QStringLiteral("QenB9/showWizard"), value);
        plugin->loadSettings(&settings);
        // The group is removed before saving, so the value read back must come from the plug-in
        // and not from the setValue above.
        settings.remove(QStringLiteral("QenB9"));
        plugin->saveSettings(&settings);
        settings.sync();
        QCOMPARE(settings.value(QStringLiteral("QenB9/showWizard")), QVariant(value));
        // The page made by earlier slots follows the loaded value, so loadSettings reaches an
        // existing page and not only new ones.
        QCOMPARE(plugin->createWidget(PageId, 0)->property("showWizardOnLoad"), QVariant(value));
    }
}

QTEST_MAIN(tst_QenB9PluginFactory)
#include "tst_qenb9pluginfactory.moc"
