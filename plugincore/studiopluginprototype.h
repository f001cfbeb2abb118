#pragma once

#include "corvostudio.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

class BaseWidget;
class PluginInfo;
class WidgetSignalBridge;
class QMenu;
class QMenuBar;
class QSettings;
class QTreeWidgetItem;

// The interface a plug-in's root object implements (the root derives from
// QObject first and from this interface second, and names it in
// Q_INTERFACES). The order of the operations is the binary contract between
// separately built deliverables: never reorder, insert or remove.
class StudioPluginPrototype
{
public:
    // A page for the widget type, or null when the type is not this plug-in's.
    // The page is made without parent; the host takes it.
    virtual BaseWidget *createWidget(int widgetType, int boardId) = 0;
    // Adds tree items for the menu kind under root; widget ids are firstId + n.
    virtual void createMenu(int menuKind, int firstId, QTreeWidgetItem *root) = 0;
    virtual void addToMenu(int menuKind, QMenu *menu) = 0;
    virtual void addMenus(int menuKind, QMenuBar *menuBar) = 0;
    // The host's bridge; valid for the whole life of the plug-in.
    virtual void setSignalBridge(WidgetSignalBridge *bridge) = 0;
    virtual PluginInfo *pluginInfo() = 0;
    // The page bytes (QByteArray) for urls of the plug-in's help module,
    // otherwise an invalid QVariant.
    virtual QVariant helpResource(const QString &url) = 0;
    virtual void addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category) = 0;
    virtual void loadSettings(QSettings *settings) = 0;
    virtual void saveSettings(QSettings *settings) = 0;
    // A CorvoStudio::CommandlineProcessing value; arguments start with the
    // program path.
    virtual int processCommandline(const QStringList &arguments) = 0;
    virtual int exitCode() = 0;
    virtual void printUsage(const QString &applicationName, const QString &module) = 0;
    virtual CorvoStudio::Features features() = 0;
    // 0 saved, 1 nothing to save or discarded, 2 keep the program open.
    virtual int closeCheck() = 0;

protected:
    // A plug-in root is never deleted through the interface.
    ~StudioPluginPrototype() = default;
};

#define StudioPluginPrototype_iid "com.quillonsemi.corvostudio.studiopluginprototype/1.1"

Q_DECLARE_INTERFACE(StudioPluginPrototype, StudioPluginPrototype_iid)
