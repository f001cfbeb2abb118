#pragma once

#include "studiopluginprototype.h"

#include <QObject>
#include <QPointer>

class ConnectionManager;
class QenB9Widget;

// The root object of the QenB9 plug-in: one "QenB9" item in the feature
// tree's "Bluetooth" group, "&QenB9" in the File New, File Open and View
// tutorial menus, the plug-in's help pages, its setting "showWizard" and the
// close check. The one page, the QenB9 configuration page, is made on first
// need and kept; requests for it switch the main window to it through the
// host's signal bridge. Loading the plug-in has the board library look for
// boards on FTDI cables, among them the master dongle the wizard waits for.
class QenB9PluginFactory : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StudioPluginPrototype_iid FILE "qenb9.json")
    Q_INTERFACES(StudioPluginPrototype)

public:
    explicit QenB9PluginFactory(QObject *parent = nullptr);
    ~QenB9PluginFactory() override;

    // The page for the widget id that createMenu received; null otherwise.
    BaseWidget *createWidget(int widgetId, int boardId) override;
    // Menu kind 4 (the feature tree's "Bluetooth" group) only.
    void createMenu(int menuKind, int firstId, QTreeWidgetItem *root) override;
    // Kinds 5 (File, New), 6 (File, Open) and 10 (View, tutorial).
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
    // 1 while there is no page, else the page's unsaved-change answer.
    int closeCheck() override;

    // The page, made on the first call.
    QenB9Widget *widget();

    // "QenB9" 1.4, unique id 50.
    static PluginInfo *const pluginInformation;

private slots:
    void newB9ConfigNew();
    void openB9ConfigOpen();
    void openB9Wizard();

private:
    void showPage();

    // Kept for the life of the process; the guard covers a host that
    // deleted it with its window.
    QPointer<QenB9Widget> page;
    WidgetSignalBridge *signalBridge = nullptr;
    ConnectionManager *connectionManager = nullptr;
    int pageId = -1;
};
