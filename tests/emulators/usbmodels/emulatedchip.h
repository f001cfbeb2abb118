#pragma once

// One radio chip behind a connector of the emulated QenM5 motherboard.
//
// The chip has a main flash, an information page beside it, a small RAM and
// the flash status register that the programming code polls. Flash behaves
// like flash: a write only clears bits (new = old AND data), erasing sets
// every byte back to 0xFF. With the INFEN bit of the status register set,
// record reads, record writes and page erases reach the information page
// instead of the main flash, and a chip erase takes both.
//
// The chip is as strict as a real one:
// - it is write-enabled only while the motherboard holds its flash access
//   open (0x11 ... 0x12); record writes, erases and status writes without
//   it are refused;
// - after an erase the flash is busy (RDYN) for a few status reads; record
//   writes and erases arriving meanwhile are refused;
// - a record write that would program bits past the end of the selected
//   memory fails its transfer (the firmware's error answer) and writes
//   nothing;
// - the read-back byte of the information page (ReadDisableMainblock), when
//   not 0xFF at a reset, blocks every main-block read until a reset finds
//   it erased again: blocked reads answer 0xFF;
// - an OTP chip's main memory only ever clears bits: erases leave it alone.
// Every refused command is logged (refusals()): a test that sees an entry
// there has found a fault of the code that drove the chip.
//
// The motherboard model calls the protocol functions; tests preload and
// inspect the memories and switch on faults. Every function is thread-safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace usbemu {

using Bytes = std::vector<uint8_t>;

class EmulatedChip
{
public:
    // Bits of the flash status register.
    static constexpr uint8_t WEN = 0x20;    // kept as written, not required
    static constexpr uint8_t RDYN = 0x10;   // flash busy
    static constexpr uint8_t INFEN = 0x08;  // information page selected

    enum class InfenFault {
        None,
        CannotEnable,   // INFEN never becomes set
        CannotDisable   // once set, INFEN stays set
    };

    enum FailOn {
        FailOnWrite = 1,    // record writes (0x2C) covering the address fail
        FailOnRead = 2,     // record reads (0x2D) covering the address fail
        FailOnBoth = 3
    };

    // One record write as the chip received it.
    struct WrittenRecord
    {
        bool infopage = false;
        uint16_t address = 0;
        Bytes data;
    };

    EmulatedChip();

    // ---- geometry ------------------------------------------------------------
    // Resizes the memories and erases them (flash and page 0xFF, RAM 0x00).
    // Defaults: 64 KiB flash, 1 KiB information page, 512-byte pages,
    // 64 KiB RAM.
    void configure(size_t flashSize, size_t infopageSize, size_t pageSize);
    // An OTP chip: erases leave its main memory as it is.
    void setOtp(bool otp);
    // Where the information page holds the read-back byte; -1: nowhere (the
    // chip cannot block read-back). Default 0x23.
    void setReadbackByteAddress(int address);
    size_t flashSize() const;
    size_t infopageSize() const;
    size_t pageSize() const;

    // ---- memories (test side; plain copies, no flash rules) ------------------
    // Bytes outside a memory are ignored when loading and read as 0xFF
    // (flash, information page) or 0x00 (RAM).
    void loadFlash(uint32_t address, const Bytes &data);
    void loadInfopage(uint32_t address, const Bytes &data);
    void loadRam(uint32_t address, const Bytes &data);
    Bytes flash(uint32_t address, size_t length) const;
    Bytes infopage(uint32_t address, size_t length) const;
    Bytes ram(uint32_t address, size_t length) const;
    uint8_t flashByte(uint32_t address) const;
    uint8_t infopageByte(uint32_t address) const;
    // Erases flash and information page and clears RAM, status, logs,
    // counters and faults: a fresh flash chip.
    void clear();

    // ---- state ----------------------------------------------------------------
    uint8_t statusRegister() const;     // as the next status read would see it (without consuming busy)
    bool infopageEnabled() const;
    // Status reads that answer busy after an erase (chip or page) and after
    // a record write. Defaults: 3 and 0.
    void setBusyReads(int afterErase, int afterWrite);
    int chipEraseCount() const;
    std::vector<int> erasedPages() const;       // main flash pages, in order
    int infopageEraseCount() const;             // page erases and chip erases that took the page
    std::vector<WrittenRecord> writtenRecords() const;
    int statusReadCount() const;
    bool isRunning() const;                     // code started in RAM and no reset since
    int runCount() const;
    bool isWriteEnabled() const;                // the board holds the flash access open
    bool isReadbackBlocked() const;             // by the page at the last reset, or the knob
    // Commands the chip refused, one text each ("write 0x0100+16: busy").
    std::vector<std::string> refusals() const;
    void clearLog();                            // records, erases, counters, refusals

    // ---- faults ---------------------------------------------------------------
    void setBusyStuck(bool stuck);
    // The flash answers busy for the next `reads` status reads.
    void setBusyFor(int reads);
    void setInfenFault(InfenFault fault);
    // Main flash reads answer 0xFF only, whatever the page says.
    void setReadbackBlocked(bool blocked);
    // Record transfers whose range covers `address` (main flash or page,
    // whichever is selected) fail; -1 clears.
    void setFailingAddress(int address, FailOn on = FailOnWrite);
    // A bad cell: record reads of the main flash answer `value` at `address`
    // whatever was written there; -1 clears.
    void setDefectiveByte(int address, uint8_t value);

    // ---- protocol (called by the motherboard model) ---------------------------
    uint8_t readStatus();
    void writeStatus(uint8_t value);
    void eraseChip();
    void erasePage(uint8_t page);
    // false: the transfer fails (fault knob, or bits past the end of the
    // memory); nothing is written.
    bool writeRecord(uint16_t address, const Bytes &data);
    bool readRecord(uint16_t address, size_t length, Bytes *out);
    void writeRam(uint16_t address, const Bytes &data);
    Bytes readRam(uint16_t address, size_t length) const;
    void run();
    // The reset line: the chip restarts and takes its read-back protection
    // from the information page.
    void reset();
    // Flash access begins (write-enabled) and ends (the status register
    // clears: INFEN, WEN).
    void beginAccess();
    void endAccess();
    // A command the board could not hand to any chip.
    void refuse(const std::string &what);

private:
    bool failsAt(uint32_t address, size_t length, FailOn direction) const;
    bool busyLocked() const;
    // Logs the refusal when the chip cannot take a write now.
    bool refusesWriteLocked(const std::string &what);
    static Bytes slice(const Bytes &memory, uint32_t address, size_t length, uint8_t fill);
    static void store(Bytes &memory, uint32_t address, const Bytes &data);

    mutable std::mutex m_mutex;
    Bytes m_flash;
    Bytes m_infopage;
    Bytes m_ram;
    size_t m_pageSize = 0x200;
    uint8_t m_status = 0;       // WEN and INFEN; RDYN is computed
    int m_busyLeft = 0;
    int m_busyAfterErase = 3;
    int m_busyAfterWrite = 0;
    int m_chipErases = 0;
    int m_infopageErases = 0;
    std::vector<int> m_erasedPages;
    std::vector<WrittenRecord> m_records;
    int m_statusReads = 0;
    bool m_running = false;
    int m_runs = 0;
    bool m_busyStuck = false;
    InfenFault m_infenFault = InfenFault::None;
    bool m_readbackBlocked = false;
    bool m_otp = false;
    int m_readbackByteAddress = 0x23;
    bool m_readbackLatched = false;
    bool m_writeEnabled = false;
    std::vector<std::string> m_refusals;
    int m_failingAddress = -1;
    FailOn m_failOn = FailOnWrite;
    int m_defectiveAddress = -1;
    uint8_t m_defectiveValue = 0;
};

} // namespace usbemu
