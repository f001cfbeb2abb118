// The QenB7 plug-in inside the GUI program: the plug-in library in the
// shell's plug-in host beside the other plug-ins, its items of the feature
// tree opening its four pages in the main window, its menus, and its help
// pages among those of the other deliverables; the estimate of a profile
// with pipes on its current-consumption tab; the Direct Test Mode page's
// board list, whenever a board arrives and while boards come and go, its
// Program with no board listed, its Program ending on the board it began
// on, and a Program cancelled and pressed again.
#include "basewidget.h"
#include "boardleaving.h"
#include "boardnotconnected.h"
#include "chipwrites.h"
#include "comboboxchoice.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "deviceview.h"
#include "dialogcatcher.h"
#include "evaluationview.h"
#include "motherboard.h"
#include "motherboardmodel.h"
#include "pagemoment.h"
#include "pluginhelpers.h"
#include "qenl3chip.h"
#include "qenm5.h"
#include "qenmodule.h"
#include "updatesheard.h"
#include "usbemulator.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QMenuBar>
#include <QPluginLoader>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSemaphore>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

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

// A motherboard with a QenB2 module, plugged in and out as a user does; each
// wait ends once the board library lists the board, or has let it go.
struct DtmBoard
{
    std::shared_ptr<usbemu::MotherboardModel> model = motherboard(QenB2Id);
    std::string serial;
    int id = -1;

    // With a fresh chip.
    bool plugIn()
    {
        qenl3chip::makeFactoryFresh(model->chip(0));
        model->chip(0).setFailingAddress(-1);
        model->plugIn(serial);
        ConnectionManager::Instance()->update();
        if (!QTest::qWaitFor([this] { return find() != nullptr; }, 20000))
            return false;
        id = find()->getBoardID();
        return true;
    }

    bool unplug()
    {
        const QPointer<Connectable> gone = find();
        model->unplug();
        ConnectionManager::Instance()->update();
        return QTest::qWaitFor([&] { return !gone && !find(); }, 20000);
    }

    Connectable *find() const
    {
        return ConnectionManager::Instance()->getBoardBySerialNumber(QByteArray::fromStdString(serial));
    }

    QString name() const { return QStringLiteral("Board %1").arg(id); }
};

// What each board but `except` received since its commands were last
// cleared: "<name>: <command bytes>", for those that received any. The
// device tree of the programming plug-in reads every board's hardware ids
// (0x03) whenever the board list changes; those reads are left out.
QString commandsOfOthers(const QList<DtmBoard *> &boards, const DtmBoard *except)
{
    QStringList received;
    for (const DtmBoard *board : boards) {
        if (board == except)
            continue;
        QByteArray bytes;
        for (uint8_t command : board->model->commands()) {
            if (command != 0x03)
                bytes.append(char(command));
        }
        if (!bytes.isEmpty())
            received << board->name() + QStringLiteral(": ") + QString::fromLatin1(bytes.toHex(' '));
    }
    return received.join(QStringLiteral("; "));
}

// The Direct Test Mode firmware as a chip with `size` bytes of flash holds
// it once programmed: the file's data records over erased flash. Empty when
// the file cannot be read, holds a record of another kind or data beyond
// the flash.
usbemu::Bytes firmwareImage(size_t size)
{
    QFile file(QStringLiteral(DTM_FIRMWARE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    usbemu::Bytes image(size, 0xFF);
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray record = QByteArray::fromHex(line.trimmed().mid(1));
        if (record.size() < 5)
            continue;
        const int type = uchar(record.at(3));
        if (type == 1)
            return image;
        const size_t address = size_t(uchar(record.at(1))) << 8 | uchar(record.at(2));
        const int length = uchar(record.at(0));
        if (type != 0 || record.size() < 5 + length || address + size_t(length) > size)
            return {};
        for (int i = 0; i < length; ++i)
            image[address + size_t(i)] = uchar(record.at(4 + i));
    }
    return {};
}

// The message boxes the catcher answered, "<title>|<text>".
QStringList boxesSeen(const DialogCatcher &catcher)
{
    QStringList boxes;
    for (const DialogCatcher::Seen &seen : catcher.boxes)
        boxes << seen.title + QLatin1Char('|') + seen.text;
    return boxes;
}

// Holds the board's thread, and with it the operation it runs on a chip
// module, at two moments of one operation, each time until the test lets it
// go (ten seconds at most): once the operation has reported progress, after
// the receivers of that report connected before arm() got it queued (the
// user sees the bar move), and once the operation has ended, before its
// report is queued to the receivers connected after the hold was made. The
// operation held is the first to report progress after arm().
class OperationHold
{
public:
    enum Moment { Underway, Ended };

    explicit OperationHold(QenModule *module)
        : module(module)
    {
        const std::shared_ptr<State> shared = state;
        done = QObject::connect(module, &QenModule::operationDone,
                                [shared](quint32, quint32) { shared->hold(Ended, -1); });
    }

    ~OperationHold()
    {
        QObject::disconnect(progress);
        QObject::disconnect(done);
        state->armed = -1;
        state->letGo.release(2);
    }

    void arm()
    {
        const std::shared_ptr<State> shared = state;
        progress = QObject::connect(module, &QenModule::progressUpdate, [shared](int percent) {
            if (percent >= 1)
                shared->hold(Underway, Ended);
        });
        state->armed = Underway;
    }

    // Whether the board is held at that moment within the time-out.
    bool waitFor(Moment moment)
    {
        return QTest::qWaitFor([this, moment] { return state->holding == moment; }, 20000);
    }

    void letGo()
    {
        state->holding = -1;
        state->letGo.release();
    }

    // Whether a hold ended at its time-out rather than by letGo().
    bool timedOut() const { return state->timedOut; }

private:
    struct State
    {
        std::atomic<int> armed{-1};
        std::atomic<int> holding{-1};
        std::atomic<bool> timedOut{false};
        QSemaphore letGo;

        // On the board's thread.
        void hold(int moment, int next)
        {
            int expected = moment;
            if (!armed.compare_exchange_strong(expected, next))
                return;
            holding = moment;
            if (!letGo.tryAcquire(1, 10000))
                timedOut = true;
        }
    };

    QenModule *module;
    std::shared_ptr<State> state = std::make_shared<State>();
    QMetaObject::Connection progress;
    QMetaObject::Connection done;
};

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
    void dtmProgrammingEndsOnItsBoard_data();
    void dtmProgrammingEndsOnItsBoard();
    void dtmCancelThenProgramAgain_data();
    void dtmCancelThenProgramAgain();
    void dtmChoiceWhileBoardsComeAndGo_data();
    void dtmChoiceWhileBoardsComeAndGo();
    void dtmOpenListKeepsItsRows_data();
    void dtmOpenListKeepsItsRows();

private:
    // Asks for a new Direct Test Mode page as its feature tree item does and
    // gives the page shown.
    QWidget *showDtmPage();
    QStringList dtmBoards() const;
    // The device tree's motherboard items.
    QStringList deviceTreeBoards() const;
    // Boards 0 to 2 of choiceBoards plugged in, a Direct Test Mode page shown
    // that lists them, and the second chosen with the mouse.
    QWidget *dtmPageWithSecondBoardChosen();
    QComboBox *dtmList() const;
    QList<DtmBoard *> allDtmBoards();
    // Program clicked as the user clicks it, and the end of the programming
    // (or of its refusal) in the page's log, recorded from `log`.
    bool program(QWidget *page, const QSignalSpy &log);
    // The page's log lines since `from`, "<level> <text>".
    static QStringList logLines(const QSignalSpy &log, int from = 0);

    QenM5 *window = nullptr;
    // Three boards for the Direct Test Mode firmware, and a fourth that
    // arrives in some tests.
    DtmBoard choiceBoards[4];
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
    for (int i = 0; i < 4; ++i)
        choiceBoards[i].serial = "QENM5-DTM-CHOICE-" + std::to_string(i);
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

QComboBox *tst_Qenb7InShell::dtmList() const
{
    QWidget *page = qobject_cast<QScrollArea *>(window->centralWidget())->widget();
    return page ? page->findChild<QComboBox *>(QStringLiteral("programBoardSelector")) : nullptr;
}

QList<DtmBoard *> tst_Qenb7InShell::allDtmBoards()
{
    QList<DtmBoard *> boards;
    for (DtmBoard &board : choiceBoards)
        boards << &board;
    return boards;
}

QWidget *tst_Qenb7InShell::dtmPageWithSecondBoardChosen()
{
    for (int i = 0; i < 3; ++i) {
        if (!choiceBoards[i].find() && !choiceBoards[i].plugIn())
            return nullptr;
    }
    QWidget *page = showDtmPage();
    const QStringList three{choiceBoards[0].name(), choiceBoards[1].name(), choiceBoards[2].name()};
    if (!page || !QTest::qWaitFor([&] { return dtmBoards() == three; }, 20000)
        || !comboboxchoice::chooseWithMouse(dtmList(), 1))
        return nullptr;
    return page;
}

bool tst_Qenb7InShell::program(QWidget *page, const QSignalSpy &log)
{
    const int before = log.count();
    if (!DialogCatcher::clickOn(page->findChild<QPushButton *>(QStringLiteral("programButton"))).isEmpty())
        return false;
    return QTest::qWaitFor([&] {
        const QStringList lines = logLines(log, before);
        return lines.contains(QStringLiteral("1 DTM selector is now programmed onto the device."))
               || lines.contains(QStringLiteral("2 Programming the DTM selector firmware went wrong"));
    }, 20000);
}

QStringList tst_Qenb7InShell::logLines(const QSignalSpy &log, int from)
{
    QStringList lines;
    for (int i = from; i < log.count(); ++i)
        lines << QStringLiteral("%1 %2").arg(log.at(i).at(0).toInt()).arg(log.at(i).at(1).toString());
    return lines;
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
        // Nothing was chosen on the page: the first board listed is current.
        QCOMPARE(dtmList()->currentText(), board);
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

void tst_Qenb7InShell::dtmProgrammingEndsOnItsBoard_data()
{
    // The chosen board leaves once it received the first command of the step
    // whose progress dialog has that title, or while the box of that title
    // is open.
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("box");

    QTest::newRow("during the compare") << "Checking hexfile" << QString();
    QTest::newRow("during the program") << "Programming hexfile" << QString();
    QTest::newRow("during the verify") << "Verifying hexfile" << QString();
    // The chip refuses a write: the box reports it, and the board leaves
    // while it is open.
    QTest::newRow("while the failure box is open") << QString() << "Programming failed";
}

// The user chooses the second of three boards and clicks Program; that board
// leaves at a moment of the programming. The page reports the failure as
// ever, and no other board hears anything from the click on.
void tst_Qenb7InShell::dtmProgrammingEndsOnItsBoard()
{
    QFETCH(QString, progress);
    QFETCH(QString, box);
    auto cleanup = qScopeGuard([this] {
        for (DtmBoard &board : choiceBoards)
            board.unplug();
    });
    QWidget *page = dtmPageWithSecondBoardChosen();
    QVERIFY(page);
    DtmBoard &chosen = choiceBoards[1];
    QCOMPARE(dtmList()->currentText(), chosen.name());
    if (!box.isEmpty())
        chosen.model->chip(0).setFailingAddress(0x101);

    DialogCatcher catcher;
    std::atomic<bool> left{false};
    // A moment the run never reached must not come in a later test.
    auto forgetMoment = qScopeGuard([&chosen] { chosen.model->afterCommands(0, nullptr); });
    catcher.onProgressShown = boardleaving::leaveDuring(progress, chosen.model, 1, [&left] { left = true; });
    catcher.onDialog = [&](QDialog *dialog) {
        if (dialog->windowTitle() == box) {
            QVERIFY(chosen.unplug());
            left = true;
        }
        dialog->reject();
    };
    QSignalSpy log(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (DtmBoard &board : choiceBoards)
        board.model->clearCommands();

    QVERIFY(program(page, log));
    QVERIFY(left);
    QTRY_VERIFY(!chosen.find());
    QStringList boxes;
    for (const DialogCatcher::Seen &seen : qAsConst(catcher.boxes))
        boxes << seen.title + QLatin1Char('|') + seen.text;
    QCOMPARE(boxes, QStringList({"Programming failed|Programming the DTM selector firmware went wrong"}));
    // Whether the compare's report or the board's leaving reaches the page
    // first: the program step may have begun on the board that has gone.
    QStringList lines = logLines(log);
    if (progress == QLatin1String("Checking hexfile"))
        lines.removeAll(QStringLiteral("1 Programming the DTM selector firmware"));
    QStringList expected{"1 Checking HEX file", "1 Programming the DTM selector firmware",
                         "2 Programming the DTM selector firmware went wrong"};
    if (progress == QLatin1String("Checking hexfile"))
        expected.removeAt(1);
    QCOMPARE(lines, expected);
    QCOMPARE(commandsOfOthers(allDtmBoards(), &chosen), QString());
    // The list names no board in its place.
    QTRY_COMPARE(dtmBoards(), QStringList({choiceBoards[0].name(), choiceBoards[2].name()}));
    QCOMPARE(dtmList()->currentIndex(), -1);
}

void tst_Qenb7InShell::dtmCancelThenProgramAgain_data()
{
    // The progress dialog on which the user presses Cancel, whether the chip
    // holds the firmware already, and the log lines of the cancelled run.
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("firmwareOnChip");
    QTest::addColumn<QStringList>("lines");

    const QString checking = QStringLiteral("1 Checking HEX file");
    const QString programming = QStringLiteral("1 Programming the DTM selector firmware");
    const QString programmed = QStringLiteral("1 DTM selector is now programmed onto the device.");
    const QString canceled = QStringLiteral("1 User canceled the operation");
    QTest::newRow("during the compare: forgotten")
        << "Checking hexfile" << false << QStringList({checking, programming, programmed});
    QTest::newRow("during programming: forgotten")
        << "Programming hexfile" << false << QStringList({checking, programming, programmed});
    QTest::newRow("during the verify: the run ends")
        << "Verifying hexfile" << false << QStringList({checking, programming, canceled});
    QTest::newRow("during the compare, the firmware on the chip: the run ends")
        << "Checking hexfile" << true << QStringList({checking, canceled});
}

// The user chooses a board, clicks Program and, once the bar moves, Cancel.
// The operation under way goes on to its end, and its dialog stays on show,
// its Cancel greyed, keeping the page from a new run until the operation
// has reported back. The run then ends by its own rule, with its own lines;
// a Program pressed as soon as the page takes it again runs a whole new run.
void tst_Qenb7InShell::dtmCancelThenProgramAgain()
{
    QFETCH(QString, step);
    QFETCH(bool, firmwareOnChip);
    QFETCH(QStringList, lines);
    const QString checking = QStringLiteral("1 Checking HEX file");
    const QString programmed = QStringLiteral("1 DTM selector is now programmed onto the device.");
    const bool programs = lines.contains(QStringLiteral("1 Programming the DTM selector firmware"));
    const bool succeeds = lines.last() == programmed;
    // The catcher outlives the boards: a run may still end, and show its
    // box, while they leave.
    DialogCatcher catcher;
    auto cleanup = qScopeGuard([this, &catcher] {
        catcher.onProgressShown = nullptr;
        for (DtmBoard &board : choiceBoards) {
            board.model->clearAnswerFaults();
            board.unplug();
        }
        // A run that outlived a failed check ends with its board, not in
        // the next test.
        if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 20000))
            qWarning("a dialog of the run is still open");
    });
    QWidget *page = dtmPageWithSecondBoardChosen();
    QVERIFY(page);
    DtmBoard &chosen = choiceBoards[1];
    QCOMPARE(dtmList()->currentText(), chosen.name());
    auto *programButton = page->findChild<QPushButton *>(QStringLiteral("programButton"));
    QVERIFY(programButton);

    usbemu::EmulatedChip &chip = chosen.model->chip(0);
    const usbemu::Bytes firmware = firmwareImage(chip.flashSize());
    QVERIFY(!firmware.empty());
    if (firmwareOnChip)
        chip.loadFlash(0, firmware);
    const usbemu::Bytes flashBefore = chip.flash(0, chip.flashSize());
    const usbemu::Bytes infopageBefore = chip.infopage(0, chip.infopageSize());
    // Each flash record read is answered a little late: a compare or a
    // verify takes seconds.
    chosen.model->setAnswerDelay(0x2D, 3);

    auto *board = qobject_cast<MotherBoard *>(chosen.find());
    QVERIFY(board && board->getModule(0));
    OperationHold hold(board->getModule(0));
    QPointer<QProgressDialog> dialog;
    bool armed = false;
    catcher.onProgressShown = [&](QProgressDialog *shown) {
        if (!armed && shown->windowTitle() == step) {
            armed = true;
            dialog = shown;
            hold.arm();
        }
    };
    QSignalSpy log(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (DtmBoard &each : choiceBoards)
        each.model->clearCommands();

    QCOMPARE(DialogCatcher::clickOn(programButton), QString());
    QVERIFY(hold.waitFor(OperationHold::Underway));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->value() >= 1);
    const QStringList linesBefore = logLines(log);
    const QStringList titlesBefore = catcher.progressTitles;
    const size_t commandsBefore = chosen.model->commands().size();

    // Right after the cancel the dialog is still the modal one, greyed; the
    // user's Program is refused, and one that reaches the page by another
    // road starts nothing.
    QPushButton *cancelButton = dialog->findChild<QPushButton *>();
    QVERIFY(cancelButton);
    QCOMPARE(DialogCatcher::clickOn(cancelButton), QString());
    QCOMPARE(QApplication::activeModalWidget(), dialog.data());
    QVERIFY(!cancelButton->isEnabled());
    const QString refused = DialogCatcher::clickOn(programButton);
    QVERIFY2(refused.contains(QLatin1String("behind the modal")), qPrintable(refused));
    programButton->click();
    QTest::qWait(100);
    QCOMPARE(logLines(log), linesBefore);
    QCOMPARE(catcher.progressTitles, titlesBefore);
    QCOMPARE(chosen.model->commands().size(), commandsBefore);
    QCOMPARE(QApplication::activeModalWidget(), dialog.data());

    // The operation goes on to its end; the dialog stays until it has
    // reported back.
    hold.letGo();
    QVERIFY(hold.waitFor(OperationHold::Ended));
    QTest::qWait(50);
    QCOMPARE(QApplication::activeModalWidget(), dialog.data());
    QVERIFY(!cancelButton->isEnabled());
    hold.letGo();

    // The run ends: the page takes a press again.
    QVERIFY(QTest::qWaitFor([&] { return DialogCatcher::refusal(programButton).isEmpty(); }, 30000));
    QCOMPARE(logLines(log), lines);
    QCOMPARE(catcher.progressTitles,
             programs ? QStringList({"Checking hexfile", "Programming hexfile", "Verifying hexfile"})
                      : QStringList({"Checking hexfile"}));
    QCOMPARE(DialogCatcher::progressDialogsOnShow(), QStringList());
    QCOMPARE(boxesSeen(catcher), QStringList());
    if (programs) {
        QVERIFY(chip.flash(0, chip.flashSize()) == firmware);
    } else {
        QVERIFY(chip.flash(0, chip.flashSize()) == flashBefore);
        QVERIFY(chip.infopage(0, chip.infopageSize()) == infopageBefore);
        // No erase, no record written.
        for (uint8_t write : {0x13, 0x14, 0x2C})
            QCOMPARE(chosen.model->commandCount(write), 0);
    }
    QCOMPARE(chosen.model->commandCount(0x01), succeeds ? 1 : 0);
    // The run's own operations opened the flash access: the compare, and
    // the programming whose access the verify goes on with.
    QCOMPARE(chosen.model->commandCount(0x11), programs ? 2 : 1);
    QCOMPARE(commandsOfOthers(allDtmBoards(), &chosen), QString());

    // Program again at once: a whole new run, which finds the firmware on
    // the chip.
    const int linesFrom = log.count();
    const int titlesFrom = catcher.progressTitles.size();
    chosen.model->clearCommands();
    QCOMPARE(DialogCatcher::clickOn(programButton), QString());
    QVERIFY(QTest::qWaitFor([&] { return DialogCatcher::refusal(programButton).isEmpty(); }, 30000));
    QCOMPARE(logLines(log, linesFrom), QStringList({checking, programmed}));
    QCOMPARE(catcher.progressTitles.mid(titlesFrom), QStringList({"Checking hexfile"}));
    QCOMPARE(DialogCatcher::progressDialogsOnShow(), QStringList());
    QCOMPARE(boxesSeen(catcher), QStringList());
    QVERIFY(chip.flash(0, chip.flashSize()) == firmware);
    QCOMPARE(chosen.model->commandCount(0x01), 1);
    QCOMPARE(commandsOfOthers(allDtmBoards(), &chosen), QString());
    QVERIFY(!hold.timedOut());
}

void tst_Qenb7InShell::dtmChoiceWhileBoardsComeAndGo_data()
{
    // What happens after the user chose the second of three boards: a board
    // leaves or arrives ("return <n>"), the user chooses the entry of
    // another board with the mouse.
    QTest::addColumn<QStringList>("steps");
    // The board of the current entry then, which Program writes; -1: no
    // entry current, and Program shows the "Board not connected" box.
    QTest::addColumn<int>("current");

    QTest::newRow("the chosen board leaves") << QStringList({"leave 1"}) << -1;
    QTest::newRow("it comes back") << QStringList({"leave 1", "return 1"}) << 1;
    QTest::newRow("the user chose another meanwhile") << QStringList({"leave 1", "choose 2", "return 1"}) << 2;
    QTest::newRow("another board arrives") << QStringList({"leave 1", "return 3"}) << -1;
    QTest::newRow("another board arrives, then the chosen one") << QStringList({"leave 1", "return 3", "return 1"})
                                                                 << 1;
    QTest::newRow("the first board leaves too") << QStringList({"leave 1", "leave 0"}) << -1;
}

void tst_Qenb7InShell::dtmChoiceWhileBoardsComeAndGo()
{
    QFETCH(QStringList, steps);
    QFETCH(int, current);
    auto cleanup = qScopeGuard([this] {
        for (DtmBoard &board : choiceBoards)
            board.unplug();
    });
    QWidget *page = dtmPageWithSecondBoardChosen();
    QVERIFY(page);

    for (const QString &step : qAsConst(steps)) {
        DtmBoard &board = choiceBoards[step.section(QLatin1Char(' '), 1).toInt()];
        if (step.startsWith(QLatin1String("choose"))) {
            QVERIFY(comboboxchoice::chooseWithMouse(dtmList(), dtmList()->findText(board.name())));
            continue;
        }
        QVERIFY(step.startsWith(QLatin1String("leave")) ? board.unplug() : board.plugIn());
        // The page has heard of the change once its list is the manager's.
        QStringList listed;
        for (const DtmBoard &each : choiceBoards) {
            if (each.find())
                listed << each.name();
        }
        QTRY_COMPARE(dtmBoards(), listed);
    }
    QCOMPARE(qobject_cast<QScrollArea *>(window->centralWidget())->widget(), page);
    QCOMPARE(dtmList()->currentIndex() < 0 ? QString() : dtmList()->currentText(),
             current < 0 ? QString() : choiceBoards[current].name());

    BoardNotConnectedCatcher dialogs;
    QSignalSpy log(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (DtmBoard &board : choiceBoards)
        board.model->clearCommands();
    DtmBoard *programmed = current < 0 ? nullptr : &choiceBoards[current];
    if (!programmed) {
        QCOMPARE(DialogCatcher::clickOn(page->findChild<QPushButton *>(QStringLiteral("programButton"))), QString());
        QTRY_COMPARE(dialogs.seen(), BoardNotConnectedCatcher::boxAlone());
        QCOMPARE(log.count(), 0);
    } else {
        QVERIFY(program(page, log));
        QCOMPARE(logLines(log).last(), QStringLiteral("1 DTM selector is now programmed onto the device."));
        QCOMPARE(dialogs.seen(), QStringList());
        QVERIFY(!chipWrites(*programmed->model).isEmpty());
        QCOMPARE(programmed->model->commandCount(0x01), 1);
    }
    // No other board was written, erased or reset: it heard nothing at all.
    QCOMPARE(commandsOfOthers(allDtmBoards(), programmed), QString());
}

void tst_Qenb7InShell::dtmOpenListKeepsItsRows_data()
{
    QTest::addColumn<bool>("keys");
    QTest::newRow("keys: F4, Down, a board arrives, Return") << true;
    QTest::newRow("mouse: open, a board arrives, click on the second row") << false;
}

// The page lists boards 0 and 2 (board 1 is away). The user opens the list
// and points at the second row; board 1 comes back meanwhile. The rows stay
// as they are while the list is open, so the user's pick is board 2, and
// Program writes board 2 alone.
void tst_Qenb7InShell::dtmOpenListKeepsItsRows()
{
    QFETCH(bool, keys);
    auto cleanup = qScopeGuard([this] {
        for (DtmBoard &board : choiceBoards)
            board.unplug();
    });
    QVERIFY(choiceBoards[0].plugIn());
    QVERIFY(choiceBoards[2].plugIn());
    QWidget *page = showDtmPage();
    QVERIFY(page);
    QComboBox *list = dtmList();
    QTRY_COMPARE(dtmBoards(), QStringList({choiceBoards[0].name(), choiceBoards[2].name()}));
    QCOMPARE(list->currentText(), choiceBoards[0].name());

    // The announcements of the board list that reached the window, heard
    // after the page.
    const UpdatesHeard heard;
    const auto arrive = [&] {
        const int before = heard.count();
        QVERIFY(choiceBoards[1].plugIn());
        QTRY_VERIFY(heard.count() > before);
        QVERIFY(list->view()->isVisible());
        QCOMPARE(dtmBoards(), QStringList({choiceBoards[0].name(), choiceBoards[2].name()}));
    };
    if (keys) {
        QTest::keyClick(list, Qt::Key_F4);
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(list->view(), Qt::Key_Down);
        QCOMPARE(list->view()->currentIndex().data().toString(), choiceBoards[2].name());
        arrive();
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->view()->isVisible());
    } else {
        QVERIFY(comboboxchoice::chooseWithMouse(list, 1, arrive));
    }
    // The list takes the board that came back once it has closed.
    QTRY_COMPARE(dtmBoards(), QStringList({choiceBoards[0].name(), choiceBoards[1].name(), choiceBoards[2].name()}));
    QCOMPARE(list->currentText(), choiceBoards[2].name());

    BoardNotConnectedCatcher dialogs;
    QSignalSpy log(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (DtmBoard &board : choiceBoards)
        board.model->clearCommands();
    QVERIFY(program(page, log));
    QCOMPARE(logLines(log).last(), QStringLiteral("1 DTM selector is now programmed onto the device."));
    QVERIFY(!chipWrites(*choiceBoards[2].model).isEmpty());
    QCOMPARE(commandsOfOthers(allDtmBoards(), &choiceBoards[2]), QString());
    QCOMPARE(dialogs.seen(), QStringList());
}

QTEST_MAIN(tst_Qenb7InShell)
#include "tst_qenb7inshell.moc"
