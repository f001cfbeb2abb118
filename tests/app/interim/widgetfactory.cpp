/*
 * Keeps a process-wide registry of plug-in roots keyed by their unique id, and answers the host
 * calls from it. QMap keeps its keys sorted, so plugins(), pluginInfos(), help lookups and
 * contents all walk the roots in ascending id order. For example, roots registered with ids 40,
 * 10, 30, 20 come back as 10, 20, 30, 40.
 */
#include "widgetfactory.h"

#include "pluginhelpers.h"
#include "plugininfo.h"
#include "studiopluginprototype.h"

#include <QMap>
#include <QTreeWidgetItem>
#include <QUrl>

static QMap<quint32, StudioPluginPrototype *> registry;

void WidgetFactory::registerPlugin(StudioPluginPrototype *root)
{
    const quint32 id = root->pluginInfo()->uniquePluginID();
    // A root whose id is already present is ignored, so the first one registered for an id stays.
    if (!registry.contains(id))
        registry.insert(id, root);
}

QList<StudioPluginPrototype *> WidgetFactory::plugins()
{
    return registry.values();
}

QList<PluginInfo *> WidgetFactory::pluginInfos()
{
    QList<PluginInfo *> infos;
    for (StudioPluginPrototype *root : qAsConst(registry))
        infos << root->pluginInfo();
    return infos;
}

QVariant WidgetFactory::helpResource(const QString &url)
{
    // The host's own "general" resources win; a plug-in is asked only when they give an invalid
    // value, and the first valid plug-in answer is returned.
    const QVariant own = loadHelpResource(QStringLiteral("general"), QUrl(url));
    if (own.isValid())
        return own;
    for (StudioPluginPrototype *root : qAsConst(registry)) {
        const QVariant answer = root->helpResource(url);
        if (answer.isValid())
            return answer;
    }
    return QVariant();
}

void WidgetFactory::addHelpContents(QTreeWidgetItem *root)
{
    const struct { const char *title; const char *page; CorvoStudio::HelpCategory category; } entries[] = {
        {"Corvo Studio help", "general/doc/index", CorvoStudio::RegularContent},
        {"Command line possibilities", "general/doc/commandline", CorvoStudio::CommandLineContent},
        {"Release notes", "general/doc/release", CorvoStudio::ReleaseInformation},
    };
    for (const auto &entry : entries) {
        QTreeWidgetItem *item = createHelpItem(QLatin1String(entry.title), QLatin1String(entry.page));
        root->addChild(item);
        for (StudioPluginPrototype *plugin : qAsConst(registry))
            plugin->addHelpContents(item, entry.category);
        // The item is expanded only once it belongs to a tree widget; under a detached root the
        // step is skipped.
        if (item->treeWidget())
            item->setExpanded(true);
    }
}
