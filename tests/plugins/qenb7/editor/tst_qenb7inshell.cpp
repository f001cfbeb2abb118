// The QenB7 plug-in inside the GUI program: the plug-in library in the
// shell's plug-in host beside the other plug-ins, its items of the feature
// tree opening its four pages in the main window, its menus, and its help
// pages among those of the other deliverables; the estimate of a profile
// with pipes on its current-consumption tab; the Direct Test Mode page's
// board list, whenever a board arrives, and its Program with no board listed.
#include "basewidget.h"
#include "boardnotconnected.h"
#include "chipwrites.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "deviceview.h"
#include "dialogcatcher.h"
#include "evaluationview.h"
#include "motherboardmodel.h"
#include "pagemoment.h"
#include "pluginhelpers.h"
#include "qenl3chip.h"
#include "qenm5.h"
#include "usbemulator.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QMenuBar>
#include <QPluginLoader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// Module ids: a QenB2 runs the Direct Test Mode firmware, a QenL3 does not.
constexpr uint8_t QenB2Id = 125;
constexpr uint8_t QenL3Id = 24;

std::shared_ptr<usbemu::MotherboardModel> motherboard(uint8_t moduleId, int lateMs = 0)
{
    auto model = usbemu::MotherboardModel::create();
    model->setHardwareIds(0, moduleId, 0);
    model->setVoltage(33);
    qenl3chip::makeFactoryFresh(model->chip(0));
    // The identification (command 0x03) answers late, within the host's
    // time-out.
    if (lateMs > 0)
        model->setAnswerDelay(0x03, lateMs);
    return model;
}

} // namespace

class tst_Qenb7InShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesOfTheFeatureTree();
    void helpPagesBesideTheOthers();
    void currentTabShowsTheEstimate();
    void dtmPageListsABoardArrivingWhileItIsMade_data();
    void dtmPageListsABoardArrivingWhileItIsMade();
    void dtmProgramWithNoBoardListed();

private:
    // Asks for a new Direct Test Mode page as its feature tree item does and
    // gives the page shown.
    QWidget *showDtmPage();
    QStringList dtmBoards() const;
    // The device tree's motherboard items.
    QStringList deviceTreeBoards() const;

    QenM5 *window = nullptr;
    QTemporaryDir workFolder;
    QString savedFolder;
};

void tst_Qenb7InShell::initTestCase()
{
    // Board ids are given afresh (the first motherboard gets id 0), and the
    // Direct Test Mode page finds its firmware in the working folder.
    qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
              QStringLiteral("Corvo dll")).clear();
    savedFolder = QDir::currentPath();
    QVERIFY(workFolder.isValid());
    QVERIFY(QDir::setCurrent(workFolder.path()));
    QVERIFY(QDir().mkpath(QStringLiteral("hex")));
    QVERIFY(QFile::copy(QStringLiteral(DTM_FIRMWARE), QStringLiteral("hex/set_in_test_mode.hex")));
    // The other plug-ins first: their help pages share the one resource
    // tree of the process with this plug-in's.
    for (const char *path : {PROGRAM_PLUGIN_PATH, FETEST_PLUGIN_PATH, QENB7_PLUGIN_PATH}) {
        QPluginLoader loader(QString::fromLocal8Bit(path));
        QVERIFY2(loader.load(), qPrintable(loader.errorString()));
        auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
        QVERIFY(root);
        WidgetFactory::registerPlugin(root);
    }
    window = new QenM5(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_Qenb7InShell::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
    usbemu::reset();
    QDir::setCurrent(savedFolder);
}

QWidget *tst_Qenb7InShell::showDtmPage()
{
    auto *features = window->findChild<EvaluationView *>();
    const QTreeWidgetItem *item = features->rootItem(4)->child(3);
    WidgetSignalBridge::instance()->emitWidgetChange(item->data(0, WidgetTypeRole).toInt(),
                                                     item->data(0, BoardIdRole).toInt(),
                                                     item->data(0, SubIdRole).toInt());
    QWidget *page = qobject_cast<QScrollArea *>(window->centralWidget())->widget();
    return className(page) == QLatin1String("DTMWidget") ? page : nullptr;
}

QStringList tst_Qenb7InShell::dtmBoards() const
{
    QStringList boards;
    QWidget *page = qobject_cast<QScrollArea *>(window->centralWidget())->widget();
    auto *list = page ? page->findChild<QComboBox *>(QStringLiteral("programBoardSelector")) : nullptr;
    if (!list)
        return {QStringLiteral("no Direct Test Mode page")};
    for (int i = 0; i < list->count(); ++i)
        boards << list->itemText(i);
    return boards;
}

QStringList tst_Qenb7InShell::deviceTreeBoards() const
{
    QStringList boards;
    QTreeWidgetItem *root = window->findChild<DeviceView *>()->rootItem(3);
    for (int i = 0; i < root->childCount(); ++i)
        boards << root->child(i)->text(0);
    return boards;
}

void tst_Qenb7InShell::pagesOfTheFeatureTree()
{
    auto *features = window->findChild<EvaluationView *>();
    QVERIFY(features);
    QTreeWidgetItem *bluetooth = features->rootItem(4);
    QStringList items;
    for (int i = 0; i < bluetooth->childCount(); ++i)
        items << bluetooth->child(i)->text(0);
    QCOMPARE(items, QStringList({"QenB7 Configuration", "Dispatcher", "Trace Translator", "Direct Test Mode"}));

    QMenu *setupMenu = nullptr;
    for (QAction *action : window->menuBar()->actions()) {
        if (action->text() == QLatin1String("&QenB7 Setup"))
            setupMenu = action->menu();
    }
    QVERIFY(setupMenu);
    QVERIFY(!setupMenu->isEnabled());

    const QStringList pages = {"ProfileWidget", "DispatcherWidget", "uart_translator_tool", "DTMWidget"};
    const QStringList titles = {"QenB7 Configuration - Not saved", "Dispatcher - Not saved", "Trace Translator",
                                "Direct Test Mode UART interface"};
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    for (int i = 0; i < bluetooth->childCount(); ++i) {
        const QTreeWidgetItem *item = bluetooth->child(i);
        WidgetSignalBridge::instance()->emitWidgetChange(item->data(0, WidgetTypeRole).toInt(),
                                                         item->data(0, BoardIdRole).toInt(),
                                                         item->data(0, SubIdRole).toInt());
        area = qobject_cast<QScrollArea *>(window->centralWidget());
        QVERIFY(area);
        QCOMPARE(className(area->widget()), pages.at(i));
        QVERIFY(window->windowTitle().endsWith(QStringLiteral(" - ") + titles.at(i)));
        // The setup menu is live on the configuration page only.
        QCOMPARE(setupMenu->isEnabled(), i == 0);
    }

    // The same configuration page again; each Direct Test Mode request a new
    // page, the one left deleted by the shell.
    QPointer<QWidget> dtm = area->widget();
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(0)->data(0, WidgetTypeRole).toInt(), 0, 0);
    QTRY_VERIFY(!dtm);
    QWidget *profile = area->widget();
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(1)->data(0, WidgetTypeRole).toInt(), 0, 0);
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(0)->data(0, WidgetTypeRole).toInt(), 0, 0);
    QCOMPARE(area->widget(), profile);
    // Leaving it ends the page's hold on the window: nothing to save.
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(2)->data(0, WidgetTypeRole).toInt(), 0, 0);
    QVERIFY(WidgetFactory::closeCheck());
}

void tst_Qenb7InShell::helpPagesBesideTheOthers()
{
    QDirIterator pages(QStringLiteral(QENB7_HELP_DIR), {QStringLiteral("*.html")});
    QList<QByteArray> ours;
    while (pages.hasNext()) {
        pages.next();
        const QByteArray bytes = readFile(pages.filePath());
        QString stem = pages.fileName();
        stem.chop(5);
        for (const QString &url : {QStringLiteral("bluetooth/doc/") + pages.fileName(),
                                   QStringLiteral("bluetooth/doc/") + stem})
            QCOMPARE(WidgetFactory::helpResource(url).toByteArray(), bytes);
        ours << bytes;
    }
    QCOMPARE(ours.size(), 20);

    // The other deliverables' pages are still their own.
    const QStringList others = {"general/doc/index", "general/doc/commandline", "programming/doc/programming",
                                "programming/doc/board", "proprietary_fetest/doc/frontend"};
    for (const QString &url : others) {
        const QByteArray page = WidgetFactory::helpResource(url).toByteArray();
        QVERIFY2(page.contains("<html"), qPrintable(url));
        QVERIFY2(!ours.contains(page), qPrintable(url));
    }
}

void tst_Qenb7InShell::currentTabShowsTheEstimate()
{
    auto *features = window->findChild<EvaluationView *>();
    const QTreeWidgetItem *configuration = features->rootItem(4)->child(0);
    WidgetSignalBridge::instance()->emitWidgetChange(configuration->data(0, WidgetTypeRole).toInt(), 0, 0);
    // The plug-in's page base is its own copy of the class: the shell's
    // cast, not the meta-object's.
    QWidget *shown = qobject_cast<QScrollArea *>(window->centralWidget())->widget();
    QVERIFY(shown && shown->inherits("BaseWidget"));
    auto *page = static_cast<BaseWidget *>(shown);

    // A profile with a local and a remote service and a notify period.
    DialogCatcher catcher;
    catcher.fileName = QStringLiteral(QENB7_GOLDEN_DIR "/profile-1.2.xml");
    QVERIFY(page->open());
    QCOMPARE(catcher.boxes.size(), 0);

    auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("settingsPages"));
    QWidget *current = page->findChild<QWidget *>(QStringLiteral("currentApplicationWidget"));
    QVERIFY(tabs && current);
    int tab = 0;
    while (tab < tabs->count() && !tabs->widget(tab)->isAncestorOf(current))
        ++tab;
    QVERIFY(tab < tabs->count());
    tabs->setCurrentIndex(tab);

    auto *total = current->findChild<QLabel *>(QStringLiteral("totalAverageCurrent"));
    QTRY_VERIFY_WITH_TIMEOUT(total->text().endsWith(QStringLiteral(" \u00B5A")), 120000);
    bool number = false;
    total->text().chopped(3).toDouble(&number);
    QVERIFY2(number, qPrintable(total->text()));
    QVERIFY(current->findChild<QLabel *>(QStringLiteral("batteryLifeTimeYearsLabel"))->text().toDouble() > 0);
}

void tst_Qenb7InShell::dtmPageListsABoardArrivingWhileItIsMade_data()
{
    addBoardArrivalRows();
}

void tst_Qenb7InShell::dtmPageListsABoardArrivingWhileItIsMade()
{
    QFETCH(bool, identifiedThen);
    QFETCH(int, lateMs);
    ConnectionManager *manager = ConnectionManager::Instance();
    BoardAnnouncements announcements(manager);
    auto model = motherboard(QenB2Id, lateMs);
    auto unplug = [&] {
        model->unplug();
        return QTest::qWaitFor([&] { return manager->numberOfConnectedDevices() == 0; }, 20000);
    };
    auto cleanup = qScopeGuard([&] { unplug(); });

    // One new page per moment: the board is there before the page is asked
    // for (moment -1), or it arrives at an event of the page's making, from
    // its construction through its binding to its first showing.
    int moment = -1;
    for (;; ++moment) {
        QVERIFY(moment < 1000);
        if (moment < 0) {
            model->plugIn("QENM5-DTM");
            QTRY_COMPARE(manager->numberOfConnectedDevices(), 1);
        }
        bool announced = true;
        PageMoment arrival("DTMWidget", moment, [&] {
            model->plugIn("QENM5-DTM");
            if (identifiedThen)
                announced = announcements.waitFor(1);
        });
        QVERIFY(showDtmPage());
        QTest::qWait(20);
        if (moment >= 0 && !arrival.reached())
            break;
        QVERIFY(announced);
        QTRY_COMPARE(manager->numberOfConnectedDevices(), 1);
        const QString board = QStringLiteral("Board %1").arg(model->boardId());
        QTRY_VERIFY2(dtmBoards() == QStringList({board}),
                     qPrintable(QStringLiteral("arrived at event %1 of the page: %2").arg(moment).arg(dtmBoards().join(QStringLiteral(", ")))));
        QTRY_COMPARE(deviceTreeBoards(), QStringList({board}));
        QVERIFY(unplug());
        QTRY_COMPARE(dtmBoards(), QStringList());
        QTRY_COMPARE(deviceTreeBoards(), QStringList());
    }
    QVERIFY2(moment > 10, qPrintable(QString::number(moment)));

    // The page shown goes on following the boards that come and go.
    auto second = motherboard(QenB2Id, lateMs);
    model->plugIn("QENM5-DTM");
    second->plugIn("QENM5-DTM2");
    QTRY_COMPARE(manager->numberOfConnectedDevices(), 2);
    QTRY_COMPARE(dtmBoards(), QStringList({QStringLiteral("Board %1").arg(model->boardId()),
                                           QStringLiteral("Board %1").arg(second->boardId())}));
    second->unplug();
    QTRY_COMPARE(dtmBoards(), QStringList({QStringLiteral("Board %1").arg(model->boardId())}));
}

void tst_Qenb7InShell::dtmProgramWithNoBoardListed()
{
    // Board 0 carries a QenL3: the page lists no board for its firmware.
    ConnectionManager *manager = ConnectionManager::Instance();
    auto model = motherboard(QenL3Id);
    model->plugIn("QENM5-DTM");
    auto unplug = [&] {
        model->unplug();
        return QTest::qWaitFor([&] { return manager->numberOfConnectedDevices() == 0; }, 20000);
    };
    auto cleanup = qScopeGuard([&] { unplug(); });
    QTRY_COMPARE(manager->numberOfConnectedDevices(), 1);
    QTRY_VERIFY(manager->getBoardByID(0));
    QCOMPARE(int(model->boardId()), 0);
    QWidget *page = showDtmPage();
    QVERIFY(page);
    QTRY_COMPARE(deviceTreeBoards(), QStringList({"Board 0"}));
    QCOMPARE(dtmBoards(), QStringList());

    BoardNotConnectedCatcher dialogs;
    QSignalSpy log(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    const usbemu::Bytes infopage = model->chip(0).infopage(0, 0x26);
    model->clearCommands();

    // Nothing listed, nothing chosen: the user is told, and no board is
    // programmed.
    QCOMPARE(DialogCatcher::clickOn(page->findChild<QPushButton *>(QStringLiteral("programButton"))), QString());
    QTest::qWait(300);
    QCOMPARE(dialogs.seen(), BoardNotConnectedCatcher::boxAlone());
    QCOMPARE(log.count(), 0);
    QCOMPARE(chipWrites(*model), QStringList());
    QCOMPARE(model->chip(0).infopage(0, 0x26), infopage);
    QCOMPARE(model->chip(0).flash(0, 16), usbemu::Bytes(16, 0xFF));
}

QTEST_MAIN(tst_Qenb7InShell)
#include "tst_qenb7inshell.moc"
