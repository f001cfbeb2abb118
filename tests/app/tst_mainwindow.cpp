// The main window with the two test plug-ins that lie beside this test's
// executable (ids 10 and 20), as the program finds its plug-ins.
#include "basewidget.h"
#include "boardleaving.h"
#include "boardnotconnected.h"
#include "chipwrites.h"
#include "comboboxchoice.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "defaultwidget.h"
#include "dialogcatcher.h"
#include "deviceview.h"
#include "evaluationview.h"
#include "flashdefaultsettings.h"
#include "logview.h"
#include "overviewfixture.h"
#include "menuview.h"
#include "motherboard.h"
#include "motherboardmodel.h"
#include "pageitems.h"
#include "pagemoment.h"
#include "qenm5.h"
#include "qenl3chip.h"
#include "qenmodule.h"
#include "usbemulator.h"
#include "widgetsignalbridge.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

QStringList calls()
{
    return qApp->property("pluginCalls").toStringList();
}

int countOf(const QString &call)
{
    return calls().count(call);
}

void clearCalls()
{
    qApp->setProperty("pluginCalls", QStringList());
}

QSettings *shellSettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
                         QStringLiteral("Corvo Studio"));
}

// Deletes what was left for deletion once control is back in the event loop.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Firmware 300 as the newest in the firmware folder of the working folder,
// and, while this lives, a stand-in programmer first in PATH that updates a
// board with it and succeeds.
struct FirmwareUpdate
{
    FirmwareUpdate()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("hex")));
        QFile file(QStringLiteral("hex/CorvoFirmware_300.hex"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        programmer.install(overview::Programmer::ExitZero);
        programmer.putFirstInPath(path);
    }
    ~FirmwareUpdate() { qputenv("PATH", path); }

    overview::Programmer programmer;
    const QByteArray path = qgetenv("PATH");
};

// Runs `steps` from an event loop, as the program runs its code under
// QApplication::exec(): a modal dialog's own loop is then a level above the
// program's, and a widget that runs none (a progress dialog) shows at the
// program's level, not below every loop.
void inEventLoop(const std::function<void()> &steps)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        steps();
        loop.quit();
    });
    loop.exec();
}

// Holds back the deletion of a widget while `holding` is set, and notes
// that it came: a page deleted under its own box takes the box, which lives
// on the stack of the code that opened it, with it, and would end the test
// program.
class DeletionHold : public QObject
{
public:
    explicit DeletionHold(QObject *watched) { watched->installEventFilter(this); }

    bool holding = false;
    int held = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (holding && event->type() == QEvent::DeferredDelete) {
            ++held;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Answers the firmware warnings as they come, one scripted button each,
// and keeps their texts.
class WarningAnswerer : public QObject
{
public:
    explicit WarningAnswerer(const QList<QMessageBox::StandardButton> &answers)
        : m_answers(answers)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts.append(box->windowTitle() + QStringLiteral("|") + box->text());
            const QMessageBox::StandardButton answer =
                m_answers.isEmpty() ? QMessageBox::Cancel : m_answers.takeFirst();
            box->button(answer)->click();
        });
        m_timer.start();
    }

    QStringList texts;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};

// The default-settings page as the user reads it: its board list, then the
// module socket's label.
QStringList defaultSettingsView(const BaseWidget *page)
{
    QStringList view;
    auto *boards = page ? page->findChild<QComboBox *>(QStringLiteral("boardBox")) : nullptr;
    auto *module = page ? page->findChild<QLabel *>(QStringLiteral("chipTypeLabel")) : nullptr;
    if (!boards || !module)
        return {QStringLiteral("no default-settings page")};
    for (int i = 0; i < boards->count(); ++i)
        view << boards->itemText(i);
    view << module->text();
    return view;
}

// What that page shows for the motherboards the manager holds, in id
// order, the first one chosen.
QStringList defaultSettingsViewOfManager()
{
    QStringList view;
    QString module = QStringLiteral("No board selected");
    QMapIterator<int, Connectable *> boards = ConnectionManager::Instance()->getBoardIterator();
    while (boards.hasNext()) {
        auto *board = qobject_cast<MotherBoard *>(boards.next().value());
        if (!board)
            continue;
        if (view.isEmpty())
            module = board->getModule(QenM5Ctrl::FlashTargetModule)->moduleName();
        view << QStringLiteral("Board %1").arg(board->getBoardID());
    }
    return view << module;
}

// A motherboard with a QenL3 in its module socket whose identification
// (command 0x03) answers `lateMs` late, within the host's time-out.
std::shared_ptr<usbemu::MotherboardModel> qenL3Motherboard(int lateMs)
{
    auto model = usbemu::MotherboardModel::create();
    model->setHardwareIds(0, 25, 0);
    if (lateMs > 0)
        model->setAnswerDelay(0x03, lateMs);
    return model;
}

// A motherboard with a QenL3 of that package (module id) in its module
// socket, whose options on the chip are the user's, not the defaults:
// programming the defaults changes its information page.
std::shared_ptr<usbemu::MotherboardModel> usedQenL3Board(uint8_t moduleId)
{
    auto model = usbemu::MotherboardModel::create();
    model->setHardwareIds(0, moduleId, 0);
    qenl3chip::makeFactoryFresh(model->chip(0));
    model->chip(0).loadInfopage(0, qenl3chip::usedInfopage());
    return model;
}

// Three such boards, with QenL3 modules of different packages, so that
// each board's label differs.
QList<std::shared_ptr<usbemu::MotherboardModel>> threeUsedQenL3Boards()
{
    return {usedQenL3Board(25), usedQenL3Board(13), usedQenL3Board(34)};
}

// The commands a board received, in hex, for a failure message.
QString commandsText(const usbemu::MotherboardModel &model)
{
    QStringList bytes;
    for (uint8_t command : model.commands())
        bytes << QString::number(command, 16);
    return QStringLiteral("board %1 received %2").arg(model.boardId()).arg(bytes.join(QLatin1Char(' ')));
}

QString warning(int boardId)
{
    return QStringLiteral("Upgrade firmware|The firmware on board %1 is older than the current version. It "
                          "should be updated to assure correct functionality.\r\nDo this by pressing the "
                          "OK button").arg(boardId);
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithTreesLogAndOverview();
    void treePressShowsBoundPage();
    void keptPageIsConnectedOnce();
    void boardLibraryMessagesReachLog();
    void logDockFollowsPages();
    void closedLogDockStaysClosed();
    void closeRefusedByPlugin();
    void closeWritesSettings();
    void settingsAtStart_data();
    void settingsAtStart();
    void defaultSettingsMode();
    void switchWaitsForOverviewUpdate();
    void checkForUpdatesWithoutBrowser();
    void overviewRightAtEveryStart();
    void defaultSettingsPageListsABoardArrivingWhileItIsMade_data();
    void defaultSettingsPageListsABoardArrivingWhileItIsMade();
    void defaultSettingsProgramsTheChosenBoard_data();
    void defaultSettingsProgramsTheChosenBoard();
    void defaultSettingsRunEndsOnItsBoard_data();
    void defaultSettingsRunEndsOnItsBoard();
    void defaultSettingsRunKeepsToItsBoard_data();
    void defaultSettingsRunKeepsToItsBoard();
    void defaultSettingsOpenListKeepsThePointedEntry_data();
    void defaultSettingsOpenListKeepsThePointedEntry();
    // These run last: the newest firmware number outlives the windows.
    void noFirmwareFolderNoWarning();
    void firmwareWarningsOncePerBoard();
    void boardFoundDuringWarningIsCompared();
    void defaultSettingsModeChecksFirmware();
    void defaultSettingsPageLeftDuringItsRunGoes();
    void defaultSettingsPageLeftInsideItsBoxGoesAfterIt_data();
    void defaultSettingsPageLeftInsideItsBoxGoesAfterIt();

private:
    QenM5 *makeWindow(bool defaultSettings = false);
    // Ends the window, then every device on the emulated bus.
    void closeWindowAndBus();
    // Plugs the boards in ("QENM5-CHOICE-<index>"), starts the
    // default-settings mode and waits until its board list shows them all;
    // the list, null when it did not.
    QComboBox *startDefaultSettings(const QList<std::shared_ptr<usbemu::MotherboardModel>> &models);
    // Clicks Program and waits for the first box the run ends with.
    bool clickProgram(DialogCatcher &catcher);
    QTreeWidgetItem *item(MenuView *tree, const QString &text);
    void press(MenuView *tree, const QString &text);
    BaseWidget *currentPage() const;
    QStringList logLines() const;
    QDockWidget *dock(const QString &name) const;

    QTemporaryDir m_workingDir;
    QScopedPointer<QenM5> m_window;
};

void tst_MainWindow::initTestCase()
{
    // The log file and the firmware folder are relative to the working
    // directory.
    QVERIFY(m_workingDir.isValid());
    QVERIFY(QDir::setCurrent(m_workingDir.path()));
    QCoreApplication::setApplicationName(QStringLiteral("Corvo Studio"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillon Semiconductor"));
}

void tst_MainWindow::init()
{
    clearCalls();
    for (const QByteArray &name : qApp->dynamicPropertyNames()) {
        if (name != "pluginCalls")
            qApp->setProperty(name, QVariant());
    }
    QScopedPointer<QSettings> settings(shellSettings());
    settings->clear();
    // The board library numbers the motherboards it has ever seen, 15 at
    // most: each test numbers its own boards from 0.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
              QStringLiteral("Corvo dll"))
        .clear();
}

void tst_MainWindow::cleanup()
{
    m_window.reset();
    processDeferredDeletes();
    DefaultWidget::updating = false;
}

QenM5 *tst_MainWindow::makeWindow(bool defaultSettings)
{
    m_window.reset(new QenM5(defaultSettings));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.data()))
        qWarning("main window not exposed");
    processDeferredDeletes();
    return m_window.data();
}

void tst_MainWindow::closeWindowAndBus()
{
    m_window.reset();
    usbemu::reset();
}

QComboBox *tst_MainWindow::startDefaultSettings(const QList<std::shared_ptr<usbemu::MotherboardModel>> &models)
{
    for (int i = 0; i < models.size(); ++i)
        models.at(i)->plugIn("QENM5-CHOICE-" + std::to_string(i));
    makeWindow(true);
    ConnectionManager *manager = ConnectionManager::Instance();
    auto *boards = currentPage() ? currentPage()->findChild<QComboBox *>(QStringLiteral("boardBox")) : nullptr;
    const bool listed = boards && QTest::qWaitFor([this, manager, &models] {
        return manager->numberOfConnectedDevices() == models.size()
               && defaultSettingsView(currentPage()) == defaultSettingsViewOfManager();
    }, 20000);
    return listed ? boards : nullptr;
}

bool tst_MainWindow::clickProgram(DialogCatcher &catcher)
{
    const int before = catcher.boxes.size();
    if (!DialogCatcher::clickOn(currentPage()->findChild<QPushButton *>(QStringLiteral("programButton"))).isEmpty())
        return false;
    return QTest::qWaitFor([&catcher, before] { return catcher.boxes.size() > before; }, 20000);
}

QTreeWidgetItem *tst_MainWindow::item(MenuView *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void tst_MainWindow::press(MenuView *tree, const QString &text)
{
    QVERIFY2(pressPageItem(tree, item(tree, text)), qPrintable(text));
}

BaseWidget *tst_MainWindow::currentPage() const
{
    auto *area = qobject_cast<QScrollArea *>(m_window->centralWidget());
    return area ? static_cast<BaseWidget *>(area->widget()) : nullptr;
}

QStringList tst_MainWindow::logLines() const
{
    QStringList lines;
    auto *log = m_window->findChild<LogView *>();
    for (int i = 0; log && i < log->count(); ++i)
        lines.append(log->item(i)->text());
    return lines;
}

QDockWidget *tst_MainWindow::dock(const QString &name) const
{
    return m_window->findChild<QDockWidget *>(name);
}

void tst_MainWindow::startsWithTreesLogAndOverview()
{
    qApp->setProperty("features/20", int(CorvoStudio::FeatureInternalDeviceMenu));
    QenM5 *window = makeWindow();

    QCOMPARE(window->windowTitle(), QStringLiteral("Corvo Studio [*] - Connected boards overview"));
    QVERIFY(qobject_cast<DefaultWidget *>(currentPage()));

    const struct {
        const char *name;
        const char *title;
        Qt::DockWidgetArea area;
    } docks[] = {
        {"evaluationDock", "Features", Qt::LeftDockWidgetArea},
        {"deviceDock", "Device Manager", Qt::LeftDockWidgetArea},
        {"logDock", "Log", Qt::BottomDockWidgetArea},
    };
    for (const auto &expected : docks) {
        QDockWidget *found = dock(QLatin1String(expected.name));
        QVERIFY2(found, expected.name);
        QCOMPARE(found->windowTitle(), QLatin1String(expected.title));
        QCOMPARE(window->dockWidgetArea(found), expected.area);
        QVERIFY(!(found->features() & QDockWidget::DockWidgetFloatable));
        QVERIFY(found->isVisible());
    }
    auto *devices = qobject_cast<DeviceView *>(dock(QStringLiteral("deviceDock"))->widget());
    auto *features = qobject_cast<EvaluationView *>(dock(QStringLiteral("evaluationDock"))->widget());
    QVERIFY(devices && features);

    // Plug-in 20 asks for the "Internal" group.
    QVERIFY(!devices->rootItem(11)->isHidden());
    QCOMPARE(devices->rootItem(11)->child(0)->text(0), QStringLiteral("Plug-in 10 internal"));
    QCOMPARE(devices->rootItem(3)->childCount(), 2);
    QCOMPARE(devices->topLevelItem(5)->text(0), QStringLiteral("Plug-in 10 page"));
    QCOMPARE(features->topLevelItem(2)->text(0), QStringLiteral("Plug-in 10 tool"));
    QCOMPARE(MenuView::currentItem, devices->rootItem(3));

    // The tree kinds in their fixed order, each plug-in in id order, with
    // the first item ids by position.
    QStringList menus;
    for (const QString &call : calls()) {
        if (call.contains(QStringLiteral(":createMenu ")))
            menus.append(call);
    }
    QStringList expectedMenus;
    for (int kind : {0, 2, 3, 12, 13, 14, 1, 4, 11}) {
        expectedMenus.append(QStringLiteral("10:createMenu %1 100").arg(kind));
        expectedMenus.append(QStringLiteral("20:createMenu %1 200").arg(kind));
    }
    QCOMPARE(menus, expectedMenus);

    QStringList menuTitles;
    for (QAction *action : window->menuBar()->actions())
        menuTitles.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(menuTitles, QStringList({"&File", "&View", "Plug-in 10", "Plug-in 20", "|", "&Help"}));
    QMenu *file = window->menuBar()->actions().at(0)->menu();
    QStringList fileItems;
    for (QAction *action : file->actions())
        fileItems.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(fileItems, QStringList({"&New", "&Open", "&Save", "Save &As", "|", "&Exit"}));
    QStringList newItems;
    for (QAction *action : file->actions().at(0)->menu()->actions())
        newItems.append(action->text());
    QCOMPARE(newItems, QStringList({"Plug-in 10 action 5", "Plug-in 20 action 5"}));

    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().first().startsWith(QStringLiteral("Corvo Studio ")));

    QFile logFile(QStringLiteral("log.txt"));
    QVERIFY(logFile.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(QString::fromUtf8(logFile.readAll()).contains(QStringLiteral("STATUS: ") + logLines().first()));
}

void tst_MainWindow::treePressShowsBoundPage()
{
    QenM5 *window = makeWindow();
    auto *devices = window->findChild<DeviceView *>();
    QPointer<BaseWidget> overview = currentPage();
    clearCalls();

    press(devices, QStringLiteral("Plug-in 10 page"));
    QCOMPARE(currentPage()->objectName(), QStringLiteral("page100"));
    QCOMPARE(calls(), QStringList({"10:createWidget 100 1", "10:page100 created", "10:page100 setBoard 1",
                                   "10:page100 boardUpdate", "10:page100 setTarget 2"}));
    QCOMPARE(window->windowTitle(), QStringLiteral("Corvo Studio [*] - Plug-in 10 page100"));
    processDeferredDeletes();
    QVERIFY(!overview);

    // A plug-in asks for a page through the bridge; the replaced page is
    // told it is left and deleted.
    clearCalls();
    WidgetSignalBridge::instance()->emitWidgetChange(200, 1, 0);
    QCOMPARE(currentPage()->objectName(), QStringLiteral("page200"));
    processDeferredDeletes();
    QCOMPARE(calls().mid(calls().size() - 2),
             QStringList({"10:page100 left", "10:page100 destroyed"}));
}

void tst_MainWindow::keptPageIsConnectedOnce()
{
    QenM5 *window = makeWindow();
    auto *devices = window->findChild<DeviceView *>();

    press(devices, QStringLiteral("Plug-in 10 kept page"));
    QPointer<BaseWidget> kept = currentPage();
    QCOMPARE(kept->objectName(), QStringLiteral("page102"));
    press(devices, QStringLiteral("Plug-in 10 page"));
    processDeferredDeletes();
    QVERIFY(kept);
    QCOMPARE(countOf(QStringLiteral("10:page102 left")), 1);
    press(devices, QStringLiteral("Plug-in 10 kept page"));
    QCOMPARE(currentPage(), kept.data());

    // Showing the page on show again neither leaves nor deletes it.
    clearCalls();
    WidgetSignalBridge::instance()->emitWidgetChange(102, 1, 0);
    processDeferredDeletes();
    QVERIFY(kept);
    QCOMPARE(currentPage(), kept.data());
    QCOMPARE(countOf(QStringLiteral("10:page102 left")), 0);

    // Selected three times, connected once.
    QMetaObject::invokeMethod(kept, "say", Q_ARG(QString, QStringLiteral("kept page speaks")));
    QCOMPARE(logLines().count(QStringLiteral("kept page speaks")), 1);
    clearCalls();
    emit ConnectionManager::Instance()->updated();
    QCOMPARE(countOf(QStringLiteral("10:page102 boardUpdate")), 1);
}

void tst_MainWindow::boardLibraryMessagesReachLog()
{
    makeWindow();
    ConnectionManager *manager = ConnectionManager::Instance();
    // The library's plain-int levels: its own "connected" lines are debug
    // and stay out of the log.
    emit manager->logmessage(0, QStringLiteral("Board 0 is connected"));
    emit manager->logmessage(2, QStringLiteral("library error"));
    QCOMPARE(logLines().mid(1), QStringList({QStringLiteral("library error")}));
    QFile logFile(QStringLiteral("log.txt"));
    QVERIFY(logFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray content = logFile.readAll();
    QVERIFY(content.endsWith("ERROR: library error\n"));
    QVERIFY(!content.contains("Board 0 is connected"));
}

void tst_MainWindow::logDockFollowsPages()
{
    QenM5 *window = makeWindow();
    auto *devices = window->findChild<DeviceView *>();
    QDockWidget *log = dock(QStringLiteral("logDock"));

    press(devices, QStringLiteral("Plug-in 10 log hiding page"));
    QVERIFY(log->isHidden());
    press(devices, QStringLiteral("Plug-in 10 page"));
    QVERIFY(!log->isHidden());

    // With the restore flag set, a closed Log dock comes back with the next
    // ordinary page.
    log->close();
    press(devices, QStringLiteral("Plug-in 20 page"));
    QVERIFY(!log->isHidden());
}

void tst_MainWindow::closedLogDockStaysClosed()
{
    QenM5 *window = makeWindow();
    auto *devices = window->findChild<DeviceView *>();
    QDockWidget *log = dock(QStringLiteral("logDock"));

    log->close();
    press(devices, QStringLiteral("Plug-in 10 log hiding page"));
    QVERIFY(log->isHidden());
    press(devices, QStringLiteral("Plug-in 10 page"));
    QVERIFY(log->isHidden());
    press(devices, QStringLiteral("Plug-in 20 page"));
    QVERIFY(log->isHidden());
}

void tst_MainWindow::closeRefusedByPlugin()
{
    qApp->setProperty("closeCheck/10", 2);
    QenM5 *window = makeWindow();
    clearCalls();

    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(calls(), QStringList({"10:closeCheck"}));
    QVERIFY(!MenuView::closing);
    QScopedPointer<QSettings> settings(shellSettings());
    QVERIFY(!settings->contains(QStringLiteral("mainWindow/state")));
}

void tst_MainWindow::closeWritesSettings()
{
    {
        QScopedPointer<QSettings> settings(shellSettings());
        settings->setValue(QStringLiteral("mainWindow/RCCandidateNumber"), 7);
        settings->setValue(QStringLiteral("mainWindow/hexpath"), QStringLiteral("/data/hex"));
        settings->setValue(QStringLiteral("Module/RunningNumber"), 12);
    }
    QenM5 *window = makeWindow();
    QCOMPARE(BaseWidget::lastFolder, QStringLiteral("/data/hex"));
    BaseWidget::lastFolder = QStringLiteral("/data/other");
    dock(QStringLiteral("logDock"))->close();
    clearCalls();

    QVERIFY(window->close());
    QVERIFY(MenuView::closing);
    QCOMPARE(calls(), QStringList({"10:closeCheck", "20:closeCheck", "10:saveSettings", "20:saveSettings"}));

    QScopedPointer<QSettings> settings(shellSettings());
    settings->beginGroup(QStringLiteral("mainWindow"));
    QVERIFY(!settings->value(QStringLiteral("geometry")).toByteArray().isEmpty());
    QVERIFY(!settings->value(QStringLiteral("state")).toByteArray().isEmpty());
    QCOMPARE(settings->value(QStringLiteral("hexpath")).toString(), QStringLiteral("/data/other"));
    QCOMPARE(settings->value(QStringLiteral("showLogView")).toBool(), false);
    QCOMPARE(settings->value(QStringLiteral("RCCandidateNumber")).toInt(), 7);
    settings->endGroup();
    QCOMPARE(settings->value(QStringLiteral("plugin10/value")).toString(), QStringLiteral("saved"));
    QCOMPARE(settings->value(QStringLiteral("plugin20/value")).toString(), QStringLiteral("saved"));
    // The chip modules' running number goes through the same file.
    QCOMPARE(settings->value(QStringLiteral("Module/RunningNumber")).toInt(), 12);

    // After closing, tree presses request nothing.
    clearCalls();
    press(window->findChild<DeviceView *>(), QStringLiteral("Plug-in 10 page"));
    QCOMPARE(calls(), QStringList());
}

void tst_MainWindow::settingsAtStart_data()
{
    QTest::addColumn<QVariant>("geometry");
    QTest::addColumn<QVariant>("showLogView");
    QTest::addColumn<bool>("logShown");
    QTest::addColumn<int>("rcCandidate");

    QTest::newRow("nothing stored") << QVariant() << QVariant() << true << -1;
    QTest::newRow("damaged geometry, log hidden") << QVariant(QByteArray("damaged")) << QVariant(false) << false << -1;
    QTest::newRow("empty geometry, log shown") << QVariant(QByteArray()) << QVariant(true) << true << -1;
}

void tst_MainWindow::settingsAtStart()
{
    QFETCH(QVariant, geometry);
    QFETCH(QVariant, showLogView);
    QFETCH(bool, logShown);
    QFETCH(int, rcCandidate);
    {
        QScopedPointer<QSettings> settings(shellSettings());
        if (geometry.isValid())
            settings->setValue(QStringLiteral("mainWindow/geometry"), geometry);
        if (showLogView.isValid())
            settings->setValue(QStringLiteral("mainWindow/showLogView"), showLogView);
        settings->setValue(QStringLiteral("plugin10/value"), QStringLiteral("stored"));
    }
    m_window.reset(new QenM5(false));
    QCOMPARE(m_window->size(), QSize(1024, 768));
    QCOMPARE(dock(QStringLiteral("logDock"))->isHidden(), !logShown);
    QCOMPARE(countOf(QStringLiteral("10:loadSettings stored")), 1);

    QVERIFY(m_window->close());
    QScopedPointer<QSettings> settings(shellSettings());
    QCOMPARE(settings->value(QStringLiteral("mainWindow/RCCandidateNumber")).toInt(), rcCandidate);
    QCOMPARE(settings->value(QStringLiteral("mainWindow/showLogView")).toBool(), logShown);
    QCOMPARE(settings->value(QStringLiteral("Module/RunningNumber")).toInt(), 74);
}

void tst_MainWindow::defaultSettingsMode()
{
    {
        QScopedPointer<QSettings> settings(shellSettings());
        settings->setValue(QStringLiteral("mainWindow/geometry"), QByteArray("kept as it is"));
    }
    QenM5 *window = makeWindow(true);
    QCOMPARE(window->windowTitle(), QStringLiteral("Corvo Studio - DEFAULT SETTINGS MODE"));
    QVERIFY(qobject_cast<FlashDefaultSettings *>(currentPage()));
    QVERIFY(window->findChildren<QDockWidget *>().isEmpty());
    QVERIFY(window->findChildren<MenuView *>().isEmpty());
    QVERIFY(window->menuBar()->actions().isEmpty());
    QVERIFY(!calls().join(QLatin1Char(',')).contains(QStringLiteral("createWidget")));

    // Pages' messages still reach the log file.
    QMetaObject::invokeMethod(currentPage(), "logmessage", Q_ARG(CorvoStudio::LogLevel, CorvoStudio::LogError),
                              Q_ARG(QString, QStringLiteral("default settings page speaks")));
    QFile logFile(QStringLiteral("log.txt"));
    QVERIFY(logFile.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(logFile.readAll().contains("ERROR: default settings page speaks"));

    clearCalls();
    QVERIFY(window->close());
    QCOMPARE(calls(), QStringList());
    QScopedPointer<QSettings> settings(shellSettings());
    QCOMPARE(settings->allKeys(), QStringList({QStringLiteral("mainWindow/geometry")}));
    QCOMPARE(settings->value(QStringLiteral("mainWindow/geometry")).toByteArray(), QByteArray("kept as it is"));
}

void tst_MainWindow::switchWaitsForOverviewUpdate()
{
    QenM5 *window = makeWindow();
    auto *devices = window->findChild<DeviceView *>();
    QPointer<BaseWidget> overview = qobject_cast<DefaultWidget *>(currentPage());
    QVERIFY(overview);

    // What the overview's firmware update does: mark the update, process
    // events while it waits, and ask for a fresh overview when it is done.
    bool pressed = false;
    bool survivedLoop = false;
    bool stillShownInLoop = false;
    QTimer::singleShot(0, overview, [&] {
        DefaultWidget::updating = true;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 600) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!pressed && timer.elapsed() > 100) {
                pressed = true;
                press(devices, QStringLiteral("Plug-in 10 page"));
                press(devices, QStringLiteral("Plug-in 20 page"));
            }
        }
        survivedLoop = !overview.isNull();
        stillShownInLoop = currentPage() == overview.data();
        DefaultWidget::updating = false;
        emit overview->widgetChange(CorvoStudio::WidgetTypeDefault, 0, 0);
        // The page whose slot still runs is not deleted under it.
        QVERIFY(overview);
    });
    QTRY_VERIFY(pressed && !DefaultWidget::updating);
    QVERIFY(survivedLoop);
    QVERIFY(stillShownInLoop);
    // The request that waited wins over the overview's own refresh; the
    // latest of the waiting requests counts.
    QCOMPARE(currentPage()->objectName(), QStringLiteral("page200"));
    QCOMPARE(MenuView::currentItem->text(0), QStringLiteral("Plug-in 20 page"));
    processDeferredDeletes();
    QVERIFY(!overview);
    QCOMPARE(countOf(QStringLiteral("10:createWidget 100 1")), 0);
}

void tst_MainWindow::checkForUpdatesWithoutBrowser()
{
    // No web browser anywhere: the address is shown for the user to copy.
    QTemporaryDir nothing;
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", QFile::encodeName(nothing.path()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
    });
    QenM5 *window = makeWindow();
    QAction *check = nullptr;
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Check for &Updates"))
            check = action;
    }
    QVERIFY(check);
    DialogCatcher catcher;
    check->trigger();
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().title, QStringLiteral("Check for Updates"));
    QCOMPARE(catcher.dialogs.first().text,
             QStringLiteral("No web browser could be opened. New versions are offered at:\n"
                            "https://www.quillonsemi.com/downloads/corvo-studio"));
    QVERIFY(catcher.dialogs.first().selectable);
}

void tst_MainWindow::overviewRightAtEveryStart()
{
    // Boards present at start are found while the first overview is being
    // built: whatever the order, the overview the window settles on lists
    // every motherboard the manager holds.
    QList<std::shared_ptr<usbemu::MotherboardModel>> models;
    for (const char *serial : {"QENM5-START-A", "QENM5-START-B"}) {
        auto model = usbemu::MotherboardModel::create();
        model->setFirmwareId(5);
        model->plugIn(serial);
        models.append(model);
    }
    auto overviewRows = [this] {
        QStringList rows;
        if (auto *overview = qobject_cast<DefaultWidget *>(currentPage())) {
            for (QLabel *label : overview->findChildren<QLabel *>()) {
                if (label->text().startsWith(QLatin1String("Board ")) || label->text() == QLatin1String("No boards connected"))
                    rows.append(label->text());
            }
        }
        rows.sort();
        return rows;
    };
    auto managerRows = [] {
        QStringList rows;
        QMapIterator<int, Connectable *> boards = ConnectionManager::Instance()->getBoardIterator();
        while (boards.hasNext())
            rows.append(QStringLiteral("Board %1 - Firmware 5").arg(boards.next().key()));
        return rows;
    };

    for (int start = 0; start < 50; ++start) {
        makeWindow();
        ConnectionManager *manager = ConnectionManager::Instance();
        QTRY_VERIFY(manager->isInitialized() && manager->numberOfConnectedDevices() == 2);
        // Whatever the manager announced has reached the window.
        QTest::qWait(30);
        processDeferredDeletes();
        QVERIFY(qobject_cast<DefaultWidget *>(currentPage()));
        QCOMPARE(managerRows().size(), 2);
        QVERIFY2(overviewRows() == managerRows(),
                 qPrintable(QStringLiteral("start %1: overview %2, manager %3")
                                .arg(start)
                                .arg(overviewRows().join(QStringLiteral(", ")), managerRows().join(QStringLiteral(", ")))));
        m_window.reset();
        processDeferredDeletes();
    }
    usbemu::reset();
}

void tst_MainWindow::defaultSettingsPageListsABoardArrivingWhileItIsMade_data()
{
    addBoardArrivalRows();
}

void tst_MainWindow::defaultSettingsPageListsABoardArrivingWhileItIsMade()
{
    QFETCH(bool, identifiedThen);
    QFETCH(int, lateMs);
    auto model = qenL3Motherboard(lateMs);
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    // One start per moment: the board is on the bus before the program
    // starts (moment -1; the window's first update pass finds it while the
    // page is being made), or it arrives at an event of the page's making,
    // from its construction through its binding to its first showing.
    int moment = -1;
    for (;; ++moment) {
        QVERIFY(moment < 1000);
        if (moment < 0)
            model->plugIn("QENM5-ARRIVING");
        // The window takes this manager, so its announcements are seen from
        // the start.
        BoardAnnouncements announcements(ConnectionManager::Instance());
        bool announced = true;
        PageMoment arrival("FlashDefaultSettings", moment, [&] {
            model->plugIn("QENM5-ARRIVING");
            if (identifiedThen)
                announced = announcements.waitFor(1);
        });
        makeWindow(true);
        if (moment >= 0 && !arrival.reached())
            break;
        QVERIFY(announced);
        QTRY_COMPARE(ConnectionManager::Instance()->numberOfConnectedDevices(), 1);
        const QStringList expected = defaultSettingsViewOfManager();
        QCOMPARE(expected.size(), 2);
        QTRY_VERIFY2(defaultSettingsView(currentPage()) == expected,
                     qPrintable(QStringLiteral("arrived at event %1 of the page: %2").arg(moment).arg(defaultSettingsView(currentPage()).join(QStringLiteral(", ")))));
        m_window.reset();
        model->unplug();
    }
    // The page's making was walked: construction, binding and placing take
    // many events.
    QVERIFY2(moment > 10, qPrintable(QString::number(moment)));

    // After all that, the page shown goes on following the boards that come
    // and go.
    auto second = qenL3Motherboard(lateMs);
    model->plugIn("QENM5-ARRIVING");
    second->plugIn("QENM5-ARRIVING-2");
    ConnectionManager *manager = ConnectionManager::Instance();
    QTRY_COMPARE(manager->numberOfConnectedDevices(), 2);
    QTRY_COMPARE(defaultSettingsView(currentPage()), defaultSettingsViewOfManager());
    QCOMPARE(defaultSettingsView(currentPage()).size(), 3);
    // The board listed first, which the page made current, leaves: the
    // other stays listed, and no board takes its place.
    QVERIFY(model->boardId() < second->boardId());
    model->unplug();
    QTRY_COMPARE(manager->numberOfConnectedDevices(), 1);
    QTRY_COMPARE(defaultSettingsView(currentPage()),
                 QStringList({QStringLiteral("Board %1").arg(second->boardId()), "No board selected"}));
    second->unplug();
    QTRY_COMPARE(defaultSettingsView(currentPage()), QStringList({"No board selected"}));
}

void tst_MainWindow::defaultSettingsProgramsTheChosenBoard_data()
{
    // What happens after the user chose the second of three boards, step by
    // step: a board leaves, arrives or comes back ("<board> leaves",
    // "<board> arrives"), or the user chooses a board with the mouse
    // ("choose <board>"). The boards by their place in the first list:
    // "before", "chosen", "after"; "fourth" is a board that was not there.
    QTest::addColumn<QStringList>("steps");
    // The board current afterwards, which Program writes; empty for none.
    QTest::addColumn<QString>("current");
    QTest::newRow("a fourth board arrives") << QStringList{"fourth arrives"} << "chosen";
    QTest::newRow("the board listed before the chosen one leaves") << QStringList{"before leaves"} << "chosen";
    QTest::newRow("the board listed after the chosen one leaves") << QStringList{"after leaves"} << "chosen";
    QTest::newRow("the chosen board leaves") << QStringList{"chosen leaves"} << "";
    QTest::newRow("the chosen board leaves and comes back")
        << QStringList{"chosen leaves", "chosen arrives"} << "chosen";
    QTest::newRow("the chosen board leaves, the user chooses another, the first choice comes back")
        << QStringList{"chosen leaves", "choose before", "chosen arrives"} << "before";
    QTest::newRow("the chosen board leaves, then a fourth board arrives")
        << QStringList{"chosen leaves", "fourth arrives"} << "";
    QTest::newRow("the chosen board leaves, a fourth board arrives, the chosen one comes back")
        << QStringList{"chosen leaves", "fourth arrives", "chosen arrives"} << "chosen";
}

// The user chooses the second of three motherboards on the default-settings
// page of the program's start; boards then come and go. Program writes the
// board that is current: the chosen one while it is listed, and no other;
// once it has left, none until it comes back or the user chooses another.
void tst_MainWindow::defaultSettingsProgramsTheChosenBoard()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, current);
    QList<std::shared_ptr<usbemu::MotherboardModel>> models = threeUsedQenL3Boards();
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    QComboBox *boards = startDefaultSettings(models);
    QVERIFY(boards);
    ConnectionManager *manager = ConnectionManager::Instance();
    auto *moduleLabel = currentPage()->findChild<QLabel *>(QStringLiteral("chipTypeLabel"));
    auto *extensionLabel = currentPage()->findChild<QLabel *>(QStringLiteral("chipTypeExtensionLabel"));
    // The boards by their place in the list, and the serial numbers they
    // come back with.
    QMap<QString, std::shared_ptr<usbemu::MotherboardModel>> listed;
    QMap<QString, std::string> serials;
    for (int i = 0; i < models.size(); ++i) {
        const QString name = QStringList({"before", "chosen", "after"}).value(boards->findData(models.at(i)->boardId()));
        listed.insert(name, models.at(i));
        serials.insert(name, "QENM5-CHOICE-" + std::to_string(i));
    }
    QCOMPARE(listed.keys(), QStringList({"after", "before", "chosen"}));
    listed.insert(QStringLiteral("fourth"), usedQenL3Board(29));
    serials.insert(QStringLiteral("fourth"), "QENM5-CHOICE-FOURTH");
    const auto moduleNameOf = [manager](const std::shared_ptr<usbemu::MotherboardModel> &model) {
        auto *motherboard = qobject_cast<MotherBoard *>(manager->getBoardByID(model->boardId()));
        return motherboard ? motherboard->getModule(QenM5Ctrl::FlashTargetModule)->moduleName() : QString();
    };
    QVERIFY(comboboxchoice::chooseWithMouse(boards, 1));
    QCOMPARE(boards->currentText(), QStringLiteral("Board %1").arg(listed["chosen"]->boardId()));
    QCOMPARE(moduleLabel->text(), moduleNameOf(listed["chosen"]));

    for (const QString &step : qAsConst(steps)) {
        const QString first = step.section(QLatin1Char(' '), 0, 0);
        const QString last = step.section(QLatin1Char(' '), -1);
        if (first == QLatin1String("choose")) {
            QVERIFY2(comboboxchoice::chooseWithMouse(boards, boards->findData(listed[last]->boardId())),
                     qPrintable(step));
            continue;
        }
        const bool leaves = last == QLatin1String("leaves");
        const int before = manager->numberOfConnectedDevices();
        if (leaves)
            listed[first]->unplug();
        else
            listed[first]->plugIn(serials[first]);
        QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), before + (leaves ? -1 : 1), 20000);
        // The page has heard of the change once its list is the manager's.
        QTRY_COMPARE(boards->count(), manager->numberOfConnectedDevices());
    }

    for (const auto &model : qAsConst(listed))
        model->clearCommands();
    auto *program = currentPage()->findChild<QPushButton *>(QStringLiteral("programButton"));
    if (current.isEmpty()) {
        // No board is current: the page says so, and Program sends nothing.
        QCOMPARE(boards->currentIndex(), -1);
        QCOMPARE(moduleLabel->text(), QStringLiteral("No board selected"));
        QCOMPARE(extensionLabel->text(), QStringLiteral("No board selected"));
        BoardNotConnectedCatcher dialogs;
        QCOMPARE(DialogCatcher::clickOn(program), QString());
        QTRY_COMPARE(dialogs.seen(), BoardNotConnectedCatcher::boxAlone());
        for (const auto &model : qAsConst(listed)) {
            const QString which = QStringLiteral("board %1").arg(model->boardId());
            QVERIFY2(chipWrites(*model).isEmpty(), qPrintable(which + ": " + chipWrites(*model).join(", ")));
            QVERIFY2(model->resetCount() == 0, qPrintable(which));
        }
        return;
    }

    const auto programmed = listed[current];
    QCOMPARE(boards->currentText(), QStringLiteral("Board %1").arg(programmed->boardId()));
    QCOMPARE(moduleLabel->text(), moduleNameOf(programmed));
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    QVERIFY(clickProgram(catcher));
    QCOMPARE(catcher.boxes.first().title + QStringLiteral(": ") + catcher.boxes.first().text,
             QStringLiteral("Programming done: The programming went well. Everything should work as normal"));

    // That board's chip holds the defaults of the user's options; no other
    // board was written, erased or reset.
    for (const auto &model : qAsConst(listed)) {
        const QString which = QStringLiteral("board %1").arg(model->boardId());
        if (model == programmed) {
            QVERIFY2(chipWrites(*model).join(QLatin1Char(',')).contains(QStringLiteral("record write")),
                     qPrintable(which));
            QCOMPARE(model->chip(0).infopage(0, 0x26)[0x23], uint8_t(0xFF));
            QCOMPARE(model->resetCount(), 1);
        } else {
            QVERIFY2(chipWrites(*model).isEmpty(), qPrintable(which + ": " + chipWrites(*model).join(", ")));
            QVERIFY2(model->resetCount() == 0, qPrintable(which));
            QCOMPARE(model->chip(0).infopage(0, 0x26)[0x23], uint8_t(0x00));
        }
    }
}

void tst_MainWindow::defaultSettingsRunEndsOnItsBoard_data()
{
    // When the chosen board leaves: a few commands into the operation whose
    // progress dialog has that title, or while the box with that title is
    // open.
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("commandsIn");
    // The progress dialogs the run showed, and the box it ended with.
    QTest::addColumn<QStringList>("progress");
    QTest::addColumn<QString>("box");
    const QString program = QStringLiteral("Programming hexfile");
    const QString verify = QStringLiteral("Verifying hexfile");
    const QString failed = QStringLiteral("Programming failed: Where not able to program");
    // The program takes some 16 commands, the verify some 1000; -1: the
    // board leaves as the dialog shows, and the board library has stopped it
    // by the time the operation starts.
    QTest::newRow("during the program") << program << 8 << QStringList{program} << failed;
    QTest::newRow("as the verify starts") << verify << -1 << QStringList{program, verify} << failed;
    QTest::newRow("during the verify") << verify << 200 << QStringList{program, verify} << failed;
    QTest::newRow("while the result box is open")
        << "Programming done" << 0 << QStringList{program, verify}
        << "Programming done: The programming went well. Everything should work as normal";
}

// The user chooses the second of three motherboards and clicks Program; the
// chosen board leaves during the run. The run ends on that board: no other
// board receives anything from the click on, the box says how the run
// ended, and afterwards no board is current.
void tst_MainWindow::defaultSettingsRunEndsOnItsBoard()
{
    QFETCH(QString, moment);
    QFETCH(int, commandsIn);
    QFETCH(QStringList, progress);
    QFETCH(QString, box);
    QList<std::shared_ptr<usbemu::MotherboardModel>> models = threeUsedQenL3Boards();
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    QComboBox *boards = startDefaultSettings(models);
    QVERIFY(boards);
    QVERIFY(comboboxchoice::chooseWithMouse(boards, 1));
    std::shared_ptr<usbemu::MotherboardModel> chosen;
    for (const auto &model : qAsConst(models)) {
        if (model->boardId() == boards->currentData().toInt())
            chosen = model;
    }
    QVERIFY(chosen);

    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    catcher.onProgressShown = boardleaving::leaveDuring(moment, chosen, commandsIn);
    if (commandsIn < 0) {
        catcher.onProgressShown = [&](QProgressDialog *dialog) {
            if (dialog->windowTitle() == moment && !boardleaving::leaveNow(chosen))
                qWarning("the board library did not announce that the board left");
        };
    }
    catcher.onBox = [&](QMessageBox *shown) {
        if (shown->windowTitle() == moment) {
            chosen->unplug();
            // The page has heard of it once the board has left its list.
            if (!QTest::qWaitFor([boards] { return boards->count() == 2; }, 10000))
                qWarning("the page did not hear that the board left");
        }
        return false;
    };
    for (const auto &model : qAsConst(models))
        model->clearCommands();
    QVERIFY(clickProgram(catcher));
    QCOMPARE(catcher.boxes.first().title + QStringLiteral(": ") + catcher.boxes.first().text, box);
    QCOMPARE(catcher.progressTitles, progress);

    const auto othersReceivedNothing = [&models, chosen] {
        for (const auto &model : qAsConst(models)) {
            if (model != chosen && !model->commands().empty()) {
                qWarning("%s", qPrintable(commandsText(*model)));
                return false;
            }
        }
        return true;
    };
    // The board has gone, and the page has heard of it.
    QTRY_COMPARE(ConnectionManager::Instance()->numberOfConnectedDevices(), 2);
    QTRY_COMPARE(boards->count(), 2);
    QVERIFY(othersReceivedNothing());

    // No other board took its place.
    QCOMPARE(boards->currentIndex(), -1);
    QCOMPARE(currentPage()->findChild<QLabel *>(QStringLiteral("chipTypeLabel"))->text(),
             QStringLiteral("No board selected"));
    // Program again: the page has no board to write. Whatever the run had
    // left in the event queue has run by the time this box is answered.
    QVERIFY(clickProgram(catcher));
    QCOMPARE(catcher.boxes.last().title, QStringLiteral("Board not connected"));
    QCOMPARE(catcher.boxes.size(), 2);
    QVERIFY(othersReceivedNothing());
}

void tst_MainWindow::defaultSettingsRunKeepsToItsBoard_data()
{
    // When the page's binding changes: while the progress dialog with that
    // title shows, or while the box with that title is open.
    QTest::addColumn<QString>("moment");
    // What the page binds then: "another board" or "no board" (the page is
    // bound as a refilled list binds it), or "its board come back" (the
    // run's board leaves and comes back, and the list binds it again).
    QTest::addColumn<QString>("binding");
    const QString program = QStringLiteral("Programming hexfile");
    const QString verify = QStringLiteral("Verifying hexfile");
    QTest::newRow("another board bound during the program") << program << "another board";
    QTest::newRow("another board bound during the verify") << verify << "another board";
    QTest::newRow("no board bound during the program") << program << "no board";
    QTest::newRow("no board bound during the verify") << verify << "no board";
    QTest::newRow("the board leaves and comes back while the result box is open")
        << "Programming done" << "its board come back";
}

// The user chooses the second of three motherboards and clicks Program;
// during the run the page binds another board, or none. The run programs,
// verifies and resets the chip it began on and says so; the board the page
// binds hears nothing of it. A board that left and came back is a new
// board: the run, begun on the board that left, does not reset it.
void tst_MainWindow::defaultSettingsRunKeepsToItsBoard()
{
    QFETCH(QString, moment);
    QFETCH(QString, binding);
    QList<std::shared_ptr<usbemu::MotherboardModel>> models = threeUsedQenL3Boards();
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    QComboBox *boards = startDefaultSettings(models);
    QVERIFY(boards);
    QVERIFY(comboboxchoice::chooseWithMouse(boards, 1));
    const int chosenId = boards->currentData().toInt();
    int chosenIndex = -1;
    for (int i = 0; i < models.size(); ++i) {
        if (models.at(i)->boardId() == chosenId)
            chosenIndex = i;
    }
    QVERIFY(chosenIndex >= 0);
    const auto chosen = models.at(chosenIndex);
    const int otherId = boards->itemData(0).toInt();
    ConnectionManager *manager = ConnectionManager::Instance();
    int freeId = 0;
    while (manager->getBoardByID(freeId))
        ++freeId;
    const QPointer<BaseWidget> page = currentPage();

    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    bool bound = false;
    catcher.onProgressShown = [&](QProgressDialog *dialog) {
        if (dialog->windowTitle() != moment)
            return;
        bound = true;
        page->setBoard(binding == QLatin1String("another board") ? otherId : freeId);
    };
    catcher.onBox = [&](QMessageBox *shown) {
        if (shown->windowTitle() != moment)
            return false;
        chosen->unplug();
        if (!QTest::qWaitFor([boards] { return boards->count() == 2; }, 20000))
            qWarning("the page did not hear that the board left");
        chosen->plugIn("QENM5-CHOICE-" + std::to_string(chosenIndex));
        // The list binds the board again once it is its current entry.
        if (!QTest::qWaitFor([boards, chosenId] { return boards->count() == 3 && boards->currentData() == chosenId; },
                             20000))
            qWarning("the board did not come back current");
        bound = true;
        return false;
    };
    for (const auto &model : qAsConst(models))
        model->clearCommands();
    QVERIFY(clickProgram(catcher));
    QVERIFY(bound);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title + QStringLiteral(": ") + catcher.boxes.first().text,
             QStringLiteral("Programming done: The programming went well. Everything should work as normal"));
    QCOMPARE(catcher.progressTitles, QStringList({"Programming hexfile", "Verifying hexfile"}));

    // The run's chip was written, verified and reset; the other boards
    // received nothing.
    QVERIFY(chipWrites(*chosen).join(QLatin1Char(',')).contains(QStringLiteral("record write")));
    QVERIFY(chosen->commandCount(0x2D) > 0);
    QCOMPARE(chosen->chip(0).infopage(0, 0x26)[0x23], uint8_t(0xFF));
    QCOMPARE(chosen->resetCount(), binding == QLatin1String("its board come back") ? 0 : 1);
    for (const auto &model : qAsConst(models)) {
        if (model != chosen)
            QVERIFY2(model->commands().empty(), qPrintable(commandsText(*model)));
    }
}

void tst_MainWindow::defaultSettingsOpenListKeepsThePointedEntry_data()
{
    QTest::addColumn<bool>("keys");
    QTest::newRow("keys: F4, Down, Return") << true;
    QTest::newRow("mouse: a click on the box, a click on the second row") << false;
}

// The user opens the board list of the default-settings page and points at
// its second entry; while the list is open a board arrives that is listed
// first. The open list keeps its rows; the entry pointed at is the one
// chosen, and Program writes that board alone.
void tst_MainWindow::defaultSettingsOpenListKeepsThePointedEntry()
{
    QFETCH(bool, keys);
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    // A board the library saw first has the lowest id: when it comes back
    // it is listed before the others.
    ConnectionManager *manager = ConnectionManager::Instance();
    auto early = usedQenL3Board(29);
    early->plugIn("QENM5-EARLY");
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 1, 20000);
    early->unplug();
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 0, 20000);

    QList<std::shared_ptr<usbemu::MotherboardModel>> models = threeUsedQenL3Boards();
    QComboBox *boards = startDefaultSettings(models);
    QVERIFY(boards);
    const int pointed = boards->itemData(1).toInt();
    for (const auto &model : qAsConst(models))
        QVERIFY(early->boardId() < model->boardId());

    // Connected after the page: once it has run for an update that found
    // the fourth board, the page has had its updated() for it too.
    bool heard = false;
    QObject listener;
    connect(manager, &ConnectionManager::updated, &listener, [&heard, manager] {
        if (manager->numberOfConnectedDevices() == 4)
            heard = true;
    }, Qt::QueuedConnection);

    QAbstractItemView *list = boards->view();
    if (keys) {
        QTest::keyClick(boards, Qt::Key_F4);
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
    } else {
        QVERIFY(comboboxchoice::openWithMouse(boards));
    }
    early->plugIn("QENM5-EARLY");
    QTRY_VERIFY_WITH_TIMEOUT(heard, 20000);
    QVERIFY(list->isVisible());
    QCOMPARE(boards->count(), 3);
    if (keys) {
        QCOMPARE(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        QVERIFY(comboboxchoice::clickOpenListRow(boards, 1));
    }
    QTRY_VERIFY(!list->isVisible());
    // Listed anew once the list has closed: the early board first, the
    // board pointed at current.
    QTRY_COMPARE(boards->count(), 4);
    QCOMPARE(boards->itemData(0).toInt(), int(early->boardId()));
    QCOMPARE(boards->currentData().toInt(), pointed);

    models.append(early);
    for (const auto &model : qAsConst(models))
        model->clearCommands();
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    QVERIFY(clickProgram(catcher));
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Programming done"));
    for (const auto &model : qAsConst(models)) {
        if (model->boardId() == pointed) {
            QVERIFY(chipWrites(*model).join(QLatin1Char(',')).contains(QStringLiteral("record write")));
            QCOMPARE(model->resetCount(), 1);
        } else {
            QVERIFY2(model->commands().empty(), qPrintable(commandsText(*model)));
        }
    }
}

void tst_MainWindow::noFirmwareFolderNoWarning()
{
    auto old = usbemu::MotherboardModel::create();
    old->setFirmwareId(1);
    old->plugIn("QENM5-OLD");
    WarningAnswerer answerer({});
    makeWindow();
    QTRY_COMPARE(ConnectionManager::Instance()->numberOfConnectedDevices(), 1);
    QTRY_VERIFY(ConnectionManager::Instance()->isInitialized());
    QTest::qWait(200);
    QCOMPARE(answerer.texts, QStringList());
    m_window.reset();
    usbemu::reset();
}

void tst_MainWindow::firmwareWarningsOncePerBoard()
{
    QVERIFY(QDir().mkpath(QStringLiteral("hex")));
    for (const char *name : {"CorvoFirmware_300.hex", "CorvoFirmware_7.hex", "notes.hex"}) {
        QFile file(QStringLiteral("hex/") + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Firmware ids by board; the ids are given in the order the boards are
    // found, so they are read back from the manager.
    const QList<int> firmware = {200, 300, 250, 100};
    QList<std::shared_ptr<usbemu::MotherboardModel>> models;
    for (int i = 0; i < firmware.size(); ++i) {
        auto model = usbemu::MotherboardModel::create();
        model->setFirmwareId(firmware.at(i));
        model->plugIn("QENM5-FW" + std::to_string(i));
        models.append(model);
    }

    // Ok starts a real update: its dfu-programmer is a recording stand-in
    // first in PATH.
    QTemporaryDir tools;
    QFile programmer(tools.filePath(QStringLiteral("dfu-programmer")));
    QVERIFY(programmer.open(QIODevice::WriteOnly));
    programmer.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '"
                     + QFile::encodeName(tools.filePath(QStringLiteral("record"))) + "'\n");
    programmer.close();
    QVERIFY(programmer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);

    // Cancel on the first old board, Ok on the second: the walk ends there.
    // Every wait below is for a state; its cap only ends a test that hangs,
    // and is generous for a loaded machine (the update runs a program).
    constexpr int StateTimeout = 60000;
    WarningAnswerer answerer({QMessageBox::Cancel, QMessageBox::Ok});
    QenM5 *window = makeWindow();
    ConnectionManager *manager = ConnectionManager::Instance();
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 4, StateTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.texts.size() >= 2 && !DefaultWidget::updating, StateTimeout);
    QFile record(tools.filePath(QStringLiteral("record")));
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(), QByteArray("at90usb1287 flash ./hex/CorvoFirmware_300.hex\n"));
    qputenv("PATH", path);

    QList<int> oldBoards;
    for (int i = 0; i < models.size(); ++i) {
        if (firmware.at(i) < 300)
            oldBoards.append(models.at(i)->boardId());
    }
    std::sort(oldBoards.begin(), oldBoards.end());
    QCOMPARE(oldBoards.size(), 3);
    QCOMPARE(answerer.texts.mid(0, 2), QStringList({warning(oldBoards.at(0)), warning(oldBoards.at(1))}));
    // Ok shows the overview, which runs the update; the updated board comes
    // back as its AVR bootloader (the emulated board stays in it), so the
    // device count stays 4.
    QVERIFY(qobject_cast<DefaultWidget *>(currentPage()));

    // Later checks warn about the board not yet compared, and only about it.
    QMetaObject::invokeMethod(window, "checkFirmware", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.size(), 3, StateTimeout);
    QCOMPARE(answerer.texts.last(), warning(oldBoards.at(2)));
    emit manager->updated();
    window->hide();
    window->show();
    // The checks these queue have run once a call queued after them has: a
    // warning among them would have been answered (and recorded) by then.
    bool checksDone = false;
    QMetaObject::invokeMethod(window, [&checksDone] { checksDone = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(checksDone, StateTimeout);
    QCOMPARE(answerer.texts.size(), 3);

    // A board found again is a new board object: it is compared again.
    const int lastIndex = firmware.indexOf(100);
    models.at(lastIndex)->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 3, StateTimeout);
    models.at(lastIndex)->plugIn("QENM5-FW3");
    QTRY_COMPARE_WITH_TIMEOUT(manager->numberOfConnectedDevices(), 4, StateTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.size(), 4, StateTimeout);
    QCOMPARE(answerer.texts.last(), warning(models.at(lastIndex)->boardId()));

    m_window.reset();
    usbemu::reset();
}

void tst_MainWindow::boardFoundDuringWarningIsCompared()
{
    QVERIFY(QDir().mkpath(QStringLiteral("hex")));
    {
        QFile file(QStringLiteral("hex/CorvoFirmware_300.hex"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto first = usbemu::MotherboardModel::create();
    first->setFirmwareId(100);
    first->plugIn("QENM5-OPEN-1");

    // The second old board arrives while the first one's warning is open:
    // the check its arrival asks for cannot run then, and is made up once
    // the warning is answered.
    auto second = usbemu::MotherboardModel::create();
    second->setFirmwareId(100);
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    bool plugged = false;
    int updates = 0;
    QObject updateCounter;
    catcher.onBox = [&](QMessageBox *) {
        if (plugged)
            return false;
        plugged = true;
        ConnectionManager *manager = ConnectionManager::Instance();
        // Queued like the window's own connection and made after it: once
        // this one has counted the second board's update, the window has
        // had its check for it.
        connect(manager, &ConnectionManager::updated, &updateCounter, [&updates] { ++updates; },
                Qt::QueuedConnection);
        second->plugIn("QENM5-OPEN-2");
        // A board that does not come shows as a missing second warning.
        if (!QTest::qWaitFor([&] { return manager->numberOfConnectedDevices() == 2 && updates > 0; }, 60000))
            qWarning("the second board was not announced");
        return false;
    };
    // A failure here leaves no window or boards to the tests after it.
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    makeWindow();
    QTRY_COMPARE_WITH_TIMEOUT(catcher.boxes.size(), 2, 60000);
    QStringList texts;
    for (const DialogCatcher::Seen &box : qAsConst(catcher.boxes))
        texts.append(box.title + QStringLiteral("|") + box.text);
    QCOMPARE(texts, QStringList({warning(first->boardId()), warning(second->boardId())}));
}

void tst_MainWindow::defaultSettingsModeChecksFirmware()
{
    FirmwareUpdate update;
    if (QTest::currentTestFailed())
        return;
    const overview::Programmer &programmer = update.programmer;

    // A board plugged in while the window is open is checked as well.
    WarningAnswerer answerer({QMessageBox::Ok});
    makeWindow(true);
    QVERIFY(qobject_cast<FlashDefaultSettings *>(currentPage()));
    auto old = usbemu::MotherboardModel::create();
    old->setFirmwareId(100);
    old->plugIn("QENM5-DEFAULT-OLD");
    QTRY_COMPARE(answerer.texts.size(), 1);
    QTRY_COMPARE(ConnectionManager::Instance()->numberOfConnectedDevices(), 1);
    QCOMPARE(answerer.texts.first(), warning(old->boardId()));

    // Ok runs the update; afterwards the window shows its own page again.
    QTRY_VERIFY(!programmer.record().isEmpty() && !DefaultWidget::updating);
    QCOMPARE(programmer.record().value(0), QStringLiteral("at90usb1287 flash ./hex/CorvoFirmware_300.hex"));
    QTRY_VERIFY(qobject_cast<FlashDefaultSettings *>(currentPage()));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Corvo Studio - DEFAULT SETTINGS MODE"));

    m_window.reset();
    usbemu::reset();
}

// In default-settings mode, a board with old firmware arrives while the
// page's run goes on; the user answers the warning with Ok.
// The window gives the overview the page's place while the run's progress
// dialog is the modal widget; a progress dialog runs no event loop of its
// own, so the page goes once control is back in the program's loop, as a
// page left outside any dialog's loop does. After the update the window
// shows a page of its own again.
void tst_MainWindow::defaultSettingsPageLeftDuringItsRunGoes()
{
    FirmwareUpdate update;
    if (QTest::currentTestFailed())
        return;
    const overview::Programmer &programmer = update.programmer;

    auto own = usedQenL3Board(25);
    own->setFirmwareId(300);
    auto old = usbemu::MotherboardModel::create();
    old->setFirmwareId(100);
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    QVERIFY(startDefaultSettings({own}));
    const QPointer<BaseWidget> page = currentPage();
    QVERIFY(qobject_cast<FlashDefaultSettings *>(page));

    // The chip's reads answer late, within the host's time-out: the run
    // goes on for seconds, and the user answers the warning while its
    // progress dialog shows.
    own->setAnswerDelay(0x2D, 50);
    auto quicken = qScopeGuard([own] { own->clearAnswerFaults(); });
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    QPointer<QProgressDialog> progress;
    catcher.onProgressShown = [&progress](QProgressDialog *dialog) { progress = dialog; };
    // The run's progress dialog, modal under the warning, when the user
    // answers.
    QString progressAtTheAnswer;
    catcher.onBox = [&](QMessageBox *) {
        progressAtTheAnswer = progress && progress->isVisible() && progress->isModal() ? progress->windowTitle()
                                                                                      : QStringLiteral("none");
        return false;
    };
    inEventLoop([&] {
        QCOMPARE(DialogCatcher::clickOn(page->findChild<QPushButton *>(QStringLiteral("programButton"))), QString());
        QVERIFY(progress && progress->isVisible());
        old->plugIn("QENM5-DEFAULT-OLD");
        // The update runs, and the window shows its own page again.
        QVERIFY(QTest::qWaitFor([&] {
            return !catcher.boxes.isEmpty() && !programmer.record().isEmpty() && !DefaultWidget::updating
                   && qobject_cast<FlashDefaultSettings *>(currentPage()) && currentPage() != page;
        }, 20000));
        // The page left goes, and its progress dialog with it.
        QTRY_VERIFY_WITH_TIMEOUT(!page, 5000);
        QVERIFY(!progress);
    });
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Upgrade firmware"));
    QVERIFY2(progressAtTheAnswer.endsWith(QLatin1String("hexfile")), qPrintable(progressAtTheAnswer));
}

void tst_MainWindow::defaultSettingsPageLeftInsideItsBoxGoesAfterIt_data()
{
    // Whether, after the update, a second board with old firmware arrives
    // while the result box is still open: its warning opens over the box,
    // and the user waits a little before answering Cancel.
    QTest::addColumn<bool>("secondWarning");
    QTest::newRow("the box stays open while the update runs") << false;
    QTest::newRow("another warning opens over the box") << true;
}

// In default-settings mode, the run ends with its box "Programming done".
// While the box is open, a board with old firmware arrives; the user
// answers the warning with Ok, and the window gives the overview the page's
// place and runs the update; afterwards it shows a page of its own again.
// The page left from inside its box stays, hidden, for as long as its box
// is open, also while a dialog opened over the box runs; it goes once the
// box has returned.
void tst_MainWindow::defaultSettingsPageLeftInsideItsBoxGoesAfterIt()
{
    QFETCH(bool, secondWarning);
    FirmwareUpdate update;
    if (QTest::currentTestFailed())
        return;
    const overview::Programmer &programmer = update.programmer;

    auto own = usedQenL3Board(25);
    own->setFirmwareId(300);
    auto firstOld = usbemu::MotherboardModel::create();
    firstOld->setFirmwareId(100);
    auto secondOld = usbemu::MotherboardModel::create();
    secondOld->setFirmwareId(100);
    auto cleanup = qScopeGuard([this] { closeWindowAndBus(); });
    QVERIFY(startDefaultSettings({own}));
    const QPointer<BaseWidget> page = currentPage();
    QVERIFY(qobject_cast<FlashDefaultSettings *>(page));

    // What the test saw, in order, while the result box was open.
    QStringList seen;
    DeletionHold hold(page);
    const auto pageState = [&page, &hold] {
        return !page ? QStringLiteral("page gone")
                     : hold.held > 0 ? QStringLiteral("page deleted") : QStringLiteral("page kept");
    };
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    catcher.onBox = [&](QMessageBox *box) {
        if (box->windowTitle() != QLatin1String("Programming done"))
            return false;
        hold.holding = true;
        // This catcher answers no dialog while it is here: another one
        // answers the warnings, and leaves the result box to the user.
        DialogCatcher warnings;
        int warningsShown = 0;
        warnings.onBox = [&](QMessageBox *warning) {
            if (warning->windowTitle() != QLatin1String("Upgrade firmware"))
                return true;
            if (++warningsShown == 1)
                return false;
            // A few of the window's looks at its left pages go by.
            QTest::qWait(300);
            seen << QStringLiteral("second warning open, ") + pageState();
            return DialogCatcher::clickOn(warning->button(QMessageBox::Cancel)).isEmpty();
        };
        warnings.answer = QMessageBox::Ok;
        firstOld->plugIn("QENM5-INSIDE-OLD-1");
        if (!QTest::qWaitFor([&] {
                return warningsShown == 1 && !programmer.record().isEmpty() && !DefaultWidget::updating
                       && currentPage() != page && qobject_cast<FlashDefaultSettings *>(currentPage());
            }, 20000))
            seen << QStringLiteral("the update did not run");
        // A few of the window's looks at its left pages go by.
        QTest::qWait(300);
        seen << QStringLiteral("updated, ") + pageState()
             << (page && page->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        if (secondWarning) {
            secondOld->plugIn("QENM5-INSIDE-OLD-2");
            // Answered, the warning has gone and the result box is on top
            // again.
            if (!QTest::qWaitFor([&] {
                    return warningsShown == 2 && QApplication::activeModalWidget() == box;
                }, 20000))
                seen << QStringLiteral("no second warning");
        }
        seen << QStringLiteral("box closes, ") + pageState();
        hold.holding = false;
        return false;
    };
    QVERIFY(clickProgram(catcher));
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Programming done"));
    QStringList expected = {"updated, page kept", "hidden"};
    if (secondWarning)
        expected << "second warning open, page kept";
    expected << "box closes, page kept";
    QCOMPARE(seen.join(QStringLiteral("; ")), expected.join(QStringLiteral("; ")));
    // Once the box has returned, the page goes.
    QTRY_VERIFY(!page);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
