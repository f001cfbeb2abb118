#pragma once

#include <QString>

class QXmlStreamAttributes;
class QXmlStreamWriter;

// One Bluetooth format type that a presentation format can name.
struct PresentationFormatType
{
    quint8 code;             // Bluetooth format code, 1 to 27; 0 in the closing row
    const char *name;        // short name of the editor's format list
    const char *description; // tool tip and text of generated comments
    bool exponentAllowed;
    bool variableLength;     // strings and opaque structures
    int bits;                // size of a value; 0 for variable-length formats
    int kind;                // 0 unsigned, 1 signed, 2 IEEE-754 float, 3 string, 4 other (hex text)
    const char *cType;       // C type in generated code, "" when none
    bool asBuffer;           // generated code passes the value as a byte buffer
};

// The 27 format types in code order (index = code - 1), then a closing row
// whose code is 0. The one source for everything that depends on a format.
extern const PresentationFormatType presentationFormatTypes[];
constexpr int presentationFormatTypeCount = 27;

// The data of a characteristic's Presentation Format descriptor. The three
// texts hold what the user typed; they become numbers only when the setup is
// generated.
class PresentationFormat
{
public:
    int exponent() const { return m_exponent; }
    void setExponent(int exponent) { m_exponent = exponent; }

    // Row index into presentationFormatTypes, not the Bluetooth code; the
    // setter takes a position of the editor's 27-entry list unchecked.
    int format() const { return m_format; }
    void setFormat(int index) { m_format = index; }

    // Bluetooth code of the selected row.
    quint8 formatCode() const;
    // Selects the row with that code; an unknown code leaves the format.
    void setFormatCode(int code);
    // False only for the variable-length formats (utf8s, utf16s, struct).
    bool hasFixedSize() const;
    // The selected row; the closing row (code 0, no fixed size) for an index
    // outside the table.
    const PresentationFormatType &type() const;

    QString unit() const { return m_unit; }
    void setUnit(const QString &unit) { m_unit = unit; }
    QString nameSpace() const { return m_nameSpace; }
    void setNameSpace(const QString &nameSpace) { m_nameSpace = nameSpace; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }

    // The attributes Value, Exponent, Format, NameSpace and Unit, onto the
    // element the caller has just started.
    void writeToXML(QXmlStreamWriter *writer) const;
    // The same attributes; absent texts read as empty, an unknown Format
    // keeps the format.
    void readFromXML(const QXmlStreamAttributes &attributes);

private:
    int m_exponent = 0;
    int m_format = 0;
    QString m_unit = QStringLiteral("0000");
    QString m_nameSpace = QStringLiteral("01");
    QString m_description = QStringLiteral("0000");
};
