/*
 * Implements a 16-bit UUID tied to an entry of the shared BaseUUIDs list: it checks the value,
 * derives the 128-bit form and the file name, and reads and writes the Uuid element. The base
 * pointer always points into that list; readElement may append a new entry, which the list then
 * owns. The constructors and readElement store the value lower-cased, and equality and hashing
 * ignore case. readFromXML checks the element name first and sends any error text to a log or to
 * qCritical.
 */
#include "uuidvireo.h"

#include "baseuuid.h"
#include "baseuuids.h"
#include "xmltext.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QRegularExpression &valuePattern()
{
    // Anchored, so the whole text must be exactly four hex digits in either case: "0a1B" matches,
    // while "0a1" and "0a1b2" do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([a-f]|[A-F]|[0-9]){4}")));
    return pattern;
}

QString hexDigitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Keeps only ASCII hex digits, so separators and dots of a bad value cannot reach a file
        // name.
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))
            digits.append(c);
    }
    return digits;
}

bool report(const QString &message, QTextStream *log)
{
    if (log)
        *log << message << '\n';
    else
        qCritical("%s", qPrintable(message));
    // Always false, so callers can return report(...) in one step.
    return false;
}

bool readChecked(UUIDVireo *uuid, QXmlStreamReader *reader, QTextStream *log)
{
    // The reader must stand on the Uuid start element; anything else is refused without reading
    // further.
    if (!reader->isStartElement() || reader->name() != QLatin1String("Uuid"))
        return report(QStringLiteral("UUIDVIREO: Error: Malformed XML, skipping. In UUIdVireo"), log);
    const QString error = uuid->readElement(reader);
    if (!error.isEmpty())
        return report(error, log);
    return true;
}

} // namespace

// Takes the first entry, so the base list must not be empty; entry 0 is the default base.
UUIDVireo::UUIDVireo()
    : base(BaseUUIDs::instance()->list().first())
{
}

UUIDVireo::UUIDVireo(const QString &value)
    : base(BaseUUIDs::instance()->list().first())
    , m_value(value.toLower())
{
}

QString UUIDVireo::value() const
{
    return m_value;
}

int UUIDVireo::indexOfBaseUUID() const
{
    // -1 when the base is no longer in the list.
    return BaseUUIDs::instance()->list().indexOf(base);
}

bool UUIDVireo::isVendorSpecific() const
{
    // Any index but 0 counts, -1 included.
    return indexOfBaseUUID() != 0;
}

bool UUIDVireo::operator==(const UUIDVireo &other) const
{
    // Bases compare by pointer, so two entries with equal text at different positions differ;
    // readElement reuses an equal listed entry to avoid that.
    return base == other.base && m_value.compare(other.m_value, Qt::CaseInsensitive) == 0;
}

bool UUIDVireo::isValid(const QString &text)
{
    return valuePattern().match(text).hasMatch();
}

QString UUIDVireo::toUuid128() const
{
    // Copies the base text and overwrites its characters 4 to 7 with the value. Example:
    // "aaaaBBBBcccc…" with value "180f" gives "aaaa180fcccc…".
    QString text = base->base;
    return text.replace(4, 4, m_value);
}

QString UUIDVireo::fileName() const
{
    // A valid value is kept as it is; otherwise only its hex digits stay, so "1/2x" gives "12".
    QString name = isValid(m_value) ? m_value : hexDigitsOf(m_value);
    // Only listed vendor entries add a suffix: entry 0 and an unlisted base (-1) give just the
    // four digits.
    if (indexOfBaseUUID() > 0) {
        QString baseText;
        if (base->isValid()) {
            // Spaces go, so the name has no blanks: value "180f" on a vendor base gives "180f_"
            // followed by the base text without spaces.
            baseText = base->base.trimmed();
            baseText.remove(QLatin1Char(' '));
        } else {
            baseText = hexDigitsOf(base->base);
        }
        name += QLatin1Char('_') + baseText;
    }
    return name;
}

bool UUIDVireo::writeToXML(QXmlStreamWriter *writer) const
{
    writer->writeStartElement(QStringLiteral("Uuid"));
    // Base attributes are written only for vendor entries; without them a reader falls back to
    // entry 0, which gives the same UUID back.
    if (indexOfBaseUUID() > 0) {
        writer->writeAttribute(QStringLiteral("BaseUUID"), base->base);
        writer->writeAttribute(QStringLiteral("BaseUUIDName"), base->name);
    }
    XmlText::writeText(writer, m_value);
    writer->writeEndElement();
    return true;
}

QString UUIDVireo::readElement(QXmlStreamReader *reader)
{
    const QXmlStreamAttributes attributes = reader->attributes();
    // A reference, so appending below changes the shared list itself.
    QList<BaseUUID *> &bases = BaseUUIDs::instance()->list();

    // An empty BaseUUID attribute counts as present, so that a vendor UUID
    // keeps a base of its own through a round trip.
    if (attributes.hasAttribute(QLatin1String("BaseUUID"))) {
        // An unlisted base joins the list, which is written into the base
        // UUID file: text XML cannot carry never gets there.
        for (const char *attribute : {"BaseUUIDName", "BaseUUID"}) {
            // Checked before anything changes, so a refused element leaves the base and value as
            // they were; skipping the element keeps the reader in step.
            if (!XmlText::isCarriable(attributes.value(QLatin1String(attribute)).toString())) {
                reader->skipCurrentElement();
                return XmlText::uncarriableMessage(
                    QStringLiteral("UUIDVireo: the attribute \"%1\" of \"Uuid\"").arg(QLatin1String(attribute)));
            }
        }
        // A temporary entry used to look the base up. It is deleted when an equal entry is already
        // listed; otherwise the list takes it over.
        auto *entry = new BaseUUID;
        entry->name = attributes.value(QLatin1String("BaseUUIDName")).toString();
        entry->setBase(attributes.value(QLatin1String("BaseUUID")).toString());
        const int index = BaseUUIDs::instance()->indexOf(*entry);
        if (index >= 0) {
            base = bases.at(index);
            delete entry;
        } else {
            // The base editor's model hears of it.
            BaseUUIDs::instance()->append(entry);
            base = entry;
        }
    } else if (attributes.hasAttribute(QLatin1String("IndexOfBaseUUID"))) {
        // Text that is not a number gives 0; positions outside the list,
        // negative ones included, select entry 0.
        const int index = attributes.value(QLatin1String("IndexOfBaseUUID")).toInt();
        // Example with three entries: "2" selects entry 2, while "5" or "-1" selects entry 0.
        base = (index > 0 && index < bases.size()) ? bases.at(index) : bases.first();
    } else {
        base = bases.first();
    }

    // Lower-cased and whitespace-simplified before the check, so " 180F " reads as "180f".
    m_value = reader->readElementText().toLower().simplified();
    // The base is already set when a value is refused here.
    if (!isValid(m_value))
        return QStringLiteral("UUIDVireo:: uuid not valid after reading");
    return QString();
}

bool UUIDVireo::readFromXML(QXmlStreamReader *reader, QTextStream *log)
{
    return readChecked(this, reader, log);
}

bool UUIDVireo::readFromXML(QXmlStreamReader *reader)
{
    return readChecked(this, reader, nullptr);
}

bool operator<(const UUIDVireo &a, const UUIDVireo &b)
{
    return a.value() < b.value();
}

uint qHash(const UUIDVireo &uuid, uint seed)
{
    // Hashes the lower-cased text, so values that differ only in case, which operator== treats as
    // equal, hash the same.
    return qHash(uuid.value().toLower(), seed);
}
