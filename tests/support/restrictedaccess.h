#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

// Takes away access to a file or folder for the helper's lifetime: its
// permissions become the given ones and, when the test runs as root (who
// passes every permission check), file access is checked as "nobody".
class RestrictedAccess
{
public:
    RestrictedAccess(const QString &path, QFile::Permissions permissions)
        : m_path(path)
        , m_oldPermissions(QFile::permissions(path))
    {
        QFile::setPermissions(path, permissions);
        if (geteuid() == 0)
            setfsuid(65534);
    }

    ~RestrictedAccess()
    {
        if (geteuid() == 0)
            setfsuid(0);
        QFile::setPermissions(m_path, m_oldPermissions);
    }

    RestrictedAccess(const RestrictedAccess &) = delete;
    RestrictedAccess &operator=(const RestrictedAccess &) = delete;

private:
    QString m_path;
    QFile::Permissions m_oldPermissions;
};
