#pragma once

#include <cstdint>
#include <string>

// The Segger J-Link library functions the programmer drives, loaded at run
// time from one given file.
class JLinkLibrary
{
public:
    JLinkLibrary() = default;
    JLinkLibrary(const JLinkLibrary &) = delete;
    JLinkLibrary &operator=(const JLinkLibrary &) = delete;
    ~JLinkLibrary();

    // Loads the file and resolves every function; false with error() set
    // when the file cannot be loaded or lacks a function.
    bool load(const std::string &path);
    const std::string &error() const { return m_error; }

    int selectByUSBSN(uint32_t serialNumber) const;
    // Null on success, else the library's error text.
    const char *open() const;
    void close() const;
    bool isConnected() const;
    void setSpeed(uint32_t kHz) const;
    int execCommand(const std::string &command) const;
    int tifSelect(int targetInterface) const;
    // True when the core is halted.
    bool halt() const;
    void go() const;
    int reset() const;
    void setResetDelay(int milliseconds) const;
    // True when the word was read.
    bool readU32(uint32_t address, uint32_t &value) const;
    // True when the word was written.
    bool writeU32(uint32_t address, uint32_t value) const;

private:
    using OpenFunction = const char *(*)();
    using VoidFunction = void (*)();
    using CharFunction = char (*)();
    using IntFunction = int (*)();
    using SelectFunction = int (*)(uint32_t);
    using SpeedFunction = void (*)(uint32_t);
    using CommandFunction = int (*)(const char *, char *, int);
    using IntArgFunction = int (*)(int);
    using DelayFunction = void (*)(int);
    using ReadU32Function = int (*)(uint32_t, uint32_t, uint32_t *, uint8_t *);
    using WriteU32Function = int (*)(uint32_t, uint32_t);

    void *m_handle = nullptr;
    std::string m_error;
    SelectFunction m_selectByUSBSN = nullptr;
    OpenFunction m_open = nullptr;
    VoidFunction m_close = nullptr;
    CharFunction m_isConnected = nullptr;
    SpeedFunction m_setSpeed = nullptr;
    CommandFunction m_execCommand = nullptr;
    IntArgFunction m_tifSelect = nullptr;
    CharFunction m_halt = nullptr;
    VoidFunction m_go = nullptr;
    IntFunction m_reset = nullptr;
    DelayFunction m_setResetDelay = nullptr;
    ReadU32Function m_readMemU32 = nullptr;
    WriteU32Function m_writeU32 = nullptr;
};
