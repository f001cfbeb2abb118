#pragma once

// Helpers of the QenB7 editor tests: files, the profile as the profile
// writer writes it, and the page's form controls by name.

#include "attributeserver.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QWidget>
#include <QtTest>

namespace editortest {

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The open profile's document, as Save would write it.
inline QByteArray writtenProfile()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AttributeServer::instance()->writeToXML(&buffer);
    return bytes;
}

// The page's child of that type and object name; ends the test program
// when there is none.
template<class T>
T *child(QObject *page, const char *name)
{
    T *found = page->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s named %s", page->metaObject()->className(), T::staticMetaObject.className(), name);
    return found;
}

} // namespace editortest
