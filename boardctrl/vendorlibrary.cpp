#include "vendorlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace {

void *openFile(const QByteArray &path)
{
    return dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

QStringList VendorLibrary::privateFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        folders << QCoreApplication::applicationDirPath();
    } else {
        // No application object (console use): the folder of this library.
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&VendorLibrary::privateFolders), &info)
                && info.dli_fname) {
            const QString path = QFile::decodeName(info.dli_fname);
            // A relative name would be resolved against the working folder.
            if (QFileInfo(path).isAbsolute())
                folders << QFileInfo(path).absolutePath();
        }
    }
    folders.removeAll(QString());
    return folders;
}

void *VendorLibrary::load(const QString &fileName)
{
    // Only a plain file name is looked up; anything with a folder in it
    // would let the caller point outside the searched places.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return nullptr;

    for (const QString &folder : privateFolders()) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        if (void *handle = openFile(QFile::encodeName(path)))
            return handle;
    }

    // The loader looks through LD_LIBRARY_PATH before its own places. A
    // relative entry there (".", or an empty one) is the working folder: a
    // copy found through it is never handed to the loader, because loading
    // it would already run its code. Absolute entries are searched here in
    // the loader's order.
    bool shadowedByWorkingFolder = false;
    const QByteArray searchPath = qgetenv("LD_LIBRARY_PATH");
    // An unset or empty variable names no folder at all.
    const QList<QByteArray> entries = searchPath.isEmpty() ? QList<QByteArray>() : searchPath.split(':');
    for (const QByteArray &entry : entries) {
        for (const QByteArray &folder : entry.split(';')) {
            const QString name = QFile::decodeName(folder);
            if (name.isEmpty() || QDir::isRelativePath(name)) {
                if (QFileInfo(QDir(name).filePath(fileName)).exists())
                    shadowedByWorkingFolder = true;
                continue;
            }
            const QString path = QDir(name).absoluteFilePath(fileName);
            if (!QFileInfo(path).isFile())
                continue;
            if (void *handle = openFile(QFile::encodeName(path)))
                return handle;
        }
    }
    // The remaining places (the cache, the system folders) cannot be asked
    // for without LD_LIBRARY_PATH coming first again.
    if (shadowedByWorkingFolder)
        return nullptr;

    void *handle = openFile(QFile::encodeName(fileName));
    if (!handle)
        return nullptr;
    // The loader keeps the path it found the file under; a relative one came
    // from a relative search-path entry, that is from the working folder.
    if (!QFileInfo(loadedPath(handle)).isAbsolute()) {
        dlclose(handle);
        return nullptr;
    }
    return handle;
}

QString VendorLibrary::loadedPath(void *handle)
{
    if (!handle)
        return QString();
    struct link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return QString();
    return QFile::decodeName(map->l_name);
}

void *VendorLibrary::resolve(void *handle, const char *symbol)
{
    if (!handle || !symbol)
        return nullptr;
    return dlsym(handle, symbol);
}
