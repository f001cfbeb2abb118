#include "qenm5.h"

#include "aboutbox.h"
#include "basewidget.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "defaultwidget.h"
#include "deviceview.h"
#include "evaluationview.h"
#include "helpwindow.h"
#include "logview.h"
#include "motherboard.h"
#include "productinfo.h"
#include "qenm5controller.h"
#include "qenmodule.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

// Group mask of the device tree: "Motherboards" and the QenC4 groups, and
// "Internal" (bit 3) when a plug-in asks for it.
constexpr int deviceGroups = 115;
constexpr int deviceGroupsWithInternal = 123;

// How often a deferred page request looks whether the page it waits for has
// left its nested event loop.
constexpr int pendingPageInterval = 100;
// How often a left page that waits for a dialog's event loop to return looks.
constexpr int leftPagesInterval = 50;

QSettings *openSettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope,
                         QStringLiteral("Quillon Devices"), QStringLiteral("Corvo Studio"));
}

} // namespace

QenM5::QenM5(bool defaultSettingsMode, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_mode(defaultSettingsMode ? DefaultSettingsMode : NormalMode)
{
    Q_INIT_RESOURCE(corvostudio);

    m_controller = new QenM5Controller;
    m_logView = new LogView(tr("./log.txt"));
    m_restoreLog = true;
    m_boardManager = ConnectionManager::Instance();
    MenuView::closing = false;

    m_pendingTimer = new QTimer(this);
    m_pendingTimer->setInterval(pendingPageInterval);
    connect(m_pendingTimer, &QTimer::timeout, this, &QenM5::showPendingPage);
    m_leftPagesTimer = new QTimer(this);
    m_leftPagesTimer->setInterval(leftPagesInterval);
    connect(m_leftPagesTimer, &QTimer::timeout, this, &QenM5::deleteLeftPages);

    // Qt's own plug-ins shipped with the program lie beside it, never in the
    // working directory.
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));

    connect(WidgetSignalBridge::instance(), &WidgetSignalBridge::widgetChange, this, &QenM5::widgetChange);

    WidgetFactory::loadPlugins();
    if (WidgetFactory::processCommandline() == CorvoStudio::EndProcessingCommandline) {
        m_mode = CommandLineMode;
        const int code = WidgetFactory::exitCode();
        // The board library's threads are ended in order before the process
        // goes; nothing of the window is saved.
        delete m_controller;
        m_controller = nullptr;
        std::fflush(stdout);
        std::fflush(stderr);
        std::exit(code);
    }

    if (m_mode == DefaultSettingsMode)
        setupDefaultSettingsMode();
    else
        setupNormalMode();

    m_firmwareCheckEnabled = true;
    updateTitle();

    if (m_mode == NormalMode && !m_restoreLog)
        m_logDock->hide();
}

QenM5::~QenM5()
{
    m_destroying = true;
    m_pendingTimer->stop();
    m_hasPendingPage = false;
    // The current page learns that it is left while the board library still
    // runs.
    showPage(CorvoStudio::WidgetTypeDefault, 0, 0);
    m_leftPagesTimer->stop();
    for (const LeftPage &left : qAsConst(m_leftPages))
        delete left.page;
    m_leftPages.clear();
    delete m_controller;
    m_controller = nullptr;
    m_boardManager = nullptr;
    if (!m_logView->parent())
        delete m_logView;
}

void QenM5::setBleSupport(bool enable)
{
    if (enable)
        BaseWidget::enableBleSupport(true);
}

void QenM5::message(int level, const QString &text)
{
    emit logmessage(CorvoStudio::LogLevel(level), text);
}

void QenM5::message(CorvoStudio::LogLevel level, const QString &text)
{
    emit logmessage(level, text);
}

void QenM5::setupNormalMode()
{
    readSettings();
    m_baseTitle = tr("Corvo Studio [*]");
    setWindowIcon(QIcon(QStringLiteral(":/qenm5.ico")));
    createDockWindows();
    createActions();
    createMenus();
    createStatusBar();
    createConnections();
    m_logView->message(CorvoStudio::LogStatus, ProductInfo::notice());
    m_boardManager->update();
    widgetChange(-1, -1, 0);
}

void QenM5::setupDefaultSettingsMode()
{
    readSettings();
    m_baseTitle = tr("Corvo Studio - DEFAULT SETTINGS MODE");
    setWindowIcon(QIcon(QStringLiteral(":/qenm5.ico")));
    createStatusBar();
    // The firmware age check runs in this mode too: on every show and on
    // every change of the board list (boards are usually plugged in while
    // the window is open).
    connect(m_boardManager, &ConnectionManager::updated, this, &QenM5::checkFirmware);
    m_boardManager->update();
    widgetChange(CorvoStudio::WidgetTypeDefaultSettings, -1, 0);
}

void QenM5::createDockWindows()
{
    // A bare page stands in the centre until the first page switch.
    auto *placeholder = new BaseWidget;
    m_currentPage = placeholder;
    setCentralWidget(placeholder);

    m_evaluationView = new EvaluationView;
    const bool internal = WidgetFactory::features() & CorvoStudio::FeatureInternalDeviceMenu;
    m_deviceView = new DeviceView(internal ? deviceGroupsWithInternal : deviceGroups);

    const auto makeDock = [this](const QString &title, const QString &name, QWidget *content,
                                 Qt::DockWidgetAreas areas) {
        auto *dock = new QDockWidget(title, this);
        dock->setObjectName(name);
        dock->setFeatures(dock->features() & ~QDockWidget::DockWidgetFloatable);
        dock->setAllowedAreas(areas);
        dock->setWidget(content);
        return dock;
    };
    m_featureDock = makeDock(tr("Features"), QStringLiteral("evaluationDock"), m_evaluationView,
                             Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_featureDock);
    m_deviceDock = makeDock(tr("Device Manager"), QStringLiteral("deviceDock"), m_deviceView,
                            Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    splitDockWidget(m_featureDock, m_deviceDock, Qt::Vertical);
    m_logDock = makeDock(tr("Log"), QStringLiteral("logDock"), m_logView,
                         Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, m_logDock);
    // The window state was read before the docks existed; it applies now.
    for (QDockWidget *dock : {m_featureDock, m_deviceDock, m_logDock})
        restoreDockWidget(dock);

    WidgetFactory::createMenu(0, m_evaluationView);
    for (int kind : {2, 3, 12, 13, 14})
        WidgetFactory::createMenu(kind, m_deviceView);
    for (int kind : {1, 4})
        WidgetFactory::createMenu(kind, m_evaluationView);
    WidgetFactory::createMenu(11, m_deviceView);
}

void QenM5::createActions()
{
    const QString program = QCoreApplication::applicationName();

    m_exitAction = new QAction(tr("&Exit"), this);
    m_exitAction->setToolTip(tr("Close the application"));
    m_exitAction->setShortcuts(QKeySequence::Quit);

    m_saveAction = new QAction(tr("&Save"), this);
    m_saveAction->setShortcuts(QKeySequence::Save);
    m_saveAction->setEnabled(false);

    m_saveAsAction = new QAction(tr("Save &As"), this);
    m_saveAsAction->setShortcuts(QKeySequence::SaveAs);
    m_saveAsAction->setEnabled(false);

    m_aboutAction = new QAction(tr("&About %1").arg(program), this);
    m_aboutAction->setToolTip(tr("Show %1's About box").arg(program));

    m_checkForUpdatesAction = new QAction(tr("Check for &Updates"), this);
    m_checkForUpdatesAction->setToolTip(
        tr("Opens a new browser window which give you information about new versions of software "
           "from Quillon Semiconductor"));

    m_aboutQtAction = new QAction(tr("About &Qt"), this);
    m_aboutQtAction->setToolTip(tr("Show the Qt library's About box"));

    m_openHelpAction = new QAction(tr("Open &Help"), this);
    m_openHelpAction->setToolTip(tr("Opens the contentaware helpfiles"));
    m_openHelpAction->setShortcuts(QKeySequence::HelpContents);
}

void QenM5::createMenus()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_newMenu = m_fileMenu->addMenu(tr("&New"));
    WidgetFactory::addToMenu(5, m_newMenu);
    m_openMenu = m_fileMenu->addMenu(tr("&Open"));
    WidgetFactory::addToMenu(6, m_openMenu);
    m_fileMenu->addAction(m_saveAction);
    m_fileMenu->addAction(m_saveAsAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exitAction);

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    m_viewMenu->addAction(m_featureDock->toggleViewAction());
    m_viewMenu->addAction(m_deviceDock->toggleViewAction());
    m_viewMenu->addAction(m_logDock->toggleViewAction());
    m_viewMenu->addSeparator();
    m_tutorialMenu = m_viewMenu->addMenu(tr("&Open tutorial ..."));
    WidgetFactory::addToMenu(10, m_tutorialMenu);

    WidgetFactory::addMenus(9, menuBar());
    menuBar()->addSeparator();

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->addAction(m_openHelpAction);
    m_helpMenu->addAction(m_checkForUpdatesAction);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_aboutAction);
    m_helpMenu->addAction(m_aboutQtAction);
}

void QenM5::createStatusBar()
{
    m_statusLabel = new QLabel(tr(""));
    m_statusLabel->setMinimumWidth(100);
    statusBar()->addWidget(m_statusLabel, 0);
}

void QenM5::createConnections()
{
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_aboutAction, &QAction::triggered, this, &QenM5::aboutStudio);
    connect(m_aboutQtAction, &QAction::triggered, this, &QenM5::aboutQt);
    connect(m_checkForUpdatesAction, &QAction::triggered, this, &QenM5::checkForUpdates);
    connect(m_openHelpAction, &QAction::triggered, this, &QenM5::openHelp);
    connect(m_saveAction, &QAction::triggered, this, &QenM5::save);
    connect(m_saveAsAction, &QAction::triggered, this, &QenM5::saveAs);
    // The board manager's signals come from its own thread: queued.
    connect(m_boardManager, &ConnectionManager::updated, this, &QenM5::checkFirmware);
    connect(m_boardManager, &ConnectionManager::logmessage, this,
            QOverload<int, const QString &>::of(&QenM5::message));
    connect(this, &QenM5::logmessage, m_logView, &LogView::message);
    connect(m_deviceView, &MenuView::itemChange, this, &QenM5::widgetChange);
    connect(m_evaluationView, &MenuView::itemChange, this, &QenM5::widgetChange);
}

void QenM5::openHelp()
{
    HelpDialog *help = HelpDialog::instance(this);
    help->openPage(m_currentPage ? m_currentPage->helpPage() : QStringLiteral("general/doc/index"));
    help->show();
    help->raise();
    help->activateWindow();
}

void QenM5::aboutStudio()
{
    AboutStudio::showAboutBox(this, ProductInfo::name(), ProductInfo::version());
}

void QenM5::aboutQt()
{
    QMessageBox::aboutQt(this, QString());
}

void QenM5::checkForUpdates()
{
    const QUrl page(QStringLiteral("https://www.quillonsemi.com/downloads/corvo-studio"));
    if (QDesktopServices::openUrl(page))
        return;
    // Without a web browser the user gets the address to open elsewhere.
    QMessageBox box(QMessageBox::Information, tr("Check for Updates"),
                    tr("No web browser could be opened. New versions are offered at:\n%1")
                        .arg(page.toString()),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void QenM5::closeEvent(QCloseEvent *event)
{
    if (m_mode == NormalMode) {
        if (!WidgetFactory::closeCheck()) {
            event->ignore();
            return;
        }
        m_statusLabel->setText(tr("Closing..."));
        MenuView::closing = true;
        writeSettings();
    }
    event->accept();
}

void QenM5::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    QMetaObject::invokeMethod(this, "checkFirmware", Qt::QueuedConnection);
}

void QenM5::readSettings()
{
    QSettings *settings = openSettings();
    settings->beginGroup(QStringLiteral("mainWindow"));
    if (m_mode != DefaultSettingsMode) {
        if (!restoreGeometry(settings->value(QStringLiteral("geometry")).toByteArray()))
            resize(1024, 768);
    }
    restoreState(settings->value(QStringLiteral("state")).toByteArray(), 0);
    BaseWidget::lastFolder = settings->value(QStringLiteral("hexpath")).toString();
    m_restoreLog = settings->value(QStringLiteral("showLogView"), true).toBool();
    m_rcCandidateNumber = settings->value(QStringLiteral("RCCandidateNumber"), -1).toInt();
    settings->endGroup();
    HelpDialog::loadSettings(settings);
    WidgetFactory::loadSettings(settings);
    QenModule::loadSettings(settings);
    delete settings;
}

void QenM5::writeSettings()
{
    QSettings *settings = openSettings();
    settings->beginGroup(QStringLiteral("mainWindow"));
    if (m_mode != DefaultSettingsMode)
        settings->setValue(QStringLiteral("geometry"), saveGeometry());
    settings->setValue(QStringLiteral("state"), saveState(0));
    settings->setValue(QStringLiteral("hexpath"), BaseWidget::lastFolder);
    settings->setValue(QStringLiteral("RCCandidateNumber"), m_rcCandidateNumber);
    bool showLog = m_restoreLog;
    if (m_mode == NormalMode && m_currentPage && !m_currentPage->hidesLogView())
        showLog = !m_logDock->isHidden();
    settings->setValue(QStringLiteral("showLogView"), showLog);
    settings->endGroup();
    HelpDialog::saveSettings(settings);
    WidgetFactory::saveSettings(settings);
    QenModule::saveSettings(settings);
    delete settings;
}

void QenM5::widgetChange(int widgetType, int boardId, int subId)
{
    // The overview's firmware update processes events while it waits; a
    // switch requested meanwhile would delete the page under its running
    // operation, so it waits until the update is over. The latest request
    // wins.
    if (currentPageIsBusy()) {
        m_pendingPage = {widgetType, boardId, subId};
        m_hasPendingPage = true;
        m_busyPage = m_currentPage;
        m_pendingTimer->start();
        return;
    }
    if (m_hasPendingPage) {
        // The page that held the switch asks to be rebuilt when it is done;
        // the request that waited replaces it anyway.
        const bool fromBusyPage = sender() && sender() == m_busyPage.data();
        const PageAddress pending = m_pendingPage;
        m_hasPendingPage = false;
        m_pendingTimer->stop();
        m_busyPage.clear();
        if (fromBusyPage) {
            showPage(pending.widgetType, pending.boardId, pending.subId);
            return;
        }
    }
    showPage(widgetType, boardId, subId);
}

void QenM5::showPendingPage()
{
    if (!m_hasPendingPage) {
        m_pendingTimer->stop();
        return;
    }
    if (currentPageIsBusy())
        return;
    const PageAddress pending = m_pendingPage;
    m_hasPendingPage = false;
    m_pendingTimer->stop();
    m_busyPage.clear();
    showPage(pending.widgetType, pending.boardId, pending.subId);
}

bool QenM5::currentPageIsBusy() const
{
    return DefaultWidget::updating && qobject_cast<DefaultWidget *>(m_currentPage.data());
}

void QenM5::showPage(int widgetType, int boardId, int subId)
{
    if (!m_scrollArea) {
        m_scrollArea = new QScrollArea;
        m_scrollArea->setWidgetResizable(true);
        setCentralWidget(m_scrollArea);
    }

    BaseWidget *page = WidgetFactory::createWidget(widgetType, subId, boardId);
    // Every widget of the scroll area is a page.
    auto *previous = static_cast<BaseWidget *>(m_scrollArea->takeWidget());

    if (m_mode != DefaultSettingsMode) {
        if (page->hidesLogView()) {
            if (!previous || !previous->hidesLogView())
                m_restoreLog = !m_logDock->isHidden();
            m_logDock->hide();
        } else if (m_restoreLog) {
            m_logDock->show();
        }
        m_saveAction->setEnabled(page->canSave());
        m_saveAsAction->setEnabled(page->canSave());
    }

    // Pages come from separately built plug-ins: their signals are connected
    // by signature.
    if (previous) {
        disconnect(previous, SIGNAL(titleChanged()), this, SLOT(updateTitle()));
        if (previous != page) {
            previous->widgetLeft();
            if (previous->deleteWhenLeft())
                disposePage(previous);
        }
    }

    connect(page, SIGNAL(titleChanged()), this, SLOT(updateTitle()));
    m_scrollArea->setWidget(page);
    m_currentPage = page;
    // The page follows the board manager's updated() since its binding
    // (WidgetFactory::createWidget).
    connect(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)), m_logView,
            SLOT(message(CorvoStudio::LogLevel,QString)), Qt::UniqueConnection);
    connect(page, SIGNAL(widgetChange(int,int,int)), this, SLOT(widgetChange(int,int,int)),
            Qt::UniqueConnection);

    // The trees mark the item of the page on show, whoever asked for it.
    // The overview stands for any address the plug-ins leave to the shell;
    // its item is "Motherboards".
    if (qobject_cast<DefaultWidget *>(page))
        MenuView::pageShown(CorvoStudio::WidgetTypeDefault, 0, 0);
    else
        MenuView::pageShown(widgetType, boardId, subId);

    updateTitle();
}

void QenM5::disposePage(BaseWidget *page)
{
    // A left page hears no more about boards and asks for no more pages; it
    // may still log. It is deleted once control is back in the event loop,
    // so no slot of it is left running on a deleted object (a page can ask
    // for its own replacement from inside one of its slots).
    disconnect(m_boardManager, SIGNAL(updated()), page, SLOT(boardUpdate()));
    disconnect(page, SIGNAL(widgetChange(int,int,int)), this, SLOT(widgetChange(int,int,int)));
    if (m_destroying) {
        delete page;
        return;
    }
    // A modal dialog's event loop (a message box a page shows, which
    // delivers the departure of the page's board) would delete the page as
    // its next step, under the code that opened the dialog and goes on once
    // it closes: the page waits, hidden, until control is back below that
    // loop. A progress dialog runs no loop of its own.
    QWidget *modal = QApplication::activeModalWidget();
    const int loopLevel = QThread::currentThread()->loopLevel();
    if (!modal || qobject_cast<QProgressDialog *>(modal) || loopLevel == 0) {
        page->deleteLater();
        return;
    }
    page->hide();
    m_leftPages.append({page, loopLevel});
    m_leftPagesTimer->start();
}

void QenM5::deleteLeftPages()
{
    const int loopLevel = QThread::currentThread()->loopLevel();
    for (auto it = m_leftPages.begin(); it != m_leftPages.end();) {
        if (!it->page || loopLevel < it->loopLevel) {
            if (it->page)
                it->page->deleteLater();
            it = m_leftPages.erase(it);
        } else {
            ++it;
        }
    }
    if (m_leftPages.isEmpty())
        m_leftPagesTimer->stop();
}

void QenM5::updateTitle()
{
    QString title = m_baseTitle;
    if (m_currentPage) {
        const QString pageTitle = m_currentPage->title();
        if (!pageTitle.isEmpty())
            title += QStringLiteral(" - ") + pageTitle;
    }
    setWindowTitle(title);
}

void QenM5::save()
{
    if (m_currentPage)
        m_currentPage->save();
    updateTitle();
}

void QenM5::saveAs()
{
    if (m_currentPage)
        m_currentPage->saveAs();
    updateTitle();
}

void QenM5::checkFirmware()
{
    if (m_mode == CommandLineMode || !m_boardManager)
        return;
    // No overview page has read the firmware folder in default-settings mode.
    if (m_mode == DefaultSettingsMode)
        DefaultWidget::lookForFirmware();
    const quint16 newest = quint16(DefaultWidget::newestFirmwareId());
    if (newest == 0)
        return;
    if (!m_firmwareCheckEnabled) {
        // A check runs already (its warning is open): the boards found
        // meanwhile are compared when it is done.
        m_firmwareCheckAgain = true;
        return;
    }
    m_firmwareCheckEnabled = false;
    do {
        m_firmwareCheckAgain = false;
    } while (!warnAboutOldFirmware(newest) && m_firmwareCheckAgain);
    m_firmwareCheckEnabled = true;
}

bool QenM5::warnAboutOldFirmware(quint16 newest)
{
    // The warning's event loop lets the board manager remove boards
    // meanwhile: each board is looked up again by its id when its turn comes.
    QList<int> boardIds;
    QMapIterator<int, Connectable *> boards = m_boardManager->getBoardIterator();
    while (boards.hasNext())
        boardIds.append(boards.next().key());

    for (int id : qAsConst(boardIds)) {
        Connectable *board = m_boardManager->getBoardByID(id);
        if (!board || board->firmwareChecked
                || board->getTypeConnected() != Connectable::TypeConnectedMotherBoard)
            continue;
        board->firmwareChecked = true;
        auto *motherboard = qobject_cast<MotherBoard *>(board);
        if (!motherboard)
            continue;
        const quint16 firmware = quint16(motherboard->getBoardFirmwareID());
        if (firmware >= newest)
            continue;
        const int boardId = board->getBoardID();
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            this, tr("Upgrade firmware"),
            tr("The firmware on board %1 is older than the current version. It should be updated "
               "to assure correct functionality.\r\nDo this by pressing the OK button")
                .arg(boardId),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer == QMessageBox::Ok) {
            widgetChange(CorvoStudio::WidgetTypeDefault, -1, 0);
            if (auto *overview = qobject_cast<DefaultWidget *>(m_currentPage.data()))
                overview->startBootloader(boardId);
            // The default-settings window has no tree to lead back to its
            // one page: it returns there once the update is over.
            if (m_mode == DefaultSettingsMode && !m_destroying)
                widgetChange(CorvoStudio::WidgetTypeDefaultSettings, -1, 0);
            return true;
        }
    }
    return false;
}
