/*
 * Connects the QenB7 plug-in to its host. The host asks it for feature-tree entries and menus, and
 * it hands out the matching pages: the configuration, dispatcher and translator pages are made
 * once and cached, while each Direct Test Mode page is new. Menu actions lead to slots that ask
 * the page to save before they act and then switch the view through the signal bridge. The "&QenB7
 * Setup" menu turns on when the configuration page is handed out and off when that page signals
 * closeMenu; interactive generation runs only while it is on. The command-line path keeps its
 * options as dynamic properties of optionHolder, and exitCode() reports the result.
 */
#include "bluetoothpluginfactory.h"

#include "profilewidget.h"

#include "dispatcherwidget.h"
#include "dtmwidget.h"
#include "uart_translator_tool.h"

#include "connectionmanager.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "widgetsignalbridge.h"

#include <QAction>
#include <QDir>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

// staticPluginInfo and pluginInfo both return this same object.
PluginInfo *const bluetoothPluginInfo = new PluginInfo(10, QStringLiteral("Vireo"), 1, 2, 0);

const char helpModule[] = "bluetooth";

// Dynamic property names on optionHolder; processCommandline sets them and hasCommandLineOptions
// tests them.
const char correctPlugin[] = "correctPlugin";
const char xmlSource[] = "xmlSource";
const char outputTarget[] = "outputTarget";
const char codeGenVersion[] = "codeGenVersion";

// One help item: level picks its parent in addHelpContents, title is a translatable text and url a
// help resource path.
struct HelpEntry
{
    int level;
    const char *title;
    const char *url;
};

// The regular help contents: level 1 under the host's item, level 2 under
// the first entry, level 3 under the entry before it.
const HelpEntry regularHelp[] = {
    {1, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "QenB7 configuration"), "bluetooth/doc/qenb7_configuration.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Required reading"), "bluetooth/doc/required_reading.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Device selection"), "bluetooth/doc/setup_params.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Proprietary 128-bit UUIDs"), "bluetooth/doc/base_uuids.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Create a profile"), "bluetooth/doc/setup_gatt_services.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Define a new GATT service template"),
     "bluetooth/doc/gatt_services.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Define a new GATT characteristic template"),
     "bluetooth/doc/gatt_characteristics.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Define a new GATT characteristic description template"),
     "bluetooth/doc/gatt_characteristic_descriptors.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory",
                          "Editing, exporting and importing GATT services and characteristics"),
     "bluetooth/doc/gatt_edit_export_import.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "GAP setup"), "bluetooth/doc/gap_setup.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Security setup"), "bluetooth/doc/security.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Hardware setup"), "bluetooth/doc/hardware_setup.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Current consumption"), "bluetooth/doc/current_consumption.html"},
    {3, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Current consumption plot dialog"),
     "bluetooth/doc/current_consumption_plot_dialog.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Generating source files"),
     "bluetooth/doc/generate_header_files.html"},
    {2, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Saving and loading the QenB7 configuration"),
     "bluetooth/doc/save_load_qenb7_configuration.html"},
    {1, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Dispatcher Tool"), "bluetooth/doc/dispatcher_tool.html"},
    {1, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Trace Translator"), "bluetooth/doc/translator_tool.html"},
    {1, QT_TRANSLATE_NOOP("BluetoothPluginFactory", "Direct Test Mode"), "bluetooth/doc/direct_test_mode.html"},
};

} // namespace

// Installs pointers to this object's own members as the notifier, the code-generation reporter and
// the profile adapter factory; generateFromCommandLine later takes the notifier out again.
BluetoothPluginFactory::BluetoothPluginFactory(QObject *parent)
    : QObject(parent)
    , connectionManager(ConnectionManager::Instance())
{
    ModelNotifier::install(&notifier);
    CodeGenerationReporter::install(&reporter);
    ProfileAdapterFactory::install(&adapterFactory);
}

BluetoothPluginFactory::~BluetoothPluginFactory()
{
    // The profile may outlive the root (the page is not the root's): it
    // makes no rows from a factory that is gone.
    if (ProfileAdapterFactory::installed() == &adapterFactory)
        ProfileAdapterFactory::install(nullptr);
}

PluginInfo *BluetoothPluginFactory::staticPluginInfo()
{
    return bluetoothPluginInfo;
}

BaseWidget *BluetoothPluginFactory::createWidget(int widgetId, int boardId)
{
    Q_UNUSED(boardId)
    if (widgetId < 0)
        return nullptr;
    // The setup menu turns on only when the configuration page is handed out; before that,
    // gattGenerate does nothing.
    if (widgetId == profileId) {
        if (setupMenu)
            setupMenu->setEnabled(true);
        return profileWidget();
    }
    if (widgetId == dispatcherId)
        return dispatcherWidget();
    if (widgetId == translatorId)
        return translatorWidget();
    // Unlike the other pages, a new one is made on every request.
    if (widgetId == dtmId)
        return new DTMWidget(nullptr);
    return nullptr;
}

void BluetoothPluginFactory::createMenu(int menuKind, int firstId, QTreeWidgetItem *root)
{
    if (menuKind != MenuBluetooth)
        return;
    // Ids follow the host's first id, e.g. 100 gives dispatcher 101, configuration 102, translator
    // 103 and Direct Test Mode 104; the first id itself names no page.
    this->firstId = firstId;
    dispatcherId = firstId + 1;
    profileId = firstId + 2;
    translatorId = firstId + 3;
    dtmId = firstId + 4;
    createMenuItem(tr("QenB7 Configuration"), root, profileId, 0, 0);
    createMenuItem(tr("Dispatcher"), root, dispatcherId, 0, 0);
    createMenuItem(tr("Trace Translator"), root, translatorId, 0, 0);
    createMenuItem(tr("Direct Test Mode"), root, dtmId, 0, 0);
    // UniqueConnection keeps a second createMenu call from connecting the slot twice.
    connect(connectionManager, SIGNAL(updated()), this, SLOT(boardListUpdated()), Qt::UniqueConnection);
}

void BluetoothPluginFactory::addToMenu(int menuKind, QMenu *menu)
{
    if (menuKind == MenuNew) {
        // New actions are made on each call for this kind; all are parented to this object.
        newDispatcherAction = new QAction(tr("&Dispatcher"), this);
        newProfileAction = new QAction(tr("&QenB7"), this);
        menu->addAction(newProfileAction);
        menu->addAction(newDispatcherAction);
        connect(newProfileAction, &QAction::triggered, this, &BluetoothPluginFactory::gattNew);
        connect(newDispatcherAction, &QAction::triggered, this, &BluetoothPluginFactory::dispatcherNew);
    } else if (menuKind == MenuOpen) {
        openDispatcherAction = new QAction(tr("&Dispatcher"), this);
        openProfileAction = new QAction(tr("&QenB7"), this);
        menu->addAction(openProfileAction);
        menu->addAction(openDispatcherAction);
        connect(openProfileAction, &QAction::triggered, this, &BluetoothPluginFactory::gattOpen);
        connect(openDispatcherAction, &QAction::triggered, this, &BluetoothPluginFactory::dispatcherOpen);
    }
}

void BluetoothPluginFactory::addMenus(int menuKind, QMenuBar *menuBar)
{
    if (menuKind != MenuBar)
        return;
    generateAction = new QAction(QStringLiteral("&Generate Source Files"), this);
    generateAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_G));
    generateAction->setToolTip(tr("Generate source files to be included in your application code"));
    importAction = new QAction(QStringLiteral("&Import"), this);
    exportAction = new QAction(QStringLiteral("&Export"), this);
    editBaseUuidsAction = new QAction(QStringLiteral("Edit 128 bit &UUIDs..."), this);
    connect(generateAction, &QAction::triggered, this, &BluetoothPluginFactory::gattGenerate);
    connect(importAction, &QAction::triggered, this, &BluetoothPluginFactory::gattImport);
    connect(exportAction, &QAction::triggered, this, &BluetoothPluginFactory::gattExport);
    connect(editBaseUuidsAction, &QAction::triggered, this, &BluetoothPluginFactory::gattEditBaseUUIDS);

    setupMenu = menuBar->addMenu(tr("&QenB7 Setup"));
    setupMenu->addAction(generateAction);
    setupMenu->addAction(importAction);
    setupMenu->addAction(exportAction);
    setupMenu->addAction(editBaseUuidsAction);
    // Starts disabled; createWidget turns it on for the configuration page and closeMenu turns it
    // off.
    setupMenu->setEnabled(false);
}

void BluetoothPluginFactory::setSignalBridge(WidgetSignalBridge *bridge)
{
    this->bridge = bridge;
}

PluginInfo *BluetoothPluginFactory::pluginInfo()
{
    return bluetoothPluginInfo;
}

QVariant BluetoothPluginFactory::helpResource(const QString &url)
{
    return loadHelpResource(QLatin1String(helpModule), QUrl(url));
}

void BluetoothPluginFactory::addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category)
{
    if (!parent)
        return;
    if (category == CorvoStudio::CommandLineContent) {
        parent->addChild(createHelpItem(tr("QenB7 configuration"),
                                        QStringLiteral("bluetooth/doc/qenb7_commandline.html")));
        return;
    }
    if (category != CorvoStudio::RegularContent)
        return;

    QTreeWidgetItem *first = nullptr;
    QTreeWidgetItem *previous = nullptr;
    // Trace: "QenB7 configuration" (1) goes under parent and becomes first; the level-2 entries go
    // under it; "Current consumption plot dialog" (3) goes under the entry before it, "Current
    // consumption"; the last three level-1 tools go under parent, and first stays the
    // configuration item.
    for (const HelpEntry &entry : regularHelp) {
        QTreeWidgetItem *item = createHelpItem(tr(entry.title), QLatin1String(entry.url));
        QTreeWidgetItem *under = entry.level == 1 ? parent : entry.level == 2 ? first : previous;
        under->addChild(item);
        if (entry.level == 1 && !first)
            first = item;
        previous = item;
    }
}

void BluetoothPluginFactory::loadSettings(QSettings *settings)
{
    // Static calls, so settings are read and written whether or not the pages exist.
    ProfileWidget::loadSettings(settings);
    DispatcherWidget::loadSettings(settings);
    uart_translator_tool::loadSettings(settings);
}

void BluetoothPluginFactory::saveSettings(QSettings *settings)
{
    ProfileWidget::saveSettings(settings);
    DispatcherWidget::saveSettings(settings);
    uart_translator_tool::saveSettings(settings);
}

int BluetoothPluginFactory::processCommandline(const QStringList &arguments)
{
    // The version defaults to "0" when no -codeGenVersion is given.
    optionHolder.setProperty(codeGenVersion, QStringLiteral("0"));
    // The first argument is the program's own path, which may hold "-g",
    // "-o" or "qenb7" anywhere: the options come after it.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const char *option = nullptr;
        // Tested before the options, so "-qenb7" only marks the plug-in as chosen.
        if (argument.contains(QLatin1String("qenb7"))) {
            optionHolder.setProperty(correctPlugin, true);
            continue;
        }
        if (argument.contains(QLatin1String("-g")))
            option = xmlSource;
        else if (argument.contains(QLatin1String("-o")))
            option = outputTarget;
        else if (argument.contains(QLatin1String("-codeGenVersion")))
            option = codeGenVersion;
        // The value is the next argument and is consumed, so a file name such as "p_qenb7.xml"
        // after -g is never tested for "qenb7"; an option at the end with no value is ignored.
        if (option && i + 1 < arguments.size())
            optionHolder.setProperty(option, arguments.at(++i));
    }

    // Trace: "app -qenb7 -g p.xml -o out" sets all three properties, generates and ends
    // processing; without -o the host goes on to other plug-ins.
    if (!hasCommandLineOptions())
        return CorvoStudio::ContinueProcessingCommandline;
    generateFromCommandLine();
    return CorvoStudio::EndProcessingCommandline;
}

bool BluetoothPluginFactory::hasCommandLineOptions() const
{
    return hasProperty(&optionHolder, QLatin1String(correctPlugin))
        && hasProperty(&optionHolder, QLatin1String(xmlSource))
        && hasProperty(&optionHolder, QLatin1String(outputTarget));
}

void BluetoothPluginFactory::generateFromCommandLine()
{
    // A scripted run shows nothing: the model's notices go to standard
    // error like every other message of this run. Standard error carries
    // the run's messages, not the generator's diagnostics (QT_LOGGING_RULES
    // still brings them back).
    ModelNotifier::install(nullptr);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    ProfileWidget *page = profileWidget();

    bool isNumber = false;
    // A non-numeric version such as "abc" falls back to 0.
    int version = optionHolder.property(codeGenVersion).toString().toInt(&isNumber);
    if (!isNumber)
        version = 0;

    page->setQuiet();
    // The 0 is passed as the loadProfile's first argument; a profile that cannot be loaded stops
    // here with exit code 1.
    if (!page->loadProfile(0, optionHolder.property(xmlSource).toString())) {
        lastExitCode = 1;
        return;
    }
    // Relative to the working folder of the call, whatever happens to it.
    QString folder = optionHolder.property(outputTarget).toString();
    // An empty folder is passed on as empty and is not turned into the working folder.
    if (!folder.isEmpty())
        folder = QDir::current().absoluteFilePath(folder);
    lastExitCode = page->generateCode(folder, version);
}

int BluetoothPluginFactory::exitCode()
{
    // 0 until generateFromCommandLine has run.
    return lastExitCode;
}

void BluetoothPluginFactory::printUsage(const QString &applicationName, const QString &module)
{
    // An empty module asks for the one-line summary; any module other than "qenb7" gets nothing.
    if (module.isEmpty()) {
        printUsageLine(QStringLiteral("-qenb7"), QStringLiteral("Generation of source files from a GATT XML file"));
        return;
    }
    if (module != QLatin1String("qenb7"))
        return;
    printUsageLine(QStringLiteral("Options for QenB7"), QString());
    printUsageExample(applicationName, QStringLiteral("-qenb7 -g filename.xml -codeGenVersion 0 -o c:\\testpath\\"));
    printUsageLine(QStringLiteral("-g [filename.xml]"),
                   QStringLiteral("Spesifies which xml file you want to generate source files from."));
    printUsageLine(QStringLiteral("-o [output_path]"),
                   QStringLiteral("Spesifies the path where the resulting source files end up."));
    printUsageLine(QStringLiteral("-codeGenVersion [0|1|2]"),
                   QStringLiteral("Spesifies the version of the code genereated"));
}

CorvoStudio::Features BluetoothPluginFactory::features()
{
    return CorvoStudio::FeatureNoFeatures;
}

// A 2 from the configuration page returns at once, without asking the dispatcher page; otherwise
// the dispatcher's answer wins, and with neither page the answer is 1.
int BluetoothPluginFactory::closeCheck()
{
    int answer = 1;
    if (profilePage) {
        answer = profilePage->maybeSave();
        if (answer == 2)
            return answer;
    }
    if (dispatcherPage)
        return dispatcherPage->maybeSave();
    return answer;
}

ProfileWidget *BluetoothPluginFactory::profileWidget()
{
    if (!profilePage) {
        profilePage = new ProfileWidget(nullptr);
        // Connected once, since the page is made only once.
        connect(profilePage, &ProfileWidget::closeMenu, this, &BluetoothPluginFactory::closeMenu);
    }
    return profilePage;
}

DispatcherWidget *BluetoothPluginFactory::dispatcherWidget()
{
    if (!dispatcherPage)
        dispatcherPage = new DispatcherWidget(nullptr);
    return dispatcherPage;
}

uart_translator_tool *BluetoothPluginFactory::translatorWidget()
{
    if (!translatorPage)
        translatorPage = new uart_translator_tool(nullptr);
    return translatorPage;
}

void BluetoothPluginFactory::switchTo(int pageId)
{
    // Without a bridge the view does not change.
    if (bridge)
        bridge->emitWidgetChange(pageId, 0, 0);
}

void BluetoothPluginFactory::boardListUpdated()
{
}

void BluetoothPluginFactory::gattGenerate()
{
    // Also ignores the Ctrl+G action while the configuration page is closed.
    if (!setupMenu || !setupMenu->isEnabled())
        return;
    profileWidget()->generateCode(QString(), 0);
}

void BluetoothPluginFactory::gattNew()
{
    ProfileWidget *page = profileWidget();
    // A 2 from maybeSave leaves the current profile and the view as they are.
    if (page->maybeSave() == 2)
        return;
    page->newProfile();
    switchTo(profileId);
}

void BluetoothPluginFactory::gattOpen()
{
    // The page is shown also when the user cancelled.
    profileWidget()->open();
    switchTo(profileId);
}

void BluetoothPluginFactory::gattImport()
{
    profileWidget()->importFiles();
}

void BluetoothPluginFactory::gattExport()
{
    profileWidget()->exportFiles();
}

void BluetoothPluginFactory::gattEditBaseUUIDS()
{
    profileWidget()->edit128BitBaseUUIDs();
}

void BluetoothPluginFactory::dispatcherNew()
{
    // Loading the default header replaces the page's table: its changes are
    // offered for saving first, as for the configuration page.
    DispatcherWidget *page = dispatcherWidget();
    if (page->maybeSave() == 2)
        return;
    page->loadHeaderFile(true);
    switchTo(dispatcherId);
}

void BluetoothPluginFactory::dispatcherOpen()
{
    DispatcherWidget *page = dispatcherWidget();
    if (page->maybeSave() == 2)
        return;
    // Switches only when the open succeeds, unlike gattOpen.
    if (page->open())
        switchTo(dispatcherId);
}

void BluetoothPluginFactory::closeMenu()
{
    // Connected to the configuration page's closeMenu signal.
    if (setupMenu)
        setupMenu->setEnabled(false);
}
