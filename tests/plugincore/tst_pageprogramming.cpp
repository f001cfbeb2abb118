// The page base's hex programming flow on an emulated motherboard with a
// QenL3 module in its socket, found by the connection manager on the
// emulated bus: compare, program, verify, reset, and the flow's refusals.
#include "basewidget.h"

#include "boardleaving.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "dialogcatcher.h"
#include "hexmodel.h"
#include "motherboard.h"
#include "motherboardmodel.h"
#include "qenl3chip.h"
#include "qenmodule.h"
#include "qenmodulefactory.h"
#include "usbemulator.h"
#include "usbids.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSemaphore>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

using qenl3chip::toQByteArray;

namespace {

const int Timeout = 20000;
const QString Folder = QStringLiteral("hex");
const QString ImageFile = QStringLiteral("image.hex");
const QString ProgressText = QStringLiteral("Programming the test image");
const QString SuccessText = QStringLiteral("Test image on chip");
const QString FailureText = QStringLiteral("Programming the test image went wrong");
const QString NotConnectedText =
    QStringLiteral("The selected board has been disconnected.\r\nPlease reconnect the board and try again.");

// A QenL3 32-pin module ("QenL3 32pin 5x5mm - SMA").
constexpr uint8_t QenL3Id = 24;
constexpr int SocketConnector = 0;
constexpr int IspConnector = 2;
constexpr uint8_t CmdReset = 0x01;
constexpr uint8_t CmdFlashWriteRecord = 0x2C;
constexpr uint8_t CmdFlashInit = 0x11;

QByteArray ihexRecord(int type, quint16 address, const QByteArray &data)
{
    QByteArray record;
    record.append(char(data.size()));
    record.append(char(address >> 8));
    record.append(char(address & 0xFF));
    record.append(char(type));
    record.append(data);
    uchar sum = 0;
    for (char byte : qAsConst(record))
        sum = uchar(sum + uchar(byte));
    record.append(char(uchar(-sum)));
    return ':' + record.toHex().toUpper() + "\r\n";
}

// The image: 16 bytes at 0x0000 and 40 bytes from 0x0100.
QByteArray imageStart()
{
    QByteArray data;
    for (int i = 0; i < 16; ++i)
        data.append(char(0x02 + i));
    return data;
}

QByteArray imageRun()
{
    return QByteArray(40, char(0x21));
}

QByteArray imageFileContent()
{
    return ihexRecord(0, 0x0000, imageStart()) + ihexRecord(0, 0x0100, imageRun().left(16))
           + ihexRecord(0, 0x0110, imageRun().mid(16, 16)) + ihexRecord(0, 0x0120, imageRun().mid(32))
           + ihexRecord(1, 0, QByteArray());
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

struct LogLine
{
    CorvoStudio::LogLevel level;
    QString text;
    bool operator==(const LogLine &other) const { return level == other.level && text == other.text; }
};

struct BoxSeen
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QWidget *parent;
};

class Page : public BaseWidget
{
    Q_OBJECT

public:
    explicit Page(QWidget *parent = nullptr)
        : BaseWidget(parent)
    {
        connect(this, &BaseWidget::logmessage, this,
                [this](CorvoStudio::LogLevel level, const QString &text) { log.append({level, text}); });
        connect(this, &BaseWidget::progressUpdated, this, [this](int percent) { progress.append(percent); });
    }

    void prepareModule(QenModule *module) override { prepared.append(module); }
    void programmingFinished(bool success) override { results.append(success); }

    bool hasBoard() const { return board; }
    bool hasMotherboard() const { return motherboard; }
    QenModule *flowModule() const { return module; }
    int flowStep() const { return step; }
    bool isRunning() const { return running; }
    bool lastSuccess() const { return success; }

    QList<LogLine> log;
    QList<int> progress;
    QList<QenModule *> prepared;
    QList<bool> results;
};

// Watches the dialogs the flow opens: records each progress dialog as it is
// shown and runs the action given for its title; records each message box
// and closes it with a click on its OK button (its only one).
class DialogWatcher : public QObject
{
public:
    DialogWatcher()
    {
        qApp->installEventFilter(this);
        connect(&poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == lastBox)
                return;
            lastBox = box;
            boxes.append({box->icon(), box->windowTitle(), box->text(), box->parentWidget()});
            const QString refused = DialogCatcher::clickOn(box->button(QMessageBox::Ok));
            if (!refused.isEmpty()) {
                boxes.last().text += QStringLiteral(" (not closed: %1)").arg(refused);
                box->done(QMessageBox::Cancel);
            }
        });
        poll.start(10);
    }
    ~DialogWatcher() override { qApp->removeEventFilter(this); }

    // Runs `action` on the dialog with that title once it shows, from the
    // event loop: before any report of the operation the step starts.
    void onProgressDialog(const QString &title, const std::function<void(QProgressDialog *)> &action)
    {
        actions.insert(title, action);
    }

    // Runs `action` on the dialog with that title as it shows: before the
    // step starts its operation.
    void whenProgressDialogShows(const QString &title, const std::function<void(QProgressDialog *)> &action)
    {
        showing.insert(title, action);
    }

    QStringList progressTitles;
    QStringList progressLabels;
    QList<BoxSeen> boxes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(watched)) {
                progressTitles.append(dialog->windowTitle());
                progressLabels.append(dialog->labelText());
                if (const auto now = showing.take(dialog->windowTitle()))
                    now(dialog);
                const auto action = actions.take(dialog->windowTitle());
                if (action) {
                    QPointer<QProgressDialog> guarded(dialog);
                    QMetaObject::invokeMethod(this, [guarded, action] {
                        if (guarded)
                            action(guarded);
                    }, Qt::QueuedConnection);
                }
            }
        }
        return false;
    }

private:
    QTimer poll;
    QPointer<QMessageBox> lastBox;
    QMap<QString, std::function<void(QProgressDialog *)>> actions;
    QMap<QString, std::function<void(QProgressDialog *)>> showing;
};

void pressCancel(QProgressDialog *dialog)
{
    // The user's click on the dialog's Cancel button.
    QPushButton *button = dialog->findChild<QPushButton *>();
    QVERIFY(button);
    button->click();
}

} // namespace

class tst_PageProgramming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void setBoardBindsTheMotherboard();
    void programsAndVerifiesWithProgress();
    void chipHoldingTheImageIsOnlyCompared();
    void everyFlowEndsOnce();
    void failedProgrammingIsReported();
    void cancelWhileProgrammingIsForgotten();
    void cancelWhileVerifyingEndsTheFlow_data();
    void cancelWhileVerifyingEndsTheFlow();
    void progressDialogStaysUntilTheOperationReports_data();
    void progressDialogStaysUntilTheOperationReports();
    void noMotherboard_data();
    void noMotherboard();
    void unreadableFile_data();
    void unreadableFile();
    void connectorWithoutModuleIsRefused();
    void unknownChipFails();
    void boardLeavingDuringTheFlowEndsIt();
    void pageBoundElsewhereDuringTheFlow_data();
    void pageBoundElsewhereDuringTheFlow();
    void earlierFlowsBoardLeavesDuringAFlow_data();
    void earlierFlowsBoardLeavesDuringAFlow();
    void boardStoppedWhenAStepStarts_data();
    void boardStoppedWhenAStepStarts();

private:
    void plugBoardIn();
    // A second motherboard with a fresh QenL3 in its socket, on the bus;
    // unplugOtherBoard waits until the library has only the test's boards.
    std::shared_ptr<usbemu::MotherboardModel> plugOtherBoardIn();
    void unplugOtherBoard(const std::shared_ptr<usbemu::MotherboardModel> &other);
    // Whether the library lists the other board as a motherboard.
    bool otherBoardListed(const std::shared_ptr<usbemu::MotherboardModel> &other) const;
    // Runs one flow on the socket's module to its end; its result.
    bool runFlow(Page &page, int connector = SocketConnector);
    usbemu::EmulatedChip &chip() { return m_model->chip(SocketConnector); }
    MotherBoard *motherboard() const;

    QTemporaryDir m_workFolder;
    QString m_savedFolder;
    std::shared_ptr<usbemu::MotherboardModel> m_model;
    ConnectionManager *m_manager = nullptr;
    int m_boardId = 0;
    int m_demoBoardId = 0;
};

void tst_PageProgramming::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QFile::remove(QSettings(QSettings::IniFormat, QSettings::UserScope,
                            QStringLiteral("Quillon Devices"), QStringLiteral("Corvo dll"))
                      .fileName());

    // The flow reads "./hex/<file>"; the chip module keeps its read-back
    // copies in "./test".
    m_savedFolder = QDir::currentPath();
    QVERIFY(m_workFolder.isValid());
    QVERIFY(QDir::setCurrent(m_workFolder.path()));
    QVERIFY(QDir().mkpath(Folder));
    QVERIFY(QDir().mkpath(QStringLiteral("test")));
    QVERIFY(writeFile(Folder + '/' + ImageFile, imageFileContent()));
    QVERIFY(writeFile(Folder + QStringLiteral("/broken.hex"), ":10000000GARBAGE\r\nnot a hex file\r\n"));
    QVERIFY(writeFile(Folder + QStringLiteral("/image.bin"), imageFileContent()));

    usbemu::DeviceSpec demo;
    demo.vendorId = UsbIds::MakerVendorID;
    demo.productId = UsbIds::UsbDemoBoardProductID;
    demo.serialNumber = "DEMO-PAGE";
    usbemu::addDevice(demo);

    m_model = usbemu::MotherboardModel::create();
    m_model->setHardwareIds(1, QenL3Id, 0);
    m_manager = ConnectionManager::Instance();
    plugBoardIn();

    m_demoBoardId = -1;
    for (uchar id : m_manager->getListOfAssignedBoardIDs()) {
        Connectable *board = m_manager->getBoardByID(id);
        if (board && board->getTypeConnected() == Connectable::TypeConnectedUsbDemoBoard)
            m_demoBoardId = id;
    }
    QVERIFY(m_demoBoardId >= 16);
}

void tst_PageProgramming::plugBoardIn()
{
    m_model->plugIn("QENM5-PAGE");
    m_manager->update();
    QTRY_VERIFY_WITH_TIMEOUT(motherboard(), Timeout);
}

std::shared_ptr<usbemu::MotherboardModel> tst_PageProgramming::plugOtherBoardIn()
{
    auto other = usbemu::MotherboardModel::create();
    other->setHardwareIds(1, QenL3Id, 0);
    qenl3chip::makeFactoryFresh(other->chip(SocketConnector));
    other->plugIn("QENM5-PAGE-OTHER");
    m_manager->update();
    return other;
}

void tst_PageProgramming::unplugOtherBoard(const std::shared_ptr<usbemu::MotherboardModel> &other)
{
    other->unplug();
    m_manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->numberOfConnectedDevices(), 2, Timeout);
}

bool tst_PageProgramming::otherBoardListed(const std::shared_ptr<usbemu::MotherboardModel> &other) const
{
    return other->boardId() != 255 && qobject_cast<MotherBoard *>(m_manager->getBoardByID(other->boardId()));
}

MotherBoard *tst_PageProgramming::motherboard() const
{
    return qobject_cast<MotherBoard *>(m_manager->getBoardByID(m_boardId));
}

void tst_PageProgramming::cleanupTestCase()
{
    if (m_manager) {
        m_manager->stop();
        m_manager->wait();
        delete m_manager;
    }
    usbemu::reset();
    QDir::setCurrent(m_savedFolder);
}

void tst_PageProgramming::init()
{
    chip().clear();
    qenl3chip::makeFactoryFresh(chip());
    m_model->clearCommands();
}

void tst_PageProgramming::cleanup()
{
    // No dialog of a test outlives it.
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

bool tst_PageProgramming::runFlow(Page &page, int connector)
{
    const int before = page.results.size();
    if (!page.programHexOntoChip(ImageFile, Folder, ProgressText, SuccessText, FailureText,
                                 m_boardId, connector))
        return false;
    if (!QTest::qWaitFor([&] { return page.results.size() > before; }, Timeout))
        return false;
    return page.results.last();
}

void tst_PageProgramming::setBoardBindsTheMotherboard()
{
    Page page;
    page.setBoard(m_boardId);
    QVERIFY(page.hasBoard());
    QVERIFY(page.hasMotherboard());

    // Another kind of board is bound without being the motherboard.
    page.setBoard(m_demoBoardId);
    QVERIFY(page.hasBoard());
    QVERIFY(!page.hasMotherboard());

    page.setBoard(9);
    QVERIFY(!page.hasBoard());
    QVERIFY(!page.hasMotherboard());

    // The board's progress reaches the page once, however often it was bound.
    page.setBoard(m_boardId);
    page.setBoard(m_boardId);
    emit motherboard()->progressUpdated(30);
    QTRY_COMPARE(page.progress, QList<int>{30});
}

void tst_PageProgramming::programsAndVerifiesWithProgress()
{
    DialogWatcher dialogs;
    QWidget window;
    auto *page = new Page(&window);
    QenModule *module = motherboard()->getModule(QenM5Ctrl::FlashTargetModule);
    QList<int> moduleProgress;
    QObject receiver;
    connect(module, &QenModule::progressUpdate, &receiver,
            [&](int percent) { moduleProgress.append(percent); }, Qt::QueuedConnection);

    QVERIFY(runFlow(*page));

    QCOMPARE(toQByteArray(chip().flash(0, 16)), imageStart());
    QCOMPARE(toQByteArray(chip().flash(0x100, 40)), imageRun());
    QCOMPARE(page->log, (QList<LogLine>{{CorvoStudio::LogStatus, QStringLiteral("Checking HEX file")},
                                        {CorvoStudio::LogStatus, ProgressText},
                                        {CorvoStudio::LogStatus, SuccessText}}));
    QCOMPARE(dialogs.progressTitles, (QStringList{QStringLiteral("Checking hexfile"),
                                                  QStringLiteral("Programming hexfile"),
                                                  QStringLiteral("Verifying hexfile")}));
    QCOMPARE(dialogs.progressLabels, (QStringList{QStringLiteral("Comparing hexfile with content on device"),
                                                  ProgressText, ProgressText}));
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(m_model->commandCount(CmdReset), 1);
    QCOMPARE(page->results, QList<bool>{true});
    QVERIFY(page->lastSuccess());
    QVERIFY(!page->isRunning());
    QCOMPARE(page->flowStep(), 4);
    QCOMPARE(page->flowModule(), module);
    QCOMPARE(page->prepared, QList<QenModule *>{module});
    QCOMPARE(module->getModel()->getHighestAddress(), 0x127u);

    // The module's progress reaches the page once per report, up to 100.
    QTRY_COMPARE(page->progress.size(), moduleProgress.size());
    QCOMPARE(page->progress, moduleProgress);
    QVERIFY(page->progress.contains(100));
}

void tst_PageProgramming::chipHoldingTheImageIsOnlyCompared()
{
    Page page;
    QVERIFY(runFlow(page));
    m_model->clearCommands();
    chip().clearLog();
    page.log.clear();

    DialogWatcher dialogs;
    QVERIFY(runFlow(page));
    QCOMPARE(dialogs.progressTitles, QStringList{QStringLiteral("Checking hexfile")});
    QCOMPARE(m_model->commandCount(CmdFlashWriteRecord), 0);
    QCOMPARE(chip().chipEraseCount(), 0);
    QCOMPARE(m_model->commandCount(CmdReset), 1);
    QCOMPARE(page.log, (QList<LogLine>{{CorvoStudio::LogStatus, QStringLiteral("Checking HEX file")},
                                       {CorvoStudio::LogStatus, SuccessText}}));
}

void tst_PageProgramming::everyFlowEndsOnce()
{
    // Three flows on one page, the first programming, the others comparing:
    // the module reports once per operation and each flow ends once.
    Page page;
    for (int flow = 1; flow <= 3; ++flow) {
        QVERIFY(runFlow(page));
        QTest::qWait(50);
        QCOMPARE(page.results.size(), flow);
        QCOMPARE(page.prepared.size(), flow);
    }
    QCOMPARE(page.results, (QList<bool>{true, true, true}));
    QCOMPARE(m_model->commandCount(CmdReset), 3);
    QCOMPARE(page.log.count({CorvoStudio::LogStatus, ProgressText}), 1);
}

void tst_PageProgramming::failedProgrammingIsReported()
{
    DialogWatcher dialogs;
    QWidget window;
    auto *page = new Page(&window);
    chip().setFailingAddress(0x110, usbemu::EmulatedChip::FailOnWrite);

    QVERIFY(!runFlow(*page));

    // The verify after the failed programming decides.
    QCOMPARE(dialogs.progressTitles.size(), 3);
    QCOMPARE(page->log.last(), (LogLine{CorvoStudio::LogError, FailureText}));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(dialogs.boxes.first().title, QStringLiteral("Programming failed"));
    QCOMPARE(dialogs.boxes.first().text, FailureText);
    QCOMPARE(dialogs.boxes.first().parent, &window);
    QCOMPARE(m_model->commandCount(CmdReset), 0);
    QCOMPARE(page->results, QList<bool>{false});
    QVERIFY(!page->isRunning());
}

void tst_PageProgramming::cancelWhileProgrammingIsForgotten()
{
    DialogWatcher dialogs;
    Page page;
    dialogs.onProgressDialog(QStringLiteral("Programming hexfile"), pressCancel);

    // Programming and verifying still run; the verify decides.
    QVERIFY(runFlow(page));
    // The cancelled dialog stays on show until the program has reported
    // back, and the verify's dialog follows.
    QStringList titles = dialogs.progressTitles;
    titles.removeDuplicates();
    QCOMPARE(titles, (QStringList{QStringLiteral("Checking hexfile"), QStringLiteral("Programming hexfile"),
                                  QStringLiteral("Verifying hexfile")}));
    QCOMPARE(toQByteArray(chip().flash(0x100, 40)), imageRun());
    QVERIFY(!page.log.contains({CorvoStudio::LogStatus, QStringLiteral("User canceled the operation")}));
    QCOMPARE(page.log.last(), (LogLine{CorvoStudio::LogStatus, SuccessText}));
    QCOMPARE(m_model->commandCount(CmdReset), 1);
}

void tst_PageProgramming::cancelWhileVerifyingEndsTheFlow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Escape key") << "escape";
    QTest::newRow("window's close button") << "close";
}

// However the user cancels the verify's dialog, the dialog stays on show,
// its Cancel button greyed, until the verify has reported back; the flow
// then ends as cancelled.
void tst_PageProgramming::cancelWhileVerifyingEndsTheFlow()
{
    QFETCH(QString, how);
    DialogWatcher dialogs;
    Page page;
    bool stayed = false;
    dialogs.onProgressDialog(QStringLiteral("Verifying hexfile"), [&](QProgressDialog *dialog) {
        QPushButton *cancel = dialog->findChild<QPushButton *>();
        if (how == QLatin1String("button"))
            pressCancel(dialog);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        stayed = dialog->isVisible() && QApplication::activeModalWidget() == dialog && cancel
                 && !cancel->isEnabled();
    });

    QVERIFY(!runFlow(page));
    QVERIFY(stayed);
    QCOMPARE(page.log.last(), (LogLine{CorvoStudio::LogStatus, QStringLiteral("User canceled the operation")}));
    QVERIFY(!page.log.contains({CorvoStudio::LogStatus, SuccessText}));
    QVERIFY(!page.log.contains({CorvoStudio::LogError, FailureText}));
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(m_model->commandCount(CmdReset), 0);
    QCOMPARE(page.results, QList<bool>{false});
}

void tst_PageProgramming::progressDialogStaysUntilTheOperationReports_data()
{
    // The step, whether the user cancels it once its operation has ended,
    // and the flow's result.
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("success");
    QTest::newRow("compare") << "Checking hexfile" << false << true;
    QTest::newRow("program") << "Programming hexfile" << false << true;
    QTest::newRow("verify") << "Verifying hexfile" << false << true;
    QTest::newRow("compare, cancelled") << "Checking hexfile" << true << true;
    QTest::newRow("program, cancelled") << "Programming hexfile" << true << true;
    QTest::newRow("verify, cancelled") << "Verifying hexfile" << true << false;
}

// The step's operation has ended on the board and its last progress (the
// programming's reaches the maximum) has reached the dialog, but its report
// has not come back yet: the step's dialog is still the modal one, greyed
// once cancelled, and the flow goes on once the report comes.
void tst_PageProgramming::progressDialogStaysUntilTheOperationReports()
{
    QFETCH(QString, step);
    QFETCH(bool, cancel);
    QFETCH(bool, success);
    const int operation = QStringList({"Checking hexfile", "Programming hexfile", "Verifying hexfile"})
                              .indexOf(step) + 1;

    // The board's thread waits as the step's operation ends, before its
    // report is queued to the page, which connects to the module later;
    // ten seconds at most.
    struct Hold
    {
        std::atomic<int> ended{0};
        std::atomic<bool> holding{false};
        QSemaphore letGo;
    };
    const auto hold = std::make_shared<Hold>();
    const QMetaObject::Connection holding = connect(
        motherboard()->getModule(SocketConnector), &QenModule::operationDone, [hold, operation] {
            if (++hold->ended != operation)
                return;
            hold->holding = true;
            hold->letGo.tryAcquire(1, 10000);
        });
    auto release = qScopeGuard([&] {
        disconnect(holding);
        hold->letGo.release();
    });

    DialogWatcher dialogs;
    Page page;
    QVERIFY(page.programHexOntoChip(ImageFile, Folder, ProgressText, SuccessText, FailureText,
                                    m_boardId, SocketConnector));
    QVERIFY(QTest::qWaitFor([&] { return hold->holding.load(); }, Timeout));
    QTest::qWait(50);
    QPointer<QProgressDialog> dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), step);
    if (cancel) {
        QPushButton *button = dialog->findChild<QPushButton *>();
        QCOMPARE(DialogCatcher::clickOn(button), QString());
        QCOMPARE(QApplication::activeModalWidget(), dialog.data());
        QVERIFY(!button->isEnabled());
    }
    QVERIFY(page.results.isEmpty());

    hold->letGo.release();
    QVERIFY(QTest::qWaitFor([&] { return !page.results.isEmpty(); }, Timeout));
    QCOMPARE(page.results, QList<bool>{success});
    QVERIFY(!dialog || !dialog->isVisible());
    QVERIFY(dialogs.boxes.isEmpty());
}

void tst_PageProgramming::noMotherboard_data()
{
    QTest::addColumn<int>("boardId");
    QTest::newRow("no board with that id") << 9;
    QTest::newRow("board of another kind") << -1;
}

void tst_PageProgramming::noMotherboard()
{
    QFETCH(int, boardId);
    if (boardId < 0)
        boardId = m_demoBoardId;

    DialogWatcher dialogs;
    Page page;
    QVERIFY(!page.programHexOntoChip(ImageFile, Folder, ProgressText, SuccessText, FailureText,
                                     boardId, SocketConnector));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.first().icon, QMessageBox::Information);
    QCOMPARE(dialogs.boxes.first().title, QStringLiteral("Board not connected"));
    QCOMPARE(dialogs.boxes.first().text, NotConnectedText);
    QCOMPARE(dialogs.boxes.first().parent, &page);
    QVERIFY(page.log.isEmpty());
    QVERIFY(dialogs.progressTitles.isEmpty());
    QVERIFY(!page.isRunning());
    QTest::qWait(50);
    QVERIFY(page.results.isEmpty());
    QCOMPARE(m_model->commandCount(CmdFlashInit), 0);
}

void tst_PageProgramming::unreadableFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("imageEmptied");

    const QString parseError = QStringLiteral(
        "Could not parse the HEX file. Please confirm that the file '%1' is in the 'hex' folder.");
    QTest::newRow("no file name") << QString() << QStringLiteral("No filename was supplied") << false;
    QTest::newRow("unparsable content") << QStringLiteral("broken.hex")
                                        << parseError.arg(QStringLiteral("broken.hex")) << true;
    QTest::newRow("missing file") << QStringLiteral("absent.hex")
                                  << parseError.arg(QStringLiteral("absent.hex")) << true;
    QTest::newRow("suffix without parser") << QStringLiteral("image.bin")
                                           << parseError.arg(QStringLiteral("image.bin")) << true;
}

void tst_PageProgramming::unreadableFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, error);
    QFETCH(bool, imageEmptied);

    DialogWatcher dialogs;
    Page page;
    QenModule *module = motherboard()->getModule(QenM5Ctrl::FlashTargetModule);
    HexModel *image = module->getModel();
    image->empty();
    image->setData(image->index(0x20, 1), QVariant::fromValue(uchar(0x5A)), Qt::EditRole);
    image->clean();
    QCOMPARE(image->getHighestAddress(), 0x20u);

    QVERIFY(!page.programHexOntoChip(fileName, Folder, ProgressText, SuccessText, FailureText,
                                     m_boardId, SocketConnector));
    QCOMPARE(page.log, (QList<LogLine>{{CorvoStudio::LogStatus, QStringLiteral("Checking HEX file")},
                                       {CorvoStudio::LogError, error}}));
    QCOMPARE(image->getHighestAddress() == 0, imageEmptied);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(dialogs.progressTitles.isEmpty());
    QVERIFY(!page.isRunning());
    QTest::qWait(50);
    QVERIFY(page.results.isEmpty());
    QCOMPARE(m_model->commandCount(CmdFlashInit), 0);
}

void tst_PageProgramming::connectorWithoutModuleIsRefused()
{
    // The motherboard has modules on its four connectors only.
    DialogWatcher dialogs;
    Page page;
    QVERIFY(!page.programHexOntoChip(ImageFile, Folder, ProgressText, SuccessText, FailureText,
                                     m_boardId, 7));
    QCOMPARE(page.log, (QList<LogLine>{{CorvoStudio::LogError,
                                        QStringLiteral("The board has no module on connector 7")}}));
    QVERIFY(!page.flowModule());
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(dialogs.progressTitles.isEmpty());
    QVERIFY(!page.isRunning());
    QCOMPARE(m_model->commands().size(), size_t(0));
}

void tst_PageProgramming::unknownChipFails()
{
    // No chip chosen on the ISP connector: its stand-in module reaches no
    // board and answers every operation at once.
    DialogWatcher dialogs;
    Page page;
    QCOMPARE(motherboard()->getModule(IspConnector), QenModuleFactory::QenModuleInstance);

    QVERIFY(!runFlow(page, IspConnector));
    QCOMPARE(dialogs.progressTitles.size(), 3);
    QCOMPARE(page.log.last(), (LogLine{CorvoStudio::LogError, FailureText}));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.first().title, QStringLiteral("Programming failed"));
    QCOMPARE(page.results, QList<bool>{false});
    QCOMPARE(m_model->commandCount(CmdFlashInit), 0);
}

void tst_PageProgramming::boardLeavingDuringTheFlowEndsIt()
{
    DialogWatcher dialogs;
    Page page;
    dialogs.onProgressDialog(QStringLiteral("Programming hexfile"), [this](QProgressDialog *) {
        m_model->unplug();
        m_manager->update();
    });

    // No operation can reach the board any more: the flow ends as failed,
    // without a reset and without touching the gone board.
    QVERIFY(!runFlow(page));
    QCOMPARE(page.log.last(), (LogLine{CorvoStudio::LogError, FailureText}));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.first().title, QStringLiteral("Programming failed"));
    QTRY_VERIFY_WITH_TIMEOUT(!page.hasBoard(), Timeout);
    QVERIFY(!page.hasMotherboard());
    QCOMPARE(m_model->commandCount(CmdReset), 0);
    QTest::qWait(100);
    QCOMPARE(page.results, QList<bool>{false});

    // The board comes back under its id; the next flow programs it.
    plugBoardIn();
    init();
    QVERIFY(runFlow(page));
    QCOMPARE(page.results, (QList<bool>{false, true}));
}

void tst_PageProgramming::pageBoundElsewhereDuringTheFlow_data()
{
    QTest::addColumn<QString>("step");
    // Which board leaves then: "none", "flow" (the flow's) or "bound" (the
    // one the page binds now).
    QTest::addColumn<QString>("leaves");
    for (const char *step : {"Checking hexfile", "Programming hexfile", "Verifying hexfile"}) {
        QTest::addRow("%s", step) << step << "none";
        QTest::addRow("%s, then the flow's board leaves", step) << step << "flow";
        QTest::addRow("%s, then the page's new board leaves", step) << step << "bound";
    }
}

// A page binds another board while its flow runs, as a page whose board
// list is refilled does. The flow's steps and its reset go on with the
// board it began on, or end as failed when that board leaves; the other
// board hears nothing.
void tst_PageProgramming::pageBoundElsewhereDuringTheFlow()
{
    QFETCH(QString, step);
    QFETCH(QString, leaves);
    const bool flowBoardLeaves = leaves == QLatin1String("flow");
    auto other = plugOtherBoardIn();
    auto unplugOther = qScopeGuard([&other, this] { unplugOtherBoard(other); });
    const auto boardGone = [this](int id) {
        return QTest::qWaitFor([this, id] { return !m_manager->getBoardByID(id); }, Timeout);
    };
    QTRY_VERIFY_WITH_TIMEOUT(otherBoardListed(other), Timeout);
    const int otherId = other->boardId();
    QVERIFY(otherId != m_boardId);
    other->clearCommands();

    DialogWatcher dialogs;
    Page page;
    dialogs.onProgressDialog(step, [&](QProgressDialog *) {
        page.setBoard(otherId);
        if (flowBoardLeaves) {
            m_model->unplug();
            m_manager->update();
        } else if (leaves == QLatin1String("bound")) {
            other->unplug();
            m_manager->update();
            QVERIFY(boardGone(otherId));
        }
    });
    const bool result = runFlow(page);
    QCOMPARE(other->commands(), std::vector<uint8_t>());
    QCOMPARE(page.results.size(), 1);
    if (flowBoardLeaves) {
        QVERIFY(!result);
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes.first().title, QStringLiteral("Programming failed"));
        plugBoardIn();
        return;
    }
    QVERIFY(result);
    QCOMPARE(m_model->commandCount(CmdReset), 1);
    QCOMPARE(toQByteArray(chip().flash(0, 16)), imageStart());
}

void tst_PageProgramming::earlierFlowsBoardLeavesDuringAFlow_data()
{
    // The step of the second flow a few commands into which the first
    // flow's board leaves.
    QTest::addColumn<QString>("step");
    for (const char *step : {"Checking hexfile", "Programming hexfile", "Verifying hexfile"})
        QTest::addRow("%s", step) << step;
}

// A flow runs on the first board to its end; the page's next flow runs on
// a second board, and the first board leaves while it runs. That board is
// no longer the flow's: the flow goes on with the second board through its
// verify and reset and ends as a success, and the first board hears nothing
// more.
void tst_PageProgramming::earlierFlowsBoardLeavesDuringAFlow()
{
    QFETCH(QString, step);
    auto other = plugOtherBoardIn();
    auto unplugOther = qScopeGuard([&other, this] { unplugOtherBoard(other); });
    QTRY_VERIFY_WITH_TIMEOUT(otherBoardListed(other), Timeout);
    const int otherId = other->boardId();
    // Run before the other board is unplugged, which waits for the test's
    // boards alone.
    auto replug = qScopeGuard([this] {
        if (!motherboard())
            plugBoardIn();
    });

    Page page;
    QVERIFY(runFlow(page));
    QCOMPARE(m_model->commandCount(CmdReset), 1);
    m_model->clearCommands();
    other->clearCommands();
    page.log.clear();

    // The first board leaves from the second board's thread, in the middle
    // of the step's operation; the library has announced it before that
    // operation goes on.
    DialogWatcher dialogs;
    std::atomic<bool> left{false};
    auto forgetMoment = qScopeGuard([&other] { other->afterCommands(0, nullptr); });
    dialogs.whenProgressDialogShows(step, [&](QProgressDialog *) {
        other->afterCommands(int(other->commands().size()) + 3,
                             [this, &left] { left = boardleaving::leaveNow(m_model); });
    });
    QVERIFY(page.programHexOntoChip(ImageFile, Folder, ProgressText, SuccessText, FailureText,
                                    otherId, SocketConnector));
    QVERIFY(QTest::qWaitFor([&] { return page.results.size() == 2; }, Timeout));
    QVERIFY(left);
    QTRY_VERIFY_WITH_TIMEOUT(!motherboard(), Timeout);

    QCOMPARE(page.log, (QList<LogLine>{{CorvoStudio::LogStatus, QStringLiteral("Checking HEX file")},
                                       {CorvoStudio::LogStatus, ProgressText},
                                       {CorvoStudio::LogStatus, SuccessText}}));
    QCOMPARE(page.results, (QList<bool>{true, true}));
    QCOMPARE(dialogs.progressTitles, (QStringList{QStringLiteral("Checking hexfile"),
                                                  QStringLiteral("Programming hexfile"),
                                                  QStringLiteral("Verifying hexfile")}));
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(toQByteArray(other->chip(SocketConnector).flash(0, 16)), imageStart());
    QCOMPARE(toQByteArray(other->chip(SocketConnector).flash(0x100, 40)), imageRun());
    QCOMPARE(other->commandCount(CmdReset), 1);
    QCOMPARE(m_model->commands(), std::vector<uint8_t>());
}

void tst_PageProgramming::boardStoppedWhenAStepStarts_data()
{
    QTest::addColumn<QString>("step");
    // The page binds another board as the step starts (as a page whose
    // board list is refilled does), and the user cancels the step.
    QTest::addColumn<bool>("boundElsewhere");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("program") << "Programming hexfile" << false << false;
    QTest::newRow("verify") << "Verifying hexfile" << false << false;
    QTest::newRow("verify, the page bound elsewhere, cancelled") << "Verifying hexfile" << true << true;
}

// The flow's board leaves as a step starts: by the time the step starts its
// operation, the board library has stopped the board, which runs nothing
// any more, and deletes it, its modules with it, before the flow hears
// back. The operation is answered as not run: the flow ends once, as
// failed, or, cancelled, as cancelled, and touches nothing of the board.
void tst_PageProgramming::boardStoppedWhenAStepStarts()
{
    QFETCH(QString, step);
    QFETCH(bool, boundElsewhere);
    QFETCH(bool, cancel);
    auto other = plugOtherBoardIn();
    auto unplugOther = qScopeGuard([&other, this] { unplugOtherBoard(other); });
    QTRY_VERIFY_WITH_TIMEOUT(otherBoardListed(other), Timeout);
    const int otherId = other->boardId();
    other->clearCommands();
    auto replug = qScopeGuard([this] {
        if (!motherboard())
            plugBoardIn();
    });
    QPointer<MotherBoard> flowBoard = motherboard();

    DialogWatcher dialogs;
    Page page;
    dialogs.whenProgressDialogShows(step, [&](QProgressDialog *dialog) {
        if (boundElsewhere)
            page.setBoard(otherId);
        QVERIFY(boardleaving::leaveNow(m_model));
        QVERIFY(flowBoard);
        if (cancel)
            pressCancel(dialog);
    });
    QVERIFY(!runFlow(page));
    QVERIFY(!flowBoard);
    // A page built on the flow finds no module of the gone board.
    QCOMPARE(page.flowModule(), nullptr);
    QCOMPARE(dialogs.progressTitles.last(), step);
    if (cancel) {
        QCOMPARE(page.log.last(), (LogLine{CorvoStudio::LogStatus, QStringLiteral("User canceled the operation")}));
        QVERIFY(dialogs.boxes.isEmpty());
    } else {
        QCOMPARE(page.log.last(), (LogLine{CorvoStudio::LogError, FailureText}));
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes.first().title, QStringLiteral("Programming failed"));
    }
    QTest::qWait(100);
    QCOMPARE(page.results, QList<bool>{false});
    QCOMPARE(m_model->commandCount(CmdReset), 0);
    QCOMPARE(other->commands(), std::vector<uint8_t>());
}

QTEST_MAIN(tst_PageProgramming)
#include "tst_pageprogramming.moc"
