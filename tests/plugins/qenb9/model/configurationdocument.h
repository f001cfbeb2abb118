#pragma once

// The QenB9 configuration written to and read from memory, and the pieces
// of its document that the tests compare.

#include "qenb9data.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

inline QByteArray writtenConfiguration()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QenB9Data::instance()->writeXml(&buffer);
    return bytes;
}

inline bool readConfiguration(const QByteArray &document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    return QenB9Data::instance()->readXml(&buffer);
}

// A document in the writer's frame with sections inside its root.
inline QByteArray configurationDocument(const QByteArray &sections)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE QenB9Configuration>\n"
           "<QenB9Configuration Version=\"1.0\">\n"
        + sections + "</QenB9Configuration>\n";
}

inline QByteArray defaultsDocument()
{
    QFile file(QenB9Data::defaultsFileName());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A fresh configuration from the defaults, as the page's New makes it.
inline bool loadDefaults()
{
    QenB9Data *data = QenB9Data::instance();
    data->clear();
    data->setFileName(QString());
    return data->load();
}

// The lines of one section of a written document, from its start tag to its
// end tag, or its one empty-element line; empty when it is missing.
inline QByteArray sectionOf(const QByteArray &document, const QByteArray &name)
{
    const QByteArray empty = "    <" + name + "/>\n";
    int start = document.indexOf(empty);
    if (start >= 0)
        return document.mid(start, empty.size());
    start = document.indexOf("    <" + name + ">\n");
    const QByteArray endTag = "    </" + name + ">\n";
    const int end = document.indexOf(endTag, start);
    if (start < 0 || end < 0)
        return QByteArray();
    return document.mid(start, end + endTag.size() - start);
}
