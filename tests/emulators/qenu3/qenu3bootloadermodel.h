#pragma once

// The QenU3+ chip's USB bootloader as a device model on the emulated USB bus
// (usbemulator.h): commands on bulk OUT endpoint 0x01, answers on bulk IN
// endpoint 0x81.
//
//   0x01              device type: 2 bytes, the memory variant (0: 32 KB,
//                     1: 16 KB) and the bootloader version
//   0x02 page         page write: 1 byte acknowledgement, then eight 64-byte
//                     data transfers, each acknowledged with 1 byte
//   0x06 bank         block bank (32 KB chips): 1 byte acknowledgement
//   0x03 block        block read: the 64 bytes of block (bank << 8 | block)
//   0x05              main-block read-back protection: 1 byte, 0 when set
//
// Header-only; one instance per emulated device. Thread-safe.

#include "usbemulator.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace qenu3 {

constexpr uint16_t BootloaderProductID = 0x0101;

class BootloaderModel : public usbemu::DeviceModel
{
public:
    explicit BootloaderModel(int variant = 0)
        : m_variant(uint8_t(variant))
        , m_flash(variant == 0 ? 32 * 1024 : 16 * 1024, 0xFF)
    {
    }

    // ---- knobs ----------------------------------------------------------------
    // The flash byte at `address` always reads `value` (a worn cell).
    void setStuckByte(uint32_t address, uint8_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stuck[address] = value;
    }
    // OUT transfers are refused (pipe error) from the write of `page` on.
    void refuseFromPage(int page)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refuseFromPage = page;
    }
    void setProtectionAnswer(uint8_t answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_protectionAnswer = answer;
    }
    // No answer to the device-type command.
    void setMute(bool mute)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mute = mute;
    }

    // ---- observation -------------------------------------------------------------
    std::vector<uint8_t> flash()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_flash;
    }
    void setFlash(const std::vector<uint8_t> &content)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_flash = content;
        m_flash.resize(m_variant == 0 ? 32 * 1024 : 16 * 1024, 0xFF);
    }
    // Page numbers of every complete page write, in order.
    std::vector<int> pagesWritten()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pagesWritten;
    }
    // Block numbers of every block read, in order.
    std::vector<int> blocksRead()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocksRead;
    }
    // Command bytes in order (0x01, 0x02, 0x03, 0x05, 0x06; data transfers
    // are not listed).
    std::vector<uint8_t> commands()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    bool protectionSet()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_protectionSet;
    }
    void clearLog()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pagesWritten.clear();
        m_blocksRead.clear();
        m_commands.clear();
    }

    bool handleOut(usbemu::Device &device, uint8_t endpoint, const usbemu::Bytes &data) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (endpoint != 0x01 || data.empty())
            return false;
        if (m_refusing)
            return false;
        if (m_page >= 0) {
            // One 64-byte part of the page being written.
            if (data.size() != 64)
                return false;
            const size_t at = size_t(m_page) * 512 + size_t(m_part) * 64;
            if (at + 64 <= m_flash.size())
                std::copy(data.begin(), data.end(), m_flash.begin() + long(at));
            device.queueIn({0x00});
            if (++m_part == 8) {
                m_pagesWritten.push_back(m_page);
                m_page = -1;
            }
            return true;
        }
        const uint8_t command = data[0];
        m_commands.push_back(command);
        switch (command) {
        case 0x01:
            if (!m_mute)
                device.queueIn({m_variant, 0x10});
            return true;
        case 0x02:
            if (data.size() < 2)
                return false;
            if (m_refuseFromPage >= 0 && data[1] >= m_refuseFromPage) {
                m_refusing = true;
                return false;
            }
            m_page = data[1];
            m_part = 0;
            device.queueIn({0x00});
            return true;
        case 0x06:
            if (data.size() < 2)
                return false;
            m_bank = data[1];
            device.queueIn({0x00});
            return true;
        case 0x03: {
            if (data.size() < 2)
                return false;
            const int block = (m_variant == 0 ? m_bank << 8 : 0) | data[1];
            m_blocksRead.push_back(block);
            usbemu::Bytes content(64, 0xFF);
            for (size_t i = 0; i < 64; ++i) {
                const uint32_t address = uint32_t(block) * 64 + uint32_t(i);
                auto stuck = m_stuck.find(address);
                if (stuck != m_stuck.end())
                    content[i] = stuck->second;
                else if (address < m_flash.size())
                    content[i] = m_flash[address];
            }
            device.queueIn(content);
            return true;
        }
        case 0x05:
            if (m_variant == 0 && m_protectionAnswer == 0)
                m_protectionSet = true;
            device.queueIn({m_protectionAnswer});
            return true;
        default:
            return false;
        }
    }

private:
    std::mutex m_mutex;
    uint8_t m_variant;
    std::vector<uint8_t> m_flash;
    std::map<uint32_t, uint8_t> m_stuck;
    int m_refuseFromPage = -1;
    bool m_refusing = false;
    uint8_t m_protectionAnswer = 0;
    bool m_protectionSet = false;
    bool m_mute = false;
    int m_page = -1;
    int m_part = 0;
    int m_bank = 0;
    std::vector<int> m_pagesWritten;
    std::vector<int> m_blocksRead;
    std::vector<uint8_t> m_commands;
};

} // namespace qenu3
