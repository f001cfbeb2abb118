#pragma once

#include "qenm5ctrl_global.h"
#include "abstracthexfileparser.h"

#include <QString>
#include <QStringList>

class QTextStream;

// Writes the "mhex" dump: a human-readable text of a chip read-out. First
// the information page values the user may see, by name and address, then
// every read section as rows of sixteen bytes, the information page
// sections before the main memory ones. It cannot be read back.
//
// The parser uses the model (main memory), the information page model, the
// Infopage and the read sections it is given. A read section is a QObject
// with the properties "section_name", "start_address", "end_address" (not
// included) and "infopage" (its bytes come from the information page model).
class QENM5CTRL_EXPORT ModifiedHexParser : public AbstractHexFileParser
{
    Q_OBJECT

public:
    explicit ModifiedHexParser(QObject *parent = nullptr);
    ModifiedHexParser(AbstractHexFileParser *source, QObject *parent = nullptr);

    // Reads nothing: the dump is for people, not for programming.
    bool read(QIODevice &device, int column) override;
    // Fails when the device is open already or cannot be opened.
    bool write(QIODevice &device) override;

    static bool supports(const QString &suffix);
    static QStringList supportedReadFormats();
    static QStringList supportedWriteFormats();

    // "AB", "0xAB", "AB" and the low 16 bits as "ABCD".
    static QString toHexBase(uchar byte);
    static QString toHex(uchar byte);
    static QString formatValue(uchar byte);
    static QString formatValue(unsigned value);

    void writeSection(QTextStream &stream, const QObject *section) const;

private:
    bool writeDump(QIODevice &device) const;
    void writeInfopage(QTextStream &stream) const;
};
