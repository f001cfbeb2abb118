/*
 * Plays a plug-in root whose help answers a test fills in directly through its public fields.
 * pages maps an address to the bytes returned for it, and contents holds entries, each tagged with
 * a category. helpResource answers from pages and gives an invalid QVariant for an unknown
 * address. addHelpContents adds one help item under the given parent for each entry of the
 * requested category, in list order. All the other calls do nothing or return a fixed value:
 * createWidget gives null, closeCheck gives 1 and processCommandline asks to continue.
 */
#pragma once

// An in-process plug-in root for the shell's window tests: it serves a few
// help pages from memory, adds contents entries and notes every help
// address it is asked for.

#include "pluginhelpers.h"
#include "plugininfo.h"
#include "studiopluginprototype.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTreeWidgetItem>

class HelpTestPlugin : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_INTERFACES(StudioPluginPrototype)

public:
    // The last PluginInfo argument is fixed at 0; the id, name and both version parts come from
    // the test.
    HelpTestPlugin(quint32 id, const QString &name, quint8 major, quint8 minor)
        : info(id, name, major, minor, 0)
    {
    }

    BaseWidget *createWidget(int, int) override { return nullptr; }
    void createMenu(int, int, QTreeWidgetItem *) override {}
    void addToMenu(int, QMenu *) override {}
    void addMenus(int, QMenuBar *) override {}
    void setSignalBridge(WidgetSignalBridge *) override {}
    PluginInfo *pluginInfo() override { return &info; }

    QVariant helpResource(const QString &url) override
    {
        // The address is recorded before the lookup, so a request for a missing page still shows
        // up in requests.
        requests << url;
        if (!pages.contains(url))
            return QVariant();
        return QVariant(pages.value(url));
    }

    void addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category) override
    {
        for (const auto &entry : qAsConst(contents)) {
            if (entry.category == category)
                parent->addChild(createHelpItem(entry.title, entry.address));
        }
    }

    void loadSettings(QSettings *) override {}
    void saveSettings(QSettings *) override {}
    int processCommandline(const QStringList &) override
    {
        return CorvoStudio::ContinueProcessingCommandline;
    }
    int exitCode() override { return 0; }
    void printUsage(const QString &, const QString &) override {}
    CorvoStudio::Features features() override { return CorvoStudio::FeatureNoFeatures; }
    int closeCheck() override { return 1; }

    struct Entry
    {
        CorvoStudio::HelpCategory category;
        QString title;
        QString address;
    };

    PluginInfo info;
    QMap<QString, QByteArray> pages;
    QList<Entry> contents;
    QStringList requests;
};
