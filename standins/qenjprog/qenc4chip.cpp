/*
 * Drives the chip's flash controller through the J-Link library. readLayout() fills the page size,
 * the page count and the start of code region 1 from the FICR and UICR. The erase and write
 * methods switch the NVMC config register to erase or write mode, do their register writes, poll
 * the ready register, and then try to set the config back to read-only whatever happened. write()
 * packs bytes into words, programs them and verifies them by reading back. flashSize() and
 * region1Start() mean something only after readLayout() has succeeded.
 */
#include "qenc4chip.h"

#include "jlinklibrary.h"

#include <chrono>
#include <thread>

namespace {

constexpr uint32_t configReadOnly = 0;
constexpr uint32_t configWrite = 1;
constexpr uint32_t configErase = 2;
constexpr uint32_t notSet = 0xFFFFFFFF;
// Erasing the whole chip takes tens of milliseconds; give it ample time.
constexpr auto readyTimeout = std::chrono::seconds(5);

} // namespace

QenC4Chip::QenC4Chip(const JLinkLibrary &library, std::ostream &log)
    : m_library(library)
    , m_log(log)
{
}

bool QenC4Chip::read(uint32_t address, uint32_t &value) const
{
    return m_library.readU32(address, value);
}

bool QenC4Chip::readLayout()
{
    uint32_t ppfc = 0;
    uint32_t factoryLength = 0;
    uint32_t userLength = 0;
    if (!read(ficrCodePageSize, m_pageSize) || !read(ficrCodeSize, m_pageCount)
        || !read(ficrPpfc, ppfc) || !read(ficrClenr0, factoryLength)
        || !read(uicrClenr0, userLength))
        return false;
    // A factory-programmed Strata image fixes region 0 in the FICR. Otherwise the user's UICR
    // value applies, and an unset UICR word of all ones means there is no region 0.
    if (ppfc == factoryStrataMarker && factoryLength != notSet)
        m_region1Start = factoryLength;
    else if (userLength != notSet)
        m_region1Start = userLength;
    else
        m_region1Start = 0;
    return true;
}

bool QenC4Chip::isSupported() const
{
    // The page size must be a nonzero power of two, checked by x & (x - 1) == 0 (for example 0x400
    // & 0x3FF is 0), and the flash must end at or below the UICR base. The product is widened to
    // 64 bits so it cannot wrap.
    return m_pageSize != 0 && m_pageSize != notSet && (m_pageSize & (m_pageSize - 1)) == 0
           && m_pageCount != 0 && m_pageCount != notSet
           && uint64_t(m_pageSize) * m_pageCount <= uicrBase;
}

QenC4Chip::Result QenC4Chip::waitReady()
{
    const auto deadline = std::chrono::steady_clock::now() + readyTimeout;
    for (;;) {
        uint32_t ready = 0;
        if (!read(nvmcReady, ready))
            return ReadFailed;
        // Bit 0 of the ready register set means the controller is idle.
        if (ready & 1)
            return Done;
        if (std::chrono::steady_clock::now() > deadline) {
            m_log << "ERROR: the memory controller stays busy\n";
            return NvmcTimeout;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

QenC4Chip::Result QenC4Chip::setConfig(uint32_t mode)
{
    if (!m_library.writeU32(nvmcConfig, mode))
        return WriteFailed;
    return waitReady();
}

QenC4Chip::Result QenC4Chip::nvmcCommand(uint32_t reg, uint32_t value)
{
    Result result = setConfig(configErase);
    if (result == Done)
        result = m_library.writeU32(reg, value) ? waitReady() : WriteFailed;
    // Read-only mode is restored even when the command failed, but the command's own error is
    // returned ahead of any error from the restore.
    const Result restore = setConfig(configReadOnly);
    return result != Done ? result : restore;
}

QenC4Chip::Result QenC4Chip::eraseAll()
{
    m_log << "Erasing code regions 0 and 1 and the UICR\n";
    return nvmcCommand(nvmcEraseAll, 1);
}

QenC4Chip::Result QenC4Chip::erasePage(uint32_t address)
{
    return nvmcCommand(nvmcErasePage, address);
}

QenC4Chip::Result QenC4Chip::eraseUicr()
{
    m_log << "Erasing the UICR\n";
    return nvmcCommand(nvmcEraseUicr, 1);
}

QenC4Chip::Result QenC4Chip::write(const std::map<uint32_t, uint8_t> &bytes)
{
    // Gather whole words; bytes the image does not hold stay erased (0xFF).
    std::map<uint32_t, uint32_t> words;
    for (const auto &[address, byte] : bytes) {
        const uint32_t wordAddress = address & ~3u;
        const uint32_t shift = 8 * (address & 3u);
        auto it = words.emplace(wordAddress, notSet).first;
        // Example: byte 0xAB at 0x1001 gives word address 0x1000 and shift 8, so the word
        // 0xFFFFFFFF becomes 0xFFFFABFF.
        it->second = (it->second & ~(0xFFu << shift)) | (uint32_t(byte) << shift);
    }
    m_log << "Writing " << bytes.size() << " bytes\n";
    Result result = setConfig(configWrite);
    // Stops at the first word that fails, then still restores read-only mode before reporting.
    for (auto it = words.begin(); result == Done && it != words.end(); ++it) {
        if (!m_library.writeU32(it->first, it->second))
            result = WriteFailed;
        else
            result = waitReady();
    }
    const Result restore = setConfig(configReadOnly);
    if (result != Done)
        return result;
    if (restore != Done)
        return restore;

    m_log << "Verifying\n";
    for (const auto &[address, expected] : words) {
        uint32_t value = 0;
        if (!read(address, value))
            return ReadFailed;
        if (value != expected) {
            m_log << "ERROR: verification failed at address 0x" << std::hex << address
                  << ": 0x" << value << " instead of 0x" << expected << std::dec << "\n";
            return VerifyFailed;
        }
    }
    return Done;
}

QenC4Chip::Result QenC4Chip::clearUicrBits(uint32_t address, uint32_t mask)
{
    uint32_t value = 0;
    if (!read(address, value))
        return ReadFailed;
    std::map<uint32_t, uint8_t> bytes;
    // Rewrites the whole word with the masked bits cleared, while the other bits keep the value
    // just read.
    const uint32_t wanted = value & ~mask;
    for (uint32_t i = 0; i < 4; ++i)
        bytes[address + i] = uint8_t(wanted >> (8 * i));
    return write(bytes);
}

QenC4Chip::Result QenC4Chip::softReset()
{
    m_log << "Resetting the chip\n";
    if (!m_library.writeU32(aircr, aircrSystemReset))
        return ResetFailed;
    // Done is returned once the reset write is accepted; go() then lets the core run, and its
    // result is not checked.
    m_library.go();
    return Done;
}
