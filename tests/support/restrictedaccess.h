#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Takes away access to a file or folder for the helper's lifetime: its
// permissions become the given ones. Root passes every permission check
// through its capabilities to override them; while the helper lives, this
// thread runs without those, so root is held to the owner's bits like any
// other owner (the test's folders stay reachable, wherever they are).
class RestrictedAccess
{
public:
    RestrictedAccess(const QString &path, QFile::Permissions permissions)
        : m_path(path)
        , m_oldPermissions(QFile::permissions(path))
    {
        QFile::setPermissions(path, permissions);
        setOverride(false);
    }

    ~RestrictedAccess()
    {
        setOverride(true);
        QFile::setPermissions(m_path, m_oldPermissions);
    }

    RestrictedAccess(const RestrictedAccess &) = delete;
    RestrictedAccess &operator=(const RestrictedAccess &) = delete;

private:
    // Turns the permission-override capabilities off, or back on as far as
    // the process holds them.
    static void setOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            return;
        const __u32 overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        if (on)
            data[0].effective |= overrides & data[0].permitted;
        else
            data[0].effective &= ~overrides;
        syscall(SYS_capset, &header, data);
    }

    QString m_path;
    QFile::Permissions m_oldPermissions;
};
