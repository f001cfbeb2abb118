#pragma once

#include "corvostudio.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class BaseWidget;
class MenuView;
class PluginInfo;
class QMenu;
class QMenuBar;
class QSettings;
class QTreeWidgetItem;
class StudioPluginPrototype;

// The plug-ins of one folder and every request the shell makes of them.
// One root object is kept per unique plug-in id; every fan-out runs over the
// plug-ins in ascending id order. The GUI program has one host, reached
// through WidgetFactory, that loads from the program's own folder.
class PluginHost : public QObject
{
    Q_OBJECT

public:
    explicit PluginHost(QObject *parent = nullptr);

    // Loads every plug-in library of the folder; other files are skipped
    // silently. Plug-in libraries stay loaded until the process ends.
    void loadPlugins(const QString &folder);
    // Enters a root into the registry. Of two plug-ins with one id the higher
    // version stays (the one loaded first at equal versions); the other is
    // unloaded.
    void registerPlugin(StudioPluginPrototype *root);
    // Unloads the plug-in's library (which deletes its root object).
    void unloadPlugin(StudioPluginPrototype *root);

    QList<StudioPluginPrototype *> plugins() const;
    QList<PluginInfo *> pluginInfos() const;

    // Usage output after "-h", or the hand-over of the arguments (program path
    // first) to the plug-ins until one ends processing.
    CorvoStudio::CommandlineProcessing processCommandline(const QStringList &arguments);
    int exitCode() const;

    // The page for a page address, bound to the board and sub id: the
    // default-settings page for widget type 6, otherwise the first plug-in's
    // answer, otherwise the connected-boards overview. The page follows the
    // board manager's updated() from before its binding on.
    BaseWidget *createWidget(int widgetType, int subId, int boardId);
    void createMenu(int menuKind, MenuView *tree);
    void addToMenu(int menuKind, QMenu *menu);
    void addMenus(int menuKind, QMenuBar *menuBar);
    CorvoStudio::Features features() const;
    void loadSettings(QSettings *settings);
    void saveSettings(QSettings *settings);
    // False as soon as one plug-in answers 2; the later ones are not asked.
    bool closeCheck();
    QVariant helpResource(const QString &url);
    void addHelpContents(QTreeWidgetItem *root);

private:
    QMap<quint32, StudioPluginPrototype *> m_registry;
    int m_exitCode = 0;
};
