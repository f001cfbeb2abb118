#pragma once

#include <QRegularExpression>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

// One 128-bit base of vendor-specific UUIDs: a display name and the base as
// text, normally 32 hexadecimal digits without hyphens. Owned by BaseUUIDs.
class BaseUUID
{
public:
    BaseUUID();

    // The base is exactly 32 hexadecimal digits.
    bool isValid() const;
    // Removes every "-" and turns every lower-case "x" into "0" (so the
    // template text of a base gives the base back); no validation.
    void setBase(const QString &text);
    // The base in the 8-4-4-4-12 form.
    QString uuidText() const;
    // uuidText in upper case with the place of the 16-bit value shown as "xxxx".
    QString templateText() const;

    // The Name and Base text elements; the caller writes the element around them.
    void writeToXML(QXmlStreamWriter *writer) const;
    // Reads Name and Base from the children of the current element, up to
    // its end; the base is taken as it stands.
    bool readFromXML(QXmlStreamReader *reader);

    QString name;
    QString base;
    QRegularExpression validator;
};
