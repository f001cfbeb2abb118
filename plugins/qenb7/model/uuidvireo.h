#pragma once

#include <QString>

class BaseUUID;
class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;

// A GATT UUID of the QenB7 configuration: a 16-bit value written as four
// hexadecimal digits on a base entry of BaseUUIDs. Entry 0 is the Bluetooth
// base; a UUID on any other entry stands for the 128-bit UUID made of the
// base with the value in its characters 4 to 7.
class UUIDVireo
{
public:
    // Both constructors put the UUID on entry 0; the first UUID of the
    // process thereby makes the base list and reads its file.
    UUIDVireo();
    explicit UUIDVireo(const QString &value);

    QString value() const;
    // Position of the base in the base list, -1 when it is not listed.
    int indexOfBaseUUID() const;
    // The base is not entry 0 (an unlisted base counts as vendor specific).
    bool isVendorSpecific() const;

    // Same digits ignoring case and the same base entry.
    bool operator==(const UUIDVireo &other) const;
    bool operator!=(const UUIDVireo &other) const { return !(*this == other); }

    // Exactly four hexadecimal digits.
    static bool isValid(const QString &text);

    // The full 128-bit UUID as 32 hexadecimal digits.
    QString toUuid128() const;
    // Base name of the template file of this UUID: the value, and for a
    // vendor base "_" and the base text. Parts that are not valid keep only
    // their hexadecimal digits, so the name never leaves its folder.
    QString fileName() const;

    // The Uuid element; always true.
    bool writeToXML(QXmlStreamWriter *writer) const;
    // Reads the Uuid element the reader stands on into this UUID; an empty
    // text on success, else the error text. An unlisted vendor base is
    // appended to the base list; one whose name or digits XML cannot carry
    // is refused, with the UUID left as it was.
    QString readElement(QXmlStreamReader *reader);
    // Checks for a Uuid start element and reads it; problems go to the log
    // (a line each) or, without one, to Qt's critical channel.
    bool readFromXML(QXmlStreamReader *reader, QTextStream *log);
    bool readFromXML(QXmlStreamReader *reader);

    // Not owned; never null.
    BaseUUID *base;

private:
    QString m_value;
};

// Orders by the value text only.
bool operator<(const UUIDVireo &a, const UUIDVireo &b);
// Consistent with operator==: the hash of the value text, letter case aside.
uint qHash(const UUIDVireo &uuid, uint seed = 0);
