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
// name an Intel HEX file whose bytes replace it. A pad is MaxPadLength bytes
// at most: a pad file reaching further is refused, and padError() says so.
// Without a pad, read() and write() fail without touching the device.
class QENM5CTRL_EXPORT EncryptedHexParser : public AbstractHexFileParser
{
    Q_OBJECT

public:
    explicit EncryptedHexParser(QObject *parent = nullptr);
    EncryptedHexParser(AbstractHexFileParser *source, QObject *parent = nullptr);
    // Scrambles with the given pad instead of the shared one, for files of
    // another pad.
    explicit EncryptedHexParser(const QByteArray &pad, QObject *parent = nullptr);

    bool read(QIODevice &device, int column) override;
    bool write(QIODevice &device) override;

    static bool supports(const QString &suffix);
    static QStringList supportedReadFormats();
    static QStringList supportedWriteFormats();

    // The longest pad: a pad file holds no byte above this address.
    static constexpr int MaxPadLength = 32 * 1024;

    // Loads the pad once: from the file named by the setting, else from the
    // compiled-in pad.
    static void initialize();
    // Appends the pad of an Intel HEX file (see readPad) to the pad.
    static void setPad(const QString &fileName);
    // Reads the pad of an Intel HEX file: its bytes from address 0 up to but
    // not including its highest address, 0xFF where it holds none. A file
    // whose highest address lies beyond MaxPadLength is refused before any
    // memory is taken for its reach. False, with the reason in `error`, for
    // a file that cannot be read, holds no pad or reaches too far.
    static bool readPad(const QString &fileName, QByteArray &bytes, QString &error);
    // Why this parser has no pad (the pad file named by the setting was
    // refused, say); empty when it has one.
    QString padError() const;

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
    // Appends the pad of the file to the shared pad, or notes why not; the
    // caller holds the pad's lock.
    static void appendPad(const QString &fileName);

    static QByteArray pad;
    static QString sharedPadError; // why the last load of the shared pad failed
    QByteArray m_pad; // this parser's view of the shared pad, or its own
    QString m_padError;
    bool m_ownPad = false;
    int m_counter = 0;
};
