#pragma once

#include <cstdint>
#include <map>
#include <ostream>

class JLinkLibrary;

// A QenC4 chip behind an open J-Link session: its flash layout from the
// factory information registers (FICR), its user information registers
// (UICR), and erasing and writing through its non-volatile memory
// controller (NVMC).
class QenC4Chip
{
public:
    static constexpr uint32_t ficrCodePageSize = 0x10000010;
    static constexpr uint32_t ficrCodeSize = 0x10000014;
    static constexpr uint32_t ficrClenr0 = 0x10000028;
    static constexpr uint32_t ficrPpfc = 0x1000002C;
    static constexpr uint32_t uicrBase = 0x10001000;
    static constexpr uint32_t uicrSize = 0x400;
    static constexpr uint32_t uicrClenr0 = 0x10001000;
    static constexpr uint32_t uicrRbpconf = 0x10001004;
    static constexpr uint32_t nvmcReady = 0x4001E400;
    static constexpr uint32_t nvmcConfig = 0x4001E504;
    static constexpr uint32_t nvmcErasePage = 0x4001E508;
    static constexpr uint32_t nvmcEraseAll = 0x4001E50C;
    static constexpr uint32_t nvmcEraseUicr = 0x4001E514;
    // Application interrupt and reset control of the core.
    static constexpr uint32_t aircr = 0xE000ED0C;
    static constexpr uint32_t aircrSystemReset = 0x05FA0004;
    // FICR.PPFC of a chip whose Strata image was programmed in the factory.
    static constexpr uint32_t factoryStrataMarker = 0xFFFFFF00;

    enum Result { Done, ReadFailed, NvmcTimeout, WriteFailed, VerifyFailed, ResetFailed };

    QenC4Chip(const JLinkLibrary &library, std::ostream &log);

    // Reads the flash layout; false when the registers cannot be read.
    bool readLayout();
    uint32_t pageSize() const { return m_pageSize; }
    uint32_t flashSize() const { return m_pageSize * m_pageCount; }
    // The layout reads like a QenC4 chip's.
    bool isSupported() const;
    // First byte of code region 1: the end of region 0 as set by the
    // factory or the user, 0 without region 0.
    uint32_t region1Start() const { return m_region1Start; }

    bool read(uint32_t address, uint32_t &value) const;
    Result eraseAll();
    Result erasePage(uint32_t address);
    Result eraseUicr();
    // Writes the bytes (flash or UICR addresses), filling the rest of each
    // word with 0xFF, then reads them back.
    Result write(const std::map<uint32_t, uint8_t> &bytes);
    // Clears the bits of mask in a UICR word (flash bits only go to 0).
    Result clearUicrBits(uint32_t address, uint32_t mask);
    // Resets the core through its reset control register and lets it run.
    Result softReset();

private:
    Result setConfig(uint32_t mode);
    Result waitReady();
    Result nvmcCommand(uint32_t reg, uint32_t value);

    const JLinkLibrary &m_library;
    std::ostream &m_log;
    uint32_t m_pageSize = 0;
    uint32_t m_pageCount = 0;
    uint32_t m_region1Start = 0;
};
