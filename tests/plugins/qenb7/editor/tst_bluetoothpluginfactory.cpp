// The QenB7 plug-in root: its identity and plug-in library, the feature-tree
// items and the pages they open, the New and Open actions and the setup
// menu, the settings it passes on, the check before the program closes, the
// help pages, and the command line.
#include "dialogcatcher.h"
#include "editortestsupport.h"
#include "outputcapture.h"
#include "pageitems.h"

#include "bluetoothpluginfactory.h"
#include "profilewidget.h"

#include "dispatcherwidget.h"
#include "dtmwidget.h"
#include "uart_translator_tool.h"

#include "attributeserver.h"
#include "connectionmanager.h"
#include "devicesettings.h"
#include "modelnotifier.h"
#include "profileadapterfactory.h"
#include "profiletestsupport.h"
#include "services.h"
#include "servicesmodel.h"
#include "plugininfo.h"
#include "widgetsignalbridge.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

// Lets QMessageBox::StandardButton be a column type in the data-driven tests below.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// The root hands out page ids after the first id given to createMenu: dispatcher, profile,
// translator, Direct Test Mode; FirstId itself opens no page.
constexpr int FirstId = 300;
constexpr int DispatcherId = FirstId + 1;
constexpr int ProfileId = FirstId + 2;
constexpr int TranslatorId = FirstId + 3;
constexpr int DtmId = FirstId + 4;

// A root as the shell sets it up: tree items, New and Open menus, the setup
// menu and the bridge. The pages it made go with it.
struct Bench
{
    // Order as the tests need it: the bridge first, then tree items (kind 4), New (5) and Open (6)
    // entries, and last the setup menu on the bar (9), which makes it the bar's last action.
    Bench()
    {
        root.setSignalBridge(WidgetSignalBridge::instance());
        root.createMenu(4, FirstId, &bluetooth);
        root.addToMenu(5, newMenu);
        root.addToMenu(6, openMenu);
        root.addMenus(9, &bar);
    }
    ~Bench()
    {
        // Pages have no parent and the root never deletes one. Deleting one
        // deletes other windows (its boxes' popups), so all are held first.
        QList<QPointer<BaseWidget>> pages;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *page = qobject_cast<BaseWidget *>(widget))
                pages << page;
        }
        qDeleteAll(pages);
    }

    // Matches the whole text including the & mnemonic. A missing action stops the test program;
    // the return after qFatal is never reached.
    QAction *action(QMenu *menu, const QString &text) const
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        qFatal("no action %s", qPrintable(text));
        return nullptr;
    }
    // The setup menu's action is the bar's last, since addMenus ran after the member initialisers
    // added New and Open.
    QMenu *setupMenu() const { return bar.actions().last()->menu(); }
    // Pages have no parent, so a profile page shows up among the top-level widgets.
    bool hasProfilePage() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ProfileWidget *>(widget))
                return true;
        }
        return false;
    }

    // Members are built in the order declared: the menus exist before the root fills them, and the
    // root is destroyed first, after the destructor body has removed its pages.
    QTreeWidgetItem bluetooth{QStringList(QStringLiteral("Bluetooth"))};
    QMenuBar bar;
    QMenu *newMenu = bar.addMenu(QStringLiteral("&New"));
    QMenu *openMenu = bar.addMenu(QStringLiteral("&Open"));
    BluetoothPluginFactory root;
};

// The help items below parent as "title|url", children indented by two blanks.
QStringList describeHelp(const QTreeWidgetItem *parent, const QString &indent = QString())
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem *item = parent->child(i);
        out << indent + item->text(0) + QLatin1Char('|') + item->data(0, Qt::UserRole).toString();
        out << describeHelp(item, indent + QStringLiteral("  "));
    }
    return out;
}

// Makes the dispatcher page hold a change.
void changeDispatcher(DispatcherWidget *page)
{
    // Works on the table's current model, which a load replaces, so the change lands in the table
    // that is shown.
    QAbstractItemModel *model = page->findChild<QTableView *>()->model();
    // Any edit of a cell counts as a change; the close check and the New and Open actions then ask
    // about it.
    model->setData(model->index(0, 0), QStringLiteral("CHANGED_HANDLE"));
}

} // namespace

// init clears the static file paths before each test, so a file one test loaded or saved is not
// what the next one starts from.
class tst_BluetoothPluginFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void identity();
    void pluginLibrary();
    void treeItems();
    void pages();
    void newAndOpenMenus();
    void setupMenu();
    void setupMenuFollowsTheProfilePage();
    void baseUuidEditorAndProfileTree();
    void templateListAndTransferMenu();
    void newProfileAsksFirst_data();
    void newProfileAsksFirst();
    void dispatcherActionsAskFirst_data();
    void dispatcherActionsAskFirst();
    void openActions();
    void settingsReachThePages();
    void noticesAndGenerationReports();
    void closeCheck_data();
    void closeCheck();

    void helpContents();
    void helpPages_data();
    void helpPages();
    void everyHelpPageNamedExists();

    void printUsage_data();
    void printUsage();
    void commandLine_data();
    void commandLine();
    void commandLineOptionsStay();

private:
    QTemporaryDir folder;
    QString profileFile;
};

void tst_BluetoothPluginFactory::initTestCase()
{
    QVERIFY(folder.isValid());
    profileFile = folder.filePath(QStringLiteral("profile.xml"));
    // A copy of the default profile in the temporary folder, for the tests to load by path.
    QVERIFY(editortest::writeFile(profileFile, editortest::readFile(ProfileWidget::defaultProfile)));
}

void tst_BluetoothPluginFactory::cleanupTestCase()
{
    // The connection manager is stopped and waited on before it is deleted, with 10000 passed to
    // wait() as its limit.
    ConnectionManager *manager = ConnectionManager::Instance();
    manager->stop();
    manager->wait(10000);
    delete manager;
}

void tst_BluetoothPluginFactory::init()
{
    ProfileWidget::xmlFile.clear();
    ProfileWidget::headerFile.clear();
    ProfileWidget::startFolder = folder.path();
    DispatcherWidget::headerFile.clear();
}

void tst_BluetoothPluginFactory::identity()
{
    BluetoothPluginFactory root;
    PluginInfo *info = root.pluginInfo();
    QVERIFY(info);
    // A root made in this program uses the static info object rather than a copy.
    QCOMPARE(info, BluetoothPluginFactory::staticPluginInfo());
    QCOMPARE(info->uniquePluginID(), 10u);
    QCOMPARE(info->pluginName(), QStringLiteral("Vireo"));
    QCOMPARE(int(info->majorVersion()), 1);
    QCOMPARE(int(info->minorVersion()), 2);
    QCOMPARE(info->buildNumber(), 0u);
    QVERIFY(!info->parent());
    QVERIFY(!root.parent());
    // qt_metacast answers for the class, its base and the interface id, which is how the host's
    // qobject_cast finds the plug-in.
    QVERIFY(root.qt_metacast("BluetoothPluginFactory"));
    QVERIFY(root.qt_metacast("StudioPluginPrototype"));
    QVERIFY(root.qt_metacast(StudioPluginPrototype_iid));
    QCOMPARE(root.features(), CorvoStudio::Features(CorvoStudio::FeatureNoFeatures));
    // With no pages, closeCheck gives 1, the same result as "no pages" in closeCheck_data.
    QCOMPARE(root.closeCheck(), 1);
    // Nothing of it before the host asks for its menus.
    QCOMPARE(root.createWidget(0, 0), static_cast<BaseWidget *>(nullptr));
    QCOMPARE(root.createWidget(-1, 0), static_cast<BaseWidget *>(nullptr));
}

void tst_BluetoothPluginFactory::pluginLibrary()
{
    // Loads the built plug-in library from the path macro, not the classes linked into this test.
    QPluginLoader loader(QStringLiteral(QENB7_PLUGIN_PATH));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(StudioPluginPrototype_iid));
    QObject *instance = loader.instance();
    QVERIFY(instance);
    // instance() gives the same object on every call.
    QCOMPARE(loader.instance(), instance);
    QCOMPARE(QByteArray(instance->metaObject()->className()), QByteArray("BluetoothPluginFactory"));
    auto *plugin = qobject_cast<StudioPluginPrototype *>(instance);
    QVERIFY(plugin);
    QCOMPARE(plugin->pluginInfo()->pluginName(), QStringLiteral("Vireo"));
    QCOMPARE(plugin->pluginInfo()->uniquePluginID(), 10u);
    // The plug-in's own singletons, not this program's.
    QVERIFY(plugin->pluginInfo() != BluetoothPluginFactory::staticPluginInfo());
}

void tst_BluetoothPluginFactory::treeItems()
{
    BluetoothPluginFactory root;
    QTreeWidgetItem other(QStringList(QStringLiteral("2.4 GHz")));
    // Only kind 4 makes items; every other kind leaves the parent empty.
    for (int kind : {0, 1, 2, 3, 5, 9, 11})
        root.createMenu(kind, 100, &other);
    QCOMPARE(other.childCount(), 0);

    QTreeWidgetItem bluetooth(QStringList(QStringLiteral("Bluetooth")));
    root.createMenu(4, FirstId, &bluetooth);
    // The profile item comes first though its id is FirstId + 2: item order and id order differ.
    QCOMPARE(describePageItems(&bluetooth),
             QStringList({QStringLiteral("QenB7 Configuration (%1, 0, 0)").arg(ProfileId),
                          QStringLiteral("Dispatcher (%1, 0, 0)").arg(DispatcherId),
                          QStringLiteral("Trace Translator (%1, 0, 0)").arg(TranslatorId),
                          QStringLiteral("Direct Test Mode (%1, 0, 0)").arg(DtmId)}));
    for (int i = 0; i < bluetooth.childCount(); ++i)
        QVERIFY(bluetooth.child(i)->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled));
}

void tst_BluetoothPluginFactory::pages()
{
    Bench bench;
    BluetoothPluginFactory &root = bench.root;
    QVERIFY(!bench.hasProfilePage());

    BaseWidget *profile = root.createWidget(ProfileId, 7);
    QVERIFY(qobject_cast<ProfileWidget *>(profile));
    // The second argument does not make another page: the same profile page comes back for 7 and
    // for 0.
    QCOMPARE(root.createWidget(ProfileId, 0), profile);
    QCOMPARE(root.profileWidget(), profile);
    QVERIFY(!profile->parent());
    // deleteWhenLeft false tells the host to keep the page when it is left; the root does not
    // delete it either, so Bench does.
    QVERIFY(!profile->deleteWhenLeft());

    BaseWidget *dispatcher = root.createWidget(DispatcherId, 0);
    QVERIFY(qobject_cast<DispatcherWidget *>(dispatcher));
    QCOMPARE(root.createWidget(DispatcherId, 0), dispatcher);
    QVERIFY(!dispatcher->deleteWhenLeft());

    BaseWidget *translator = root.createWidget(TranslatorId, 0);
    QVERIFY(qobject_cast<uart_translator_tool *>(translator));
    QCOMPARE(root.createWidget(TranslatorId, 0), translator);
    QVERIFY(!translator->deleteWhenLeft());

    // A new Direct Test Mode page for every request; the host deletes it.
    QScopedPointer<BaseWidget> dtm(root.createWidget(DtmId, 0));
    QVERIFY(qobject_cast<DTMWidget *>(dtm.data()));
    QScopedPointer<BaseWidget> dtm2(root.createWidget(DtmId, 0));
    QVERIFY(qobject_cast<DTMWidget *>(dtm2.data()));
    QVERIFY(dtm.data() != dtm2.data());
    QVERIFY(dtm->deleteWhenLeft());
    QVERIFY(!dtm->parent());

    // The first id, the id after the last page and an id far below the range all give null.
    QCOMPARE(root.createWidget(FirstId, 0), static_cast<BaseWidget *>(nullptr));
    QCOMPARE(root.createWidget(DtmId + 1, 0), static_cast<BaseWidget *>(nullptr));
    QCOMPARE(root.createWidget(2, 0), static_cast<BaseWidget *>(nullptr));
}

void tst_BluetoothPluginFactory::newAndOpenMenus()
{
    Bench bench;
    const auto texts = [](QMenu *menu) {
        QStringList out;
        for (QAction *action : menu->actions())
            out << action->text();
        return out;
    };
    // The same two entries, with the same & mnemonics, in both menus.
    QCOMPARE(texts(bench.newMenu), QStringList({"&QenB7", "&Dispatcher"}));
    QCOMPARE(texts(bench.openMenu), QStringList({"&QenB7", "&Dispatcher"}));
    for (QMenu *menu : {bench.newMenu, bench.openMenu}) {
        for (QAction *action : menu->actions())
            QCOMPARE(action->parent(), &bench.root);
    }
    // Other kinds (the host's tutorial menu) get nothing.
    QMenu tutorials;
    bench.root.addToMenu(10, &tutorials);
    // Kind 9 adds the setup menu to a menu bar; given a plain menu it adds no actions either.
    bench.root.addToMenu(9, &tutorials);
    QVERIFY(tutorials.actions().isEmpty());
}

void tst_BluetoothPluginFactory::setupMenu()
{
    Bench bench;
    QMenu *menu = bench.setupMenu();
    QVERIFY(menu);
    // The setup menu starts disabled; only a shown profile page enables it.
    QCOMPARE(menu->title(), QStringLiteral("&QenB7 Setup"));
    QCOMPARE(menu->parent(), &bench.bar);
    QVERIFY(!menu->isEnabled());
    QCOMPARE(bench.bar.actions().last(), menu->menuAction());
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("&Generate Source Files"));
    QCOMPARE(actions.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    // Only the Generate action's shortcut and tool tip are checked.
    QCOMPARE(actions.at(0)->toolTip(), QStringLiteral("Generate source files to be included in your application code"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("&Import"));
    QCOMPARE(actions.at(2)->text(), QStringLiteral("&Export"));
    QCOMPARE(actions.at(3)->text(), QStringLiteral("Edit 128 bit &UUIDs..."));
    for (QAction *action : actions)
        QCOMPARE(action->parent(), &bench.root);

    QMenuBar other;
    for (int kind : {0, 5, 6, 10})
        bench.root.addMenus(kind, &other);
    QVERIFY(other.actions().isEmpty());
}

void tst_BluetoothPluginFactory::setupMenuFollowsTheProfilePage()
{
    Bench bench;
    QMenu *menu = bench.setupMenu();
    QAction *generate = menu->actions().first();
    // The catcher counts the file dialogs opened while it lives.
    DialogCatcher catcher;

    // Ctrl+G while another page is shown generates nothing.
    bench.root.createWidget(DispatcherId, 0);
    generate->trigger();
    QCOMPARE(catcher.fileDialogs, 0);
    QVERIFY(!menu->isEnabled());

    // Creating the profile page enables the menu, and Ctrl+G then opens one file dialog for the
    // output.
    auto *page = qobject_cast<ProfileWidget *>(bench.root.createWidget(ProfileId, 0));
    QVERIFY(menu->isEnabled());
    generate->trigger();
    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(catcher.dialogs.last().title, QStringLiteral("Generate source files"));

    // Leaving the page disables the menu again, and a trigger opens no dialog; making the page
    // current again re-enables it.
    page->widgetLeft();
    QVERIFY(!menu->isEnabled());
    generate->trigger();
    QCOMPARE(catcher.fileDialogs, 1);
    bench.root.createWidget(ProfileId, 0);
    QVERIFY(menu->isEnabled());
}

// The root makes the profile tree's rows while it lives, so the page shows
// the profile; "Edit 128 bit &UUIDs..." runs the base editor on the page.
void tst_BluetoothPluginFactory::baseUuidEditorAndProfileTree()
{
    {
        Bench bench;
        // The adapter factory is installed while the root lives and gone once the Bench scope
        // ends.
        QVERIFY(ProfileAdapterFactory::installed());
        auto *page = qobject_cast<ProfileWidget *>(bench.root.createWidget(ProfileId, 0));
        auto *tree = page->findChild<QTreeView *>(QStringLiteral("profile"));
        QVERIFY(tree->model());
        // A profile tree model with a "Pipe" column exists as soon as the page is made.
        QCOMPARE(tree->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pipe"));
        QVERIFY(AttributeServer::instance()->adapter());

        // The fourth setup action is "Edit 128 bit &UUIDs...".
        QAction *edit = bench.setupMenu()->actions().at(3);
        QVERIFY(edit->isEnabled());
        DialogCatcher catcher;
        edit->trigger();
        QCOMPARE(catcher.dialogs.size(), 1);
        QCOMPARE(catcher.dialogs.first().title, QStringLiteral("128-bit base UUIDs"));
    }
    QVERIFY(!ProfileAdapterFactory::installed());
}

// The page lists every service template, twins on the warning colour;
// "&Import" and "&Export" run the template transfer over the remembered
// folder.
void tst_BluetoothPluginFactory::templateListAndTransferMenu()
{
    Bench bench;
    auto *page = qobject_cast<ProfileWidget *>(bench.root.createWidget(ProfileId, 0));
    for (const char *name : {"Twin A", "Twin B"}) {
        // Both templates get the same UUID, so they are twins.
        Service *twin = profiletest::newService(name, profiletest::uuid("fee0"));
        Services::instance()->addService(twin, true);
    }
    auto *list = page->findChild<QListView *>(QStringLiteral("services"));
    auto *model = dynamic_cast<ServicesModel *>(list->model());
    QVERIFY(model);
    QVERIFY(list->dragEnabled());
    const QList<Service *> all = Services::instance()->services();
    QCOMPARE(model->rowCount(), all.size());
    // The two twins are the last two rows, and both get the warning background.
    for (int row = all.size() - 2; row < all.size(); ++row) {
        QCOMPARE(model->serviceAt(model->index(row, 0)), all.at(row));
        QCOMPARE(model->index(row, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 137, 127));
    }

    QTemporaryDir remembered;
    // Import starts its folder dialog at this remembered folder.
    ProfileWidget::fileImportExport = remembered.path();
    DialogCatcher catcher;
    bench.setupMenu()->actions().at(1)->trigger();
    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(catcher.dialogs.last().title, QStringLiteral("Select Import Folder"));
    QCOMPARE(catcher.dialogs.last().folder, remembered.path());
    // Cancelled: the remembered folder is emptied.
    QCOMPARE(ProfileWidget::fileImportExport, QString());

    // Set again, because the cancelled import above emptied it.
    ProfileWidget::fileImportExport = remembered.path();
    QDialog *exportDialog = nullptr;
    QString folderShown;
    QString cancel;
    // Runs on the export dialog, reads the folder in its "saveTo" field and presses Cancel; the
    // test expects clickButton to return an empty string.
    catcher.onDialog = [&](QDialog *dialog) {
        exportDialog = dialog;
        folderShown = dialog->findChild<QLineEdit *>(QStringLiteral("saveTo"))->text();
        cancel = DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
    };
    bench.setupMenu()->actions().at(2)->trigger();
    QVERIFY(exportDialog);
    QCOMPARE(cancel, QString());
    QCOMPARE(folderShown, remembered.path());
    // A cancelled export keeps the remembered folder, unlike a cancelled import.
    QCOMPARE(ProfileWidget::fileImportExport, remembered.path());
}

void tst_BluetoothPluginFactory::newProfileAsksFirst_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("startedOver");

    // Columns: whether the profile was changed, the button answered to any question box, how many
    // boxes come up, and whether the page was started over.
    QTest::newRow("nothing changed") << false << QMessageBox::Cancel << 0 << true;
    QTest::newRow("changed, cancel") << true << QMessageBox::Cancel << 1 << false;
    QTest::newRow("changed, discard") << true << QMessageBox::Discard << 1 << true;
}

void tst_BluetoothPluginFactory::newProfileAsksFirst()
{
    QFETCH(bool, changed);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, questions);
    QFETCH(bool, startedOver);

    Bench bench;
    ProfileWidget *page = bench.root.profileWidget();
    // Loading fills xmlFile; starting over empties it and sets the device name back to "My
    // Device".
    QVERIFY(page->loadProfile(0, profileFile));
    if (changed)
        DeviceSettings::instance()->deviceName = QStringLiteral("Unsaved");
    QSignalSpy switches(WidgetSignalBridge::instance(), &WidgetSignalBridge::widgetChange);
    DialogCatcher catcher;
    catcher.answer = answer;
    bench.action(bench.newMenu, QStringLiteral("&QenB7"))->trigger();
    QCOMPARE(catcher.boxes.size(), questions);
    QCOMPARE(ProfileWidget::xmlFile.isEmpty(), startedOver);
    QCOMPARE(DeviceSettings::instance()->deviceName,
             changed && !startedOver ? QStringLiteral("Unsaved") : QStringLiteral("My Device"));
    // Starting over also switches the host to the profile page: one widgetChange with (ProfileId,
    // 0, 0).
    QCOMPARE(switches.size(), startedOver ? 1 : 0);
    if (startedOver)
        QCOMPARE(switches.first(), QList<QVariant>({ProfileId, 0, 0}));
}

void tst_BluetoothPluginFactory::dispatcherActionsAskFirst_data()
{
    // New and Open replace the dispatcher page's table: a changed table is
    // offered for saving first, and Cancel leaves it and the host alone.
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("replaced");

    // Six rows: the three answers for New and the same three for Open.
    for (bool open : {false, true}) {
        const char *kind = open ? "open" : "new";
        QTest::addRow("%s, nothing changed", kind) << open << false << QMessageBox::Cancel << 0 << true;
        QTest::addRow("%s, changed, cancel", kind) << open << true << QMessageBox::Cancel << 1 << false;
        QTest::addRow("%s, changed, discard", kind) << open << true << QMessageBox::Discard << 1 << true;
    }
}

void tst_BluetoothPluginFactory::dispatcherActionsAskFirst()
{
    QFETCH(bool, open);
    QFETCH(bool, changed);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, questions);
    QFETCH(bool, replaced);

    Bench bench;
    DispatcherWidget *page = bench.root.dispatcherWidget();
    // A load makes a new table model.
    const auto firstCell = [page] { return page->findChild<QTableView *>()->model()->index(0, 0).data(); };
    const QVariant original = firstCell();
    if (changed)
        changeDispatcher(page);
    QSignalSpy switches(WidgetSignalBridge::instance(), &WidgetSignalBridge::widgetChange);
    DialogCatcher catcher;
    catcher.answer = answer;
    // Open loads a copy of the default header.
    QTemporaryDir folder;
    // The file name the catcher answers any file dialog with; Open loads it only when it goes
    // ahead.
    catcher.fileName = folder.filePath(QStringLiteral("dispatcher.h"));
    QVERIFY(editortest::writeFile(catcher.fileName, editortest::readFile(DispatcherWidget::defaultHeaderFile)));
    bench.action(open ? bench.openMenu : bench.newMenu, QStringLiteral("&Dispatcher"))->trigger();
    QCOMPARE(catcher.boxes.size(), questions);
    // A file dialog comes up only for Open, and only when the table is not kept.
    QCOMPARE(catcher.fileDialogs, open && replaced ? 1 : 0);
    // A replaced table shows the original first cell again, from the default header; a kept one
    // still shows CHANGED_HANDLE.
    QCOMPARE(firstCell(), replaced ? original : QVariant(QStringLiteral("CHANGED_HANDLE")));
    QCOMPARE(switches.size(), replaced ? 1 : 0);
}

void tst_BluetoothPluginFactory::openActions()
{
    Bench bench;
    QSignalSpy switches(WidgetSignalBridge::instance(), &WidgetSignalBridge::widgetChange);
    DialogCatcher catcher;

    // QenB7: the page is shown also when the file dialog was cancelled.
    bench.action(bench.openMenu, QStringLiteral("&QenB7"))->trigger();
    // No file name is set, so the dialog is cancelled, yet the host switches to the profile page.
    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(switches.size(), 1);
    QCOMPARE(switches.last(), QList<QVariant>({ProfileId, 0, 0}));
    catcher.fileName = profileFile;
    // With the profile file given, the page loads it and the host switches again.
    bench.action(bench.openMenu, QStringLiteral("&QenB7"))->trigger();
    QCOMPARE(ProfileWidget::xmlFile, profileFile);
    QCOMPARE(switches.size(), 2);

    // Dispatcher: a cancelled dialog leaves the host where it was.
    catcher.fileName.clear();
    bench.action(bench.openMenu, QStringLiteral("&Dispatcher"))->trigger();
    // Two profile dialogs came before, so this is the third; a cancelled dispatcher dialog sends
    // no widgetChange.
    QCOMPARE(catcher.fileDialogs, 3);
    QCOMPARE(catcher.dialogs.last().title, QStringLiteral("Dispatcher header file"));
    QCOMPARE(switches.size(), 2);

    // New for the dispatcher needs no dialog, and the host switches to the dispatcher page.
    bench.action(bench.newMenu, QStringLiteral("&Dispatcher"))->trigger();
    QCOMPARE(switches.size(), 3);
    QCOMPARE(switches.last(), QList<QVariant>({DispatcherId, 0, 0}));
    // A fresh table gives 1 from maybeSave, the value closeCheck gives when nothing is asked.
    QCOMPARE(bench.root.dispatcherWidget()->maybeSave(), 1);
}

void tst_BluetoothPluginFactory::settingsReachThePages()
{
    BluetoothPluginFactory root;
    const QString file = folder.filePath(QStringLiteral("root.ini"));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("gattSetup/xmlFile"), QStringLiteral("/profiles/last.xml"));
        settings.setValue(QStringLiteral("gattSetup/headerFile"), QStringLiteral("/generated"));
        settings.setValue(QStringLiteral("dispatcher/headerFile"), QStringLiteral("/dispatch/dispatcher_config.h"));
        settings.setValue(QStringLiteral("uart_translator_tool/fileDirectoryTranslator"), QStringLiteral("/traces"));
    }
    QSettings settings(file, QSettings::IniFormat);
    // No page is needed for it.
    root.loadSettings(&settings);
    QCOMPARE(ProfileWidget::xmlFile, QStringLiteral("/profiles/last.xml"));
    QCOMPARE(ProfileWidget::headerFile, QStringLiteral("/generated"));
    QCOMPARE(DispatcherWidget::headerFile, QStringLiteral("/dispatch/dispatcher_config.h"));

    ProfileWidget::headerFile = QStringLiteral("/elsewhere");
    DispatcherWidget::headerFile = QStringLiteral("/other/dispatcher_config.h");
    // saveSettings writes the current static paths; sync() flushes them before a third QSettings
    // reads the file.
    root.saveSettings(&settings);
    settings.sync();
    QSettings saved(file, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("gattSetup/headerFile")).toString(), QStringLiteral("/elsewhere"));
    QCOMPARE(saved.value(QStringLiteral("dispatcher/headerFile")).toString(),
             QStringLiteral("/other/dispatcher_config.h"));
    // The translator folder read by loadSettings is written back unchanged.
    QCOMPARE(saved.value(QStringLiteral("uart_translator_tool/fileDirectoryTranslator")).toString(),
             QStringLiteral("/traces"));
    // Only these three groups are written.
    QCOMPARE(saved.childGroups(), QStringList({"dispatcher", "gattSetup", "uart_translator_tool"}));
}

void tst_BluetoothPluginFactory::noticesAndGenerationReports()
{
    Bench bench;
    DialogCatcher catcher;
    // The model's notices come as boxes.
    ModelNotifier::show(ModelNotifier::Warning, QStringLiteral("Write to Xml"), QStringLiteral("Cannot write"));
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.last().title, QStringLiteral("Write to Xml"));
    QCOMPARE(catcher.boxes.last().text, QStringLiteral("Cannot write"));
    QCOMPARE(catcher.boxes.last().icon, QMessageBox::Warning);

    // The written files in a box, a failure in the error dialog with the log.
    ProfileWidget *page = bench.root.profileWidget();
    const QString out = folder.filePath(QStringLiteral("reports"));
    QVERIFY(QDir().mkpath(out));
    // Success gives 0 and one information box listing the three written files, joined by two CR-LF
    // pairs.
    QCOMPARE(page->generateCode(out, 0), 0);
    QCOMPARE(catcher.boxes.size(), 2);
    QCOMPARE(catcher.boxes.last().text, QStringLiteral("Files generated: "));
    QCOMPARE(catcher.boxes.last().informative, QStringList({out + "/services.h", out + "/services_lock.h",
                                                            out + "/services.c"})
                                                   .join(QStringLiteral("\r\n\r\n")));
    QCOMPARE(catcher.boxes.last().icon, QMessageBox::Information);

    // An output folder that does not exist gives 3, no new box, and an error dialog whose details
    // hold the log line.
    QCOMPARE(page->generateCode(folder.filePath(QStringLiteral("missing/folder")), 1), 3);
    QCOMPARE(catcher.boxes.size(), 2);
    QCOMPARE(catcher.dialogs.size(), 3);
    QCOMPARE(catcher.dialogs.last().text, QStringLiteral("Generation of source files failed"));
    QCOMPARE(catcher.dialogs.last().informative, QStringLiteral("Could not open file"));
    QVERIFY(catcher.dialogs.last().details.contains(QStringLiteral("Could not open file")));

    // The command line shows neither.
    captureStderr([&] { bench.root.processCommandline({"corvostudio", "-qenb7", "-g", profileFile, "-o", ""}); });
    // After the command line run no notifier is installed, so no box comes from it.
    QCOMPARE(ModelNotifier::installed(), static_cast<ModelNotifier *>(nullptr));
    QCOMPARE(catcher.dialogs.size(), 3);
}

void tst_BluetoothPluginFactory::closeCheck_data()
{
    QTest::addColumn<int>("profilePage");    // -1 none, 0 unchanged, 1 changed
    QTest::addColumn<int>("dispatcherPage"); // the same
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("asked");

    const QString profile = QStringLiteral("QenB7 Configuration");
    const QString dispatcher = QStringLiteral("Dispatcher");
    QTest::newRow("no pages") << -1 << -1 << QMessageBox::Cancel << 1 << QStringList();
    QTest::newRow("unchanged profile page") << 0 << -1 << QMessageBox::Cancel << 1 << QStringList();
    QTest::newRow("profile page discarded") << 1 << -1 << QMessageBox::Discard << 1 << QStringList({profile});
    // Cancel on the profile question gives 2 and ends the check, so the changed dispatcher page is
    // never asked about.
    QTest::newRow("profile page cancelled: dispatcher not asked")
        << 1 << 1 << QMessageBox::Cancel << 2 << QStringList({profile});
    // An unchanged profile page is not asked about; the changed dispatcher alone decides the
    // result.
    QTest::newRow("dispatcher decides") << 0 << 1 << QMessageBox::Cancel << 2 << QStringList({dispatcher});
    // The profile page is asked first, then the dispatcher; discarding both gives 1.
    QTest::newRow("both discarded") << 1 << 1 << QMessageBox::Discard << 1 << QStringList({profile, dispatcher});
    QTest::newRow("dispatcher alone, unchanged") << -1 << 0 << QMessageBox::Cancel << 1 << QStringList();
}

void tst_BluetoothPluginFactory::closeCheck()
{
    QFETCH(int, profilePage);
    QFETCH(int, dispatcherPage);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, result);
    QFETCH(QStringList, asked);

    Bench bench;
    // Asking for the page makes it, so a value of -1 leaves that page unmade.
    if (profilePage >= 0)
        bench.root.profileWidget();
    if (profilePage == 1)
        DeviceSettings::instance()->deviceName = QStringLiteral("Unsaved");
    if (dispatcherPage >= 0)
        bench.root.dispatcherWidget();
    if (dispatcherPage == 1)
        changeDispatcher(bench.root.dispatcherWidget());

    DialogCatcher catcher;
    catcher.answer = answer;
    QCOMPARE(bench.root.closeCheck(), result);
    QStringList titles;
    for (const DialogCatcher::Seen &box : qAsConst(catcher.boxes))
        titles << box.title;
    QCOMPARE(titles, asked);
}

void tst_BluetoothPluginFactory::helpContents()
{
    BluetoothPluginFactory root;
    QTreeWidgetItem regular(QStringList(QStringLiteral("Corvo Studio help")));
    root.addHelpContents(&regular, CorvoStudio::RegularContent);
    QCOMPARE(describeHelp(&regular),
             QStringList({"QenB7 configuration|bluetooth/doc/qenb7_configuration.html",
                          "  Required reading|bluetooth/doc/required_reading.html",
                          "  Device selection|bluetooth/doc/setup_params.html",
                          "  Proprietary 128-bit UUIDs|bluetooth/doc/base_uuids.html",
                          "  Create a profile|bluetooth/doc/setup_gatt_services.html",
                          "  Define a new GATT service template|bluetooth/doc/gatt_services.html",
                          "  Define a new GATT characteristic template|bluetooth/doc/gatt_characteristics.html",
                          "  Define a new GATT characteristic description template"
                          "|bluetooth/doc/gatt_characteristic_descriptors.html",
                          "  Editing, exporting and importing GATT services and characteristics"
                          "|bluetooth/doc/gatt_edit_export_import.html",
                          "  GAP setup|bluetooth/doc/gap_setup.html",
                          "  Security setup|bluetooth/doc/security.html",
                          "  Hardware setup|bluetooth/doc/hardware_setup.html",
                          "  Current consumption|bluetooth/doc/current_consumption.html",
                          "    Current consumption plot dialog|bluetooth/doc/current_consumption_plot_dialog.html",
                          "  Generating source files|bluetooth/doc/generate_header_files.html",
                          "  Saving and loading the QenB7 configuration"
                          "|bluetooth/doc/save_load_qenb7_configuration.html",
                          "Dispatcher Tool|bluetooth/doc/dispatcher_tool.html",
                          "Trace Translator|bluetooth/doc/translator_tool.html",
                          "Direct Test Mode|bluetooth/doc/direct_test_mode.html"}));

    QTreeWidgetItem commandLine;
    root.addHelpContents(&commandLine, CorvoStudio::CommandLineContent);
    QCOMPARE(describeHelp(&commandLine), QStringList({"QenB7 configuration|bluetooth/doc/qenb7_commandline.html"}));
    QTreeWidgetItem release;
    root.addHelpContents(&release, CorvoStudio::ReleaseInformation);
    // Release information and an unknown category add nothing.
    root.addHelpContents(&release, CorvoStudio::HelpCategory(7));
    QCOMPARE(release.childCount(), 0);
}

void tst_BluetoothPluginFactory::helpPages_data()
{
    QTest::addColumn<QString>("page");

    // Every page file in the help folder, sorted so the row names come in a fixed order; exactly
    // 20 are expected.
    QDirIterator pages(QStringLiteral(QENB7_HELP_DIR), {QStringLiteral("*.html")});
    QStringList names;
    while (pages.hasNext()) {
        pages.next();
        names << pages.fileName();
    }
    names.sort();
    QCOMPARE(names.size(), 20);
    for (const QString &name : qAsConst(names))
        QTest::newRow(qPrintable(name)) << name;
}

void tst_BluetoothPluginFactory::helpPages()
{
    QFETCH(QString, page);

    BluetoothPluginFactory root;
    const QByteArray bytes = editortest::readFile(QStringLiteral(QENB7_HELP_DIR "/") + page);
    QVERIFY(bytes.contains("<h1>"));
    QString stem = page;
    // chop(5) drops ".html": "gap_setup.html" is asked for as "bluetooth/doc/gap_setup.html" and
    // as "bluetooth/doc/gap_setup", and both give the file's bytes.
    stem.chop(5);
    for (const QString &url : {QStringLiteral("bluetooth/doc/") + page, QStringLiteral("bluetooth/doc/") + stem}) {
        const QVariant answer = root.helpResource(url);
        QCOMPARE(answer.userType(), int(QMetaType::QByteArray));
        QCOMPARE(answer.toByteArray(), bytes);
    }
    // Another module's address, or a page of another folder, is not ours.
    QVERIFY(!root.helpResource(QStringLiteral("general/doc/") + stem).isValid());
    QVERIFY(!root.helpResource(QStringLiteral("bluetooth/images/") + page).isValid());
}

void tst_BluetoothPluginFactory::everyHelpPageNamedExists()
{
    Bench bench;
    BluetoothPluginFactory &root = bench.root;
    QStringList named;
    QTreeWidgetItem contents;
    root.addHelpContents(&contents, CorvoStudio::RegularContent);
    root.addHelpContents(&contents, CorvoStudio::CommandLineContent);
    for (const QString &line : describeHelp(&contents))
        named << line.section(QLatin1Char('|'), 1);
    // What the pages name for F1.
    auto *profile = qobject_cast<ProfileWidget *>(root.createWidget(ProfileId, 0));
    auto *tabs = profile->findChild<QTabWidget *>(QStringLiteral("settingsPages"));
    for (int i = 0; i < tabs->count(); ++i) {
        // Each settings tab names its own help page, so every tab is made current once.
        tabs->setCurrentIndex(i);
        named << profile->helpPage();
    }
    named << QStringLiteral("bluetooth/doc/setup_params");
    QScopedPointer<BaseWidget> dtm(root.createWidget(DtmId, 0));
    named << root.createWidget(DispatcherId, 0)->helpPage() << root.createWidget(TranslatorId, 0)->helpPage()
          << dtm->helpPage();
    for (const QString &url : qAsConst(named))
        QVERIFY2(root.helpResource(url).isValid(), qPrintable(url));
    // An address under the plug-in's folder with no file behind it is not answered.
    QVERIFY(!root.helpResource(QStringLiteral("bluetooth/doc/missing")).isValid());
}

void tst_BluetoothPluginFactory::printUsage_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QByteArray>("output");

    // An empty module gives the one-line overview; only the exact lower-case module name gives the
    // full options, so "QENB7" prints nothing.
    QTest::newRow("overview") << "" << QByteArray("-qenb7              Generation of source files from a GATT XML file\n");
    QTest::newRow("module") << "qenb7"
                            << QByteArray("Options for QenB7                       \n"
                                          "corvostudio -qenb7 -g filename.xml -codeGenVersion 0 -o c:\\testpath\\\n\n"
                                          "-g [filename.xml]   Spesifies which xml file you want to generate source "
                                          "files from.\n"
                                          "-o [output_path]    Spesifies the path where the resulting source files end "
                                          "up.\n"
                                          "-codeGenVersion [0|1|2]Spesifies the version of the code genereated\n");
    QTest::newRow("module in capitals") << "QENB7" << QByteArray();
    QTest::newRow("another module") << "program" << QByteArray();
}

void tst_BluetoothPluginFactory::printUsage()
{
    QFETCH(QString, module);
    QFETCH(QByteArray, output);
    BluetoothPluginFactory root;
    QCOMPARE(captureStdout([&] { root.printUsage(QStringLiteral("corvostudio"), module); }), output);
}

void tst_BluetoothPluginFactory::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("processing");
    QTest::addColumn<int>("exitCode");

    const QString out = folder.filePath(QStringLiteral("out"));
    const QString missing = folder.filePath(QStringLiteral("missing.xml"));
    const int end = CorvoStudio::EndProcessingCommandline;
    const int go = CorvoStudio::ContinueProcessingCommandline;
    // Without -qenb7, -g with a file and -o with a value, processing goes on and no page is made;
    // the exit code column is then -1 and not checked.
    QTest::newRow("no options") << QStringList({"corvostudio"}) << go << -1;
    QTest::newRow("no -o") << QStringList({"corvostudio", "-qenb7", "-g", profileFile}) << go << -1;
    QTest::newRow("no -qenb7") << QStringList({"corvostudio", "-g", profileFile, "-o", out}) << go << -1;
    QTest::newRow("-o last, without value") << QStringList({"corvostudio", "-qenb7", "-g", profileFile, "-o"}) << go
                                            << -1;
    // A profile that cannot be loaded ends processing with exit code 1, an empty -o with 2.
    QTest::newRow("profile not loadable") << QStringList({"corvostudio", "-qenb7", "-g", missing, "-o", out}) << end
                                          << 1;
    QTest::newRow("empty -o") << QStringList({"corvostudio", "-qenb7", "-g", profileFile, "-o", ""}) << end << 2;
    // The program's own path is no option, whatever it holds.
    QTest::newRow("qenb7 inside the program's path")
        << QStringList({"/opt/qenb7/corvostudio", "-g", missing, "-o", out}) << go << -1;
    // "-g" inside "/opt/my-gui" and "-o" inside "build-output" in the program's path do not count,
    // so the real options there run and fail on the missing file.
    QTest::newRow("-g inside the program's path")
        << QStringList({"/opt/my-gui/corvostudio", "-qenb7", "-g", missing, "-o", out}) << end << 1;
    QTest::newRow("-o inside the program's path")
        << QStringList({"/opt/build-output/corvostudio", "-qenb7", "-g", missing, "-o", out}) << end << 1;
    // In any argument after the program's path, "qenb7" inside a path counts as the module option.
    QTest::newRow("qenb7 inside another argument's path")
        << QStringList({"corvostudio", "/opt/qenb7/extra", "-g", missing, "-o", out}) << end << 1;
    // "build-output" is taken as -o, and the argument after it as the output path.
    QTest::newRow("a hyphen before an o takes the next argument")
        << QStringList({"corvostudio", "-qenb7", "-g", missing, "build-output", out}) << end << 1;
    // The value after -g is the file name even when it reads "-o"; the next -o then takes the
    // folder.
    QTest::newRow("values are not options")
        << QStringList({"corvostudio", "-qenb7", "-g", "-o", "-o", out}) << end << 1;
}

void tst_BluetoothPluginFactory::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, processing);
    QFETCH(int, exitCode);

    Bench bench;
    DialogCatcher catcher;
    QByteArray error;
    int result = -1;
    // stderr is captured, and result keeps -1 unless processCommandline returns.
    error = captureStderr([&] { result = bench.root.processCommandline(arguments); });
    QCOMPARE(result, processing);
    QCOMPARE(catcher.dialogs.size(), 0);
    // A profile page is made exactly when the command line went on to generate, failing or not.
    QCOMPARE(bench.hasProfilePage(), exitCode >= 0);
    if (exitCode < 0) {
        QVERIFY(error.isEmpty());
        return;
    }
    QCOMPARE(bench.root.exitCode(), exitCode);
    // A failure is reported on stderr, starting with "ERROR: ", never in a dialog.
    QVERIFY2(error.startsWith("ERROR: "), error);
}

void tst_BluetoothPluginFactory::commandLineOptionsStay()
{
    Bench bench;
    const QString missing = folder.filePath(QStringLiteral("missing.xml"));
    // Without -o, processing goes on and no page is made, but the -g value is kept for a later
    // call.
    QCOMPARE(bench.root.processCommandline({"corvostudio", "-qenb7", "-g", missing}),
             int(CorvoStudio::ContinueProcessingCommandline));
    QVERIFY(!bench.hasProfilePage());
    DialogCatcher catcher;
    int result = -1;
    // Only -o is given now; the missing file kept from the first call ends processing with exit
    // code 1.
    captureStderr([&] { result = bench.root.processCommandline({"corvostudio", "-o", folder.path()}); });
    QCOMPARE(result, int(CorvoStudio::EndProcessingCommandline));
    QCOMPARE(bench.root.exitCode(), 1);
    QCOMPARE(catcher.dialogs.size(), 0);
}

QTEST_MAIN(tst_BluetoothPluginFactory)
#include "tst_bluetoothpluginfactory.moc"
