/*
 * Forwards each static call of the GUI program's plug-in interface to one PluginHost. The host is
 * made on the first call through host() and is never deleted. Only loadPlugins() and
 * processCommandline() add anything of their own: the program's folder and the process's
 * arguments, both read from QCoreApplication.
 */
#include "widgetfactory.h"

#include "pluginhost.h"

#include <QCoreApplication>

// The function-local static is built once, on whichever method is called first, and the language
// makes that first initialisation thread-safe. The const pointer can never be pointed at another
// host.
PluginHost *WidgetFactory::host()
{
    // Lives until the process ends, like the plug-in libraries it keeps.
    static PluginHost *const instance = new PluginHost;
    return instance;
}

void WidgetFactory::loadPlugins()
{
    // The folder is the one holding the running executable, not the current working directory.
    host()->loadPlugins(QCoreApplication::applicationDirPath());
}

void WidgetFactory::registerPlugin(StudioPluginPrototype *root)
{
    host()->registerPlugin(root);
}

void WidgetFactory::unloadPlugin(StudioPluginPrototype *root)
{
    host()->unloadPlugin(root);
}

QList<StudioPluginPrototype *> WidgetFactory::plugins()
{
    return host()->plugins();
}

QList<PluginInfo *> WidgetFactory::pluginInfos()
{
    return host()->pluginInfos();
}

CorvoStudio::CommandlineProcessing WidgetFactory::processCommandline()
{
    // QCoreApplication::arguments() includes the program's own path as its first entry.
    return host()->processCommandline(QCoreApplication::arguments());
}

int WidgetFactory::exitCode()
{
    return host()->exitCode();
}

BaseWidget *WidgetFactory::createWidget(int widgetType, int subId, int boardId)
{
    return host()->createWidget(widgetType, subId, boardId);
}

void WidgetFactory::createMenu(int menuKind, MenuView *tree)
{
    host()->createMenu(menuKind, tree);
}

void WidgetFactory::addToMenu(int menuKind, QMenu *menu)
{
    host()->addToMenu(menuKind, menu);
}

void WidgetFactory::addMenus(int menuKind, QMenuBar *menuBar)
{
    host()->addMenus(menuKind, menuBar);
}

CorvoStudio::Features WidgetFactory::features()
{
    return host()->features();
}

void WidgetFactory::loadSettings(QSettings *settings)
{
    host()->loadSettings(settings);
}

void WidgetFactory::saveSettings(QSettings *settings)
{
    host()->saveSettings(settings);
}

bool WidgetFactory::closeCheck()
{
    return host()->closeCheck();
}

QVariant WidgetFactory::helpResource(const QString &url)
{
    return host()->helpResource(url);
}

void WidgetFactory::addHelpContents(QTreeWidgetItem *root)
{
    host()->addHelpContents(root);
}
