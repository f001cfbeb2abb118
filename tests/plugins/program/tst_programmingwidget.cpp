// The programming page's files and connectors: files remembered per board
// and connector, parsing with retries, scrambled files and their pad file,
// watching files on disk, the widgets shown per module, the ISP device type,
// title and header.
#include "programfixture.h"
#include "datalimit.h"
#include "scrambledstream.h"

#include "programmingwidget.h"
#include "hexedit.h"

#include "abstracthexfileparser.h"
#include "hexmodel.h"
#include "hexparserfactory.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using programfixture::BoardBench;
using programfixture::ModalWatcher;

namespace {

// Wraps the fixture's writer so a failed write is reported as a test failure; callers pass a map
// from start address to the bytes of each run.
void writeHexFile(const QString &fileName, const QMap<uint, QByteArray> &runs)
{
    QVERIFY(programfixture::writeHexFile(fileName, runs));
}

// Writes a one-run file, for example address 0x20 and data "\x10" for a single byte at 0x20.
void writeHexFile(const QString &fileName, uint address, const QByteArray &data)
{
    writeHexFile(fileName, {{address, data}});
}

// Reads row `address`, column 0 of the module's HexModel; the tests compare that column with
// whichever layer should win at that address.
uchar imageByte(QenModule *module, uint address)
{
    HexModel *model = module->getModel();
    return uchar(model->data(model->index(int(address), 0)).toUInt());
}

// Looks a widget up by its objectName and returns null when there is none; the tests dereference
// the result directly, so a renamed widget crashes the test instead of failing a compare.
template<typename T>
T *child(QWidget &page, const char *name)
{
    return page.findChild<T *>(QLatin1String(name));
}

// A page as the shell makes it: created, bound, told its connector.
ProgrammingWidget *openPage(int boardId, quint8 target)
{
    // The page has no parent, so the caller owns it; every test holds it in a QScopedPointer.
    auto *page = new ProgrammingWidget(boardId);
    // The page is bound to the board, brought up to date, and only then given its connector, the
    // order the shell uses; the target decides which stored file keys the page reads.
    page->setBoard(boardId);
    page->boardUpdate();
    page->setTarget(target);
    return page;
}

void enterFile(ProgrammingWidget &page, const char *edit, const QString &fileName)
{
    QLineEdit *line = child<QLineEdit>(page, edit);
    line->setText(fileName);
    // setText alone does not emit editingFinished, so the signal is emitted here to run the page's
    // handler as if the user had pressed Enter; the handler parses the file before this returns.
    emit line->editingFinished();
}

// The board library's setting that names the scramble pad file; an empty
// name removes it.
void setPadFileSetting(const QString &fileName)
{
    // INI format in the user scope, under the board library's organisation and application names,
    // so the pad-file parser reads the value this writes.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
                       QStringLiteral("Corvo dll"));
    if (fileName.isEmpty())
        settings.remove(QStringLiteral("Hex/ScramblePadFile"));
    else
        settings.setValue(QStringLiteral("Hex/ScramblePadFile"), fileName);
    // Flushes the value to disk before the next parse runs, so the pad-file parser sees it.
    settings.sync();
}

} // namespace

// Each private slot is one test; Qt Test calls init before each test and cleanup after it, while
// the bench and the temporary directory stay shared across all tests.
class TestProgrammingWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void layersAndPriority();
    void rememberedPerBoardAndConnector();
    void watchedFiles();
    void nvEditorSavesUnderNewName();
    void unknownSuffixIsRetried();
    void fileWithoutData_data();
    void fileWithoutData();
    void fileWithoutEndOfFileRecord();
    // The pad is loaded once per process: the refused pad file first.
    void farScramblePadFileIsRefused_data();
    // Each row points the pad setting at a file with a byte at a different far address and expects
    // the same refusal.
    void farScramblePadFileIsRefused();
    void mendedScramblePadFileIsTaken();
    void emptyNameIsNoFailure();
    void moduleWidgets();
    void ispDeviceType();
    void ispDeviceTypeUnknown();
    void titleAndHeader();
    void secondSetTargetChangesTargetOnly();
    void dongleOnTheModule();
    void prefixInLogLines();
    void protectedPages();
    void disconnectSendsNothing();

private:
    // The emulated board that each test plugs in and unplugs again.
    BoardBench bench;
    // Holds every file the tests write; the directory and its contents are deleted when the test
    // object is destroyed.
    QTemporaryDir dir;
};

void TestProgrammingWidget::initTestCase()
{
    // The tests run only against the USB emulator; reset clears any state it has from earlier.
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(dir.isValid());
}

void TestProgrammingWidget::cleanupTestCase()
{
    programfixture::stopManager();
}

void TestProgrammingWidget::init()
{
    // A fresh board for each test; the keys cleared next are the remembered files, the ISP device
    // type and the dongle choice, so no test sees what an earlier one stored.
    QVERIFY(bench.plugIn());
    MotherBoard *board = bench.board();
    for (const char *key : {"FlashFileModule1", "FlashFileModule2", "FlashFileModuleNV", "FlashFileISP1",
                            "FlashFileISP2", "FlashFileISPNV", "FlashFileEXT1", "FlashFileEXT2",
                            "FlashFileEXTNV", "ISPDeviceType", "ExternalModule"})
        board->clear(QLatin1String(key));
}

void TestProgrammingWidget::cleanup()
{
    // Some tests leave the board unplugged (disconnectSendsNothing) or plug in another one
    // (dongleOnTheModule), so the board is unplugged only when it can still be found.
    if (bench.findBoard() >= 0)
        bench.unplug();
}

void TestProgrammingWidget::layersAndPriority()
{
    const QString primary = dir.filePath(QStringLiteral("primary.hex"));
    const QString secondary = dir.filePath(QStringLiteral("secondary.hex"));
    const QString nv = dir.filePath(QStringLiteral("nv.hex"));
    // The primary file also covers the NV data area, the secondary file
    // overlaps the primary one at 0x11.
    writeHexFile(primary, {{0x10, QByteArray("\x01\x02", 2)}, {0x4400, QByteArray("\x11\x12", 2)}});
    // Worked bytes: primary puts 01 02 at 0x10 and 0x11, secondary puts 22 23 at 0x11 and 0x12, so
    // only 0x11 is claimed by both files.
    writeHexFile(secondary, 0x11, QByteArray("\x22\x23", 2));
    writeHexFile(nv, 0x4400, QByteArray("\x44", 1));

    // Connector 0 is the module socket, so the three files are stored under the FlashFileModule
    // keys.
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    enterFile(*page, "flashFile1", primary);
    enterFile(*page, "flashFile2", secondary);
    enterFile(*page, "nvFile", nv);
    // True here because all three named files parsed.
    QVERIFY(page->allFilesParsed());

    // As the form promises: NV data overrides every other file and the
    // secondary file yields to the others. The highest layer wins, so the
    // layers are secondary 1, primary 2, NV data 3.
    QenModule *module = bench.board()->getModule(0);
    HexModel *model = module->getModel();
    // Header sections 1 to 3 name the files in layer order, lowest first.
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), secondary);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), primary);
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), nv);
    QCOMPARE(imageByte(module, 0x10), uchar(0x01));
    // At 0x11 primary (layer 2) beats secondary (layer 1), so 0x02 shows and not 0x22.
    QCOMPARE(imageByte(module, 0x11), uchar(0x02));
    // Only the secondary file has a byte at 0x12, so its 0x23 shows there.
    QCOMPARE(imageByte(module, 0x12), uchar(0x23));
    // At 0x4400 the NV file (layer 3) beats primary's 0x11; at 0x4401 only primary has data, so
    // its 0x12 shows.
    QCOMPARE(imageByte(module, 0x4400), uchar(0x44));
    QCOMPARE(imageByte(module, 0x4401), uchar(0x12));
    for (const char *lamp : {"file1Status", "file2Status", "nvStatus"})
        QCOMPARE(child<StatusWidget>(*page, lamp)->status(), StatusWidget::OK);
    QCOMPARE(child<StatusWidget>(*page, "file1Status")->statusText(),
             QStringLiteral("%1 is a legal HEX file").arg(primary));
}

void TestProgrammingWidget::rememberedPerBoardAndConnector()
{
    const QString a = dir.filePath(QStringLiteral("a.hex"));
    const QString b = dir.filePath(QStringLiteral("b.hex"));
    const QString c = dir.filePath(QStringLiteral("c.hex"));
    // One-byte files at three addresses, one per edit, so each restored file can be told apart.
    writeHexFile(a, 0, "A");
    writeHexFile(b, 0x10, "B");
    writeHexFile(c, 0x4400, "C");
    {
        QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
        enterFile(*page, "flashFile1", a);
        enterFile(*page, "flashFile2", b);
        enterFile(*page, "nvFile", c);
    }
    // The first page is gone once its scope closes, so the values read here are the ones stored on
    // the board, not the page's own state.
    MotherBoard *board = bench.board();
    QCOMPARE(board->read(QStringLiteral("FlashFileModule1")).toString(), a);
    QCOMPARE(board->read(QStringLiteral("FlashFileModule2")).toString(), b);
    QCOMPARE(board->read(QStringLiteral("FlashFileModuleNV")).toString(), c);

    // A new page for the same connector gets all three back and parses them.
    QScopedPointer<ProgrammingWidget> again(openPage(bench.boardId, 0));
    // The new page fills its edits from the board's FlashFileModule keys and parses them; byte 'A'
    // at address 0 shows that the first file was loaded.
    QCOMPARE(child<QLineEdit>(*again, "flashFile1")->text(), a);
    QCOMPARE(child<QLineEdit>(*again, "flashFile2")->text(), b);
    QCOMPARE(child<QLineEdit>(*again, "nvFile")->text(), c);
    QCOMPARE(imageByte(board->getModule(0), 0), uchar('A'));
    QVERIFY(again->allFilesParsed());

    // The ISP connector keeps its own files.
    QScopedPointer<ProgrammingWidget> isp(openPage(bench.boardId, 2));
    // Connector 2 reads the FlashFileISP keys, which init cleared, so the edit stays empty.
    QCOMPARE(child<QLineEdit>(*isp, "flashFile1")->text(), QString());
    // Keys are always stored with a connector part, so a bare FlashFile1 key never appears.
    QVERIFY(!board->contains(QStringLiteral("FlashFile1")));   // nothing stored without a connector
}

void TestProgrammingWidget::watchedFiles()
{
    const QString primary = dir.filePath(QStringLiteral("watched.hex"));
    writeHexFile(primary, 0x20, "\x10");
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    enterFile(*page, "flashFile1", primary);
    QenModule *module = bench.board()->getModule(0);
    QCOMPARE(imageByte(module, 0x20), uchar(0x10));

    // Another program writes the file: the page reads it again by itself.
    QTest::qWait(1100);   // a new modification time
    // Only the data byte changes, 0x10 to 0x55, so the new byte proves the file was read again.
    writeHexFile(primary, 0x20, "\x55");
    // QTRY_COMPARE keeps processing events until the page's file watch has parsed the file again,
    // or it times out.
    QTRY_COMPARE(imageByte(module, 0x20), uchar(0x55));
    QCOMPARE(child<StatusWidget>(*page, "file1Status")->status(), StatusWidget::OK);
}

void TestProgrammingWidget::nvEditorSavesUnderNewName()
{
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    QenModule *module = bench.board()->getModule(0);
    const QString fileName = dir.filePath(QStringLiteral("edited-nv.hex"));
    QFile::remove(fileName);

    // The editor as the page opens it: no NV file chosen yet.
    ModalWatcher watcher;
    // The watcher answers the save dialog with this name and counts the dialogs it sees; the file
    // was removed beforehand, so the save has to create it.
    watcher.fileName = fileName;
    HexEdit editor(page.data());
    editor.setStartAddress(quint16(module->getNVBaseAddress()));
    editor.setSize(quint16(module->getNVSize()));
    // An unopened QFile gives the editor no contents, as when no NV file is chosen yet.
    QFile none;
    editor.load(none);
    // Row 0, column 3 is start address plus 3; with the NV area starting at 0x4400 that is 0x4403,
    // the byte checked below.
    editor.findChild<QTableWidget *>()->item(0, 3)->setText(QStringLiteral("5a"));

    // With no file chosen, saving asks for a name once (fileDialogs is 1), writes the file, and
    // the page takes it as its NV file and stores it under FlashFileModuleNV.
    QVERIFY(editor.save());
    // The page reads the file the editor has just written.
    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(child<QLineEdit>(*page, "nvFile")->text(), fileName);
    auto *lamp = child<StatusWidget>(*page, "nvStatus");
    QCOMPARE(lamp->status(), StatusWidget::OK);
    QCOMPARE(lamp->statusText(), QStringLiteral("%1 is a legal HEX file").arg(fileName));
    QCOMPARE(imageByte(module, 0x4403), uchar(0x5A));
    QCOMPARE(bench.board()->read(QStringLiteral("FlashFileModuleNV")).toString(), fileName);
    QVERIFY(page->allFilesParsed());
}

void TestProgrammingWidget::unknownSuffixIsRetried()
{
    const QString binary = dir.filePath(QStringLiteral("image.bin"));
    QFile file(binary);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02");
    file.close();

    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    auto *lamp = child<StatusWidget>(*page, "file1Status");
    QStringList texts;
    // The event filter records the status text each time the lamp's tooltip changes, so every
    // intermediate message is caught, not just the last one.
    struct Spy : QObject
    {
        StatusWidget *lamp;
        QStringList *texts;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The status text is shown as the lamp's tooltip, so each new text arrives as a
            // ToolTipChange event.
            if (event->type() == QEvent::ToolTipChange)
                texts->append(lamp->statusText());
            return false;
        }
    } spy;
    spy.lamp = lamp;
    spy.texts = &texts;
    lamp->installEventFilter(&spy);

    // The page handles the whole parse, retries included, inside enterFile, so timing that one
    // call measures the waits.
    QElapsedTimer timer;
    timer.start();
    enterFile(*page, "flashFile1", binary);
    const qint64 elapsed = timer.elapsed();
    // Three attempts with a one-second wait after each of the first two take at least about 2000
    // ms; the 1900 ms lower bound leaves slack for the timer, and 6000 ms caps it.
    QVERIFY2(elapsed >= 1900 && elapsed < 6000, qPrintable(QString::number(elapsed)));
    // Two retry notices and three parse notices mean three attempts; after the last one the lamp
    // shows the final read error.
    QCOMPARE(texts.count(QStringLiteral("Error in parsing, trying again in a second")), 2);
    QCOMPARE(texts.count(QStringLiteral("Parsing HEX file: %1").arg(binary)), 3);
    QCOMPARE(lamp->status(), StatusWidget::NOT_OK);
    QCOMPARE(lamp->statusText(), QStringLiteral("Could not read the file %1").arg(binary));
    QVERIFY(!page->allFilesParsed());
}

void TestProgrammingWidget::fileWithoutData_data()
{
    QTest::addColumn<QByteArray>("content");
    // Both rows give a file with no data bytes: an empty file, and a file holding only an Intel
    // HEX end-of-file record.
    QTest::newRow("0 bytes") << QByteArray();
    QTest::newRow("only the end-of-file record") << QByteArray(":00000001FF\n");
}

void TestProgrammingWidget::fileWithoutData()
{
    // Programming such a file would only erase the chip: its lamp says why
    // it is not taken (after the retries a file being written gets), and
    // the page does not program.
    QFETCH(QByteArray, content);
    const QString fileName = dir.filePath(QStringLiteral("nothing.hex"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    programfixture::LogRecorder log(page.data());
    enterFile(*page, "flashFile1", fileName);
    auto *lamp = child<StatusWidget>(*page, "file1Status");
    QCOMPARE(lamp->status(), StatusWidget::NOT_OK);
    QCOMPARE(lamp->statusText(), QStringLiteral("The file %1 holds no data").arg(fileName));
    QVERIFY(!page->allFilesParsed());

    // Clearing the emulator's command log first means the count below covers only what flash()
    // sends.
    bench.model->clearCommands();
    page->flash();
    // No command with code 0x11 reaches the board; the recorder shows the abort line last, with
    // the board id and the file name filled in.
    QCOMPARE(bench.model->commandCount(0x11), 0);
    QCOMPARE(log.shown().last(), QStringLiteral("2 Could not parse the file %2. Programming board %1 terminated")
                                     .arg(bench.boardId).arg(fileName));
}

void TestProgrammingWidget::fileWithoutEndOfFileRecord()
{
    // A file cut short still loads; the log says the record was missing.
    const QString fileName = dir.filePath(QStringLiteral("cut.hex"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One data record of 4 bytes at 0x0100, 01 02 03 04, with no end-of-file record after it;
    // 0x103 therefore holds 0x04.
    file.write(":0401000001020304F1\n");
    file.close();

    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    programfixture::LogRecorder log(page.data());
    enterFile(*page, "flashFile1", fileName);
    QCOMPARE(child<StatusWidget>(*page, "file1Status")->status(), StatusWidget::OK);
    QVERIFY(page->allFilesParsed());
    // Last byte of the record: 0x100 + 3.
    QCOMPARE(imageByte(bench.board()->getModule(0), 0x103), uchar(0x04));
    QVERIFY(log.shown().contains(QStringLiteral("1 The file %1 ends without an end-of-file record").arg(fileName)));
}

void TestProgrammingWidget::farScramblePadFileIsRefused_data()
{
    QTest::addColumn<uint>("address");
    // 256 MB, just under 2 GB and 2 GB, all far beyond the 32768 bytes a pad holds; the last
    // address does not fit in a signed 32-bit int.
    QTest::newRow("256 MB") << 0x10000000u;
    QTest::newRow("2 GB less a byte") << 0x7FFFFFFFu;
    QTest::newRow("2 GB") << 0x80000000u;
}

void TestProgrammingWidget::farScramblePadFileIsRefused()
{
    // The pad file has a byte at a far address. Reading the pad by the
    // reach of its file took up to 2 GB; now it is refused with a message
    // that names it, on the file's lamp and in the log, and the page does
    // not program.
    QFETCH(uint, address);
    const QString padFile = dir.filePath(QStringLiteral("far-pad.hex"));
    // Two pad bytes at 0 and one byte at the far address, so the file's reach is the far address
    // plus one.
    writeHexFile(padFile, {{0, "\x11\x22"}, {address, "\x33"}});
    setPadFileSetting(padFile);
    const QString image = dir.filePath(QStringLiteral("image.ehex"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A scrambled image with a one-byte pad and one record at 0x100; the page has to read the pad
    // file to unscramble it.
    file.write(scrambledstream::stream("\x11", {scrambledstream::record(0x100, "\x01\x02")}));
    file.close();

    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    programfixture::LogRecorder log(page.data());
    {
        // The parse runs under a 128 MiB datalimit scope, far below the 256 MB to 2 GB that
        // reading the pad by its file's reach would take.
        const datalimit::Scope limit(128 * 1024 * 1024);
        enterFile(*page, "flashFile1", image);
    }
    // The address is printed in hex with at least four digits, for example 0x10000000 as
    // "0x10000000".
    const QString message = QStringLiteral("The scramble pad file %1 reaches address 0x%2, beyond the 32768 bytes a pad holds")
                                .arg(padFile)
                                .arg(address, 4, 16, QLatin1Char('0'));
    auto *lamp = child<StatusWidget>(*page, "file1Status");
    QCOMPARE(lamp->status(), StatusWidget::NOT_OK);
    QCOMPARE(lamp->statusText(), message);
    // The refusal is the only log line during the parse.
    QCOMPARE(log.shown(), QStringList{QStringLiteral("2 ") + message});
    QVERIFY(!page->allFilesParsed());

    bench.model->clearCommands();
    {
        const datalimit::Scope limit(128 * 1024 * 1024);
        page->flash();
    }
    QCOMPARE(bench.model->commandCount(0x11), 0);
    QCOMPARE(log.shown().last(), QStringLiteral("2 Could not parse the file %2. Programming board %1 terminated")
                                     .arg(bench.boardId).arg(image));
    // The pad setting is cleared so the later tests do not read this far pad file.
    setPadFileSetting(QString());
}

void TestProgrammingWidget::mendedScramblePadFileIsTaken()
{
    // The longest pad, 32 KB below a byte at 0x8000, once the pad file is
    // mended: the page unscrambles the image with it.
    QByteArray pad(0x8000, char(0x5A));
    // The pad is 0x8000 bytes of 0x5A with every seventh byte overwritten: byte 0 becomes 0, byte
    // 7 becomes 1, byte 14 becomes 2; char(i / 7) keeps only the low 8 bits once i / 7 passes 255.
    for (int i = 0; i < pad.size(); i += 7)
        pad[i] = char(i / 7);
    const QString padFile = dir.filePath(QStringLiteral("pad.hex"));
    // The pad fills 0 to 0x7FFF and one more byte sits at 0x8000.
    writeHexFile(padFile, {{0, pad}, {0x8000, "\x01"}});
    setPadFileSetting(padFile);
    // Records that run past the pad's end: the image's bytes are scrambled
    // at positions that wrap round.
    QList<QByteArray> records;
    // Each record counts 3 + 255 = 258 bytes; 127 records reach 32766, still below 32768, so 128
    // records of 255 bytes of 0x40 are written at 0x2000 before the last record.
    for (int used = 0; used < pad.size(); used += 3 + 255)
        records << scrambledstream::record(0x2000, QByteArray(255, char(0x40)));
    records << scrambledstream::record(0x100, "\x01\x02\x03");
    const QString image = dir.filePath(QStringLiteral("image.ehex"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(scrambledstream::stream(pad, records));
    file.close();

    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    enterFile(*page, "flashFile1", image);
    // The setting is cleared straight after the parse and before the checks, so a failed compare
    // cannot leave it set for later tests.
    setPadFileSetting(QString());
    QCOMPARE(child<StatusWidget>(*page, "file1Status")->statusText(),
             QStringLiteral("%1 is a legal HEX file").arg(image));
    QenModule *module = bench.board()->getModule(0);
    QCOMPARE(imageByte(module, 0x100), uchar(0x01));
    QCOMPARE(imageByte(module, 0x102), uchar(0x03));
    // 255 bytes from 0x2000 end at 0x20FE, the last byte that the wrapping records wrote.
    QCOMPARE(imageByte(module, 0x20FE), uchar(0x40));
}

void TestProgrammingWidget::emptyNameIsNoFailure()
{
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    auto *lamp = child<StatusWidget>(*page, "file2Status");
    // With no name entered the lamp shows NOT_OK with a notice, yet allFilesParsed stays true
    // below, so an empty edit does not stop programming.
    QCOMPARE(lamp->status(), StatusWidget::NOT_OK);
    QCOMPARE(lamp->statusText(), QStringLiteral("No file defined"));
    QVERIFY(page->allFilesParsed());
}

void TestProgrammingWidget::moduleWidgets()
{
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    // A QenL3: NV data area, debugging, read-back block and page protection
    // can be set; DAEN, the information page read block and OTP cannot.
    QVERIFY(page->hasNVArea());
    for (const char *shown : {"nvFile", "nvLabel", "nvFileBrowse", "editNVdata", "nvStatus", "verifyNVDataBox",
                              "enableHardwareDebug", "blockReadbackOfMainMemory", "protectedMemoryGroupBox"})
        QVERIFY2(!child<QWidget>(*page, shown)->isHidden(), shown);
    for (const char *hidden : {"enableDAEN", "blockReadbackOfInfopage", "programOTP", "memory16kB",
                               "deviceType", "deviceTypeLabel", "externalDevice"})
        QVERIFY2(child<QWidget>(*page, hidden)->isHidden(), hidden);
    // 0x4000 is the 16 KiB flash of the module on connector 0.
    QCOMPARE(child<QSpinBox>(*page, "protectedMemorySize")->maximum(), 0x4000);
    QVERIFY(child<QCheckBox>(*page, "verifyAfterProgram")->isChecked());
    QCOMPARE(page->helpPage(), QStringLiteral("programming/doc/programming"));
}

void TestProgrammingWidget::ispDeviceType()
{
    const QString primary = dir.filePath(QStringLiteral("isp.hex"));
    writeHexFile(primary, 0x30, "\x30");
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 2));
    auto *types = child<QComboBox>(*page, "deviceType");
    QVERIFY(!types->isHidden());
    // Four entries with item data at indexes 1 to 3; index 0 is the default, QenL3.
    QCOMPARE(types->count(), 4);
    QCOMPARE(types->itemText(0), QStringLiteral("QenL3"));
    QCOMPARE(types->itemData(1).toInt(), 37);
    QCOMPARE(types->itemData(2).toInt(), 125);
    QCOMPARE(types->itemData(3).toInt(), 1);
    QCOMPARE(types->currentText(), QStringLiteral("QenL3"));
    enterFile(*page, "flashFile1", primary);

    QenModule *before = bench.board()->getModule(2);
    // Choosing another type replaces the board's module for connector 2 with a new object, so the
    // pointers differ.
    types->setCurrentIndex(1);
    QenModule *after = bench.board()->getModule(2);
    QVERIFY(after != before);
    // The choice is stored by item text, here index 1, QenU3+.
    QCOMPARE(bench.board()->read(QStringLiteral("ISPDeviceType")).toString(), QStringLiteral("QenU3+"));
    // The chosen files went into the new module's image.
    QCOMPARE(imageByte(after, 0x30), uchar(0x30));

    // A new page restores the choice.
    QScopedPointer<ProgrammingWidget> again(openPage(bench.boardId, 2));
    QCOMPARE(child<QComboBox>(*again, "deviceType")->currentText(), QStringLiteral("QenU3+"));
}

void TestProgrammingWidget::ispDeviceTypeUnknown()
{
    // The stored name differs from QenU3+ only in case; the match is case-sensitive, so it is not
    // found.
    bench.board()->store(QStringLiteral("ISPDeviceType"), QStringLiteral("qenu3+"));
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 2));
    // An unknown stored name falls back to the first entry, and that entry's name is written back
    // to the board.
    QCOMPARE(child<QComboBox>(*page, "deviceType")->currentText(), QStringLiteral("QenL3"));
    QCOMPARE(bench.board()->read(QStringLiteral("ISPDeviceType")).toString(), QStringLiteral("QenL3"));
}

void TestProgrammingWidget::titleAndHeader()
{
    const int b = bench.boardId;
    QScopedPointer<ProgrammingWidget> module(openPage(b, 0));
    // Targets 0, 1 and 2 are the module, extension and ISP connectors, and each title names its
    // connector.
    QCOMPARE(module->title(), QStringLiteral("Programming device on Qen Module connector on board %1").arg(b));
    QCOMPARE(child<QLabel>(*module, "headerLabel")->text(), QStringLiteral("Programming QenModule on Board %1").arg(b));
    QScopedPointer<ProgrammingWidget> isp(openPage(b, 2));
    QCOMPARE(isp->title(), QStringLiteral("Programming device on ISP connector on board %1").arg(b));
    QScopedPointer<ProgrammingWidget> extension(openPage(b, 1));
    QCOMPARE(extension->title(), QStringLiteral("Programming device on Extension connector on board %1").arg(b));
}

void TestProgrammingWidget::secondSetTargetChangesTargetOnly()
{
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    bench.model->clearCommands();
    // A second setTarget sends one command with code 0x10 and moves the emulator to target 1; the
    // files stay under the module keys.
    page->setTarget(1);
    QCOMPARE(bench.model->commandCount(0x10), 1);
    QCOMPARE(bench.model->currentTarget(), 1);
    QCOMPARE(page->title(), QStringLiteral("Programming device on Extension connector on board %1").arg(bench.boardId));
    // The connector's files stay those of the module socket.
    enterFile(*page, "flashFile1", QString());
    // Entering an empty name still writes the FlashFileModule1 key, and no EXT key is created.
    QVERIFY(bench.board()->contains(QStringLiteral("FlashFileModule1")));
    QVERIFY(!bench.board()->contains(QStringLiteral("FlashFileEXT1")));
}

void TestProgrammingWidget::dongleOnTheModule()
{
    // A module that carries a dongle: "Program dongle" is offered and
    // restored from the board; the dongle gets its own module, while the
    // files are still kept under the module socket's keys.
    constexpr uchar ModuleWithDongle = 41;
    // The test replaces the board init plugged in with one carrying this module id; cleanup
    // unplugs it afterwards.
    bench.unplug();
    QVERIFY(bench.plugIn(ModuleWithDongle));
    MotherBoard *board = bench.board();
    QVERIFY(board->getModule(0)->hasExternalModule());
    // Stored before the page opens, so the checkbox comes up already checked.
    board->store(QStringLiteral("ExternalModule"), true);

    const QString primary = dir.filePath(QStringLiteral("dongle.hex"));
    writeHexFile(primary, 0x40, "\x41");
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    auto *dongle = child<QCheckBox>(*page, "externalDevice");
    QVERIFY(!dongle->isHidden());
    QVERIFY(dongle->isChecked());
    // With the dongle chosen, the title shows UNKNOWN for the connector.
    QCOMPARE(page->title(), QStringLiteral("Programming device on UNKNOWN connector on board %1").arg(bench.boardId));
    enterFile(*page, "flashFile1", primary);
    QCOMPARE(board->read(QStringLiteral("FlashFileModule1")).toString(), primary);
    // The file is stored under the module key but loaded into the dongle target's module image.
    QCOMPARE(imageByte(board->getModule(QenM5Ctrl::FlashTargetDongle), 0x40), uchar(0x41));

    // Unchecking switches back to the module target, and the file's bytes are loaded into that
    // module as well.
    dongle->setChecked(false);
    QCOMPARE(page->title(),
             QStringLiteral("Programming device on Qen Module connector on board %1").arg(bench.boardId));
    QCOMPARE(imageByte(board->getModule(QenM5Ctrl::FlashTargetModule), 0x40), uchar(0x41));
    // The choice on the page is not stored.
    QCOMPARE(board->read(QStringLiteral("ExternalModule")).toBool(), true);
    // Cleared by hand because the page never writes the value back.
    board->clear(QStringLiteral("ExternalModule"));
}

void TestProgrammingWidget::prefixInLogLines()
{
    // The ISP connector's chip is an external circuit; a later switch to
    // the dongle target names the dongle.
    QScopedPointer<ProgrammingWidget> isp(openPage(bench.boardId, 2));
    // The ISP page's line is checked with verify turned off.
    child<QCheckBox>(*isp, "verifyAfterProgram")->setChecked(false);
    programfixture::LogRecorder ispLog(isp.data());
    // operationUpdate(0, 0) on connector 2 produces the "went well" line with "external circuit"
    // as the chip's name.
    isp->operationUpdate(0, 0);
    QCOMPARE(ispLog.shown(),
             QStringList(QStringLiteral("1 Programming of external circuit on board %1 went well").arg(bench.boardId)));

    QScopedPointer<ProgrammingWidget> dongle(openPage(bench.boardId, 0));
    // After target 3 the log lines name the dongle, as the operationUpdate(1, 0) line shows.
    dongle->setTarget(3);
    programfixture::LogRecorder dongleLog(dongle.data());
    dongle->operationUpdate(1, 0);
    QCOMPARE(dongleLog.shown(),
             QStringList(QStringLiteral("1 The flash memory on dongle on board %1 was verified").arg(bench.boardId)));
}

void TestProgrammingWidget::protectedPages()
{
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    auto *label = child<QLabel>(*page, "numberOfUnprotectedPages");
    auto *size = child<QSpinBox>(*page, "protectedMemorySize");
    // The size spin box is enabled only while enableProtectedMemory is checked.
    QVERIFY(!size->isEnabled());
    child<QCheckBox>(*page, "enableProtectedMemory")->setChecked(true);
    QVERIFY(size->isEnabled());
    // Worked: 0x4000 / 512 = 32 pages, 2048 / 512 = 4 protected, 32 − 4 = 28 unprotected.
    size->setValue(2048);
    // 16 KiB in 512-byte pages, DAEN not offered on this chip.
    QCOMPARE(label->text(), QStringLiteral("Unprotected pages (NUPP): 28"));
    child<QCheckBox>(*page, "enableProtectedMemory")->setChecked(false);
    // With protection off the label shows no pages protected, whatever the size.
    size->setValue(1024);
    QCOMPARE(label->text(), QStringLiteral("No pages protected"));
}

void TestProgrammingWidget::disconnectSendsNothing()
{
    QScopedPointer<ProgrammingWidget> page(openPage(bench.boardId, 0));
    QSignalSpy change(page.data(), &BaseWidget::widgetChange);
    // The page notices the disconnect by itself; QTRY_COMPARE waits for its single widgetChange.
    bench.unplug();
    QTRY_COMPARE(change.count(), 1);
    // The arguments are compared exactly as emitted: 5, 0, 0.
    QCOMPARE(change.first(), QVariantList({5, 0, 0}));
    // The command log is saved after the disconnect, so the comparison covers only what the page's
    // destruction sends.
    const std::vector<uint8_t> before = bench.model->commands();
    page.reset();   // leaving the page
    // Destroying the page added no commands to the emulator's log.
    QCOMPARE(bench.model->commands(), before);
}

QTEST_MAIN(TestProgrammingWidget)
#include "tst_programmingwidget.moc"
