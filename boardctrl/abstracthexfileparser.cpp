/*
 * Keeps the state shared by the hex parsers (the borrowed model, info page, read sections and
 * parse flags) and the rules for which model column a device's bytes go to and how that column is
 * headed. setColumn() picks and names the column that a read fills, and writeDevice() decides how
 * a device is opened, written and closed. Each model access falls back to a fixed answer when no
 * model is set: 0 for the highest address and row count, 0xFF for a byte, and 255 for a column.
 */
#include "abstracthexfileparser.h"

#include "hexmodel.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

AbstractHexFileParser::AbstractHexFileParser(QObject *parent)
    : QObject(parent)
{
}

// Only the model pointer is shared. Column, flags and info page start at their defaults, and a
// null source gives a parser without a model.
AbstractHexFileParser::AbstractHexFileParser(AbstractHexFileParser *source, QObject *parent)
    : QObject(parent)
    , m_model(source ? source->m_model : nullptr)
{
}

void AbstractHexFileParser::setModel(HexModel *model) { m_model = model; }
HexModel *AbstractHexFileParser::getModel() const { return m_model; }
void AbstractHexFileParser::setInfopage(Infopage *infopage) { m_infopage = infopage; }
void AbstractHexFileParser::setInfopageModel(HexModel *model) { m_infopageModel = model; }
void AbstractHexFileParser::setReadSections(const QList<QObject *> &sections) { m_readSections = sections; }
bool AbstractHexFileParser::isValidParse() const { return m_validParse; }
void AbstractHexFileParser::setValidParse(bool valid) { m_validParse = valid; }

bool AbstractHexFileParser::hasEndOfFileRecord() const { return m_endOfFileRecord; }

uint AbstractHexFileParser::getHighestAddress() const
{
    return m_model ? m_model->getHighestAddress() : 0;
}

int AbstractHexFileParser::getModelRowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

// The row is the address itself, one byte per row. A cell whose display value does not convert to
// an unsigned number reads as 0xFF, the same as having no model.
uint AbstractHexFileParser::getValueAtAddress(uint address, int column) const
{
    if (!m_model)
        return 0xFF;
    bool ok = false;
    const uint value = m_model->data(m_model->index(int(address), column), Qt::DisplayRole).toUInt(&ok);
    return ok ? value : 0xFF;
}

QString AbstractHexFileParser::getFileName(const QIODevice &device)
{
    // QFile and QSaveFile both name their file.
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return file->fileName();
    return QString();
}

void AbstractHexFileParser::setColumnInModel(uchar column) { m_columnInModel = column; }
uchar AbstractHexFileParser::getColumnInModel() const { return m_columnInModel; }

// 255 means "no column" in both directions: it is the answer without a model, and a name the model
// does not know (getColumnNumber gives 255) is sent to the next free column. Example: a second
// read of a.hex lands in the column already headed a.hex, while new.hex takes the next free one.
uchar AbstractHexFileParser::getColumnInModel(const QString &fileName) const
{
    if (!m_model)
        return 255;
    const uchar column = m_model->getColumnNumber(fileName);
    return column != 255 ? column : m_model->getNextFreeColumn();
}

// An unnamed device cannot be looked up by name, so it keeps the column last stored with
// setColumnInModel(uchar). That is 255 until one is set.
uchar AbstractHexFileParser::getColumnInModel(const QIODevice &device) const
{
    const QString name = getFileName(device);
    return name.isEmpty() ? m_columnInModel : getColumnInModel(name);
}

// The column is stored first, so the fallback header "UNKNOWN FILE n" carries the same number as
// the column it heads. Without a model only the column is stored.
void AbstractHexFileParser::setColumnInModel(const QIODevice &device)
{
    m_columnInModel = getColumnInModel(device);
    if (!m_model)
        return;
    QString name = getFileName(device);
    if (name.isEmpty())
        name = QStringLiteral("UNKNOWN FILE %1").arg(m_columnInModel);
    m_model->setHeaderData(m_columnInModel, Qt::Horizontal, name, Qt::EditRole);
}

// A column of -1 skips the explicit header and leaves the whole choice to
// setColumnInModel(device). For a named file the given column only gets the name as header; the
// column then used is found again by that name.
uchar AbstractHexFileParser::setColumn(const QIODevice &device, int column)
{
    if (column != -1 && m_model) {
        const QString name = getFileName(device);
        // Example: column 3 for an unnamed device stores 3, heads it "UNKNOWN FILE 3", and 3 is
        // returned. Column 0 gets the header but leaves the stored column as it was.
        if (name.isEmpty()) {
            // An unnamed device goes where it was asked to go, so its bytes
            // and its "UNKNOWN FILE" header share one column.
            if (column >= 1 && column <= 255)
                m_columnInModel = uchar(column);
            m_model->setHeaderData(column, Qt::Horizontal, QStringLiteral("UNKNOWN FILE %1").arg(column),
                                   Qt::EditRole);
        } else {
            m_model->setHeaderData(column, Qt::Horizontal, name, Qt::EditRole);
        }
    }
    setColumnInModel(device);
    return getColumnInModel(device);
}

// Takes one of three paths, by what the device is. An already open device is written as it stands
// and then closed, whatever mode it was opened in. A QSaveFile, or a QFile replaced by a new
// QSaveFile of the same name, goes through save and commit. Any other device is opened write-only
// and truncated.
bool AbstractHexFileParser::writeDevice(QIODevice &device, const std::function<bool(QIODevice &)> &writeContent)
{
    if (device.isOpen()) {
        const bool ok = writeContent(device);
        device.close();
        return ok;
    }

    // A file the user keeps is replaced only once it is written in full.
    auto *saveFile = qobject_cast<QSaveFile *>(&device);
    std::unique_ptr<QSaveFile> ownSaveFile;
    if (!saveFile) {
        if (auto *file = qobject_cast<QFile *>(&device)) {
            // The QSaveFile made here lives only for this call; the caller's QFile itself is not
            // opened on this path.
            ownSaveFile = std::make_unique<QSaveFile>(file->fileName());
            saveFile = ownSaveFile.get();
        }
    }
    if (saveFile) {
        // Where no temporary file can be made beside the target, for example in a folder without
        // write access, QSaveFile writes the target directly. The save still happens, but without
        // its all-or-nothing guarantee.
        saveFile->setDirectWriteFallback(true);
        if (!saveFile->open(QIODevice::WriteOnly))
            return false;
        if (!writeContent(*saveFile)) {
            // After cancelWriting(), commit() discards the temporary file and leaves the target as
            // it was. It is still called so that the QSaveFile is closed.
            saveFile->cancelWriting();
            saveFile->commit();
            return false;
        }
        return saveFile->commit();
    }

    if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = writeContent(device);
    device.close();
    return ok;
}
