/*
 * Looks up the enumerations of QenB9Globals by name through Qt's meta-object system and converts
 * between their values, key texts and display texts. Two free helpers read hexadecimal text and
 * write XML text that must read back exactly. Each lookup goes through findEnum, so an unknown
 * name gives an invalid QMetaEnum with no keys, and every helper then returns its fallback or -1.
 */
#include "qenb9globals.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// The enumeration of that name, or an invalid QMetaEnum.
QMetaEnum findEnum(const QString &enumName)
{
    const QMetaObject &meta = QenB9Globals::staticMetaObject;
    const QByteArray name = enumName.toLatin1();
    // Starting at enumeratorOffset() leaves out enumerations inherited from QObject.
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum candidate = meta.enumerator(i);
        // For the flag enumeration, name() is the flags name and enumName() the enum's own name,
        // so either text finds it.
        if (name == candidate.name() || name == candidate.enumName())
            return candidate;
    }
    return QMetaEnum();
}

} // namespace

QenB9Globals::QenB9Globals(QObject *parent)
    : QObject(parent)
{
}

QString QenB9Globals::enumKey(const QString &enumName, int value, const QString &fallback)
{
    const QMetaEnum metaEnum = findEnum(enumName);
    // An invalid QMetaEnum has no keys, so an unknown enumeration falls through to fallback.
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (metaEnum.value(i) == value)
            return QString::fromLatin1(metaEnum.key(i));
    }
    return fallback;
}

QString QenB9Globals::enumDisplayText(const QString &enumName, int value, const QString &fallback,
                                      const QString &removeText)
{
    QString key = enumKey(enumName, value, fallback);
    // A key text equal to fallback also returns here, unformatted.
    if (key == fallback)
        return fallback;
    if (!removeText.isEmpty())
        key.remove(removeText, Qt::CaseSensitive);

    // Example: "ResetVccWithHighDrive" with removeText "Reset" gives "Vcc With High Drive".
    static const QRegularExpression word(QStringLiteral("([A-Z][a-z]+)"));
    QStringList words;
    QRegularExpressionMatchIterator matches = word.globalMatch(key);
    while (matches.hasNext())
        words << matches.next().captured(1);
    // An all-capitals key like "SMS_MMS" has no such word and is kept whole; only then do the
    // replacements below meet underscores, since captured words hold none.
    if (words.isEmpty())
        words << key;

    QString text = words.join(QLatin1Char(' '));
    text.replace(QLatin1String("__"), QLatin1String("-"));
    text.replace(QLatin1Char('_'), QLatin1Char('/'));
    return text;
}

int QenB9Globals::enumValueAt(const QString &enumName, int position)
{
    const QMetaEnum metaEnum = findEnum(enumName);
    // An invalid QMetaEnum has a key count of 0, so every position gives -1.
    if (position < 0 || position >= metaEnum.keyCount())
        return -1;
    return metaEnum.value(position);
}

int QenB9Globals::enumValue(const QString &enumName, const QString &key, int fallback)
{
    const QMetaEnum metaEnum = findEnum(enumName);
    const QByteArray wanted = key.toLatin1();
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (wanted == metaEnum.key(i))
            return metaEnum.value(i);
    }
    return fallback;
}

int hexTextToInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    // A text outside the int range, such as "FFFFFFFF", also fails the conversion and gives 0.
    return ok ? value : 0;
}

void writeExactTextElement(QXmlStreamWriter *writer, const QString &name, const QString &text)
{
    writer->writeStartElement(name);
    // "a\rb" splits into "a" and "b" and is written as a&#13;b; a text without carriage returns is
    // a single piece.
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            writer->writeEntityReference(QStringLiteral("#13"));
        writer->writeCharacters(pieces.at(i));
    }
    writer->writeEndElement();
}
