// The motherboard's USB command set against the emulated board: what each
// call sends, which answer it reads and how it turns the answer into its
// result.

#include "motherboardfixture.h"

#include "qenm5ctrl.h"
#include "qenmodule.h"
#include "usbids.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <future>

using usbemu::MotherboardModel;
using Fault = MotherboardModel::AnswerFault;

// Sets the model up, makes the call and gives back what is to be compared:
// the call's result, or for commands without one the board state it changed.
using Call = std::function<QVariant(MotherBoard &, MotherboardModel &)>;
// Registers the std::function type with the meta-type system so that QTest::addColumn and QFETCH
// can carry a whole call in a data row.
Q_DECLARE_METATYPE(Call)

namespace {

// Each int is cut to a char, so values above 0x7F such as 0xDE still land as the single byte
// intended; the rows use this to spell expected binary answers.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Formats a model-side byte vector the same way fixture::hex formats a QByteArray buffer, so a row
// can join both into one expected string such as "01 02 03".
QString hexOf(const usbemu::Bytes &data)
{
    return fixture::hex(data);
}

} // namespace

// Drives each MotherBoard command against a MotherboardModel and checks both the bytes on the bus
// and what the call hands back.
class TestMotherBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void construction();
    void commandTable_data();
    void commandTable();
    void boardIdIsAskedOnlyWhileUnused();
    void moduleMap();
    void boardThreadEndsOnStop();
    void concurrentCommandsKeepTheirAnswers();

private:
    // Holds the model, the board built on it and the emulated device id; init() replaces the model
    // before every test function and every data row.
    fixture::Bench m_bench;
};

// Every check here depends on the emulated bus, so the run stops at once on real hardware; libusb
// is set up on its default context.
void TestMotherBoard::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    QCOMPARE(libusb_init(nullptr), 0);
}

// The board is destroyed before libusb_exit, so nothing the board holds outlives the default
// context.
void TestMotherBoard::cleanupTestCase()
{
    m_bench.board.reset();
    libusb_exit(nullptr);
}

// The previous board goes first, then the emulator state, then a fresh model, so no row sees
// devices, faults or traffic left by an earlier one.
void TestMotherBoard::init()
{
    m_bench.board.reset();
    usbemu::reset();
    m_bench.model = MotherboardModel::create();
}

// Hardware ids 3, 25 and 33 are the motherboard, module socket and extension values that the
// getters in commandTable return by index.
void TestMotherBoard::construction()
{
    m_bench.model->setHardwareIds(3, 25, 33);
    const int id = m_bench.model->plugIn("QENM5-TEST");
    USBConnection *connection = fixture::connectTo(id);
    QVERIFY(connection && connection->isOpen());
    QVERIFY(MotherBoard::hasConnectionInfo(connection));

    // Building the board issues three id requests, each "03" followed by a 3-byte read ("<3"),
    // before any method is called.
    MotherBoard board(connection);
    // The module socket, the extension and the dongle ask for their ids.
    QCOMPARE(fixture::traffic(id), QStringList({"03", "<3", "03", "<3", "03", "<3"}));
    QCOMPARE(board.getTypeConnected(), Connectable::TypeConnectedMotherBoard);
    QCOMPARE(board.getConnectionStatus(), Connectable::ConnectionStatusNew);
    QCOMPARE(board.getBoardSerialNumber(), QByteArray("QENM5-TEST"));

    // The name is read through the Connectable base and built from the id just set, so id 2 gives
    // "Board 2".
    board.setBoardID(2);
    const Connectable &base = board;
    QCOMPARE(base.getBoardName(), QString("Board 2"));
}

// Each row holds the call, the expected transfers in order (hex bytes for a request, "<n" for a
// read of n bytes) and the expected QVariant result.
void TestMotherBoard::commandTable_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QStringList>("traffic");
    QTest::addColumn<QVariant>("result");

    // Keeps every row to one statement so the table reads as command, traffic, result.
    auto row = [](const char *name, Call call, QStringList traffic, QVariant result) {
        QTest::newRow(name) << call << traffic << result;
    };

    // ---- identity
    row("hardware id: motherboard", [](MotherBoard &b, MotherboardModel &m) {
        // The getters send "03" again rather than reuse the ids read at construction, and each
        // picks one of the three answered bytes: index 0 gives 7, the socket 25, the extension 33.
        m.setHardwareIds(7, 25, 33);
        return QVariant(b.getMotherBoardID());
    }, {"03", "<3"}, 7);
    row("hardware id: module socket", [](MotherBoard &b, MotherboardModel &m) {
        m.setHardwareIds(7, 25, 33);
        return QVariant(b.getModuleID());
    }, {"03", "<3"}, 25);
    row("hardware id: extension", [](MotherBoard &b, MotherboardModel &m) {
        m.setHardwareIds(7, 25, 33);
        return QVariant(b.getExtensionID());
    }, {"03", "<3"}, 33);
    row("hardware id: short answer", [](MotherBoard &b, MotherboardModel &m) {
        m.setHardwareIds(7, 25, 33);
        // With only 2 of the 3 bytes answered the socket id (index 1) is already present, yet the
        // result is 0: a short answer is dropped whole.
        m.setAnswerFault(0x03, Fault::Short, 2);
        return QVariant(b.getModuleID());
    }, {"03", "<3"}, 0);
    row("hardware id: index out of range", [](MotherBoard &b, MotherboardModel &m) {
        m.setHardwareIds(7, 25, 33);
        // Index 3 lies past the three ids: the request and read still happen, and the result is 0.
        return QVariant(b.getHardwareID(3));
    }, {"03", "<3"}, 0);
    row("set board id", [](MotherBoard &b, MotherboardModel &m) {
        b.setBoardID(3);
        // Setting the id is a write only ("06" and the id), with no answer read.
        return QVariant(m.boardId());
    }, {"06 03"}, 3);
    row("firmware id", [](MotherBoard &b, MotherboardModel &m) {
        // 0x012C comes back as 300 from a 2-byte answer.
        m.setFirmwareId(0x012C);
        return QVariant(b.getBoardFirmwareID());
    }, {"36", "<2"}, 300);
    row("firmware id: 1-byte answer", [](MotherBoard &b, MotherboardModel &m) {
        m.setFirmwareId(0x012C);
        // One byte of the two gives 0 rather than half a value.
        m.setAnswerFault(0x36, Fault::Short, 1);
        return QVariant(b.getBoardFirmwareID());
    }, {"36", "<2"}, 0);
    row("new-style firmware id", [](MotherBoard &b, MotherboardModel &m) {
        m.setFirmwareId(0x012C);
        // The newer command "4e" reads a 4-byte answer and yields the same 300.
        return QVariant(b.getNewStyleBoardFirmwareID());
    }, {"4e", "<4"}, 300);
    row("new-style firmware id: 3-byte answer", [](MotherBoard &b, MotherboardModel &m) {
        m.setFirmwareId(0x012C);
        m.setAnswerFault(0x4E, Fault::Short, 3);
        return QVariant(b.getNewStyleBoardFirmwareID());
    }, {"4e", "<4"}, 0);
    row("unique serial up to its first zero", [](MotherBoard &b, MotherboardModel &m) {
        // Ten bytes are always read; the model's four letters are followed by zeros, and the
        // result stops at the first zero, giving "AB12".
        m.setUniqueSerial({0x41, 0x42, 0x31, 0x32});
        return QVariant(b.getUniqueSNR());
    }, {"3e", "<10"}, QByteArray("AB12"));
    row("unique serial of ten bytes", [](MotherBoard &b, MotherboardModel &m) {
        // With no zero in all ten bytes the whole answer is kept.
        m.setUniqueSerial({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
        return QVariant(b.getUniqueSNR());
    }, {"3e", "<10"}, QByteArray("0123456789"));
    row("unique serial: no answer", [](MotherBoard &b, MotherboardModel &m) {
        m.setUniqueSerial({0x41});
        // No answer gives an empty array, not a partial serial.
        m.setAnswerFault(0x3E, Fault::NoAnswer);
        return QVariant(b.getUniqueSNR());
    }, {"3e", "<10"}, QByteArray());

    // ---- board control
    row("reset", [](MotherBoard &b, MotherboardModel &m) {
        // Reset is a bare "01" with nothing read back; the model counts one reset.
        b.resetDevice();
        return QVariant(m.resetCount());
    }, {"01"}, 1);
    row("reset level high", [](MotherBoard &b, MotherboardModel &m) {
        // The level comes from a 1-byte answer to "37".
        m.setResetLevel(true);
        return QVariant(b.getResetLevel());
    }, {"37", "<1"}, true);
    row("reset level low", [](MotherBoard &b, MotherboardModel &m) {
        m.setResetLevel(false);
        return QVariant(b.getResetLevel());
    }, {"37", "<1"}, false);
    row("reset level: no answer", [](MotherBoard &b, MotherboardModel &m) {
        m.setResetLevel(true);
        // A missing answer gives false, the same as a low level, so a caller cannot tell the two
        // apart from this result.
        m.setAnswerFault(0x37, Fault::NoAnswer);
        return QVariant(b.getResetLevel());
    }, {"37", "<1"}, false);
    row("seven-segment", [](MotherBoard &b, MotherboardModel &m) {
        b.set7Segment(0x142, true);     // an int goes as its low byte
        // 0x142 goes as 0x42, which the model reports in decimal as 66, with flag 1.
        return QVariant(QString("%1 %2").arg(m.sevenSegmentValue()).arg(m.sevenSegmentFlag()));
    }, {"05 42 01"}, QString("66 1"));
    row("spare line", [](MotherBoard &b, MotherboardModel &m) {
        // The level byte comes before the line number: setSpare(true, 2) sends "0d 01 02".
        b.setSpare(true, 2);
        return QVariant(m.spareLevel(2));
    }, {"0d 01 02"}, true);
    row("spare enable", [](MotherBoard &b, MotherboardModel &m) {
        // The flag goes as one byte after "0e".
        b.spareEnable(true);
        return QVariant(m.spareEnabled());
    }, {"0e 01"}, true);
    row("trim potentiometer", [](MotherBoard &b, MotherboardModel &m) {
        // Each call is one step, up for true and down for false: 1 + 1 - 1 leaves the model at 1.
        b.trimPotMeter(true);
        b.trimPotMeter(true);
        b.trimPotMeter(false);
        return QVariant(m.trimSteps());
    }, {"2f 01", "2f 01", "2f 00"}, 1);
    row("production test: debug", [](MotherBoard &b, MotherboardModel &m) {
        // Flag then value follow the command byte: "33 01 05".
        b.prodTestQenDebug(true, 5);
        return QVariant(m.productionTest(0x33).value);
    }, {"33 01 05"}, 5);
    row("production test: programming reset", [](MotherBoard &b, MotherboardModel &m) {
        // The value goes as its low byte, so 0x107 arrives as 7.
        b.prodTestProgReset(false, 0x107);
        return QVariant(m.productionTest(0x34).value);
    }, {"34 00 07"}, 7);
    row("production test: programming", [](MotherBoard &b, MotherboardModel &m) {
        // This production test carries only the flag.
        b.prodTestQenProg(true);
        return QVariant(m.productionTest(0x35).flag);
    }, {"35 01"}, true);

    // ---- target supply
    row("set voltage", [](MotherBoard &b, MotherboardModel &m) {
        // 33 goes as the single byte 0x21.
        b.setVoltage(33);
        return QVariant(m.voltage());
    }, {"08 21"}, 33);
    row("get voltage", [](MotherBoard &b, MotherboardModel &m) {
        m.setVoltage(0x21);
        // getVoltage keeps only the setting from the 3-byte answer to "09" and ignores the
        // measurement that follows it.
        m.setVtgMeasure(513);   // answer 21 80 40
        return QVariant(b.getVoltage());
    }, {"09", "<3"}, 33);
    row("get voltage: no answer", [](MotherBoard &b, MotherboardModel &m) {
        m.setVoltage(0x21);
        m.setAnswerFault(0x09, Fault::NoAnswer);
        // No answer gives 0.
        return QVariant(b.getVoltage());
    }, {"09", "<3"}, 0);
    row("measure voltage", [](MotherBoard &b, MotherboardModel &m) {
        m.setVoltage(0x21);
        m.setVtgMeasure(513);
        // The measurement comes from the same "09" answer as getVoltage, but each getter sends its
        // own request.
        return QVariant(b.getVtgMeasure());
    }, {"09", "<3"}, 513);
    row("measure voltage: no answer", [](MotherBoard &b, MotherboardModel &m) {
        m.setVtgMeasure(513);
        m.setAnswerFault(0x09, Fault::NoAnswer);
        // No answer gives 0 here too.
        return QVariant(b.getVtgMeasure());
    }, {"09", "<3"}, 0);
    row("supply on", [](MotherBoard &b, MotherboardModel &m) {
        // The switch goes as one flag byte after "42".
        b.turnVTGOn(true);
        return QVariant(m.vtgOn());
    }, {"42 01"}, true);
    row("calibration values", [](MotherBoard &b, MotherboardModel &m) {
        char values[] = {1, 2, 3};
        // The values go straight after "30" with no count byte; the count only tells how many to
        // copy.
        b.setVtgCalibrateValues(values, 3);
        return QVariant(hexOf(m.vtgCalibration()));
    }, {"30 01 02 03"}, QString("01 02 03"));

    // ---- SPI and I2C
    row("SPI master", [](MotherBoard &b, MotherboardModel &m) {
        // The request carries the write length, the read length and the written bytes; the 3-byte
        // answer is copied into in, and the model records what it received as a frame.
        m.queueSpiReply({1, 2, 3});
        char out[] = {char(0xAA), char(0xBB)};
        char in[3] = {};
        const bool done = b.spiMaster(2, 3, out, in);
        const auto frames = m.spiFrames();
        return QVariant(fixture::hex(QByteArray(in, 3)) + " / " + hexOf(frames.at(0).sent) + " / "
                        + (done ? "done" : "failed"));
    }, {"0a 02 03 aa bb", "<3"}, QString("01 02 03 / aa bb / done"));
    row("SPI master: write only", [](MotherBoard &b, MotherboardModel &m) {
        char out[] = {3, 1, 0};
        // A read length of 0 means no read transfer at all, so in may be null; true still reports
        // success.
        const bool done = b.spiMaster(3, 0, out, nullptr);
        return QVariant(hexOf(m.spiFrames().at(0).sent) + " / " + (done ? "done" : "failed"));
    }, {"0a 03 00 03 01 00"}, QString("03 01 00 / done"));
    row("SPI master: short answer zero-fills", [](MotherBoard &b, MotherboardModel &m) {
        m.queueSpiReply({1, 2, 3});
        // One byte of three arrives: in gets 01 and the remaining two are set to 0 over the 9s,
        // and the call reports failure.
        m.setAnswerFault(0x0A, Fault::Short, 1);
        char out[] = {0x11};
        char in[3] = {9, 9, 9};
        const bool done = b.spiMaster(1, 3, out, in);
        return QVariant(fixture::hex(QByteArray(in, 3)) + " / " + (done ? "done" : "failed"));
    }, {"0a 01 03 11", "<3"}, QString("01 00 00 / failed"));
    // The request is tried once and cannot be written: the board has left
    // the bus.
    row("SPI master: the board has gone", [](MotherBoard &b, MotherboardModel &m) {
        m.unplug();
        char out[] = {3, 1, 0};
        const bool done = b.spiMaster(3, 0, out, nullptr);
        // The request shows in the traffic as tried, but the model never receives a frame: 0
        // frames, failed.
        return QVariant(QString::number(m.spiFrames().size()) + " / " + (done ? "done" : "failed"));
    }, {"0a 03 00 03 01 00"}, QString("0 / failed"));
    row("SPI write/read", [](MotherBoard &b, MotherboardModel &m) {
        m.queueSpiReply({0x55, 0x66});
        char out[] = {0x0A, 0x0B};
        char in[2] = {};
        // The answer is as long as the data written: two bytes out, two read back into in.
        b.spiWriteRead(2, out, in);
        return QVariant(fixture::hex(QByteArray(in, 2)));
    }, {"43 02 0a 0b", "<2"}, QString("55 66"));
    row("SPI open", [](MotherBoard &b, MotherboardModel &m) {
        // Open and close are bare commands, "44" and "45", with no answer.
        b.spiOpen();
        return QVariant(m.spiIsOpen());
    }, {"44"}, true);
    row("SPI close", [](MotherBoard &b, MotherboardModel &m) {
        b.spiOpen();
        b.spiClose();
        return QVariant(m.spiIsOpen());
    }, {"44", "45"}, false);
    row("I2C write", [](MotherBoard &b, MotherboardModel &m) {
        char data[] = {1, 2};
        // Address, length, then data: i2cWrite(0x50, 2, data) sends "0c 50 02 01 02".
        b.i2cWrite(0x50, 2, data);
        const auto writes = m.i2cWrites();
        return QVariant(QString::number(writes.at(0).address, 16) + " " + hexOf(writes.at(0).data));
    }, {"0c 50 02 01 02"}, QString("50 01 02"));

    // ---- the board's EEPROM
    row("EEPROM write", [](MotherBoard &b, MotherboardModel &m) {
        char data[] = {9, 8};
        // The address goes high byte first, then the length, then the data: 0x0102 gives "01 02".
        b.eepromWrite(0x0102, data, 2);
        return QVariant(hexOf(m.eeprom(0x0102, 2)));
    }, {"31 01 02 02 09 08"}, QString("09 08"));
    row("EEPROM read", [](MotherBoard &b, MotherboardModel &m) {
        m.loadEeprom(0x0010, {7, 6, 5});
        char buffer[3] = {};
        // Address high byte first, then the length; the read asks for exactly that many bytes.
        b.eepromRead(0x0010, buffer, 3);
        return QVariant(fixture::hex(QByteArray(buffer, 3)));
    }, {"32 00 10 03", "<3"}, QString("07 06 05"));

    // ---- the chip module's EEPROM, wrapped in spare enable
    row("module EEPROM erase", [](MotherBoard &b, MotherboardModel &m) {
        // The module EEPROM commands are always wrapped in spare enable on ("0e 01") before and
        // off ("0e 00") after.
        b.QenModuleEepromErase();
        return QVariant(m.moduleEepromEraseCount());
    }, {"0e 01", "5b", "0e 00"}, 1);
    row("module EEPROM write", [](MotherBoard &b, MotherboardModel &m) {
        b.QenModuleEepromWrite(0x0010, bytes({1, 2}));
        return QVariant(hexOf(m.moduleEeprom(0x0010, 2)));
    }, {"0e 01", "5c 00 10 02 01 02", "0e 00"}, QString("01 02"));
    row("module EEPROM read", [](MotherBoard &b, MotherboardModel &m) {
        m.loadModuleEeprom(0x0010, {0xDE, 0xAD, 0xBE, 0xEF});
        // The answer of the requested length is returned as it stands.
        return QVariant(b.QenModuleEepromRead(0x0010, 4));
    }, {"0e 01", "5d 00 10 04", "<4", "0e 00"}, bytes({0xDE, 0xAD, 0xBE, 0xEF}));
    row("module EEPROM read: short answer", [](MotherBoard &b, MotherboardModel &m) {
        m.loadModuleEeprom(0x0010, {0xDE, 0xAD, 0xBE, 0xEF});
        // A 3-byte answer to a 4-byte read gives an empty array, yet spare enable is still
        // switched off afterwards.
        m.setAnswerFault(0x5D, Fault::Short, 3);
        return QVariant(b.QenModuleEepromRead(0x0010, 4));
    }, {"0e 01", "5d 00 10 04", "<4", "0e 00"}, QByteArray());

    // ---- flash access
    row("flash set address", [](MotherBoard &b, MotherboardModel &m) {
        // The address is preceded by three "0f" bytes and goes high byte first; the model then
        // holds 0x1234 as its RAM address.
        b.flashSetAddress(0x1234);
        return QVariant(m.ramAddress());
    }, {"0f 0f 0f 12 34"}, 0x1234);
    row("flash set target", [](MotherBoard &b, MotherboardModel &m) {
        // Only the target is set; unlike flashInit the access is not opened.
        b.flashSetTarget(2);
        return QVariant(m.currentTarget());
    }, {"10 02"}, 2);
    row("flash init", [](MotherBoard &b, MotherboardModel &m) {
        // flashInit both selects the target and opens the access: the model shows target 1 and
        // access 1.
        b.flashInit(1);
        return QVariant(QString("%1 %2").arg(m.currentTarget()).arg(m.accessOpen()));
    }, {"11 01"}, QString("1 1"));
    row("flash exit", [](MotherBoard &b, MotherboardModel &m) {
        b.flashInit(0);
        // "12" closes the access opened by flashInit.
        b.flashExit();
        return QVariant(m.accessOpen());
    }, {"11 00", "12"}, false);
    row("flash erase chip", [](MotherBoard &b, MotherboardModel &m) {
        // The erase works on the current chip: the byte preloaded with 0x00 reads 255 (0xFF), and
        // the chip counts one erase.
        m.chip(0).loadFlash(0x10, {0x00});
        b.flashInit(0);
        b.flashEraseChip();
        return QVariant(QString("%1 %2").arg(m.chip(0).chipEraseCount()).arg(m.chip(0).flashByte(0x10)));
    }, {"11 00", "13"}, QString("1 255"));
    row("flash erase page", [](MotherBoard &b, MotherboardModel &m) {
        b.flashInit(0);
        // The page number goes as one byte after "14".
        b.flashErasePage(5);
        return QVariant(m.chip(0).erasedPages().at(0));
    }, {"11 00", "14 05"}, 5);
    row("flash write status", [](MotherBoard &b, MotherboardModel &m) {
        b.flashInit(2);
        // The status byte 0x08 selects chip 2's information page; the bool only tells that the
        // request went out.
        const bool sent = b.flashWriteStatus(0x08);
        return QVariant(QString("%1 %2").arg(sent).arg(m.chip(2).infopageEnabled()));
    }, {"11 02", "15 08"}, QString("1 1"));
    row("flash read status", [](MotherBoard &b, MotherboardModel &m) {
        // The status read asks for 10 bytes; a chip stuck busy reports 0x10.
        m.chip(1).setBusyStuck(true);
        b.flashInit(1);
        return b.flashReadStatus();
    }, {"11 01", "16", "<10"}, QVariant(0x10));
    row("flash read status: no answer", [](MotherBoard &b, MotherboardModel &m) {
        // No answer gives an invalid QVariant, which a caller can tell apart from a status of 0.
        m.setAnswerFault(0x16, Fault::NoAnswer);
        b.flashInit(0);
        return b.flashReadStatus();
    }, {"11 00", "16", "<10"}, QVariant());
    row("flash write record", [](MotherBoard &b, MotherboardModel &m) {
        b.flashInit(0);
        // The record (length, address high, address low, data) follows "2c"; the result 7 counts
        // the command byte plus its six bytes.
        const int sent = b.flashWriteRecord(bytes({0x03, 0x12, 0x34, 0x0A, 0x0B, 0x0C}));
        return QVariant(QString("%1 %2").arg(sent).arg(hexOf(m.chip(0).flash(0x1234, 3))));
    }, {"11 00", "2c 03 12 34 0a 0b 0c"}, QString("7 0a 0b 0c"));
    row("flash write record: transfer fails", [](MotherBoard &b, MotherboardModel &m) {
        // 0x1235 lies inside the record's 0x1234..0x1236, so the same request fails and the call
        // returns 0.
        m.chip(0).setFailingAddress(0x1235);
        b.flashInit(0);
        return QVariant(b.flashWriteRecord(bytes({0x03, 0x12, 0x34, 0x0A, 0x0B, 0x0C})));
    }, {"11 00", "2c 03 12 34 0a 0b 0c"}, 0);
    row("flash read record", [](MotherBoard &b, MotherboardModel &m) {
        m.chip(0).loadFlash(0x0100, {1, 2, 3, 4});
        b.flashInit(0);
        // The read sends the length first, then the address high byte first, and asks for that
        // many bytes.
        return QVariant(b.flashReadRecord(0x0100, 4));
    }, {"11 00", "2d 04 01 00", "<4"}, bytes({1, 2, 3, 4}));
    row("flash read record: short answer keeps the length", [](MotherBoard &b, MotherboardModel &m) {
        m.chip(0).loadFlash(0x0100, {1, 2, 3, 4});
        // Unlike the module EEPROM read, a short answer keeps the asked length: the 2 missing
        // bytes are 0.
        m.setAnswerFault(0x2D, Fault::Short, 2);
        b.flashInit(0);
        return QVariant(b.flashReadRecord(0x0100, 4));
    }, {"11 00", "2d 04 01 00", "<4"}, bytes({1, 2, 0, 0}));

    // ---- the chip's RAM
    row("RAM write record", [](MotherBoard &b, MotherboardModel &m) {
        b.flashInit(0);
        // The address is set first with the "0f 0f 0f" request, then "3f" carries length and data;
        // 5 counts only that second request.
        const int sent = b.ramWriteRecord(0x1234, bytes({1, 2, 3}));
        return QVariant(QString("%1 %2").arg(sent).arg(hexOf(m.chip(0).ram(0x1234, 3))));
    }, {"11 00", "0f 0f 0f 12 34", "3f 03 01 02 03"}, QString("5 01 02 03"));
    row("RAM read record", [](MotherBoard &b, MotherboardModel &m) {
        m.chip(0).loadRam(0x0020, {0x42, 0x43});
        b.flashInit(0);
        // As with the write, the address goes first, then "40" with the length, and that many
        // bytes are read.
        return QVariant(b.ramReadRecord(0x0020, 2));
    }, {"11 00", "0f 0f 0f 00 20", "40 02", "<2"}, bytes({0x42, 0x43}));
    row("RAM run", [](MotherBoard &b, MotherboardModel &m) {
        // ramRun opens the access on target 2, sends its run command and closes the access again:
        // the chip runs and the access is 0.
        b.ramRun(2);
        return QVariant(QString("%1 %2").arg(m.chip(2).isRunning()).arg(m.accessOpen()));
    }, {"11 02", "41 8c 01", "12"}, QString("1 0"));
}

// Rows list only the call's own transfers, so the comparison relies on start() leaving none of the
// construction's id requests recorded.
void TestMotherBoard::commandTable()
{
    QFETCH(Call, call);
    QFETCH(QStringList, traffic);
    QFETCH(QVariant, result);

    m_bench.start();
    // The lambda sets up the model after the board is built, so values and faults set in a row act
    // only on the call under test.
    const QVariant actual = call(*m_bench.board, *m_bench.model);
    QCOMPARE(fixture::traffic(m_bench.deviceId), traffic);
    QCOMPARE(actual, result);
}

// The id asked once is kept: two calls send a single "07" and one 2-byte read.
void TestMotherBoard::boardIdIsAskedOnlyWhileUnused()
{
    m_bench.model->setBoardId(4);
    m_bench.start();
    MotherBoard &board = *m_bench.board;

    QCOMPARE(board.getBoardID(), uchar(4));
    QCOMPARE(board.getBoardID(), uchar(4));
    QCOMPARE(fixture::traffic(m_bench.deviceId), QStringList({"07", "<2"}));

    // A board that answers 255 is asked again on the next call.
    m_bench.board.reset();
    // 255 counts as unset: it is returned but not kept, so each call asks again and the command
    // count is 2.
    m_bench.model->setBoardId(255);
    m_bench.start();
    QCOMPARE(m_bench.board->getBoardID(), uchar(255));
    QCOMPARE(m_bench.board->getBoardID(), uchar(255));
    QCOMPARE(m_bench.model->commandCount(0x07), 2);

    // A short answer gives 0, which is kept.
    m_bench.board.reset();
    m_bench.model->setBoardId(9);
    // A 1-byte answer gives 0, and 0 is kept, so the second call sends nothing and the count stays
    // 1.
    m_bench.model->setAnswerFault(0x07, Fault::Short, 1);
    m_bench.start();
    QCOMPARE(m_bench.board->getBoardID(), uchar(0));
    QCOMPARE(m_bench.board->getBoardID(), uchar(0));
    QCOMPARE(m_bench.model->commandCount(0x07), 1);

    // An id set by the registry is never asked for.
    m_bench.board->setBoardID(6);
    // setBoardID sends its own "06" request; clearing it here leaves only what getBoardID does for
    // the check below.
    usbemu::clearTransfers();
    QCOMPARE(m_bench.board->getBoardID(), uchar(6));
    QVERIFY(fixture::traffic(m_bench.deviceId).isEmpty());
}

// Indices 4, 255 and -1 hold no module and give null rather than failing.
void TestMotherBoard::moduleMap()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    QCOMPARE(board.getModule(4), nullptr);
    QCOMPARE(board.getModule(255), nullptr);
    QCOMPARE(board.getModule(-1), nullptr);
    QCOMPARE(board.getExtensionModule(), board.getModule(QenM5Ctrl::FlashTargetExtension));
    // Choosing the ISP chip is a library matter: the board is not asked.
    QenModule *before = board.getModule(QenM5Ctrl::FlashTargetISP);
    QVERIFY(before);
    // Choosing the ISP chip type replaces the ISP module without any transfer; with type 62 the
    // new module reports id 63.
    board.flashSetISPDeviceType(62);
    QVERIFY(fixture::traffic(m_bench.deviceId).isEmpty());
    // The ISP connector now holds the chosen chip's module; the others stay.
    QenModule *chosen = board.getModule(QenM5Ctrl::FlashTargetISP);
    QVERIFY(chosen);
    QVERIFY(chosen != before);
    QCOMPARE(int(chosen->getModuleID()), 63);
    // Only the ISP slot changes; the module socket keeps its own module.
    QVERIFY(board.getModule(QenM5Ctrl::FlashTargetModule) != chosen);
}

// board.start() runs the board's thread; two operations are queued on the ISP module, then stop()
// has to end the thread within 5 s.
void TestMotherBoard::boardThreadEndsOnStop()
{
    m_bench.start();
    MotherBoard &board = *m_bench.board;
    board.start();
    QenModule *isp = board.getModule(QenM5Ctrl::FlashTargetISP);
    board.flashSelectTarget(QenM5Ctrl::FlashTargetISP);
    board.startOperation(isp);
    board.startOperation(isp);
    board.stop();
    QVERIFY(board.wait(5000));
    // The thread sends nothing of its own.
    QVERIFY(fixture::traffic(m_bench.deviceId).isEmpty());
}

// 300 firmware reads on a second thread run against 300 voltage reads on this one; a swapped
// answer would show as a value other than 300 or 33.
void TestMotherBoard::concurrentCommandsKeepTheirAnswers()
{
    // Direct commands from two threads: each request gets its own answer.
    m_bench.model->setFirmwareId(0x012C);
    m_bench.model->setVoltage(33);
    m_bench.start();
    MotherBoard *board = m_bench.board.get();

    // Mismatches are counted inside the thread and compared only after get(), which also waits for
    // the thread to finish.
    auto firmware = std::async(std::launch::async, [board] {
        int wrong = 0;
        for (int i = 0; i < 300; ++i)
            wrong += board->getBoardFirmwareID() != 300;
        return wrong;
    });
    int wrongVoltage = 0;
    for (int i = 0; i < 300; ++i)
        wrongVoltage += board->getVoltage() != 33;
    QCOMPARE(firmware.get(), 0);
    QCOMPARE(wrongVoltage, 0);
}

// Runs the class under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMotherBoard)
#include "tst_motherboard.moc"
