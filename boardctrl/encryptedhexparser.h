#pragma once

#include "qenm5ctrl_global.h"
#include "abstracthexfileparser.h"

#include <QByteArray>
#include <QStringList>

// Reads and writes the scrambled "ehex" format: a data stream (format of
// Qt 4.6) of byte arrays, one per run of bytes other than 0xFF, each record
// being count, address bits 8-15, address bits 0-7 and the bytes, every
// record byte combined by exclusive-or with the scrambling pad. The pad
// position runs on across the records of a file. This is obfuscation, not
// protection: anyone with the pad can read the image.
//
// The pad is shared by every parser of the process. By default it is the one
// compiled into the library; the library setting "Hex/ScramblePadFile" may
// name an Intel HEX file whose bytes replace it. Without a pad, read() and
// write() fail without touching the device.
class QENM5CTRL_EXPORT EncryptedHexParser : public AbstractHexFileParser
{
    Q_OBJECT

public:
    explicit EncryptedHexParser(QObject *parent = nullptr);
    EncryptedHexParser(AbstractHexFileParser *source, QObject *parent = nullptr);

    bool read(QIODevice &device, int column) override;
    bool write(QIODevice &device) override;

    static bool supports(const QString &suffix);
    static QStringList supportedReadFormats();
    static QStringList supportedWriteFormats();

    // Loads the pad once: from the file named by the setting, else from the
    // compiled-in pad.
    static void initialize();
    // Appends the bytes of an Intel HEX file, from address 0 up to but not
    // including its highest address, to the pad.
    static void setPad(const QString &fileName);

    // Combine with the pad byte at the position counter and advance it.
    quint8 encrypt(quint8 byte);
    quint8 decrypt(quint8 byte);
    QByteArray encrypt(const QByteArray &bytes);
    QByteArray decrypt(const QByteArray &bytes);

private:
    bool writeRecords(QIODevice &device);
    // Reads and unscrambles the next record. `start` becomes its address
    // (-1 for a record too short to have one) and `data` its data bytes, the
    // last `count` bytes of the record. False when the stream breaks off.
    bool readRecord(QIODevice &device, int &start, QByteArray &data);
    // Moves the position counter on as `count` bytes would.
    void skipPad(quint32 count);
    void takePad();

    static QByteArray pad;
    QByteArray m_pad; // this parser's view of the shared pad
    int m_counter = 0;
};
