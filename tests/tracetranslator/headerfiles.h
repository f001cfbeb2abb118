#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Writes a header of trace codes into the folder and returns its 8-bit path.
inline QByteArray writeHeader(const QTemporaryDir &dir, const QString &name,
                              const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QByteArray();
    return QFile::encodeName(path);
}

// A fixture header under tests/tracetranslator/data.
inline QByteArray fixturePath(const char *name)
{
    return qgetenv("CORVO_TEST_DATA") + "/data/" + name;
}
