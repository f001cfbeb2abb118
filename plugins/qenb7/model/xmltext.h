#pragma once

#include <QLatin1String>
#include <QString>
#include <QXmlStreamReader>

// Small pieces shared by the readers and writers of the profile's elements.
namespace XmlText {

// Flags are written "true" or "false".
inline QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Only the exact text "true" reads as set.
inline bool isTrue(const QString &text)
{
    return text == QLatin1String("true");
}

// Advances to the next start element inside the element named parent;
// false at parent's end tag or at the end (or a break) of the input.
inline bool nextChild(QXmlStreamReader *reader, QLatin1String parent)
{
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isEndElement() && reader->name() == parent)
            return false;
        if (reader->isStartElement())
            return true;
    }
    return false;
}

} // namespace XmlText
