// The connected-boards overview: the newest firmware file, the board list
// and the motherboard firmware update through the AVR bootloader and the
// dfu-programmer stand-in, with its failure paths, on the emulated USB bus.

#include "defaultwidget.h"
#include "overviewfixture.h"

#include "motherboard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

using overview::Programmer;

// Each test starts from the state that init sets up: a hex folder holding firmware 7 and 12 plus a
// name without a number, every creatable board type that the update tests expect boardTypes to
// return to, and the updating flag cleared. cleanup restores PATH and empties the emulated bus, so
// no board or programmer outlives its test.
class TestOverview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void newestFirmwareNumber_data();
    void newestFirmwareNumber();
    void latestLabelFollowsTheFolder();
    void listsMotherboards();
    void noBoardsConnected();
    void onlyOtherBoardKinds();
    void boardUpdateAsksForAFreshOverview();

    void updateRunsProgrammerAndRestores();
    void upgradeButtonStartsTheUpdate();
    void programmerFails_data();
    void programmerFails();
    void programmerDoesNotStart_data();
    void programmerDoesNotStart();
    void boardGoneBeforeTheUpdate();
    void otherBoardKindIsNotUpdated();
    void bootloaderNeverArrives();

private:
    void writeFirmware(const QStringList &names);
    void setNewest(DefaultWidget *page);
    QStringList labelTexts(DefaultWidget *page) const;

    // Started once for the whole run in initTestCase and stopped in cleanupTestCase; its manager
    // is cached in manager for the tests.
    overview::Session session;
    ConnectionManager *manager = nullptr;
    // PATH as it was before any test ran. Several tests put a programmer folder first or replace
    // PATH entirely, and cleanup writes this value back.
    QByteArray originalPath;
};

void TestOverview::initTestCase()
{
    // Captured before the session starts, so the restored value is never one that a test changed.
    originalPath = qgetenv("PATH");
    session.start();
    manager = session.manager;
}

void TestOverview::cleanupTestCase()
{
    session.stop();
}

void TestOverview::init()
{
    // Removing the folder first means every test sees exactly these three files, and the newest
    // number is 12 unless the test writes more. readme.hex carries no number and must be skipped.
    QDir(QStringLiteral("hex")).removeRecursively();
    writeFirmware({QStringLiteral("CorvoFirmware_7.hex"), QStringLiteral("CorvoFirmware_12.hex"),
                   QStringLiteral("readme.hex")});
    // The update tests narrow the creatable set and expect it back at 0xFFFF afterwards. A test
    // that fails midway could leave it narrowed, so init resets it each time.
    BoardFactory::setCreatableBoards(QFlags<Connectable::TypeConnected>(0xFFFF));
    // updating is static and shared by all pages. A test that fails during an update could leave
    // it set, which would silence boardUpdate in the tests that follow.
    DefaultWidget::updating = false;
}

void TestOverview::cleanup()
{
    qputenv("PATH", originalPath);
    // Unplugs the emulated boards so that the next test starts with nothing listed and board ids
    // begin again at 0.
    session.emptyBus();
}

void TestOverview::writeFirmware(const QStringList &names)
{
    // mkpath also succeeds when the folder already exists, so this helper can add files to a
    // populated folder. Only the file names matter to the page; every file gets the same short
    // content.
    QDir().mkpath(QStringLiteral("hex"));
    for (const QString &name : names) {
        QFile file(QStringLiteral("hex/") + name);
        // A failed QVERIFY returns from this helper only. The calling test carries on, although it
        // is already marked as failed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(":00000001FF\n");
    }
}

void TestOverview::setNewest(DefaultWidget *page)
{
    // Invoked by name through the meta-object, so updateCurrentFirmwareID must be a slot or an
    // invokable method. If it is not, invokeMethod returns false and the test fails. The tests
    // read the result back through the static newestFirmwareId.
    QVERIFY(QMetaObject::invokeMethod(page, "updateCurrentFirmwareID"));
}

QStringList TestOverview::labelTexts(DefaultWidget *page) const
{
    QStringList texts;
    // Only the first QGroupBox child is walked. With no group, or a group without a layout, the
    // list is empty, and value(0) in the callers gives an empty string.
    auto *group = page->findChild<QGroupBox *>();
    if (!group || !group->layout())
        return texts;
    // In layout order, rows included.
    std::function<void(QLayout *)> walk = [&](QLayout *layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (auto *label = qobject_cast<QLabel *>(item->widget()))
                texts << label->text();
            else if (auto *button = qobject_cast<QPushButton *>(item->widget()))
                texts << QStringLiteral("[%1%2]").arg(button->text(),
                                                      button->isEnabled() ? "" : " disabled");
            else if (item->layout())
                walk(item->layout());
        }
    };
    walk(group->layout());
    return texts;
}

void TestOverview::newestFirmwareNumber_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<unsigned>("newest");
    // A missing folder and an empty folder both have to give 0, and so does the label built from
    // it.
    QTest::newRow("missing folder") << QStringList() << false << 0u;
    QTest::newRow("empty folder") << QStringList() << true << 0u;
    // Only names that follow the numbered pattern count: 7 and 12 give 12, and notes.hex is
    // skipped.
    QTest::newRow("7, 12 and a name without number")
        << QStringList({"CorvoFirmware_7.hex", "CorvoFirmware_12.hex", "notes.hex"}) << true << 12u;
    // In string order "10" sorts before "9", so a result of 10 shows that the numbers are compared
    // as integers.
    QTest::newRow("numeric, not alphabetic order")
        << QStringList({"CorvoFirmware_9.hex", "CorvoFirmware_10.hex"}) << true << 10u;
    // The match is case-sensitive and needs the .hex extension. The .bin file (40) and the .HEX
    // file (50) are ignored, which leaves 3.
    QTest::newRow("other extensions and upper case ignored")
        << QStringList({"CorvoFirmware_3.hex", "CorvoFirmware_40.bin", "CorvoFirmware_50.HEX"})
        << true << 3u;
}

void TestOverview::newestFirmwareNumber()
{
    QFETCH(QStringList, files);
    QFETCH(bool, folderExists);
    QFETCH(unsigned, newest);

    // Clears what init wrote, so each row sees only its own list.
    QDir(QStringLiteral("hex")).removeRecursively();
    if (folderExists)
        writeFirmware(files);
    // A folder that looks like a firmware file is not one.
    if (folderExists)
        QDir().mkpath(QStringLiteral("hex/CorvoFirmware_99.hex"));

    DefaultWidget page;
    setNewest(&page);
    QCOMPARE(DefaultWidget::newestFirmwareId(), newest);
    // The first label of the group must show the newest number, and that includes 0 when nothing
    // matched.
    QCOMPARE(labelTexts(&page).value(0), QStringLiteral("Latest motherboard firmware: %1").arg(newest));
}

void TestOverview::latestLabelFollowsTheFolder()
{
    DefaultWidget page;
    setNewest(&page);
    QCOMPARE(DefaultWidget::newestFirmwareId(), 12u);

    writeFirmware({QStringLiteral("CorvoFirmware_15.hex")});
    // setNewest is not called again. The page has to notice the new file while QTRY_COMPARE runs
    // the event loop and polls.
    QTRY_COMPARE(DefaultWidget::newestFirmwareId(), 15u);
    QCOMPARE(labelTexts(&page).value(0), QStringLiteral("Latest motherboard firmware: 15"));

    QVERIFY(QFile::remove(QStringLiteral("hex/CorvoFirmware_15.hex")));
    // Removing the newest file makes the number fall back to the next highest one that is still
    // present.
    QTRY_COMPARE(DefaultWidget::newestFirmwareId(), 12u);
}

void TestOverview::listsMotherboards()
{
    auto first = overview::plugMotherboard("QENM5-A", 12);
    auto second = overview::plugMotherboard("QENM5-B", 7);
    // The manager only lists the new boards after it scans the bus; boardsListed then checks that
    // both are there.
    manager->update();
    QVERIFY(session.boardsListed(2));

    DefaultWidget page;
    setNewest(&page);
    // setNewest is done on page, and the checks run on fresh, a second page built afterwards. What
    // is checked is therefore the list that a page builds when it is constructed.
    DefaultWidget fresh;
    QCOMPARE(fresh.title(), QStringLiteral("Connected boards overview"));
    QCOMPARE(fresh.helpPage(), QStringLiteral("general/doc/index"));
    // Board ids follow the plug order. Firmware 12 equals the newest, so its button is disabled.
    // Firmware 7 is older and gets an enabled Upgrade button.
    QCOMPARE(labelTexts(&fresh), QStringList({
        "Latest motherboard firmware: 12",
        "Boards connected:",
        "Board 0 - Firmware 12", "[Upgrade disabled]",
        "Board 1 - Firmware 7", "[Upgrade]",
    }));
    auto *group = fresh.findChild<QGroupBox *>();
    QCOMPARE(group->title(), QStringLiteral("Corvo MotherBoard firmwares"));
    // The tooltip sits on the board labels; the buttons themselves carry none.
    for (QLabel *label : fresh.findChildren<QLabel *>()) {
        if (label->text().startsWith(QLatin1String("Board ")))
            QCOMPARE(label->toolTip(),
                     QStringLiteral("Starts an external application that automatically updates the Corvo Motherboard"));
    }
    // Buttons are registered in the group under their board ids, so button(id) finds the button of
    // that board.
    auto *buttons = fresh.findChild<QButtonGroup *>();
    QVERIFY(buttons->button(0) && buttons->button(1));
    QVERIFY(buttons->button(0)->toolTip().isEmpty());
}

void TestOverview::noBoardsConnected()
{
    DefaultWidget page;
    // On an empty bus the list ends with a single placeholder label and has no buttons.
    QCOMPARE(labelTexts(&page), QStringList({
        "Latest motherboard firmware: 12", "Boards connected:", "No boards connected"}));
}

void TestOverview::onlyOtherBoardKinds()
{
    overview::plugBootloader();
    manager->update();
    QVERIFY(session.boardsListed(1));

    DefaultWidget page;
    // A board of another kind is listed by the manager but gets no row, and unlike an empty bus it
    // gets no placeholder either.
    QCOMPARE(labelTexts(&page), QStringList({"Latest motherboard firmware: 12", "Boards connected:"}));
}

void TestOverview::boardUpdateAsksForAFreshOverview()
{
    DefaultWidget page;
    QSignalSpy changes(&page, &BaseWidget::widgetChange);
    page.boardUpdate();
    QCOMPARE(changes.count(), 1);
    // The arguments are compared exactly as the page emits them.
    QCOMPARE(changes.at(0), QList<QVariant>({5, 0, 0}));

    DefaultWidget::updating = true;
    // While an update runs, boardUpdate emits nothing, so the overview is not rebuilt during the
    // update.
    page.boardUpdate();
    QCOMPARE(changes.count(), 1);
    DefaultWidget::updating = false;

    // A new page clears the flag.
    DefaultWidget::updating = true;
    DefaultWidget another;
    QVERIFY(!DefaultWidget::updating);
}

void TestOverview::updateRunsProgrammerAndRestores()
{
    Programmer programmer;
    programmer.install(Programmer::ExitZero);
    programmer.putFirstInPath(originalPath);

    auto board = overview::plugMotherboard("QENM5-A", 7);
    manager->update();
    QVERIFY(session.boardsListed(1));
    // startBootloader acts only on a MotherBoard. otherBoardKindIsNotUpdated checks that other
    // kinds are left alone.
    QVERIFY(qobject_cast<MotherBoard *>(manager->getBoardByID(0)));

    DefaultWidget page;
    setNewest(&page);
    QSignalSpy log(&page, &BaseWidget::logmessage);
    QSignalSpy changes(&page, &BaseWidget::widgetChange);
    QSignalSpy bootloaderSeen(manager, &ConnectionManager::bootloaderConnected);

    // What the update looks like from outside while it waits.
    std::shared_ptr<usbemu::MotherboardModel> latecomer;
    QSet<int> creatableWhileRunning;
    bool updatingSeen = false;
    bool latecomerListedDuringUpdate = false;
    // startBootloader returns only when the whole update is over. The middle of the update can
    // therefore be observed only from this 10 ms timer, which fires while the update runs the
    // event loop.
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] {
        if (!DefaultWidget::updating)
            return;
        updatingSeen = true;
        // Collects the creatable set at every sample; the test expects it to be narrowed to the
        // bootloader type for the whole wait.
        creatableWhileRunning << BoardFactory::boardTypes;
        // A non-empty record means the programmer has already started, so the latecomer is plugged
        // once it is running.
        if (!latecomer && !programmer.record().isEmpty()) {
            // A motherboard that arrives while the programmer runs is not taken.
            latecomer = overview::plugMotherboard("QENM5-LATE", 12);
            manager->update();
        }
        // Only the latecomer counts: the board being updated may still be
        // listed for a moment after its jump into the bootloader.
        if (manager->getBoardBySerialNumber("QENM5-LATE"))
            latecomerListedDuringUpdate = true;
    });
    sampler.start(10);

    // Board id 0 is the only motherboard plugged in this test.
    page.startBootloader(0);
    sampler.stop();

    QCOMPARE(overview::logLines(log), QStringList({
        "1 Starting bootloader on board 0",
        "1 Starting update of board 0",
        "1 Board 0 is updated"}));
    QCOMPARE(board->commandCount(0x00), 1);
    QVERIFY(board->bootloaderDeviceId() > 0);
    // The programmer gets the chip name, the flash action and the relative path to the newest
    // file, which is 12. The second recorded entry must match the session's work folder, where
    // that relative path resolves.
    QCOMPARE(programmer.record(), QStringList({
        "at90usb1287 flash ./hex/CorvoFirmware_12.hex", session.workFolder.path()}));

    QVERIFY(updatingSeen);
    // Only the bootloader type could be created while the update was running, which is why the
    // latecomer motherboard was not picked up.
    QCOMPARE(creatableWhileRunning, QSet<int>({Connectable::TypeConnectedAVRBootloader}));
    QVERIFY(!latecomerListedDuringUpdate);
    QVERIFY(latecomer);

    // Everything is back: all kinds creatable, device updates on, the
    // bootloader board renewed, and a fresh overview requested.
    QVERIFY(!DefaultWidget::updating);
    QCOMPARE(BoardFactory::boardTypes, 0xFFFF);
    // Exactly one request for a new overview follows the update, and it carries the same arguments
    // as boardUpdate sends.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0), QList<QVariant>({5, 0, 0}));
    // Waits for at least two bootloader arrivals, one for the update itself and one after device
    // handling resumes.
    QTRY_VERIFY(bootloaderSeen.count() >= 2);
    manager->update();
    // Once everything is restored, a new scan lists the latecomer as a MotherBoard.
    QTRY_VERIFY(qobject_cast<MotherBoard *>(manager->getBoardBySerialNumber("QENM5-LATE")));
}

void TestOverview::upgradeButtonStartsTheUpdate()
{
    Programmer programmer;
    programmer.install(Programmer::ExitZero);
    programmer.putFirstInPath(originalPath);
    auto board = overview::plugMotherboard("QENM5-A", 7);
    manager->update();
    QVERIFY(session.boardsListed(1));

    DefaultWidget page;
    setNewest(&page);
    // shown is built after setNewest, so the button for board 0 (firmware 7, newest 12) starts out
    // enabled.
    DefaultWidget shown;
    QSignalSpy log(&shown, &BaseWidget::logmessage);
    QAbstractButton *upgrade = shown.findChild<QButtonGroup *>()->button(0);
    QVERIFY(upgrade && upgrade->isEnabled());

    QString textWhileRunning;
    bool enabledWhileRunning = true;
    // Fires 50 ms into the click, which runs the update from inside its event loop, and reads the
    // button while the update is still in progress.
    QTimer::singleShot(50, this, [&] {
        textWhileRunning = upgrade->text();
        enabledWhileRunning = upgrade->isEnabled();
    });
    // The click runs the whole update before it returns.
    upgrade->click();

    QCOMPARE(textWhileRunning, QStringLiteral("Updating..."));
    QVERIFY(!enabledWhileRunning);
    QCOMPARE(overview::logLines(log).value(2), QStringLiteral("1 Board 0 is updated"));
    // Two recorded entries mean the programmer was run exactly once.
    QCOMPARE(programmer.record().size(), 2);
}

void TestOverview::programmerFails_data()
{
    QTest::addColumn<int>("ending");
    // The data column holds an int, so the test casts it back to Programmer::Ending when it
    // installs the programmer.
    QTest::newRow("exit code 1") << int(Programmer::ExitOne);
    // A programmer that dies has no exit code that means success.
    QTest::newRow("killed") << int(Programmer::Killed);
}

void TestOverview::programmerFails()
{
    QFETCH(int, ending);
    Programmer programmer;
    programmer.install(Programmer::Ending(ending));
    programmer.putFirstInPath(originalPath);
    auto board = overview::plugMotherboard("QENM5-A", 7);
    manager->update();
    QVERIFY(session.boardsListed(1));

    DefaultWidget page;
    setNewest(&page);
    QSignalSpy log(&page, &BaseWidget::logmessage);
    QSignalSpy changes(&page, &BaseWidget::widgetChange);
    page.startBootloader(0);

    // The failure line carries 2 where the progress lines carry 1.
    QCOMPARE(overview::logLines(log), QStringList({
        "1 Starting bootloader on board 0",
        "1 Starting update of board 0",
        "2 Could not update board 0"}));
    // The programmer did run, and its failure still leads to the full restore: flag cleared, all
    // types creatable again and one overview request.
    QCOMPARE(programmer.record().size(), 2);
    QVERIFY(!DefaultWidget::updating);
    QCOMPARE(BoardFactory::boardTypes, 0xFFFF);
    QCOMPARE(changes.count(), 1);
}

void TestOverview::programmerDoesNotStart_data()
{
    QTest::addColumn<QString>("where");
    // An empty string means PATH holds only an empty temporary folder, so no dfu-programmer can be
    // found anywhere.
    QTest::newRow("not installed") << QString();
    QTest::newRow("not executable") << QStringLiteral("path, not executable");
    QTest::newRow("only in the current folder") << QStringLiteral("current folder");
}

void TestOverview::programmerDoesNotStart()
{
    QFETCH(QString, where);
    Programmer programmer;
    QTemporaryDir empty;
    QString programInCurrentFolder = QDir::current().filePath(QStringLiteral("dfu-programmer"));
    if (where == QLatin1String("path, not executable")) {
        programmer.install(Programmer::ExitZero, false);
        qputenv("PATH", QFile::encodeName(programmer.folder.path()));
    } else if (where == QLatin1String("current folder")) {
        programmer.install(Programmer::ExitZero, true, programInCurrentFolder);
        // Empty and relative entries name the current folder; they do not count.
        qputenv("PATH", QByteArray(":.:") + QFile::encodeName(empty.path()));
    } else {
        qputenv("PATH", QFile::encodeName(empty.path()));
    }
    auto board = overview::plugMotherboard("QENM5-A", 7);
    manager->update();
    QVERIFY(session.boardsListed(1));

    DefaultWidget page;
    setNewest(&page);
    QSignalSpy log(&page, &BaseWidget::logmessage);
    QSignalSpy changes(&page, &BaseWidget::widgetChange);
    page.startBootloader(0);
    // Removed right after the call and before any check that could end the test, so the file in
    // the current folder never reaches other rows or tests.
    QFile::remove(programInCurrentFolder);

    QCOMPARE(overview::logLines(log), QStringList({
        "1 Starting bootloader on board 0",
        "2 Could not start the updating of the QenM5.",
        "1 Please toggle power of board 0 to reset it."}));
    QVERIFY(programmer.record().isEmpty());
    // The board was still sent command 0x00 once before the search for the programmer failed,
    // which is why the log asks for a power toggle.
    QCOMPARE(board->commandCount(0x00), 1);
    QVERIFY(!DefaultWidget::updating);
    QCOMPARE(BoardFactory::boardTypes, 0xFFFF);
    QCOMPARE(changes.count(), 1);

    // Device updates are on again: a new board is found.
    qputenv("PATH", originalPath);
    // No manager->update here: the manager has to find the board on its own, which shows that
    // device handling was turned back on.
    auto another = overview::plugMotherboard("QENM5-B", 12);
    QTRY_VERIFY(manager->getBoardBySerialNumber("QENM5-B"));
}

void TestOverview::boardGoneBeforeTheUpdate()
{
    DefaultWidget page;
    QSignalSpy log(&page, &BaseWidget::logmessage);
    QSignalSpy changes(&page, &BaseWidget::widgetChange);
    // The creatable set is narrowed on purpose, and board 3 does not exist. After the
    // lost-connection line the set must still be 0x13, so nothing was restored for an update that
    // never began.
    BoardFactory::setCreatableBoards(QFlags<Connectable::TypeConnected>(0x13));

    page.startBootloader(3);

    QCOMPARE(overview::logLines(log), QStringList({
        "1 Connection to the board was lost. Please reconnect the board and try again"}));
    // No overview request is made for a board that was never found.
    QCOMPARE(changes.count(), 0);
    QVERIFY(!DefaultWidget::updating);
    QCOMPARE(BoardFactory::boardTypes, 0x13);
}

void TestOverview::otherBoardKindIsNotUpdated()
{
    overview::plugBootloader();
    manager->update();
    QVERIFY(session.boardsListed(1));
    QMapIterator<int, Connectable *> boards = manager->getBoardIterator();
    // The only listed board is taken from the iterator instead of assuming its id.
    const int id = boards.next().key();

    DefaultWidget page;
    QSignalSpy log(&page, &BaseWidget::logmessage);
    QSignalSpy changes(&page, &BaseWidget::widgetChange);
    page.startBootloader(id);
    // For a board that is not a MotherBoard nothing happens at all: no log line, no change request
    // and no change to the creatable set.
    QCOMPARE(log.count(), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(BoardFactory::boardTypes, 0xFFFF);
}

void TestOverview::bootloaderNeverArrives()
{
    Programmer programmer;
    programmer.install(Programmer::ExitZero);
    programmer.putFirstInPath(originalPath);
    auto board = overview::plugMotherboard("QENM5-A", 7);
    // The emulated board takes the command but never shows up as a bootloader.
    board->setBootloaderArrives(false);
    manager->update();
    QVERIFY(session.boardsListed(1));

    DefaultWidget page;
    setNewest(&page);
    QSignalSpy log(&page, &BaseWidget::logmessage);
    QSignalSpy changes(&page, &BaseWidget::widgetChange);
    QElapsedTimer timer;
    timer.start();
    page.startBootloader(0);
    // The page waits about 20 seconds for the bootloader before it gives up; 19900 allows for
    // timer slack.
    QVERIFY(timer.elapsed() >= 19900);

    QCOMPARE(overview::logLines(log), QStringList({
        "1 Starting bootloader on board 0",
        "2 Could not start the bootloader on the QenM5.",
        "1 Please toggle power of board 0 to reset it."}));
    QVERIFY(!DefaultWidget::updating);
    QCOMPARE(BoardFactory::boardTypes, 0xFFFF);
    QCOMPARE(changes.count(), 1);

    // A bootloader that turns up later does not start the programmer.
    overview::plugBootloader();
    manager->update();
    // Gives the event loop half a second to react to the late bootloader.
    QTest::qWait(500);
    QVERIFY(programmer.record().isEmpty());
    // The log still has only the three lines from the failed attempt.
    QCOMPARE(log.count(), 3);
}

QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
