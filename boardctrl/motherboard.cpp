/*
 * Drives the QenM5 motherboard over its USB connection: the board calls build a request whose
 * first byte is a command, send it through command() or exchange(), and decode a fixed-length
 * answer. command() holds m_transferLock across one write and its read, and first drops a late
 * answer left by an earlier time-out. Chip modules sit in m_modules by flash target; the ISP one
 * can be swapped under m_lock while other threads look modules up through moduleAt(). Module
 * operations are queued as tasks and run on the board thread until stop() queues EndThread, and
 * the destructor frees the modules only after that thread has ended.
 */
#include "motherboard.h"

#include "connection.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"
#include "qenmodulefactory.h"
#include "usbids.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>
#include <cstring>

namespace {

// Command bytes of the board's USB protocol.
enum Command : uchar {
    CmdJumpToBootloader = 0x00,
    CmdResetDevice = 0x01,
    CmdGetHardwareID = 0x03,
    CmdSet7Segment = 0x05,
    CmdSetBoardID = 0x06,
    CmdGetBoardID = 0x07,
    CmdSetVoltage = 0x08,
    CmdGetVoltage = 0x09,
    CmdSpiMaster = 0x0A,
    CmdI2cWrite = 0x0C,
    CmdSetSpare = 0x0D,
    CmdSpareEnable = 0x0E,
    CmdFlashSetAddress = 0x0F,
    CmdFlashSetTarget = 0x10,
    CmdFlashInit = 0x11,
    CmdFlashExit = 0x12,
    CmdFlashEraseChip = 0x13,
    CmdFlashErasePage = 0x14,
    CmdFlashWriteStatus = 0x15,
    CmdFlashReadStatus = 0x16,
    CmdFlashWriteRecord = 0x2C,
    CmdFlashReadRecord = 0x2D,
    CmdTrimPotMeter = 0x2F,
    CmdSetVtgCalibrateValues = 0x30,
    CmdEepromWrite = 0x31,
    CmdEepromRead = 0x32,
    CmdProdTestQenDebug = 0x33,
    CmdProdTestProgReset = 0x34,
    CmdProdTestQenProg = 0x35,
    CmdGetBoardFirmwareID = 0x36,
    CmdGetResetLevel = 0x37,
    CmdGetUniqueSNR = 0x3E,
    CmdRamWriteRecord = 0x3F,
    CmdRamReadRecord = 0x40,
    CmdRamRun = 0x41,
    CmdTurnVTGOn = 0x42,
    CmdSpiWriteRead = 0x43,
    CmdSpiOpen = 0x44,
    CmdSpiClose = 0x45,
    CmdGetNewStyleBoardFirmwareID = 0x4E,
    CmdModuleEepromErase = 0x5B,
    CmdModuleEepromWrite = 0x5C,
    CmdModuleEepromRead = 0x5D
};

// getBoardID() asks the board as long as the stored id equals this, and the constructor gives it
// to the ISP module before any chip type is set there.
constexpr uchar unusedBoardID = QenM5Ctrl::UnusedBoard;
// flashReadStatus() reads up to this many bytes but uses only the first one.
constexpr int statusAnswerLength = 10;
// getUniqueSNR() asks for this many bytes and then cuts the result at its first zero byte.
constexpr int uniqueSNRLength = 10;

// A request made of the command byte alone, for commands that take no parameters.
QByteArray request(uchar command)
{
    return QByteArray(1, char(command));
}

// Each int keeps only its low byte, so a 16-bit address passed as address >> 8 and address goes
// out high byte first: 0x1234 gives 0x12, 0x34.
QByteArray request(uchar command, std::initializer_list<int> bytes)
{
    QByteArray out = request(command);
    for (int byte : bytes)
        out.append(char(byte & 0xFF));
    return out;
}

// A signed count byte of the SPI commands: at most 127, never negative.
int spiCount(char count)
{
    // The char is read as signed whatever the platform's char sign is: 0x7F gives 127, and 0x90
    // gives -112 and so 0.
    return std::max(0, int(static_cast<signed char>(count)));
}

// An unsigned count byte.
int byteCount(int count)
{
    // 300 becomes 255 and -5 becomes 0, so the count always fits the one length byte that is sent.
    return std::clamp(count, 0, 255);
}

} // namespace

// The modules are built from the board's own hardware ids, so constructing the board already talks
// to it; each getModuleID() call is a separate request.
MotherBoard::MotherBoard(Connection *connection, QObject *parent)
    : Connectable(connection, parent)
    , m_selectedTarget(QenM5Ctrl::FlashTargetModule)
{
    m_type = TypeConnectedMotherBoard;
    m_modules.insert(QenM5Ctrl::FlashTargetModule,
                     createModule(QenM5Ctrl::FlashTargetModule, getModuleID()));
    // The ISP connector starts with the unused id until flashSetISPDeviceType() installs a chip
    // type there.
    m_modules.insert(QenM5Ctrl::FlashTargetISP,
                     createModule(QenM5Ctrl::FlashTargetISP, unusedBoardID));
    m_modules.insert(QenM5Ctrl::FlashTargetExtension,
                     createModule(QenM5Ctrl::FlashTargetExtension, getExtensionID()));
    // The dongle target gets its own module object, separate from the module target's, even though
    // both are built for a module id read from the board.
    m_modules.insert(QenM5Ctrl::FlashTargetDongle,
                     createModule(QenM5Ctrl::FlashTargetDongle, getModuleID()));
    m_running = false;
}

MotherBoard::~MotherBoard()
{
    // Holders drop their module pointers on this signal; the modules go
    // once no operation can run on them any more.
    announceDisconnected();
    // The thread is stopped before any module is freed, since an operation running on it may still
    // be using one.
    if (isRunning()) {
        stop();
        wait();
    }
    // The same pointer can appear more than once, for example a shared factory instance at several
    // targets, so the list is sorted and duplicates removed and no pointer is deleted twice.
    QList<QenModule *> owned = m_modules.values() + m_replacedModules;
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (QenModule *module : qAsConst(owned)) {
        // The factory's shared stand-ins for unknown chips are nobody's.
        if (module != QenModuleFactory::QenModuleInstance
                && module != QenModuleFactory::QenExtensionModuleInstance)
            delete module;
    }
}

bool MotherBoard::hasConnectionInfo(Connection *connection)
{
    // A null connection is never taken for a motherboard.
    return connection && connection->getVendorID() == UsbIds::MakerVendorID
           && connection->getProductID() == UsbIds::MotherBoardProductID;
}

// ---- board thread ------------------------------------------------------------------

void MotherBoard::run()
{
    // Tasks are handled one at a time on the board thread: an operation runs to its end before the
    // next task is taken.
    for (;;) {
        const Task task = m_tasks.dequeue();
        // After EndThread the loop returns, so no task taken after it ever runs.
        if (task.kind == EndThread)
            return;
        // The module stays valid while the thread runs: the board frees
        // its modules, replaced ones included, only once it has ended.
        if (task.kind == RunOperation && task.module)
            runModuleOperation(task.module);
    }
}

void MotherBoard::stop()
{
    // The flag is set under the same write lock that startOperation() checks, so no operation can
    // be queued after EndThread.
    QWriteLocker locker(&m_lock);
    m_stopping = true;
    m_tasks.enqueue({EndThread, nullptr});
}

bool MotherBoard::startOperation(QenModule *module)
{
    QWriteLocker locker(&m_lock);
    if (m_stopping)
        return false;
    m_tasks.enqueue({RunOperation, module});
    return true;
}

void MotherBoard::flashSelectTarget(int target)
{
    // Only stores the number: nothing is sent, and a target without a module makes the
    // selected-module getters return their empty values.
    m_selectedTarget = target;
}

QenModule *MotherBoard::createModule(int target, uchar moduleId)
{
    // The factory may hand back one of its shared instances for an unknown chip instead of a new
    // object; the destructor leaves those alone.
    return QenModuleFactory::newModule(this, QenM5Ctrl::FlashTarget(target), moduleId);
}

void MotherBoard::runModuleOperation(QenModule *module)
{
    // Called only from run(), so the operation runs on the board thread.
    module->startOperation();
}

// ---- modules -----------------------------------------------------------------------

QenModule *MotherBoard::getModule(int target) const
{
    // Unlike moduleAt(), this takes no lock.
    return m_modules.value(target, nullptr);
}

QenModule *MotherBoard::getExtensionModule() const
{
    return getModule(QenM5Ctrl::FlashTargetExtension);
}

void MotherBoard::flashSetISPDeviceType(int moduleId)
{
    // The module it replaces is kept until the board goes: an operation may
    // still run on it, and pages may still hold it.
    QWriteLocker locker(&m_lock);
    // The old ISP module moves to m_replacedModules instead of being deleted, so pointers handed
    // out earlier and tasks already queued stay valid.
    if (QenModule *replaced = m_modules.value(QenM5Ctrl::FlashTargetISP, nullptr))
        m_replacedModules.append(replaced);
    m_modules.insert(QenM5Ctrl::FlashTargetISP,
                     createModule(QenM5Ctrl::FlashTargetISP, uchar(moduleId)));
}

QenModule *MotherBoard::moduleAt(int target) const
{
    // The ISP module may be replaced by another thread meanwhile.
    QReadLocker locker(&const_cast<MotherBoard *>(this)->m_lock);
    return m_modules.value(target, nullptr);
}

QenModule *MotherBoard::selectedModule() const
{
    // m_selectedTarget is read once per call, so a concurrent flashSelectTarget() applies to this
    // lookup either fully or not at all.
    return moduleAt(m_selectedTarget);
}

Infopage *MotherBoard::getInfopage() const
{
    QenModule *module = selectedModule();
    return module ? module->getInfopage() : nullptr;
}

uchar MotherBoard::getModuleTypeConnected() const
{
    QenModule *module = selectedModule();
    // Without a module this answers the unused id, the same value an unused board has.
    return module ? module->getModuleID() : uchar(QenM5Ctrl::UnusedBoard);
}

QString MotherBoard::moduleName() const
{
    QenModule *module = selectedModule();
    return module ? module->moduleName() : QString();
}

QString MotherBoard::rfTestFileName() const
{
    QenModule *module = selectedModule();
    return module ? module->rftestName() : QString();
}

bool MotherBoard::hasModuleExternalModuleCapability() const
{
    // Uses the target that is selected at the time of the call.
    return hasModuleExternalModuleCapability(m_selectedTarget);
}

bool MotherBoard::hasModuleExternalModuleCapability(int target) const
{
    QenModule *module = moduleAt(target);
    return module && module->hasExternalModule();
}

double MotherBoard::getModuleVTGRangeMin() const
{
    QenModule *module = selectedModule();
    return module ? module->getVTGMin() : 0.0;
}

double MotherBoard::getModuleVTGRangeMax() const
{
    QenModule *module = selectedModule();
    return module ? module->getVTGMax() : 0.0;
}

QString MotherBoard::extensionName() const
{
    QenModule *module = moduleAt(QenM5Ctrl::FlashTargetExtension);
    return module ? module->moduleName() : QString();
}

QString MotherBoard::getBoardName() const
{
    // The stored id is used as it is, without asking the board: id 3 gives "Board 3".
    return tr("Board %1").arg(int(m_boardID.load()));
}

void MotherBoard::setDefaultMode(bool on)
{
    // Only stores the flag; no request is sent.
    m_defaultMode = on;
}

// ---- transfers ------------------------------------------------------------------------

int MotherBoard::command(const QByteArray &requestBytes, char *answer, int answerLength,
                         int *received)
{
    // received is cleared first, so every early return leaves it at 0.
    if (received)
        *received = 0;
    // Without a connection nothing is sent, and 0 bytes count as sent.
    if (!m_connection)
        return 0;
    // The lock spans the late-answer check, the write and the read, so the requests and answers of
    // two threads never interleave.
    QMutexLocker locker(&m_transferLock);
    discardLateAnswers();
    const int sent = m_connection->write(requestBytes);
    // Only calls with an answer buffer read; a write-only command neither sets nor clears
    // m_answerMissed.
    if (answer && answerLength > 0) {
        const int got = m_connection->read(answer, answerLength);
        if (received)
            *received = std::max(0, got);
        // Only an answer of no bytes, or a failed read, counts as missed; a short answer does not.
        m_answerMissed = got <= 0;
    }
    // The result is the write's return value, the number of request bytes sent.
    return sent;
}

void MotherBoard::discardLateAnswers()
{
    // An answer that missed its read (it came after the time-out) would
    // otherwise be read as the answer of the next request, and every answer
    // after it one request late.
    if (!m_answerMissed)
        return;
    m_connection->discardLateInput();
    m_answerMissed = false;
}

QByteArray MotherBoard::exchange(const QByteArray &requestBytes, int answerLength, int *received)
{
    // Zero-filled, so bytes the board did not answer read as 0.
    QByteArray answer(answerLength, '\0');
    // received gets the count of bytes that came, while the returned array always has answerLength
    // bytes.
    int got = 0;
    command(requestBytes, answer.data(), answerLength, &got);
    if (received)
        *received = got;
    return answer;
}

// ---- identity --------------------------------------------------------------------------

uchar MotherBoard::getBoardID()
{
    // Once the board has given an id (or 0 for a short answer) it is not
    // asked again; an answer of 255 leaves the next call asking.
    if (m_boardID == unusedBoardID) {
        int received = 0;
        const QByteArray answer = exchange(request(CmdGetBoardID), 2, &received);
        // Of the two answer bytes only the first is the id; 0 is stored for a short answer, so the
        // board is not asked again.
        m_boardID = received >= 2 ? uchar(answer.at(0)) : 0;
    }
    return m_boardID;
}

void MotherBoard::setBoardID(unsigned char id)
{
    // The stored id changes even when the request fails or there is no connection.
    m_boardID = id;
    command(request(CmdSetBoardID, {id}));
}

uchar MotherBoard::getHardwareID(int index)
{
    int received = 0;
    // All three ids come in one 3-byte answer, but each of getMotherBoardID(), getModuleID() and
    // getExtensionID() makes its own request.
    const QByteArray answer = exchange(request(CmdGetHardwareID), 3, &received);
    // The request is sent even for an index outside 0 to 2; only the result is 0 then.
    if (received != 3 || index < 0 || index > 2)
        return 0;
    return uchar(answer.at(index));
}

uchar MotherBoard::getMotherBoardID()
{
    return getHardwareID(0);
}

uchar MotherBoard::getModuleID()
{
    return getHardwareID(1);
}

uchar MotherBoard::getExtensionID()
{
    return getHardwareID(2);
}

int MotherBoard::getBoardFirmwareID()
{
    int received = 0;
    const QByteArray answer = exchange(request(CmdGetBoardFirmwareID), 2, &received);
    if (received < 2)
        return 0;
    // High byte first: an answer of 0x01, 0x2A gives 256 + 42 = 298.
    return uchar(answer.at(0)) * 256 + uchar(answer.at(1));
}

int MotherBoard::getNewStyleBoardFirmwareID()
{
    int received = 0;
    const QByteArray answer = exchange(request(CmdGetNewStyleBoardFirmwareID), 4, &received);
    // Four bytes are required, but only the first two make the value.
    if (received != 4)
        return 0;
    return uchar(answer.at(0)) * 256 + uchar(answer.at(1));
}

QByteArray MotherBoard::getUniqueSNR()
{
    int received = 0;
    const QByteArray answer = exchange(request(CmdGetUniqueSNR), uniqueSNRLength, &received);
    // Cut first to the bytes that came, then at the first zero: 6 bytes received with a zero at
    // index 3 give 3 bytes.
    const QByteArray got = answer.left(received);
    const int end = got.indexOf('\0');
    return end < 0 ? got : got.left(end);
}

// ---- board control ----------------------------------------------------------------------

void MotherBoard::jumpToBootloader()
{
    command(request(CmdJumpToBootloader));
    // The id goes out with the signal; this object does not remove itself.
    emit removeMe(int(m_boardID.load()));
}

void MotherBoard::resetDevice()
{
    command(request(CmdResetDevice));
}

bool MotherBoard::getResetLevel()
{
    int received = 0;
    const QByteArray answer = exchange(request(CmdGetResetLevel), 1, &received);
    // A missing answer reads as false.
    return received >= 1 && answer.at(0) != 0;
}

void MotherBoard::set7Segment(int value, bool flag)
{
    command(request(CmdSet7Segment, {value, flag ? 1 : 0}));
}

void MotherBoard::setSpare(bool level, int line)
{
    command(request(CmdSetSpare, {level ? 1 : 0, line}));
}

void MotherBoard::spareEnable(bool on)
{
    command(request(CmdSpareEnable, {on ? 1 : 0}));
}

void MotherBoard::trimPotMeter(bool up)
{
    command(request(CmdTrimPotMeter, {up ? 1 : 0}));
}

void MotherBoard::prodTestQenDebug(bool flag, int value)
{
    command(request(CmdProdTestQenDebug, {flag ? 1 : 0, value}));
}

void MotherBoard::prodTestProgReset(bool flag, int value)
{
    command(request(CmdProdTestProgReset, {flag ? 1 : 0, value}));
}

void MotherBoard::prodTestQenProg(bool flag)
{
    command(request(CmdProdTestQenProg, {flag ? 1 : 0}));
}

// ---- target supply ------------------------------------------------------------------------

void MotherBoard::setVoltage(int voltage)
{
    command(request(CmdSetVoltage, {voltage}));
}

int MotherBoard::getVoltage()
{
    // Byte 0 of the three-byte answer; a missing answer reads as 0 because of the zero fill.
    return uchar(exchange(request(CmdGetVoltage), 3).at(0));
}

int MotherBoard::getVtgMeasure()
{
    const QByteArray answer = exchange(request(CmdGetVoltage), 3);
    // Byte 1 holds the top eight bits and the top two bits of byte 2 the bottom two: 0x80, 0xC0
    // gives 128 * 4 + 3 = 515, in the range 0 to 1023.
    return uchar(answer.at(1)) * 4 + (uchar(answer.at(2)) >> 6);
}

void MotherBoard::turnVTGOn(bool on)
{
    command(request(CmdTurnVTGOn, {on ? 1 : 0}));
}

void MotherBoard::setVtgCalibrateValues(char *data, int length)
{
    QByteArray out = request(CmdSetVtgCalibrateValues);
    // With null data or a length that is not positive, the command byte goes out alone.
    if (data && length > 0)
        out.append(data, length);
    command(out);
}

// ---- SPI and I2C -------------------------------------------------------------------------

bool MotherBoard::spiMaster(char writeCount, char readCount, char *writeBuffer, char *readBuffer)
{
    // A count without its buffer is sent as 0, so neither buffer is read or written when it is
    // missing.
    const int n = writeBuffer ? spiCount(writeCount) : 0;
    const int m = readBuffer ? spiCount(readCount) : 0;
    // Request layout: command, write count, read count, then the write bytes.
    QByteArray out = request(CmdSpiMaster, {n, m});
    out.append(writeBuffer, n);
    // Zero-filled, so bytes the board did not answer read as 0.
    QByteArray answer(m, '\0');
    int received = 0;
    // With nothing to read no answer buffer is passed, so command() does not read an answer at
    // all.
    const int sent = command(out, m > 0 ? answer.data() : nullptr, m, &received);
    if (m > 0)
        std::memcpy(readBuffer, answer.constData(), size_t(m));
    // With no read, received stays 0 and matches m, so only the sent size decides the result.
    return sent == out.size() && received == m;
}

void MotherBoard::spiWriteRead(char count, char *writeBuffer, char *readBuffer)
{
    // One count serves both directions and needs both buffers; with either one missing nothing is
    // written or read.
    const int n = (writeBuffer && readBuffer) ? spiCount(count) : 0;
    QByteArray out = request(CmdSpiWriteRead, {n});
    out.append(writeBuffer, n);
    const QByteArray answer = exchange(out, n);
    if (n > 0)
        std::memcpy(readBuffer, answer.constData(), size_t(n));
}

void MotherBoard::spiOpen()
{
    command(request(CmdSpiOpen));
}

void MotherBoard::spiClose()
{
    command(request(CmdSpiClose));
}

void MotherBoard::i2cWrite(char address, int count, char *data)
{
    const int n = data ? byteCount(count) : 0;
    // The address goes as an unsigned byte, followed by the clamped count and then the data.
    QByteArray out = request(CmdI2cWrite, {uchar(address), n});
    out.append(data, n);
    command(out);
}

// ---- the board's EEPROM ---------------------------------------------------------------------

void MotherBoard::eepromWrite(int address, char *data, int count)
{
    const int n = data ? byteCount(count) : 0;
    // The address is sent as high byte then low byte; request() keeps only the low byte of each,
    // so bits above 16 are dropped.
    QByteArray out = request(CmdEepromWrite, {address >> 8, address, n});
    out.append(data, n);
    command(out);
}

void MotherBoard::eepromRead(int address, char *buffer, int count)
{
    const int n = buffer ? byteCount(count) : 0;
    // Same header as the write; the answer is n zero-filled bytes, so bytes the board did not
    // answer read as 0.
    const QByteArray answer = exchange(request(CmdEepromRead, {address >> 8, address, n}), n);
    if (n > 0)
        std::memcpy(buffer, answer.constData(), size_t(n));
}

// ---- the chip module's EEPROM -----------------------------------------------------------------

void MotherBoard::QenModuleEepromErase()
{
    // spareEnable(true) and spareEnable(false) are separate requests around the erase, each taking
    // the transfer lock on its own.
    spareEnable(true);
    command(request(CmdModuleEepromErase));
    spareEnable(false);
}

void MotherBoard::QenModuleEepromWrite(unsigned short address, const QByteArray &data)
{
    // The length is one byte: a longer array is cut rather than sent with a
    // length that does not match it.
    const QByteArray bytes = data.left(255);
    QByteArray out = request(CmdModuleEepromWrite, {address >> 8, address, bytes.size()});
    out.append(bytes);
    spareEnable(true);
    command(out);
    spareEnable(false);
}

QByteArray MotherBoard::QenModuleEepromRead(unsigned short address, unsigned char length)
{
    // The transfer is done here instead of through exchange(), so a short answer can be told apart
    // from real zero bytes.
    spareEnable(true);
    QByteArray answer;
    if (m_connection) {
        QMutexLocker locker(&m_transferLock);
        discardLateAnswers();
        m_connection->write(request(CmdModuleEepromRead, {address >> 8, address, length}));
        // All bytes or none (a short answer is no answer).
        QByteArray bytes(int(length), '\0');
        // A zero length reads nothing and yields an empty array.
        const int got = length > 0 ? m_connection->read(bytes.data(), int(length)) : 0;
        if (got == int(length))
            answer = bytes;
        // As in command(), only a read of no bytes marks the answer as missed.
        m_answerMissed = length > 0 && got <= 0;
    }
    // The spare line is turned off again even when there is no connection or the read fails.
    spareEnable(false);
    return answer;
}

// ---- flash access -----------------------------------------------------------------------------

void MotherBoard::flashSetAddress(unsigned short address)
{
    command(request(CmdFlashSetAddress,
                    {CmdFlashSetAddress, CmdFlashSetAddress, address >> 8, address}));
}

void MotherBoard::flashSetTarget(int target)
{
    command(request(CmdFlashSetTarget, {target}));
}

void MotherBoard::flashInit(int target)
{
    command(request(CmdFlashInit, {target}));
}

void MotherBoard::flashExit()
{
    command(request(CmdFlashExit));
}

void MotherBoard::flashEraseChip()
{
    command(request(CmdFlashEraseChip));
}

void MotherBoard::flashErasePage(unsigned char page)
{
    // The page number is sent as a single byte.
    command(request(CmdFlashErasePage, {page}));
}

bool MotherBoard::flashWriteStatus(char status)
{
    // The request is the command byte plus the status byte, so 2 means both went out.
    return command(request(CmdFlashWriteStatus, {uchar(status)})) == 2;
}

QVariant MotherBoard::flashReadStatus()
{
    char answer[statusAnswerLength] = {};
    int received = 0;
    const int sent = command(request(CmdFlashReadStatus), answer, statusAnswerLength, &received);
    // Needs the one-byte request sent and at least one answer byte; of up to 10 bytes only the
    // first is used, so 0xA0 gives 160.
    if (sent != 1 || received <= 0)
        return QVariant();
    return QVariant(int(uchar(answer[0])));
}

int MotherBoard::flashWriteRecord(const QByteArray &record)
{
    // The returned count includes the command byte, so a 6-byte record reports 7.
    return command(request(CmdFlashWriteRecord) + record);
}

QByteArray MotherBoard::flashReadRecord(unsigned short address, unsigned char length, int *received)
{
    // Unlike in flashWriteRecord's record, the length comes before the address here.
    return exchange(request(CmdFlashReadRecord, {length, address >> 8, address}), length, received);
}

// ---- the chip's RAM ---------------------------------------------------------------------------

int MotherBoard::ramWriteRecord(unsigned short address, const QByteArray &data)
{
    // Cut to 255 bytes, so the one-byte count matches the data sent.
    const QByteArray bytes = data.left(255);
    // The address goes in its own request before the write, in a separate hold of the transfer
    // lock.
    flashSetAddress(address);
    // Returns the bytes of this request only: command, count and data.
    return command(request(CmdRamWriteRecord, {bytes.size()}) + bytes);
}

QByteArray MotherBoard::ramReadRecord(unsigned short address, unsigned char length, int *received)
{
    // As with the write, the address is set by a separate request first.
    flashSetAddress(address);
    return exchange(request(CmdRamReadRecord, {length}), length, received);
}

void MotherBoard::ramRun(int target)
{
    // The run command is bracketed by flashInit() and flashExit() on the given target.
    flashInit(target);
    command(request(CmdRamRun, {0x8C, 0x01}));
    flashExit();
}
