/*
 * Parses an Intel HEX file into a sparse map from address to byte. read() checks the path with
 * stat, decodes each line into bytes, checks the length and checksum, and applies data, end,
 * segment and linear address records in file order. Every failure goes through fail(), which
 * stores the message and empties the map, so bytes() is never partly filled after an error.
 * holdsAny() asks the finished map whether any byte falls in an inclusive address range.
 */
#include "intelhexfile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

IntelHexFile::Status IntelHexFile::fail(Status status, const std::string &message)
{
    m_error = message;
    m_bytes.clear();
    return status;
}

IntelHexFile::Status IntelHexFile::read(const std::string &path)
{
    m_bytes.clear();
    m_error.clear();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return fail(errno == ENOENT ? NotFound : Unreadable, path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return fail(Unreadable, path + " is not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return fail(Unreadable, path + ": cannot open the file");

    uint32_t base = 0;
    std::string line;
    int lineNumber = 0;
    bool end = false;
    while (!end && std::getline(file, line)) {
        ++lineNumber;
        // Trailing carriage returns, spaces and tabs are stripped so files with Windows line ends
        // parse; blank lines are skipped but still counted for error messages.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty())
            continue;
        const std::string where = path + ", line " + std::to_string(lineNumber);
        // The shortest record is a colon and ten hex digits (count, two address bytes, type,
        // checksum), and an odd number of digits would leave half a byte.
        if (line[0] != ':' || line.size() < 11 || (line.size() - 1) % 2 != 0)
            return fail(BadFormat, where + ": not a record");
        std::vector<uint8_t> record;
        for (size_t i = 1; i + 1 < line.size(); i += 2) {
            const int high = hexDigit(line[i]);
            const int low = hexDigit(line[i + 1]);
            if (high < 0 || low < 0)
                return fail(BadFormat, where + ": not a hexadecimal digit");
            record.push_back(uint8_t(high << 4 | low));
        }
        // Example: a record with count 2 must decode to 7 bytes: the count, two address bytes, the
        // type, two data bytes and the checksum.
        const size_t count = record[0];
        if (record.size() != count + 5)
            return fail(BadFormat, where + ": wrong record length");
        // The checksum byte makes all bytes of a valid record sum to 0 modulo 256.
        uint8_t sum = 0;
        for (uint8_t byte : record)
            sum = uint8_t(sum + byte);
        if (sum != 0)
            return fail(BadFormat, where + ": wrong checksum");
        const uint32_t offset = uint32_t(record[1]) << 8 | record[2];
        const uint8_t *data = record.data() + 4;
        switch (record[3]) {
        case 0x00:
            for (size_t i = 0; i < count; ++i)
                m_bytes[base + offset + uint32_t(i)] = data[i];
            break;
        case 0x01:
            // Lines after the end record are never read.
            end = true;
            break;
        case 0x02:
            if (count != 2)
                return fail(BadFormat, where + ": wrong segment address record");
            // Example: segment 0x1000 shifted left by 4 gives base 0x10000, and linear 0x0001
            // shifted left by 16 also gives 0x10000.
            base = (uint32_t(data[0]) << 8 | data[1]) << 4;
            break;
        case 0x04:
            if (count != 2)
                return fail(BadFormat, where + ": wrong linear address record");
            base = (uint32_t(data[0]) << 8 | data[1]) << 16;
            break;
        case 0x03:
        case 0x05:
            // Start addresses: nothing to program.
            break;
        default:
            return fail(BadFormat, where + ": unknown record type");
        }
    }
    if (file.bad())
        return fail(Unreadable, path + ": read error");
    if (m_bytes.empty())
        return fail(Empty, path + " holds no data");
    return Ok;
}

bool IntelHexFile::holdsAny(uint32_t first, uint32_t last) const
{
    auto it = m_bytes.lower_bound(first);
    return it != m_bytes.end() && it->first <= last;
}
