/*
 * Implements the plug-in interface for the front-end tests. createMenu builds the branch, records
 * firstId and subscribes to board list updates; boardListUpdated then sets the views of the group
 * and test items from testItemView, which looks for RF test firmware on the connected
 * motherboards. createWidget answers only for firstId, so it returns null until createMenu has
 * run. Settings pass through to TestWidget's values, which every page shares.
 */
#include "proprietaryfetestpluginfactory.h"

#include "motherboards.h"
#include "testwidget.h"

#include "connectionmanager.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

// Module name under which loadHelpResource looks up this plug-in's help pages.
const char helpModule[] = "proprietary_fetest";

// The tests the tree offers, in tree order.
const int offeredTests[] = {
    TestWidget::TypeTxCarrier,
    TestWidget::TypeRxCarrier,
    TestWidget::TypeChannelSweep,
    TestWidget::TypeRxSensitivity,
};

// Empty for a missing module, so an empty socket counts as no RF test firmware.
QString rfTestImage(QenModule *module)
{
    return module ? module->rftestName() : QString();
}

} // namespace

// Made once during static initialisation; pluginInfo() hands out this same object.
PluginInfo *const ProprietaryFetestPluginFactory::pluginInformation =
    new PluginInfo(30, QStringLiteral("2.4 GHz Front-end Tests"), 1, 0, 0);

CorvoStudio::WidgetView testItemView(int testType)
{
    // TypeTxCarrier must differ from 0, or this call would not end; the group shows its children
    // exactly when a test item would get WidgetShow.
    if (testType == 0) {
        return testItemView(TestWidget::TypeTxCarrier) == CorvoStudio::WidgetShow
                   ? CorvoStudio::WidgetRootWithVisibleChildren
                   : CorvoStudio::WidgetRootWithoutVisibleChildren;
    }
    // The answer does not depend on the test type: every test item gets the same view. With no
    // motherboard connected the result is WidgetEnable.
    for (MotherBoard *motherboard : connectedMotherboards()) {
        QString image = rfTestImage(motherboard->getModule(QenM5Ctrl::FlashTargetModule));
        if (image.isEmpty())
            image = rfTestImage(motherboard->getModule(QenM5Ctrl::FlashTargetExtension));
        if (!image.isEmpty())
            return CorvoStudio::WidgetShow;
    }
    return CorvoStudio::WidgetEnable;
}

ProprietaryFetestPluginFactory::ProprietaryFetestPluginFactory(QObject *parent)
    : QObject(parent)
    , connectionManager(ConnectionManager::Instance())
{
}

ProprietaryFetestPluginFactory::~ProprietaryFetestPluginFactory() = default;

BaseWidget *ProprietaryFetestPluginFactory::createWidget(int widgetId, int boardId)
{
    // Every item of the branch carries firstId as its widget id, so only that id is answered and
    // the test type arrives as boardId.
    if (firstId < 0 || widgetId != firstId)
        return nullptr;
    return new TestWidget(boardId);
}

void ProprietaryFetestPluginFactory::createMenu(int menuKind, int firstId, QTreeWidgetItem *root)
{
    if (menuKind != 0 || !root)
        return;
    groupItem = root;
    // The tests item has board number 0, which boardListUpdated turns into the group view of
    // testItemView.
    testsItem = createMenuItem(tr("Front-End Tests"), root, firstId, 0, 0);
    testsItem->setFlags(testsItem->flags() & ~Qt::ItemIsSelectable);
    for (int testType : offeredTests)
        createMenuItem(TestWidget::testName(testType), testsItem, firstId, testType, 0);
    // setExpanded acts only on an item already in a tree widget.
    if (testsItem->treeWidget())
        testsItem->setExpanded(true);
    // The parameter hides the member of the same name, hence this->.
    this->firstId = firstId;
    // The views follow the board list: listening first, then reading it, so
    // that a list announced before the branch was made (a board plugged in
    // while the program starts) is not missed.
    connect(connectionManager, &ConnectionManager::updated, this,
            &ProprietaryFetestPluginFactory::boardListUpdated, Qt::UniqueConnection);
    // Qt::UniqueConnection above keeps a second createMenu call from connecting the slot twice.
    boardListUpdated();
}

void ProprietaryFetestPluginFactory::addToMenu(int menuKind, QMenu *menu)
{
    Q_UNUSED(menuKind)
    Q_UNUSED(menu)
}

void ProprietaryFetestPluginFactory::addMenus(int menuKind, QMenuBar *menuBar)
{
    Q_UNUSED(menuKind)
    Q_UNUSED(menuBar)
}

void ProprietaryFetestPluginFactory::setSignalBridge(WidgetSignalBridge *bridge)
{
    signalBridge = bridge;
}

PluginInfo *ProprietaryFetestPluginFactory::pluginInfo()
{
    return pluginInformation;
}

QVariant ProprietaryFetestPluginFactory::helpResource(const QString &url)
{
    return loadHelpResource(QLatin1String(helpModule), QUrl(url));
}

void ProprietaryFetestPluginFactory::addHelpContents(QTreeWidgetItem *parent,
                                                     CorvoStudio::HelpCategory category)
{
    // Only regular help content gets the entry; a null parent adds nothing.
    if (!parent || category != CorvoStudio::RegularContent)
        return;
    parent->addChild(createHelpItem(tr("2.4 GHz Proprietary Front-end Tests"),
                                    QStringLiteral("proprietary_fetest/doc/frontend.html")));
}

void ProprietaryFetestPluginFactory::loadSettings(QSettings *settings)
{
    // The values are static in TestWidget, so they apply to every page at once.
    TestWidget::loadSettings(settings);
}

void ProprietaryFetestPluginFactory::saveSettings(QSettings *settings)
{
    TestWidget::saveSettings(settings);
}

int ProprietaryFetestPluginFactory::processCommandline(const QStringList &arguments)
{
    // No argument is taken; the host goes on with the command line.
    Q_UNUSED(arguments)
    return CorvoStudio::ContinueProcessingCommandline;
}

int ProprietaryFetestPluginFactory::exitCode()
{
    return 0;
}

void ProprietaryFetestPluginFactory::printUsage(const QString &applicationName, const QString &module)
{
    Q_UNUSED(applicationName)
    Q_UNUSED(module)
}

CorvoStudio::Features ProprietaryFetestPluginFactory::features()
{
    return CorvoStudio::FeatureNoFeatures;
}

int ProprietaryFetestPluginFactory::closeCheck()
{
    // 1, nothing to save: the test values are written through saveSettings instead.
    return 1;
}

void ProprietaryFetestPluginFactory::boardListUpdated()
{
    // Updates can arrive before createMenu has made the branch; they are ignored then.
    if (!groupItem || !testsItem)
        return;
    // Items carry their test type as the board number of their page address.
    setItemView(groupItem, testItemView(testsItem->data(0, BoardIdRole).toInt()));
    // Each test item gets its view from its own board number, the test type.
    for (int i = 0; i < testsItem->childCount(); ++i) {
        QTreeWidgetItem *item = testsItem->child(i);
        setItemView(item, testItemView(item->data(0, BoardIdRole).toInt()));
    }
}
