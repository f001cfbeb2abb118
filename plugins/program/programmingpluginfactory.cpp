/*
 * Supplies the programming plug-in's pages and keeps its device-tree items in step with the
 * connection manager's board list. The host calls createMenu once per menu kind. The motherboards
 * call fixes four consecutive widget ids starting at firstId, and every call subscribes
 * boardListUpdated to the manager's updated signal (only once, through UniqueConnection) and then
 * rebuilds at once. A rebuild clears each root through removeChildItems, then adds an item for
 * each motherboard and its connectors and one for each probe of the matching type, and enables the
 * QenC4 programming root only while a listed probe is connected. createWidget maps an item's
 * widget id back to a page for the board id stored on that item.
 */
#include "programmingpluginfactory.h"

#include "boardwidget.h"
#include "notsupportedmodule.h"
#include "programmingwidget.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"
#include "seggerboard.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

// Both staticPluginInfo and pluginInfo return this single instance, so the host gets the same
// object either way.
PluginInfo *const programmingPluginInfo =
    new PluginInfo(20, QStringLiteral("Programming"), 1, 4, 0);

// Module name handed to loadHelpResource; the pages listed in addHelpContents sit under the same
// "programming/" prefix.
const char helpModule[] = "programming";

// Probe types that make the QenC4 programming root usable: a J-Link Lite, or a probe whose type
// the library reports as unknown.
bool isListedProbeType(int type)
{
    return type == QenM5Ctrl::SeggerBoardTypeJLinkLite || type == QenM5Ctrl::SeggerBoardTypeUnknown;
}

} // namespace

// Every rebuild reads the board list through this singleton.
ProgrammingPluginFactory::ProgrammingPluginFactory(QObject *parent)
    : QObject(parent)
    , connectionManager(ConnectionManager::Instance())
{
}

ProgrammingPluginFactory::~ProgrammingPluginFactory() = default;

PluginInfo *ProgrammingPluginFactory::staticPluginInfo()
{
    return programmingPluginInfo;
}

// All ids stay -1 until the motherboards menu is created, so a negative id is refused first;
// otherwise an id of -1 would match every unset id. With firstId 40, ids 40 and 41 give the board
// widget, 42 the programming page and 43 the probe page.
BaseWidget *ProgrammingPluginFactory::createWidget(int widgetId, int boardId)
{
    if (widgetId < 0)
        return nullptr;
    if (widgetId == firstId || widgetId == boardSettingsId)
        return new BoardWidget;
    if (widgetId == programmingId)
        return new ProgrammingWidget(boardId);
    if (widgetId == probePageId)
        return createProbePage(boardId);
    return nullptr;
}

// Modules that cannot be programmed and all probes open this page for their board.
BaseWidget *ProgrammingPluginFactory::createProbePage(int boardId)
{
    return new NotSupportedModule(boardId);
}

void ProgrammingPluginFactory::createMenu(int menuKind, int firstId, QTreeWidgetItem *root)
{
    switch (menuKind) {
    case MenuMotherboards:
        motherboardsRoot = root;
        this->firstId = firstId;
        // With firstId 40: board settings 41, programming 42, probe page 43.
        boardSettingsId = firstId + 1;
        programmingId = firstId + 2;
        probePageId = firstId + 3;
        // If the QenC4 root arrived first, its item got the then-unset probePageId of -1; it is
        // corrected here.
        if (qenC4ProgrammingRoot)
            setItemIds(qenC4ProgrammingRoot, probePageId, 0, 0);
        break;
    case MenuEvaluationBoards:
        evaluationBoardsRoot = root;
        break;
    case MenuDongles:
        donglesRoot = root;
        break;
    case MenuQenC4Programming:
        qenC4ProgrammingRoot = root;
        // Before the motherboards menu exists this sets -1, which the motherboards case later
        // replaces.
        setItemIds(qenC4ProgrammingRoot, probePageId, 0, 0);
        break;
    default:
        break;
    }
    // Listening first: a board-list change announced while the items are
    // being built is not lost.
    connect(connectionManager, &ConnectionManager::updated, this,
            &ProgrammingPluginFactory::boardListUpdated, Qt::UniqueConnection);
    // Roots that have not arrived yet are still null and are skipped by the add helpers.
    boardListUpdated();
}

void ProgrammingPluginFactory::addToMenu(int menuKind, QMenu *menu)
{
    Q_UNUSED(menuKind)
    Q_UNUSED(menu)
}

void ProgrammingPluginFactory::addMenus(int menuKind, QMenuBar *menuBar)
{
    Q_UNUSED(menuKind)
    Q_UNUSED(menuBar)
}

void ProgrammingPluginFactory::setSignalBridge(WidgetSignalBridge *bridge)
{
    signalBridge = bridge;
}

PluginInfo *ProgrammingPluginFactory::pluginInfo()
{
    return programmingPluginInfo;
}

QVariant ProgrammingPluginFactory::helpResource(const QString &url)
{
    return loadHelpResource(QLatin1String(helpModule), QUrl(url));
}

void ProgrammingPluginFactory::addHelpContents(QTreeWidgetItem *parent,
                                               CorvoStudio::HelpCategory category)
{
    // Only the regular help category gets these three entries.
    if (!parent || category != CorvoStudio::RegularContent)
        return;
    parent->addChild(createHelpItem(tr("Program QenC4 devices"),
                                    QStringLiteral("programming/doc/programmingQenc4.html")));
    parent->addChild(createHelpItem(tr("Program devices"),
                                    QStringLiteral("programming/doc/programming.html")));
    parent->addChild(createHelpItem(tr("Board settings"),
                                    QStringLiteral("programming/doc/board.html")));
}

void ProgrammingPluginFactory::loadSettings(QSettings *settings)
{
    Q_UNUSED(settings)
}

void ProgrammingPluginFactory::saveSettings(QSettings *settings)
{
    Q_UNUSED(settings)
}

int ProgrammingPluginFactory::processCommandline(const QStringList &arguments)
{
    // A match in any argument enables the read-out; nothing here turns it off again.
    for (const QString &argument : arguments) {
        if (argument.contains(QLatin1String("extendedmemoryreadout"), Qt::CaseInsensitive))
            QenModule::setExtendedReadoutEnabled(true);
    }
    // Processing continues, so the arguments still reach the rest of the application.
    return CorvoStudio::ContinueProcessingCommandline;
}

int ProgrammingPluginFactory::exitCode()
{
    return 0;
}

void ProgrammingPluginFactory::printUsage(const QString &applicationName, const QString &module)
{
    Q_UNUSED(applicationName)
    Q_UNUSED(module)
}

CorvoStudio::Features ProgrammingPluginFactory::features()
{
    return CorvoStudio::FeatureNoFeatures;
}

int ProgrammingPluginFactory::closeCheck()
{
    return 1;
}

void ProgrammingPluginFactory::boardListUpdated()
{
    // Old items are removed before any are added, so a rebuild never leaves duplicates.
    removeChildItems(motherboardsRoot, boardSettingsId);
    removeChildItems(evaluationBoardsRoot, probePageId);
    removeChildItems(donglesRoot, probePageId);

    addMotherboardItems();
    addProbeItems(evaluationBoardsRoot, QenM5Ctrl::SeggerBoardTypeEvaluationBoard);
    addProbeItems(donglesRoot, QenM5Ctrl::SeggerBoardTypeUSBDongle);
    updateQenC4ProgrammingRoot();
}

void ProgrammingPluginFactory::addMotherboardItems()
{
    if (!motherboardsRoot)
        return;
    QMapIterator<int, Connectable *> boards = connectionManager->getBoardIterator();
    while (boards.hasNext()) {
        boards.next();
        Connectable *connectable = boards.value();
        // Only motherboards count here; the cast below guards against an object that reports that
        // type but is not a MotherBoard.
        if (!connectable || connectable->getTypeConnected() != Connectable::TypeConnectedMotherBoard)
            continue;
        auto *board = qobject_cast<MotherBoard *>(connectable);
        if (!board)
            continue;
        const int id = boards.key();
        QTreeWidgetItem *boardItem =
            createMenuItem(tr("Board %1").arg(id), motherboardsRoot, boardSettingsId, id, 0);

        // A fitted module is always listed, with an empty name if the library returns no module. A
        // programmable module opens the programming page; any other opens the probe page.
        if (board->getModuleID() != 0) {
            QenModule *module = board->getModule(QenM5Ctrl::FlashTargetModule);
            const bool programmable = module && module->canProgram();
            createMenuItem(tr("Module - %1").arg(module ? module->moduleName() : QString()), boardItem,
                           programmable ? programmingId : probePageId, id,
                           QenM5Ctrl::FlashTargetModule);
        }
        // An extension is listed only when it can be programmed.
        if (board->getExtensionID() != 0) {
            QenModule *extension = board->getExtensionModule();
            if (extension && extension->canProgram())
                createMenuItem(tr("Extension - %1").arg(extension->moduleName()), boardItem,
                               programmingId, id, QenM5Ctrl::FlashTargetExtension);
        }
        // Every motherboard gets the ISP connector item, whatever is fitted.
        createMenuItem(tr("Qen ISP Motherboard connector"), boardItem, programmingId, id,
                       QenM5Ctrl::FlashTargetISP);
    }
}

void ProgrammingPluginFactory::addProbeItems(QTreeWidgetItem *root, int probeType)
{
    if (!root)
        return;
    QMapIterator<int, Connectable *> boards = connectionManager->getBoardIterator();
    while (boards.hasNext()) {
        boards.next();
        Connectable *connectable = boards.value();
        if (!connectable || connectable->getTypeConnected() != Connectable::TypeConnectedSeggerBoard)
            continue;
        auto *probe = qobject_cast<SeggerBoard *>(connectable);
        if (!probe || int(probe->getBoardType()) != probeType)
            continue;
        // Each item carries the probe's board key, which createWidget receives as its board id.
        createMenuItem(tr("Segger %1").arg(uint(probe->getSerialNumber())), root, probePageId,
                       boards.key(), 0);
    }
    // A root with no matching probe is hidden, but only once it belongs to a tree.
    if (root->treeWidget())
        root->setHidden(root->childCount() == 0);
}

void ProgrammingPluginFactory::updateQenC4ProgrammingRoot()
{
    if (!qenC4ProgrammingRoot)
        return;
    bool probePresent = false;
    QMapIterator<int, Connectable *> boards = connectionManager->getBoardIterator();
    // The search stops at the first listed probe.
    while (boards.hasNext() && !probePresent) {
        boards.next();
        auto *probe = qobject_cast<SeggerBoard *>(boards.value());
        probePresent = probe && isListedProbeType(probe->getBoardType());
    }
    if (probePresent) {
        qenC4ProgrammingRoot->setFlags(qenC4ProgrammingRoot->flags() | Qt::ItemIsEnabled);
        // The view is asked to show the root only when it is enabled; disabling just clears the
        // flag.
        setItemView(qenC4ProgrammingRoot, CorvoStudio::WidgetShow);
    } else {
        qenC4ProgrammingRoot->setFlags(qenC4ProgrammingRoot->flags() & ~Qt::ItemIsEnabled);
    }
}
