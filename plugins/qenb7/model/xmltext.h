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

// The position of the first character of the text that XML 1.0 cannot
// carry, -1 when there is none: a control character but tab, line feed and
// carriage return, a surrogate without its pair, U+FFFE or U+FFFF.
inline int firstUncarriable(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool control = c < 0x20 && c != 0x9 && c != 0xA && c != 0xD;
        if (control || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            return i;
    }
    return -1;
}

inline bool isCarriable(const QString &text)
{
    return firstUncarriable(text) < 0;
}

// What a reader says of a field (an element's text, an attribute) whose
// text XML cannot carry: it could not be written back.
inline QString uncarriableMessage(const QString &field)
{
    return QStringLiteral("%1 holds a character that XML cannot carry").arg(field);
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
