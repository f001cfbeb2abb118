// libFuzzer target for the dispatcher page's header reader.
//
// The input is a header file that the page reads as Open reads one, always
// starting from the default table. A header the page refuses is reported
// in one box and leaves the table as it was. What the page takes are C
// identifiers (a subscriber may also be "NULL"), none a keyword or a name C
// reserves for the compiler (two underscores, or an underscore and a
// capital letter, first) or one the written header uses, and handles only
// when the input has their enumeration; no name stands for two things in
// the header it is written into (two handles, a handle and a subscriber, a
// name and the define of a handle, a name and a macro or type the written
// text defines, a handle and NULL). That header reads again, without a word,
// into the same handles, subscribers and parameter box, and is written
// again into the same bytes.
#include "dispatcherwidget.h"
#include "fuzztarget.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>


namespace {

using fuzztarget::fail;

DispatcherWidget *page = nullptr;

// Closes every message box as soon as it runs, and counts them.
class BoxCloser : public QObject
{
public:
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                ++shown;
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

BoxCloser *boxes = nullptr;

// Puts the bytes into the file the page reads.
QString headerFile(const QByteArray &bytes)
{
    const QString path = fuzztarget::filePath(QStringLiteral("dispatcher_config.h"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the header file");
    return path;
}

struct Table
{
    // "handle|subscriber|subscriber|subscriber", names without suffixes.
    QStringList rows;
    bool withParameters = false;

    bool operator==(const Table &other) const { return rows == other.rows && withParameters == other.withParameters; }
};

QByteArray text(const Table &table)
{
    return (table.rows.join(QLatin1Char('\n')) + QStringLiteral("\nparameters: %1").arg(table.withParameters))
        .toLatin1();
}

Table shownTable()
{
    const QAbstractItemModel *model = page->findChild<QTableView *>()->model();
    Table table;
    table.withParameters = page->findChild<QCheckBox *>()->isChecked();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            QString cell = model->index(row, column).data().toString();
            if (column > 0) {
                cell.remove(QStringLiteral("(uint8_t, uint8_t *)"));
                cell.remove(QStringLiteral("(void)"));
            }
            cells << cell;
        }
        table.rows << cells.join(QLatin1Char('|'));
    }
    return table;
}

// Every name of the table is one a C compiler takes: an identifier, no
// keyword, none that C reserves for the compiler, none that the written
// header uses for something else; and none stands for two things in the
// header written of it.
void checkNames(const Table &table, const QByteArray &header)
{
    static const QRegularExpression identifier(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    static const QRegularExpression compilers(QStringLiteral("\\A_[_A-Z]"));
    static const QSet<QString> keywords{
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum",
        "extern", "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return",
        "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void",
        "volatile", "while"};
    // What the dispatch macro and the prototypes use from the firmware.
    static const QSet<QString> used{"uint8_t", "cur_msg_handle", "loc_size", "p_loc_msg_data", "ASSERT",
                                    "ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE"};
    QSet<QString> handles;
    QSet<QString> subscribers;
    for (const QString &row : table.rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        for (int column = 0; column < cells.size(); ++column) {
            const QString &name = cells.at(column);
            if (!identifier.match(name).hasMatch())
                fail("a name that is no C identifier was taken", name.toLatin1());
            if (keywords.contains(name))
                fail("a keyword was taken", name.toLatin1());
            if (compilers.match(name).hasMatch())
                fail("a name C reserves for the compiler was taken", name.toLatin1());
            if (used.contains(name))
                fail("a name that the written header uses was taken", name.toLatin1());
            if (column == 0 && handles.contains(name))
                fail("a handle was taken twice", name.toLatin1());
            if (column == 0)
                handles.insert(name);
            else if (name != QLatin1String("NULL"))
                subscribers.insert(name);
        }
    }
    if (handles.contains(QStringLiteral("NULL")))
        fail("a handle named NULL was taken");
    if (handles.intersects(subscribers))
        fail("a handle named like a subscriber was taken", text(table));

    // The macros and the type the written text defines.
    static const QRegularExpression defined(
        QStringLiteral("^#define (\\w+)|^typedef enum (\\w+)\\{|^\\}(\\w+);|^\\t(NB_MAX_MSG)$"),
        QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator match = defined.globalMatch(QString::fromLatin1(header));
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        const QString name = found.captured(found.lastCapturedIndex());
        if (handles.contains(name) || subscribers.contains(name))
            fail("a name that the written header defines was taken", name.toLatin1());
    }
}

// Reads the file as the page's file; true when the page took it.
bool load(const QString &path)
{
    DispatcherWidget::headerFile = path;
    const int before = boxes->shown;
    const bool taken = page->loadHeaderFile(false);
    if (boxes->shown - before != (taken ? 0 : 1))
        fail(taken ? "a header taken with a box" : "a header refused without one box");
    return taken;
}

QByteArray written()
{
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly) || !page->writeHeader(&buffer))
        fail("the header was not written");
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Q_UNUSED(argc);
    fuzztarget::start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzztarget::makeApplication<QApplication>(argv);
    boxes = new BoxCloser;
    qApp->installEventFilter(boxes);
    page = new DispatcherWidget;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!page->loadHeaderFile(true))
        fail("the default header was not read");
    const Table before = shownTable();
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    if (!load(headerFile(input))) {
        if (!(shownTable() == before))
            fail("a refused header changed the table", text(shownTable()));
        return 0;
    }

    const Table taken = shownTable();
    if (taken.rows.isEmpty() && !input.contains("handle_dispatch_msg_t"))
        fail("a header without the enumeration of handles was taken");
    const QByteArray first = written();
    checkNames(taken, first);
    if (!load(headerFile(first)))
        fail("a written header does not read", first);
    const Table again = shownTable();
    if (!(again == taken))
        fail("write and read give other entries", text(taken) + "\n----\n" + text(again) + "\n----\n" + first);
    const QByteArray second = written();
    if (second != first)
        fail("write, read and write differ", first + "\n----\n" + second);
    return 0;
}
