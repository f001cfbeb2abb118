#include "qenc4toolfolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t privateMode = S_IRWXU;
constexpr QFileDevice::Permissions privatePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool sameContent(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    if (a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(1 << 16);
        if (chunk.isEmpty() || chunk != b.read(chunk.size()))
            return false;
    }
    return true;
}

} // namespace

QenC4ToolFolder::QenC4ToolFolder(const QString &path)
    : m_path(path)
{
}

QString QenC4ToolFolder::path() const
{
    return m_path;
}

QString QenC4ToolFolder::filePath(const QString &fileName) const
{
    return m_path + QLatin1Char('/') + fileName;
}

QString QenC4ToolFolder::errorString() const
{
    return m_error;
}

bool QenC4ToolFolder::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool QenC4ToolFolder::prepare()
{
    m_error.clear();
    const QByteArray native = QFile::encodeName(m_path);
    if (::mkdir(native.constData(), privateMode) != 0 && errno != EEXIST)
        return fail(QCoreApplication::translate("QenC4ToolFolder", "Cannot create the folder %1: %2")
                        .arg(m_path, systemError()));

    // Whether made just now or found, the folder must be ours alone.
    struct stat info;
    if (::lstat(native.constData(), &info) != 0)
        return fail(QCoreApplication::translate("QenC4ToolFolder", "Cannot examine the folder %1: %2")
                        .arg(m_path, systemError()));
    if (!S_ISDIR(info.st_mode))
        return fail(QCoreApplication::translate("QenC4ToolFolder", "%1 is not a folder.").arg(m_path));
    if (info.st_uid != ::geteuid())
        return fail(QCoreApplication::translate("QenC4ToolFolder",
                                                "The folder %1 belongs to another user.")
                        .arg(m_path));
    if ((info.st_mode & 07777) != privateMode) {
        return fail(QCoreApplication::translate("QenC4ToolFolder",
                                                "The folder %1 has the access rights %2 instead of 700.")
                        .arg(m_path)
                        .arg(uint(info.st_mode & 07777), 3, 8, QLatin1Char('0')));
    }
    return true;
}

bool QenC4ToolFolder::install(const QString &source, const QString &fileName)
{
    m_error.clear();
    const QString target = filePath(fileName);
    if (!QFile::exists(source))
        return fail(QCoreApplication::translate("QenC4ToolFolder", "%1 was not found.").arg(source));
    const QByteArray native = QFile::encodeName(target);
    struct stat info;
    // Whatever sits there (an old copy, a link) goes; the folder is private.
    if (::lstat(native.constData(), &info) == 0 && ::unlink(native.constData()) != 0)
        return fail(QCoreApplication::translate("QenC4ToolFolder", "Cannot remove the old copy %1: %2")
                        .arg(target, systemError()));
    QFile in(source);
    if (!in.copy(target))
        return fail(QCoreApplication::translate("QenC4ToolFolder", "Cannot copy %1 to %2: %3")
                        .arg(source, target, in.errorString()));
    QFile copy(target);
    if (!copy.setPermissions(privatePermissions))
        return fail(QCoreApplication::translate("QenC4ToolFolder",
                                                "Cannot set the access rights of %1: %2")
                        .arg(target, copy.errorString()));
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || (info.st_mode & 07777) != privateMode || info.st_uid != ::geteuid())
        return fail(QCoreApplication::translate("QenC4ToolFolder",
                                                "The copy %1 is not a private file of this user.")
                        .arg(target));
    if (!sameContent(source, target))
        return fail(QCoreApplication::translate("QenC4ToolFolder", "The copy %1 differs from %2.")
                        .arg(target, source));
    return true;
}
