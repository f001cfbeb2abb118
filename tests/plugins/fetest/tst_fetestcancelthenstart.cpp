// Cancel on the progress dialog of Start Test's firmware flow, and Start
// Test again, on the page opened in the main window as the user opens it.
// The cancelled run's dialog stays until its operation has reported back,
// the page takes no press meanwhile, the run ends as the step of the cancel
// decides, and the Start Test that follows runs whole on its own.
#include "fetestfixture.h"
#include "fetestshell.h"

#include "boardhold.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

using namespace fetestfixture;

namespace {

const QString TxCarrier = QStringLiteral("TX carrier wave output");
const QString RxSensitivity = QStringLiteral("RX sensitivity");

enum BoardCommand : uint8_t {
    CmdReset = 0x01,
    CmdSpiMaster = 0x0A,
    CmdChipErase = 0x13,
    CmdRecordWrite = 0x2C,
    CmdRecordRead = 0x2D
};

// The step's commands the board has taken when the user presses Cancel.
constexpr int CommandsBeforeCancel = 8;

// The log lines a spy on a page's logmessage heard from line `from` on,
// "<level> <text>".
QStringList logLines(const QSignalSpy &logged, int from = 0)
{
    QStringList lines;
    for (int i = from; i < logged.count(); ++i)
        lines << QStringLiteral("%1 %2").arg(logged.at(i).at(0).toInt()).arg(logged.at(i).at(1).toString());
    return lines;
}

// Whether a run's log from line `from` on has come to the end of the run:
// the test started, or the page said it would not.
bool runEnded(const QSignalSpy &logged, int from)
{
    for (int i = from; i < logged.count(); ++i) {
        const QString text = logged.at(i).at(1).toString();
        if (text == QLatin1String("Starting test") || text == QLatin1String("Will not start test"))
            return true;
    }
    return false;
}

// The data records of the RF test firmware's hex file, by address.
QMap<uint, QByteArray> firmwareRecords()
{
    QMap<uint, QByteArray> records;
    QFile file(rfTestImageSource());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return records;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith(':'))
            continue;
        const QByteArray bytes = QByteArray::fromHex(line.mid(1));
        if (bytes.size() < 5 || bytes.at(3) != 0)
            continue;
        const uint address = uint(uchar(bytes.at(1))) << 8 | uchar(bytes.at(2));
        records.insert(address, bytes.mid(4, uchar(bytes.at(0))));
    }
    return records;
}

// Where the chip's flash differs from the firmware, as "0x<address>:
// <held> instead of <wanted>"; empty when it holds the firmware whole.
QString firmwareMismatch(const usbemu::EmulatedChip &chip)
{
    const QMap<uint, QByteArray> records = firmwareRecords();
    if (records.isEmpty())
        return QStringLiteral("no firmware records read");
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const QByteArray held = qenl3chip::toQByteArray(chip.flash(it.key(), size_t(it.value().size())));
        if (held != it.value()) {
            return QStringLiteral("0x%1: %2 instead of %3")
                .arg(it.key(), 4, 16, QLatin1Char('0'))
                .arg(QString::fromLatin1(held.toHex()), QString::fromLatin1(it.value().toHex()));
        }
    }
    return QString();
}

void loadFirmware(usbemu::EmulatedChip &chip)
{
    const QMap<uint, QByteArray> records = firmwareRecords();
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        chip.loadFlash(it.key(), usbemu::Bytes(it.value().cbegin(), it.value().cend()));
}

// The frames of one set-up of that test on the page's values, the
// parameters' values as "*": nine parameters, for RX sensitivity the
// packet the test fills in and its set-up, then the mode's select and
// start frames.
QStringList setUpFrames(const QString &test)
{
    QStringList frames;
    for (int i = 1; i <= 9; ++i)
        frames << QStringLiteral("1 %1 *").arg(i);
    if (test == RxSensitivity) {
        const QByteArray address = QByteArray::fromHex(DefaultAddressText);
        for (int i = 0; i < address.size(); ++i)
            frames << QStringLiteral("7 %1 %2").arg(i).arg(uchar(address.at(i)));
        const QByteArray content = QByteArray::fromHex(DefaultContentText);
        for (int i = 0; i < content.size(); ++i)
            frames << QStringLiteral("6 %1 %2").arg(i).arg(uchar(content.at(i)));
        frames << QStringLiteral("5 1 0");
    }
    const int mode = test == RxSensitivity ? 4 : 2;
    frames << QStringLiteral("2 %1 0").arg(mode) << QStringLiteral("3 %1 0").arg(mode);
    return frames;
}

QStringList withoutParameterValues(QStringList frames)
{
    for (QString &frame : frames) {
        if (frame.startsWith(QLatin1String("1 ")))
            frame = frame.section(QLatin1Char(' '), 0, 1) + QStringLiteral(" *");
    }
    return frames;
}

int count(const std::vector<uint8_t> &commands, uint8_t command)
{
    return int(std::count(commands.cbegin(), commands.cend(), command));
}

// The position of the last command of that kind; -1 when none came.
int lastOf(const std::vector<uint8_t> &commands, uint8_t command)
{
    const auto found = std::find(commands.crbegin(), commands.crend(), command);
    return found == commands.crend() ? -1 : int(commands.crend() - found) - 1;
}

} // namespace

class tst_FetestCancelThenStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void cancelThenStartAgain_data();
    void cancelThenStartAgain();

private:
    QenM5 *window = nullptr;
    QScopedPointer<WorkingFolder> folder;
    Motherboard board;
};

void tst_FetestCancelThenStart::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
              QStringLiteral("Corvo dll")).clear();
    qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
    folder.reset(new WorkingFolder);
    QVERIFY(folder->isValid());
    QVERIFY(!firmwareRecords().isEmpty());
    QCOMPARE(shellwindow::loadPlugin(QStringLiteral(FETEST_PLUGIN_PATH)), QString());
    window = shellwindow::showMainWindow();
    QVERIFY(window);
    QVERIFY(board.plugIn("FE-CANCEL"));
}

void tst_FetestCancelThenStart::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
    usbemu::reset();
    folder.reset();
}

void tst_FetestCancelThenStart::init()
{
    if (!board.find())
        QVERIFY(board.plugIn("FE-CANCEL"));
    qenl3chip::makeFactoryFresh(board.model->chip(0));
    board.model->chip(0).setFailingAddress(-1);
}

void tst_FetestCancelThenStart::cleanup()
{
    board.model->afterCommands(0, nullptr);
    // A row that failed may leave its run going on: the next one begins
    // once the board has heard nothing for half a second (a result poll
    // comes every second) and no dialog is open.
    size_t heard = board.model->commands().size();
    QElapsedTimer quiet;
    quiet.start();
    QVERIFY2(QTest::qWaitFor([&] {
        const size_t now = board.model->commands().size();
        if (now != heard) {
            heard = now;
            quiet.restart();
        }
        return quiet.elapsed() >= 500 && !QApplication::activeModalWidget();
    }, 4 * Timeout), openModalWidget().constData());
    board.model->clearAnswerFaults();
}

void tst_FetestCancelThenStart::cancelThenStartAgain_data()
{
    QTest::addColumn<QString>("test");
    // The title of the progress dialog on which the user presses Cancel.
    QTest::addColumn<QString>("step");
    // The chip holds the firmware before Start Test.
    QTest::addColumn<bool>("firmwareOnChip");
    // The cancelled run's log.
    QTest::addColumn<QStringList>("log");

    const QStringList goesOn{"1 Checking HEX file", "1 Programming the RF Test firmware", "1 Test firmware on chip",
                             "1 Starting test"};
    for (const QString &test : {TxCarrier, RxSensitivity}) {
        const QByteArray name = test.toUtf8();
        // The chip differs from the firmware: a cancel before the verify is
        // forgotten, and the firmware goes on the chip.
        QTest::newRow(name + ", in the compare") << test << "Checking hexfile" << false << goesOn;
        QTest::newRow(name + ", in the program") << test << "Programming hexfile" << false << goesOn;
        QTest::newRow(name + ", in the verify")
            << test << "Verifying hexfile" << false
            << QStringList({"1 Checking HEX file", "1 Programming the RF Test firmware",
                            "1 User canceled the operation", "2 Will not start test"});
        QTest::newRow(name + ", in the compare of a chip that holds the firmware")
            << test << "Checking hexfile" << true
            << QStringList({"1 Checking HEX file", "1 User canceled the operation", "2 Will not start test"});
    }
}

// The user clicks Start Test on a board whose chip answers its read records
// late, and Cancel on the progress dialog of one step once the step is
// under way. The dialog stays on show with its Cancel button grey until the
// step's operation has reported back: the page takes no press meanwhile,
// and a press that reaches it anyway starts nothing. The run ends as the
// step decides, and a Start Test as soon as the page takes a press again
// runs whole: compare, the test's set-up and start.
void tst_FetestCancelThenStart::cancelThenStartAgain()
{
    QFETCH(QString, test);
    QFETCH(QString, step);
    QFETCH(bool, firmwareOnChip);
    QFETCH(QStringList, log);

    const std::shared_ptr<usbemu::MotherboardModel> model = board.model;
    usbemu::EmulatedChip &chip = model->chip(0);
    if (firmwareOnChip)
        loadFirmware(chip);
    QWidget *page = fetestshell::openTestPage(window, test);
    QVERIFY(page);
    QTRY_COMPARE(itemTexts(page->findChild<QComboBox *>(QStringLiteral("deviceSelector"))),
                 QStringList({QStringLiteral("Board %1").arg(board.boardId)}));
    if (test == RxSensitivity)
        fetestshell::enterDefaultPacket(page);
    QPushButton *startButton = button(page, QStringLiteral("&Start Test"));
    QVERIFY(startButton);

    // A compare or verify reads the chip record by record: it takes a few
    // seconds.
    model->setAnswerDelay(CmdRecordRead, 3);
    MessageBoxes watcher;
    // The user presses Cancel once the step's operation is under way: the
    // board holds it at the step's CommandsBeforeCancel-th command until the
    // user has pressed Cancel.
    boardhold::CommandHold hold(model);
    bool armed = false;
    watcher.catcher.onProgressShown = [&](QProgressDialog *dialog) {
        if (armed || dialog->windowTitle() != step)
            return;
        armed = true;
        hold.at(CommandsBeforeCancel, Timeout);
    };
    QSignalSpy logged(page, SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    model->clearCommands();
    const size_t firstFrame = board.frameCount();

    QCOMPARE(DialogCatcher::clickOn(startButton), QString());
    QVERIFY2(hold.waitUntilHeld(Timeout), "the step never got under way");
    const QPointer<QProgressDialog> progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), step);
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    const int linesBefore = logged.count();
    const int dialogsBefore = watcher.catcher.progressTitles.size();
    QCOMPARE(DialogCatcher::clickOn(cancel), QString());

    // The dialog stays, its Cancel taken; Start Test is out of the user's
    // reach, and a press that reaches it by another road starts nothing.
    QVERIFY(progress);
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(progress.data()));
    QVERIFY(progress->isVisible());
    QVERIFY(!cancel->isEnabled());
    const QString refused = DialogCatcher::clickOn(startButton);
    QVERIFY2(refused.contains(QLatin1String("behind the modal")), qPrintable(refused));
    startButton->click();
    QCOMPARE(logLines(logged, linesBefore), QStringList());
    QCOMPARE(watcher.catcher.progressTitles.size(), dialogsBefore);
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(progress.data()));
    QCOMPARE(board.frameCount(), firstFrame);

    hold.letGo();
    QVERIFY2(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 4 * Timeout),
             openModalWidget().constData());
    // The page takes a press again: what the cancelled run left, and at once
    // the next Start Test.
    const QStringList runLog = logLines(logged);
    const QStringList runFrames = board.frames(firstFrame);
    const std::vector<uint8_t> runCommands = model->commands();
    const QString runChip = firmwareMismatch(chip);
    const QStringList runDialogs = DialogCatcher::progressDialogsOnShow();
    const QList<Box> runBoxes = watcher.boxes;
    const QStringList runTitles = watcher.catcher.progressTitles;
    const int nextLine = logged.count();
    // The board's command log goes, and its frame log with it.
    model->clearCommands();
    const size_t nextFrame = board.frameCount();
    QCOMPARE(DialogCatcher::clickOn(startButton), QString());

    QCOMPARE(runLog, log);
    // Each step's dialog showed once.
    QStringList titles{"Checking hexfile"};
    if (!firmwareOnChip)
        titles << "Programming hexfile" << "Verifying hexfile";
    QCOMPARE(runTitles, titles);
    QCOMPARE(runBoxes.size(), 0);
    QCOMPARE(runDialogs, QStringList());
    QCOMPARE(runChip, QString());
    const bool started = log.last() == QLatin1String("1 Starting test");
    if (started) {
        QCOMPARE(withoutParameterValues(runFrames), setUpFrames(test));
        // The set-up went out once the firmware was written, verified and
        // started.
        const auto firstSpi = std::find(runCommands.cbegin(), runCommands.cend(), uint8_t(CmdSpiMaster));
        const int firstSetUpCommand = int(firstSpi - runCommands.cbegin());
        QVERIFY(count(runCommands, CmdRecordWrite) > 0);
        QVERIFY(lastOf(runCommands, CmdRecordWrite) < firstSetUpCommand);
        QVERIFY(lastOf(runCommands, CmdRecordRead) < firstSetUpCommand);
        QCOMPARE(count(runCommands, CmdReset), 1);
        QVERIFY(lastOf(runCommands, CmdReset) < firstSetUpCommand);
    } else {
        QCOMPARE(runFrames, QStringList());
        QCOMPARE(count(runCommands, CmdSpiMaster), 0);
        QCOMPARE(count(runCommands, CmdReset), 0);
        // A chip that held the firmware was only read.
        QCOMPARE(count(runCommands, CmdRecordWrite) > 0, !firmwareOnChip);
        QCOMPARE(count(runCommands, CmdChipErase) > 0, !firmwareOnChip);
    }

    // The next run finds the firmware on the chip and starts the test.
    QVERIFY2(QTest::qWaitFor([&] { return runEnded(logged, nextLine) && !QApplication::activeModalWidget(); },
                             4 * Timeout),
             openModalWidget().constData());
    QCOMPARE(logLines(logged, nextLine),
             QStringList({"1 Checking HEX file", "1 Test firmware on chip", "1 Starting test"}));
    QCOMPARE(watcher.catcher.progressTitles.mid(runTitles.size()), QStringList({"Checking hexfile"}));
    QCOMPARE(watcher.boxes.size(), 0);
    QCOMPARE(DialogCatcher::progressDialogsOnShow(), QStringList());
    QCOMPARE(firmwareMismatch(chip), QString());
    const std::vector<uint8_t> nextCommands = model->commands();
    QCOMPARE(count(nextCommands, CmdRecordWrite), 0);
    QCOMPARE(count(nextCommands, CmdChipErase), 0);
    QCOMPARE(count(nextCommands, CmdReset), 1);
    const QStringList nextFrames = board.frames(nextFrame);
    QCOMPARE(withoutParameterValues(nextFrames), setUpFrames(test));
    // Both runs set the test up on the same values.
    if (started)
        QCOMPARE(nextFrames, runFrames);
}

QTEST_MAIN(tst_FetestCancelThenStart)
#include "tst_fetestcancelthenstart.moc"
