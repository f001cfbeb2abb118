// The default-settings page on the emulated USB bus: its form, the board
// list, and the program-and-verify run that writes the information page's
// default values onto the chip behind the chosen connector, with the
// cancel and failure paths.

#include "flashdefaultsettings.h"
#include "overviewfixture.h"

#include "boardnotconnected.h"
#include "chipwrites.h"
#include "dialogcatcher.h"

#include "hexmodel.h"
#include "infopage.h"
#include "motherboard.h"
#include "qenmodule.h"
#include "qenmodulefactory.h"
#include "qenl3chip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A QenL3 in QFN32 (module id 25), and its OTP part on an extension board.
constexpr uint8_t qenL3Id = 25;
// Passed to plugBoard() only as the extension-board id, never as the module id.
constexpr uint8_t qenL3OtpId = 38;

using qenl3chip::toQByteArray;
using qenl3chip::usedInfopage;

} // namespace

// Answers every message box the page opens and notes "title: text".
class BoxAnswerer : public QObject
{
public:
    // Polls instead of waiting for a signal. If the page shows its box with exec(), the box's own
    // event loop still runs this timer, so the box gets answered and the page's code after it can
    // go on.
    explicit BoxAnswerer(QObject *parent) : QObject(parent)
    {
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [this] {
            // activeModalWidget() may also be the page's progress dialog. qobject_cast then gives
            // null and that dialog is left alone, so a cancel test can press Cancel itself.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Uses the "title: text" form that every expected list in the tests is written in.
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            // Pressing Ok closes the box, so the next tick sees the following box or none, and
            // each box is noted once.
            box->button(QMessageBox::Ok)->click();
        });
        timer.start();
    }

    // Kept in the order the boxes appeared, and never cleared within a test, so counts are totals
    // since init().
    QStringList boxes;
    QTimer timer;
};

// Every test shares one emulated bus, started once for the whole run. Each test plugs in its own
// board and cleanup() empties the bus, so board ids and list counts start from zero each time.
class TestDefaultSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void form();
    void ispChipKinds();
    void targetChoice_data();
    void targetChoice();
    void withoutMotherboard();
    void boardListFollowsTheManager();
    void programWithNoBoardListed();
    void programsAndVerifiesDefaults();
    void ispConnectorUsesTheChosenChip();
    void ispChipKindSetsTheDeviceType_data();
    void ispChipKindSetsTheDeviceType();
    void otpOnTheExtensionBoardEndsAfterProgramming();
    void cancelledProgram();
    void programWhileACancelledRunGoesOn();
    void failedProgram();
    void failedVerify();
    void noKnownChipOnTheConnector_data();
    void noKnownChipOnTheConnector();
    void exitEndsTheProgram();

private:
    // Builds the board model but leaves it unplugged: each caller may change the chips first, then
    // calls plugIn() and manager->update() itself.
    std::shared_ptr<usbemu::MotherboardModel> plugBoard(uint8_t moduleId, uint8_t extensionId = 0);
    // Clicks Program and waits for `count` boxes.
    bool run(FlashDefaultSettings &page, int count);
    // Looks a widget up by the object name the form gives it. A wrong name returns null, and the
    // tests use the result without checking.
    template<typename T> static T *child(FlashDefaultSettings &page, const char *name)
    {
        return page.findChild<T *>(QLatin1String(name));
    }

    // Started in initTestCase() and stopped in cleanupTestCase(), so all tests run on the same bus
    // and manager.
    overview::Session session;
    // Borrowed from the session once it has started; the tests use it to refresh and look up
    // boards.
    ConnectionManager *manager = nullptr;
    // Made anew in init() and deleted in cleanup(). A test that deletes it early sets it to null,
    // so the delete in cleanup() does nothing.
    BoxAnswerer *answerer = nullptr;
};

void TestDefaultSettings::initTestCase()
{
    // Verifies leave read-back copies in the session's working folder.
    session.start();
    manager = session.manager;
}

void TestDefaultSettings::cleanupTestCase()
{
    session.stop();
}

void TestDefaultSettings::init()
{
    // A new answerer per test starts with an empty box list, so run() counts only this test's
    // boxes.
    answerer = new BoxAnswerer(this);
}

void TestDefaultSettings::cleanup()
{
    // Deleting the answerer also stops its timer, so no box from a later test is answered or noted
    // here.
    delete answerer;
    answerer = nullptr;
    // Unplugs the test's boards, so the next test's boardsListed() counts start from none.
    session.emptyBus();
}

std::shared_ptr<usbemu::MotherboardModel> TestDefaultSettings::plugBoard(uint8_t moduleId,
                                                                         uint8_t extensionId)
{
    // A board with moduleId 0, or extensionId 0, has nothing the board library knows on that
    // connector, as the ISP and no-known-chip tests rely on.
    auto model = usbemu::MotherboardModel::create();
    model->setHardwareIds(0, moduleId, extensionId);
    // Every connector's chip gets the same page from offset 0. The tests then read the socket as
    // chip 0, the extension board as chip 1 and the ISP connector as chip 2.
    for (int connector = 0; connector < usbemu::MotherboardModel::ConnectorCount; ++connector)
        model->chip(connector).loadInfopage(0, usedInfopage());
    return model;
}

bool TestDefaultSettings::run(FlashDefaultSettings &page, int count)
{
    // click() may not return until the page's code is done; the answerer keeps closing boxes while
    // it runs.
    child<QPushButton>(page, "programButton")->click();
    QElapsedTimer timer;
    timer.start();
    // Waits in 20 ms steps for at most 20 seconds. Because boxes is a running total, a second run
    // in the same test passes 2, not 1.
    while (answerer->boxes.size() < count && timer.elapsed() < 20000)
        QTest::qWait(20);
    // An extra box makes this false as well as a missing one, so a run that shows an unexpected
    // message fails.
    return answerer->boxes.size() == count;
}

void TestDefaultSettings::form()
{
    FlashDefaultSettings page;
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(child<QLabel>(page, "label")->text(), QStringLiteral("Select board"));
    QCOMPARE(child<QLabel>(page, "label")->buddy(), child<QComboBox>(page, "boardBox"));
    QCOMPARE(child<QRadioButton>(page, "QenModule")->text(), QStringLiteral("Qen Module"));
    QVERIFY(child<QRadioButton>(page, "QenModule")->isChecked());
    QCOMPARE(child<QRadioButton>(page, "QenISP")->text(), QStringLiteral("Qen ISP"));
    QCOMPARE(child<QRadioButton>(page, "extensionBoard")->text(), QStringLiteral("Extension Board"));
    QCOMPARE(child<QCheckBox>(page, "otpSelector")->text(), QStringLiteral("Program OTP"));
    QCOMPARE(child<QPushButton>(page, "programButton")->text(), QStringLiteral("Program"));
    QCOMPARE(child<QPushButton>(page, "exitButton")->text(), QStringLiteral("Exit"));
    QCOMPARE(page.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), QStringLiteral("Connector"));
    // title() is the page's own title, apart from the form's window title checked above.
    QVERIFY(page.title().isEmpty());
}

void TestDefaultSettings::ispChipKinds()
{
    FlashDefaultSettings page;
    auto *kinds = child<QComboBox>(page, "deviceTypeSelector");
    QStringList entries;
    // Each entry is written as "text=data", so the test pins both the label and the module id kept
    // with it. QenL3 - QFN32 carries 25, the same id as qenL3Id.
    for (int i = 0; i < kinds->count(); ++i)
        entries << QStringLiteral("%1=%2").arg(kinds->itemText(i)).arg(kinds->itemData(i).toInt());
    QCOMPARE(entries, QStringList({"QenL3 - QFN48=13", "QenL3 - QFN32=25", "QenL3 - QFN24=34",
                                   "QenU3+=37", "QenB2=125", "QenS1 - QFN24=4", "QenS1 - QFN28=5"}));
}

void TestDefaultSettings::targetChoice_data()
{
    QTest::addColumn<QString>("radio");
    // Enabled: chip label, ISP chip kinds, OTP box, extension label.
    QTest::addColumn<QList<bool>>("enabled");
    // Each row lists what is enabled in the column's order. For example, only the extension board
    // enables the OTP box, which is why the OTP test picks that radio before ticking it.
    QTest::newRow("module") << "QenModule" << QList<bool>({true, false, false, false});
    QTest::newRow("ISP") << "QenISP" << QList<bool>({false, true, false, false});
    QTest::newRow("extension") << "extensionBoard" << QList<bool>({false, false, true, true});
}

void TestDefaultSettings::targetChoice()
{
    QFETCH(QString, radio);
    QFETCH(QList<bool>, enabled);
    FlashDefaultSettings page;
    // A mouse click emits clicked as well as toggled, so the page reacts to whichever one it
    // listens to.
    QTest::mouseClick(page.findChild<QRadioButton *>(radio), Qt::LeftButton);
    QCOMPARE(QList<bool>({child<QLabel>(page, "chipTypeLabel")->isEnabled(),
                          child<QComboBox>(page, "deviceTypeSelector")->isEnabled(),
                          child<QCheckBox>(page, "otpSelector")->isEnabled(),
                          child<QLabel>(page, "chipTypeExtensionLabel")->isEnabled()}),
             enabled);
}

void TestDefaultSettings::withoutMotherboard()
{
    FlashDefaultSettings page;
    // Spies on log messages to show that a run with no board fails before anything is logged.
    QSignalSpy log(&page, &BaseWidget::logmessage);
    QCOMPARE(child<QComboBox>(page, "boardBox")->count(), 0);
    QCOMPARE(child<QLabel>(page, "chipTypeLabel")->text(), QStringLiteral("No board selected"));
    QCOMPARE(child<QLabel>(page, "chipTypeExtensionLabel")->text(), QStringLiteral("No board selected"));

    // The page has no board to list, yet Program still answers with exactly one box.
    QVERIFY(run(page, 1));
    QCOMPARE(answerer->boxes, QStringList({
        "Board not connected: The selected board has been disconnected.\r\n"
        "Please reconnect the board and try again."}));
    QCOMPARE(log.count(), 0);
}

void TestDefaultSettings::boardListFollowsTheManager()
{
    // The board is listed before the page is built, because the page reads the board list when it
    // is made.
    auto first = plugBoard(qenL3Id);
    first->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    auto *boards = child<QComboBox>(page, "boardBox");
    QCOMPARE(boards->count(), 1);
    QCOMPARE(boards->itemText(0), QStringLiteral("Board 0"));
    // The item data is the board's id in the manager, not its place in the list.
    QCOMPARE(boards->itemData(0).toInt(), 0);
    auto *board = qobject_cast<MotherBoard *>(manager->getBoardByID(0));
    QVERIFY(board);
    const QString moduleName = board->getModule(QenM5Ctrl::FlashTargetModule)->moduleName();
    // Checked first so that the next compare cannot pass on two empty strings.
    QVERIFY(!moduleName.isEmpty());
    QCOMPARE(child<QLabel>(page, "chipTypeLabel")->text(), moduleName);
    QCOMPARE(child<QLabel>(page, "chipTypeExtensionLabel")->text(),
             board->getModule(QenM5Ctrl::FlashTargetExtension)->moduleName());

    auto second = plugBoard(qenL3Id);
    second->plugIn("QENM5-B");
    manager->update();
    QVERIFY(session.boardsListed(2));
    // boardUpdate() is what tells the page about the change. The chosen row 0 must stay chosen
    // after the list grows.
    boards->setCurrentIndex(0);
    page.boardUpdate();
    QCOMPARE(boards->count(), 2);
    QCOMPARE(boards->itemText(1), QStringLiteral("Board 1"));
    QCOMPARE(boards->currentIndex(), 0);

    // Other board kinds are not listed.
    overview::plugBootloader();
    // The session counts the bootloader as a third board, but the page still lists two.
    manager->update();
    QVERIFY(session.boardsListed(3));
    page.boardUpdate();
    QCOMPARE(boards->count(), 2);
}

void TestDefaultSettings::programWithNoBoardListed()
{
    // The page read the board list before board 0 came and was told of no
    // change since: it lists no board while the library has board 0.
    FlashDefaultSettings page;
    // Shown and exposed so that DialogCatcher::clickOn() can press the button as a user would.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto model = plugBoard(qenL3Id);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));
    QVERIFY(manager->getBoardByID(0));
    QCOMPARE(child<QComboBox>(page, "boardBox")->count(), 0);
    QCOMPARE(child<QLabel>(page, "chipTypeLabel")->text(), QStringLiteral("No board selected"));

    // The answerer goes first, so that only BoardNotConnectedCatcher sees and handles the box.
    delete answerer;
    answerer = nullptr;
    BoardNotConnectedCatcher dialogs;
    QSignalSpy log(&page, &BaseWidget::logmessage);
    // The page is read and the command log cleared before the click, so the checks below see only
    // what this click did.
    const usbemu::Bytes infopage = model->chip(0).infopage(0, 0x26);
    model->clearCommands();

    // Nothing listed, nothing chosen: the user is told, and no board is
    // programmed.
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(page, "programButton")), QString());
    // Gives any queued work time to run before checking that nothing reached the board.
    QTest::qWait(300);
    QCOMPARE(dialogs.seen(), BoardNotConnectedCatcher::boxAlone());
    QCOMPARE(overview::logLines(log), QStringList());
    QCOMPARE(chipWrites(*model), QStringList());
    QCOMPARE(model->resetCount(), 0);
    QCOMPARE(model->chip(0).infopage(0, 0x26), infopage);
    // The click does not refresh the list: the page still says no board is selected.
    QCOMPARE(child<QLabel>(page, "chipTypeLabel")->text(), QStringLiteral("No board selected"));
}

void TestDefaultSettings::programsAndVerifiesDefaults()
{
    auto model = plugBoard(qenL3Id);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    QSignalSpy log(&page, &BaseWidget::logmessage);
    auto *board = qobject_cast<MotherBoard *>(manager->getBoardByID(0));
    QenModule *module = board->getModule(QenM5Ctrl::FlashTargetModule);
    // An image left in the module from before is not written.
    module->getModel()->setData(module->getModel()->index(0x40, 1), 0x12, Qt::EditRole);
    module->getModel()->clean();
    // Cleared so that the command counts below cover only this run.
    model->clearCommands();

    QVERIFY(run(page, 1));
    QCOMPARE(answerer->boxes, QStringList({
        "Programming done: The programming went well. Everything should work as normal"}));
    QCOMPARE(overview::logLines(log), QStringList({"1 Checking HEX file"}));

    // The information page now holds the defaults of the user's options and
    // the chip's own values; the main block was not written.
    const usbemu::Bytes page0 = model->chip(0).infopage(0, 0x26);
    // The OTP test marks a part as fresh by setting bytes 0x23 and 0x24 to 0xFF; after this run
    // both hold 0xFF.
    QCOMPARE(page0[0x23], uint8_t(0xFF));
    QCOMPARE(page0[0x24], uint8_t(0xFF));
    QCOMPARE(page0[0x10], uint8_t(0x26));
    // The whole page read back from the chip equals what the module holds as its information page.
    QCOMPARE(toQByteArray(page0), module->getInfopage()->getByteArray());
    // Address 0x40 is the byte edited in the model above; on the chip it still reads 0xFF.
    QCOMPARE(model->chip(0).flashByte(0x40), uint8_t(0xFF));

    // Verified and reset; the access is closed.
    QVERIFY(model->commandCount(0x2D) > 0);
    QCOMPARE(model->resetCount(), 1);
    QVERIFY(!model->accessOpen());
    // The two commands are sent in equal numbers, so each one of the first kind is matched by one
    // of the second.
    QCOMPARE(model->commandCount(0x11), model->commandCount(0x12));
    // After a socket run the module is left set to flash and without keepAccess.
    QCOMPARE(module->getTargetMemoryType(), MemoryTypeFlash);
    QVERIFY(!module->keepAccess);
}

void TestDefaultSettings::ispConnectorUsesTheChosenChip()
{
    // Module id 0 leaves the socket without a known chip, so only the ISP choice names the chip.
    auto model = plugBoard(0);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    QTest::mouseClick(child<QRadioButton>(page, "QenISP"), Qt::LeftButton);
    // Index 1 carries id 25 (see ispChipKinds), which the ISP module reports below.
    child<QComboBox>(page, "deviceTypeSelector")->setCurrentIndex(1);   // QenL3 - QFN32
    QVERIFY(run(page, 1));
    QCOMPARE(answerer->boxes, QStringList({
        "Programming done: The programming went well. Everything should work as normal"}));

    auto *board = qobject_cast<MotherBoard *>(manager->getBoardByID(0));
    QenModule *isp = board->getModule(QenM5Ctrl::FlashTargetISP);
    QCOMPARE(int(isp->getModuleID()), 25);
    // The ISP connector's chip got the page, the socket's did not.
    QCOMPARE(toQByteArray(model->chip(2).infopage(0, 0x26)), isp->getInfopage()->getByteArray());
    // The socket chip still reads 0x00 at 0x23, as loaded by plugBoard(), so it was not written.
    QCOMPARE(model->chip(0).infopage(0x23, 1), usbemu::Bytes({0x00}));
}

void TestDefaultSettings::ispChipKindSetsTheDeviceType_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("chip");
    // The indexes follow the order checked in ispChipKinds. Only part of the module name is
    // expected, so QenU3+ is matched as QenU3.
    QTest::newRow("QenL3 - QFN48") << 0 << "QenL3";
    QTest::newRow("QenU3+") << 3 << "QenU3";
    QTest::newRow("QenB2") << 4 << "QenB2";
    QTest::newRow("QenS1 - QFN28") << 6 << "QenS1";
}

void TestDefaultSettings::ispChipKindSetsTheDeviceType()
{
    QFETCH(int, index);
    QFETCH(QString, chip);
    auto model = plugBoard(0);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    QTest::mouseClick(child<QRadioButton>(page, "QenISP"), Qt::LeftButton);
    child<QComboBox>(page, "deviceTypeSelector")->setCurrentIndex(index);
    QVERIFY(run(page, 1));

    auto *board = qobject_cast<MotherBoard *>(manager->getBoardByID(0));
    QenModule *isp = board->getModule(QenM5Ctrl::FlashTargetISP);
    // On failure, the message shows the module name the board actually reported.
    QVERIFY2(isp->moduleName().contains(chip), qPrintable(isp->moduleName()));
}

void TestDefaultSettings::otpOnTheExtensionBoardEndsAfterProgramming()
{
    // A fresh QenL3 OTP part on the extension board, the socket empty.
    auto model = plugBoard(0, qenL3OtpId);
    // The extension board's chip is connector 1; the socket keeps plugBoard()'s page.
    usbemu::Bytes fresh = usedInfopage();
    fresh[0x23] = 0xFF;
    fresh[0x24] = 0xFF;
    model->chip(1).loadInfopage(0, fresh);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    auto *board = qobject_cast<MotherBoard *>(manager->getBoardByID(0));
    QenModule *extension = board->getModule(QenM5Ctrl::FlashTargetExtension);
    // The extension module is not the shared QenExtensionModuleInstance, so id 38 was recognised
    // as a real module.
    QVERIFY(extension != QenModuleFactory::QenExtensionModuleInstance);

    FlashDefaultSettings page;
    QTest::mouseClick(child<QRadioButton>(page, "extensionBoard"), Qt::LeftButton);
    // Ticked after the extension radio, the only choice that enables the OTP box.
    child<QCheckBox>(page, "otpSelector")->setChecked(true);
    model->clearCommands();
    // Counts the module's finished operations, to show that the run sends only the program step.
    QSignalSpy operations(extension, &QenModule::operationDone);
    QVERIFY(run(page, 1));
    QCOMPARE(answerer->boxes, QStringList({"Programming done: Infopage on the OTP circuit is done."}));
    QCOMPARE(extension->getTargetMemoryType(), MemoryTypeOTP);
    QCOMPARE(toQByteArray(model->chip(1).infopage(0, 0x26)), extension->getInfopage()->getByteArray());
    // No verify and no reset; the access is closed after the program.
    QTest::qWait(200);
    // One operation and it is the program: the run did no verify.
    QCOMPARE(operations.count(), 1);
    QCOMPARE(operations.at(0).at(0).toUInt(), quint32(QenModule::OperationProgram));
    QCOMPARE(model->resetCount(), 0);
    QVERIFY(!model->accessOpen());
    QVERIFY(!extension->keepAccess);
}

void TestDefaultSettings::cancelledProgram()
{
    auto model = plugBoard(qenL3Id);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    QSignalSpy log(&page, &BaseWidget::logmessage);
    // Cancel right after the start: the result arrives afterwards, queued.
    child<QPushButton>(page, "programButton")->click();
    // click() has returned with the progress dialog already up. Its first push button, Cancel, is
    // pressed before any event is handled, so the cancel comes right after the start.
    int dialogs = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget)) {
            ++dialogs;
            dialog->findChild<QPushButton *>()->click();
        }
    }
    QCOMPARE(dialogs, 1);
    // Waits because the result arrives queued, after this code.
    QTRY_COMPARE(answerer->boxes.size(), 1);
    QCOMPARE(answerer->boxes, QStringList({"Operation canceled: User canceled the operation"}));
    QCOMPARE(overview::logLines(log), QStringList({"1 Checking HEX file", "1 User canceled the operation"}));
    QTest::qWait(200);
    // No later box, such as a success message, follows the cancel.
    QCOMPARE(answerer->boxes.size(), 1);
    QCOMPARE(model->resetCount(), 0);
    QVERIFY(!model->accessOpen());
    // The cancel still leaves the two command counts matched.
    QCOMPARE(model->commandCount(0x11), model->commandCount(0x12));
}

// The user cancels the run and clicks Program again at once, while the
// cancelled run's program still goes on on the board: the click starts
// nothing, and the run ends with its cancel once its program has reported
// back, as a cancelled run does.
void TestDefaultSettings::programWhileACancelledRunGoesOn()
{
    // The page is shown so that DialogCatcher can tell a press that got through from one the modal
    // dialog blocked.
    auto model = plugBoard(qenL3Id);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy log(&page, &BaseWidget::logmessage);
    model->clearCommands();
    auto *program = child<QPushButton>(page, "programButton");
    // clickOn() returns an empty string when the press reached the button.
    QCOMPARE(DialogCatcher::clickOn(program), QString());
    auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    QVERIFY(progress);
    QPushButton *cancel = progress->findChild<QPushButton *>();
    QCOMPARE(DialogCatcher::clickOn(cancel), QString());
    // The dialog stays until the cancelled program has reported back: its
    // Cancel button has taken the press, and the page takes none.
    QCOMPARE(QApplication::activeModalWidget(), progress);
    // Cancel is disabled once pressed, so it cannot be pressed a second time.
    QVERIFY(!cancel->isEnabled());
    // Here clickOn() reports that the press was blocked by the modal dialog.
    QVERIFY(DialogCatcher::clickOn(program).contains(QLatin1String("behind the modal")));
    // A press that reaches the page all the same starts nothing.
    program->click();
    // The direct click() above goes past the modal block, yet the same progress dialog is still
    // the only modal widget: the page started no second run.
    QCOMPARE(QApplication::activeModalWidget(), progress);

    // Waits up to 20 seconds for the cancelled program to report back.
    QTRY_VERIFY_WITH_TIMEOUT(!answerer->boxes.isEmpty(), 20000);
    QCOMPARE(answerer->boxes, QStringList({"Operation canceled: User canceled the operation"}));
    QCOMPARE(overview::logLines(log), QStringList({"1 Checking HEX file", "1 User canceled the operation"}));
    // Nothing else comes; no dialog is left open; the access the program
    // kept open for a verify is closed, and the chip is not reset.
    QTest::qWait(300);
    QCOMPARE(answerer->boxes.size(), 1);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!model->accessOpen());
    QCOMPARE(model->commandCount(0x11), model->commandCount(0x12));
    QCOMPARE(model->resetCount(), 0);

    // The next click runs anew.
    QVERIFY(run(page, 2));
    // The total is 2, because the cancel's box is still in the list.
    QCOMPARE(answerer->boxes.last(),
             QStringLiteral("Programming done: The programming went well. Everything should work as normal"));
    // One reset, from this run; the cancelled run did not reset.
    QCOMPARE(model->resetCount(), 1);
}

void TestDefaultSettings::failedProgram()
{
    auto model = plugBoard(qenL3Id);
    // The fault is set before the board is plugged in, so it holds from the first access to the
    // chip.
    model->chip(0).setInfenFault(usbemu::EmulatedChip::InfenFault::CannotEnable);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    QVERIFY(run(page, 1));
    QCOMPARE(answerer->boxes, QStringList({"Programming failed: Where not able to program"}));
    // Waits to show that no second box follows the failure, and that the chip is neither reset nor
    // left open.
    QTest::qWait(200);
    QCOMPARE(answerer->boxes.size(), 1);
    QCOMPARE(model->resetCount(), 0);
    QVERIFY(!model->accessOpen());
}

void TestDefaultSettings::failedVerify()
{
    auto model = plugBoard(qenL3Id);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));
    // Reads of the information page fail from the verify on.
    QenModule *module = qobject_cast<MotherBoard *>(manager->getBoardByID(0))
                            ->getModule(QenM5Ctrl::FlashTargetModule);
    // Sets the read fault only once the program step reports back, so programming succeeds and
    // only the verify's reads fail.
    connect(module, &QenModule::operationDone, this, [&model](quint32 operation) {
        if (operation == QenModule::OperationProgram)
            model->chip(0).setFailingAddress(0x10, usbemu::EmulatedChip::FailOnRead);
    });

    FlashDefaultSettings page;
    QVERIFY(run(page, 1));
    QCOMPARE(answerer->boxes, QStringList({"Programming failed: Where not able to program"}));
    // A failed verify still resets the chip.
    QCOMPARE(model->resetCount(), 1);
    QVERIFY(!model->accessOpen());
}

void TestDefaultSettings::noKnownChipOnTheConnector_data()
{
    QTest::addColumn<QString>("connector");
    QTest::addColumn<bool>("otp");
    QTest::newRow("module socket") << "QenModule" << false;
    QTest::newRow("extension board, flash") << "extensionBoard" << false;
    QTest::newRow("extension board, OTP") << "extensionBoard" << true;
}

// Nothing the board library knows sits on the chosen connector (its id
// names no chip): the run fails at once, and nothing is sent to the board.
void TestDefaultSettings::noKnownChipOnTheConnector()
{
    // Each row names a connector and whether OTP is ticked. For the module socket the box is left
    // unticked.
    QFETCH(QString, connector);
    QFETCH(bool, otp);
    // Both ids are 0, so neither the socket nor the extension board holds a known chip.
    auto model = plugBoard(0, 0);
    model->plugIn("QENM5-A");
    manager->update();
    QVERIFY(session.boardsListed(1));

    FlashDefaultSettings page;
    QTest::mouseClick(page.findChild<QRadioButton *>(connector), Qt::LeftButton);
    child<QCheckBox>(page, "otpSelector")->setChecked(otp);
    model->clearCommands();
    QVERIFY(run(page, 1));
    QCOMPARE(answerer->boxes, QStringList({"Programming failed: Where not able to program"}));
    // The command log was cleared just before the run, so an empty list means nothing was written.
    QCOMPARE(chipWrites(*model), QStringList());
    QCOMPARE(model->resetCount(), 0);
}

void TestDefaultSettings::exitEndsTheProgram()
{
    FlashDefaultSettings page;
    // A zero-delay shot presses Exit only once exec() below is running its loop.
    QTimer::singleShot(0, this, [&page] { child<QPushButton>(page, "exitButton")->click(); });
    QTimer failSafe;
    failSafe.setSingleShot(true);
    // If Exit does not end the loop within 5 seconds, the loop exits with 1, so the compare fails
    // instead of hanging.
    connect(&failSafe, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    failSafe.start(5000);
    // exec() returns 0 only when the page itself ended the loop.
    QCOMPARE(QCoreApplication::exec(), 0);
}

QTEST_MAIN(TestDefaultSettings)
#include "tst_defaultsettings.moc"
