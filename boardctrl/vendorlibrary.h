#pragma once

#include "qenm5ctrl_global.h"

#include <QString>
#include <QStringList>

// Loads the vendor driver libraries (FTDI D2XX, Segger J-Link) at run time.
//
// A library is looked for in the program's own folder first, then on the
// system loader's path. The current working directory is never searched:
// a library found through a relative entry of the loader's path (such as
// "." or an empty element of LD_LIBRARY_PATH) is refused.
class QENM5CTRL_EXPORT VendorLibrary
{
public:
    // The folders searched before the system loader path: the application's
    // folder when a QCoreApplication exists, otherwise the folder that holds
    // the board library itself. Never empty on a normal installation.
    static QStringList privateFolders();

    // dlopen() handle of `fileName` (a bare file name such as
    // "libftd2xx.so"), or null when it is found nowhere or refused.
    // The library is loaded with local symbol binding and never unloaded.
    static void *load(const QString &fileName);

    // The path the loader found the library under (absolute for every
    // handle load() returns).
    static QString loadedPath(void *handle);

    // The address of `symbol` in the library, or null.
    static void *resolve(void *handle, const char *symbol);
};
