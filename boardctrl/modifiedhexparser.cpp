/*
 * Produces a plain-text dump of a chip read-out and declines to read one. write() refuses an open
 * device and hands writeDump() to writeDevice(). writeDump() writes the information page values,
 * then the information page sections, then the others, each group in m_readSections order.
 * writeInfopage() walks the page's addresses, and writeSection() prints a section's bytes, sixteen
 * to a row, from the model its "infopage" property picks.
 */
#include "modifiedhexparser.h"

#include "hexmodel.h"
#include "infopage.h"
#include "qenm5ctrl.h"

#include <QIODevice>
#include <QTextStream>

namespace {

const int BytesPerRow = 16;

// Only values the user may set to anything, switch on or off, or only see are listed; other
// modifiable kinds are left out of the dump.
bool isShownInDump(QenM5Ctrl::InfopageModifiable modifiable)
{
    return modifiable == QenM5Ctrl::InfopageAnyvalue || modifiable == QenM5Ctrl::InfopageOnOff
           || modifiable == QenM5Ctrl::InfopageOnlyChipDisplay;
}

// The value's enum name, or its number when valueToText() has no name for it.
QString valueName(QenM5Ctrl::InfopageValue value)
{
    return QenM5Ctrl::valueToText(QStringLiteral("InfopageValue"), value, QString::number(int(value)));
}

// Reads column 0 of the given model; a missing model reads as 0xFF.
uchar byteAt(const HexModel *model, uint address)
{
    if (!model)
        return 0xFF;
    return uchar(model->data(model->index(int(address), 0), Qt::DisplayRole).toUInt());
}

} // namespace

ModifiedHexParser::ModifiedHexParser(QObject *parent)
    : AbstractHexFileParser(parent)
{
}

ModifiedHexParser::ModifiedHexParser(AbstractHexFileParser *source, QObject *parent)
    : AbstractHexFileParser(source, parent)
{
}

bool ModifiedHexParser::read(QIODevice &device, int column)
{
    Q_UNUSED(device)
    Q_UNUSED(column)
    return false;
}

bool ModifiedHexParser::supports(const QString &suffix)
{
    return suffix.compare(QLatin1String("mhex"), Qt::CaseInsensitive) == 0;
}

QStringList ModifiedHexParser::supportedReadFormats()
{
    return QStringList();
}

QStringList ModifiedHexParser::supportedWriteFormats()
{
    return {QStringLiteral("mhex")};
}

QString ModifiedHexParser::toHexBase(uchar byte)
{
    // Two upper-case digits with a leading zero: 0x0A gives "0A".
    return QStringLiteral("%1").arg(uint(byte), 2, 16, QLatin1Char('0')).toUpper();
}

QString ModifiedHexParser::toHex(uchar byte)
{
    return QStringLiteral("0x") + toHexBase(byte);
}

QString ModifiedHexParser::formatValue(uchar byte)
{
    return toHexBase(byte);
}

QString ModifiedHexParser::formatValue(unsigned value)
{
    // Four upper-case digits of the low 16 bits: 0x12345 gives "2345".
    return QStringLiteral("%1").arg(value & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
}

bool ModifiedHexParser::write(QIODevice &device)
{
    // An already open device makes the write fail before anything is written.
    if (device.isOpen())
        return false;
    return writeDevice(device, [this](QIODevice &out) { return writeDump(out); });
}

bool ModifiedHexParser::writeDump(QIODevice &device) const
{
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    stream << "Infopage:" << '\n';
    writeInfopage(stream);

    // Two passes put the information page sections ahead of the main memory ones while each group
    // keeps its listed order; null sections are skipped.
    for (const QObject *section : m_readSections) {
        if (section && section->property("infopage").toBool())
            writeSection(stream, section);
    }
    for (const QObject *section : m_readSections) {
        if (section && !section->property("infopage").toBool())
            writeSection(stream, section);
    }
    stream.flush();
    // Success is judged by the stream status after the flush.
    return stream.status() == QTextStream::Ok;
}

void ModifiedHexParser::writeInfopage(QTextStream &stream) const
{
    if (!m_infopage)
        return;
    const Infopage &page = *m_infopage;
    // The scan runs from address 0 up to, but not including, the address of InfopageFinished.
    const int length = page.getAddress(QenM5Ctrl::InfopageFinished);
    const int identifierStart = page.getAddress(QenM5Ctrl::Identifier);
    const int identifierSize = page.getIdentifierSize();

    int address = 0;
    while (address < length) {
        const QenM5Ctrl::InfopageValue value = page.getInfopageValue(uchar(address));
        // Finished markers and hidden values take one address each and print nothing.
        if (value == QenM5Ctrl::InfopageFinished || !isShownInDump(page.getModifiable(value))) {
            ++address;
            continue;
        }
        stream << valueName(value) << " (" << toHex(uchar(address));
        if (value != QenM5Ctrl::Identifier) {
            stream << "): " << toHex(page.getValue(value, 0)) << '\n';
            ++address;
            continue;
        }

        // An identifier of size 4 found at 0x10 prints "(0x10-0x13): " followed by its bytes at
        // offsets 0 to 3 from identifierStart.
        stream << '-' << toHex(uchar(address + identifierSize - 1)) << "): ";
        int next = address;
        // Bytes are printed while the address is below 0x100, inside the identifier's span and
        // still mapped to Identifier.
        while (next < 0x100 && next < identifierStart + identifierSize
               && page.getInfopageValue(uchar(next)) == QenM5Ctrl::Identifier) {
            stream << toHex(page.getValue(QenM5Ctrl::Identifier, uchar(next - identifierStart))) << ' ';
            ++next;
        }
        stream << '\n';
        // An identifier without bytes still moves the scan on.
        address = qMax(next, address + 1);
    }
}

void ModifiedHexParser::writeSection(QTextStream &stream, const QObject *section) const
{
    if (!section)
        return;
    const QString name = section->property("section_name").toString();
    bool ok = false;
    // A missing or non-numeric start or end becomes 0; with end at or below start, only the name
    // line and the first row prefix are written.
    uint start = section->property("start_address").toUInt(&ok);
    if (!ok)
        start = 0;
    uint end = section->property("end_address").toUInt(&ok);
    if (!ok)
        end = 0;
    // The "infopage" property picks the information page model over the main model.
    const HexModel *source = section->property("infopage").toBool() ? m_infopageModel : m_model;

    stream << name << ':' << '\n';
    stream << "0x" << formatValue(start) << ": ";
    int inRow = 0;
    // The end address is excluded: start 0x100 and end 0x120 give rows "0x0100: " and "0x0110: "
    // of 16 bytes each, and a new row prefix is written only while bytes remain, so no empty row
    // closes the section.
    for (quint64 address = start; address < end; ++address) {
        stream << "0x" << formatValue(byteAt(source, uint(address))) << ' ';
        if (++inRow == BytesPerRow && address + 1 < end) {
            inRow = 0;
            stream << '\n' << "0x" << formatValue(uint(address + 1)) << ": ";
        }
    }
    stream << '\n';
}
