// The front-end test page in the main window while motherboards come and go:
// Start Test acts on the board the user chose and on no other, its
// programming and set-up end on the board they began on, and the device
// list keeps the user's choice (or none) whatever boards arrive or leave,
// also while its drop-down is open.
#include "fetestfixture.h"
#include "fetestshell.h"

#include "boardleaving.h"
#include "chipwrites.h"
#include "comboboxchoice.h"
#include "pluginhelpers.h"
#include "qenm5.h"
#include "studiopluginprototype.h"
#include "updatesheard.h"
#include "widgetfactory.h"

#include <QAbstractItemView>
#include <QPluginLoader>
#include <QSignalSpy>

#include <libusb.h>

#include <atomic>
#include <functional>

using namespace fetestfixture;

namespace {

const QString TxCarrier = QStringLiteral("TX carrier wave output");
const QString RxSensitivity = QStringLiteral("RX sensitivity");

// The log lines a spy on a page's logmessage heard, "<level> <text>".
QStringList logLines(const QSignalSpy &logged)
{
    QStringList lines;
    for (const QList<QVariant> &line : logged)
        lines << QStringLiteral("%1 %2").arg(line.at(0).toInt()).arg(line.at(1).toString());
    return lines;
}

// The message boxes shown, in order, as "title|text".
QStringList boxTexts(const QList<Box> &boxes)
{
    QStringList texts;
    for (const Box &box : boxes)
        texts << box.title + QLatin1Char('|') + box.text;
    return texts;
}

// Acts on each log line of a page as the page emits it, before the page
// goes on. The page's signal comes from the plug-in library: connected by
// signature.
class LogListener : public QObject
{
    Q_OBJECT

public:
    LogListener(QObject *page, std::function<void(const QString &)> onLine)
        : onLine(std::move(onLine))
    {
        connect(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)), this,
                SLOT(heard(CorvoStudio::LogLevel,QString)));
    }

private slots:
    void heard(CorvoStudio::LogLevel, const QString &text) { onLine(text); }

private:
    std::function<void(const QString &)> onLine;
};

// The SPI master frames tried on the device since its transfers were last
// cleared, as "command argument argument" in decimal, with " failed" after
// one whose transfer failed.
QStringList triedFrames(int deviceId)
{
    QStringList frames;
    for (const usbemu::Transfer &transfer : usbemu::transfers(deviceId)) {
        // An OUT transfer of command 0x0A: count, read count, frame.
        if ((transfer.endpoint & 0x80) || transfer.data.size() < 6 || transfer.data[0] != 0x0A)
            continue;
        QString frame = QStringLiteral("%1 %2 %3").arg(transfer.data[3]).arg(transfer.data[4]).arg(transfer.data[5]);
        if (transfer.result != LIBUSB_SUCCESS)
            frame += QStringLiteral(" failed");
        frames << frame;
    }
    return frames;
}

} // namespace

class tst_FetestBoardChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void runEndsOnItsBoard_data();
    void runEndsOnItsBoard();
    void testOfABoardGoneDoesNotStart_data();
    void testOfABoardGoneDoesNotStart();
    void testWithAFailedFrameDoesNotStart_data();
    void testWithAFailedFrameDoesNotStart();
    void choiceWhileBoardsComeAndGo_data();
    void choiceWhileBoardsComeAndGo();
    void noBoardLeftShowsAnotherPage();
    void openListKeepsItsRows_data();
    void openListKeepsItsRows();
    void stopActsOnTheRunsOrTheChosenBoard_data();
    void stopActsOnTheRunsOrTheChosenBoard();

private:
    // The page of that test with the second of the three boards chosen
    // with the mouse; null when that cannot be done.
    QWidget *openPageOnSecondBoard(const QString &test);
    QWidget *currentPage() const { return shellwindow::shownPage(window); }
    QComboBox *devices() const;
    // The motherboards the board library lists, as the page names them.
    QStringList connectedBoards() const;
    // Start Test clicked as the user clicks it, and the end of the set-up
    // or of its refusal in the page's log.
    bool start(const QSignalSpy &log);
    // The board of that list entry's text.
    Motherboard *boardNamed(const QString &text);
    // What each board but `except` received since its commands were last
    // cleared: "Board <id>: <command bytes>", for those that received any.
    QString commandsOfOthers(const Motherboard *except) const;

    QenM5 *window = nullptr;
    QScopedPointer<WorkingFolder> folder;
    // Boards 0, 1 and 2 are there at the start of every test; board 3 only
    // when a test lets it arrive.
    Motherboard boards[4];
};

void tst_FetestBoardChoice::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    // Board ids are given afresh: the boards get 0 to 3 in the order they
    // first arrive.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
              QStringLiteral("Corvo dll")).clear();
    qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
    folder.reset(new WorkingFolder);
    QVERIFY(folder->isValid());
    QPluginLoader loader(QStringLiteral(FETEST_PLUGIN_PATH));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
    QVERIFY(root);
    WidgetFactory::registerPlugin(root);
    window = new QenM5(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (int i = 0; i < 4; ++i) {
        QVERIFY(boards[i].plugIn("FE-CHOICE-" + std::to_string(i)));
        QCOMPARE(boards[i].boardId, i);
    }
    QVERIFY(boards[3].unplug());
}

void tst_FetestBoardChoice::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
    usbemu::reset();
    folder.reset();
}

void tst_FetestBoardChoice::init()
{
    for (int i = 0; i < 3; ++i) {
        if (!boards[i].find())
            QVERIFY(boards[i].plugIn("FE-CHOICE-" + std::to_string(i)));
        // Every start programs the firmware onto a fresh chip.
        qenl3chip::makeFactoryFresh(boards[i].model->chip(0));
        boards[i].model->chip(0).setFailingAddress(-1);
    }
    QCOMPARE(connectedBoards(), QStringList({"Board 0", "Board 1", "Board 2"}));
}

void tst_FetestBoardChoice::cleanup()
{
    QVERIFY2(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, Timeout),
             openModalWidget().constData());
    if (boards[3].find())
        QVERIFY(boards[3].unplug());
}

QWidget *tst_FetestBoardChoice::openPageOnSecondBoard(const QString &test)
{
    QWidget *page = fetestshell::openTestPage(window, test);
    if (!page || !QTest::qWaitFor([this] {
            return itemTexts(devices()) == QStringList({"Board 0", "Board 1", "Board 2"});
        }, Timeout))
        return nullptr;
    return comboboxchoice::chooseWithMouse(devices(), 1) ? page : nullptr;
}

QComboBox *tst_FetestBoardChoice::devices() const
{
    QWidget *page = currentPage();
    return page ? page->findChild<QComboBox *>(QStringLiteral("deviceSelector")) : nullptr;
}

QStringList tst_FetestBoardChoice::connectedBoards() const
{
    QStringList names;
    for (const Motherboard &board : boards) {
        if (board.find())
            names << QStringLiteral("Board %1").arg(board.boardId);
    }
    return names;
}

bool tst_FetestBoardChoice::start(const QSignalSpy &log)
{
    const int before = log.count();
    if (!DialogCatcher::clickOn(button(currentPage(), QStringLiteral("&Start Test"))).isEmpty())
        return false;
    return QTest::qWaitFor([&] {
        for (int i = before; i < log.count(); ++i) {
            const QString text = log.at(i).at(1).toString();
            if (text == QLatin1String("Starting test") || text == QLatin1String("Will not start test")
                || text == QLatin1String("Something went wrong in test initialization")
                || text == QLatin1String("The test did not start: the board is not connected"))
                return true;
        }
        return false;
    }, Timeout);
}

Motherboard *tst_FetestBoardChoice::boardNamed(const QString &text)
{
    for (Motherboard &board : boards) {
        if (text == QStringLiteral("Board %1").arg(board.boardId))
            return &board;
    }
    return nullptr;
}

QString tst_FetestBoardChoice::commandsOfOthers(const Motherboard *except) const
{
    QStringList received;
    for (const Motherboard &board : boards) {
        if (&board == except)
            continue;
        const std::vector<uint8_t> commands = board.model->commands();
        if (commands.empty())
            continue;
        QByteArray bytes;
        for (uint8_t command : commands)
            bytes.append(char(command));
        received << QStringLiteral("Board %1: %2").arg(board.boardId).arg(QString::fromLatin1(bytes.toHex(' ')));
    }
    return received.join(QStringLiteral("; "));
}

void tst_FetestBoardChoice::runEndsOnItsBoard_data()
{
    QTest::addColumn<QString>("test");
    // The chosen board leaves once it received the first command of the
    // step whose progress dialog has that title, or while the box of that
    // title is open.
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("log");

    const QStringList failed{"Programming failed|Programming of test firmware went wrong"};
    const QStringList programFailed{"1 Checking HEX file", "1 Programming the RF Test firmware",
                                    "2 Programming of test firmware went wrong", "2 Will not start test"};
    QTest::newRow("during the compare")
        << TxCarrier << "Checking hexfile" << QString() << failed
        << QStringList({"1 Checking HEX file", "2 Programming of test firmware went wrong", "2 Will not start test"});
    QTest::newRow("during the program") << TxCarrier << "Programming hexfile" << QString() << failed
                                        << programFailed;
    QTest::newRow("during the verify") << TxCarrier << "Verifying hexfile" << QString() << failed
                                       << programFailed;
    // The chip refuses a write: the box reports it, and the board leaves
    // while it is open.
    QTest::newRow("while the failure box is open") << TxCarrier << QString() << "Programming failed"
                                                   << failed << programFailed;
    // The firmware is on the chip; the set-up stops at the incomplete
    // address, and the board leaves while the warning is open.
    QTest::newRow("while the packet warning is open")
        << RxSensitivity << QString() << "To short address"
        << QStringList({"To short address|The address indicated is to short.\r\nThe address need to be 5 bytes"})
        << QStringList({"1 Checking HEX file", "1 Programming the RF Test firmware", "1 Test firmware on chip",
                        "1 Starting test", "2 Something went wrong in test initialization"});
}

// The user chooses the second of three boards and clicks Start Test; that
// board leaves at a moment of the run. The page reports the failure as
// ever, and no other board hears anything from the click on: no command at
// all, and so no SPI frame.
void tst_FetestBoardChoice::runEndsOnItsBoard()
{
    QFETCH(QString, test);
    QFETCH(QString, progress);
    QFETCH(QString, box);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, log);

    QWidget *page = openPageOnSecondBoard(test);
    QVERIFY(page);
    Motherboard &chosen = boards[1];
    if (test == RxSensitivity)
        page->findChild<QLineEdit *>(QStringLiteral("addressEdit"))->setText(QStringLiteral("01 02"));
    if (box == QLatin1String("Programming failed"))
        chosen.model->chip(0).setFailingAddress(0x10);

    MessageBoxes watcher;
    std::atomic<bool> left{false};
    // A moment the run never reached must not come in a later test.
    auto forgetMoment = qScopeGuard([&chosen] { chosen.model->afterCommands(0, nullptr); });
    watcher.catcher.onProgressShown = boardleaving::leaveDuring(progress, chosen.model, 1, [&left] { left = true; });
    watcher.beforeClosing = [&](QMessageBox *shown) {
        if (shown->windowTitle() == box) {
            QVERIFY(chosen.unplug());
            left = true;
        }
    };
    QSignalSpy logged(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (const Motherboard &board : boards)
        board.model->clearCommands();
    const size_t frames = chosen.frameCount();

    QVERIFY(start(logged));
    QVERIFY(left);
    QTRY_VERIFY_WITH_TIMEOUT(!chosen.find(), Timeout);
    QCOMPARE(boxTexts(watcher.boxes), boxes);
    QStringList lines = logLines(logged);
    // Whether the compare's report or the board's leaving reaches the page
    // first: the program step may have begun on the board that has gone.
    if (progress == QLatin1String("Checking hexfile"))
        lines.removeAll(QStringLiteral("1 Programming the RF Test firmware"));
    QCOMPARE(lines, log);
    QCOMPARE(commandsOfOthers(&chosen), QString());
    // The chosen board got the set-up frames up to the warning, or none.
    const QStringList setUp = chosen.frames(frames);
    QCOMPARE(setUp.size(), test == RxSensitivity ? 9 : 0);
    for (const QString &frame : setUp)
        QVERIFY2(frame.startsWith(QLatin1String("1 ")), qPrintable(frame));
    // The list names no board in its place.
    QTRY_COMPARE(itemTexts(devices()), QStringList({"Board 0", "Board 2"}));
    QCOMPARE(devices()->currentIndex(), -1);
}

void tst_FetestBoardChoice::testOfABoardGoneDoesNotStart_data()
{
    QTest::addColumn<QString>("test");
    // The chosen board leaves with the reset that ends programming, while
    // the firmware starts (-1), or once it received that many set-up frames.
    QTest::addColumn<int>("framesBefore");
    QTest::addColumn<QStringList>("log");
    // Then Start Test once more on the page: with the board plugged back
    // ("the board back"), with the first board chosen ("another board"),
    // or not at all (empty).
    QTest::addColumn<QString>("again");

    const QStringList programmed{"1 Checking HEX file", "1 Programming the RF Test firmware",
                                 "1 Test firmware on chip"};
    const QString notStarted = QStringLiteral("2 The test did not start: the board is not connected");
    QTest::newRow("TX carrier, while the firmware starts")
        << TxCarrier << -1 << programmed + QStringList{notStarted} << QString();
    QTest::newRow("TX carrier, during the parameters")
        << TxCarrier << 3 << programmed + QStringList{"1 Starting test", notStarted} << QString();
    // The frame that selects the mode is the last one the board takes.
    QTest::newRow("TX carrier, before the start frame")
        << TxCarrier << 10 << programmed + QStringList{"1 Starting test", notStarted} << QString();
    QTest::newRow("RX sensitivity, while the firmware starts")
        << RxSensitivity << -1 << programmed + QStringList{notStarted} << QString();
    QTest::newRow("RX sensitivity, during the address")
        << RxSensitivity << 11 << programmed + QStringList{"1 Starting test", notStarted} << QString();
    QTest::newRow("TX carrier, during the parameters, then again on the board plugged back")
        << TxCarrier << 3 << programmed + QStringList{"1 Starting test", notStarted} << "the board back";
    QTest::newRow("RX sensitivity, during the address, then again on another board")
        << RxSensitivity << 11 << programmed + QStringList{"1 Starting test", notStarted} << "another board";
}

// The user chooses the second of three boards and clicks Start Test; the
// firmware goes onto the chip, and the board leaves before the test runs.
// The test is not reported as started: the log says it did not start, the
// page shows the "Board not connected" box once, no frame follows the first
// one lost, the test is never started and no result is asked for. A Start
// Test on the same page with a board there then sets the test up whole and
// starts it: the frame the earlier set-up lost holds back none of the new
// set-up's.
void tst_FetestBoardChoice::testOfABoardGoneDoesNotStart()
{
    QFETCH(QString, test);
    QFETCH(int, framesBefore);
    QFETCH(QStringList, log);
    QFETCH(QString, again);

    QWidget *page = openPageOnSecondBoard(test);
    QVERIFY(page);
    Motherboard &chosen = boards[1];
    if (test == RxSensitivity)
        fetestshell::enterDefaultPacket(page);

    MessageBoxes watcher;
    auto forgetMoment = qScopeGuard([&chosen] {
        chosen.model->afterCommands(0, nullptr);
        chosen.model->unplugAfterTransfers(0);
    });
    const auto model = chosen.model;
    // Armed as the page logs the step before that moment, in the first run.
    bool armed = false;
    const LogListener moment(page, [&](const QString &text) {
        if (armed)
            return;
        if (framesBefore < 0 && text == QLatin1String("Test firmware on chip")) {
            armed = true;
            // The reset that starts the firmware is the board's last command.
            model->afterCommands(int(model->commands().size()) + 1, [model] {
                model->unplug();
                ConnectionManager::Instance()->update();
            });
        } else if (framesBefore >= 0 && text == QLatin1String("Starting test")) {
            armed = true;
            model->unplugAfterTransfers(framesBefore);
        }
    });
    QSignalSpy logged(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (const Motherboard &board : boards)
        board.model->clearCommands();
    const size_t frames = chosen.frameCount();

    QVERIFY(start(logged));
    QCOMPARE(logLines(logged), log);
    QCOMPARE(boxTexts(watcher.boxes), QStringList({"Board not connected|" + BoardNotConnectedText}));
    const QStringList setUp = chosen.frames(frames);
    QCOMPARE(setUp.size(), std::max(framesBefore, 0));
    for (const QString &frame : setUp)
        QVERIFY2(!frame.startsWith(QLatin1String("3 ")), qPrintable(frame));
    QCOMPARE(commandsOfOthers(&chosen), QString());

    // The board library lets the board go; no result poll of the run that
    // did not start asks for it later.
    ConnectionManager::Instance()->update();
    QTRY_VERIFY_WITH_TIMEOUT(!chosen.find(), Timeout);
    QTest::qWait(1500);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(logged.count(), log.size());
    QCOMPARE(commandsOfOthers(&chosen), QString());
    if (again.isEmpty())
        return;

    Motherboard *next = &boards[0];
    if (again == QLatin1String("the board back")) {
        QVERIFY(chosen.plugIn("FE-CHOICE-1"));
        next = &chosen;
        // The chosen board is current again once it is back.
        QTRY_COMPARE(itemTexts(devices()), connectedBoards());
        QCOMPARE(devices()->currentText(), QStringLiteral("Board 1"));
    } else {
        QTRY_COMPARE(itemTexts(devices()), QStringList({"Board 0", "Board 2"}));
        QVERIFY(comboboxchoice::chooseWithMouse(devices(), devices()->findText(QStringLiteral("Board 0"))));
    }
    for (const Motherboard &board : boards)
        board.model->clearCommands();
    const int before = logged.count();
    QVERIFY(start(logged));
    const QStringList nextLog = logLines(logged).mid(before);
    QCOMPARE(nextLog, QStringList({"1 Checking HEX file", "1 Programming the RF Test firmware",
                                   "1 Test firmware on chip", "1 Starting test"}));
    QCOMPARE(watcher.boxes.size(), 1);
    // Nine parameters, for RX sensitivity the 37 bytes of the packet and
    // its set-up, then the mode's select and start frames.
    const QStringList nextSetUp = next->frames();
    const QString mode = test == RxSensitivity ? QStringLiteral("4") : QStringLiteral("2");
    QCOMPARE(nextSetUp.size(), test == RxSensitivity ? 49 : 11);
    QCOMPARE(nextSetUp.mid(nextSetUp.size() - 2), QStringList({"2 " + mode + " 0", "3 " + mode + " 0"}));
    QCOMPARE(commandsOfOthers(next), QString());
}

void tst_FetestBoardChoice::testWithAFailedFrameDoesNotStart_data()
{
    QTest::addColumn<QString>("test");
    // The set-up frames that reach the board before every transfer to it
    // fails with that libusb error; the board stays connected.
    QTest::addColumn<int>("framesBefore");
    QTest::addColumn<int>("error");
    // The frame that fails, up to its last argument for a parameter.
    QTest::addColumn<QString>("failed");

    QTest::newRow("TX carrier, a parameter times out") << TxCarrier << 3 << int(LIBUSB_ERROR_TIMEOUT) << "1 4";
    QTest::newRow("RX sensitivity, a content byte times out")
        << RxSensitivity << 20 << int(LIBUSB_ERROR_TIMEOUT) << "6 6 17";
    // The set-up has scheduled the first poll of the RX sensitivity result
    // by then.
    QTest::newRow("RX sensitivity, the start frame fails") << RxSensitivity << 48 << int(LIBUSB_ERROR_IO) << "3 4 0";
}

// The user chooses the second of three boards and clicks Start Test; the
// firmware goes onto the chip, and a frame of the set-up does not reach the
// board, which stays connected. No further frame is even tried, the test is
// not started (the log says so, and the "Board not connected" box shows
// once) and no result is asked for later. Once the fault has gone, Start
// Test on the same page sets the test up whole and starts it.
void tst_FetestBoardChoice::testWithAFailedFrameDoesNotStart()
{
    QFETCH(QString, test);
    QFETCH(int, framesBefore);
    QFETCH(int, error);
    QFETCH(QString, failed);

    QWidget *page = openPageOnSecondBoard(test);
    QVERIFY(page);
    Motherboard &chosen = boards[1];
    if (test == RxSensitivity)
        fetestshell::enterDefaultPacket(page);

    MessageBoxes watcher;
    const auto model = chosen.model;
    const int deviceId = model->deviceId();
    QVERIFY(deviceId > 0);
    auto clearFault = qScopeGuard([model, deviceId] {
        model->afterCommands(0, nullptr);
        usbemu::setTransferError(deviceId, 0);
    });
    // Armed as the first run's set-up begins: every command from then on
    // is a frame.
    bool armed = false;
    const LogListener moment(page, [&](const QString &text) {
        if (armed || text != QLatin1String("Starting test"))
            return;
        armed = true;
        model->afterCommands(int(model->commands().size()) + framesBefore,
                             [deviceId, error] { usbemu::setTransferError(deviceId, error); });
    });
    QSignalSpy logged(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (const Motherboard &board : boards)
        board.model->clearCommands();
    usbemu::clearTransfers();

    QVERIFY(start(logged));
    QCOMPARE(logLines(logged), QStringList({"1 Checking HEX file", "1 Programming the RF Test firmware",
                                            "1 Test firmware on chip", "1 Starting test",
                                            "2 The test did not start: the board is not connected"}));
    QCOMPARE(boxTexts(watcher.boxes), QStringList({"Board not connected|" + BoardNotConnectedText}));
    // The frames before the fault reached the board; the next one was tried
    // once, and none after it.
    const QStringList reached = chosen.frames();
    QCOMPARE(reached.size(), framesBefore);
    const QStringList tried = triedFrames(deviceId);
    QCOMPARE(tried.size(), framesBefore + 1);
    QCOMPARE(tried.mid(0, framesBefore), reached);
    QVERIFY2(tried.last().startsWith(failed + QLatin1Char(' ')) && tried.last().endsWith(QLatin1String(" failed")),
             qPrintable(tried.last()));
    for (const QString &frame : reached)
        QVERIFY2(!frame.startsWith(QLatin1String("3 ")), qPrintable(frame));
    QCOMPARE(commandsOfOthers(&chosen), QString());

    // The board is still there and chosen. With the fault gone, no result
    // poll of the run that did not start reaches it.
    usbemu::setTransferError(deviceId, 0);
    QVERIFY(chosen.find());
    QTest::qWait(1500);
    QCOMPARE(triedFrames(deviceId).size(), framesBefore + 1);
    QCOMPARE(logged.count(), 5);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(itemTexts(devices()), QStringList({"Board 0", "Board 1", "Board 2"}));
    QCOMPARE(devices()->currentText(), QStringLiteral("Board 1"));

    // Start Test again: the firmware is on the chip, and the whole set-up
    // goes out.
    for (const Motherboard &board : boards)
        board.model->clearCommands();
    QVERIFY(start(logged));
    const QStringList nextLog = logLines(logged).mid(5);
    QCOMPARE(nextLog, QStringList({"1 Checking HEX file", "1 Test firmware on chip", "1 Starting test"}));
    QCOMPARE(watcher.boxes.size(), 1);
    const QStringList setUp = chosen.frames();
    const QString mode = test == RxSensitivity ? QStringLiteral("4") : QStringLiteral("2");
    QCOMPARE(setUp.size(), test == RxSensitivity ? 49 : 11);
    QCOMPARE(setUp.mid(0, framesBefore), reached);
    QCOMPARE(setUp.mid(setUp.size() - 2), QStringList({"2 " + mode + " 0", "3 " + mode + " 0"}));
    QCOMPARE(commandsOfOthers(&chosen), QString());
}

void tst_FetestBoardChoice::choiceWhileBoardsComeAndGo_data()
{
    // What happens after the user chose the second of three boards: the
    // chosen board leaves or comes back, the user chooses the entry of
    // another board with the mouse, a fourth board arrives.
    QTest::addColumn<QStringList>("steps");
    // The current entry then, and the board Start Test sets up; none: no
    // entry current, and Start Test shows the "Board not connected" box.
    QTest::addColumn<QString>("current");

    QTest::newRow("the chosen board leaves") << QStringList({"leave 1"}) << "none";
    QTest::newRow("it comes back") << QStringList({"leave 1", "return 1"}) << "Board 1";
    QTest::newRow("the user chose another meanwhile")
        << QStringList({"leave 1", "choose Board 2", "return 1"}) << "Board 2";
    QTest::newRow("another board arrives") << QStringList({"leave 1", "return 3"}) << "none";
    QTest::newRow("another board arrives, then the chosen one")
        << QStringList({"leave 1", "return 3", "return 1"}) << "Board 1";
    QTest::newRow("the first board leaves too") << QStringList({"leave 1", "leave 0"}) << "none";
}

void tst_FetestBoardChoice::choiceWhileBoardsComeAndGo()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, current);

    QWidget *page = openPageOnSecondBoard(TxCarrier);
    QVERIFY(page);

    for (const QString &step : qAsConst(steps)) {
        const QString what = step.section(QLatin1Char(' '), 0, 0);
        const QString which = step.section(QLatin1Char(' '), 1);
        if (what == QLatin1String("choose")) {
            QVERIFY(comboboxchoice::chooseWithMouse(devices(), devices()->findText(which)));
            continue;
        }
        Motherboard &board = boards[which.toInt()];
        if (what == QLatin1String("leave"))
            QVERIFY(board.unplug());
        else
            QVERIFY(board.plugIn("FE-CHOICE-" + which.toStdString()));
        // The page has heard of the change once its list is the manager's.
        QTRY_COMPARE(itemTexts(devices()), connectedBoards());
    }
    QCOMPARE(currentPage(), page);
    QCOMPARE(devices()->currentIndex() < 0 ? QStringLiteral("none") : devices()->currentText(), current);

    MessageBoxes watcher;
    QSignalSpy logged(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (const Motherboard &board : boards)
        board.model->clearCommands();
    Motherboard *started = boardNamed(current);
    if (!started) {
        QCOMPARE(DialogCatcher::clickOn(button(page, QStringLiteral("&Start Test"))), QString());
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Board not connected"));
        QCOMPARE(watcher.boxes.first().text, BoardNotConnectedText);
        QCOMPARE(logged.count(), 0);
    } else {
        QVERIFY(start(logged));
        QVERIFY(watcher.boxes.isEmpty());
        QCOMPARE(logged.last().at(1).toString(), QStringLiteral("Starting test"));
        QVERIFY(!chipWrites(*started->model).isEmpty());
        QCOMPARE(started->model->resetCount() > 0, true);
        QCOMPARE(started->frames().mid(started->frames().size() - 2), QStringList({"2 2 0", "3 2 0"}));
    }
    // No other board was written, erased, reset or sent a frame: it heard
    // nothing at all.
    QCOMPARE(commandsOfOthers(started), QString());
}

// With every board gone the page has nothing to test: it asks for another
// page, and the window shows it.
void tst_FetestBoardChoice::noBoardLeftShowsAnotherPage()
{
    QPointer<QWidget> page = fetestshell::openTestPage(window, TxCarrier);
    QVERIFY(page);
    QTRY_COMPARE(itemTexts(devices()), QStringList({"Board 0", "Board 1", "Board 2"}));
    QSignalSpy asked(page.data(), SIGNAL(widgetChange(int,int,int)));
    QVERIFY(comboboxchoice::chooseWithMouse(devices(), 1));
    QVERIFY(boards[1].unplug());
    QVERIFY(boards[0].unplug());
    QTRY_COMPARE(itemTexts(devices()), QStringList({"Board 2"}));
    QCOMPARE(asked.count(), 0);
    QVERIFY(boards[2].unplug());
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(asked.first(), QVariantList({0, 0, 0}));
    QTRY_VERIFY(!page);
    QVERIFY(currentPage());
    QVERIFY(currentPage()->metaObject()->className() != QByteArray("TestWidget"));
}

void tst_FetestBoardChoice::openListKeepsItsRows_data()
{
    QTest::addColumn<bool>("keys");
    QTest::newRow("keys: F4, Down, a board arrives, Return") << true;
    QTest::newRow("mouse: open, a board arrives, click on the second row") << false;
}

// Board 1 is away while the page is made: it lists boards 0 and 2. The user
// opens the list and points at the second row, Board 2; Board 1 comes back
// meanwhile. The rows stay as they are while the list is open, so the
// user's pick is Board 2, and Start Test sets up Board 2 alone.
void tst_FetestBoardChoice::openListKeepsItsRows()
{
    QFETCH(bool, keys);

    QVERIFY(boards[1].unplug());
    QWidget *page = fetestshell::openTestPage(window, TxCarrier);
    QVERIFY(page);
    QComboBox *list = devices();
    QTRY_COMPARE(itemTexts(list), QStringList({"Board 0", "Board 2"}));
    QCOMPARE(list->currentText(), QStringLiteral("Board 0"));

    // The announcements of the board list that reached the window, heard
    // after the page.
    const UpdatesHeard heard;
    const auto arrive = [&] {
        const int before = heard.count();
        QVERIFY(boards[1].plugIn("FE-CHOICE-1"));
        QTRY_VERIFY(heard.count() > before);
        QVERIFY(list->view()->isVisible());
        QCOMPARE(itemTexts(list), QStringList({"Board 0", "Board 2"}));
    };
    if (keys) {
        QTest::keyClick(list, Qt::Key_F4);
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(list->view(), Qt::Key_Down);
        QCOMPARE(list->view()->currentIndex().data().toString(), QStringLiteral("Board 2"));
        arrive();
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->view()->isVisible());
    } else {
        QVERIFY(comboboxchoice::chooseWithMouse(list, 1, arrive));
    }
    // The list takes the board that came back once it has closed.
    QTRY_COMPARE(itemTexts(list), QStringList({"Board 0", "Board 1", "Board 2"}));
    QCOMPARE(list->currentText(), QStringLiteral("Board 2"));

    MessageBoxes watcher;
    QSignalSpy logged(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (const Motherboard &board : boards)
        board.model->clearCommands();
    QVERIFY(start(logged));
    QCOMPARE(logged.last().at(1).toString(), QStringLiteral("Starting test"));
    QVERIFY(!chipWrites(*boards[2].model).isEmpty());
    QCOMPARE(commandsOfOthers(&boards[2]), QString());
    QVERIFY(watcher.boxes.isEmpty());
}

void tst_FetestBoardChoice::stopActsOnTheRunsOrTheChosenBoard_data()
{
    // What the user did on the page before Stop Test: Start Test on the
    // board of the current entry, a choice of the entry of board n with the
    // mouse, board n leaving.
    QTest::addColumn<QStringList>("steps");
    // The board that gets the stop frame; -1: the "Board not connected"
    // box, and no board hears anything.
    QTest::addColumn<int>("stopped");

    QTest::newRow("no test started: the chosen board") << QStringList({"choose 2"}) << 2;
    QTest::newRow("no test started: the first board, current from the start") << QStringList() << 0;
    QTest::newRow("no test started, the chosen board left") << QStringList({"choose 2", "leave 2"}) << -1;
    QTest::newRow("the test's board, though another was chosen since")
        << QStringList({"choose 2", "start", "choose 0"}) << 2;
    QTest::newRow("the test's board left") << QStringList({"choose 2", "start", "leave 2", "choose 0"}) << -1;
}

// The TX carrier page's address in the feature tree carries its test type,
// 1, where other pages carry a board id; board 1 is listed but never chosen
// here. Stop Test stops the test the page started, on its board; before the
// page started one, on the board of the current entry.
void tst_FetestBoardChoice::stopActsOnTheRunsOrTheChosenBoard()
{
    QFETCH(QStringList, steps);
    QFETCH(int, stopped);

    QWidget *page = fetestshell::openTestPage(window, TxCarrier);
    QVERIFY(page);
    QTRY_COMPARE(itemTexts(devices()), QStringList({"Board 0", "Board 1", "Board 2"}));
    MessageBoxes watcher;
    QSignalSpy logged(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    for (const QString &step : qAsConst(steps)) {
        const QString which = step.section(QLatin1Char(' '), 1);
        if (step == QLatin1String("start")) {
            QVERIFY(start(logged));
            QCOMPARE(logged.last().at(1).toString(), QStringLiteral("Starting test"));
        } else if (step.startsWith(QLatin1String("choose"))) {
            QVERIFY(comboboxchoice::chooseWithMouse(devices(), devices()->findText(QStringLiteral("Board ") + which)));
        } else {
            QVERIFY(boards[which.toInt()].unplug());
            QTRY_COMPARE(itemTexts(devices()), connectedBoards());
        }
    }

    for (const Motherboard &board : boards)
        board.model->clearCommands();
    const size_t frames = stopped < 0 ? 0 : boards[stopped].frameCount();
    QCOMPARE(DialogCatcher::clickOn(button(page, QStringLiteral("Sto&p Test"))), QString());
    if (stopped < 0) {
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Board not connected"));
        QCOMPARE(commandsOfOthers(nullptr), QString());
    } else {
        QCOMPARE(boards[stopped].frames(frames), QStringList({"4 0 0"}));
        QCOMPARE(logged.last().at(1).toString(), QStringLiteral("Test stopped"));
        QCOMPARE(commandsOfOthers(&boards[stopped]), QString());
        QVERIFY(watcher.boxes.isEmpty());
    }
}

QTEST_MAIN(tst_FetestBoardChoice)
#include "tst_fetestboardchoice.moc"
