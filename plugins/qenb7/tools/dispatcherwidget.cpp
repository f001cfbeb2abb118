/*
 * Edits a dispatcher table and moves it to and from a C header. readHeader reads a header line by
 * line into a new DispatcherModel. classifyLine picks a section state, and parseEnumLine,
 * parseTableLine and lineHasParameters consume that section's lines. Each name goes through
 * takeEntry against readNames, and the new model replaces the shown one only if no name was
 * refused and the handle enumeration was found. writeHeader writes the sections in the order the
 * reader expects, and writeToFile commits them through QSaveFile. maybeSave compares a freshly
 * written header with the stored one; the static headerFile ties the page, its title and the
 * settings together.
 */
#include "dispatcherwidget.h"

#include "dispatcherdelegate.h"
#include "dispatchermodel.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

// Static, so loadSettings, saveSettings and the page share it; empty means the table has no file
// yet, which makes save() ask for a name and the title read "Not saved".
QString DispatcherWidget::headerFile;
const QString DispatcherWidget::defaultHeaderFile = QStringLiteral(":/qenb7tools/dispatcherDefault.h");

namespace {

// Its text holds a %1 that noticeText fills with the current year.
const QString CopyTextFile = QStringLiteral(":/qenb7tools/dispatcherCopyText.txt");
// Aliases of the DispatcherNames constants, so the reader, the writer and toggleSubParams use the
// same suffixes and the same empty entry.
const QString &WithParameters = DispatcherNames::WithParameters;
const QString &WithoutParameters = DispatcherNames::WithoutParameters;
const QString &NoSubscriber = DispatcherNames::NoSubscriber;
// Written by writeHeader at the start of a line; headerBody searches for exactly this text.
const QByteArray HeaderGuard = QByteArrayLiteral("#ifndef DISPATCHER_CONFIG_H__");
// Columns 1 to 3 hold subscribers; column 0 holds the handle.
constexpr int SubscriberColumns = 3;

// A line as the reader sees it: its bytes up to the first NUL, as Latin-1.
QString latin1Line(QByteArray bytes)
{
    // For example, "ab\0cd" is read as "ab".
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

QStringList blankSeparated(const QString &line)
{
    // Built once; SkipEmptyParts drops the empty token that leading blanks would give, so "
    // #define X" yields ["#define", "X"].
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

// An entry as a message shows it: long ones cut short.
QString shownEntry(const QString &entry)
{
    // For example, a 45-character entry shows its first 40 characters and an ellipsis.
    constexpr int shownLength = 40;
    return entry.size() <= shownLength ? entry : entry.left(shownLength) + QChar(0x2026);
}

// The title of a message about a name refused for that fault.
QString refusalTitle(DispatcherNames::Fault fault)
{
    switch (fault) {
    case DispatcherNames::Reserved:
    case DispatcherNames::ReservedByC:
        return DispatcherWidget::tr("Reserved name");
    case DispatcherNames::Clash:
        return DispatcherWidget::tr("Name clash");
    // NotIdentifier, and NoFault, which no caller passes, take this title.
    default:
        return DispatcherWidget::tr("Not a C identifier");
    }
}

// The notice that starts every written header, with the year filled in.
QString noticeText()
{
    QFile file(CopyTextFile);
    // An unreadable resource gives an empty notice; writeHeader still writes the line break after
    // it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return latin1Line(file.readAll()).arg(QDate::currentDate().year());
}

// A header from its guard line on: the notice above it carries a year and
// is the tool's own, so it does not count as content.
QByteArray headerBody(const QByteArray &header)
{
    int from = 0;
    while ((from = header.indexOf(HeaderGuard, from)) >= 0) {
        // Only a guard at the start of a line counts; a match inside a line is skipped by moving
        // past it.
        if (from == 0 || header.at(from - 1) == '\n')
            return header.mid(from);
        from += HeaderGuard.size();
    }
    // With no guard line, the whole text is compared.
    return header;
}

} // namespace

DispatcherWidget::DispatcherWidget(QWidget *parent)
    : BaseWidget(parent)
{
    // setupPage creates the box and the actions that the connections below need.
    setupPage();
    connect(addAction, &QAction::triggered, this, &DispatcherWidget::addHandle);
    connect(removeAction, &QAction::triggered, this, &DispatcherWidget::removeHandle);
    connect(parameterBox, &QCheckBox::clicked, this, &DispatcherWidget::toggleSubParams);
    // An empty table until the default header is in.
    createModel();
    tableView->setModel(model);
    // Clears headerFile as well, so the page starts with the default table and no file, whatever
    // loadSettings read.
    loadHeaderFile(true);
    resizeTable();
}

void DispatcherWidget::setupPage()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createHeaderLabel(tr("Dispatcher tool")));

    auto *boxRow = new QHBoxLayout;
    parameterBox = new QCheckBox(tr("Subscriber with parameters"), this);
    boxRow->addWidget(parameterBox);
    boxRow->addStretch();
    layout->addLayout(boxRow);

    tableView = new QTableView(this);
    // Parented to the view and deleted with it; its refused signal reports names rejected while
    // editing.
    auto *delegate = new DispatcherDelegate(tableView);
    tableView->setItemDelegate(delegate);
    connect(delegate, &DispatcherDelegate::refused, this, &DispatcherWidget::showEditRefusal);
    addAction = new QAction(tr("&Add Handle"), this);
    removeAction = new QAction(tr("&Remove Handle"), this);
    tableView->addAction(addAction);
    tableView->addAction(removeAction);
    // The context menu of the table lists exactly the two actions added above.
    tableView->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(tableView);

    auto *lastRow = new QHBoxLayout;
    lastRow->addStretch();
    layout->addLayout(lastRow);
}

void DispatcherWidget::createModel()
{
    // Parented to the page; readHeader replaces it and deletes the one it replaces.
    model = new DispatcherModel(this);
    // Each read creates a new model, so every model gets its headers here.
    setColumnHeaders(model);
}

void DispatcherWidget::setColumnHeaders(DispatcherModel *target)
{
    target->setHeaderData(0, Qt::Horizontal, tr("Handle"));
    target->setHeaderData(1, Qt::Horizontal, tr("Subscriber 0"));
    target->setHeaderData(2, Qt::Horizontal, tr("Subscriber 1"));
    target->setHeaderData(3, Qt::Horizontal, tr("Subscriber 2"));
}

void DispatcherWidget::resizeTable()
{
    tableView->resizeColumnsToContents();
    tableView->resizeRowsToContents();
}

bool DispatcherWidget::loadHeaderFile(bool fromDefault)
{
    if (fromDefault)
        setFileName(QString());
    return readHeader(fromDefault ? defaultHeaderFile : headerFile);
}

bool DispatcherWidget::readHeader(const QString &fileName)
{
    // Reader state starts fresh for each file, and readNames starts empty so names are checked
    // only against this header's own names.
    tableRow = -1;
    enumRow = -1;
    enumerationRead = false;
    refusal.reset();
    readNames = DispatcherNames();
    QFile file(fileName);
    // A missing file and an unreadable one get different messages.
    if (!file.exists()) {
        QMessageBox::warning(this, tr("Can not find file"),
                             tr("Can not find the file in the loactation specified.\r\n\r\n"
                                "Please specify another file to load"),
                             QMessageBox::Ok);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::warning(this, tr("Could not open file"),
                             tr("Could not open the file %1.\r\nPlease ensure that the file is available and that "
                                "you have access to it.")
                                 .arg(fileName),
                             QMessageBox::Ok);
        return false;
    }

    // The header is read into a model of its own, which the view shows only
    // once the whole file is taken: a long header does not update the view
    // row by row, and a refused one leaves the table as it was.
    DispatcherModel *previous = model;
    createModel();
    bool withParameters = false;
    // Changed only by a prototype line, so a header without prototypes leaves the box as it was.
    bool boxChecked = parameterBox->isChecked();
    // In state 0 the line that opens a section is classified and then parsed by that section's
    // parser as its first line. State 3 lasts for one line. The prototypes come before the table
    // in a written header, so the table is read with their suffix, and the last prototype line
    // read decides it.
    int state = 0;
    int lineNumber = 0;
    // Stops at the first refused name, so lineNumber is the line holding it.
    while (!file.atEnd() && !refusal) {
        const QString line = latin1Line(file.readLine());
        ++lineNumber;
        if (state == 0)
            state = classifyLine(line);
        switch (state) {
        case 2:
            state = parseEnumLine(line);
            break;
        case 3:
            withParameters = lineHasParameters(line);
            boxChecked = withParameters;
            state = 0;
            break;
        case 1:
            state = parseTableLine(line, withParameters) ? 1 : 0;
            break;
        default:
            break;
        }
    }

    // A header with the enumeration of handles but none in it is the
    // header of an empty table.
    if (refusal || !enumerationRead) {
        // The model built from this file is dropped and the shown one comes back.
        delete model;
        model = previous;
        if (refusal) {
            QString text;
            switch (refusal->fault) {
            case DispatcherNames::Reserved:
                text = tr("Line %1 of %2 holds \"%3\", a name the dispatcher header itself defines or uses: no "
                          "handle or subscriber can have it.\r\n\r\nThe table stays as it was.");
                break;
            case DispatcherNames::ReservedByC:
                text = tr("Line %1 of %2 holds \"%3\", a name C reserves for the compiler or its standard "
                          "library.\r\n\r\nThe table stays as it was.");
                break;
            case DispatcherNames::Clash:
                text = tr("Line %1 of %2 holds \"%3\", which clashes with another handle or subscriber: a header "
                          "with it does not compile.\r\n\r\nThe table stays as it was.");
                break;
            default:
                text = tr("Line %1 of %2 holds \"%3\", which is not a C identifier: a header with it does not "
                          "compile.\r\n\r\nThe table stays as it was.");
                break;
            }
            showRefusal(refusalTitle(refusal->fault),
                        text.arg(lineNumber).arg(fileName, shownEntry(refusal->entry)));
        } else {
            showRefusal(tr("No dispatcher entries"),
                        tr("%1 holds no dispatcher entries.\r\n\r\nThe table stays as it was.").arg(fileName));
        }
        return false;
    }

    // setChecked does not emit clicked(): the cells stay as read.
    parameterBox->setChecked(boxChecked);
    QItemSelectionModel *previousSelection = tableView->selectionModel();
    // The open editor is closed before the model it edits is replaced.
    tableView->closePersistentEditor(tableView->currentIndex());
    tableView->setModel(model);
    // Nothing refers to the table that was shown before.
    delete previousSelection;
    delete previous;
    return true;
}

bool DispatcherWidget::takeEntry(const QModelIndex &cell, const QString &entry, const QString &text)
{
    // The cell's old name is dropped first: when a second enumeration renames a row, its former
    // name must not count as a clash.
    readNames.remove(cell.column(), cell.data().toString());
    // The bare name is checked, while the cell text, which may carry the suffix, is what gets
    // stored and recorded.
    const DispatcherNames::Fault fault = readNames.check(cell.column(), entry);
    if (fault != DispatcherNames::NoFault) {
        refusal = Refusal{entry, fault};
        return false;
    }
    readNames.add(cell.column(), text);
    model->setData(cell, text);
    return true;
}

void DispatcherWidget::appendHandle(DispatcherNames &names)
{
    const int row = model->rowCount();
    // The model fills the new row's handle cell itself; that text is proposed as the name.
    model->insertRows(row, 1);
    // The name the table gives a new row may be taken already, by a row
    // added before others were removed: a free number goes then.
    const QModelIndex cell = model->index(row, 0);
    const QString name = names.freeHandleName(cell.data().toString(), row);
    model->setData(cell, name);
    // Recorded so that the next appended row cannot get the same name.
    names.add(0, name);
}

void DispatcherWidget::showEditRefusal(const QString &text, DispatcherNames::Fault fault)
{
    QString message;
    switch (fault) {
    case DispatcherNames::Reserved:
        message = tr("\"%1\" is a name the dispatcher header itself defines or uses: no handle or subscriber can "
                     "have it.\r\n\r\nThe cell stays as it was.");
        break;
    case DispatcherNames::ReservedByC:
        message = tr("\"%1\" is a name C reserves for the compiler or its standard library.\r\n\r\nThe cell "
                     "stays as it was.");
        break;
    case DispatcherNames::Clash:
        message = tr("\"%1\" clashes with another handle or subscriber: a header with it does not compile."
                     "\r\n\r\nThe cell stays as it was.");
        break;
    default:
        message = tr("\"%1\" is not a C identifier: a header with it does not compile.\r\n\r\nThe cell stays as "
                     "it was.");
        break;
    }
    // Shown once the editing has ended: the message's window does not take
    // the focus from where the user moved it.
    const QString title = refusalTitle(fault);
    message = message.arg(shownEntry(text));
    // Queued, with title and message copied into the lambda, so the box opens after the delegate
    // has returned.
    QMetaObject::invokeMethod(
        this, [this, title, message] { showRefusal(title, message); }, Qt::QueuedConnection);
}

void DispatcherWidget::showRefusal(const QString &title, const QString &text)
{
    // The text quotes the file: it is shown as it stands, never as markup.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    // PlainText keeps quoted file text from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int DispatcherWidget::classifyLine(const QString &line)
{
    const QStringList tokens = blankSeparated(line);
    if (tokens.isEmpty())
        return 0;
    // Checked before "enum": a line starting with #define enters table state even if it holds
    // "enum".
    if (tokens.first() == QLatin1String("#define"))
        return 1;
    if (tokens.contains(QStringLiteral("enum")))
        return 2;
    if (tokens.contains(QStringLiteral("extern")))
        return 3;
    return 0;
}

int DispatcherWidget::parseEnumLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    const QStringList tokens = blankSeparated(trimmed);
    if (tokens.isEmpty())
        return 0;
    // Waiting for the opening line. "typedef enum handle_dispatch_msg_t{" with typedef, enum and
    // "{" removed leaves handle_dispatch_msg_t. Any other enum sends the reader back to state 0.
    if (enumRow < 0) {
        if (tokens.size() < 2)
            return 0;
        QString name = trimmed;
        name.remove(QStringLiteral("typedef"));
        name.remove(QStringLiteral("enum"));
        name.remove(QLatin1Char('{'));
        if (name.trimmed() != QLatin1String("handle_dispatch_msg_t"))
            return 0;
        enumRow = 0;
        enumerationRead = true;
        return 2;
    }
    // For example "}handle_dispatch_msg_t;" closes the enumeration.
    if (tokens.first().contains(QLatin1Char('}'))) {
        enumRow = -1;
        return 0;
    }
    const QStringList pieces = trimmed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 2;
    // For example "\tHANDLE_A," gives HANDLE_A; a line made only of commas is skipped.
    const QString handle = pieces.first().trimmed();
    // The terminator writeHeader adds is not a row.
    if (handle == QLatin1String("NB_MAX_MSG"))
        return 2;
    // The row is appended; in a second enumeration the handle renames a
    // row read before.
    appendHandle(readNames);
    if (!takeEntry(model->index(enumRow, 0), handle, handle))
        return 0;
    ++enumRow;
    return 2;
}

bool DispatcherWidget::parseTableLine(const QString &line, bool withParameters)
{
    const QString trimmed = line.trimmed();
    const QStringList tokens = blankSeparated(trimmed);
    if (tokens.isEmpty())
        return false;
    if (tableRow < 0) {
        // The opening line "#define MESSAGE_TABLE_INITIALIZER {\" has the macro name as its second
        // token.
        if (tokens.size() >= 2 && tokens.at(1) == QLatin1String("MESSAGE_TABLE_INITIALIZER")) {
            tableRow = 0;
            return true;
        }
        return false;
    }
    // Only a lone "}" as the first token ends the table, as writeHeader writes it.
    if (tokens.first() == QLatin1String("}")) {
        tableRow = -1;
        return false;
    }
    // "{count, {name, name, name}},\" (or "{0, NULL, count, {...}},\"): the
    // names stand between the second "{" and the first "}" after it. A line
    // without them sets no cell, nor does a row beyond the handles.
    const QStringList opened = trimmed.split(QLatin1Char('{'), Qt::SkipEmptyParts);
    // For example "{2, {on_a, on_b, NULL}},\" splits into "2, " and "on_a, on_b, NULL}},\", and
    // the part before the first "}" is "on_a, on_b, NULL"; with parameters, "{0, NULL, 2, {" still
    // puts the names second.
    if (opened.size() >= 2 && tableRow < model->rowCount()) {
        const QString names = opened.at(1).split(QLatin1Char('}')).first();
        if (!names.trimmed().isEmpty()) {
            const QStringList pieces = names.split(QLatin1Char(','));
            // At most three pieces are taken; with fewer, the remaining cells keep what the model
            // put there.
            for (int k = 1; k <= pieces.size() && k <= SubscriberColumns; ++k) {
                QString name = pieces.at(k - 1);
                // A piece holding a backslash sets no cell.
                if (name.contains(QLatin1Char('\\')))
                    continue;
                name = name.trimmed();
                QString text = name;
                // The empty entry stays bare; a name gets the suffix matching the header's
                // prototypes.
                if (name != NoSubscriber)
                    text += withParameters ? WithParameters : WithoutParameters;
                if (!takeEntry(model->index(tableRow, k), name, text))
                    return false;
            }
        }
    }
    ++tableRow;
    return true;
}

bool DispatcherWidget::lineHasParameters(const QString &line)
{
    return line.contains(WithParameters);
}

bool DispatcherWidget::writeHeader(QIODevice *device)
{
    const bool withParameters = parameterBox->isChecked();
    const int rowCount = model->rowCount();
    QTextStream out(device);
    // Latin-1, the encoding latin1Line reads back.
    out.setCodec("ISO-8859-1");
    const QLatin1Char end('\n');

    out << noticeText() << end;
    out << "#ifndef DISPATCHER_CONFIG_H__" << end << "#define DISPATCHER_CONFIG_H__" << end << end;

    QStringList handles;
    for (int row = 0; row < rowCount; ++row)
        handles << model->data(model->index(row, 0)).toString();
    // Every handle gets a <handle>_IS_DEFINED define, in row order.
    for (const QString &handle : qAsConst(handles))
        out << "#define " << handle << "_IS_DEFINED 1" << end;

    out << end << "typedef enum handle_dispatch_msg_t{" << end;
    for (const QString &handle : qAsConst(handles))
        out << '\t' << handle << ',' << end;
    // NB_MAX_MSG ends the enumeration; the reader skips it.
    out << "\tNB_MAX_MSG" << end << "}handle_dispatch_msg_t;" << end << end;

    // Prototypes; the names and counts serve the table and the switch.
    QVector<QStringList> names(rowCount);
    QVector<int> counts(rowCount, 0);
    // The highest subscriber column used in any row. For example, if only columns 1 and 2 are ever
    // filled, it is 2, and every row lists two names.
    int maxColumn = 0;
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 1; column <= SubscriberColumns; ++column) {
            const QString name = DispatcherNames::subscriberName(model->data(model->index(row, column)).toString());
            names[row] << name;
            if (name == NoSubscriber)
                continue;
            // A subscriber used in several cells gets one prototype per use, each the same.
            out << "extern void " << name << (withParameters ? " (uint8_t, uint8_t *);" : " (void);") << end;
            ++counts[row];
            maxColumn = qMax(maxColumn, column);
        }
    }

    out << end << "#define NB_MAX_SUBSCRIBER_PER_MSG " << maxColumn << end << end;

    out << "#define MESSAGE_TABLE_INITIALIZER {\\" << end;
    for (int row = 0; row < rowCount; ++row) {
        // For example, row [on_a, NULL, NULL] with maxColumn 2 gives "{1, {on_a, NULL}},\"; with
        // parameters the same row starts "{0, NULL, 1, {".
        out << '\t' << (withParameters ? "{0, NULL, " : "{") << counts.at(row) << ", {"
            << names.at(row).mid(0, maxColumn).join(QStringLiteral(", ")) << "}},\\" << end;
    }
    out << '}' << end << end;

    out << "#define dispatch_msg_macro() {\\" << end;
    out << "\t\tswitch (cur_msg_handle)\\" << end;
    out << "\t\t{\\" << end;
    for (int row = 0; row < rowCount; ++row) {
        out << "\t\t\tcase " << handles.at(row) << " :\\" << end;
        for (const QString &name : names.at(row)) {
            if (name == NoSubscriber)
                continue;
            // Each case calls its subscribers in column order, skipping empty entries.
            out << "\t\t\t\t " << name << (withParameters ? "(loc_size, p_loc_msg_data);\\" : "();\\") << end;
        }
        out << "\t\t\tbreak;\\" << end;
    }
    out << "\t\t\tdefault :\\" << end;
    out << "\t\t\t\tASSERT(ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE, 0);\\" << end;
    out << "\t\t\tbreak;\\" << end;
    out << "\t\t}\\" << end;
    out << "\t}" << end << end;

    out << "#endif // DISPATHCER_CONFIG_H__" << end << end;
    out.flush();
    // The stream status reflects failed writes to the device.
    return out.status() == QTextStream::Ok;
}

void DispatcherWidget::addHandle()
{
    // An invalid skip index leaves no cell out: every name in the table counts.
    DispatcherNames names(model, QModelIndex());
    appendHandle(names);
    resizeTable();
}

void DispatcherWidget::removeHandle()
{
    const QModelIndex current = tableView->currentIndex();
    // Without a current cell nothing is removed.
    if (current.isValid())
        model->removeRows(current.row(), 1);
    resizeTable();
}

void DispatcherWidget::toggleSubParams()
{
    const QString suffix = parameterBox->isChecked() ? WithParameters : WithoutParameters;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 1; column <= SubscriberColumns; ++column) {
            const QModelIndex cell = model->index(row, column);
            // Only the empty entry stays as it is: a subscriber's name may
            // hold "NULL" (on_NULL_event).
            const QString name = DispatcherNames::subscriberName(model->data(cell).toString());
            if (name == NoSubscriber)
                continue;
            model->setData(cell, name + suffix);
        }
    }
    resizeTable();
}

void DispatcherWidget::setFileName(const QString &fileName)
{
    headerFile = fileName;
    // Lets the host show the new title.
    emit titleChanged();
}

bool DispatcherWidget::open()
{
    const QString fileName = QFileDialog::getOpenFileName(nullptr, tr("Dispatcher header file"), headerFile,
                                                          tr("Header file (*.h);;Any file (*.*)"));
    if (fileName.isEmpty())
        return false;
    // A file the table was not read from does not become the page's file:
    // Save would overwrite it with the table that is still shown.
    if (readHeader(fileName))
        setFileName(fileName);
    return true;
}

bool DispatcherWidget::save()
{
    if (!headerFile.isEmpty())
        return writeToFile();
    return saveAs();
}

bool DispatcherWidget::saveAs()
{
    if (askSaveFileName())
        return writeToFile();
    // Reached when the save dialog was cancelled.
    emit logmessage(CorvoStudio::LogError, tr("Did not get a location to save the file."));
    return false;
}

bool DispatcherWidget::askSaveFileName()
{
    // A name without a suffix gets ".h", as the Open dialog's first filter
    // lists headers.
    const QString fileName = getSaveFileName(this, tr("Dispatcher header file"), headerFile,
                                             tr("Header file (*.h);;Any file (*.*)"), nullptr, QStringLiteral("h"));
    if (fileName.isEmpty())
        return false;
    // The name is taken before writing, and it stays even if the write then fails.
    setFileName(fileName);
    return true;
}

bool DispatcherWidget::writeToFile()
{
    for (;;) {
        // The old file is replaced only once the whole header is written.
        QSaveFile file(headerFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text) && writeHeader(&file) && file.commit()) {
            emit logmessage(CorvoStudio::LogStatus, tr("Saved the content to the file %1").arg(headerFile));
            return true;
        }
        // Discards the partial write, so the existing file is left unchanged.
        file.cancelWriting();
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            this, tr("Not writeable"),
            tr("The chosen file (%1) is not writeable, do you want to try another file location?").arg(headerFile),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // A new name from askSaveFileName is tried on the next pass; No or a cancelled dialog ends
        // the loop.
        if (answer != QMessageBox::Yes || !askSaveFileName()) {
            emit logmessage(CorvoStudio::LogError, tr("Could not write to the chosen location. Writing canceled."));
            return false;
        }
    }
}

int DispatcherWidget::maybeSave()
{
    QBuffer written;
    // Opened without Text, so the buffer keeps plain "\n" line ends.
    written.open(QIODevice::ReadWrite);
    writeHeader(&written);

    QByteArray stored;
    // With no file yet, the table is compared with the built-in default.
    QFile file(headerFile.isEmpty() ? defaultHeaderFile : headerFile);
    if (file.open(QIODevice::ReadOnly))
        stored = file.readAll();
    // The file is read without Text, so its line ends are made "\n" by hand to match the buffer.
    stored.replace("\r\n", "\n");

    // Compared from the guard on, so a notice with another year does not count as a change; a file
    // that could not be read never matches.
    if (headerBody(written.data()) == headerBody(stored))
        return 1;
    return askToSave(tr("Dispatcher"), tr("The Dispatcher may have unsaved changes."));
}

bool DispatcherWidget::deleteWhenLeft()
{
    return false;
}

bool DispatcherWidget::canSave()
{
    return true;
}

QString DispatcherWidget::helpPage()
{
    return QStringLiteral("bluetooth/doc/dispatcher_tool");
}

QString DispatcherWidget::title()
{
    return tr("Dispatcher - %1").arg(headerFile.isEmpty() ? tr("Not saved") : headerFile);
}

void DispatcherWidget::loadSettings(QSettings *settings)
{
    settings->beginGroup(QStringLiteral("dispatcher"));
    // "dispatcher_config.h" is used when the settings hold no name.
    headerFile = settings->value(QStringLiteral("headerFile"), QStringLiteral("dispatcher_config.h")).toString();
    settings->endGroup();
}

void DispatcherWidget::saveSettings(QSettings *settings)
{
    settings->beginGroup(QStringLiteral("dispatcher"));
    settings->setValue(QStringLiteral("headerFile"), headerFile);
    settings->endGroup();
}
