#pragma once

#include "qenm5ctrl_global.h"
#include "abstracthexfileparser.h"
#include "hexline.h"

#include <QStringList>

// Reads and writes Intel HEX text files ("hex"). The reader takes the file
// a block at a time and refuses a line longer than the longest valid record
// as soon as it is that long. The writer puts column 0 of the model out in
// 16-byte data records, with an extended linear address record whenever the
// upper 16 address bits change, and ends with the end-of-file record; lines
// end with "\n".
class QENM5CTRL_EXPORT IntelHexParser : public AbstractHexFileParser
{
    Q_OBJECT

public:
    explicit IntelHexParser(QObject *parent = nullptr);
    IntelHexParser(AbstractHexFileParser *source, QObject *parent = nullptr);

    bool read(QIODevice &device, int column) override;
    bool write(QIODevice &device) override;

    static bool supports(const QString &suffix);
    static QStringList supportedReadFormats();
    static QStringList supportedWriteFormats();

    // The next record to write, at most maxLength data bytes.
    HexLine createLine(uchar maxLength);
    // The first address at or after `address` whose byte is not 0xFF, or
    // the address after the highest one when there is none.
    quint64 findInitialAddress(quint64 address) const;
    void resetNextAddress();

private:
    bool writeRecords(QIODevice &device);
    // The record createLine() makes next: its type, its 16-bit address and
    // its data bytes in `data` (room for maxLength + 1 bytes); returns the
    // number of data bytes.
    int nextRecord(uchar maxLength, HexLine::RecordType &type, quint16 &address, uchar *data);

    quint64 m_nextAddress = 0;
};
