// Start Test and Stop Test end to end on an emulated motherboard: the test
// firmware is compared, programmed and verified, then the page's values go
// to the firmware as SPI frames.
#include "fetestfixture.h"

#include "boardnotconnected.h"
#include "chipwrites.h"

#include <chrono>

using namespace fetestfixture;
using Clock = std::chrono::steady_clock;

namespace {

// Stored values that differ from the defaults: RXTX 2, OutputPower 2,
// Channel 17, MinChannel 5, MaxChannel 60, RotationTime 25, DataRate 2,
// Modulation 2.
const int Values[TestWidget::StoredValueCount] = {2, 2, 17, 5, 60, 25, 2, 2};

// Frames the firmware gets for the stored Values set in init: "1 1 17", "1 2 5", "1 3 60" and "1 9
// 25" carry the stored Channel, MinChannel, MaxChannel and RotationTime. Only the "1 6" value is
// an argument, because it changes with the page type. In the data rows, types 1 and 3 send 1 and
// types 2, 4 and 5 send 2.
QStringList parameterFrames(int rxTx)
{
    return {"1 1 17", "1 2 5", "1 3 60", "1 4 2", "1 5 1", QStringLiteral("1 6 %1").arg(rxTx),
            "1 7 2", "1 8 2", "1 9 25"};
}

// Address bytes go out as "7 index value" and content bytes as "6 index value", in typed order and
// in decimal. For example, packetFrames({1, 2}, {}) gives "7 0 1" and "7 1 2".
QStringList packetFrames(const QList<int> &address, const QList<int> &content)
{
    QStringList frames;
    for (int i = 0; i < address.size(); ++i)
        frames << QStringLiteral("7 %1 %2").arg(i).arg(address.at(i));
    for (int i = 0; i < content.size(); ++i)
        frames << QStringLiteral("6 %1 %2").arg(i).arg(content.at(i));
    return frames;
}

// The bytes of the editors' default texts, in the order they are typed.
const QList<int> DefaultAddress{0xE3, 0xB2, 0xAA, 0xE5, 0x53};
const QList<int> DefaultContent{0xAA, 0x1B, 0x2C, 0x10, 0x81, 0x01, 0x11, 0x1A, 0xFE, 0xEE, 0xCD,
                                0x12, 0x13, 0xA9, 0x92, 0x13, 0x14, 0x17, 0x7D, 0x12, 0xDF, 0xFD,
                                0xAA, 0xAF, 0x27, 0x65, 0x41, 0x43, 0x3A, 0x2D, 0xC1, 0x55};

// A page as the host shows it, with its log.
struct Page
{
    // page is declared before log, so the PageLog is built on a page that already exists.
    explicit Page(int type)
        : page(type)
        , log(&page)
    {
        // Fills the device list from the emulated board before any Start Test.
        page.boardUpdate();
        // Keys on the text without its level. A repeated text keeps only the time it was last
        // logged.
        QObject::connect(&page, &BaseWidget::logmessage, &page, [this](CorvoStudio::LogLevel, const QString &text) {
            logTimes.insert(text, Clock::now());
        });
    }

    QComboBox *devices() const { return page.findChild<QComboBox *>(QStringLiteral("deviceSelector")); }

    // If the board is not listed, findData returns -1 and the combo box ends up with no current
    // item.
    void select(int boardId) { devices()->setCurrentIndex(devices()->findData(boardId)); }

    // Start Test, and the end of the run's set-up or refusal.
    bool start()
    {
        const int before = log.lines.size();
        button(&page, QStringLiteral("&Start Test"))->click();
        return QTest::qWaitFor([&] {
            const QStringList lines = log.lines.mid(before);
            return lines.contains(QStringLiteral("1 Starting test"))
                   || lines.contains(QStringLiteral("2 Will not start test"))
                   || lines.contains(QStringLiteral("2 Something went wrong in test initialization"));
        }, Timeout);
    }

    // The log member takes &page in its initializer, so the order of these declarations must be
    // kept.
    TestWidget page;
    PageLog log;
    QMap<QString, Clock::time_point> logTimes;
};

// Counts whole microseconds and divides by 1000, which truncates: 1999.9 ms gives 1999, and that
// fails a ">= 2000" check.
qint64 millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count() / 1000;
}

} // namespace

class tst_TestRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void startProgramsAndSetsUp_data();
    void startProgramsAndSetsUp();
    void firmwareAlreadyOnChip();
    void incompletePacket_data();
    void incompletePacket();
    void programmingRefused_data();
    void programmingRefused();
    void stopSendsItsFrame();
    void boardGone_data();
    void boardGone();
    void startWithNoBoardListed();
    void boardGoneDuringPacketWarning();
    void earlierPollNeverMeetsProgramming();

private:
    // board is a reference into bench, so bench must stay declared first.
    RunBench bench;
    Motherboard &board = bench.board;
};

void tst_TestRun::initTestCase()
{
    // The board name given here is the one cleanup uses to plug the board in again.
    QVERIFY(bench.setUp("FE-RUN"));
}

void tst_TestRun::init()
{
    loadDefaultSettings();
    // parameterFrames is written for these values, not for the defaults that loadDefaultSettings
    // puts in.
    for (int i = 0; i < TestWidget::StoredValueCount; ++i)
        TestWidget::testSettings[i] = Values[i];
    // Every test programs the firmware onto a fresh chip.
    qenl3chip::makeFactoryFresh(board.model->chip(0));
    // Undoes the failing address that programmingRefused sets, so later tests can program again.
    board.model->chip(0).setFailingAddress(-1);
}

void tst_TestRun::cleanup()
{
    // A dialog still open would block the next test; on timeout the message names the widget that
    // is still open.
    QVERIFY2(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, Timeout),
             openModalWidget().constData());
    // boardGone and boardGoneDuringPacketWarning unplug the board, and startWithNoBoardListed
    // replugs it; each later test expects the board under the same name.
    if (!board.find())
        QVERIFY(board.plugIn("FE-RUN"));
}

void tst_TestRun::cleanupTestCase()
{
    bench.tearDown();
}

void tst_TestRun::startProgramsAndSetsUp_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("frames");

    // Disabled controls send their values too, and the pattern source is 1.
    QTest::newRow("TX carrier") << 1 << (parameterFrames(1) << "2 2 0" << "3 2 0");
    QTest::newRow("RX carrier") << 2 << (parameterFrames(2) << "2 2 0" << "3 2 0");
    QTest::newRow("TX modulated") << 3 << (parameterFrames(1) << "2 1 0" << "3 1 0");
    QTest::newRow("sweep") << 4 << (parameterFrames(2) << "2 1 0" << "3 1 0");
    // Only the RX sensitivity run sends the packet and the "5 1 0" frame, between the parameters
    // and the two mode frames.
    QTest::newRow("RX sensitivity")
        << 5 << (parameterFrames(2) + packetFrames(DefaultAddress, DefaultContent) << "5 1 0" << "2 4 0" << "3 4 0");
}

void tst_TestRun::startProgramsAndSetsUp()
{
    QFETCH(int, type);
    QFETCH(QStringList, frames);

    MessageBoxes watcher;
    Page page(type);
    const size_t first = board.frameCount();
    // Read before the start, so the later check counts exactly one reset made by this run.
    const int resets = board.model->resetCount();
    QVERIFY(page.start());

    // A fresh chip goes through all three steps, in this order.
    QCOMPARE(watcher.catcher.progressTitles, QStringList({"Checking hexfile", "Programming hexfile", "Verifying hexfile"}));
    QVERIFY(watcher.boxes.isEmpty());
    QCOMPARE(page.log.lines, QStringList({"1 Checking HEX file", "1 Programming the RF Test firmware",
                                            "1 Test firmware on chip", "1 Starting test"}));
    QCOMPARE(qenl3chip::toQByteArray(board.model->chip(0).flash(0, 32)).toHex(),
             QByteArray("02003075815f12004080fe0000000000c2af900100e0f530a3e0f53122000000"));
    QCOMPARE(qenl3chip::toQByteArray(board.model->chip(0).flash(0x40, 8)).toHex(), QByteArray("787fe4f6d8fd80fe"));
    QCOMPARE(board.model->resetCount(), resets + 1);
    QCOMPARE(board.frames(first), frames);

    // The firmware gets two seconds to start after the reset, then every
    // frame but the RX sensitivity set-up waits the 10 ms frame gap.
    const auto logged = board.model->spiFrames();
    // Uses the time the log line was emitted, recorded by Page. logged[first] is the first frame
    // of this run.
    QVERIFY(millisecondsBetween(page.logTimes.value(QStringLiteral("Test firmware on chip")), logged[first].time)
            >= 2000);
    // Starts at first + 1 because each frame is measured from the one before it.
    for (size_t i = first + 1; i < logged.size(); ++i) {
        // The "5 1 0" frame is exempt from the 10 ms gap, so its gap is not checked.
        if (board.frames(i).first() == QLatin1String("5 1 0"))
            continue;
        QVERIFY2(millisecondsBetween(logged[i - 1].time, logged[i].time) >= 10,
                 qPrintable(board.frames(i).first()));
    }
}

void tst_TestRun::firmwareAlreadyOnChip()
{
    MessageBoxes watcher;
    Page page(4);
    // The first start programs the chip that init left fresh. Its progress titles are then cleared
    // so that only the second start's titles are checked.
    QVERIFY(page.start());
    watcher.catcher.progressTitles.clear();
    const size_t first = board.frameCount();
    QVERIFY(page.start());
    // Compared only: the chip already holds the image.
    QCOMPARE(watcher.catcher.progressTitles, QStringList({"Checking hexfile"}));
    // mid(4) skips the four log lines of the first run.
    QCOMPARE(page.log.lines.mid(4),
             QStringList({"1 Checking HEX file", "1 Test firmware on chip", "1 Starting test"}));
    QCOMPARE(board.frames(first), parameterFrames(2) << "2 1 0" << "3 1 0");
}

void tst_TestRun::incompletePacket_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("packet");

    const QString content = QStringLiteral("AA 1B 2C 10 81 01 11 1A FE EE CD 12 13 A9 92 13 "
                                           "14 17 7D 12 DF FD AA AF 27 65 41 43 3A 2D C1 55");
    // Nine digits make only four whole bytes, so no packet frames are sent at all.
    QTest::newRow("9-digit address")
        << "E3 B2 AA E5 5" << content << "To short address"
        << "The address indicated is to short.\r\nThe address need to be 5 bytes" << QStringList();
    // Dropping the last digit leaves 31 whole content bytes: the address frames go out, but no
    // content frames do.
    QTest::newRow("63-digit content")
        << "01 02 03 04 05" << content.left(content.size() - 1) << "To short content"
        << "The content indicated is to short.\r\nThe content need to be 32 bytes"
        << packetFrames({1, 2, 3, 4, 5}, {});
}

void tst_TestRun::incompletePacket()
{
    QFETCH(QString, address);
    QFETCH(QString, content);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, packet);

    MessageBoxes watcher;
    Page page(5);
    // The texts are set directly, without emitting editingFinished.
    page.page.findChild<QLineEdit *>(QStringLiteral("addressEdit"))->setText(address);
    page.page.findChild<QLineEdit *>(QStringLiteral("contentEdit"))->setText(content);
    const size_t first = board.frameCount();
    QVERIFY(page.start());

    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(watcher.boxes.first().title, title);
    QCOMPARE(watcher.boxes.first().text, text);
    QCOMPARE(watcher.boxes.first().buttons, QStringList({"Abort"}));
    // No start command, but the set-up and mode frames still go out.
    QCOMPARE(board.frames(first), parameterFrames(2) + packet << "5 1 0" << "2 4 0");
    QCOMPARE(page.log.lines.last(), QStringLiteral("2 Something went wrong in test initialization"));
}

void tst_TestRun::programmingRefused_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("boxes");

    // A second board whose module ID is PlainModuleId is plugged in and selected, so the run is
    // refused on that board.
    QTest::newRow("module without RF test image")
        << "plain module" << QStringList({"1 Checking HEX file", "2 No filename was supplied", "2 Will not start test"})
        << QStringList();
    // The image is renamed away for the duration of the start, so the HEX file cannot be parsed.
    QTest::newRow("image not in hex folder")
        << "no image"
        << QStringList({"1 Checking HEX file",
                        "2 Could not parse the HEX file. Please confirm that the file 'qenl3_rf_test.hex' is in "
                        "the 'hex' folder.",
                        "2 Will not start test"})
        << QStringList();
    // With a failing address of 0x10 on chip 0, the write fails partway.
    QTest::newRow("programming fails")
        << "write fails"
        << QStringList({"1 Checking HEX file", "1 Programming the RF Test firmware",
                        "2 Programming of test firmware went wrong", "2 Will not start test"})
        << QStringList({"Programming failed|Programming of test firmware went wrong"});
}

void tst_TestRun::programmingRefused()
{
    QFETCH(QString, refusal);
    QFETCH(QStringList, log);
    QFETCH(QStringList, boxes);

    MessageBoxes watcher;
    Motherboard plain;
    // The same relative path is renamed away and back, so the test depends on the working
    // directory holding the 'hex' folder.
    const QString image = QStringLiteral("hex/") + QLatin1String(RfTestImage);
    if (refusal == QLatin1String("plain module"))
        QVERIFY(plain.plugIn("FE-PLAIN", PlainModuleId));
    else if (refusal == QLatin1String("no image"))
        QVERIFY(QFile::rename(image, image + QStringLiteral(".away")));
    else
        board.model->chip(0).setFailingAddress(0x10);

    Page page(1);
    // find() is true only in the "plain module" row, where plain was plugged in.
    if (plain.find())
        page.select(plain.boardId);
    const size_t first = board.frameCount();
    QVERIFY(page.start());
    // The image is restored right after the start and before any QCOMPARE can return early, so a
    // failing row does not leave later tests without the file.
    if (refusal == QLatin1String("no image"))
        QVERIFY(QFile::rename(image + QStringLiteral(".away"), image));

    QCOMPARE(page.log.lines, log);
    QStringList shownBoxes;
    for (const Box &box : qAsConst(watcher.boxes))
        shownBoxes << box.title + QLatin1Char('|') + box.text;
    QCOMPARE(shownBoxes, boxes);
    // In no row does the bench board get any frame, not even the row that tried to program it.
    QCOMPARE(board.frames(first), QStringList());
    QCOMPARE(plain.frameCount(), size_t(0));
    // Removes the second board so that later tests and cleanup see only the bench board.
    if (plain.find())
        QVERIFY(plain.unplug());
}

void tst_TestRun::stopSendsItsFrame()
{
    MessageBoxes watcher;
    Page page(1);
    QVERIFY(page.start());
    const size_t first = board.frameCount();
    button(&page.page, QStringLiteral("Sto&p Test"))->click();
    // Stop Test sends exactly one frame and no poll follows it here.
    QCOMPARE(board.frames(first), QStringList({"4 0 0"}));
    QCOMPARE(page.log.lines.last(), QStringLiteral("1 Test stopped"));
    QVERIFY(watcher.boxes.isEmpty());
}

void tst_TestRun::boardGone_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("Start Test") << "start";
    QTest::newRow("Stop Test") << "stop";
    QTest::newRow("result poll") << "poll";
}

void tst_TestRun::boardGone()
{
    QFETCH(QString, action);

    MessageBoxes watcher;
    // Only the RX sensitivity page (type 5) polls for results, so the "poll" row needs it. The
    // other rows use type 1.
    Page page(action == QLatin1String("poll") ? 5 : 1);
    // For "stop" and "poll" the run must be under way before the board is removed.
    if (action != QLatin1String("start"))
        QVERIFY(page.start());
    const int lines = page.log.lines.size();
    QVERIFY(board.unplug());

    if (action == QLatin1String("start")) {
        // The list still names the board that has gone.
        QCOMPARE(page.devices()->count(), 1);
        button(&page.page, QStringLiteral("&Start Test"))->click();
    } else if (action == QLatin1String("stop")) {
        button(&page.page, QStringLiteral("Sto&p Test"))->click();
    }
    // The poll of the RX sensitivity run comes a second after its set-up.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.boxes.size(), 1, 3000);
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Information);
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Board not connected"));
    QCOMPARE(watcher.boxes.first().text, BoardNotConnectedText);
    QCOMPARE(watcher.boxes.first().buttons, QStringList({"OK"}));
    // Telling the user is left to the box alone, and nothing is logged.
    QCOMPARE(page.log.lines.mid(lines), QStringList());
    // A poll without a board ends the polling.
    QTest::qWait(action == QLatin1String("poll") ? 1500 : 0);
    QCOMPARE(watcher.boxes.size(), 1);
}

void tst_TestRun::startWithNoBoardListed()
{
    // The page read the board list while no board was there and was told of
    // no change since: it lists none while board 0 is connected.
    QVERIFY(board.unplug());
    TestWidget page(1);
    page.boardUpdate();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The board is back under id 0 but the page is not updated, so its list stays empty.
    QVERIFY(board.plugIn("FE-RUN"));
    QCOMPARE(board.boardId, 0);
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("deviceSelector"))->count(), 0);

    BoardNotConnectedCatcher dialogs;
    PageLog log(&page);
    // Cleared so that chipWrites later reports only commands sent in this test.
    board.model->clearCommands();
    const size_t frames = board.frameCount();

    // Nothing listed, nothing chosen: the user is told, and no board is
    // programmed or set up.
    QCOMPARE(DialogCatcher::clickOn(button(&page, QStringLiteral("&Start Test"))), QString());
    // Gives any late dialog or frame time to appear before the checks.
    QTest::qWait(300);
    QCOMPARE(dialogs.seen(), BoardNotConnectedCatcher::boxAlone());
    QCOMPARE(log.lines, QStringList());
    QCOMPARE(chipWrites(*board.model), QStringList());
    // The first 16 bytes of flash are still all 0xFF, the state init's makeFactoryFresh left them
    // in, so nothing was programmed.
    QCOMPARE(board.model->chip(0).flash(0, 16), usbemu::Bytes(16, 0xFF));
    QCOMPARE(board.frameCount(), frames);
}

void tst_TestRun::boardGoneDuringPacketWarning()
{
    MessageBoxes watcher;
    Page page(5);
    // Two bytes are too few for the address, so Start Test opens the "To short address" warning.
    page.page.findChild<QLineEdit *>(QStringLiteral("addressEdit"))->setText(QStringLiteral("01 02"));
    // The board leaves while the warning is open; the set-up goes on
    // without it.
    watcher.beforeClosing = [this](QMessageBox *) { board.unplug(); };
    QVERIFY(page.start());
    QVERIFY(!board.find());
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("To short address"));
    QCOMPARE(page.log.lines.last(), QStringLiteral("2 Something went wrong in test initialization"));
}

void tst_TestRun::earlierPollNeverMeetsProgramming()
{
    MessageBoxes watcher;
    Page page(5);
    QVERIFY(page.start());
    // The RX sensitivity run is under way and its first poll is due within
    // a second. A new Start Test finds a chip that needs programming, and
    // its verify step waits long enough for that poll to fall due.
    board.model->chip(0).loadFlash(0, {0x00});
    // Waits 1.5 s inside the verify step, longer than the one-second poll interval, so the earlier
    // run's poll falls due during programming.
    watcher.catcher.onProgressShown = [](QProgressDialog *dialog) {
        if (dialog->windowTitle() == QLatin1String("Verifying hexfile"))
            QTest::qWait(1500);
    };
    // Cleared so that the search below sees only this start's commands.
    board.model->clearCommands();
    const size_t first = board.frameCount();
    QVERIFY(page.start());
    QVERIFY(watcher.catcher.progressTitles.contains(QStringLiteral("Verifying hexfile")));

    const std::vector<uint8_t> commands = board.model->commands();
    const auto firstAccess = std::find(commands.begin(), commands.end(), uint8_t(0x11));
    // lastReset.base() points one past the last 0x01 command, so the range below includes that
    // command.
    const auto lastReset = std::find(commands.rbegin(), commands.rend(), uint8_t(0x01));
    QVERIFY(firstAccess != commands.end());
    QVERIFY(lastReset != commands.rend());
    // The range must be in order for std::count to be valid. No 0x0A command may appear inside it.
    QVERIFY(firstAccess < lastReset.base());
    QCOMPARE(std::count(firstAccess, lastReset.base(), uint8_t(0x0A)), 0L);
    // The new run's set-up is all the board heard from the page.
    QCOMPARE(board.frames(first),
             parameterFrames(2) + packetFrames(DefaultAddress, DefaultContent) << "5 1 0" << "2 4 0" << "3 4 0");
}

// QTEST_MAIN creates the QApplication the pages and dialogs need.
QTEST_MAIN(tst_TestRun)
#include "tst_testrun.moc"
