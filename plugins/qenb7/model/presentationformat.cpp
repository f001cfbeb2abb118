/*
 * Holds the table of presentation format rows and maps a characteristic's presentation format
 * between its stored row index, its numeric format code and XML attributes. type() turns the index
 * into a row and clamps any index outside the table to the closing row; formatCode, hasFixedSize
 * and writeToXML all read through it, so they stay defined for any index. setFormatCode finds a
 * row by its code, and readFromXML uses it to turn the Format attribute back into a row.
 */
#include "presentationformat.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

// The rows shown carry code index + 1, and the closing row's code 0 is what ends the search in
// setFormatCode.
const PresentationFormatType presentationFormatTypes[presentationFormatTypeCount + 1] = {
    {1, "boolean", "unsigned 1-bit; 0 = false, 1 = true", false, false, 1, 0, "bool", false},
    {2, "2bit", "unsigned 2-bit integer", false, false, 2, 0, "uint8_t", false},
    {3, "nibble", "unsigned 4-bit integer", false, false, 4, 0, "uint8_t", false},
    {4, "uint8", "unsigned 8-bit integer", true, false, 8, 0, "uint8_t", false},
    {5, "uint12", "unsigned 12-bit integer", true, false, 12, 0, "uint16_t", false},
    {6, "uint16", "unsigned 16-bit integer", true, false, 16, 0, "uint16_t", false},
    {7, "uint24", "unsigned 24-bit integer", true, false, 24, 0, "uint32_t", false},
    {8, "uint32", "unsigned 32-bit integer", true, false, 32, 0, "uint32_t", false},
    {9, "uint48", "unsigned 48-bit integer", true, false, 48, 0, "", true},
    {10, "uint64", "unsigned 64-bit integer", true, false, 64, 0, "", true},
    {11, "uint128", "unsigned 128-bit integer", true, false, 128, 4, "", true},
    {12, "sint8", "signed 8-bit integer", true, false, 8, 1, "int8_t", false},
    {13, "sint12", "signed 12-bit integer", true, false, 12, 1, "int16_t", false},
    {14, "sint16", "signed 16-bit integer", true, false, 16, 1, "int16_t", false},
    {15, "sint24", "signed 24-bit integer", true, false, 24, 1, "int32_t", false},
    {16, "sint32", "signed 32-bit integer", true, false, 32, 1, "int32_t", false},
    {17, "sint48", "signed 48-bit integer", true, false, 48, 1, "", true},
    {18, "sint64", "signed 64-bit integer", true, false, 64, 1, "", true},
    {19, "sint128", "signed 128-bit integer", true, false, 128, 4, "", true},
    {20, "float32", "IEEE-754 32-bit floating point", false, false, 32, 2, "", true},
    {21, "float64", "IEEE-754 64-bit floating point", false, false, 64, 2, "", true},
    {22, "SFLOAT", "IEEE-11073 16-bit SFLOAT", false, false, 16, 4, "", true},
    {23, "FLOAT", "IEEE-11073 32-bit FLOAT", false, false, 32, 4, "", true},
    {24, "duint16", "IEEE-20601 format", false, false, 16, 4, "", true},
    {25, "utf8s", "UTF-8 string", false, true, 0, 3, "", false},
    {26, "utf16s", "UTF-16 string", false, true, 0, 3, "", false},
    {27, "struct", "Opaque structure", false, true, 0, 4, "", false},
    // Closing row. Counted as variable length, so that a format index
    // outside the table never gives a characteristic a fixed size.
    {0, "", "", false, true, 0, 4, "", false},
};

const PresentationFormatType &PresentationFormat::type() const
{
    // Example: an index of -1, or one past the last row, yields the closing row, whose code is 0
    // and which counts as variable length.
    if (m_format < 0 || m_format >= presentationFormatTypeCount)
        return presentationFormatTypes[presentationFormatTypeCount];
    return presentationFormatTypes[m_format];
}

quint8 PresentationFormat::formatCode() const
{
    return type().code;
}

void PresentationFormat::setFormatCode(int code)
{
    // Code 1 is handled before the loop because the search starts at row 1; any code not in the
    // table, including 0, leaves m_format unchanged.
    if (code == 1) {
        m_format = 0;
        return;
    }
    for (int index = 1; presentationFormatTypes[index].code != 0; ++index) {
        if (presentationFormatTypes[index].code == code) {
            m_format = index;
            return;
        }
    }
}

bool PresentationFormat::hasFixedSize() const
{
    // An out-of-range index reads the closing row and so reports no fixed size.
    return !type().variableLength;
}

void PresentationFormat::writeToXML(QXmlStreamWriter *writer) const
{
    writer->writeAttribute(QStringLiteral("Value"), m_description);
    writer->writeAttribute(QStringLiteral("Exponent"), QString::number(m_exponent));
    // Format is written as the code, so an out-of-range index is written as 0.
    writer->writeAttribute(QStringLiteral("Format"), QString::number(formatCode()));
    writer->writeAttribute(QStringLiteral("NameSpace"), m_nameSpace);
    writer->writeAttribute(QStringLiteral("Unit"), m_unit);
}

void PresentationFormat::readFromXML(const QXmlStreamAttributes &attributes)
{
    m_description = attributes.value(QLatin1String("Value")).toString();
    m_exponent = attributes.value(QLatin1String("Exponent")).toInt();
    // toInt yields 0 for a missing or non-numeric attribute, so a missing Format, like the 0
    // written for an out-of-range index, leaves the current format in place.
    setFormatCode(attributes.value(QLatin1String("Format")).toInt());
    m_nameSpace = attributes.value(QLatin1String("NameSpace")).toString();
    m_unit = attributes.value(QLatin1String("Unit")).toString();
}
