#pragma once

#include <QLatin1String>
#include <QObject>
#include <QtGlobal>

// The named child of root; a test whose widget is missing cannot go on.
template<typename T>
T *child(const QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}
