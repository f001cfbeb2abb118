#pragma once

// Helpers of the QenB7 model tests: golden files, documents written into
// memory, readers placed on an element, and a clean per-user data folder.

#include "restrictedaccess.h"
#include "serializableobject.h"
#include "userdatafolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <functional>
#include <memory>


namespace modeltest {

inline QString goldenPath(const QString &name)
{
    return qEnvironmentVariable("CORVO_TEST_DATA") + QStringLiteral("/golden/") + name;
}

inline QByteArray goldenFile(const QString &name)
{
    QFile file(goldenPath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("golden file %s is missing", qPrintable(file.fileName()));
    return file.readAll();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What the writer function puts into an auto-formatting writer, without the
// line ends around it.
inline QByteArray written(const std::function<void(QXmlStreamWriter *)> &write)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    write(&writer);
    writer.writeEndDocument();
    return bytes.trimmed();
}

// The whole document a stored object (a template, the base UUID list)
// writes into its file.
inline QByteArray storedDocument(const SerializableObject &object)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    object.writeToXML(&writer);
    return bytes;
}

// A reader on the document, standing on the first start element named
// element (on the first start element at all when element is empty).
inline std::unique_ptr<QXmlStreamReader> readerAt(const QByteArray &document,
                                                  const QString &element = QString())
{
    auto reader = std::make_unique<QXmlStreamReader>(document);
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isStartElement() && (element.isEmpty() || reader->name() == element))
            break;
    }
    return reader;
}

// Stands for a surrogate without its pair in documentInUtf7: a character
// XML cannot carry, which Qt's reader passes on from such a document.
const QByteArray loneSurrogate = "+2AA-";

// The body (without a "+" of its own) behind a declaration of UTF-7.
inline QByteArray documentInUtf7(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + body;
}

// What a reader or loader returned, and what it appended to its log.
struct LoggedResult
{
    bool ok = false;
    QString log;
};

// A log holding the given messages, each on its own line.
inline QString logLines(const QStringList &messages)
{
    QString log;
    for (const QString &message : messages)
        log += message + QLatin1Char('\n');
    return log;
}

// A log holding one message, or nothing for an empty message.
inline QString logLine(const QString &message)
{
    return message.isEmpty() ? QString() : logLines({message});
}

inline LoggedResult withLog(const std::function<bool(QTextStream *)> &run)
{
    LoggedResult result;
    QTextStream log(&result.log);
    result.ok = run(&log);
    log.flush();
    return result;
}

// Removes the per-user data folder with everything in it. Only under CTest,
// which gives every test a home folder of its own: run by hand, the test
// would wipe the developer's own templates.
inline void removeDataFolder()
{
    if (!qEnvironmentVariableIsSet("CORVO_TEST_DATA"))
        qFatal("run this test through ctest: it empties the per-user data folder of its home");
    QDir(userDataFolder()).removeRecursively();
}

} // namespace modeltest
