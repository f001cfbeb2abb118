#pragma once

#include <cstdint>
#include <map>
#include <string>

// The bytes of an Intel HEX file by absolute address.
class IntelHexFile
{
public:
    enum Status {
        Ok,
        NotFound,      // no such file
        Unreadable,    // cannot be opened or read
        BadFormat,     // a line that is no valid record
        Empty          // no data record
    };

    Status read(const std::string &path);
    const std::map<uint32_t, uint8_t> &bytes() const { return m_bytes; }
    // Why read() failed, with the line number for format errors.
    const std::string &error() const { return m_error; }

    bool holdsAny(uint32_t first, uint32_t last) const;

private:
    Status fail(Status status, const std::string &message);

    std::map<uint32_t, uint8_t> m_bytes;
    std::string m_error;
};
