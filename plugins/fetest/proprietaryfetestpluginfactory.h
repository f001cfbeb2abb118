#pragma once

#include "studiopluginprototype.h"

#include <QObject>

class ConnectionManager;
class QTreeWidgetItem;

// The root object of the front-end test plug-in: puts a "Front-End Tests"
// branch with one item per offered test into the feature tree's "2.4 GHz"
// group, enables it while a connected motherboard carries a module with RF
// test firmware, and makes the test page for those items.
class ProprietaryFetestPluginFactory : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StudioPluginPrototype_iid FILE "fetest.json")
    Q_INTERFACES(StudioPluginPrototype)

public:
    explicit ProprietaryFetestPluginFactory(QObject *parent = nullptr);
    ~ProprietaryFetestPluginFactory() override;

    // A TestWidget whose test type is the item's board number.
    BaseWidget *createWidget(int widgetId, int boardId) override;
    // Menu kind 0 (the "2.4 GHz" group) only.
    void createMenu(int menuKind, int firstId, QTreeWidgetItem *root) override;
    void addToMenu(int menuKind, QMenu *menu) override;
    void addMenus(int menuKind, QMenuBar *menuBar) override;
    void setSignalBridge(WidgetSignalBridge *bridge) override;
    PluginInfo *pluginInfo() override;
    QVariant helpResource(const QString &url) override;
    void addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category) override;
    void loadSettings(QSettings *settings) override;
    void saveSettings(QSettings *settings) override;
    int processCommandline(const QStringList &arguments) override;
    int exitCode() override;
    void printUsage(const QString &applicationName, const QString &module) override;
    CorvoStudio::Features features() override;
    int closeCheck() override;

    // "2.4 GHz Front-end Tests" 1.0, unique id 30.
    static PluginInfo *const pluginInformation;

private slots:
    // Shows the branch enabled or greyed out after a change of boards.
    void boardListUpdated();

private:
    ConnectionManager *connectionManager = nullptr;
    WidgetSignalBridge *signalBridge = nullptr;
    QTreeWidgetItem *groupItem = nullptr;
    QTreeWidgetItem *testsItem = nullptr;
    int firstId = -1;
};

// The view of a front-end test item: for a test type, WidgetShow while a
// connected motherboard has a module with RF test firmware in its module
// socket (or, failing that, on its extension board), else WidgetEnable; for
// 0, the "Front-End Tests" group, whether its children are shown.
CorvoStudio::WidgetView testItemView(int testType);
