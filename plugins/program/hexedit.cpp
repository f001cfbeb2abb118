/*
 * Dialog that edits a window of a byte image held in a HexModel. load() picks a parser from the
 * file name and reads the file into the model. fillTable() shows the bytes from startAddress up to
 * startAddress + size as rows of `columns` hex cells. Each cell the user edits passes through
 * modified(), which checks it and writes it to the model. save() writes the model back through a
 * parser and asks for a name when none is set. reject() and mayLeave() stop unsaved edits from
 * being lost on close. setStartAddress and setSize take effect at the next fillTable, so they must
 * come before load.
 */
#include "hexedit.h"

#include "programmingwidget.h"

#include "abstracthexfileparser.h"
#include "basewidget.h"
#include "hexmodel.h"
#include "hexparserfactory.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedPointer>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

HexEdit::HexEdit(QWidget *parent)
    : QDialog(parent)
    , model(new HexModel)
    , table(new QTableWidget(this))
    , owner(qobject_cast<ProgrammingWidget *>(parent))
{
    auto *saveButton = new QPushButton(tr("Save"), this);
    auto *closeButton = new QPushButton(tr("Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addLayout(buttons);
    // The "[*]" placeholder shows a mark while windowModified is set.
    setWindowTitle(tr("HexEditor [*]"));

    fillTable();
    setWindowModified(false);

    // User edits of cells reach modified(); fills by code are blocked inside showByte and
    // fillTable.
    connect(table, &QTableWidget::cellChanged, this, &HexEdit::modified);
    connect(saveButton, &QPushButton::clicked, this, &HexEdit::save);
    connect(closeButton, &QPushButton::clicked, this, &HexEdit::close);
}

HexEdit::~HexEdit()
{
    owner = nullptr;
    delete model;
}

void HexEdit::setStartAddress(quint16 address)
{
    startAddress = address;
}

void HexEdit::setSize(quint16 size)
{
    this->size = size;
}

void HexEdit::load(QFile &file)
{
    // A name no parser serves can be neither read nor written: keep the
    // image and the file as they are, so that Save asks for a usable name.
    QScopedPointer<AbstractHexFileParser> parser(HexParserFactory::getParser(file.fileName()));
    if (!parser)
        return;
    // The name is kept even when the file does not exist yet, so Save can create it without
    // asking.
    this->file.setFileName(file.fileName());
    model->empty();
    if (!file.exists()) {
        fillTable();
        return;
    }
    parser->setModel(model);
    parser->read(file, -1);
    fillTable();
    setWindowModified(false);
}

quint32 HexEdit::addressOf(int row, int column) const
{
    // Row-major: row 2, column 3 with startAddress 0x100 maps to 0x100 + 2 * columns + 3.
    return quint32(startAddress) + quint32(row) * columns + quint32(column);
}

uchar HexEdit::storedByte(quint32 address) const
{
    // Bytes are read from column 0 of the model row whose number is the address.
    return uchar(model->data(model->index(int(address), 0), Qt::DisplayRole).toUInt());
}

void HexEdit::showByte(int row, int column, uchar value)
{
    // Without the blocker, setting the text would fire cellChanged and call modified() again.
    const QSignalBlocker blocker(table);
    QTableWidgetItem *cell = table->item(row, column);
    const QString text = tr("%1").arg(uint(value), 2, 16, QLatin1Char('0'));
    if (cell)
        cell->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

void HexEdit::fillTable()
{
    const QSignalBlocker blocker(table);
    table->clear();
    // Integer division: bytes past the last full row are not shown.
    const int rows = size / columns;
    table->setColumnCount(columns);
    table->setRowCount(rows);
    for (int c = 0; c < columns; ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(tr("xxx%1").arg(c, 1, 16, QLatin1Char('0'))));
    for (int r = 0; r < rows; ++r) {
        // Rows are headed by startAddress / columns + r in three hex digits, then "x".
        table->setVerticalHeaderItem(
            r, new QTableWidgetItem(tr("%1x").arg(startAddress / columns + r, 3, 16, QLatin1Char('0'))));
        for (int c = 0; c < columns; ++c)
            showByte(r, c, storedByte(addressOf(r, c)));
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    resize(19 * table->columnWidth(0), 19 * table->rowHeight(0));
}

void HexEdit::modified(int row, int column)
{
    const quint32 address = addressOf(row, column);
    QTableWidgetItem *cell = table->item(row, column);
    bool ok = false;
    // The cell text is parsed as hex; a missing cell or text that is not hex leaves ok false.
    const int value = cell ? cell->data(Qt::DisplayRole).toString().toInt(&ok, 16) : 0;
    if (ok && value >= 0 && value <= 255) {
        // Retyping the stored value shows it again but does not mark the dialog modified.
        if (uchar(value) != storedByte(address))
            setWindowModified(true);
        // Shows the value again in the two-digit lower-case form, so "A" becomes "0a".
        showByte(row, column, uchar(value));
        model->setData(model->index(int(address), 1), QVariant::fromValue(uchar(value)), Qt::EditRole);
        model->clean();
        return;
    }
    QMessageBox::critical(this, tr("Illeagal value"),
                          tr("The value that you just typed in is an illegal value, and will be "
                             "undone.\r\n Please only use hexvalues"),
                          QMessageBox::Ok);
    // The rejected text is replaced by the byte the model still holds.
    showByte(row, column, storedByte(address));
}

bool HexEdit::save()
{
    bool newName = false;
    if (file.fileName().isEmpty()) {
        const QString name = BaseWidget::getSaveFileName(owner, tr("Store NV Data"), QString(),
                                                         tr("Intel Hex (*.hex);;All Files (*.*)"));
        // Cancelling the file dialog leaves the dialog unsaved and returns false, so mayLeave
        // keeps the window open.
        if (name.isEmpty())
            return false;
        file.setFileName(name);
        newName = true;
    }
    QScopedPointer<AbstractHexFileParser> parser(HexParserFactory::getParser(file.fileName()));
    bool written = false;
    if (parser) {
        parser->setModel(model);
        QFile target(file.fileName());
        written = parser->write(target);
    }
    if (!written) {
        QMessageBox::critical(this, tr("Store NV Data"),
                              tr("The NV data could not be written to %1.").arg(file.fileName()),
                              QMessageBox::Ok);
        // A name just chosen that cannot be written is asked for again.
        if (newName)
            file.setFileName(QString());
        return false;
    }
    // Cleared only after a successful write, so a failed save still counts as unsaved.
    setWindowModified(false);
    // The page takes the new name only once the file holds the data, so that
    // it reads what was just written instead of failing on a missing file.
    if (newName && owner)
        owner->setNVFile(file.fileName());
    return true;
}

void HexEdit::reject()
{
    // A close event (Close, the window's close button) reaches here through
    // QDialog::closeEvent, which keeps the window open when it stays shown.
    if (mayLeave())
        QDialog::reject();
}

bool HexEdit::mayLeave()
{
    if (!isWindowModified())
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::warning(this, tr("Close"), tr("Do you want to save the modifications you have done?"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    switch (answer) {
    // Yes closes only when save() succeeds; a cancelled name dialog or a failed write keeps the
    // window open.
    case QMessageBox::Yes:
        // Closing would lose the edits when they did not reach the file.
        return save();
    case QMessageBox::No:
        return true;
    // Cancel and Escape keep the window open with its edits.
    default:
        return false;
    }
}
