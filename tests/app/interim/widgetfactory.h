#pragma once

// Interim stand-in for the shell's plug-in host, used only until the shell's
// WidgetFactory is in the tree: the subset of its static API that the help
// window and the about box call, with the same behaviour.

#include "corvostudio.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class PluginInfo;
class QTreeWidgetItem;
class StudioPluginPrototype;

class WidgetFactory : public QObject
{
    Q_OBJECT

public:
    WidgetFactory() = delete;

    static void registerPlugin(StudioPluginPrototype *root);
    static QList<StudioPluginPrototype *> plugins();
    static QList<PluginInfo *> pluginInfos();
    static QVariant helpResource(const QString &url);
    static void addHelpContents(QTreeWidgetItem *root);
};
