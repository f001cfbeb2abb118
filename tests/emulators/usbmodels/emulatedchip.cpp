/*
 * Models the radio chip as three byte vectors (main flash, information page, RAM) guarded by one
 * mutex, plus a status byte holding WEN and INFEN and a busy countdown from which RDYN is derived.
 * Test-side calls copy bytes in and out directly, while protocol calls from the motherboard model
 * apply flash rules: writes only clear bits, erases restore 0xFF, and INFEN routes record traffic
 * and page erases to the information page. Record writes, erases and status writes need
 * beginAccess() first and are logged as refusals when access is closed or the flash is busy.
 * reset() latches read-back protection from the information page, and endAccess() drops INFEN and
 * the busy countdown. Public methods take the lock; failsAt, busyLocked, refusesWriteLocked, slice
 * and store expect the caller to hold it or touch no member.
 */
#include "emulatedchip.h"

#include <algorithm>
#include <cstdio>

namespace usbemu {

namespace {
constexpr size_t defaultFlashSize = 0x10000;
constexpr size_t defaultInfopageSize = 0x400;
constexpr size_t defaultPageSize = 0x200;
constexpr size_t ramSize = 0x10000;
} // namespace

// RAM is sized once here: configure() never resizes m_ram, so it stays 64 KiB whatever flash
// geometry a test picks.
EmulatedChip::EmulatedChip()
    : m_flash(defaultFlashSize, 0xFF)
    , m_infopage(defaultInfopageSize, 0xFF)
    , m_ram(ramSize, 0x00)
    , m_pageSize(defaultPageSize)
{
}

// Old flash and page contents are discarded. Status, busy countdown, logs and faults are kept, so
// erasedPages() may still name pages of the previous geometry. A pageSize of 0 falls back to 512.
void EmulatedChip::configure(size_t flashSize, size_t infopageSize, size_t pageSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flash.assign(flashSize, 0xFF);
    m_infopage.assign(infopageSize, 0xFF);
    m_pageSize = pageSize ? pageSize : defaultPageSize;
}

void EmulatedChip::setOtp(bool otp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_otp = otp;
}

void EmulatedChip::setReadbackByteAddress(int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readbackByteAddress = address;
}

size_t EmulatedChip::flashSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flash.size();
}

size_t EmulatedChip::infopageSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_infopage.size();
}

size_t EmulatedChip::pageSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pageSize;
}

// Bytes past the end read as `fill` instead of failing. For example, a 0x400-byte page sliced at
// 0x3FE for 4 bytes gives the two stored bytes followed by two fill bytes.
Bytes EmulatedChip::slice(const Bytes &memory, uint32_t address, size_t length, uint8_t fill)
{
    Bytes out(length, fill);
    for (size_t i = 0; i < length; ++i) {
        const size_t at = size_t(address) + i;
        if (at < memory.size())
            out[i] = memory[at];
    }
    return out;
}

// A plain overwrite without the flash AND rule; bytes landing past the end are dropped silently.
void EmulatedChip::store(Bytes &memory, uint32_t address, const Bytes &data)
{
    for (size_t i = 0; i < data.size(); ++i) {
        const size_t at = size_t(address) + i;
        if (at < memory.size())
            memory[at] = data[i];
    }
}

void EmulatedChip::loadFlash(uint32_t address, const Bytes &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    store(m_flash, address, data);
}

void EmulatedChip::loadInfopage(uint32_t address, const Bytes &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    store(m_infopage, address, data);
}

void EmulatedChip::loadRam(uint32_t address, const Bytes &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    store(m_ram, address, data);
}

Bytes EmulatedChip::flash(uint32_t address, size_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return slice(m_flash, address, length, 0xFF);
}

Bytes EmulatedChip::infopage(uint32_t address, size_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return slice(m_infopage, address, length, 0xFF);
}

Bytes EmulatedChip::ram(uint32_t address, size_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return slice(m_ram, address, length, 0x00);
}

// flash(address, 1) always yields exactly one byte (the fill value when out of range), so front()
// has an element.
uint8_t EmulatedChip::flashByte(uint32_t address) const
{
    return flash(address, 1).front();
}

uint8_t EmulatedChip::infopageByte(uint32_t address) const
{
    return infopage(address, 1).front();
}

// Every knob returns to the value the member initializers give; flash and page sizes, page size
// and m_defectiveValue are left as they are.
void EmulatedChip::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fill(m_flash.begin(), m_flash.end(), 0xFF);
    std::fill(m_infopage.begin(), m_infopage.end(), 0xFF);
    std::fill(m_ram.begin(), m_ram.end(), 0x00);
    m_status = 0;
    m_busyLeft = 0;
    m_busyAfterErase = 3;
    m_busyAfterWrite = 0;
    m_chipErases = 0;
    m_infopageErases = 0;
    m_erasedPages.clear();
    m_records.clear();
    m_statusReads = 0;
    m_running = false;
    m_runs = 0;
    m_busyStuck = false;
    m_infenFault = InfenFault::None;
    m_readbackBlocked = false;
    m_failingAddress = -1;
    m_failOn = FailOnWrite;
    m_defectiveAddress = -1;
    m_otp = false;
    m_readbackByteAddress = 0x23;
    m_readbackLatched = false;
    m_writeEnabled = false;
    m_refusals.clear();
}

// Unlike readStatus(), this neither counts the read nor consumes a busy read, so tests can peek
// without shifting the countdown.
uint8_t EmulatedChip::statusRegister() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return uint8_t(m_status | ((m_busyStuck || m_busyLeft > 0) ? RDYN : 0));
}

bool EmulatedChip::infopageEnabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status & INFEN;
}

void EmulatedChip::setBusyReads(int afterErase, int afterWrite)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busyAfterErase = std::max(0, afterErase);
    m_busyAfterWrite = std::max(0, afterWrite);
}

int EmulatedChip::chipEraseCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chipErases;
}

std::vector<int> EmulatedChip::erasedPages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_erasedPages;
}

int EmulatedChip::infopageEraseCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_infopageErases;
}

std::vector<EmulatedChip::WrittenRecord> EmulatedChip::writtenRecords() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

int EmulatedChip::statusReadCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusReads;
}

bool EmulatedChip::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

int EmulatedChip::runCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runs;
}

bool EmulatedChip::isWriteEnabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writeEnabled;
}

bool EmulatedChip::isReadbackBlocked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readbackBlocked || m_readbackLatched;
}

std::vector<std::string> EmulatedChip::refusals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusals;
}

// Only observation counters are cleared: memories, status, faults and the running flag stay.
void EmulatedChip::clearLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals.clear();
    m_chipErases = 0;
    m_infopageErases = 0;
    m_erasedPages.clear();
    m_records.clear();
    m_statusReads = 0;
    m_runs = 0;
}

void EmulatedChip::setBusyStuck(bool stuck)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busyStuck = stuck;
}

void EmulatedChip::setBusyFor(int reads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busyLeft = std::max(0, reads);
}

void EmulatedChip::setInfenFault(InfenFault fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_infenFault = fault;
}

void EmulatedChip::setReadbackBlocked(bool blocked)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readbackBlocked = blocked;
}

void EmulatedChip::setFailingAddress(int address, FailOn on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failingAddress = address;
    m_failOn = on;
}

void EmulatedChip::setDefectiveByte(int address, uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defectiveAddress = address;
    m_defectiveValue = value;
}

// A zero length counts as one byte, so even an empty transfer at the failing address fails.
// Example: failing 0x105, address 0x100, length 16 covers 0x100..0x10F, so it fails.
bool EmulatedChip::failsAt(uint32_t address, size_t length, FailOn direction) const
{
    if (m_failingAddress < 0 || !(m_failOn & direction))
        return false;
    const uint32_t failing = uint32_t(m_failingAddress);
    return failing >= address && failing < address + std::max<size_t>(length, 1);
}

bool EmulatedChip::busyLocked() const
{
    return m_busyStuck || m_busyLeft > 0;
}

// A closed access is reported ahead of busy, so each refusal names one reason, e.g. "chip erase:
// busy".
bool EmulatedChip::refusesWriteLocked(const std::string &what)
{
    const char *why = !m_writeEnabled ? "flash access closed" : busyLocked() ? "busy" : nullptr;
    if (!why)
        return false;
    m_refusals.push_back(what + ": " + why);
    return true;
}

void EmulatedChip::refuse(const std::string &what)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals.push_back(what);
}

// With m_busyLeft = 3 after an erase, reads one to three show RDYN and the fourth is clear. A
// stuck flash answers busy without spending the countdown.
uint8_t EmulatedChip::readStatus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_statusReads;
    uint8_t value = m_status;
    if (m_busyStuck) {
        value |= RDYN;
    } else if (m_busyLeft > 0) {
        value |= RDYN;
        --m_busyLeft;
    }
    return value;
}

// Only WEN and INFEN are kept from `value`; a RDYN bit written by the caller is dropped. Status
// writes are refused only for closed access, not while busy.
void EmulatedChip::writeStatus(uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writeEnabled) {
        m_refusals.push_back("status write: flash access closed");
        return;
    }
    bool infen = value & INFEN;
    // CannotDisable only forces INFEN when it is already set, so a first enable still works and
    // later clears are ignored.
    if (m_infenFault == InfenFault::CannotEnable)
        infen = false;
    else if (m_infenFault == InfenFault::CannotDisable && (m_status & INFEN))
        infen = true;
    m_status = uint8_t((value & WEN) | (infen ? INFEN : 0));
}

// The erase is counted even on an OTP chip where the flash is left unchanged. The information page
// goes with it only while INFEN is set.
void EmulatedChip::eraseChip()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (refusesWriteLocked("chip erase"))
        return;
    ++m_chipErases;
    // OTP cells cannot be erased.
    if (!m_otp)
        std::fill(m_flash.begin(), m_flash.end(), 0xFF);
    if (m_status & INFEN) {
        std::fill(m_infopage.begin(), m_infopage.end(), 0xFF);
        ++m_infopageErases;
    }
    // This assignment replaces any remaining countdown rather than adding to it.
    m_busyLeft = m_busyAfterErase;
}

// The flash range is page * m_pageSize; a page past the flash end or on an OTP chip changes
// nothing but is still logged in m_erasedPages. Information page erases are counted apart and
// never logged as pages.
void EmulatedChip::erasePage(uint8_t page)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (refusesWriteLocked("page erase " + std::to_string(page)))
        return;
    if (m_status & INFEN) {
        // The information page is one page: any page number erases it.
        std::fill(m_infopage.begin(), m_infopage.end(), 0xFF);
        ++m_infopageErases;
    } else {
        const size_t start = size_t(page) * m_pageSize;
        for (size_t i = start; i < start + m_pageSize && i < m_flash.size() && !m_otp; ++i)
            m_flash[i] = 0xFF;
        m_erasedPages.push_back(page);
    }
    m_busyLeft = m_busyAfterErase;
}

// A refused write returns true, so the transfer succeeds with no data written, matching the
// comment below. The end-of-memory check runs over the whole record before any byte is stored, so
// a record is written entirely or not at all.
bool EmulatedChip::writeRecord(uint16_t address, const Bytes &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool infopage = m_status & INFEN;
    char what[64];
    std::snprintf(what, sizeof what, "%s 0x%04x+%zu", infopage ? "infopage write" : "write",
                  unsigned(address), data.size());
    if (refusesWriteLocked(what))
        return true;    // the firmware cannot tell: the bytes are simply not written
    if (failsAt(address, data.size(), FailOnWrite))
        return false;
    Bytes &memory = infopage ? m_infopage : m_flash;
    // Bits to program past the end of the memory: the firmware answers with
    // an error, and nothing of the record is written. Erased bytes (0xFF,
    // the closing record) program nothing and pass.
    for (size_t i = 0; i < data.size(); ++i) {
        // Example: with an 0x8000-byte flash, a 4-byte record at 0x7FFE whose last two bytes are
        // 0xFF passes and programs two bytes; any other value there fails it.
        if (size_t(address) + i >= memory.size() && data[i] != 0xFF) {
            m_refusals.push_back(std::string(what) + ": past the end of the memory");
            return false;
        }
    }
    for (size_t i = 0; i < data.size(); ++i) {
        const size_t at = size_t(address) + i;
        if (at < memory.size())
            memory[at] &= data[i];
    }
    m_records.push_back({infopage, address, data});
    // Taking the maximum keeps a longer busy period left by an earlier erase from being cut short
    // by a write.
    m_busyLeft = std::max(m_busyLeft, m_busyAfterWrite);
    return true;
}

// The fault knob is checked before the memory is chosen, so it hits information page and main
// flash alike. Information page reads ignore read-back protection, and the defective byte only
// shows on unblocked main flash reads.
bool EmulatedChip::readRecord(uint16_t address, size_t length, Bytes *out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (failsAt(address, length, FailOnRead))
        return false;
    if (m_status & INFEN) {
        *out = slice(m_infopage, address, length, 0xFF);
    } else if (m_readbackBlocked || m_readbackLatched) {
        *out = Bytes(length, 0xFF);
    } else {
        *out = slice(m_flash, address, length, 0xFF);
        if (m_defectiveAddress >= int(address) && m_defectiveAddress < int(address + length))
            (*out)[size_t(m_defectiveAddress) - address] = m_defectiveValue;
    }
    return true;
}

// RAM writes skip the access and busy checks that flash writes go through.
void EmulatedChip::writeRam(uint16_t address, const Bytes &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    store(m_ram, address, data);
}

Bytes EmulatedChip::readRam(uint16_t address, size_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return slice(m_ram, address, length, 0x00);
}

// Only marks the chip as running and counts it; nothing in RAM is inspected or executed.
void EmulatedChip::run()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = true;
    ++m_runs;
}

// m_writeEnabled is left untouched, so an access opened before the reset stays open.
void EmulatedChip::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
    m_status = 0;
    m_busyLeft = 0;
    // The latch is set only if the read-back byte lies inside the page and is not erased. An
    // address of -1 or one past the page clears it, as does a later reset that finds 0xFF there.
    m_readbackLatched = m_readbackByteAddress >= 0
        && size_t(m_readbackByteAddress) < m_infopage.size()
        && m_infopage[size_t(m_readbackByteAddress)] != 0xFF;
}

void EmulatedChip::beginAccess()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeEnabled = true;
}

// Clearing the status drops INFEN, so the next access starts on the main flash.
void EmulatedChip::endAccess()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeEnabled = false;
    m_status = 0;
    m_busyLeft = 0;
}

} // namespace usbemu
