#pragma once

// What this process holds of the system (Linux, through /proc/self): its
// threads, and its descriptors on a device. A test compares them before and
// after an operation to tell whether it left a thread running or a port
// open.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace processresources {

inline int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The names of this process's threads (at most 15 characters each).
inline QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly))
            names << QString::fromLocal8Bit(name.readAll()).trimmed();
    }
    return names;
}

// How many descriptors of this process are open on the device (links
// followed).
inline int descriptorsOn(const QString &device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QFileInfo &fd : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        count += !target.isEmpty() && fd.symLinkTarget() == target;
    return count;
}

} // namespace processresources
