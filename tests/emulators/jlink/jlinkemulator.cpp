// Stand-in for Segger's J-Link library: the JLINKARM_ functions the board
// library resolves, over emulated probes. See jlinkemulator.h.

#include "jlinkemulator.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

// Serves the exported JLINKARM_ entry points, marked with JL_EXPORT for C linkage and default
// visibility, from one process-wide Emulator that holds the emulated probes, the single open
// session and a call log, and hands tests the same object as a Control through jlinkemu_control.
// Each entry point starts with ENTER, which records the call and holds the mutex for the rest of
// the function, so failing calls are logged too. Target calls succeed only after Open while the
// opened probe still exists and its target answers. On a QenC4 target, word writes go through
// nvmcWrite and byte writes through the same config rule.
#define JL_EXPORT extern "C" __attribute__((visibility("default")))

using namespace jlinkemu;

namespace {

// The library's emulator connection record, 264 bytes.
struct EmulatorRecord
{
    // Filled by JLINKARM_EMU_GetList into the caller's table, so the field order and the 264-byte
    // size set by the static_assert must not change; callers step through the table by this size.
    uint32_t serialNumber;
    uint32_t connection;
    uint32_t usbAddress;
    uint8_t ipAddress[16];
    int32_t time;
    uint64_t timeMicroseconds;
    uint32_t hardwareVersion;
    uint8_t macAddress[6];
    char product[32];
    char nickName[32];
    char firmware[112];
    uint8_t isDHCPAssignedIP;
    uint8_t isDHCPAssignedIPIsValid;
    uint8_t numIPConnections;
    uint8_t numIPConnectionsIsValid;
    // Brings the fields, 230 bytes, up to the 264-byte record.
    uint8_t padding[34];
};
static_assert(sizeof(EmulatorRecord) == 264, "record size");

struct Probe
{
    uint32_t serial = 0;
    // Whether the probe's target answers; false makes target() return null, so every memory, halt
    // and reset call fails while the probe itself still opens.
    bool target = true;
    // Sparse per-address bytes: byteAt reads an absent address as 0, and erase stores explicit
    // 0xFF bytes.
    std::map<uint32_t, uint8_t> memory;
    // A QenC4 target (loadQenC4Registers) has a non-volatile memory
    // controller: flash and UICR change only through it.
    bool qenc4 = false;
    // Low two bits of the last word written to NvmcConfig: NvmcConfigWrite lets non-volatile bytes
    // change, NvmcConfigErase arms the erase registers, and any other value blocks both.
    uint32_t nvmcConfig = 0;
};

// The QenC4's non-volatile memory controller and information registers.
constexpr uint32_t NvmcReady = 0x4001E400;
constexpr uint32_t NvmcConfig = 0x4001E504;
constexpr uint32_t NvmcErasePage = 0x4001E508;
constexpr uint32_t NvmcEraseAll = 0x4001E50C;
constexpr uint32_t NvmcEraseUicr = 0x4001E514;
constexpr uint32_t NvmcConfigWrite = 1;
constexpr uint32_t NvmcConfigErase = 2;
constexpr uint32_t FicrCodePageSize = 0x10000010;
constexpr uint32_t FicrCodeSize = 0x10000014;
constexpr uint32_t UicrBase = 0x10001000;
constexpr uint32_t UicrSize = 0x400;

// Formats the addresses and values in the call log, for example 4096 as "0x1000" and 0 as "0x0";
// the 16-byte buffer holds the longest text "0xffffffff".
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

class Emulator : public Control
{
public:
    std::recursive_mutex mutex;
    std::vector<Probe> probes;
    std::vector<std::string> log;
    // Set by any SelectByUSBSN, even a failed one, so a later Open uses the selection instead of
    // the first probe until reset() clears it.
    bool selectionMade = false;
    uint32_t selected = 0;
    bool selectionValid = false;
    // Serial number chosen by Open; it is kept after Close, but openProbe() and target() check
    // `open` first.
    uint32_t opened = 0;
    bool open = false;
    bool halted = false;
    std::string device;
    int interface = -1;
    unsigned kHz = 0;

    // Returns the first probe with that serial; addProbe does not refuse duplicates, while
    // removeProbe drops them all.
    Probe *find(uint32_t serial)
    {
        for (Probe &probe : probes) {
            if (probe.serial == serial)
                return &probe;
        }
        return nullptr;
    }

    // The probe of the open session when its target answers.
    Probe *target()
    {
        // Null in three cases: no session, the opened probe removed since Open, or its target
        // disconnected.
        if (!open)
            return nullptr;
        Probe *probe = find(opened);
        return probe && probe->target ? probe : nullptr;
    }

    uint8_t byteAt(Probe &probe, uint32_t address)
    {
        auto it = probe.memory.find(address);
        return it == probe.memory.end() ? 0 : it->second;
    }

    uint32_t wordAt(Probe &probe, uint32_t address)
    {
        // Little-endian assembly: bytes 0x78, 0x56, 0x34, 0x12 at address..address+3 give
        // 0x12345678; unset bytes add 0.
        return uint32_t(byteAt(probe, address)) | uint32_t(byteAt(probe, address + 1)) << 8
               | uint32_t(byteAt(probe, address + 2)) << 16 | uint32_t(byteAt(probe, address + 3)) << 24;
    }

    void putWord(Probe &probe, uint32_t address, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            probe.memory[address + uint32_t(i)] = uint8_t(value >> (8 * i));
    }

    uint32_t flashSize(Probe &probe)
    {
        // FICR page size times page count; with the QenC4Registers defaults 0x400 * 0x100 =
        // 0x40000 bytes. Before loadQenC4Registers both words read 0, so the flash size is 0.
        return wordAt(probe, FicrCodePageSize) * wordAt(probe, FicrCodeSize);
    }

    bool isNonVolatile(Probe &probe, uint32_t address)
    {
        // Flash is [0, flashSize) and UICR is [0x10001000, 0x10001400); these are the addresses
        // the controller guards.
        return address < flashSize(probe) || (address >= UicrBase && address < UicrBase + UicrSize);
    }

    void erase(Probe &probe, uint32_t first, uint32_t size)
    {
        for (uint32_t i = 0; i < size; ++i)
            probe.memory[first + i] = 0xFF;
    }

    // A word written to a QenC4 target; false when the controller ignores it.
    bool nvmcWrite(Probe &probe, uint32_t address, uint32_t value)
    {
        // Read on every call, because ErasePage needs the page size both for its alignment check
        // and for how many bytes to erase.
        const uint32_t pageSize = wordAt(probe, FicrCodePageSize);
        switch (address) {
        case NvmcConfig:
            // The register's word is still stored by the caller, since this case returns true;
            // only the masked value governs writes, for example 5 acts as 1.
            probe.nvmcConfig = value & 3;
            return true;
        case NvmcErasePage:
            // A page erase needs erase mode, a nonzero page size (which also keeps the modulo from
            // dividing by zero), a page-aligned address and that address inside flash; with page
            // size 0x400, 0x800 erases 0x800..0xBFF while 0x801 does nothing.
            if (probe.nvmcConfig == NvmcConfigErase && pageSize && value % pageSize == 0
                && value < flashSize(probe))
                erase(probe, value, pageSize);
            // Trigger registers return false so the word written to them is never stored in
            // memory.
            return false;
        case NvmcEraseAll:
            // Erase-all clears both flash and UICR, but only when the written value is exactly 1
            // in erase mode.
            if (probe.nvmcConfig == NvmcConfigErase && value == 1) {
                erase(probe, 0, flashSize(probe));
                erase(probe, UicrBase, UicrSize);
            }
            return false;
        case NvmcEraseUicr:
            if (probe.nvmcConfig == NvmcConfigErase && value == 1)
                erase(probe, UicrBase, UicrSize);
            return false;
        case NvmcReady:
            // Writes to READY are dropped, so it keeps reading the 1 that loadQenC4Registers
            // stored.
            return false;
        default:
            // Volatile addresses always take the word; flash and UICR take it only in write mode.
            // Only the first address is checked, for the whole word.
            return !isNonVolatile(probe, address) || probe.nvmcConfig == NvmcConfigWrite;
        }
    }

    void reset() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        probes.clear();
        log.clear();
        // Clearing selectionMade means the next Open takes the first probe again rather than a
        // stale selection.
        selectionMade = selectionValid = open = halted = false;
        selected = opened = 0;
        device.clear();
        interface = -1;
        kHz = 0;
    }

    void addProbe(uint32_t serialNumber, bool targetConnected) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        Probe probe;
        probe.serial = serialNumber;
        probe.target = targetConnected;
        probes.push_back(probe);
    }

    void removeProbe(uint32_t serialNumber) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        probes.erase(std::remove_if(probes.begin(), probes.end(),
                                    [&](const Probe &p) { return p.serial == serialNumber; }),
                     probes.end());
    }

    std::vector<uint32_t> probeSerialNumbers() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        std::vector<uint32_t> serials;
        for (const Probe &probe : probes)
            serials.push_back(probe.serial);
        return serials;
    }

    void setTargetConnected(uint32_t serialNumber, bool connected) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (Probe *probe = find(serialNumber))
            probe->target = connected;
    }

    // Writes directly through putWord, skipping the memory controller, so tests can preset flash
    // and UICR of a QenC4 target.
    void setWord(uint32_t serialNumber, uint32_t address, uint32_t value) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (Probe *probe = find(serialNumber))
            putWord(*probe, address, value);
    }

    uint32_t word(uint32_t serialNumber, uint32_t address) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        Probe *probe = find(serialNumber);
        return probe ? wordAt(*probe, address) : 0;
    }

    void loadQenC4Registers(uint32_t serialNumber, const QenC4Registers &r) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        Probe *probe = find(serialNumber);
        if (!probe)
            return;
        // The FICR addresses are the same as FicrCodePageSize and FicrCodeSize, so these words set
        // flashSize; UICR words go in directly, as putWord ignores the controller.
        putWord(*probe, 0x10000010, r.codePageSize);
        putWord(*probe, 0x10000014, r.codeSize);
        putWord(*probe, 0x10000028, r.factoryClenr0);
        putWord(*probe, 0x1000002C, r.ppfc);
        putWord(*probe, 0x1000005C, r.configId);
        putWord(*probe, 0x10000060, r.deviceId0);
        putWord(*probe, 0x10001000, r.userClenr0);
        putWord(*probe, 0x10001004, r.rbpconf);
        putWord(*probe, 0x10001010, r.firmwareId);
        // The memory controller is always ready: its work ends at once.
        probe->qenc4 = true;
        putWord(*probe, NvmcReady, 1);
    }

    bool isOpen() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return open;
    }
    uint32_t openProbe() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return open ? opened : 0;
    }
    bool isHalted() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return halted;
    }
    std::string deviceName() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return device;
    }
    int targetInterface() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return interface;
    }
    unsigned speed() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return kHz;
    }
    std::vector<std::string> calls() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return log;
    }
    void clearCalls() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        log.clear();
    }
    bool isComplete() override
    {
#ifdef JLINKEMU_WITHOUT_WRITEMEM
        // Built without JLINKARM_WriteMem, the export below is compiled out and this reports the
        // variant as incomplete.
        return false;
#else
        return true;
#endif
    }
};

Emulator &emulator()
{
    // Created on first use; the static initialisation runs once even across threads, and the
    // object is never deleted, so later calls during process exit still reach it.
    static Emulator *instance = new Emulator;
    return *instance;
}

} // namespace

JL_EXPORT Control *jlinkemu_control()
{
    // The C-linkage symbol that jlinkemu::attach() resolves with dlsym to reach this loaded copy's
    // emulator.
    return &emulator();
}

// Declares `e` and a lock in the caller's scope, so the mutex stays held until the function
// returns; the log entry is pushed before any checks.
#define ENTER(text)                                               \
    Emulator &e = emulator();                                     \
    std::lock_guard<std::recursive_mutex> lock(e.mutex);          \
    e.log.push_back(text)

JL_EXPORT const char *JLINKARM_Open()
{
    ENTER("JLINKARM_Open");
    uint32_t serial = 0;
    // A selection for a serial that was never present, or whose probe was removed since, makes
    // Open fail with the library's USB message instead of falling back.
    if (e.selectionMade) {
        if (!e.selectionValid || !e.find(e.selected))
            return "Cannot connect to J-Link via USB.";
        serial = e.selected;
    } else {
        if (e.probes.empty())
            return "No J-Link found.";
        serial = e.probes.front().serial;
    }
    // The target is not checked here: a probe without a target still opens, and only later target
    // calls fail. A second Open just replaces the session.
    e.open = true;
    e.opened = serial;
    // Null means success; otherwise the returned text is the error.
    return nullptr;
}

JL_EXPORT void JLINKARM_Close()
{
    ENTER("JLINKARM_Close");
    e.open = false;
    // Closing also clears the halted state, so a new session starts with a running core.
    e.halted = false;
}

JL_EXPORT char JLINKARM_IsConnected()
{
    ENTER("JLINKARM_IsConnected");
    return e.target() ? 1 : 0;
}

JL_EXPORT int JLINKARM_EMU_SelectByUSBSN(uint32_t serialNumber)
{
    ENTER("JLINKARM_EMU_SelectByUSBSN " + std::to_string(serialNumber));
    e.selectionMade = true;
    e.selected = serialNumber;
    // The answer is the probe's index in `probes`, or -1 when absent; the serial is remembered
    // either way.
    for (size_t i = 0; i < e.probes.size(); ++i) {
        if (e.probes[i].serial == serialNumber) {
            e.selectionValid = true;
            return int(i);
        }
    }
    e.selectionValid = false;
    return -1;
}

JL_EXPORT int JLINKARM_EMU_GetList(int hostInterfaces, EmulatorRecord *table, int maximum)
{
    ENTER("JLINKARM_EMU_GetList " + std::to_string(hostInterfaces) + " " + std::to_string(maximum));
    // Records are produced only when bit 0 of hostInterfaces is set; otherwise the count is 0.
    if (!(hostInterfaces & 1))
        return 0;
    const int count = int(e.probes.size());
    // Fills min(count, maximum) records and none when the table is null or maximum is 0 or less:
    // with 3 probes and maximum 2, two records are written and 3 is returned.
    for (int i = 0; table && i < std::min(count, maximum); ++i) {
        EmulatorRecord &record = table[i];
        // Zeroing first leaves every unset field and the padding 0 and terminates the copied
        // texts, which fit their fields.
        std::memset(&record, 0, sizeof record);
        record.serialNumber = e.probes[size_t(i)].serial;
        record.connection = 1;
        record.usbAddress = uint32_t(i);
        // Per-index values keep the times different from probe to probe.
        record.time = 1000 + i;
        record.timeMicroseconds = 2000 + uint64_t(i);
        record.hardwareVersion = 80000;
        std::strcpy(record.product, "J-Link stand-in");
        std::strcpy(record.firmware, "stand-in firmware");
        record.numIPConnections = 0;
    }
    // Like the library: the number of probes, even beyond `maximum`.
    return count;
}

JL_EXPORT int JLINKARM_TIF_Select(int targetInterface)
{
    ENTER("JLINKARM_TIF_Select " + std::to_string(targetInterface));
    // Without an open session the interface stays as it was and -1 is returned.
    if (!e.open)
        return -1;
    e.interface = targetInterface;
    return 0;
}

JL_EXPORT void JLINKARM_SetSpeed(uint32_t kHz)
{
    ENTER("JLINKARM_SetSpeed " + std::to_string(kHz));
    // Stored even without a session; speed() reports the last value.
    e.kHz = kHz;
}

JL_EXPORT int JLINKARM_ExecCommand(const char *command, char *error, int errorSize)
{
    ENTER(std::string("JLINKARM_ExecCommand ") + (command ? command : ""));
    // The error buffer is emptied first, so callers see an empty text even when the command is
    // refused.
    if (error && errorSize > 0)
        error[0] = 0;
    const std::string text = command ? command : "";
    // rfind at position 0 is a prefix test: "device=XYZ" sets the device to "XYZ", and any other
    // command, including an empty or null one, returns -1.
    if (text.rfind("device=", 0) == 0) {
        e.device = text.substr(7);
        return 0;
    }
    return -1;
}

JL_EXPORT char JLINKARM_Halt()
{
    ENTER("JLINKARM_Halt");
    // Returns 1 on failure and 0 on success, the reverse of the other calls.
    if (!e.target())
        return 1;
    e.halted = true;
    return 0;
}

JL_EXPORT signed char JLINKARM_IsHalted()
{
    ENTER("JLINKARM_IsHalted");
    // -1 means no answering target; otherwise 1 or 0 from the flag set by Halt and cleared by Go
    // or Close.
    if (!e.target())
        return -1;
    return e.halted ? 1 : 0;
}

JL_EXPORT void JLINKARM_Go()
{
    ENTER("JLINKARM_Go");
    // Clears the flag even when no target answers.
    e.halted = false;
}

JL_EXPORT int JLINKARM_Reset()
{
    ENTER("JLINKARM_Reset");
    // Only the result depends on the target; memory and the halted flag are left as they are.
    return e.target() ? 0 : -1;
}

JL_EXPORT void JLINKARM_SetResetDelay(int milliseconds)
{
    // Logged only; no state depends on it.
    ENTER("JLINKARM_SetResetDelay " + std::to_string(milliseconds));
}

JL_EXPORT void JLINKARM_BeginDownload(uint32_t flags)
{
    ENTER("JLINKARM_BeginDownload " + std::to_string(flags));
}

JL_EXPORT int JLINKARM_EndDownload()
{
    ENTER("JLINKARM_EndDownload");
    return 0;
}

JL_EXPORT int JLINKARM_ReadMemU8(uint32_t address, uint32_t count, uint8_t *data, uint8_t *status)
{
    ENTER("JLINKARM_ReadMemU8 " + hex(address) + " " + hex(count));
    Probe *probe = e.target();
    if (!probe || !data)
        return -1;
    // No range checks: the address wraps at 32 bits and unset bytes read 0, so every item succeeds
    // and its status is 0.
    for (uint32_t i = 0; i < count; ++i) {
        data[i] = e.byteAt(*probe, address + i);
        if (status)
            status[i] = 0;
    }
    return int(count);
}

JL_EXPORT int JLINKARM_ReadMemU16(uint32_t address, uint32_t count, uint16_t *data, uint8_t *status)
{
    ENTER("JLINKARM_ReadMemU16 " + hex(address) + " " + hex(count));
    Probe *probe = e.target();
    if (!probe || !data)
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = address + 2 * i;
        // Little-endian per item: bytes 0x34 at `at` and 0x12 at `at + 1` read as 0x1234.
        data[i] = uint16_t(e.byteAt(*probe, at) | e.byteAt(*probe, at + 1) << 8);
        if (status)
            status[i] = 0;
    }
    return int(count);
}

JL_EXPORT int JLINKARM_ReadMemU32(uint32_t address, uint32_t count, uint32_t *data, uint8_t *status)
{
    ENTER("JLINKARM_ReadMemU32 " + hex(address) + " " + hex(count));
    Probe *probe = e.target();
    if (!probe || !data)
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        data[i] = e.wordAt(*probe, address + 4 * i);
        if (status)
            status[i] = 0;
    }
    return int(count);
}

JL_EXPORT int JLINKARM_WriteU32(uint32_t address, uint32_t value)
{
    ENTER("JLINKARM_WriteU32 " + hex(address) + " " + hex(value));
    Probe *probe = e.target();
    if (!probe)
        return -1;
    // On a QenC4 target nvmcWrite decides; a refused word is dropped but 0 is still returned.
    if (!probe->qenc4 || e.nvmcWrite(*probe, address, value))
        e.putWord(*probe, address, value);
    return 0;
}

#ifndef JLINKEMU_WITHOUT_WRITEMEM
JL_EXPORT int JLINKARM_WriteMem(uint32_t address, uint32_t count, const void *data)
{
    ENTER("JLINKARM_WriteMem " + hex(address) + " " + hex(count));
    Probe *probe = e.target();
    if (!probe || !data)
        return -1;
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (uint32_t i = 0; i < count; ++i) {
        // The non-volatile memory of a QenC4 target takes bytes only while
        // its controller is set to write.
        if (!probe->qenc4 || !e.isNonVolatile(*probe, address + i)
            || probe->nvmcConfig == NvmcConfigWrite)
            probe->memory[address + i] = bytes[i];
    }
    return int(count);
}
#endif
