/*
 * Gives the per-user data folder path, ending in a separator.
 */
#include "userdatafolder.h"

#include <QDir>

QString userDataFolder()
{
    return QDir::homePath() + QDir::separator() + QStringLiteral(".quillonsemiconductor")
           + QDir::separator();
}
