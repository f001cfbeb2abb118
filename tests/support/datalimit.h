#pragma once

// A ceiling on the memory a process may take for data (RLIMIT_DATA: its heap
// and private writable mappings, not its code or address space it merely
// reserves), so that a test tells an operation bounded by its limits from
// one that allocates by what its input claims: beyond the ceiling an
// allocation fails (std::bad_alloc, a crash) instead of succeeding slowly.
//
// AddressSanitizer maps its shadow memory as data, so under it no ceiling is
// set and such tests only check the outcome.

#include <QFile>
#include <QtGlobal>

#include <sys/resource.h>

namespace datalimit {

constexpr bool isSupported()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// Lowers the soft limit on data to `bytes`; the hard limit stays, so the old
// limit can be set again. Only system calls: safe in a child process
// between fork and exec.
inline bool setSoftLimit(rlim_t bytes)
{
    rlimit limit;
    if (getrlimit(RLIMIT_DATA, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_DATA, &limit) == 0;
}

// The data this process holds now ("VmData"), in bytes; -1 when unknown.
inline qint64 inUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// For the life of the object this process may take `headroom` bytes of data
// beyond what it holds now.
class Scope
{
public:
    explicit Scope(qint64 headroom)
    {
        if (!isSupported() || getrlimit(RLIMIT_DATA, &m_saved) != 0)
            return;
        const qint64 now = inUse();
        m_active = now >= 0 && setSoftLimit(rlim_t(now + headroom));
    }
    ~Scope()
    {
        if (m_active)
            setrlimit(RLIMIT_DATA, &m_saved);
    }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // Whether the ceiling is in force (not under AddressSanitizer).
    bool isActive() const { return m_active; }

private:
    rlimit m_saved {};
    bool m_active = false;
};

} // namespace datalimit
