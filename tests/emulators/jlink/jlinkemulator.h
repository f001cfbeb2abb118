#pragma once

// Control interface of the stand-in Segger J-Link library.
//
// The stand-in is a test-only shared library named like the real one
// (libjlinkarm.so). It exports the JLINKARM_ functions the board library
// resolves and emulates J-Link probes on USB, each with a target whose
// memory is a sparse little-endian byte map (unset bytes read 0).
//
// Tests never link it: the board library loads it at run time from the test
// program's folder, and jlinkemu::attach() reaches the same loaded copy.

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace jlinkemu {

// Words of a QenC4 chip's factory and user information registers that
// loadQenC4Registers() sets.
struct QenC4Registers
{
    uint32_t codePageSize = 0x400;          // FICR.CODEPAGESIZE  0x10000010
    uint32_t codeSize = 0x100;              // FICR.CODESIZE      0x10000014
    uint32_t factoryClenr0 = 0xFFFFFFFF;    // FICR.CLENR0        0x10000028
    uint32_t ppfc = 0xFFFFFFFF;             // FICR.PPFC          0x1000002C
    uint32_t configId = 0xFFFF004A;         // FICR.CONFIGID      0x1000005C
    uint32_t deviceId0 = 0x5EC0C4A1;        // FICR.DEVICEID0     0x10000060
    uint32_t userClenr0 = 0xFFFFFFFF;       // UICR.CLENR0        0x10001000
    uint32_t rbpconf = 0xFFFFFFFF;          // UICR.RBPCONF       0x10001004
    uint32_t firmwareId = 0xFFFFFFFF;       // UICR.FWID          0x10001010
};

class Control
{
public:
    virtual ~Control() = default;

    // Removes every probe, closes the session, clears the call log.
    virtual void reset() = 0;

    // ---- probes ---------------------------------------------------------------
    virtual void addProbe(uint32_t serialNumber, bool targetConnected = true) = 0;
    virtual void removeProbe(uint32_t serialNumber) = 0;
    virtual std::vector<uint32_t> probeSerialNumbers() = 0;
    virtual void setTargetConnected(uint32_t serialNumber, bool connected) = 0;

    // ---- target memory --------------------------------------------------------
    virtual void setWord(uint32_t serialNumber, uint32_t address, uint32_t value) = 0;
    virtual uint32_t word(uint32_t serialNumber, uint32_t address) = 0;
    // Also makes the target a QenC4 chip with a memory controller (NVMC at
    // 0x4001E000: READY reads 1; CONFIG 1 lets flash and UICR take writes,
    // CONFIG 2 lets ERASEPAGE, ERASEALL and ERASEUICR set bytes to 0xFF).
    virtual void loadQenC4Registers(uint32_t serialNumber, const QenC4Registers &registers = QenC4Registers()) = 0;

    // ---- session state ----------------------------------------------------------
    virtual bool isOpen() = 0;
    virtual uint32_t openProbe() = 0;           // serial number of the open probe, 0: none
    virtual bool isHalted() = 0;
    virtual std::string deviceName() = 0;       // from the last "device=" command
    virtual int targetInterface() = 0;          // from the last TIF_Select, -1: none
    virtual unsigned speed() = 0;

    // ---- observation --------------------------------------------------------------
    // One text per JLINKARM_ call: the function name, then its arguments
    // separated by single spaces (addresses and counts of memory reads in
    // hexadecimal with "0x", other numbers in decimal).
    virtual std::vector<std::string> calls() = 0;
    virtual void clearCalls() = 0;
    // Whether this variant exports every function.
    virtual bool isComplete() = 0;
};

inline Control *attach(const std::string &path)
{
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    using Entry = Control *(*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "jlinkemu_control"));
    return entry ? entry() : nullptr;
}

} // namespace jlinkemu
