/*
 * Loads the J-Link shared library with dlopen and resolves each function it wraps into a typed
 * pointer. The wrapper methods call through those pointers and turn the library's return codes
 * into booleans where the meaning is fixed. The wrappers call the pointers without null checks, so
 * they assume load() returned true. The destructor closes the handle.
 */
#include "jlinklibrary.h"

#include <dlfcn.h>

#include <type_traits>

JLinkLibrary::~JLinkLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

bool JLinkLibrary::load(const std::string &path)
{
    // An absolute path: the loader never searches its paths or the working folder.
    if (path.empty() || path.front() != '/') {
        m_error = "the J-Link library path is not absolute: " + path;
        return false;
    }
    // RTLD_NOW resolves every symbol at load time, so a broken library fails here rather than at
    // the first call; RTLD_LOCAL keeps its symbols out of the global namespace.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *text = dlerror();
        m_error = text ? text : "cannot load " + path;
        return false;
    }
    bool complete = true;
    auto resolve = [&](const char *name, auto &function) {
        // The lambda takes the pointer type from the member it fills, so each resolve line needs
        // no cast of its own.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_handle, name));
        if (!function) {
            // Only the first missing name is kept in m_error, but resolution goes on, so complete
            // reports the outcome for all thirteen functions.
            if (complete)
                m_error = std::string("the J-Link library lacks ") + name;
            complete = false;
        }
    };
    resolve("JLINKARM_EMU_SelectByUSBSN", m_selectByUSBSN);
    resolve("JLINKARM_Open", m_open);
    resolve("JLINKARM_Close", m_close);
    resolve("JLINKARM_IsConnected", m_isConnected);
    resolve("JLINKARM_SetSpeed", m_setSpeed);
    resolve("JLINKARM_ExecCommand", m_execCommand);
    resolve("JLINKARM_TIF_Select", m_tifSelect);
    resolve("JLINKARM_Halt", m_halt);
    resolve("JLINKARM_Go", m_go);
    resolve("JLINKARM_Reset", m_reset);
    resolve("JLINKARM_SetResetDelay", m_setResetDelay);
    resolve("JLINKARM_ReadMemU32", m_readMemU32);
    resolve("JLINKARM_WriteU32", m_writeU32);
    return complete;
}

int JLinkLibrary::selectByUSBSN(uint32_t serialNumber) const
{
    return m_selectByUSBSN(serialNumber);
}

const char *JLinkLibrary::open() const
{
    return m_open();
}

void JLinkLibrary::close() const
{
    m_close();
}

bool JLinkLibrary::isConnected() const
{
    return m_isConnected() != 0;
}

void JLinkLibrary::setSpeed(uint32_t kHz) const
{
    m_setSpeed(kHz);
}

int JLinkLibrary::execCommand(const std::string &command) const
{
    // The library's error text goes into this local buffer and is dropped; callers see only the
    // return code.
    char error[256] = {};
    return m_execCommand(command.c_str(), error, int(sizeof error));
}

int JLinkLibrary::tifSelect(int targetInterface) const
{
    return m_tifSelect(targetInterface);
}

bool JLinkLibrary::halt() const
{
    // The library answers 0 once the core is halted.
    return m_halt() == 0;
}

void JLinkLibrary::go() const
{
    m_go();
}

int JLinkLibrary::reset() const
{
    return m_reset();
}

void JLinkLibrary::setResetDelay(int milliseconds) const
{
    m_setResetDelay(milliseconds);
}

bool JLinkLibrary::readU32(uint32_t address, uint32_t &value) const
{
    uint32_t word = 0;
    uint8_t status = 0;
    // Asks for one item; the call must report one item read and a zero status byte.
    if (m_readMemU32(address, 1, &word, &status) != 1 || status != 0)
        return false;
    value = word;
    return true;
}

bool JLinkLibrary::writeU32(uint32_t address, uint32_t value) const
{
    return m_writeU32(address, value) == 0;
}
