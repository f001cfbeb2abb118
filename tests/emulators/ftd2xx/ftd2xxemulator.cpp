// Stand-in for the FTDI D2XX driver library: the FT_ functions the board
// library calls, over emulated devices with an MPSSE engine and an SPI flash
// chip. See ftd2xxemulator.h for the control interface.

#include "ftd2xxemulator.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

// Marks the FT_ functions as C-linkage symbols visible outside the shared library, so that a
// loader looking for the driver's names finds them.
#define FT_EXPORT extern "C" __attribute__((visibility("default")))

using namespace ftd2xxemu;

namespace {

// The driver's DWORD and ULONG are 32-bit.
using DWORD = uint32_t;

// Flash addresses wrap at these sizes: every main-block access is taken modulo 0x10000 and every
// information-page access modulo 512.
constexpr int MainBlockSize = 0x10000;
constexpr int InformationPageSize = 512;

// Bits of the flash status byte. The INFEN bit is also the bit that opcode 0x01 reads from its
// payload byte to switch the information page on or off.
constexpr uint8_t StatusInfen = 0x08;
constexpr uint8_t StatusRdyn = 0x10;
constexpr uint8_t StatusWen = 0x20;

// Low-byte MPSSE line masks. Chip select is active low, and the chip only acts on frames begun
// while both the program and reset lines are high.
constexpr uint8_t LineChipSelect = 0x08;
constexpr uint8_t LineReset = 0x20;
constexpr uint8_t LineProgram = 0x40;

// Emulated SPI flash. Line changes and clocked bytes from runMpsse drive it, and it keeps both its
// memory and a record of every chip-select frame.
struct Flash
{
    Bytes main = Bytes(MainBlockSize, 0xFF);
    Bytes info = Bytes(InformationPageSize, 0xFF);
    // Main-block cells, keyed by address modulo 0x10000, that read a fixed value whatever was
    // programmed or erased. The information page is not affected.
    std::map<uint32_t, uint8_t> defective;
    bool infen = false;
    bool wen = false;
    // Status reads still to answer busy. A program or erase loads it from busyPolls, and each
    // status byte clocked in lowers it by one.
    int busyLeft = 0;
    int busyPolls = 2;
    // While set, busy() stays true and busyLeft is never decremented.
    bool stuck = false;

    // True between the chip-select falling edge and the rising edge that closes the frame.
    bool selected = false;
    bool listening = false;     // programming and reset lines allowed access
    // The frame being recorded. It is copied into frames when chip select rises.
    SpiFrame frame;
    // Read pointer. It is loaded from bytes 1 and 2 of an 0x03 or 0x02 frame and advances once per
    // byte read.
    uint32_t address = 0;
    std::vector<SpiFrame> frames;

    // A read frame returns 0xFF without moving the address while this holds, and endFrame ignores
    // every opcode except 0x05.
    bool busy() const { return stuck || busyLeft > 0; }
    uint8_t status() const
    {
        return uint8_t((busy() ? StatusRdyn : 0) | (infen ? StatusInfen : 0) | (wen ? StatusWen : 0));
    }
    // With INFEN set, reads come from the information page and defective cells are skipped.
    // Otherwise a defective entry overrides the main-block byte, for example address 0x12345 maps
    // to 0x2345.
    uint8_t readByte(uint32_t at) const
    {
        if (infen)
            return info[at % InformationPageSize];
        const uint32_t a = at % MainBlockSize;
        auto it = defective.find(a);
        return it != defective.end() ? it->second : main[a];
    }
};

// One emulated device. Handles share it through shared_ptr, so it outlives removeDevice while
// handles still point at it.
struct Device
{
    std::string serial;
    long comPort = -1;
    int productId = DefaultProductId;
    bool present = true;
    bool open = false;
    unsigned char bitMode = 0;
    unsigned char bitMask = 0;
    unsigned char latency = 16;
    unsigned long readTimeout = 0;
    unsigned long writeTimeout = 0;
    // Low-byte line values from the last MPSSE 0x80 command. Opcode 0x81 echoes them back.
    uint8_t lines = 0;
    uint8_t directions = 0;
    // Bytes waiting for FT_Read. MPSSE reads and replies append to it, and FT_Read, FT_Purge and
    // FT_ResetDevice drain it.
    std::deque<uint8_t> rx;
    Bytes pending;              // an MPSSE command not yet complete
    std::vector<Bytes> writes;
    std::vector<BitModeChange> bitModeChanges;
    std::unique_ptr<Flash> flash;
    // Cap on the bytes each clock-in command pushes to rx. Negative means no cap.
    int readLimit = -1;
};

// Opaque object handed out as the FT_HANDLE. It is valid only while it is a member of
// Emulator::handles.
struct Handle
{
    std::shared_ptr<Device> device;
};

// Holds all emulated state. The exported FT_ functions and the Control interface both work on it,
// each under the one recursive mutex.
class Emulator : public Control
{
public:
    // Recursive, so a command hook running inside an FT_ call can call Control methods on the same
    // thread without deadlock.
    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<Device>> devices;
    // The pair last named by FT_SetVIDPID; 0: none.
    DWORD namedVendor = 0;
    DWORD namedProduct = 0;
    // What the last FT_CreateDeviceInfoList found.
    std::vector<std::shared_ptr<Device>> infoList;
    // Every live Handle. Lookups go through this set before any dereference, so unknown or closed
    // handles are rejected.
    std::set<Handle *> handles;
    std::vector<std::string> callLog;
    // Injected faults: function name mapped to the status that every call of that function
    // returns.
    std::map<std::string, unsigned> failures;
    std::function<void(const std::string &, uint8_t)> hook;

    // ---- helpers used by the FT_ functions ----------------------------------

    void log(const std::string &text) { callLog.push_back(text); }

    // Reports whether `function` has an injected fault and, if so, writes its status to `status`.
    bool failing(const std::string &function, unsigned *status)
    {
        auto it = failures.find(function);
        if (it == failures.end())
            return false;
        *status = it->second;
        return true;
    }

    // Searches all added devices, whether listed or not. The Control accessors use it.
    std::shared_ptr<Device> find(const std::string &serial)
    {
        for (auto &device : devices) {
            if (device->serial == serial)
                return device;
        }
        return nullptr;
    }

    // The devices the driver sees now: its own products, and those of the
    // pair last named.
    std::vector<std::shared_ptr<Device>> listed()
    {
        std::vector<std::shared_ptr<Device>> seen;
        for (auto &device : devices) {
            // A device is visible if its product is one of DriverProducts.
            const bool own = std::find(std::begin(DriverProducts), std::end(DriverProducts), device->productId)
                             != std::end(DriverProducts);
            // Or if it matches the last FT_SetVIDPID pair, which needs FTDI's vendor id. A pair
            // naming another vendor adds nothing.
            const bool named = namedVendor == DWORD(FtdiVendorId) && namedProduct == DWORD(device->productId);
            if (own || named)
                seen.push_back(device);
        }
        return seen;
    }

    std::shared_ptr<Device> findListed(const std::string &serial)
    {
        for (auto &device : listed()) {
            if (device->serial == serial)
                return device;
        }
        return nullptr;
    }

    // Status of a per-device call on `handle`; the device when usable.
    unsigned check(void *handle, std::shared_ptr<Device> *device)
    {
        // The handle is checked for membership before it is dereferenced. Null, closed or foreign
        // pointers give InvalidHandle.
        auto *h = static_cast<Handle *>(handle);
        if (!h || !handles.count(h))
            return InvalidHandle;
        // A handle to a device removed after opening stays valid but fails with IoError.
        if (!h->device->present)
            return IoError;
        *device = h->device;
        return Ok;
    }

    // ---- the flash chip ------------------------------------------------------

    void setLines(Device &device, uint8_t value, uint8_t directions)
    {
        // The previous selection state has to be read before the lines are overwritten, so that
        // edges can be detected.
        const bool wasSelected = !(device.lines & LineChipSelect);
        device.lines = value;
        device.directions = directions;
        Flash *flash = device.flash.get();
        if (!flash)
            return;
        const bool selected = !(value & LineChipSelect);
        // Falling edge of chip select starts a fresh frame. Whether the chip listens and which
        // memory it uses are fixed now and hold for the whole frame.
        if (selected && !wasSelected) {
            flash->selected = true;
            flash->listening = (value & LineProgram) && (value & LineReset);
            flash->frame = SpiFrame();
            flash->frame.informationPage = flash->infen;
        } else if (!selected && wasSelected && flash->selected) {
            // Rising edge closes the frame. The flash->selected check skips frames that began
            // before the flash was attached.
            endFrame(device, *flash);
        }
    }

    void clockOut(Device &device, const Bytes &data)
    {
        Flash *flash = device.flash.get();
        if (!flash || !flash->selected)
            return;
        // Every byte is recorded, even when the chip is not listening. Only endFrame and clockIn
        // look at listening.
        for (uint8_t byte : data) {
            flash->frame.out.push_back(byte);
            if (flash->frame.out.size() == 1) {
                flash->frame.opcode = byte;
                // The hook fires on each frame's first byte. It is copied first, so a callback
                // that calls setCommandHook does not destroy the function that is running.
                if (hook) {
                    auto callback = hook;
                    callback(device.serial, byte);
                }
            }
            const Bytes &out = flash->frame.out;
            // For frames 03 12 34, the address becomes 0x1234 as soon as the third byte arrives,
            // so reads clocked in after it start there.
            if (out.size() == 3 && (out[0] == 0x03 || out[0] == 0x02))
                flash->address = uint32_t(out[1]) << 8 | out[2];
        }
    }

    void clockIn(Device &device, int count)
    {
        Flash *flash = device.flash.get();
        // Every byte is still clocked, so a read's address and a status read's busy count advance
        // for all `count` bytes, but rx only receives the first `deliver` of them. For example, a
        // limit of 2 and a 5-byte read move the address by 5 and queue 2 bytes.
        int deliver = count;
        if (device.readLimit >= 0)
            deliver = std::min(deliver, device.readLimit);
        // Bytes that no listening selected frame with an opcode answers read as 0xFF.
        for (int i = 0; i < count; ++i) {
            uint8_t byte = 0xFF;
            if (flash && flash->selected && flash->listening && !flash->frame.out.empty()) {
                ++flash->frame.inCount;
                const uint8_t opcode = flash->frame.opcode;
                // Each status byte reports busy before the countdown. With busyPolls 2, the first
                // two reads show RDYN and the third shows ready.
                if (opcode == 0x05) {
                    byte = flash->status();
                    if (!flash->stuck && flash->busyLeft > 0)
                        --flash->busyLeft;
                } else if (opcode == 0x03 && flash->frame.out.size() >= 3 && !flash->busy()) {
                    // Reads happen only after the two address bytes and never while busy.
                    byte = flash->readByte(flash->address++);
                }
            }
            if (i < deliver)
                device.rx.push_back(byte);
        }
    }

    void endFrame(Device &device, Flash &flash)
    {
        (void)device;
        flash.selected = false;
        SpiFrame frame = flash.frame;
        const Bytes &out = frame.out;
        // A frame acts only if the chip was listening and saw at least the opcode.
        bool acted = flash.listening && !out.empty();
        // While busy, only status reads take effect. Programs, erases and write-enable changes are
        // dropped.
        if (acted && flash.busy() && frame.opcode != 0x05)
            acted = false;
        if (acted) {
            switch (frame.opcode) {
            case 0x06:
                flash.wen = true;
                break;
            case 0x04:
                flash.wen = false;
                break;
            case 0x01:
                // A status write without its payload byte is ignored.
                if (out.size() >= 2)
                    flash.infen = out[1] & StatusInfen;
                else
                    acted = false;
                break;
            case 0x02:
                // A program needs write enable and at least one data byte after the two address
                // bytes.
                if (!flash.wen || out.size() < 4) {
                    acted = false;
                    break;
                }
                {
                    // Data is ANDed into memory, so bits only go from 1 to 0. Programming 0xF0 and
                    // then 0x0F leaves 0x00 until an erase.
                    uint32_t at = uint32_t(out[1]) << 8 | out[2];
                    // The address wraps inside the block, so a run past 0xFFFF continues at 0.
                    for (size_t i = 3; i < out.size(); ++i, ++at) {
                        if (flash.infen)
                            flash.info[at % InformationPageSize] &= out[i];
                        else
                            flash.main[at % MainBlockSize] &= out[i];
                    }
                }
                // Write enable is used up and the busy countdown starts, whether or not any byte
                // changed.
                flash.wen = false;
                flash.busyLeft = flash.busyPolls;
                break;
            case 0x62:
                if (!flash.wen) {
                    acted = false;
                    break;
                }
                // Opcode 0x62 erases the main block, and the information page too when INFEN is
                // set. Defective cells still read their fixed values afterwards.
                std::fill(flash.main.begin(), flash.main.end(), 0xFF);
                if (flash.infen)
                    std::fill(flash.info.begin(), flash.info.end(), 0xFF);
                flash.wen = false;
                flash.busyLeft = flash.busyPolls;
                break;
            case 0x03:
            case 0x05:
                break;
            default:
                acted = false;
                break;
            }
        }
        // The recorded copy is marked ignored when the chip did nothing with it. Reads and status
        // reads count as acted on.
        frame.ignored = !acted;
        flash.frames.push_back(frame);
    }

    // Runs the complete MPSSE commands of the device's pending bytes.
    void runMpsse(Device &device)
    {
        Bytes &p = device.pending;
        size_t at = 0;
        while (at < p.size()) {
            const uint8_t op = p[at];
            const size_t left = p.size() - at;
            // 0x80 and 0x82 each take two argument bytes, but only 0x80 changes the modelled
            // low-byte lines.
            if (op == 0x80 || op == 0x82) {
                if (left < 3)
                    break;
                if (op == 0x80)
                    setLines(device, p[at + 1], p[at + 2]);
                at += 3;
            } else if (op == 0x81) {
                // 0x81 replies immediately with the current line values.
                device.rx.push_back(device.lines);
                at += 1;
            } else if (op == 0x86) {
                if (left < 3)
                    break;
                at += 3;
            } else if (op == 0x84 || op == 0x85 || op == 0x87 || op == 0x8A || op == 0x8B
                       || op == 0x8C || op == 0x8D || op == 0x97) {
                at += 1;
            } else if (op == 0x11 || op == 0x10) {
                if (left < 3)
                    break;
                // The length field is little-endian and one less than the count. For example, 11
                // 03 00 followed by 4 data bytes clocks out 4 bytes.
                const size_t n = (size_t(p[at + 1]) | size_t(p[at + 2]) << 8) + 1;
                if (left < 3 + n)
                    break;
                // If the header or data is incomplete, the loop breaks without consuming anything,
                // and the command waits in pending for the next FT_Write.
                clockOut(device, Bytes(p.begin() + long(at) + 3, p.begin() + long(at + 3 + n)));
                at += 3 + n;
            } else if (op == 0x20 || op == 0x24) {
                if (left < 3)
                    break;
                // Same length encoding as above: 20 FF 00 clocks in 256 bytes.
                clockIn(device, (int(p[at + 1]) | int(p[at + 2]) << 8) + 1);
                at += 3;
            } else {
                // The engine answers an unknown opcode with 0xFA and the
                // opcode and drops the rest of the stream.
                device.rx.push_back(0xFA);
                device.rx.push_back(op);
                at = p.size();
            }
        }
        // Only complete commands are consumed. Any partial tail stays at the front of pending.
        p.erase(p.begin(), p.begin() + long(at));
    }

    // ---- Control -------------------------------------------------------------

    void reset() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Deleting the handles invalidates any pointer a caller still holds. Later calls with it
        // get InvalidHandle.
        for (Handle *h : handles)
            delete h;
        handles.clear();
        devices.clear();
        infoList.clear();
        namedVendor = 0;
        namedProduct = 0;
        callLog.clear();
        failures.clear();
        hook = nullptr;
    }

    // Serial numbers are not checked for duplicates. Lookups by serial always return the first
    // match.
    void addDevice(const std::string &serialNumber, long comPort, int productId) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        auto device = std::make_shared<Device>();
        device->serial = serialNumber;
        device->comPort = comPort;
        device->productId = productId;
        devices.push_back(device);
    }

    void removeDevice(const std::string &serialNumber) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        auto it = std::find_if(devices.begin(), devices.end(),
                               [&](const std::shared_ptr<Device> &d) { return d->serial == serialNumber; });
        if (it == devices.end())
            return;
        (*it)->present = false;
        // Clearing present first makes any handle still open on the device fail with IoError,
        // because Handle keeps the Device alive.
        devices.erase(it);
    }

    std::vector<std::string> deviceSerialNumbers() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        std::vector<std::string> serials;
        for (auto &device : devices)
            serials.push_back(device->serial);
        return serials;
    }

    int openHandleCount() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return int(handles.size());
    }

    bool hasComPortFunction() override
    {
#ifdef FTD2XXEMU_NO_COM_PORT
        return false;
#else
        return true;
#endif
    }

    // Reads one field under the lock. An unknown serial gives a value-initialised T, which is 0 or
    // empty.
    template <typename T, typename F>
    T deviceValue(const std::string &serial, F get)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        auto device = find(serial);
        return device ? get(*device) : T();
    }

    unsigned char bitMode(const std::string &s) override
    {
        return deviceValue<unsigned char>(s, [](Device &d) { return d.bitMode; });
    }
    unsigned char bitMask(const std::string &s) override
    {
        return deviceValue<unsigned char>(s, [](Device &d) { return d.bitMask; });
    }
    unsigned char latencyTimer(const std::string &s) override
    {
        return deviceValue<unsigned char>(s, [](Device &d) { return d.latency; });
    }
    unsigned long readTimeout(const std::string &s) override
    {
        return deviceValue<unsigned long>(s, [](Device &d) { return d.readTimeout; });
    }
    unsigned long writeTimeout(const std::string &s) override
    {
        return deviceValue<unsigned long>(s, [](Device &d) { return d.writeTimeout; });
    }
    std::vector<BitModeChange> bitModeChanges(const std::string &s) override
    {
        return deviceValue<std::vector<BitModeChange>>(s, [](Device &d) { return d.bitModeChanges; });
    }
    uint8_t lines(const std::string &s) override
    {
        return deviceValue<uint8_t>(s, [](Device &d) { return d.lines; });
    }

    void attachFlash(const std::string &serialNumber) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Replaces any existing flash with a blank one. Its contents, frames and fault settings
        // are all lost.
        if (auto device = find(serialNumber))
            device->flash.reset(new Flash);
    }

    template <typename F>
    void withFlash(const std::string &serial, F f)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        auto device = find(serial);
        if (device && device->flash)
            f(*device->flash);
    }

    Bytes flashMainBlock(const std::string &s) override
    {
        Bytes content;
        withFlash(s, [&](Flash &f) { content = f.main; });
        return content;
    }
    Bytes flashInformationPage(const std::string &s) override
    {
        Bytes content;
        withFlash(s, [&](Flash &f) { content = f.info; });
        return content;
    }
    void setFlashMainBlock(const std::string &s, const Bytes &content) override
    {
        withFlash(s, [&](Flash &f) {
            f.main = content;
            // Content shorter than the block is padded with 0xFF, and longer content is truncated.
            f.main.resize(MainBlockSize, 0xFF);
        });
    }
    void setFlashInformationPage(const std::string &s, const Bytes &content) override
    {
        withFlash(s, [&](Flash &f) {
            f.info = content;
            f.info.resize(InformationPageSize, 0xFF);
        });
    }
    void setDefectiveByte(const std::string &s, uint32_t address, uint8_t value) override
    {
        // The cell is wrapped into the main block, so 0x10005 marks 0x0005.
        withFlash(s, [&](Flash &f) { f.defective[address % MainBlockSize] = value; });
    }
    void setBusyPolls(const std::string &s, int polls) override
    {
        // A negative count is clamped to 0, which means a program or erase is never reported busy.
        withFlash(s, [&](Flash &f) { f.busyPolls = std::max(0, polls); });
    }
    void setStuckBusy(const std::string &s, bool stuck) override
    {
        withFlash(s, [&](Flash &f) { f.stuck = stuck; });
    }
    void setReadDeliveryLimit(const std::string &s, int bytes) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Works without an attached flash. Reads on such a device still deliver up to the limit of
        // 0xFF bytes.
        if (auto device = find(s))
            device->readLimit = bytes;
    }
    std::vector<SpiFrame> spiFrames(const std::string &s) override
    {
        std::vector<SpiFrame> frames;
        withFlash(s, [&](Flash &f) { frames = f.frames; });
        return frames;
    }
    void setCommandHook(std::function<void(const std::string &, uint8_t)> h) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        hook = std::move(h);
    }

    std::vector<std::string> calls() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return callLog;
    }
    std::vector<Bytes> writes(const std::string &s) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        auto device = find(s);
        return device ? device->writes : std::vector<Bytes>();
    }
    void clearLogs() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        callLog.clear();
        for (auto &device : devices) {
            device->writes.clear();
            device->bitModeChanges.clear();
            if (device->flash)
                device->flash->frames.clear();
        }
    }
    void failFunction(const std::string &function, unsigned status) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Setting Ok removes the fault instead of storing it, so the function runs normally again.
        if (status == Ok)
            failures.erase(function);
        else
            failures[function] = status;
    }
};

Emulator &emulator()
{
    // Created on first use and never destroyed, so every caller shares the one object until the
    // process exits.
    static Emulator *instance = new Emulator;
    return *instance;
}

std::string number(unsigned long value)
{
    return std::to_string(value);
}

} // namespace

// Unmangled entry point that attach() finds with dlsym. It returns the library's single Emulator
// through the Control interface.
extern "C" __attribute__((visibility("default"))) Control *ftd2xxemu_control()
{
    return &emulator();
}

// ---- the driver functions ----------------------------------------------------

#define ENTER(name, text)                                         \
    Emulator &e = emulator();                                     \
    std::lock_guard<std::recursive_mutex> lock(e.mutex);          \
    e.log(text);                                                  \
    {                                                             \
        unsigned injected = 0;                                    \
        if (e.failing(name, &injected))                           \
            return injected;                                      \
    }

// Rejects the handle with check's status, or binds `device` for the rest of the call.
#define DEVICE(handle)                                            \
    std::shared_ptr<Device> device;                               \
    if (unsigned s = e.check(handle, &device))                    \
        return s;

// ENTER holds the mutex for the whole call and logs the call before checking for an injected
// fault, so calls that fail by injection still appear in the call log.
FT_EXPORT DWORD FT_Rescan()
{
    ENTER("FT_Rescan", "FT_Rescan");
    return Ok;
}

FT_EXPORT DWORD FT_ListDevices(void *first, void *second, DWORD flags)
{
    ENTER("FT_ListDevices", "FT_ListDevices " + number(flags));
    const std::vector<std::shared_ptr<Device>> devices = e.listed();
    const DWORD count = DWORD(devices.size());
    // 0x80000000 alone asks only for the number of listed devices.
    if (flags == 0x80000000u) {
        if (!first)
            return InvalidParameter;
        *static_cast<DWORD *>(first) = count;
        return Ok;
    }
    // By-index listing. The index arrives in the pointer argument, and the serial number is copied
    // into `second`, which must be large enough for it.
    if (flags == (0x40000000u | 1u)) {
        const uintptr_t index = reinterpret_cast<uintptr_t>(first);
        if (!second)
            return InvalidParameter;
        if (index >= count)
            return DeviceNotFound;
        // Indices refer to listed() as it stands now, not to the last device info list.
        std::strcpy(static_cast<char *>(second), devices[index]->serial.c_str());
        return Ok;
    }
    // Listing all serial numbers. `first` is a table of buffers that ends in a null entry, and
    // `second` receives the count.
    if (flags == (0x20000000u | 1u)) {
        char **table = static_cast<char **>(first);
        if (!table || !second)
            return InvalidParameter;
        // Fills the caller's buffers up to the table's null entry, and
        // reports how many devices there are.
        for (DWORD i = 0; i < count && table[i]; ++i)
            std::strcpy(table[i], devices[i]->serial.c_str());
        *static_cast<DWORD *>(second) = count;
        return Ok;
    }
    return InvalidParameter;
}

// Shared by FT_Open and FT_OpenEx. The argument checks come in this order, so a null handle
// pointer takes precedence over a missing device.
static DWORD openDevice(Emulator &e, const std::shared_ptr<Device> &device, void **handle)
{
    if (!handle)
        return InvalidParameter;
    if (!device)
        return DeviceNotFound;
    // A device takes only one open handle at a time. A second open fails until FT_Close.
    if (device->open)
        return DeviceNotOpened;
    device->open = true;
    // Opening clears the bit mode, queued replies and partial MPSSE commands. Line values and
    // flash state carry over.
    device->bitMode = 0;
    device->rx.clear();
    device->pending.clear();
    auto *h = new Handle{device};
    e.handles.insert(h);
    *handle = h;
    return Ok;
}

FT_EXPORT DWORD FT_Open(void *index, void **handle)
{
    // The device index travels in the pointer argument.
    const uintptr_t i = reinterpret_cast<uintptr_t>(index);
    ENTER("FT_Open", "FT_Open " + number(i));
    const std::vector<std::shared_ptr<Device>> devices = e.listed();
    return openDevice(e, i < devices.size() ? devices[i] : nullptr, handle);
}

FT_EXPORT DWORD FT_OpenEx(void *argument, DWORD flags, void **handle)
{
    // The serial text is built before ENTER so that the log line names the device. Any flag other
    // than 1 logs an empty serial.
    const std::string text = argument && flags == 1 ? static_cast<const char *>(argument) : std::string();
    ENTER("FT_OpenEx", "FT_OpenEx " + text + " " + number(flags));
    // Only flag 1, opening by serial number, is supported. Unlisted devices are not found.
    if (flags != 1 || !argument)
        return InvalidParameter;
    return openDevice(e, e.findListed(text), handle);
}

FT_EXPORT DWORD FT_SetVIDPID(DWORD vendorId, DWORD productId)
{
    ENTER("FT_SetVIDPID", "FT_SetVIDPID " + number(vendorId) + " " + number(productId));
    e.namedVendor = vendorId;
    e.namedProduct = productId;
    return Ok;
}

FT_EXPORT DWORD FT_CreateDeviceInfoList(DWORD *count)
{
    ENTER("FT_CreateDeviceInfoList", "FT_CreateDeviceInfoList");
    if (!count)
        return InvalidParameter;
    // Takes a snapshot. FT_GetDeviceInfoDetail indexes this list, so devices added later do not
    // shift indices, and removed ones stay in it until the next call.
    e.infoList = e.listed();
    *count = DWORD(e.infoList.size());
    return Ok;
}

FT_EXPORT DWORD FT_GetDeviceInfoDetail(DWORD index, DWORD *flags, DWORD *type, DWORD *id, DWORD *locationId,
                                       void *serialNumber, void *description, void **handle)
{
    ENTER("FT_GetDeviceInfoDetail", "FT_GetDeviceInfoDetail " + number(index));
    // Each output pointer is optional. Null ones are skipped.
    if (index >= e.infoList.size())
        return DeviceNotFound;
    const Device &device = *e.infoList[index];
    if (flags)
        *flags = device.open ? 1 : 0;
    if (type)
        *type = 6; // FT_DEVICE_2232H
    // Vendor in the high half, product in the low half. For example, 0x0403 and 0x6010 give
    // 0x04036010.
    if (id)
        *id = DWORD(FtdiVendorId) << 16 | DWORD(device.productId);
    // Locations are the list index plus one, so they are never 0.
    if (locationId)
        *locationId = index + 1;
    if (serialNumber) {
        // Truncated to 63 characters plus a terminator, so the buffer needs 64 bytes.
        const std::string serial = device.serial.substr(0, 63);
        std::memcpy(serialNumber, serial.c_str(), serial.size() + 1);
    }
    if (description)
        std::strcpy(static_cast<char *>(description), "Emulated FTDI device");
    if (handle)
        *handle = nullptr;
    return Ok;
}

FT_EXPORT DWORD FT_Close(void *handle)
{
    ENTER("FT_Close", "FT_Close");
    auto *h = static_cast<Handle *>(handle);
    if (!h || !e.handles.count(h))
        return InvalidHandle;
    // Only the open flag is cleared. Lines, bit mode and flash remain until the next open.
    h->device->open = false;
    e.handles.erase(h);
    delete h;
    return Ok;
}

FT_EXPORT DWORD FT_ResetDevice(void *handle)
{
    ENTER("FT_ResetDevice", "FT_ResetDevice");
    DEVICE(handle);
    device->rx.clear();
    return Ok;
}

FT_EXPORT DWORD FT_Purge(void *handle, DWORD mask)
{
    ENTER("FT_Purge", "FT_Purge " + number(mask));
    DEVICE(handle);
    // Bit 1 clears received data. There is no transmit queue to purge.
    if (mask & 1)
        device->rx.clear();
    return Ok;
}

FT_EXPORT DWORD FT_SetTimeouts(void *handle, DWORD readTimeout, DWORD writeTimeout)
{
    ENTER("FT_SetTimeouts", "FT_SetTimeouts " + number(readTimeout) + " " + number(writeTimeout));
    DEVICE(handle);
    device->readTimeout = readTimeout;
    device->writeTimeout = writeTimeout;
    return Ok;
}

FT_EXPORT DWORD FT_GetQueueStatus(void *handle, DWORD *received)
{
    ENTER("FT_GetQueueStatus", "FT_GetQueueStatus");
    DEVICE(handle);
    if (!received)
        return InvalidParameter;
    *received = DWORD(device->rx.size());
    return Ok;
}

FT_EXPORT DWORD FT_SetLatencyTimer(void *handle, unsigned char milliseconds)
{
    ENTER("FT_SetLatencyTimer", "FT_SetLatencyTimer " + number(milliseconds));
    DEVICE(handle);
    device->latency = milliseconds;
    return Ok;
}

FT_EXPORT DWORD FT_SetBitMode(void *handle, unsigned char mask, unsigned char mode)
{
    ENTER("FT_SetBitMode", "FT_SetBitMode " + number(mask) + " " + number(mode));
    DEVICE(handle);
    device->bitMask = mask;
    device->bitMode = mode;
    // Time of arrival in steady-clock milliseconds, so tests can measure the gaps between mode
    // changes.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    device->bitModeChanges.push_back(
        {mask, mode, std::chrono::duration_cast<std::chrono::milliseconds>(now).count()});
    // A mode change discards any partial MPSSE command.
    device->pending.clear();
    return Ok;
}

FT_EXPORT DWORD FT_GetStatus(void *handle, DWORD *received, DWORD *sent, DWORD *events)
{
    ENTER("FT_GetStatus", "FT_GetStatus");
    DEVICE(handle);
    if (!received || !sent || !events)
        return InvalidParameter;
    *received = DWORD(device->rx.size());
    *sent = 0;
    *events = 0;
    return Ok;
}

FT_EXPORT DWORD FT_Read(void *handle, void *buffer, DWORD count, DWORD *received)
{
    ENTER("FT_Read", "FT_Read " + number(count));
    DEVICE(handle);
    if (!buffer || !received)
        return InvalidParameter;
    // Never waits. Whatever is queued, up to `count`, is returned with Ok, and the stored timeouts
    // play no part.
    const DWORD n = std::min<DWORD>(count, DWORD(device->rx.size()));
    auto *out = static_cast<uint8_t *>(buffer);
    for (DWORD i = 0; i < n; ++i) {
        out[i] = device->rx.front();
        device->rx.pop_front();
    }
    *received = n;
    return Ok;
}

FT_EXPORT DWORD FT_Write(void *handle, void *buffer, DWORD count, DWORD *sent)
{
    ENTER("FT_Write", "FT_Write " + number(count));
    DEVICE(handle);
    if (!buffer || !sent)
        return InvalidParameter;
    const auto *in = static_cast<const uint8_t *>(buffer);
    // Every write is recorded whatever the bit mode.
    Bytes data(in, in + count);
    device->writes.push_back(data);
    // Only in bit mode 0x02 are the written bytes appended to pending and run through the MPSSE
    // engine. Otherwise they are only logged. Either way, the call reports all `count` bytes as
    // sent.
    if (device->bitMode == 0x02) {
        device->pending.insert(device->pending.end(), data.begin(), data.end());
        e.runMpsse(*device);
    }
    *sent = count;
    return Ok;
}

#ifndef FTD2XXEMU_NO_COM_PORT
// Built only when the COM-port function is enabled, matching hasComPortFunction. A device without
// a port reports -1.
FT_EXPORT DWORD FT_GetComPortNumber(void *handle, int32_t *port)
{
    ENTER("FT_GetComPortNumber", "FT_GetComPortNumber");
    DEVICE(handle);
    if (!port)
        return InvalidParameter;
    *port = int32_t(device->comPort);
    return Ok;
}
#endif
