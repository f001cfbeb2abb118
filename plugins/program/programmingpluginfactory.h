#pragma once

#include "studiopluginprototype.h"

#include <QObject>

class BaseWidget;
class ConnectionManager;
class QTreeWidgetItem;

// The root object of the programming plug-in: lists the QenM5 motherboards,
// their connectors and the J-Link probes in the device tree, keeps those
// items current with the board library's board list, and turns a tree click
// into one of the plug-in's pages.
class ProgrammingPluginFactory : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StudioPluginPrototype_iid FILE "program.json")
    Q_INTERFACES(StudioPluginPrototype)

public:
    // Menu kinds whose roots this plug-in fills.
    enum MenuKind {
        MenuMotherboards = 3,
        MenuEvaluationBoards = 12,
        MenuDongles = 13,
        MenuQenC4Programming = 14
    };

    explicit ProgrammingPluginFactory(QObject *parent = nullptr);
    ~ProgrammingPluginFactory() override;

    BaseWidget *createWidget(int widgetId, int boardId) override;
    void createMenu(int menuKind, int firstId, QTreeWidgetItem *root) override;
    void addToMenu(int menuKind, QMenu *menu) override;
    void addMenus(int menuKind, QMenuBar *menuBar) override;
    void setSignalBridge(WidgetSignalBridge *bridge) override;
    PluginInfo *pluginInfo() override;
    QVariant helpResource(const QString &url) override;
    void addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category) override;
    // Per-board values go through the boards themselves; nothing to do here.
    void loadSettings(QSettings *settings) override;
    void saveSettings(QSettings *settings) override;
    // "extendedmemoryreadout" anywhere in an argument, in any case, enables
    // the extended read-out of the chip modules.
    int processCommandline(const QStringList &arguments) override;
    int exitCode() override;
    void printUsage(const QString &applicationName, const QString &module) override;
    CorvoStudio::Features features() override;
    int closeCheck() override;

    // The plug-in's identity: "Programming" 1.4, unique id 20.
    static PluginInfo *staticPluginInfo();

public slots:
    // Rebuilds every device-tree item of this plug-in.
    void boardListUpdated();

private:
    void addMotherboardItems();
    void addProbeItems(QTreeWidgetItem *root, int probeType);
    void updateQenC4ProgrammingRoot();
    // The page for QenC4 chips behind a J-Link probe (widget id probePageId).
    BaseWidget *createProbePage(int boardId);

    WidgetSignalBridge *signalBridge = nullptr;
    ConnectionManager *connectionManager = nullptr;
    QTreeWidgetItem *motherboardsRoot = nullptr;
    QTreeWidgetItem *evaluationBoardsRoot = nullptr;
    QTreeWidgetItem *donglesRoot = nullptr;
    QTreeWidgetItem *qenC4ProgrammingRoot = nullptr;
    int firstId = -1;
    int boardSettingsId = -1;
    int programmingId = -1;
    int probePageId = -1;
};
