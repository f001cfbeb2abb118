#pragma once

// Control interface of the stand-in FTDI D2XX driver library.
//
// The stand-in is a test-only shared library named like the real driver
// (libftd2xx.so). It exports the FT_ functions the board library calls and
// emulates a list of FTDI devices, each an MPSSE engine whose SPI lines can
// carry an emulated SPI flash chip (the chip behind the Vireo master board's
// programming connector).
//
// Tests never link the stand-in: the board library loads it at run time from
// the test program's folder exactly as it would load the real driver. A test
// reaches the same loaded copy through ftd2xxemu::attach(), which opens the
// file by its path and asks it for its Control object.
//
// Like the Linux driver, the stand-in lists and opens devices of its own
// products only (FTDI's vendor id with the products in DriverProducts),
// until FT_SetVIDPID names another pair: from then on the devices of that
// one pair too, until the next FT_SetVIDPID.
//
// All operations are thread-safe. A command hook runs inside the driver call
// that sent the command and may call back into the Control object.

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ftd2xxemu {

using Bytes = std::vector<uint8_t>;

constexpr int FtdiVendorId = 0x0403;
// The products the driver knows without being told.
constexpr int DriverProducts[] = {0x6001, 0x6006, 0x6010, 0x6011, 0x6014, 0x6015};
// The dual-channel cable (FT2232), one of them.
constexpr int DefaultProductId = 0x6010;

// Status codes the stand-in answers.
enum Status : unsigned {
    Ok = 0,
    InvalidHandle = 1,
    DeviceNotFound = 2,
    DeviceNotOpened = 3,
    IoError = 4,
    InvalidParameter = 6
};

// One FT_SetBitMode call on a device, with the time it arrived (steady
// clock, milliseconds).
struct BitModeChange
{
    unsigned char mask = 0;
    unsigned char mode = 0;
    long long atMilliseconds = 0;
};

// One chip-select frame seen by the flash chip (chip select low to high).
struct SpiFrame
{
    uint8_t opcode = 0;
    Bytes out;                  // every byte clocked out, the opcode included
    int inCount = 0;            // bytes clocked in while selected
    bool informationPage = false; // status INFEN while the frame ran
    bool ignored = false;       // the chip did not act on it (busy, no write enable)
};

class Control
{
public:
    virtual ~Control() = default;

    // Removes every device, closes every handle, clears logs and faults.
    virtual void reset() = 0;

    // ---- devices -----------------------------------------------------------
    // A device as the driver lists it; a dual-channel cable lists as two
    // devices whose serial numbers end in 'A' and 'B'. comPort < 0: none.
    // FT_GetDeviceInfoDetail gives serial numbers of up to 63 bytes: the
    // caller's buffer must hold 64.
    virtual void addDevice(const std::string &serialNumber, long comPort = -1,
                           int productId = DefaultProductId) = 0;
    // Handles open on a removed device fail every call with IoError.
    virtual void removeDevice(const std::string &serialNumber) = 0;
    virtual std::vector<std::string> deviceSerialNumbers() = 0;
    virtual int openHandleCount() = 0;
    virtual bool hasComPortFunction() = 0;
    virtual unsigned char bitMode(const std::string &serialNumber) = 0;
    virtual unsigned char bitMask(const std::string &serialNumber) = 0;
    virtual unsigned char latencyTimer(const std::string &serialNumber) = 0;
    virtual unsigned long readTimeout(const std::string &serialNumber) = 0;
    virtual unsigned long writeTimeout(const std::string &serialNumber) = 0;
    // The low-byte line values last set through MPSSE command 0x80.
    virtual uint8_t lines(const std::string &serialNumber) = 0;

    // ---- the SPI flash chip ------------------------------------------------
    // Puts a blank flash (64 KB main block, 512-byte information page) on the
    // device's SPI lines.
    virtual void attachFlash(const std::string &serialNumber) = 0;
    virtual Bytes flashMainBlock(const std::string &serialNumber) = 0;
    virtual Bytes flashInformationPage(const std::string &serialNumber) = 0;
    virtual void setFlashMainBlock(const std::string &serialNumber, const Bytes &content) = 0;
    virtual void setFlashInformationPage(const std::string &serialNumber, const Bytes &content) = 0;
    // The main-block byte at `address` always reads `value` (a bad cell).
    virtual void setDefectiveByte(const std::string &serialNumber, uint32_t address, uint8_t value) = 0;
    // Status reads that answer busy after each program or erase (default 2).
    virtual void setBusyPolls(const std::string &serialNumber, int polls) = 0;
    // The flash answers busy forever.
    virtual void setStuckBusy(const std::string &serialNumber, bool stuck) = 0;
    // Every MPSSE read command delivers at most `bytes` bytes (the rest is
    // lost on the way); negative: no limit.
    virtual void setReadDeliveryLimit(const std::string &serialNumber, int bytes) = 0;
    virtual std::vector<SpiFrame> spiFrames(const std::string &serialNumber) = 0;
    // Called when a frame's opcode reaches the chip.
    virtual void setCommandHook(std::function<void(const std::string &serialNumber, uint8_t opcode)> hook) = 0;

    // ---- observation and faults ----------------------------------------------
    // Every FT_ call, one text each: the function name, then its arguments
    // separated by single spaces (numbers in decimal, serial numbers as text).
    virtual std::vector<std::string> calls() = 0;
    // The byte streams of every FT_Write on the device, one entry per call.
    virtual std::vector<Bytes> writes(const std::string &serialNumber) = 0;
    virtual void clearLogs() = 0;
    // Every further call of `function` (e.g. "FT_Read") returns `status`
    // without doing anything; status Ok clears the fault.
    virtual void failFunction(const std::string &function, unsigned status) = 0;

    // Every FT_SetBitMode call on the device, in order (cleared by
    // clearLogs).
    virtual std::vector<BitModeChange> bitModeChanges(const std::string &serialNumber) = 0;
};

// The Control object of the stand-in loaded from `path`, or null when the
// file is not the stand-in. The library stays loaded.
inline Control *attach(const std::string &path)
{
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    using Entry = Control *(*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "ftd2xxemu_control"));
    return entry ? entry() : nullptr;
}

} // namespace ftd2xxemu
