/*
 * Makes and checks the private per-user folder the programmer runs from, and copies files into it.
 * prepare() creates the folder with mode 0700, or accepts an existing one only after lstat shows a
 * directory owned by the effective user with exactly that mode. install() then replaces any entry
 * of the given name, copies the source in and narrows the copy's rights to the owner. It checks
 * the copy's type, owner, mode and content. Each copy and its folder go into process-wide sets,
 * which a post routine unlinks and then rmdirs when the application object is destroyed; failures
 * return false with the text in m_error.
 */
#include "qenc4toolfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owner read, write and execute only (0700). mkdir asks for this mode, and both checks below
// demand it exactly.
constexpr mode_t privateMode = S_IRWXU;
// The same owner-only rights in QFile's flags; install() checks afterwards with lstat that the
// copy really ended at 0700.
constexpr QFileDevice::Permissions privatePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

QString systemError()
{
    // Reads errno, so it must be called right after the failing call, before anything else can
    // change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool sameContent(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    // A file that cannot be opened makes the pair count as different, so an unreadable copy fails
    // install().
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    if (a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        // Reads the first file in 64 KiB chunks and compares each with the same number of bytes
        // from the second; an empty read before the end counts as a mismatch.
        const QByteArray chunk = a.read(1 << 16);
        if (chunk.isEmpty() || chunk != b.read(chunk.size()))
            return false;
    }
    return true;
}

// The copies made by this program and their folders, removed when the
// application object goes (qAddPostRoutine: the end of the program).
QSet<QString> &copiesToRemove()
{
    // Function-local statics are built on first use, so the sets exist whenever removeCopies runs.
    static QSet<QString> copies;
    return copies;
}

QSet<QString> &foldersToRemove()
{
    static QSet<QString> folders;
    return folders;
}

void removeCopies()
{
    // Failures of unlink and rmdir are ignored: at this point nobody is left to report them to.
    for (const QString &copy : qAsConst(copiesToRemove()))
        ::unlink(QFile::encodeName(copy).constData());
    // Only an empty folder goes: another run of the program may still use it.
    for (const QString &folder : qAsConst(foldersToRemove()))
        ::rmdir(QFile::encodeName(folder).constData());
    // Cleared so that a second call finds nothing left to remove.
    copiesToRemove().clear();
    foldersToRemove().clear();
}

void removeWhenProgramEnds(const QString &folder, const QString &copy)
{
    // The post routine is registered once however many copies are installed; the sets hold each
    // path once, so installing the same name again adds nothing.
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(removeCopies);
        registered = true;
    }
    foldersToRemove().insert(folder);
    copiesToRemove().insert(copy);
}

} // namespace

QenC4ToolFolder::QenC4ToolFolder(const QString &path)
    : m_path(path)
{
}

QString QenC4ToolFolder::defaultPath()
{
    // Named after the effective user id: user id 1000 gives qenc4Studio-1000 inside
    // QDir::tempPath().
    return QDir(QDir::tempPath()).filePath(QStringLiteral("qenc4Studio-%1").arg(uint(::geteuid())));
}

QString QenC4ToolFolder::folderProblem(const QString &path, const Status &status, uint user)
{
    if (!status.isDirectory)
        return tr("%1 is not a folder.").arg(path);
    if (status.owner != user)
        return tr("The folder %1 belongs to another user.").arg(path);
    // The first failing check wins, in the order type, owner, mode. The mode is printed in octal,
    // padded to three digits: a directory of this user with 0755 is reported as 755, and one with
    // the sticky bit as 1777.
    if (status.mode != privateMode)
        return tr("The folder %1 has the access rights %2 instead of 700.").arg(path)
            .arg(status.mode, 3, 8, QLatin1Char('0'));
    return QString();
}

QString QenC4ToolFolder::path() const
{
    return m_path;
}

QString QenC4ToolFolder::filePath(const QString &fileName) const
{
    // Joined with a plain '/', and the name is taken as given.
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
    // EEXIST is accepted: whatever already has that name is judged by the lstat check below.
    if (::mkdir(native.constData(), privateMode) != 0 && errno != EEXIST)
        return fail(tr("Cannot create the folder %1: %2").arg(m_path, systemError()));

    // Whether made just now or found, the folder must be ours alone.
    struct stat info;
    // lstat, not stat: a symbolic link at the path is seen as a link and rejected as not a folder.
    if (::lstat(native.constData(), &info) != 0)
        return fail(tr("Cannot examine the folder %1: %2").arg(m_path, systemError()));
    Status status;
    status.isDirectory = S_ISDIR(info.st_mode);
    status.owner = info.st_uid;
    // Keeps the setuid, setgid and sticky bits as well, so any of them also makes the mode differ
    // from 0700.
    status.mode = info.st_mode & 07777;
    const QString problem = folderProblem(m_path, status, ::geteuid());
    if (!problem.isEmpty())
        return fail(problem);
    return true;
}

bool QenC4ToolFolder::install(const QString &source, const QString &fileName)
{
    m_error.clear();
    const QString target = filePath(fileName);
    if (!QFile::exists(source))
        return fail(tr("%1 was not found.").arg(source));
    const QByteArray native = QFile::encodeName(target);
    struct stat info;
    // Whatever sits there (an old copy, a link) goes; the folder is private.
    if (::lstat(native.constData(), &info) == 0 && ::unlink(native.constData()) != 0)
        return fail(tr("Cannot remove the old copy %1: %2").arg(target, systemError()));
    QFile in(source);
    // QFile::copy does not overwrite an existing file, which is why the old entry was removed
    // first.
    if (!in.copy(target))
        return fail(tr("Cannot copy %1 to %2: %3").arg(source, target, in.errorString()));
    // Registered as soon as the copy exists and before the checks below, so a copy that then fails
    // a check is still removed at program end.
    removeWhenProgramEnds(m_path, target);
    QFile copy(target);
    if (!copy.setPermissions(privatePermissions))
        return fail(tr("Cannot set the access rights of %1: %2").arg(target, copy.errorString()));
    // Checked again after the rights change. The target must be a regular file, not a link, owned
    // by this user, with mode exactly 0700.
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || (info.st_mode & 07777) != privateMode || info.st_uid != ::geteuid())
        return fail(tr("The copy %1 is not a private file of this user.").arg(target));
    // The content is compared last, byte for byte, against the source.
    if (!sameContent(source, target))
        return fail(tr("The copy %1 differs from %2.").arg(target, source));
    return true;
}
