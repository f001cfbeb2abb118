/*
 * Loads plug-in libraries from a folder and keeps one root per unique plug-in id. Shell requests
 * (command line, pages, menus, features, settings, close check, help) are passed to the registered
 * roots in the registry's iteration order. When two libraries share an id, the higher version
 * stays (higher major first, then higher minor) and the other library is unloaded. createWidget
 * builds the default-settings page itself; for any other type it takes the first page a plug-in
 * gives, or else a DefaultWidget, and connects board-list updates before binding the board. Help
 * resources are looked up in the shell's own "general" module before any plug-in.
 */
#include "pluginhost.h"

#include "basewidget.h"
#include "connectionmanager.h"
#include "defaultwidget.h"
#include "flashdefaultsettings.h"
#include "menuview.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "productinfo.h"
#include "studiopluginprototype.h"
#include "widgetsignalbridge.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QPluginLoader>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUrl>

PluginHost::PluginHost(QObject *parent)
    : QObject(parent)
{
}

void PluginHost::loadPlugins(const QString &folder)
{
    // Plug-ins are shared libraries; the listing keeps the file system's order.
    const QDir dir(folder, QStringLiteral("*.so"), QDir::NoSort, QDir::Files);
    const QFileInfoList files = dir.entryInfoList();
    for (const QFileInfo &file : files) {
        auto *loader = new QPluginLoader(file.absoluteFilePath());
        QObject *rootObject = loader->instance();
        auto *root = qobject_cast<StudioPluginPrototype *>(rootObject);
        // Files that are not studio plug-ins, or whose root has no identity, are skipped and their
        // loader deleted.
        if (!root || !root->pluginInfo()) {
            delete loader;
            continue;
        }
        // The same library loaded again gives the root that is registered
        // already; it keeps its first loader.
        if (m_registry.value(root->pluginInfo()->uniquePluginID()) == root) {
            delete loader;
            continue;
        }
        // The loader is stored before registering, so that a root losing a duplicate-id contest
        // can be unloaded through its info.
        root->pluginInfo()->setLoader(loader);
        root->setSignalBridge(WidgetSignalBridge::instance());
        registerPlugin(root);
    }
}

void PluginHost::registerPlugin(StudioPluginPrototype *root)
{
    if (!root || !root->pluginInfo())
        return;
    PluginInfo *info = root->pluginInfo();
    const quint32 id = info->uniquePluginID();
    StudioPluginPrototype *registered = m_registry.value(id);
    if (!registered) {
        m_registry.insert(id, root);
        return;
    }
    if (registered == root)
        return;

    PluginInfo *registeredInfo = registered->pluginInfo();
    qDebug().noquote() << "Two plugins with the same unique ID:"
                       << QStringLiteral("\"%1\"").arg(info->toString())
                       << QStringLiteral("\"%1\"").arg(registeredInfo->toString());

    // Example: a new 2.0 against a registered 1.9 wins on major; a new 1.3 against a registered
    // 1.3 does not win, so the root registered first stays.
    const bool newIsHigher = info->majorVersion() > registeredInfo->majorVersion()
            || (info->majorVersion() == registeredInfo->majorVersion()
                && info->minorVersion() > registeredInfo->minorVersion());
    if (newIsHigher) {
        unloadPlugin(registered);
        m_registry.insert(id, root);
    } else {
        unloadPlugin(root);
    }
}

void PluginHost::unloadPlugin(StudioPluginPrototype *root)
{
    if (!root || !root->pluginInfo())
        return;
    PluginInfo *info = root->pluginInfo();
    QPluginLoader *loader = info->loader();
    // A root whose info holds no loader is left as it is, still loaded.
    if (!loader)
        return;
    // The identity lives inside the library: it is not touched once the
    // library is gone.
    info->setLoader(nullptr);
    loader->unload();
    delete loader;
}

QList<StudioPluginPrototype *> PluginHost::plugins() const
{
    return m_registry.values();
}

QList<PluginInfo *> PluginHost::pluginInfos() const
{
    QList<PluginInfo *> infos;
    for (StudioPluginPrototype *plugin : m_registry)
        infos.append(plugin->pluginInfo());
    return infos;
}

CorvoStudio::CommandlineProcessing PluginHost::processCommandline(const QStringList &arguments)
{
    // A "-h" anywhere switches to usage output. The argument after it, with its dashes removed,
    // names the module: "-h -foo" gives "foo". An empty name adds the general "-h" line, and
    // processing always ends.
    const int help = arguments.indexOf(QStringLiteral("-h"));
    if (help < 0) {
        for (StudioPluginPrototype *plugin : qAsConst(m_registry)) {
            // The first plug-in that ends processing stops the loop; its exit code is kept, and
            // later plug-ins never see the arguments.
            if (plugin->processCommandline(arguments) == CorvoStudio::EndProcessingCommandline) {
                m_exitCode = plugin->exitCode();
                return CorvoStudio::EndProcessingCommandline;
            }
        }
        return CorvoStudio::NoOptionsProcessedInCommandline;
    }

    printUsageLine(ProductInfo::notice(), QString());
    QString module = arguments.value(help + 1);
    module.remove(QLatin1Char('-'));
    if (module.isEmpty()) {
        printUsageLine(QStringLiteral("-h"),
                       QStringLiteral("Shows usage of a spesific module, or if none is specified, "
                                      "shows an overviw of modules."));
    }
    for (StudioPluginPrototype *plugin : qAsConst(m_registry))
        plugin->printUsage(QCoreApplication::applicationName(), module);
    return CorvoStudio::EndProcessingCommandline;
}

int PluginHost::exitCode() const
{
    return m_exitCode;
}

BaseWidget *PluginHost::createWidget(int widgetType, int subId, int boardId)
{
    BaseWidget *page = nullptr;
    if (widgetType == CorvoStudio::WidgetTypeDefaultSettings) {
        page = new FlashDefaultSettings;
    } else {
        for (StudioPluginPrototype *plugin : qAsConst(m_registry)) {
            page = plugin->createWidget(widgetType, boardId);
            if (page)
                break;
        }
        if (!page)
            page = new DefaultWidget;
    }
    // The page hears of every change of the board list from before it reads
    // the list while being bound. A change announced between that read and a
    // later connection would reach nobody (a queued signal goes to those
    // connected when it is emitted), and the page would go on showing the
    // list it read, empty at start when the first pass ends meanwhile. Pages
    // come from separately built plug-ins: connected by signature, once.
    connect(ConnectionManager::Instance(), SIGNAL(updated()), page, SLOT(boardUpdate()),
            Qt::UniqueConnection);
    page->setBoard(boardId);
    page->boardUpdate();
    // The sub id is cut to eight bits: 300 becomes 44.
    page->setTarget(quint8(subId));
    return page;
}

void PluginHost::createMenu(int menuKind, MenuView *tree)
{
    QTreeWidgetItem *root = tree->rootItem(menuKind);
    int position = 0;
    // Plug-ins get positions 100, 200, 300 and so on, in registry order.
    for (StudioPluginPrototype *plugin : qAsConst(m_registry))
        plugin->createMenu(menuKind, 100 * ++position, root);
}

void PluginHost::addToMenu(int menuKind, QMenu *menu)
{
    for (StudioPluginPrototype *plugin : qAsConst(m_registry))
        plugin->addToMenu(menuKind, menu);
}

void PluginHost::addMenus(int menuKind, QMenuBar *menuBar)
{
    for (StudioPluginPrototype *plugin : qAsConst(m_registry))
        plugin->addMenus(menuKind, menuBar);
}

CorvoStudio::Features PluginHost::features() const
{
    CorvoStudio::Features all = CorvoStudio::FeatureNoFeatures;
    for (StudioPluginPrototype *plugin : m_registry)
        all |= plugin->features();
    return all;
}

void PluginHost::loadSettings(QSettings *settings)
{
    for (StudioPluginPrototype *plugin : qAsConst(m_registry))
        plugin->loadSettings(settings);
}

void PluginHost::saveSettings(QSettings *settings)
{
    for (StudioPluginPrototype *plugin : qAsConst(m_registry))
        plugin->saveSettings(settings);
}

bool PluginHost::closeCheck()
{
    for (StudioPluginPrototype *plugin : qAsConst(m_registry)) {
        // Any plug-in answering 2 stops the close, and the plug-ins after it are not asked.
        if (plugin->closeCheck() == 2)
            return false;
    }
    return true;
}

QVariant PluginHost::helpResource(const QString &url)
{
    // The shell's own pages take precedence over a plug-in's page at the same address.
    const QVariant own = loadHelpResource(QStringLiteral("general"), QUrl(url));
    if (own.isValid())
        return own;
    for (StudioPluginPrototype *plugin : qAsConst(m_registry)) {
        const QVariant answer = plugin->helpResource(url);
        if (answer.isValid())
            return answer;
    }
    return QVariant();
}

void PluginHost::addHelpContents(QTreeWidgetItem *root)
{
    const struct {
        const char *title;
        const char *page;
        CorvoStudio::HelpCategory category;
    } entries[] = {
        {"Corvo Studio help", "general/doc/index", CorvoStudio::RegularContent},
        {"Command line possibilities", "general/doc/commandline", CorvoStudio::CommandLineContent},
        {"Release notes", "general/doc/release", CorvoStudio::ReleaseInformation},
    };
    for (const auto &entry : entries) {
        QTreeWidgetItem *item = createHelpItem(QString::fromLatin1(entry.title),
                                               QString::fromLatin1(entry.page));
        root->addChild(item);
        for (StudioPluginPrototype *plugin : qAsConst(m_registry))
            plugin->addHelpContents(item, entry.category);
        // Expansion applies only to an item inside a tree; when the root belongs to none, the step
        // is skipped.
        if (item->treeWidget())
            item->setExpanded(true);
    }
}
