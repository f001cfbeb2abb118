#pragma once

#include "codegenerationdialogreporter.h"
#include "messageboxnotifier.h"
#include "profiletreeadapterfactory.h"
#include "studiopluginprototype.h"

#include <QObject>

class ConnectionManager;
class DispatcherWidget;
class ProfileWidget;
class QAction;
class uart_translator_tool;

// The root object of the QenB7 plug-in "qenb7": the feature-tree entries of
// the QenB7 configuration page and the three development tools (dispatcher,
// trace translator, Direct Test Mode) and their pages, the New and Open
// actions, the menu "&QenB7 Setup", 20 help pages, the pages' settings, the
// unsaved-changes check before the program closes, and the command line
// that generates the setup sources from a profile file without a window.
//
// Pages are made on first need, without parent, and never deleted by the
// root: the configuration, dispatcher and translator pages stay for the
// whole run; the host deletes each Direct Test Mode page when it leaves it.
class BluetoothPluginFactory : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StudioPluginPrototype_iid FILE "qenb7.json")
    Q_INTERFACES(StudioPluginPrototype)

public:
    // The menu kinds this root answers.
    enum MenuKind {
        MenuBluetooth = 4,
        MenuNew = 5,
        MenuOpen = 6,
        MenuBar = 9
    };

    explicit BluetoothPluginFactory(QObject *parent = nullptr);
    ~BluetoothPluginFactory() override;

    BaseWidget *createWidget(int widgetId, int boardId) override;
    void createMenu(int menuKind, int firstId, QTreeWidgetItem *root) override;
    void addToMenu(int menuKind, QMenu *menu) override;
    void addMenus(int menuKind, QMenuBar *menuBar) override;
    void setSignalBridge(WidgetSignalBridge *bridge) override;
    PluginInfo *pluginInfo() override;
    QVariant helpResource(const QString &url) override;
    void addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category) override;
    void loadSettings(QSettings *settings) override;
    void saveSettings(QSettings *settings) override;
    // An argument containing "qenb7", "-g <profile>" and "-o <folder>"
    // (optionally "-codeGenVersion <n>") generate the sources and end
    // processing; exitCode() then tells how it went.
    int processCommandline(const QStringList &arguments) override;
    // 0 files written, 1 profile not loadable, 2 no output folder, 3 command
    // generation or a file failed, 4 a setup step failed.
    int exitCode() override;
    void printUsage(const QString &applicationName, const QString &module) override;
    CorvoStudio::Features features() override;
    int closeCheck() override;

    // The plug-in's identity: "Vireo" 1.2, unique id 10.
    static PluginInfo *staticPluginInfo();

    // The pages, made on first call.
    ProfileWidget *profileWidget();
    DispatcherWidget *dispatcherWidget();
    uart_translator_tool *translatorWidget();

    // "correctPlugin", "xmlSource" and "outputTarget" are all set.
    bool hasCommandLineOptions() const;
    void generateFromCommandLine();

private slots:
    void boardListUpdated();
    void gattGenerate();
    void gattNew();
    void gattOpen();
    void gattImport();
    void gattExport();
    void gattEditBaseUUIDS();
    void dispatcherNew();
    void dispatcherOpen();
    void closeMenu();

private:
    void switchTo(int pageId);

    WidgetSignalBridge *bridge = nullptr;
    ProfileWidget *profilePage = nullptr;
    DispatcherWidget *dispatcherPage = nullptr;
    uart_translator_tool *translatorPage = nullptr;
    ConnectionManager *connectionManager = nullptr;
    int firstId = -1;
    int dispatcherId = -1;
    int profileId = -1;
    int translatorId = -1;
    int dtmId = -1;
    QAction *newProfileAction = nullptr;
    QAction *newDispatcherAction = nullptr;
    QAction *openProfileAction = nullptr;
    QAction *openDispatcherAction = nullptr;
    QAction *generateAction = nullptr;
    QAction *importAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *editBaseUuidsAction = nullptr;
    QMenu *setupMenu = nullptr;
    // The command-line values, as dynamic properties.
    QObject optionHolder;
    int lastExitCode = 0;
    MessageBoxNotifier notifier;
    CodeGenerationDialogReporter reporter;
    // Makes the profile tree's rows for the profile and its instances.
    ProfileTreeAdapterFactory adapterFactory;
};
