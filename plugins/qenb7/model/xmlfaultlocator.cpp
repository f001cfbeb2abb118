#include "xmlfaultlocator.h"

#include "xmltext.h"

#include <QBuffer>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

struct OpenElement
{
    QString name;
    QString label; // the text of its Name child
};

// The elements open at the end of a partly written document, outermost
// first.
QVector<OpenElement> openElements(const QByteArray &document)
{
    QVector<OpenElement> open;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open.append({reader.name().toString(), QString()});
        } else if (reader.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (reader.isCharacters() && open.size() >= 2 && open.last().name == QLatin1String("Name")) {
            open[open.size() - 2].label += reader.text();
        }
    }
    return open;
}

QString pathOf(const QVector<OpenElement> &elements)
{
    QStringList parts;
    for (const OpenElement &element : elements) {
        parts << (element.label.isEmpty() ? element.name
                                          : QStringLiteral("%1 \"%2\"").arg(element.name, element.label));
    }
    return parts.join(QLatin1Char('/'));
}

// What was being written when the document stopped here: the text of its
// innermost open element, or an attribute of a start tag not yet closed.
QString fieldAt(const QByteArray &document)
{
    QVector<OpenElement> open = openElements(document);
    const int tagStart = document.lastIndexOf('<');
    if (tagStart > document.lastIndexOf('>')) {
        // The writer is inside a start tag, at the value of an attribute:
        // '<Element a="1" b="'.
        const QString tag = QString::fromUtf8(document.mid(tagStart + 1));
        const QString element = tag.section(QLatin1Char(' '), 0, 0);
        QString attribute = tag.section(QLatin1Char(' '), -1);
        attribute.chop(2);
        return QStringLiteral("the attribute \"%1\" of \"%2\" in %3").arg(attribute, element, pathOf(open));
    }
    if (open.isEmpty())
        return QStringLiteral("the document");
    const QString element = open.takeLast().name;
    return QStringLiteral("the text of \"%1\" in %2").arg(element, pathOf(open));
}

} // namespace

XmlFaultLocator::XmlFaultLocator(QIODevice *target)
    : m_target(target)
{
    open(QIODevice::WriteOnly);
}

qint64 XmlFaultLocator::readData(char *, qint64)
{
    return -1;
}

qint64 XmlFaultLocator::writeData(const char *data, qint64 length)
{
    if (!m_located && m_writer && m_writer->hasError()) {
        m_located = true;
        if (!m_targetFailed)
            m_field = fieldAt(m_written);
    }
    if (!m_located)
        m_written.append(data, int(length));
    if (m_target->write(data, length) != length) {
        m_targetFailed = true;
        return -1;
    }
    return length;
}

QString XmlFaultLocator::unwritableField(const std::function<void(QXmlStreamWriter *)> &write)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    XmlFaultLocator locator(&sink);
    QXmlStreamWriter writer(&locator);
    locator.setWriter(&writer);
    write(&writer);
    if (!writer.hasError())
        return QString();
    // The encoder holds a surrogate back at the end of a text until the
    // next piece shows it has no pair, so the error shows a piece late.
    // Written as text, without encoding, the document keeps such a
    // surrogate where it stands (what the writer leaves out on its own,
    // control characters say, the locator found where it was left out).
    QString text;
    QXmlStreamWriter textWriter(&text);
    write(&textWriter);
    const int unpaired = XmlText::firstUncarriable(text);
    if (unpaired >= 0)
        return fieldAt(text.left(unpaired).toUtf8());
    return locator.faultyField().isEmpty() ? QStringLiteral("the document") : locator.faultyField();
}
