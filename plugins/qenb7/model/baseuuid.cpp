/*
 * Holds one base UUID as 32 hexadecimal digits with a name, turns it into the hyphenated form and
 * into an upper-case template with "xxxx" in the 16-bit slot, and reads and writes its Name and
 * Base children.
 */
#include "baseuuid.h"

#include "xmltext.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

BaseUUID::BaseUUID()
    : validator(QRegularExpression::anchoredPattern(QStringLiteral("(([a-f]|[A-F]|[0-9]){32})")))
{
}

bool BaseUUID::isValid() const
{
    return validator.match(base).hasMatch();
}

void BaseUUID::setBase(const QString &text)
{
    QString normalised = text;
    normalised.remove(QLatin1Char('-'));
    normalised.replace(QLatin1Char('x'), QLatin1Char('0'));
    base = normalised;
}

QString BaseUUID::uuidText() const
{
    QString text = base;
    // Each position counts the hyphens already inserted, so 32 digits become the 36-character
    // 8-4-4-4-12 form, while a 10-digit base gets only the first hyphen.
    for (int position : {8, 13, 18, 23}) {
        // A short base is shown as it stands rather than padded with blanks.
        if (position <= text.size())
            text.insert(position, QLatin1Char('-'));
    }
    return text;
}

QString BaseUUID::templateText() const
{
    // Characters 4 to 7 of the first group are replaced, e.g. "0000ABCD-..." gives "0000xxxx-...".
    return uuidText().toUpper().replace(4, 4, QStringLiteral("xxxx"));
}

void BaseUUID::writeToXML(QXmlStreamWriter *writer) const
{
    XmlText::writeTextElement(writer, QStringLiteral("Name"), name);
    XmlText::writeTextElement(writer, QStringLiteral("Base"), base);
}

bool BaseUUID::readFromXML(QXmlStreamReader *reader)
{
    while (reader->readNextStartElement()) {
        if (reader->name() == QLatin1String("Name"))
            name = reader->readElementText();
        else if (reader->name() == QLatin1String("Base"))
            base = reader->readElementText();
        else
            reader->skipCurrentElement();
    }
    return true;
}
