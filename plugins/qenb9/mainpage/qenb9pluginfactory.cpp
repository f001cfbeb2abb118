/*
 * Implements the host's plug-in interface for the QenB9 configuration page. The constructor turns
 * on FTDI board listing and registers the help pages. createMenu() stores the widget id the host
 * hands out, and createWidget() answers only that id with the page, made lazily by widget(). Each
 * menu action runs on the page and then has the host switch to it through the signal bridge. The
 * wizard-on-load flag is kept in the settings, and the close check is delegated to the page.
 */
#include "qenb9pluginfactory.h"

#include "qenb9widget.h"

#include "connectionmanager.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "widgetsignalbridge.h"

#include <qenb9helppages.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

// The module name under which helpResource() looks up this plug-in's help files.
const char helpModule[] = "qenb9";
const char settingsGroup[] = "QenB9";
const char showWizardKey[] = "showWizard";

struct HelpEntry
{
    const char *title;
    const char *url;
};

// QT_TRANSLATE_NOOP only marks the titles for extraction. Their context matches the class, so the
// tr() call in addHelpContents() finds the translations.
const HelpEntry helpEntries[] = {
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Device setup"), "qenb9/doc/device.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Input"), "qenb9/doc/inputs.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Output patterns"), "qenb9/doc/outputPatterns.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "State machine"), "qenb9/doc/statemachine.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Profiles on slave"), "qenb9/doc/profilesSlave.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Profiles on master"), "qenb9/doc/profilesMaster.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Upload configuration"), "qenb9/doc/uploadconfiguration.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Current consumption"), "qenb9/doc/current_consumption_B9.html"},
    {QT_TRANSLATE_NOOP("QenB9PluginFactory", "Command line tool for configuration in production"),
     "qenb9/doc/prodTool.html"},
};

} // namespace

// Allocated once for the life of the process; pluginInfo() always returns this same pointer.
PluginInfo *const QenB9PluginFactory::pluginInformation =
    new PluginInfo(50, QStringLiteral("QenB9"), 1, 4, 0);

QenB9PluginFactory::QenB9PluginFactory(QObject *parent)
    : QObject(parent)
    , connectionManager(ConnectionManager::Instance())
{
    // The wizard waits for the master dongle, a board on an FTDI cable: the
    // board library lists such boards only while asked to. Set before the
    // shell's first board enumeration, which follows the loading of the
    // plug-ins.
    connectionManager->setFTDISupport(true);
    registerQenB9HelpPages();
}

QenB9PluginFactory::~QenB9PluginFactory() = default;

QenB9Widget *QenB9PluginFactory::widget()
{
    // If the host deleted the page, the QPointer reads null and a new page is made here.
    if (!page)
        page = new QenB9Widget;
    return page;
}

BaseWidget *QenB9PluginFactory::createWidget(int widgetId, int boardId)
{
    Q_UNUSED(boardId)
    if (pageId < 0 || widgetId != pageId)
        return nullptr;
    return widget();
}

void QenB9PluginFactory::createMenu(int menuKind, int firstId, QTreeWidgetItem *root)
{
    if (menuKind != 4 || !root)
        return;
    // The same id is used later by createWidget() to match the request and by showPage() to switch
    // to the page.
    pageId = firstId;
    createMenuItem(tr("QenB9"), root, pageId, 0, 0);
}

void QenB9PluginFactory::addToMenu(int menuKind, QMenu *menu)
{
    // Menu kinds other than 5, 6 and 10 return before the null check. The action is parented to
    // the factory, which owns it.
    void (QenB9PluginFactory::*slot)() = nullptr;
    switch (menuKind) {
    case 5:
        slot = &QenB9PluginFactory::newB9ConfigNew;
        break;
    case 6:
        slot = &QenB9PluginFactory::openB9ConfigOpen;
        break;
    case 10:
        slot = &QenB9PluginFactory::openB9Wizard;
        break;
    default:
        return;
    }
    if (!menu)
        return;
    auto *action = new QAction(tr("&QenB9"), this);
    connect(action, &QAction::triggered, this, slot);
    menu->addAction(action);
}

void QenB9PluginFactory::addMenus(int menuKind, QMenuBar *menuBar)
{
    Q_UNUSED(menuKind)
    Q_UNUSED(menuBar)
}

void QenB9PluginFactory::setSignalBridge(WidgetSignalBridge *bridge)
{
    signalBridge = bridge;
}

PluginInfo *QenB9PluginFactory::pluginInfo()
{
    return pluginInformation;
}

QVariant QenB9PluginFactory::helpResource(const QString &url)
{
    return loadHelpResource(QLatin1String(helpModule), QUrl(url));
}

void QenB9PluginFactory::addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category)
{
    if (!parent || category != CorvoStudio::RegularContent)
        return;
    QTreeWidgetItem *top = createHelpItem(tr("QenB9 configuration"), QStringLiteral("qenb9/doc/qenb9.html"));
    // Each entry becomes a child of the single top item, in the order of the table.
    for (const HelpEntry &entry : helpEntries)
        top->addChild(createHelpItem(tr(entry.title), QLatin1String(entry.url)));
    parent->addChild(top);
}

void QenB9PluginFactory::loadSettings(QSettings *settings)
{
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(settingsGroup));
    // With no stored key, the default is true, so the wizard is shown.
    QenB9Widget::setShowWizardOnLoad(settings->value(QLatin1String(showWizardKey), true).toBool());
    settings->endGroup();
}

void QenB9PluginFactory::saveSettings(QSettings *settings)
{
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(settingsGroup));
    settings->setValue(QLatin1String(showWizardKey), QenB9Widget::showWizardOnLoad());
    settings->endGroup();
}

int QenB9PluginFactory::processCommandline(const QStringList &arguments)
{
    Q_UNUSED(arguments)
    return CorvoStudio::ContinueProcessingCommandline;
}

int QenB9PluginFactory::exitCode()
{
    return 0;
}

void QenB9PluginFactory::printUsage(const QString &applicationName, const QString &module)
{
    Q_UNUSED(applicationName)
    Q_UNUSED(module)
}

CorvoStudio::Features QenB9PluginFactory::features()
{
    return CorvoStudio::FeatureNoFeatures;
}

int QenB9PluginFactory::closeCheck()
{
    return page ? page->maybeSave() : 1;
}

void QenB9PluginFactory::showPage()
{
    // Without a bridge, the action still runs on the page, but the main window does not switch to
    // it.
    if (signalBridge)
        signalBridge->emitWidgetChange(pageId, 0, 0);
}

void QenB9PluginFactory::newB9ConfigNew()
{
    widget()->newConfiguration();
    showPage();
}

void QenB9PluginFactory::openB9ConfigOpen()
{
    widget()->open();
    showPage();
}

void QenB9PluginFactory::openB9Wizard()
{
    // Called for its side effect: the page exists before page is dereferenced below, and it is
    // shown before the wizard starts.
    widget();
    showPage();
    page->startWizard();
}
