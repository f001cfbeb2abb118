/*
 * Turns each bulk OUT transfer on endpoint 0x02 into one board command. handleOut hands it to
 * handleCommand, which logs the command byte and updates the board's state or the selected chip
 * under the recursive mutex. Any answer goes through answer, where per-command faults can drop,
 * cut or delay it before it is queued on IN endpoint 0x81. After the command, handleOut runs a
 * pending one-shot test action outside the lock. addDevice and removeDevice are called with the
 * lock released. Board and chip refusals collect until destruction, where unexpected ones abort
 * the program.
 */
#include "motherboardmodel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace usbemu {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Commands arrive only on this endpoint; handleOut acknowledges transfers to any other endpoint
// without acting on them.
constexpr uint8_t outEndpoint = 0x02;
// IN endpoint 1 (direction bit 0x80 set), where every answer is queued.
constexpr uint8_t inEndpoint = 0x81;

// Big-endian: bytes 0x01 0x20 give 0x0120. Every caller checks the request size first, so both
// bytes exist.
uint16_t address16(const Bytes &data, size_t at)
{
    return uint16_t((data[at] << 8) | data[at + 1]);
}

// The bytes of `data` from `at` on, at most `count` of them.
Bytes tail(const Bytes &data, size_t at, size_t count)
{
    // An offset at or past the end gives an empty result instead of an iterator beyond end().
    if (at >= data.size())
        return {};
    // Clamped to what arrived: with 6 bytes, at 4 and count 10, only bytes 4 and 5 are returned.
    const size_t end = std::min(data.size(), at + count);
    return Bytes(data.begin() + long(at), data.begin() + long(end));
}

// Bytes beyond the memory read 0xFF, like erased cells: with 0x1000 bytes, at 0xFFE and count 4,
// this gives two stored bytes, then 0xFF 0xFF.
Bytes sliceOf(const Bytes &memory, size_t at, size_t count)
{
    Bytes out(count, 0xFF);
    for (size_t i = 0; i < count; ++i) {
        if (at + i < memory.size())
            out[i] = memory[at + i];
    }
    return out;
}

// Bytes that fall past the end of the memory are dropped; nothing wraps to address 0.
void storeInto(Bytes &memory, size_t at, const Bytes &data)
{
    for (size_t i = 0; i < data.size(); ++i) {
        if (at + i < memory.size())
            memory[at + i] = data[i];
    }
}

} // namespace

// The constructor is private, so this is the way to get a model, and it ends up owned by a
// shared_ptr as plugIn's shared_from_this requires.
std::shared_ptr<MotherboardModel> MotherboardModel::create()
{
    return std::shared_ptr<MotherboardModel>(new MotherboardModel);
}

// Both EEPROMs start in the erased state, every byte 0xFF.
MotherboardModel::MotherboardModel()
    : m_eeprom(EepromSize, 0xFF)
    , m_moduleEeprom(ModuleEepromSize, 0xFF)
{
}

// Gathers board and chip refusals; when any exist and none were expected, it prints them and
// aborts so the test program fails.
MotherboardModel::~MotherboardModel()
{
    if (m_refusalsExpected)
        return;
    const std::vector<std::string> refused = refusals();
    if (refused.empty())
        return;
    std::fprintf(stderr, "usbemu: the emulated motherboard refused commands:\n");
    for (const std::string &what : refused)
        std::fprintf(stderr, "usbemu:   %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void MotherboardModel::setRefusalsExpected(bool expected)
{
    Lock lock(m_mutex);
    m_refusalsExpected = expected;
}

// ---- the bus -------------------------------------------------------------------

int MotherboardModel::plugIn(const std::string &serialNumber, uint8_t busNumber,
                             uint8_t deviceAddress)
{
    {
        Lock lock(m_mutex);
        // A board already on the bus keeps its id; the new serial, bus and address are ignored.
        if (m_deviceId)
            return m_deviceId;
        // Kept so jumpToBootloader can put the bootloader on the same bus.
        m_busNumber = busNumber;
    }
    DeviceSpec spec;
    spec.vendorId = VendorId;
    spec.productId = ProductId;
    spec.serialNumber = serialNumber;
    spec.busNumber = busNumber;
    spec.deviceAddress = deviceAddress;
    // Not under the lock: the bus may call back into the model.
    const int id = addDevice(spec, shared_from_this());
    // The id is stored only after addDevice returns; until then deviceId() still reads 0.
    Lock lock(m_mutex);
    m_deviceId = id;
    return id;
}

void MotherboardModel::unplug()
{
    int id;
    {
        Lock lock(m_mutex);
        // The id is copied under the lock and removeDevice runs without it.
        id = m_deviceId;
    }
    if (id)
        removeDevice(id);
}

int MotherboardModel::deviceId() const
{
    Lock lock(m_mutex);
    return m_deviceId;
}

int MotherboardModel::bootloaderDeviceId() const
{
    Lock lock(m_mutex);
    return m_bootloaderId;
}

void MotherboardModel::setBootloaderArrives(bool arrives)
{
    Lock lock(m_mutex);
    m_bootloaderArrives = arrives;
}

// Does nothing while the board is not plugged in; the count goes to the bus for the current device
// id.
void MotherboardModel::unplugAfterTransfers(int count)
{
    const int id = deviceId();
    if (id)
        setUnplugAfterTransfers(id, count);
}

void MotherboardModel::afterCommands(int count, std::function<void()> action)
{
    Lock lock(m_mutex);
    // The count is compared with the total in m_commands, not with commands still to come: with 3
    // logged, afterCommands(5) fires after the 5th. clearCommands resets that total.
    m_actionAt = count;
    // -1 makes the count, not a command byte, decide in handleOut.
    m_actionCommand = -1;
    m_action = std::move(action);
}

void MotherboardModel::afterNextCommand(uint8_t command, std::function<void()> action)
{
    Lock lock(m_mutex);
    // m_actionAt is left as it is; while a command byte is set, only that byte triggers the
    // action.
    m_actionCommand = command;
    m_action = std::move(action);
}

void MotherboardModel::removed(Device &device)
{
    Lock lock(m_mutex);
    // Only the board's own removal clears m_deviceId; removing another device, such as the
    // bootloader, leaves it alone.
    if (device.id() == m_deviceId)
        m_deviceId = 0;
    if (EmulatedChip *c = targetChip())
        c->endAccess();
    // Access and SPI close on any removal, so a board plugged in again starts with both closed.
    m_accessOpen = false;
    m_spiOpen = false;
}

void MotherboardModel::jumpToBootloader()
{
    // Runs inside the 0x00 request: the firmware restarts in its DFU
    // bootloader, so the board leaves the bus and the bootloader arrives.
    int id;
    bool arrives;
    uint8_t bus;
    {
        // State is copied under the lock so the bus calls below run without it.
        Lock lock(m_mutex);
        id = m_deviceId;
        arrives = m_bootloaderArrives;
        bus = m_busNumber;
    }
    // With the board already gone, removal is skipped, but the bootloader may still arrive.
    if (id)
        removeDevice(id);
    if (!arrives)
        return;
    DeviceSpec spec;
    spec.vendorId = BootloaderVendorId;
    spec.productId = BootloaderProductId;
    spec.busNumber = bus;
    // The bootloader gets only ids and a bus; its id is what bootloaderDeviceId reports.
    const int bootloader = addDevice(spec);
    Lock lock(m_mutex);
    m_bootloaderId = bootloader;
}

// ---- identity and board state ------------------------------------------------------

void MotherboardModel::setHardwareIds(uint8_t motherboardId, uint8_t moduleId, uint8_t extensionId)
{
    Lock lock(m_mutex);
    m_motherboardId = motherboardId;
    m_moduleId = moduleId;
    m_extensionId = extensionId;
}

void MotherboardModel::setBoardId(uint8_t id)
{
    Lock lock(m_mutex);
    m_boardId = id;
}

uint8_t MotherboardModel::boardId() const
{
    Lock lock(m_mutex);
    return m_boardId;
}

void MotherboardModel::setFirmwareId(int id)
{
    Lock lock(m_mutex);
    m_firmwareId = id;
}

void MotherboardModel::setUniqueSerial(const Bytes &serial)
{
    Lock lock(m_mutex);
    m_uniqueSerial = serial;
}

void MotherboardModel::setResetLevel(bool high)
{
    Lock lock(m_mutex);
    m_resetLevel = high;
}

int MotherboardModel::voltage() const
{
    Lock lock(m_mutex);
    return m_voltage;
}

void MotherboardModel::setVoltage(int tenths)
{
    Lock lock(m_mutex);
    m_voltage = tenths;
}

void MotherboardModel::setVtgMeasure(int raw)
{
    Lock lock(m_mutex);
    // Only 10 bits are kept: 0x4FF becomes 0x0FF.
    m_vtgMeasure = raw & 0x3FF;
}

bool MotherboardModel::vtgOn() const
{
    Lock lock(m_mutex);
    return m_vtgOn;
}

Bytes MotherboardModel::vtgCalibration() const
{
    Lock lock(m_mutex);
    return m_vtgCalibration;
}

int MotherboardModel::trimSteps() const
{
    Lock lock(m_mutex);
    return m_trimSteps;
}

int MotherboardModel::sevenSegmentValue() const
{
    Lock lock(m_mutex);
    return m_sevenSegmentValue;
}

bool MotherboardModel::sevenSegmentFlag() const
{
    Lock lock(m_mutex);
    return m_sevenSegmentFlag;
}

bool MotherboardModel::spareEnabled() const
{
    Lock lock(m_mutex);
    return m_spareEnabled;
}

bool MotherboardModel::spareLevel(int line) const
{
    Lock lock(m_mutex);
    const auto it = m_spareLevels.find(line);
    // A line never set by 0x0D reads low.
    return it != m_spareLevels.end() && it->second;
}

int MotherboardModel::resetCount() const
{
    Lock lock(m_mutex);
    return m_resets;
}

MotherboardModel::ProductionTest MotherboardModel::productionTest(uint8_t command) const
{
    Lock lock(m_mutex);
    const auto it = m_productionTests.find(command);
    // A command never received gives a default test: flag false, value and count 0.
    return it == m_productionTests.end() ? ProductionTest() : it->second;
}

void MotherboardModel::loadEeprom(uint16_t address, const Bytes &data)
{
    Lock lock(m_mutex);
    // Bytes past the 0x1000-byte EEPROM are dropped by storeInto.
    storeInto(m_eeprom, address, data);
}

Bytes MotherboardModel::eeprom(uint16_t address, size_t length) const
{
    Lock lock(m_mutex);
    return sliceOf(m_eeprom, address, length);
}

void MotherboardModel::loadModuleEeprom(uint16_t address, const Bytes &data)
{
    Lock lock(m_mutex);
    storeInto(m_moduleEeprom, address, data);
}

Bytes MotherboardModel::moduleEeprom(uint16_t address, size_t length) const
{
    Lock lock(m_mutex);
    return sliceOf(m_moduleEeprom, address, length);
}

int MotherboardModel::moduleEepromEraseCount() const
{
    Lock lock(m_mutex);
    return m_moduleEepromErases;
}

void MotherboardModel::queueSpiReply(const Bytes &reply)
{
    Lock lock(m_mutex);
    m_spiReplies.push_back(reply);
}

std::vector<MotherboardModel::SpiFrame> MotherboardModel::spiFrames() const
{
    Lock lock(m_mutex);
    return m_spiFrames;
}

bool MotherboardModel::spiIsOpen() const
{
    Lock lock(m_mutex);
    return m_spiOpen;
}

std::vector<MotherboardModel::I2cWrite> MotherboardModel::i2cWrites() const
{
    Lock lock(m_mutex);
    return m_i2cWrites;
}

EmulatedChip &MotherboardModel::chip(int connector)
{
    // Chips are fixed members: the reference stays valid with the model.
    return m_chips.at(size_t(connector));
}

int MotherboardModel::currentTarget() const
{
    Lock lock(m_mutex);
    return m_target;
}

bool MotherboardModel::accessOpen() const
{
    Lock lock(m_mutex);
    return m_accessOpen;
}

int MotherboardModel::ramAddress() const
{
    Lock lock(m_mutex);
    return m_ramAddress;
}

int MotherboardModel::runCount() const
{
    Lock lock(m_mutex);
    return m_runs;
}

std::vector<uint8_t> MotherboardModel::commands() const
{
    Lock lock(m_mutex);
    return m_commands;
}

int MotherboardModel::commandCount(uint8_t command) const
{
    Lock lock(m_mutex);
    // Counts only since the last clearCommands.
    return int(std::count(m_commands.begin(), m_commands.end(), command));
}

void MotherboardModel::clearCommands()
{
    Lock lock(m_mutex);
    // Only the logs are cleared; board state, faults and a pending action stay. Clearing
    // m_commands does shift the count that afterCommands compares with.
    m_commands.clear();
    m_spiFrames.clear();
    m_i2cWrites.clear();
}

void MotherboardModel::setAnswerFault(uint8_t command, AnswerFault fault, int shortLength,
                                      int afterAnswers, int times)
{
    Lock lock(m_mutex);
    // None removes the command's entry; it also removes a delay set by setAnswerDelay.
    if (fault == AnswerFault::None)
        m_faults.erase(command);
    else
        m_faults[command] = {fault, std::max(0, shortLength), std::max(0, afterAnswers), 0,
                             times > 0 ? times : -1};
}

void MotherboardModel::setAnswerDelay(uint8_t command, int delayMs, int afterAnswers, int times)
{
    Lock lock(m_mutex);
    // Replaces any fault already set for the command; shortLength 0 does not matter because Late
    // answers are never cut.
    m_faults[command] = {AnswerFault::Late, 0, std::max(0, afterAnswers), std::max(0, delayMs),
                         times > 0 ? times : -1};
}

std::vector<std::string> MotherboardModel::refusals() const
{
    Lock lock(m_mutex);
    // The board's own refusals come first, then each chip's, prefixed with its connector.
    std::vector<std::string> out = m_refusals;
    for (size_t connector = 0; connector < m_chips.size(); ++connector) {
        for (const std::string &what : m_chips[connector].refusals())
            out.push_back("chip " + std::to_string(connector) + ": " + what);
    }
    return out;
}

void MotherboardModel::clearAnswerFaults()
{
    Lock lock(m_mutex);
    m_faults.clear();
}

// ---- the protocol ---------------------------------------------------------------------

void MotherboardModel::answer(Device &device, uint8_t command, Bytes data)
{
    // No lock here: answer runs inside handleCommand, which holds it. With afterAnswers 2 and
    // times 1, answers 1 and 2 pass whole (passLeft 2, 1, 0), answer 3 is hit (timesLeft 1 to 0),
    // and answer 4 on passes again.
    auto it = m_faults.find(command);
    if (it != m_faults.end() && it->second.passLeft > 0) {
        --it->second.passLeft;
        it = m_faults.end();
    } else if (it != m_faults.end() && it->second.timesLeft == 0) {
        it = m_faults.end();
    } else if (it != m_faults.end() && it->second.timesLeft > 0) {
        --it->second.timesLeft;
    }
    // An empty answer with no fault applying queues nothing, such as an SPI frame with read length
    // 0.
    if (it == m_faults.end() && data.empty())
        return;     // nothing asked, nothing answered
    int delayMs = 0;
    if (it != m_faults.end()) {
        if (it->second.fault == AnswerFault::NoAnswer)
            return;
        if (it->second.fault == AnswerFault::Late)
            delayMs = it->second.delayMs;
        else if (data.size() > size_t(it->second.shortLength))
            data.resize(size_t(it->second.shortLength));
    }
    device.queueIn(data, inEndpoint, delayMs);
}

EmulatedChip *MotherboardModel::targetChip()
{
    // Null unless access is open and the target lies in 0..2; readers use this, so a closed chip
    // reads 0xFF.
    if (!m_accessOpen || m_target < 0 || m_target >= ConnectorCount)
        return nullptr;
    return &m_chips[size_t(m_target)];
}

EmulatedChip *MotherboardModel::writeChip(uint8_t command)
{
    // Unlike targetChip, this ignores m_accessOpen. Only a target outside 0..2, such as 0x10 with
    // byte 5, is logged as a board refusal, and the write is dropped.
    if (m_target < 0 || m_target >= ConnectorCount) {
        char what[48];
        std::snprintf(what, sizeof what, "board: command 0x%02x without a target", command);
        m_refusals.push_back(what);
        return nullptr;
    }
    return &m_chips[size_t(m_target)];
}

bool MotherboardModel::handleOut(Device &device, uint8_t endpoint, const Bytes &data)
{
    // Empty transfers and other endpoints are acknowledged without being logged, so they never
    // count toward afterCommands.
    if (endpoint != outEndpoint || data.empty())
        return true;
    // handleCommand takes the lock itself; the action check comes after, so the command is already
    // in m_commands when it is tested.
    const bool handled = handleCommand(device, data);
    std::function<void()> action;
    {
        Lock lock(m_mutex);
        // With a command byte set, only that byte is due; otherwise, for example, afterCommands(5)
        // becomes due once five commands are logged.
        const bool due = m_actionCommand >= 0 ? data[0] == m_actionCommand
                                              : int(m_commands.size()) >= m_actionAt;
        if (m_action && due) {
            // Taken out and cleared under the lock so it runs once, and run without the lock so it
            // can call back into this model or the bus.
            action = std::move(m_action);
            m_action = nullptr;
        }
    }
    if (action)
        action();
    // False only when a chip refused a record write or read.
    return handled;
}

bool MotherboardModel::handleCommand(Device &device, const Bytes &data)
{
    const uint8_t command = data[0];
    // 0x00 is handled before the main lock, which is held only to log it, because jumpToBootloader
    // removes and adds devices with the lock released.
    if (command == 0x00) {
        {
            Lock lock(m_mutex);
            m_commands.push_back(command);
        }
        jumpToBootloader();
        return true;
    }

    // Held for the rest of the command, including answer() and every chip call.
    Lock lock(m_mutex);
    m_commands.push_back(command);
    const size_t size = data.size();
    // Missing bytes read 0, so a truncated request acts on zeros and never reads past the end: a
    // lone 0x10 selects target 0.
    auto byteAt = [&](size_t i) -> uint8_t { return i < size ? data[i] : 0; };
    // A chip behind a closed access (or no chip at all) floats: reads 0xFF.
    EmulatedChip *chip = targetChip();

    switch (command) {
    case 0x01:  // reset line of the chips
        ++m_resets;
        // Resets the chips on every connector, not just the target.
        for (EmulatedChip &c : m_chips)
            c.reset();
        break;
    case 0x03:
        answer(device, command, {m_motherboardId, m_moduleId, m_extensionId});
        break;
    case 0x05:
        m_sevenSegmentValue = byteAt(1);
        m_sevenSegmentFlag = byteAt(2) != 0;
        break;
    case 0x06:
        // A request without the id byte leaves the id unchanged.
        if (size >= 2)
            m_boardId = data[1];
        break;
    case 0x07:
        answer(device, command, {m_boardId, 0x00});
        break;
    case 0x08:
        if (size >= 2)
            m_voltage = data[1];
        break;
    case 0x09:
        // The 10-bit measurement is split as high 8 bits, then the low 2 in bits 7..6: 0x2AD gives
        // 0xAB, 0x40.
        answer(device, command, {uint8_t(m_voltage), uint8_t(m_vtgMeasure >> 2),
                                 uint8_t((m_vtgMeasure & 0x3) << 6)});
        break;
    case 0x0A:      // SPI master: n, m, n bytes
    case 0x43: {    // SPI write/read: n, n bytes
        SpiFrame frame;
        frame.command = command;
        frame.time = std::chrono::steady_clock::now();
        // The top bit of the length is cleared: 0x85 means 5. 0x0A sends from byte 3 and reads
        // byte 2's length; 0x43 sends from byte 2 and reads as many bytes as it sent.
        const size_t n = byteAt(1) & 0x7F;
        const size_t first = command == 0x0A ? 3 : 2;
        frame.sent = tail(data, first, n);
        frame.readLength = command == 0x0A ? (byteAt(2) & 0x7F) : int(n);
        Bytes reply;
        // Takes the oldest scripted reply; without one, the reply is all 0xFF.
        if (!m_spiReplies.empty()) {
            reply = m_spiReplies.front();
            m_spiReplies.erase(m_spiReplies.begin());
        }
        // A reply {0x12} for a 3-byte read becomes 0x12 0xFF 0xFF; a longer one is cut.
        reply.resize(size_t(frame.readLength), 0xFF);
        frame.answered = reply;
        m_spiFrames.push_back(frame);
        answer(device, command, reply);
        break;
    }
    case 0x0C:
        // Address in byte 1, length in byte 2, data from byte 3, cut to what arrived.
        m_i2cWrites.push_back({byteAt(1), tail(data, 3, byteAt(2))});
        break;
    case 0x0D:
        // Byte 2 picks the line, byte 1 its level.
        m_spareLevels[byteAt(2)] = byteAt(1) != 0;
        break;
    case 0x0E:
        m_spareEnabled = byteAt(1) != 0;
        break;
    case 0x0F:  // 0x0F 0x0F 0x0F high low
        // Kept for 0x3F and 0x40, which never advance it.
        if (size >= 5)
            m_ramAddress = address16(data, 3);
        break;
    case 0x10:
        // Selects without opening access: write commands reach the chip through writeChip, reads
        // still float.
        m_target = byteAt(1);
        break;
    case 0x11:
        // Opening another connector's access leaves the first one's chip
        // write-enabled no longer.
        if (EmulatedChip *c = targetChip())
            c->endAccess();
        // The new target is stored even outside 0..2; access then reads open while targetChip
        // stays null.
        m_target = byteAt(1);
        m_accessOpen = true;
        if (EmulatedChip *c = targetChip())
            c->beginAccess();
        break;
    case 0x12:
        if (EmulatedChip *c = targetChip())
            c->endAccess();
        m_accessOpen = false;
        break;
    case 0x13:
        if (EmulatedChip *c = writeChip(command))
            c->eraseChip();
        break;
    case 0x14:
        if (EmulatedChip *c = writeChip(command))
            c->erasePage(byteAt(1));
        break;
    case 0x15:
        if (EmulatedChip *c = writeChip(command))
            c->writeStatus(byteAt(1));
        break;
    case 0x16:
        // Uses the chip from before the switch, so a closed access answers 0xFF.
        answer(device, command, {chip ? chip->readStatus() : uint8_t(0xFF)});
        break;
    case 0x2C:  // length, address high, address low, data
        if (size >= 4) {
            EmulatedChip *c = writeChip(command);
            // Length in byte 1, address in bytes 2-3, data from byte 4. A refused record returns
            // false from handleOut.
            if (c && !c->writeRecord(address16(data, 2), tail(data, 4, data[1])))
                return false;
        }
        break;
    case 0x2D: {    // length, address high, address low
        const size_t n = byteAt(1);
        Bytes out(n, 0xFF);
        // A request shorter than 4 bytes, or no open chip, still answers n bytes of 0xFF.
        if (chip && size >= 4 && !chip->readRecord(address16(data, 2), n, &out))
            return false;
        answer(device, command, out);
        break;
    }
    case 0x2F:
        // Any nonzero byte steps up, zero steps down.
        m_trimSteps += byteAt(1) ? 1 : -1;
        break;
    case 0x30:
        // Everything after the command byte; a count of size is clamped to what remains.
        m_vtgCalibration = tail(data, 1, size);
        break;
    case 0x31:  // address high, address low, n, data
        if (size >= 4)
            storeInto(m_eeprom, address16(data, 1), tail(data, 4, data[3]));
        break;
    case 0x32:
        if (size >= 4)
            answer(device, command, sliceOf(m_eeprom, address16(data, 1), data[3]));
        break;
    case 0x33:
    case 0x34:
    case 0x35: {
        // The entry is created on first use; count rises with each request, and 0x35 stores value
        // 0 whatever byte 2 holds.
        ProductionTest &test = m_productionTests[command];
        test.flag = byteAt(1) != 0;
        test.value = command == 0x35 ? 0 : byteAt(2);
        ++test.count;
        break;
    }
    case 0x36:
        // Only the low 16 bits of the firmware id are sent.
        answer(device, command, {uint8_t(m_firmwareId >> 8), uint8_t(m_firmwareId)});
        break;
    case 0x37:
        answer(device, command, {uint8_t(m_resetLevel ? 1 : 0)});
        break;
    case 0x3E: {
        Bytes serial = m_uniqueSerial;
        // Zero-padded or cut to 10 bytes.
        serial.resize(10, 0x00);
        answer(device, command, serial);
        break;
    }
    case 0x3F:  // length, data; address from 0x0F
        if (chip)
            chip->writeRam(uint16_t(m_ramAddress), tail(data, 2, byteAt(1)));
        break;
    case 0x40: {
        const size_t n = byteAt(1);
        // n comes from byte 1; with access closed the answer is n bytes of 0xFF.
        answer(device, command, chip ? chip->readRam(uint16_t(m_ramAddress), n) : Bytes(n, 0xFF));
        break;
    }
    case 0x41:  // 0x8C 0x01: start the code in RAM
        // Only with access open and both bytes 0x8C 0x01 does the chip run and m_runs rise;
        // anything else is ignored.
        if (chip && byteAt(1) == 0x8C && byteAt(2) == 0x01) {
            chip->run();
            ++m_runs;
        }
        break;
    case 0x42:
        m_vtgOn = byteAt(1) != 0;
        break;
    case 0x44:
        m_spiOpen = true;
        break;
    case 0x45:
        m_spiOpen = false;
        break;
    case 0x4E:
        answer(device, command, {uint8_t(m_firmwareId >> 8), uint8_t(m_firmwareId), 0x00, 0x00});
        break;
    case 0x5B:
        // Erases the whole module EEPROM to 0xFF and counts the erase.
        std::fill(m_moduleEeprom.begin(), m_moduleEeprom.end(), 0xFF);
        ++m_moduleEepromErases;
        break;
    case 0x5C:  // address high, address low, length, data
        if (size >= 4)
            storeInto(m_moduleEeprom, address16(data, 1), tail(data, 4, data[3]));
        break;
    case 0x5D:
        if (size >= 4)
            answer(device, command, sliceOf(m_moduleEeprom, address16(data, 1), data[3]));
        break;
    default:    // unknown commands are swallowed, as by the firmware
        break;
    }
    return true;
}

} // namespace usbemu
