#pragma once

#include <QLatin1String>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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

// Writes text that reads back exactly. A reader turns every carriage
// return of the text into a line feed, so it goes as a character reference.
inline void writeText(QXmlStreamWriter *writer, const QString &text)
{
    int start = 0;
    for (int cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), start)) {
        writer->writeCharacters(text.mid(start, cr - start));
        writer->writeEntityReference(QStringLiteral("#13"));
        start = cr + 1;
    }
    writer->writeCharacters(text.mid(start));
}

// QXmlStreamWriter::writeTextElement for texts the user typed or a file
// brought: the same bytes, except for carriage returns (see writeText).
inline void writeTextElement(QXmlStreamWriter *writer, const QString &name, const QString &text)
{
    writer->writeStartElement(name);
    writeText(writer, text);
    writer->writeEndElement();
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
