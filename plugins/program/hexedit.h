#pragma once

#include <QDialog>
#include <QFile>

class HexModel;
class ProgrammingWidget;
class QTableWidget;

// The editor of a chip's non-volatile data area: the region's bytes as a
// table of two-digit hexadecimal cells, written back as a hex file through
// the board library's parsers.
//
// The caller sets the region (setStartAddress, setSize) before load(), which
// builds the table.
class HexEdit : public QDialog
{
    Q_OBJECT

public:
    explicit HexEdit(QWidget *parent = nullptr);
    ~HexEdit() override;

    // Takes the file's name and shows its bytes in the region. A file that
    // does not exist shows an empty region (all ff); a file whose suffix no
    // parser reads leaves the table as it is.
    void load(QFile &file);
    void setStartAddress(quint16 address);
    void setSize(quint16 size);

public slots:
    // Takes over an edited cell, or refuses it and shows the stored byte again.
    void modified(int row, int column);
    // Writes the image to the file (asking for a name when there is none).
    // True only when the file was written.
    bool save();
    // Leaves the dialog; with unsaved edits only once the user has chosen
    // to save (and the file was written) or to drop them. Escape, Close and
    // the window's close button all come here.
    void reject() override;

private:
    // Asks whether to save pending edits: true when the dialog may close.
    bool mayLeave();
    void fillTable();
    quint32 addressOf(int row, int column) const;
    uchar storedByte(quint32 address) const;
    void showByte(int row, int column, uchar value);

    QFile file;
    HexModel *model;
    QTableWidget *table;
    quint16 startAddress = 0x4400;
    quint16 size = 1024;
    quint16 columns = 16;
    ProgrammingWidget *owner;
};
