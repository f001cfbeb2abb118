#pragma once

#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// One record of an Intel HEX file as a value: parsed from a text line,
// checked, and printed back. The address offset is the extended address a
// reader gives the record; it moves the record's absolute address but takes
// no part in its checksum or its text, so a parsed record always prints back
// as the line it came from.
class QENM5CTRL_EXPORT HexLine : public QObject
{
    Q_OBJECT

public:
    enum RecordType {
        DATA_RECORD = 0,
        END_OF_FILE_RECORD = 1,
        EXTENDED_SEGMENT_ADDRESS_RECORD = 2,
        START_SEGMENT_ADDRESS_RECORD = 3,
        EXTENDED_LINEAR_ADDRESS_RECORD = 4,
        START_LINEAR_ADDRESS_RECORD = 5,
        UNKNOWN_RECORD = 255
    };
    Q_ENUM(RecordType)

    explicit HexLine(QObject *parent = nullptr);
    // The copy gets the parent of its source.
    HexLine(const HexLine &other);
    HexLine &operator=(const HexLine &other);
    void copy(const HexLine &other);

    void clear();

    bool isValid() const;
    void setValid(bool valid);
    RecordType getRecordType() const;
    void setRecordType(RecordType type);
    // The absolute address: the record's address plus the address offset.
    quint32 getStartAddress() const;
    // Sets the record's own address and zeroes the address offset.
    void setStartAddress(quint32 address);
    quint32 getAddressOffset() const;
    void setAddressOffset(quint32 offset);
    QByteArray getContent() const;
    void setContent(const QByteArray &content);
    int getLength() const;

    // Parses one text line; the outcome is isValid().
    void parseLine(const QString &line);
    // The same for a line of Latin-1 characters, as a reader has it from a
    // file, without making a QString of it.
    void parseLine(QLatin1String line);
    // Parses a record given as its raw bytes: count, address high, address
    // low, type, data, checksum.
    void parseLine(const QByteArray &record);

    // The record as an upper-case text line without line end.
    QString toString() const;
    // Count, absolute address bits 8-15 and 0-7, type, data; no checksum.
    QByteArray toByteArray() const;
    quint8 calculateCRC() const;

    quint8 getByteFromString(const QString &text) const;
    quint16 getWordFromString(const QString &text) const;
    QByteArray getByteArrayFromString(const QString &text) const;
    QString writeByteFromquint8(quint8 value) const;
    QString writeWordFromquint16(quint16 value) const;
    RecordType getRecordTypeFromByte(quint8 value) const;

private:
    bool m_valid = false;
    int m_recordType = UNKNOWN_RECORD;
    quint32 m_startAddress = 0;
    QByteArray m_content;
    quint32 m_addressOffset = 0;
};
