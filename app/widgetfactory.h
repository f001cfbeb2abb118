#pragma once

#include "corvostudio.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class BaseWidget;
class MenuView;
class PluginHost;
class PluginInfo;
class QMenu;
class QMenuBar;
class QSettings;
class QTreeWidgetItem;
class StudioPluginPrototype;

// The GUI program's only way to its plug-ins: the process-wide PluginHost,
// loaded from the program's own folder and fed the process's arguments.
class WidgetFactory : public QObject
{
    Q_OBJECT

public:
    WidgetFactory() = delete;

    // Loads the plug-ins of QCoreApplication::applicationDirPath(), never of
    // any other folder.
    static void loadPlugins();
    static void registerPlugin(StudioPluginPrototype *root);
    static void unloadPlugin(StudioPluginPrototype *root);
    static QList<StudioPluginPrototype *> plugins();
    static QList<PluginInfo *> pluginInfos();
    // Works on QCoreApplication::arguments().
    static CorvoStudio::CommandlineProcessing processCommandline();
    static int exitCode();
    static BaseWidget *createWidget(int widgetType, int subId, int boardId);
    static void createMenu(int menuKind, MenuView *tree);
    static void addToMenu(int menuKind, QMenu *menu);
    static void addMenus(int menuKind, QMenuBar *menuBar);
    static CorvoStudio::Features features();
    static void loadSettings(QSettings *settings);
    static void saveSettings(QSettings *settings);
    static bool closeCheck();
    static QVariant helpResource(const QString &url);
    static void addHelpContents(QTreeWidgetItem *root);

private:
    static PluginHost *host();
};
