/*
 * Converts editor texts into the byte and number forms passed to vireo_setup, and routes failure
 * reports. Values are parsed by the presentation format row's kind: unsigned and signed integers,
 * 32- or 64-bit floats, two text encodings, or raw hexadecimal. UUID texts become 16-bit numbers
 * and then a 32-bit setup word whose low half is the UUID type, taken from the base's position in
 * the vendor list. Conversion notes go into the shared log stream; reportError dumps that log to
 * the debug output and forwards it according to the reporting mode.
 */
#include "codegenerationhelper.h"

#include "attributeserver.h"
#include "baseuuid.h"
#include "codegenerationreporter.h"
#include "presentationformat.h"
#include "uuidvireo.h"

#include <QDebug>
#include <QTextStream>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// The format row; the closing row (no C type, variable size) for an index
// outside the table.
const PresentationFormatType &formatRow(int index)
{
    // An out-of-range index reads the entry at presentationFormatTypeCount, so the table must hold
    // one row more than that count.
    if (index < 0 || index >= presentationFormatTypeCount)
        return presentationFormatTypes[presentationFormatTypeCount];
    return presentationFormatTypes[index];
}

// The digit's value 0 to 15, or -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The n least significant bytes of value, least significant first, no
// more than capacity of them.
int storeLittleEndian(quint64 value, int n, uchar *out, int capacity)
{
    // Example: value 0x1234 with n 2 writes 0x34 then 0x12 and returns 2; capacity 1 would write
    // only 0x34.
    const int count = qMin(n, capacity);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<uchar>(value >> (8 * i));
    return count;
}

int storeBytes(const QByteArray &bytes, uchar *out, int capacity)
{
    const int count = qMin(bytes.size(), capacity);
    // Guarding count avoids calling memcpy for an empty array.
    if (count > 0)
        std::memcpy(out, bytes.constData(), static_cast<size_t>(count));
    return count;
}

} // namespace

const QString CodeGenerationHelper::failureHeadline = QStringLiteral("Generation of source files failed");

CodeGenerationHelper::CodeGenerationHelper(QTextStream *log, const QList<BaseUUID *> &vendorBases)
    : m_log(log)
    , m_vendorBases(vendorBases)
{
}

void CodeGenerationHelper::setQuiet(bool quiet)
{
    // setQuiet never selects StandardError; only setReporting does.
    m_reporting = quiet ? Reporting::Silent : Reporting::Reporter;
}

QString CodeGenerationHelper::logText() const
{
    m_log->flush();
    // A log stream not writing into a string yields an empty text.
    return m_log->string() ? *m_log->string() : QString();
}

void CodeGenerationHelper::reportError(const QString &message)
{
    const QString log = logText();
    qDebug().noquote() << log;
    switch (m_reporting) {
    case Reporting::Silent:
        break;
    case Reporting::Reporter:
        // Without an installed reporter this falls back to standard error, like StandardError.
        if (CodeGenerationReporter *reporter = CodeGenerationReporter::installed()) {
            reporter->generationFailed(failureHeadline, message, log);
            break;
        }
        CodeGenerationReporter::writeFailureToStandardError(message, log);
        break;
    case Reporting::StandardError:
        CodeGenerationReporter::writeFailureToStandardError(message, log);
        break;
    }
}

int CodeGenerationHelper::hexToBytes(const QString &hex, uchar *out, int capacity, int *length)
{
    const QByteArray characters = hex.toLocal8Bit();
    int written = 0;
    for (int i = 0; i < characters.size() && written < capacity; i += 2) {
        int value = hexDigit(characters.at(i));
        if (i + 1 < characters.size()) {
            const int low = hexDigit(characters.at(i + 1));
            // Example: "1G" gives high 1 and low -1, so the byte is 0; "abc" gives 0xAB and then
            // 0x0C from the lone "c".
            value = value < 0 || low < 0 ? 0 : value * 16 + low;
        }
        // qMax turns a lone invalid digit's -1 into 0.
        out[written++] = static_cast<uchar>(qMax(value, 0));
    }
    *length = written;
    return 0;
}

bool CodeGenerationHelper::valueToBytes(bool usePresentationFormat, int formatIndex, const QString &text,
                                        void *out, int capacity, int *length)
{
    if (text.isEmpty())
        return false;
    auto *bytes = static_cast<uchar *>(out);
    const PresentationFormatType &row = formatRow(formatIndex);
    // Raw hexadecimal input is never reported as a mismatch; it always returns false.
    if (!usePresentationFormat || row.kind == 4) {
        hexToBytes(text, bytes, capacity, length);
        return false;
    }

    bool ok = false;
    switch (row.kind) {
    case 0:
    case 1: {
        // Bits round up to whole bytes, capped at 8: for example 12 bits gives ceil(1.5) = 2
        // bytes.
        const int n = qMin(static_cast<int>(std::ceil(0.125 * row.bits)), 8);
        // A signed value is parsed and cast, so its two's-complement low bytes are stored: -1 in 2
        // bytes becomes 0xFF 0xFF.
        const quint64 value = row.kind == 0 ? text.toULongLong(&ok, 10)
                                            : static_cast<quint64>(text.toLongLong(&ok, 10));
        if (!ok)
            return true;
        *length = storeLittleEndian(value, n, bytes, capacity);
        break;
    }
    case 2:
        // Any row width other than 32 bits is stored as a 64-bit double.
        if (row.bits == 32) {
            const float value = text.toFloat(&ok);
            if (!ok)
                return true;
            quint32 bits;
            // memcpy copies the float's bit pattern without breaking aliasing rules.
            std::memcpy(&bits, &value, sizeof bits);
            *length = storeLittleEndian(bits, 4, bytes, capacity);
        } else {
            const double value = text.toDouble(&ok);
            if (!ok)
                return true;
            quint64 bits;
            std::memcpy(&bits, &value, sizeof bits);
            *length = storeLittleEndian(bits, 8, bytes, capacity);
        }
        break;
    case 3:
        // Code 25 stores the UTF-8 bytes and code 26 the UTF-16 units; any other text code is
        // logged as a mismatch.
        if (row.code == 25) {
            *length = storeBytes(text.toUtf8(), bytes, capacity);
        } else if (row.code == 26) {
            QByteArray units;
            for (const QChar unit : text) {
                const quint16 value = unit.unicode();
                units.append(static_cast<char>(value & 0xFF));
                // Low byte first: "A" (0x0041) becomes 0x41 then 0x00.
                units.append(static_cast<char>(value >> 8));
            }
            *length = storeBytes(units, bytes, capacity);
        } else {
            *m_log << "Value of does not match inputtype " << Qt::endl;
            return true;
        }
        break;
    default:
        // Other kinds write nothing, leave *length unchanged and return false.
        break;
    }
    return false;
}

int CodeGenerationHelper::uuid16FromText(const QString &hex)
{
    if (hex.isEmpty())
        return 0;
    bool ok = false;
    // Example: "180D" gives 0x180D; "10000" exceeds 0xFFFF and is reported, giving 0.
    const uint value = hex.toUInt(&ok, 16);
    if (ok && value <= 0xFFFF)
        return static_cast<int>(value);
    *m_log << "Conversion off uuid: " << hex << "failed" << Qt::endl;
    reportError(QStringLiteral("Failed to convert a uuid."));
    return 0;
}

quint32 CodeGenerationHelper::setupUuid(const UUIDVireo &uuid)
{
    const quint32 value = static_cast<quint32>(uuid16FromText(uuid.value()));
    quint32 type = 1;
    // Base index 0 keeps type 1; a vendor base missing from m_vendorBases also keeps type 1.
    if (uuid.indexOfBaseUUID() != 0) {
        const int position = m_vendorBases.indexOf(uuid.base);
        if (position >= 0)
            type = static_cast<quint32>(position + 2);
    }
    const AttributeServer *profile = AttributeServer::existingInstance();
    // The report does not stop the conversion; the setup word is still returned.
    if (profile && profile->chipRevision() == 1 && type != 1)
        reportError(QStringLiteral("128 bit uuid not supported with selected device"));
    // Example: value 0x180D on the first vendor base (type 2) gives 0x180D0002.
    return (value << 16) | type;
}
