#pragma once

#include "qenm5ctrl_global.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class HexModel;
class Infopage;
class QIODevice;

// The base of the hex file readers and writers. A parser fills (read) or
// dumps (write) the image model it is given; it owns none of the objects it
// is given. A named file goes to the model column that carries its name (or
// the next free one); a device without a file name goes to the column set
// with setColumnInModel(uchar).
class QENM5CTRL_EXPORT AbstractHexFileParser : public QObject
{
    Q_OBJECT

public:
    explicit AbstractHexFileParser(QObject *parent = nullptr);
    // Takes over the source's model only.
    AbstractHexFileParser(AbstractHexFileParser *source, QObject *parent = nullptr);

    // Reads the device into the model column (-1: the column of this file
    // name, else the next free one). Opens the device when it is not open,
    // and closes it.
    virtual bool read(QIODevice &device, int column) = 0;
    // Writes column 0 of the model to the device.
    virtual bool write(QIODevice &device) = 0;

    void setModel(HexModel *model);
    HexModel *getModel() const;
    void setInfopage(Infopage *infopage);
    void setInfopageModel(HexModel *model);
    void setReadSections(const QList<QObject *> &sections);

    bool isValidParse() const;
    void setValidParse(bool valid);
    // Whether the last read met the format's end-of-file record. A file that
    // ends without one still reads, but may have been cut short. Formats
    // without such a record always answer true.
    bool hasEndOfFileRecord() const;

    uint getHighestAddress() const;
    int getModelRowCount() const;
    // The model's byte at that row and column; 0xFF where it holds nothing.
    uint getValueAtAddress(uint address, int column = 0) const;

    // The file name if the device is a file, else a null string.
    static QString getFileName(const QIODevice &device);

    void setColumnInModel(uchar column);
    uchar getColumnInModel() const;
    uchar getColumnInModel(const QString &fileName) const;
    uchar getColumnInModel(const QIODevice &device) const;
    void setColumnInModel(const QIODevice &device);
    // Chooses, names and returns the column that read() fills.
    uchar setColumn(const QIODevice &device, int column);

protected:
    // Opens the device for writing unless it is open, runs writeContent on
    // it and closes it. A file is written through QSaveFile, so it is
    // replaced only when writeContent succeeds and everything reached disk.
    static bool writeDevice(QIODevice &device, const std::function<bool(QIODevice &)> &writeContent);

    HexModel *m_model = nullptr;
    Infopage *m_infopage = nullptr;
    HexModel *m_infopageModel = nullptr;
    // Free for the subclass: the Intel HEX parser keeps its current
    // extended address here.
    quint32 m_word = 0;
    QList<QObject *> m_readSections;
    bool m_validParse = false;
    bool m_endOfFileRecord = true;
    uchar m_columnInModel = 255;
};
