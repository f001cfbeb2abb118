// The programming page in the main window, on a motherboard whose chip
// answers its read records late: the user cancels an operation and starts
// again. The progress dialog stays until the cancelled operation has
// reported back, the page takes no start meanwhile, the cancelled run ends
// with its own words, and the next start runs whole, with its own result.
#include "programfixture.h"

#include "boardhold.h"
#include "deviceview.h"
#include "lineedittyping.h"
#include "pageitems.h"
#include "qenl3.h"
#include "shellwindow.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

using programfixture::BoardBench;
using programfixture::ModalWatcher;
using qenl3chip::toBytes;

namespace {

constexpr int Timeout = 30000;
// Each read record of the chip answers this late: a verify or a read-out
// of the whole chip lasts some seconds.
constexpr int ReadLateMs = 3;
constexpr uint8_t CmdFlashExit = 0x12;
constexpr uint8_t CmdFlashReadRecord = 0x2D;

// 8 KiB from 0x0000, none of them 0xFF.
QByteArray image()
{
    QByteArray bytes;
    for (int i = 0; i < 0x2000; ++i)
        bytes.append(char(0x10 + (i * 7) % 0xE0));
    return bytes;
}

// The board holds the operation a progress dialog has just shown for:
// `commandsIn` commands later, or with 0 as it closes the flash access, its
// last record done.
void holdOperation(boardhold::CommandHold &hold, int commandsIn)
{
    if (commandsIn > 0)
        hold.at(commandsIn);
    else
        hold.atNext(CmdFlashExit);
}

QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0).startsWith(text))
            return parent->child(i);
    }
    return nullptr;
}

// The lines the user sees of a page's log from line `from` on,
// "<level> <text>".
QStringList logLines(const QSignalSpy &log, int from = 0)
{
    QStringList lines;
    for (int i = from; i < log.count(); ++i) {
        if (log.at(i).at(0).toInt() != CorvoStudio::LogDebug)
            lines << QStringLiteral("%1 %2").arg(log.at(i).at(0).toInt()).arg(log.at(i).at(1).toString());
    }
    return lines;
}

} // namespace

class TestCancelThenStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void cancelThenStartAgain_data();
    void cancelThenStartAgain();
    void cancelledReadLeavesItsFileAsItWas_data();
    void cancelledReadLeavesItsFileAsItWas();

private:
    QWidget *page() const { return shellwindow::shownPage(window); }
    QPushButton *button(const char *name) const
    {
        return page() ? page()->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    }
    QString status() const;

    // A module of the test's own at the board's ISP connector; its read-out
    // keeps the board's thread at its first record until let go (between
    // records, so that the page's own commands still reach the board). It
    // reports to the test's thread.
    std::unique_ptr<QenL3> busyModule;
    int busyReads = 0;
    std::atomic<bool> busyHeld{false};
    std::atomic<bool> busyReleased{true};
    QTemporaryDir temp;
    QString savedFolder;
    QString imageFile;
    BoardBench bench;
    QenM5 *window = nullptr;
};

void TestCancelThenStart::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
              QStringLiteral("Corvo dll")).clear();
    // A verify keeps read-back copies in "./test".
    QVERIFY(temp.isValid());
    savedFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(temp.path()));
    QVERIFY(QDir().mkpath(QStringLiteral("test")));
    imageFile = temp.filePath(QStringLiteral("firmware.hex"));
    QVERIFY(programfixture::writeHexFile(imageFile, {{0, image()}}));

    QCOMPARE(shellwindow::loadPlugin(QStringLiteral(PROGRAM_PLUGIN_PATH)), QString());
    window = shellwindow::showMainWindow();
    QVERIFY(window);
    QVERIFY(bench.plugIn());
    bench.model->setAnswerDelay(CmdFlashReadRecord, ReadLateMs);
    busyModule.reset(new QenL3(bench.board(), QenM5Ctrl::FlashTargetISP, programfixture::QenL3Id));
    connect(busyModule.get(), &QenModule::operationDone, this, [this] { ++busyReads; }, Qt::QueuedConnection);
    connect(busyModule.get(), &QenModule::progressUpdate, busyModule.get(), [this] {
        busyHeld = true;
        const QDeadlineTimer deadline(Timeout);
        while (!busyReleased && !deadline.hasExpired())
            QThread::msleep(1);
    }, Qt::DirectConnection);

    // The board's module page, pressed in the device tree.
    auto *devices = window->findChild<DeviceView *>();
    QVERIFY(devices);
    QTreeWidgetItem *boardItem = nullptr;
    QTRY_VERIFY((boardItem = childNamed(devices->rootItem(3), QStringLiteral("Board %1").arg(bench.boardId))));
    QTreeWidgetItem *module = nullptr;
    QTRY_VERIFY((module = childNamed(boardItem, QStringLiteral("Module - "))));
    QVERIFY(pressPageItem(devices, module));
    QTRY_COMPARE(QString::fromLatin1(page()->metaObject()->className()), QStringLiteral("ProgrammingWidget"));

    auto *file = page()->findChild<QLineEdit *>(QStringLiteral("flashFile1"));
    QVERIFY(file);
    QVERIFY(focusInItsWindow(file));
    QVERIFY(retype(file, imageFile));
}

void TestCancelThenStart::cleanupTestCase()
{
    // No operation of its own runs by now.
    busyModule.reset();
    // The window ends the board library with it.
    delete window;
    usbemu::reset();
    QDir::setCurrent(savedFolder);
}

void TestCancelThenStart::init()
{
    bench.chip().clear();
    qenl3chip::makeFactoryFresh(bench.chip());
    bench.model->clearCommands();
}

void TestCancelThenStart::cleanup()
{
    busyReleased = true;
    bench.model->afterCommands(0, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Timeout);
}

QString TestCancelThenStart::status() const
{
    QWidget *lamp = page() ? page()->findChild<QWidget *>(QStringLiteral("overallStatus")) : nullptr;
    return lamp ? lamp->property("statusText").toString() : QString();
}

void TestCancelThenStart::cancelThenStartAgain_data()
{
    // The page's button the user presses, twice.
    QTest::addColumn<QString>("start");
    // The progress dialog the user cancels in, and how many board commands
    // after it shows: in its set-up (2), well into its operation, with 0
    // as it closes the flash access, its last record done, or with -1
    // before the board thread has begun it.
    QTest::addColumn<QString>("cancelIn");
    QTest::addColumn<int>("commandsIn");
    // Whether the chip holds the image before the first press.
    QTest::addColumn<bool>("chipHoldsImage");
    // The cancelled run's log, then the next run's; %1 the board id.
    QTest::addColumn<QStringList>("cancelledLog");
    QTest::addColumn<QStringList>("nextLog");
    // What the lamp says once the cancelled run has ended, and once the
    // next one has (a read-out that went well leaves it as it was).
    QTest::addColumn<QString>("cancelledStatus");
    QTest::addColumn<QString>("nextStatus");

    const QString programming = QStringLiteral("Programming progress");
    const QString verifying = QStringLiteral("Verification progress");
    const QString reading = QStringLiteral("Read progress");
    const QStringList program{"1 Programming board %1 with file %2 starts"};
    const QStringList programAndVerify = program + QStringList{"1 Verifying the flash memory on board %1",
                                                               "1 The flash memory on board %1 was verified"};
    const QStringList verify{"1 Verifying the flash memory on board %1",
                             "1 The flash memory on board %1 was verified"};
    const QStringList read{"1 The flash memory on board %1 read and stored to the file %3"};

    QTest::newRow("Program, cancelled while programming")
        << "programButton" << programming << 300 << false
        << program + QStringList{"1 User canceled programming"} << programAndVerify << "User canceled operation"
        << "Flash memory verified";
    QTest::newRow("Program, cancelled while verifying")
        << "programButton" << verifying << 100 << false
        << program + QStringList{"1 Verifying the flash memory on board %1", "1 User canceled verification"}
        << programAndVerify << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Verify, cancelled")
        << "verifyButton" << verifying << 100 << true
        << QStringList{"1 Verifying the flash memory on board %1", "1 User canceled verification"} << verify
        << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Read, cancelled")
        << "readButton" << reading << 100 << true << QStringList{"1 User canceled reading"} << read
        << "User canceled operation" << "User canceled operation";

    // A cancel before the first record, and one that reaches the board only
    // once the last record is done: a read-out or verify ends as cancelled
    // all the same, and a programming with its own result.
    QTest::newRow("Program, cancelled in its set-up")
        << "programButton" << programming << 2 << false << program + QStringList{"1 User canceled programming"}
        << programAndVerify << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Program, cancelled in its verify's set-up")
        << "programButton" << verifying << 2 << false
        << program + QStringList{"1 Verifying the flash memory on board %1", "1 User canceled verification"}
        << programAndVerify << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Program, cancelled after its verify's last record")
        << "programButton" << verifying << 0 << false
        << program + QStringList{"1 Verifying the flash memory on board %1", "1 User canceled verification"}
        << programAndVerify << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Verify, cancelled in its set-up")
        << "verifyButton" << verifying << 2 << true
        << QStringList{"1 Verifying the flash memory on board %1", "1 User canceled verification"} << verify
        << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Verify, cancelled after its last record")
        << "verifyButton" << verifying << 0 << true
        << QStringList{"1 Verifying the flash memory on board %1", "1 User canceled verification"} << verify
        << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Read, cancelled in its set-up")
        << "readButton" << reading << 2 << true << QStringList{"1 User canceled reading"} << read
        << "User canceled operation" << "User canceled operation";
    QTest::newRow("Read, cancelled after its last record")
        << "readButton" << reading << 0 << true << QStringList{"1 User canceled reading"} << read
        << "User canceled operation" << "User canceled operation";
    QTest::newRow("Program, cancelled before the board begins it")
        << "programButton" << programming << -1 << false << program + QStringList{"1 User canceled programming"}
        << programAndVerify << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Verify, cancelled before the board begins it")
        << "verifyButton" << verifying << -1 << true
        << QStringList{"1 Verifying the flash memory on board %1", "1 User canceled verification"} << verify
        << "User canceled operation" << "Flash memory verified";
    QTest::newRow("Read, cancelled before the board begins it")
        << "readButton" << reading << -1 << true << QStringList{"1 User canceled reading"} << read
        << "User canceled operation" << "User canceled operation";
}

// The user presses a start button of the page, and Cancel on its progress
// dialog while the operation goes on; the board holds the operation at
// that command until the press has been looked at, so the operation is
// still owed then. The dialog stays, greyed, until the operation has
// reported back, and no start reaches the page before; the run ends with
// its cancel. As soon as the page takes a press, the user presses the same
// button again: that run goes through whole and ends with its own result.
void TestCancelThenStart::cancelThenStartAgain()
{
    QFETCH(QString, start);
    QFETCH(QString, cancelIn);
    QFETCH(int, commandsIn);
    QFETCH(bool, chipHoldsImage);
    QFETCH(QStringList, cancelledLog);
    QFETCH(QStringList, nextLog);
    QFETCH(QString, cancelledStatus);
    QFETCH(QString, nextStatus);

    if (chipHoldsImage)
        bench.chip().loadFlash(0, toBytes(image()));
    const QString readOut = temp.filePath(QStringLiteral("readout.hex"));
    QFile::remove(readOut);
    const auto fill = [&](QStringList lines) {
        for (QString &line : lines) {
            line.replace(QLatin1String("%1"), QString::number(bench.boardId));
            line.replace(QLatin1String("%2"), imageFile);
            line.replace(QLatin1String("%3"), readOut);
        }
        return lines;
    };
    cancelledLog = fill(cancelledLog);
    nextLog = fill(nextLog);

    QSignalSpy log(page(), SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    QVERIFY(log.isValid());
    QPushButton *startButton = button(qPrintable(start));
    QVERIFY(startButton);

    ModalWatcher watcher;
    watcher.fileName = readOut;
    // The board holds the operation of the dialog the user cancels in some
    // commands after it shows, until the press has been looked at.
    boardhold::CommandHold hold(bench.model);
    bool armed = true;
    watcher.onProgressShown = [&](QProgressDialog *dialog) {
        if (armed && dialog->windowTitle() == cancelIn) {
            armed = false;
            holdOperation(hold, commandsIn);
        }
    };
    // Or the board's thread is busy when the page starts its operation: it
    // reads the chip at the ISP connector for the test's own module, held
    // there, and takes the page's operation only once that has ended.
    const int busyReadsBefore = busyReads;
    if (commandsIn < 0) {
        armed = false;
        busyHeld = false;
        busyReleased = false;
        busyModule->startReading();
        QVERIFY(QTest::qWaitFor([&] { return busyHeld.load(); }, Timeout));
    }

    QCOMPARE(DialogCatcher::clickOn(startButton), QString());
    if (commandsIn >= 0)
        QVERIFY(hold.waitUntilHeld(Timeout));
    const QPointer<QProgressDialog> cancelled = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    QVERIFY(cancelled);
    QCOMPARE(cancelled->windowTitle(), cancelIn);
    QPushButton *cancel = cancelled->findChild<QPushButton *>();
    const int linesBefore = log.count();
    const DialogCatcher::Click click = DialogCatcher::clickButton(cancelled, cancel);
    QCOMPARE(click.refused, QString());
    // The dialog stays, its Cancel taken, and keeps the start from the
    // user's mouse; a press that reaches the page by another road starts
    // nothing.
    QVERIFY(!click.closed);
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(cancelled.data()));
    QVERIFY(!cancel->isEnabled());
    const QString refused = DialogCatcher::clickOn(startButton);
    QVERIFY2(refused.contains(QLatin1String("behind the modal")), qPrintable(refused));
    startButton->click();
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(cancelled.data()));
    QCOMPARE(log.count(), linesBefore);
    // The test's own read-out, which kept the board's thread, ends soon.
    if (commandsIn < 0) {
        busyModule->abort();
        busyReleased = true;
    }
    hold.letGo();
    if (commandsIn < 0)
        QVERIFY(QTest::qWaitFor([&] { return busyReads == busyReadsBefore + 1; }, Timeout));

    // The cancelled run has ended with its cancel. As soon as the page
    // takes a press, the user presses again.
    QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, Timeout));
    const QStringList cancelledRun = logLines(log);
    const QString statusThen = status();
    const QStringList dialogsThen = DialogCatcher::progressDialogsOnShow();
    const bool readOutWritten = QFile::exists(readOut);
    const int cancelledEnd = log.count();
    QCOMPARE(DialogCatcher::clickOn(startButton), QString());
    QCOMPARE(cancelledRun, cancelledLog);
    QCOMPARE(statusThen, cancelledStatus);
    QCOMPARE(dialogsThen, QStringList());
    QCOMPARE(watcher.boxes.size(), 0);
    QVERIFY(!readOutWritten);

    // The next run ends with its own result.
    QVERIFY(QTest::qWaitFor([&] { return logLines(log, cancelledEnd).size() >= nextLog.size(); }, Timeout));
    QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, Timeout));
    QTest::qWait(100);
    QCOMPARE(logLines(log, cancelledEnd), nextLog);
    QCOMPARE(watcher.boxes.size(), 0);
    QCOMPARE(DialogCatcher::progressDialogsOnShow(), QStringList());
    QCOMPARE(status(), nextStatus);

    // The chip holds the whole image; a read-out stored it whole.
    QCOMPARE(bench.chip().flash(0, size_t(image().size())), toBytes(image()));
    if (start == QLatin1String("readButton")) {
        const QMap<uint, uchar> stored = programfixture::readHexFile(readOut);
        for (int address = 0; address < image().size(); ++address)
            QCOMPARE(stored.value(uint(address), 0xFF), uchar(image().at(address)));
    }
}

void TestCancelThenStart::cancelledReadLeavesItsFileAsItWas_data()
{
    // Board commands after the progress dialog shows: in the read-out's
    // set-up, or 0 as it closes the flash access, its last record done.
    QTest::addColumn<int>("commandsIn");
    QTest::newRow("cancelled in its set-up") << 2;
    QTest::newRow("cancelled after its last record") << 0;
}

// The user reads out into a file that is there already, an earlier
// read-out say, and cancels: the file stays as it was.
void TestCancelThenStart::cancelledReadLeavesItsFileAsItWas()
{
    QFETCH(int, commandsIn);
    bench.chip().loadFlash(0, toBytes(image()));
    const QString readOut = temp.filePath(QStringLiteral("earlier.hex"));
    QVERIFY(programfixture::writeHexFile(readOut, {{0x40, QByteArray("earlier")}}));
    QFile file(readOut);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();

    QSignalSpy log(page(), SIGNAL(logmessage(CorvoStudio::LogLevel,QString)));
    QVERIFY(log.isValid());
    ModalWatcher watcher;
    watcher.fileName = readOut;
    boardhold::CommandHold hold(bench.model);
    watcher.onProgressShown = [&](QProgressDialog *) { holdOperation(hold, commandsIn); };
    QCOMPARE(DialogCatcher::clickOn(button("readButton")), QString());
    QVERIFY(hold.waitUntilHeld(Timeout));
    auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Read progress"));
    QCOMPARE(DialogCatcher::clickButton(dialog, dialog->findChild<QPushButton *>()).refused, QString());
    hold.letGo();
    QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, Timeout));

    QCOMPARE(logLines(log), QStringList{QStringLiteral("1 User canceled reading")});
    QCOMPARE(status(), QStringLiteral("User canceled operation"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    // The one box was the file dialog's question whether to replace it.
    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY2(watcher.boxes.first().text.contains(QLatin1String("already exists")),
             qPrintable(watcher.boxes.first().text));
}

QTEST_MAIN(TestCancelThenStart)
#include "tst_cancelthenstart.moc"
