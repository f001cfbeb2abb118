// Program, verify, read out and reset through the programming page on an
// emulated motherboard, and how every result reaches the user: the status
// lamp, the log and the message box.
#include "boardleaving.h"
#include "programfixture.h"
#include "programpage.h"

#include "programmingwidget.h"

#include "abstracthexfileparser.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "infopage.h"

#include <QCheckBox>
#include <QProgressDialog>
#include <QFileSystemWatcher>
#include <QSpinBox>
#include <QRadioButton>
#include <QTemporaryDir>

using programfixture::BoardBench;
using programfixture::Box;
using programfixture::LogRecorder;
using programfixture::ModalWatcher;
using programfixture::readHexFile;
using qenl3chip::toBytes;

namespace {

// The image every test programs: 64 bytes from 0x0000, none of them 0xFF.
QByteArray image()
{
    // The bytes run from 0x10 to 0x4F. Byte 0 is 0x10, the value the hex-model checks expect at
    // index 0.
    QByteArray bytes;
    for (int i = 0; i < 64; ++i)
        bytes.append(char(0x10 + i));
    return bytes;
}

void writeHexFile(const QString &fileName, uint address, const QByteArray &data)
{
    // A failing QVERIFY here returns only from this helper, not from the calling test.
    QVERIFY(programfixture::writeHexFile(fileName, {{address, data}}));
}

template<typename T>
T *child(QWidget &page, const char *name)
{
    // Returns null when the page has no child of that type and name; the callers dereference the
    // result without checking.
    return page.findChild<T *>(QLatin1String(name));
}

// The values 0, 1 and 2 match the operation numbers that results_data feeds to operationUpdate.
// There, 3 stands for an operation outside this list.
enum Operation { Program, Verify, Read };

// The emulator knobs a row turns before its operation.
enum Fault {
    NoFault,
    NoVerifyAfterProgram,
    BusyStuck,
    WriteFailsAt0x30,
    WriteFailsAt0,
    MismatchAt0x1A,
    ReadbackBlocked,
    ReadbackBlockedWithout,
    InfopageStaysSelected
};

QString statusName(StatusWidget::Status status)
{
    // Any status other than OK and UNKNOWN is named NOT_OK.
    switch (status) {
    case StatusWidget::OK:
        return QStringLiteral("OK");
    case StatusWidget::UNKNOWN:
        return QStringLiteral("UNKNOWN");
    default:
        return QStringLiteral("NOT_OK");
    }
}

QString describe(const Box &box)
{
    // Indexed by the QMessageBox::Icon value, from NoIcon (0) to Question (4). A Warning box
    // titled "Reading failed" becomes "warning: Reading failed / <text>".
    const char *icons[] = {"none", "information", "warning", "critical", "question"};
    return QStringLiteral("%1: %2 / %3").arg(QLatin1String(icons[int(box.icon)]), box.title, box.text);
}

} // namespace

// QtTest calls init before each slot and cleanup after it. Every test therefore starts with a
// freshly plugged, factory-fresh board at VTG 33.
class TestProgrammingOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void emulatedFaults_data();
    void emulatedFaults();
    void results_data();
    void results();

    void programWritesChip();
    void fileChangeWaitsForTheOperation();
    void lowVoltageRefuses();
    void refusedBeforeAnythingIsSent_data();
    void refusedBeforeAnythingIsSent();
    void noPrimaryFile();
    void readOut_data();
    void readOut();
    void readOutFileNotWritable();
    void readWhileItsBoardLeavesInTheFileDialog();
    void reset();
    void infopageValues();
    void nvDataChoice_data();
    void nvDataChoice();
    void cyclePower();
    void pageLeftDuringOperationTakesItsDialog();
    void boardGoneBox();
    void boardLeavesDuringARun_data();
    void boardLeavesDuringARun();

private:
    ProgrammingWidget *openPage();
    // Enters a primary file (the test's image unless named) as a user does.
    void enterPrimary(ProgrammingWidget &page, const QString &fileName = QString());

    // Plugged in by init for each test, unplugged by cleanup unless the test already did so.
    BoardBench bench;
    // Holds every hex file the tests write and read back.
    QTemporaryDir dir;
    // firmware.hex inside dir, holding image() at address 0; it is written once for all tests in
    // initTestCase.
    QString primary;
};

void TestProgrammingOperations::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(dir.isValid());
    // Every test's default primary file is written once here, before any page uses it.
    primary = dir.filePath(QStringLiteral("firmware.hex"));
    writeHexFile(primary, 0, image());
}

void TestProgrammingOperations::cleanupTestCase()
{
    programfixture::stopManager();
}

void TestProgrammingOperations::init()
{
    // For each test, the stored file choices of all three flash file keys are cleared. The chips
    // on connectors 0 to 2 are made factory fresh. VTG is set to 33, and the command log is
    // emptied so counts start at zero.
    QVERIFY(bench.plugIn());
    MotherBoard *board = bench.board();
    for (const char *key : {"FlashFileModule1", "FlashFileModule2", "FlashFileModuleNV"})
        board->clear(QLatin1String(key));
    for (int connector = 0; connector < 3; ++connector) {
        bench.chip(connector).clear();
        qenl3chip::makeFactoryFresh(bench.chip(connector));
    }
    bench.model->setVoltage(33);
    bench.model->clearCommands();
}

void TestProgrammingOperations::cleanup()
{
    // Some tests unplug the board themselves, so cleanup unplugs only a board that is still found.
    if (bench.findBoard() >= 0)
        bench.unplug();
}

ProgrammingWidget *TestProgrammingOperations::openPage()
{
    // The calls follow one order: bind the page to the board, update it from the board, then
    // choose target 0. Target 0's module is the one the tests reach as getModule(0).
    auto *page = new ProgrammingWidget(bench.boardId);
    page->setBoard(bench.boardId);
    page->boardUpdate();
    page->setTarget(0);
    return page;
}

void TestProgrammingOperations::enterPrimary(ProgrammingWidget &page, const QString &fileName)
{
    QLineEdit *line = child<QLineEdit>(page, "flashFile1");
    // setText alone does not emit editingFinished, so the signal is emitted by hand to make the
    // page load the file.
    line->setText(fileName.isEmpty() ? primary : fileName);
    emit line->editingFinished();
}

// Every row runs a real operation on the emulated chip, with one fault armed by the switch in
// emulatedFaults.
void TestProgrammingOperations::emulatedFaults_data()
{
    // Each row gives the lamp status and lamp text, the last log line (its first word a level),
    // and the one expected box, or an empty box when none should appear.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("box");

    // %1 in the texts: the board id.
    QTest::newRow("program, then verify") << int(NoFault) << int(Program) << "OK" << "Flash memory verified"
        << "1 The flash memory on board %1 was verified" << "";
    QTest::newRow("program only") << int(NoVerifyAfterProgram) << int(Program) << "OK" << "Programming finished"
        << "1 Programming of board %1 went well" << "";
    QTest::newRow("program: chip does not answer") << int(BusyStuck) << int(Program) << "NOT_OK"
        << "An error occured while programming"
        << "2 An error occured when programming the device on board %1. Could not detect the chip"
        << "warning: Programming failed / Could not detect the chip on board %1. Ensure that the device is pluged in.";
    // 0x30 appears as 48 in decimal in both the log line and the box text.
    QTest::newRow("program: write fails at 0x30") << int(WriteFailsAt0x30) << int(Program) << "NOT_OK"
        << "An error occured while programming" << "2 Programming of board %1 failed at address 48"
        << "warning: Programming failed / Programming of board %1 failed at address 48";
    QTest::newRow("program: write fails at 0") << int(WriteFailsAt0) << int(Program) << "NOT_OK"
        << "An error occured while programming" << "2 Programming of board %1 failed at address 0"
        << "warning: Programming failed / Programming of board %1 failed at address 0";
    QTest::newRow("program: information page stays selected") << int(InfopageStaysSelected) << int(Program)
        << "NOT_OK" << "An error occured while programming"
        << "2 An error occured when programming the device on board %1."
        << "information: Programming failed / Programming aborted due to an issue with switching states. "
           "Please try again.";
    QTest::newRow("verify: equal") << int(NoFault) << int(Verify) << "OK" << "Flash memory verified"
        << "1 The flash memory on board %1 was verified" << "";
    // 0x1A is 26 in the lamp text, but 0x001a in hex in the log line and the box.
    QTest::newRow("verify: mismatch at 0x1A") << int(MismatchAt0x1A) << int(Verify) << "NOT_OK"
        << "Verification failed at address 26"
        << "2 Verification of flash memory on board %1 failed at address 0x001a"
        << "warning: Verification failed / Verification of flash memory on board %1 failed at address 0x001a";
    QTest::newRow("verify: chip does not answer") << int(BusyStuck) << int(Verify) << "NOT_OK"
        << "An error occured while verifying"
        << "2 An error occured when verifying the device on board %1. Could not detect the chip"
        << "warning: Verification failed / Could not detect the chip on board %1. Ensure that the device is pluged in.";
    // The information page flag and the blocked read-back give the "blocked for reading" text.
    // With read-back blocked alone, as in the next row, the text is about the programmed size.
    QTest::newRow("verify: read-back blocked") << int(ReadbackBlocked) << int(Verify) << "NOT_OK"
        << "An error occured while verifying"
        << "2 An error occured when verifying the device on board %1. The main memory block is blocked for reading."
        << "warning: Verification failed / The main memory block is blocked for reading.";
    QTest::newRow("verify: nothing read back") << int(ReadbackBlockedWithout) << int(Verify) << "NOT_OK"
        << "An error occured while verifying"
        << "2 An error occured when verifying the device on board %1. The programmed size is different from expected"
        << "warning: Verification failed / The programmed size is different from expected.";
    QTest::newRow("read: chip does not answer") << int(BusyStuck) << int(Read) << "NOT_OK"
        << "An error occured while reading"
        << "2 An error occured when reading the device on board %1. Could not detect the chip"
        << "warning: Reading failed / Could not detect the chip on board %1. Ensure that the device is pluged in.";
}

void TestProgrammingOperations::emulatedFaults()
{
    QFETCH(int, fault);
    QFETCH(int, operation);
    QFETCH(QString, status);
    QFETCH(QString, statusText);
    QFETCH(QString, logLine);
    QFETCH(QString, box);

    programfixture::Chip &chip = bench.chip();
    // Each fault is armed on the chip before the page opens, so the page sees the chip already in
    // that state.
    switch (fault) {
    case BusyStuck:
        chip.setBusyStuck(true);
        break;
    case WriteFailsAt0x30:
        chip.setFailingAddress(0x30, programfixture::Chip::FailOnWrite);
        break;
    case WriteFailsAt0:
        chip.setFailingAddress(0, programfixture::Chip::FailOnWrite);
        break;
    case InfopageStaysSelected:
        chip.setInfenFault(programfixture::Chip::InfenFault::CannotDisable);
        break;
    case MismatchAt0x1A: {
        // The chip holds the image except for byte 0x1A, so verifying against firmware.hex differs
        // only at that address.
        QByteArray content = image();
        content[0x1A] = char(0x00);
        chip.loadFlash(0, toBytes(content));
        break;
    }
    case ReadbackBlocked: {
        chip.loadFlash(0, toBytes(image()));
        usbemu::Bytes page = programfixture::factoryInfopage();
        page[0x23] = 0x00;   // ReadDisableMainblock set
        chip.loadInfopage(0, page);
        chip.setReadbackBlocked(true);
        break;
    }
    case ReadbackBlockedWithout:
        chip.loadFlash(0, toBytes(image()));
        chip.setReadbackBlocked(true);
        break;
    case NoFault:
        // A verify with no fault needs the image already on the chip; a program with no fault
        // starts from the factory-fresh chip.
        if (operation == Verify)
            chip.loadFlash(0, toBytes(image()));
        break;
    default:
        break;
    }

    ModalWatcher watcher;
    // The readout file name is needed only by the read rows.
    watcher.fileName = dir.filePath(QStringLiteral("readout.hex"));
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    enterPrimary(*page);
    // Only the NoVerifyAfterProgram row unchecks verify; every other program row verifies after
    // programming.
    child<QCheckBox>(*page, "verifyAfterProgram")->setChecked(fault != NoVerifyAfterProgram);
    auto *lamp = child<StatusWidget>(*page, "overallStatus");
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);

    switch (operation) {
    case Program:
        page->flash();
        break;
    case Verify:
        page->verify();
        break;
    case Read:
        page->read();
        break;
    }
    // A clean program with verify emits operationDone twice, once for the program and once for the
    // verify. Every other row emits it once: a failed program does not go on to verify.
    const int expectedOperations = operation == Program && fault == NoFault ? 2 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), expectedOperations, 20000);
    // The test waits until the log has a line and, when a box is expected, a box has been shown.
    // The short wait after that lets trailing status updates land before the checks.
    QTRY_VERIFY(!log.shown().isEmpty() && (box.isEmpty() || !watcher.boxes.isEmpty()));
    QTest::qWait(50);

    const QString id = QString::number(bench.boardId);
    QCOMPARE(statusName(lamp->status()), status);
    QCOMPARE(lamp->statusText(), statusText);
    QCOMPARE(log.shown().last(), logLine.arg(id));
    QStringList boxes;
    for (const Box &shown : qAsConst(watcher.boxes))
        boxes << describe(shown);
    // The box list must hold the single expected box, or nothing.
    QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList(box.arg(id)));
}

void TestProgrammingOperations::results_data()
{
    // Results the emulated chip does not produce, fed to the page directly.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QStringList>("boxes");

    const QString error = QStringLiteral("An error occured while programming");
    // Each row feeds one operation number and one result code straight to operationUpdate. A "*"
    // at the end of a box means only its start is compared.
    QTest::newRow("program -1") << 0 << -1 << "NOT_OK" << error
        << "2 An error occured while programming the infopage of board %1"
        << QStringList({"warning: Programming failed / An error occured when programming the infopage of board %1.",
                        "information: Programming failed / *"});
    QTest::newRow("program -2") << 0 << -2 << "NOT_OK" << error
        << "2 An error occured when programming a module in the extension port of board %1. Remove any module in the module port."
        << QStringList({"warning: A module is detected in the Module port / When you program a device in the extension "
                        "port you need to remove any module in the module port due to the capability of the extension "
                        "port to provide higher voltages than the QenModules are designed to handle so that the "
                        "extesnion can program OTP circuits."});
    QTest::newRow("program -4") << 0 << -4 << "NOT_OK" << "User canceled operation" << "1 User canceled programming"
        << QStringList();
    // -6 taken as quint32 is 4294967290, and the page reports it as a failure address.
    QTest::newRow("program -6 is an address") << 0 << -6 << "NOT_OK" << error
        << "2 Programming of board %1 failed at address 4294967290"
        << QStringList({"warning: Programming failed / Programming of board %1 failed at address 4294967290"});
    QTest::newRow("program -8") << 0 << -8 << "NOT_OK" << error
        << "2 An error occured when programming the device on board %1. The infopage seem to be broken."
        << QStringList({"critical: Programming failed / The infopage seems to be faulty.",
                        "information: Programming failed / *"});
    QTest::newRow("program -10") << 0 << -10 << "NOT_OK" << error
        << "2 An error occured when programming the device on board %1."
        << QStringList({"information: Programming failed / Programming aborted due to an issue with switching states. "
                        "Please try again."});
    QTest::newRow("program -11") << 0 << -11 << "NOT_OK" << error
        << "2 Programming of board %1 failed at address 0"
        << QStringList({"warning: Programming failed / Programming of board %1 failed at address 0"});
    QTest::newRow("verify -4") << 1 << -4 << "NOT_OK" << "User canceled operation" << "1 User canceled verification"
        << QStringList();
    QTest::newRow("verify -11") << 1 << -11 << "NOT_OK" << "Verification failed at address 0"
        << "2 Verification of flash memory on board %1 failed at address 0x0000"
        << QStringList({"warning: Verification failed / Verification of flash memory on board %1 failed at address 0x0000"});
    // 0x12345 shows as 74565 in decimal in the lamp text, but in hex in the log and the box.
    QTest::newRow("verify 0x12345") << 1 << 0x12345 << "NOT_OK" << "Verification failed at address 74565"
        << "2 Verification of flash memory on board %1 failed at address 0x12345"
        << QStringList({"warning: Verification failed / Verification of flash memory on board %1 failed at address 0x12345"});
    QTest::newRow("read -4") << 2 << -4 << "NOT_OK" << "User canceled operation" << "1 User canceled reading"
        << QStringList();
    QTest::newRow("read -7") << 2 << -7 << "NOT_OK" << "An error occured while reading"
        << "2 An error occured when reading the device on board %1. The main memory block is blocked for reading."
        << QStringList({"warning: Reading failed / The main memory block is blocked for reading."});
    QTest::newRow("read other") << 2 << -9 << "NOT_OK" << "No programming performed yet"
        << "2 Reading of flash memory failed. Please check that the chip is in place."
        << QStringList({"warning: Reading failed / Reading of flash memory failed. Please check that the chip is in place."});
    // Operation 3 leaves the lamp at its starting text and writes no log line or box.
    QTest::newRow("unknown operation") << 3 << 0 << "NOT_OK" << "No programming performed yet" << "" << QStringList();
}

void TestProgrammingOperations::results()
{
    QFETCH(int, operation);
    QFETCH(int, result);
    QFETCH(QString, status);
    QFETCH(QString, statusText);
    QFETCH(QString, logLine);
    QFETCH(QStringList, boxes);

    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    // Lines recorded before operationUpdate are dropped, so only the lines that call produces are
    // checked.
    log.lines.clear();
    // Negative results wrap when cast: -1 becomes 0xFFFFFFFF.
    page->operationUpdate(quint32(operation), quint32(result));

    const QString id = QString::number(bench.boardId);
    auto *lamp = child<StatusWidget>(*page, "overallStatus");
    QCOMPARE(statusName(lamp->status()), status);
    QCOMPARE(lamp->statusText(), statusText);
    if (logLine.isEmpty())
        QVERIFY(log.shown().isEmpty());
    else
        QVERIFY2(log.shown().contains(logLine.arg(id)), qPrintable(log.shown().join(QLatin1Char('\n'))));
    QCOMPARE(watcher.boxes.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        const QString expected = boxes.at(i).arg(id);
        // chopped(1) removes the "*" and the rest is matched as a prefix, for boxes whose text
        // varies.
        if (expected.endsWith(QLatin1Char('*')))
            QVERIFY(describe(watcher.boxes.at(i)).startsWith(expected.chopped(1)));
        else
            QCOMPARE(describe(watcher.boxes.at(i)), expected);
    }
}

void TestProgrammingOperations::programWritesChip()
{
    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    enterPrimary(*page);
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
    page->flash();
    // Two operationDone signals: the program, then the verify that follows it by default.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 20000);
    QTRY_COMPARE(child<StatusWidget>(*page, "overallStatus")->status(), StatusWidget::OK);
    // The first 64 bytes of the chip's flash must equal image().
    QCOMPARE(bench.chip().flash(0, 64), toBytes(image()));
    QVERIFY(log.shown().contains(QStringLiteral("1 Programming board %1 with file %2 starts")
                                     .arg(bench.boardId)
                                     .arg(primary)));
    QVERIFY(log.shown().contains(QStringLiteral("1 Verifying the flash memory on board %1").arg(bench.boardId)));
    QVERIFY(watcher.boxes.isEmpty());
    // VTG is left on after a plain program, unlike the cyclePower test.
    QVERIFY(bench.model->vtgOn());
}

void TestProgrammingOperations::fileChangeWaitsForTheOperation()
{
    const QString watched = dir.filePath(QStringLiteral("watched.hex"));
    writeHexFile(watched, 0, image());
    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    enterPrimary(*page, watched);
    QenModule *module = bench.board()->getModule(0);
    HexModel *model = module->getModel();
    QSignalSpy done(module, &QenModule::operationDone);

    page->flash();
    // The file changes on disk while the board thread programs from the
    // image: the image stays as it is until program and verify are done.
    QByteArray changed = image();
    // The file on disk now starts with 0x77 instead of 0x10.
    changed[0] = char(0x77);
    writeHexFile(watched, 0, changed);
    auto *fileWatcher = page->findChild<QFileSystemWatcher *>();
    QVERIFY(fileWatcher);
    // Invoking the watcher's fileChanged signal directly makes the page react now, while the
    // operation runs, instead of whenever the system reports the change.
    QVERIFY(QMetaObject::invokeMethod(fileWatcher, "fileChanged", Qt::DirectConnection, Q_ARG(QString, watched)));
    // While the operation runs, the model still holds the old byte.
    QCOMPARE(uchar(model->data(model->index(0, 0)).toUInt()), uchar(0x10));

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 20000);
    // Once both operations are done, the model is reloaded from the changed file.
    QTRY_COMPARE(uchar(model->data(model->index(0, 0)).toUInt()), uchar(0x77));
    QCOMPARE(log.shown().last(), QStringLiteral("1 The flash memory on board %1 was verified").arg(bench.boardId));
    // The chip holds what was programmed, the original image, not the changed file.
    QCOMPARE(bench.chip().flash(0, 64), toBytes(image()));
    QVERIFY(watcher.boxes.isEmpty());
}

void TestProgrammingOperations::lowVoltageRefuses()
{
    QScopedPointer<ProgrammingWidget> page(openPage());
    const double minimum = bench.board()->getModule(0)->getProgrammingVTGMin();
    // The minimum VTG is turned into tenths of a volt, the unit setVoltage takes (init uses 33).
    // With a minimum of 2.0 V this gives 20: the first block runs at 19 and is refused, the second
    // runs at 20 and is accepted.
    const int tenths = int(minimum * 10);
    enterPrimary(*page);
    LogRecorder log(page.data());

    {
        ModalWatcher watcher;
        bench.model->setVoltage(tenths - 1);
        bench.chip().clearLog();
        page->flash();
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("To low voltage"));
        QCOMPARE(watcher.boxes.first().text,
                 QStringLiteral("The VTG voltage on the motherboard is lower than the voltage needed by the module "
                                "you try to program.\r\nPlease go to the board and set the VTG to at least %1V")
                     .arg(minimum));
        QCOMPARE(log.shown().last(), QStringLiteral("2 Programming stopped due to to low VTG voltage"));
        QCOMPARE(child<StatusWidget>(*page, "overallStatus")->statusText(), QStringLiteral("To low VTG voltage"));
        // The refusal comes before any record write reaches the chip.
        QVERIFY(bench.chip().writtenRecords().empty());
    }
    {
        ModalWatcher watcher;
        bench.model->setVoltage(tenths);
        QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
        page->flash();
        // At exactly the minimum the program runs, and verifies as well.
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 20000);
        QVERIFY(watcher.boxes.isEmpty());
    }
}

void TestProgrammingOperations::refusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<int>("moduleId");          // in the module socket
    QTest::addColumn<uint>("address");          // where the file's bytes are
    QTest::addColumn<bool>("blockReadback");
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<QString>("text");          // log line and box text; %1 the board id

    // Above 64 KiB the bytes would land on 0x0200 of the chip.
    QTest::newRow("image above 64 KiB") << int(programfixture::QenL3Id) << 0x10200u << false
        << "The image does not fit the chip"
        << "The image ends at 0x1023f, beyond the memory of the chip on board %1. Programming is not started";
    // 0x3FE0 plus 64 bytes ends at 0x401F, past the 16 KiB flash that ends at 0x3FFF.
    QTest::newRow("image past the 16 KiB flash") << int(programfixture::QenL3Id) << 0x3FE0u << false
        << "The image does not fit the chip"
        << "The image ends at 0x401f, beyond the memory of the chip on board %1. Programming is not started";
    // A QenS3 has no information page to hold read-back protection.
    QTest::newRow("read-back protection on a QenS3") << 191 << 0x100u << true << "Read-back cannot be blocked"
        << "The chip on board %1 cannot block read-back of its main memory. Programming is not started";
}

void TestProgrammingOperations::refusedBeforeAnythingIsSent()
{
    QFETCH(int, moduleId);
    QFETCH(uint, address);
    QFETCH(bool, blockReadback);
    QFETCH(QString, lamp);
    QFETCH(QString, text);
    // The board is plugged in again with the row's module in the socket before the page opens.
    if (moduleId != programfixture::QenL3Id) {
        bench.unplug();
        QVERIFY(bench.plugIn(uchar(moduleId)));
    }
    const QString fileName = dir.filePath(QStringLiteral("refused.hex"));
    writeHexFile(fileName, address, image());

    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    enterPrimary(*page, fileName);
    child<QCheckBox>(*page, "blockReadbackOfMainMemory")->setChecked(blockReadback);
    // The command log is cleared after the page opens, so only commands caused by flash would
    // show.
    bench.model->clearCommands();
    page->flash();

    const QString message = text.arg(bench.boardId);
    QCOMPARE(child<StatusWidget>(*page, "overallStatus")->status(), StatusWidget::NOT_OK);
    QCOMPARE(child<StatusWidget>(*page, "overallStatus")->statusText(), lamp);
    QCOMPARE(log.shown().last(), QStringLiteral("2 ") + message);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(describe(watcher.boxes.first()), QStringLiteral("warning: Programming failed / ") + message);
    // Nothing reached the board, not even the target supply.
    QCOMPARE(bench.model->commands(), std::vector<uint8_t>());
}

void TestProgrammingOperations::noPrimaryFile()
{
    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    QLineEdit *secondary = child<QLineEdit>(*page, "flashFile2");
    // Only the secondary file is set, so the primary file stays empty.
    secondary->setText(primary);
    emit secondary->editingFinished();
    bench.model->clearCommands();
    page->flash();
    page->verify();
    // Program and verify each refuse with their own line, in the order they were called.
    QCOMPARE(log.shown(), QStringList({"2 No file loaded. Programming is not started",
                                       "2 No file to compare with. Programming is not started"}));
    QVERIFY(bench.chip().writtenRecords().empty());
    // Command 0x11 was never sent to the board.
    QCOMPARE(bench.model->commandCount(0x11), 0);
    QVERIFY(watcher.boxes.isEmpty());
}

void TestProgrammingOperations::readOut_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("hex") << "out.hex" << "out.hex";
    // A suffix that no writer knows keeps its name and gets ".hex" appended; a name without a
    // suffix also gets ".hex".
    QTest::newRow("suffix no writer knows") << "out.bin" << "out.bin.hex";
    QTest::newRow("no suffix") << "out" << "out.hex";
}

void TestProgrammingOperations::readOut()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // Four known bytes at 0x100 on an otherwise factory-fresh chip.
    bench.chip().loadFlash(0x100, {0xDE, 0xAD, 0xBE, 0xEF});

    ModalWatcher watcher;
    watcher.fileName = dir.filePath(chosen);
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    enterPrimary(*page);
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
    page->read();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
    const QString target = dir.filePath(written);
    QTRY_VERIFY(log.shown().contains(
        QStringLiteral("1 The flash memory on board %1 read and stored to the file %2").arg(bench.boardId).arg(target)));
    const QMap<uint, uchar> content = readHexFile(target);
    QCOMPARE(content.value(0x100), uchar(0xDE));
    QCOMPARE(content.value(0x103), uchar(0xEF));
    // The file holds no byte at address 0; only what was read is compared at 0x100 and 0x103.
    QVERIFY(!content.contains(0x0000));
    // The chosen files took the image back after the read.
    HexModel *model = bench.board()->getModule(0)->getModel();
    // The model shows the primary image again: 0x10 at index 0 and 0xFF at 0x100, where the image
    // has no byte.
    QCOMPARE(uchar(model->data(model->index(0, 0)).toUInt()), uchar(0x10));
    QCOMPARE(uchar(model->data(model->index(0x100, 0)).toUInt()), uchar(0xFF));
    QVERIFY(watcher.boxes.isEmpty());
}

void TestProgrammingOperations::readOutFileNotWritable()
{
    ModalWatcher watcher;
    // The folder does not exist, so the chosen file cannot be written.
    watcher.fileName = dir.filePath(QStringLiteral("no/such/folder/out.hex"));
    QScopedPointer<ProgrammingWidget> page(openPage());
    LogRecorder log(page.data());
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
    page->read();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
    QTRY_COMPARE(watcher.boxes.size(), 1);
    auto *lamp = child<StatusWidget>(*page, "overallStatus");
    QCOMPARE(lamp->status(), StatusWidget::NOT_OK);
    // The lamp text names the exact path that failed.
    QCOMPARE(lamp->statusText(), QStringLiteral("Could not write the file %1").arg(watcher.fileName));
    QVERIFY(log.shown().last().startsWith(QStringLiteral("2 ")));
    // No success line appears anywhere in the log.
    QVERIFY(!log.shown().join(QLatin1Char('\n')).contains(QStringLiteral("read and stored")));
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Reading failed"));
}

// The board leaves while the read-out's file dialog is open, and the user
// confirms a file name all the same: the page says that the board is not
// connected, as Program does, and writes no file.
void TestProgrammingOperations::readWhileItsBoardLeavesInTheFileDialog()
{
    const QString target = dir.filePath(QStringLiteral("board-gone.hex"));
    QFile::remove(target);
    QScopedPointer<ProgrammingWidget> page(openPage());
    // The page is shown and exposed so that the file dialog can take the focus.
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.data()));
    LogRecorder log(page.data());
    ModalWatcher watcher;
    // Counts the page's requests for another page; exactly one is expected once the board leaves.
    QSignalSpy pageGivesWay(page.data(), &BaseWidget::widgetChange);
    // The handler reacts to two dialogs. For the file dialog, it unplugs the board, waits for the
    // page's request, then types the target path and presses Return. For the message box, it ends
    // it with OK.
    watcher.onDialog = [&](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            bench.unplug();
            // The page has heard of it, and asked for another page.
            QVERIFY(QTest::qWaitFor([&] { return pageGivesWay.count() == 1; }, 10000));
            // The user types the name into the dialog, which has the focus
            // by now, and presses Return.
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name && name->hasFocus());
            name->selectAll();
            QTest::keyClicks(name, target);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            QCOMPARE(DialogCatcher::endWith(box, box->button(QMessageBox::Ok)), QString());
        }
    };
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(*page, "readButton")), QString());
    // Exactly one file dialog and one box: the page asked for a file, then refused because the
    // board was gone.
    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(describe(watcher.boxes.first()), QStringLiteral("information: Board not connected / The selected board "
                                                             "has been disconnected.\r\nPlease reconnect the board "
                                                             "and try again."));
    // No file was written, and no log line was recorded.
    QVERIFY(!QFile::exists(target));
    QCOMPARE(log.shown(), QStringList());
}

void TestProgrammingOperations::reset()
{
    QScopedPointer<ProgrammingWidget> page(openPage());
    const int before = bench.model->resetCount();
    child<QPushButton>(*page, "QenResetButton")->click();
    // One click resets the board exactly once.
    QCOMPARE(bench.model->resetCount(), before + 1);
}

void TestProgrammingOperations::infopageValues()
{
    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    enterPrimary(*page);
    child<QCheckBox>(*page, "enableProtectedMemory")->setChecked(true);
    // 2048 bytes of protected memory. The flash is 16 KiB in 32 pages of 512 bytes, so 2048 / 512
    // gives 4 protected pages, leaving 32 - 4 = 28 unprotected.
    child<QSpinBox>(*page, "protectedMemorySize")->setValue(2048);
    child<QCheckBox>(*page, "enableHardwareDebug")->setChecked(true);
    child<QCheckBox>(*page, "blockReadbackOfMainMemory")->setChecked(true);
    // Not offered on a QenL3: requested all the same, refused by the page.
    child<QCheckBox>(*page, "enableDAEN")->setChecked(true);
    // Verify is off, so one operationDone ends the run.
    child<QCheckBox>(*page, "verifyAfterProgram")->setChecked(false);
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
    page->flash();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);

    Infopage *infopage = bench.board()->getModule(0)->getInfopage();
    // 16 KiB = 32 pages, 4 protected; the hidden DAEN box takes no pages.
    QCOMPARE(int(infopage->getValue(QenM5Ctrl::NumberOfUnprotectedPages)), 28);
    QCOMPARE(int(infopage->getValue(QenM5Ctrl::EnableHWDebug)), 0);
    QCOMPARE(int(infopage->getValue(QenM5Ctrl::ReadDisableMainblock)), 0);
    // What reached the chip's information page.
    QCOMPARE(int(bench.chip().infopageByte(0x20)), 28);
    QCOMPARE(int(bench.chip().infopageByte(0x24)), 0);
}

void TestProgrammingOperations::nvDataChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("nvInFile");
    QTest::addColumn<bool>("readsNV");
    // Rows give the radio choice, whether an NV file is entered, and whether the verify must read
    // the NV area. "When needed" reads it only when an NV file is given.
    QTest::newRow("never") << "verifyNever" << true << false;
    QTest::newRow("always") << "verifyAlways" << false << true;
    QTest::newRow("when needed, NV data in the files") << "verifyOnlyWhenNeeded" << true << true;
    QTest::newRow("when needed, none") << "verifyOnlyWhenNeeded" << false << false;
}

void TestProgrammingOperations::nvDataChoice()
{
    QFETCH(QString, choice);
    QFETCH(bool, nvInFile);
    QFETCH(bool, readsNV);

    const QString nvFile = dir.filePath(QStringLiteral("nvdata.hex"));
    // One byte 0x01 at 0x4410, in the file and on the chip alike, so the verify has matching NV
    // data to compare.
    writeHexFile(nvFile, 0x4410, "\x01");
    QByteArray content = image();
    bench.chip().loadFlash(0, toBytes(content));
    bench.chip().loadFlash(0x4410, {0x01});

    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    enterPrimary(*page);
    if (nvInFile) {
        QLineEdit *nv = child<QLineEdit>(*page, "nvFile");
        nv->setText(nvFile);
        emit nv->editingFinished();
    }
    page->findChild<QRadioButton *>(choice)->setChecked(true);
    // The chip log and the board's command log are emptied, so only the verify's reads are
    // counted.
    bench.chip().clearLog();
    bench.model->clearCommands();
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
    page->verify();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
    // Reading the 1 KiB NV area takes 64 more record reads.
    const int reads = bench.model->commandCount(0x2D);
    // (0x4000 + 0x200) / 16 = 1056 record reads for the main memory and the information page. The
    // NV area counts as read when there are more than 1056 + 32 = 1088 reads; its 1 KiB adds 1024
    // / 16 = 64.
    const int mainAndInfopage = (0x4000 + 0x200) / 16;
    QCOMPARE(reads > mainAndInfopage + 32, readsNV);
}

void TestProgrammingOperations::pageLeftDuringOperationTakesItsDialog()
{
    // The shell deletes a page that is left (its board went, say) while
    // its operation runs: nothing would close its modal progress dialog.
    auto progressDialogs = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<QProgressDialog *>(widget) ? 1 : 0;
        return count;
    };
    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    enterPrimary(*page);
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
    page->verify();
    // The verify shows one progress dialog while it runs.
    QCOMPARE(progressDialogs(), 1);
    page.reset();
    // Deleting the page takes its progress dialog with it at once.
    QCOMPARE(progressDialogs(), 0);
    // The operation still completes on the board, without the page.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
}

void TestProgrammingOperations::cyclePower()
{
    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    enterPrimary(*page);
    auto *cycle = child<QCheckBox>(*page, "cyclePower");
    cycle->setChecked(true);
    // Checking the box switches VTG off at once, before any operation runs.
    QVERIFY(!bench.model->vtgOn());   // switched off at once
    child<QCheckBox>(*page, "verifyAfterProgram")->setChecked(false);
    QSignalSpy done(bench.board()->getModule(0), &QenModule::operationDone);
    page->flash();
    // Verify is off, so the program alone emits one operationDone.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
    QTRY_COMPARE(child<StatusWidget>(*page, "overallStatus")->status(), StatusWidget::OK);
    QVERIFY(!bench.model->vtgOn());   // off again after programming
    cycle->setChecked(false);
    // Unchecking the box turns VTG back on.
    QVERIFY(bench.model->vtgOn());
}

void TestProgrammingOperations::boardGoneBox()
{
    ModalWatcher watcher;
    QScopedPointer<ProgrammingWidget> page(openPage());
    bench.unplug();
    // The test waits until the manager no longer lists the board. Pending events are then handled
    // so the page learns the board is gone before the buttons are clicked.
    QTRY_VERIFY(bench.findBoard() < 0);
    QCoreApplication::processEvents();
    for (const char *button : {"programButton", "verifyButton", "readButton", "QenResetButton"})
        child<QPushButton>(*page, button)->click();
    // Each of the four buttons gives the same box. The read button asks for no file first, so no
    // file dialog opens.
    QCOMPARE(watcher.boxes.size(), 4);
    for (const Box &box : qAsConst(watcher.boxes))
        QCOMPARE(describe(box), QStringLiteral("information: Board not connected / The selected board has been "
                                               "disconnected.\r\nPlease reconnect the board and try again."));
    QCOMPARE(watcher.fileDialogs, 0);
}

// Rows differ in when the board leaves and in what failure the run meets.
void TestProgrammingOperations::boardLeavesDuringARun_data()
{
    // When the page's board leaves: a few commands into the operation whose
    // progress dialog has that title, or while the box with that title is
    // open.
    QTest::addColumn<QString>("moment");
    // The number of commands into the run before the board is unplugged; it is 0 in rows where the
    // open box is the moment.
    QTest::addColumn<int>("commandsIn");
    // What makes the run end with a box of its own: "write fails" (the
    // program fails at 0x30), "mismatch" (the verify finds another byte at
    // 0x1A).
    QTest::addColumn<QString>("fault");
    // The progress dialogs the run showed, and its box; %1 the board id.
    QTest::addColumn<QStringList>("progress");
    QTest::addColumn<QString>("box");
    const QString program = QStringLiteral("Programming progress");
    const QString verify = QStringLiteral("Verification progress");
    // The program takes some 22 commands (its 16-byte record writes from
    // the 17th on), the verify some 1000.
    QTest::newRow("during the program")
        << program << 18 << "" << QStringList{program}
        << "warning: Programming failed / Programming of board %1 failed at address 32";
    QTest::newRow("during the verify")
        << verify << 100 << "" << QStringList{program, verify}
        << "warning: Verification failed / Could not detect the chip on board %1. Ensure that the device is "
           "pluged in.";
    // In these two rows the run fails on its own first, and the board leaves while that failure's
    // box is open.
    QTest::newRow("while the program's failure box is open")
        << "Programming failed" << 0 << "write fails" << QStringList{program}
        << "warning: Programming failed / Programming of board %1 failed at address 48";
    QTest::newRow("while the verify's failure box is open")
        << "Verification failed" << 0 << "mismatch" << QStringList{program, verify}
        << "warning: Verification failed / Verification of flash memory on board %1 failed at address 0x001a";
}

// The page is bound to one of two motherboards; its board leaves during a
// program with verify after it. The run ends on that board: the other
// board receives nothing, the page tells what happened and asks for the
// overview, once.
void TestProgrammingOperations::boardLeavesDuringARun()
{
    QFETCH(QString, moment);
    QFETCH(int, commandsIn);
    QFETCH(QString, fault);
    QFETCH(QStringList, progress);
    QFETCH(QString, box);

    // The bench's board is the other one; the page works on a second board.
    auto model = usbemu::MotherboardModel::create();
    model->setHardwareIds(1, programfixture::QenL3Id, 0);
    model->setVoltage(33);
    qenl3chip::makeFactoryFresh(model->chip(0));
    ConnectionManager *manager = bench.manager;
    // Unplugs this model and updates the manager. It is used both by the guard and by the box
    // handler.
    const auto leave = [model, manager] {
        model->unplug();
        manager->update();
    };
    model->plugIn("QENM5-PROG-OWN");
    manager->update();
    // The guard runs leave on every exit, so the second board never outlives the test.
    auto unplug = qScopeGuard(leave);
    QTRY_COMPARE(manager->numberOfConnectedDevices(), 2);
    QPointer<MotherBoard> own;
    // The page's board is the one connected board whose id differs from the bench's.
    QMapIterator<int, Connectable *> boards = manager->getBoardIterator();
    while (boards.hasNext()) {
        boards.next();
        if (boards.key() != bench.boardId)
            own = qobject_cast<MotherBoard *>(boards.value());
    }
    QVERIFY(own);
    const int ownId = own->getBoardID();
    // The write fault is armed only on this model's chip, for the "write fails" row.
    if (fault == QLatin1String("write fails"))
        model->chip(0).setFailingAddress(0x30, programfixture::Chip::FailOnWrite);

    QPointer<ProgrammingWidget> page(programfixture::openPage(ownId, 0).release());
    // The page is deleted on every exit; if it is already gone, the QPointer's data is null and
    // delete does nothing.
    auto deletePage = qScopeGuard([&page] { delete page.data(); });
    QStringList requests;
    // Each page request is recorded as "type board sub" for the single-request check at the end.
    connect(page.data(), &BaseWidget::widgetChange, page.data(), [&](int type, int boardId, int subId) {
        requests << QStringLiteral("%1 %2 %3").arg(type).arg(boardId).arg(subId);
    });
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.data()));
    enterPrimary(*page);
    child<QCheckBox>(*page, "verifyAfterProgram")->setChecked(true);

    ModalWatcher watcher;
    const auto leaving = boardleaving::leaveDuring(moment, model, commandsIn);
    // Every progress dialog is passed to leaving, which unplugs the board at the row's moment. In
    // the "mismatch" row, byte 0x1A is overwritten once the verify's dialog appears, after the
    // program wrote it, so the verify finds 0x00 there.
    watcher.onProgressShown = [&](QProgressDialog *dialog) {
        if (dialog->windowTitle() == QLatin1String("Verification progress") && fault == QLatin1String("mismatch"))
            model->chip(0).loadFlash(0x1A, {0x00});
        leaving(dialog);
    };
    // When a box with the row's title is shown, the board leaves while the box is still open, and
    // the handler waits up to 10 s for the MotherBoard to be deleted. It returns false in every
    // case.
    watcher.onBox = [&](QMessageBox *shown) {
        if (shown->windowTitle() == moment) {
            leave();
            if (!QTest::qWaitFor([&own] { return own.isNull(); }, 10000))
                qWarning("the board was not deleted");
        }
        return false;
    };
    // The bench board's command log is cleared, so the check at the end sees any command sent to
    // it from here on.
    bench.model->clearCommands();
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(*page, "programButton")), QString());
    // The run ends only when the page's MotherBoard object has been deleted.
    QTRY_VERIFY_WITH_TIMEOUT(own.isNull(), 20000);
    // Its board gone, the page asks for the overview, once.
    QTRY_COMPARE(requests, QStringList{QStringLiteral("%1 0 0").arg(int(CorvoStudio::WidgetTypeDefault))});
    // No modal dialog or box is left open once the run has ended.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // The progress dialogs shown, in order: the program's alone, or the program's then the
    // verify's.
    QCOMPARE(watcher.progressTitles, progress);
    QStringList shown;
    for (const Box &seen : qAsConst(watcher.boxes))
        shown << describe(seen);
    // Exactly one box for the whole run, naming the page's own board.
    QCOMPARE(shown, QStringList{box.arg(ownId)});
    QVERIFY2(bench.model->commands().empty(), "the other board received commands");
}

QTEST_MAIN(TestProgrammingOperations)
#include "tst_programmingoperations.moc"
