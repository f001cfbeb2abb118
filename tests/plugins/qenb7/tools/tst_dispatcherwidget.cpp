// The dispatcher page: its default table, the header it writes and reads
// back, editing, saving through the retry box, the unsaved-changes check and
// headers that are not what the writer makes.
//
// Every header the page writes here is read back into the table it was
// written from, and kept in QENB7_DISPATCHER_HEADERS_DIR when that is set:
// the CTest test qenb7_dispatcher_headers_compile compiles each as C. So
// are headers made to hold names the page refuses, which must not compile.
#include "dispatcherwidget.h"

#include "logrecorder.h"
#include "dialogcatcher.h"
#include "lineedittyping.h"
#include "toolsfixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/fsuid.h>
#include <unistd.h>

using logrecorder::LogRecorder;
using toolsfixture::child;

namespace {

// The table a fresh page shows, in the form rows() gives: fourteen handles, each with one
// subscriber in column 1 suffixed "(void)" because the parameter box starts unchecked, and NULL in
// the other two columns.
const QStringList DefaultTable{
    "HANDLE_EVT_RADIO_STARTED_STANDBY|on_radio_started_stdby(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_STARTED_SETUP|on_radio_started_setup(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_PIPE_STATUS|on_pipe_status_event(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_DATA_RECEIVED|on_pipe_updated(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_ADVERTISE_TIMEDOUT|on_advertise_timedout(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_HW_ERROR|on_radio_evt_hw_error(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_DISCONNECTED|on_disconnect_event(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_PIPE_ERROR|on_pipe_error(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_TIMING|on_timing(void)|NULL|NULL",
    "HANDLE_EVT_RADIO_DATA_ACK|on_data_ack(void)|NULL|NULL",
    "HANDLE_EVT_ERROR|radio_evt_error(void)|NULL|NULL",
    "HANDLE_TRANSACTION_FINISHED|on_transaction_finished(void)|NULL|NULL",
    "HANDLE_LIB_UI_HANDLE_LED|lib_ui_on_handle_led(void)|NULL|NULL",
    "HANDLE_PROCESS_APP|on_process_app(void)|NULL|NULL"};

// The table changes edit() makes; edits_data() uses them as its data column, which needs the
// Q_DECLARE_METATYPE below.
enum Edit {
    ParametersOn,
    AddHandle,
    RemoveCurrent,
    RemoveWithoutCurrent,
    ThirdColumnOnly,
    AddAfterRemove,
    RemoveAll,
    NullInANameThenParametersOn
};

// Gives an empty array when the file cannot be opened, so a missing file and an empty one read
// alike.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; WriteOnly truncates what was there.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The header from its guard on, with LF line ends.
QByteArray body(QByteArray header)
{
    // CR LF becomes LF first, so the resource, which has CR LF line ends, compares with the
    // writer's LF output; the notice before the guard, which carries a year, is left out.
    header.replace("\r\n", "\n");
    return header.mid(header.indexOf("#ifndef DISPATCHER_CONFIG_H__"));
}

// Table rows with the subscribers' names alone: the parameter suffix of a
// cell follows the parameter box.
QStringList names(QStringList rows)
{
    // With both suffixes gone, tables compare whatever the parameter box says.
    rows.replaceInStrings(QStringLiteral("(uint8_t, uint8_t *)"), QString());
    rows.replaceInStrings(QStringLiteral("(void)"), QString());
    return rows;
}

// Runs file-system access checks as an unprivileged user while it lives,
// so that a read-only file stays read-only also for root.
class UnprivilegedFileAccess
{
public:
    // Only a root process changes its file-system uid, here to 65534; setfsuid returns the
    // previous one, which restore() puts back. Otherwise previous stays -1 and nothing is
    // restored.
    UnprivilegedFileAccess()
    {
        if (::geteuid() == 0)
            previous = ::setfsuid(65534);
    }
    ~UnprivilegedFileAccess() { restore(); }
    // Sets previous to -1, so a second call and the destructor after an explicit call do nothing.
    void restore()
    {
        if (previous >= 0)
            ::setfsuid(uid_t(previous));
        previous = -1;
    }

private:
    // -1 while there is nothing to restore.
    int previous = -1;
};

// A name and the column a test puts it into.
struct NamePlace
{
    QString name;
    // 0 places the name as a handle; in refusedHeaders_data any other value places it as a
    // subscriber, in cellEdits_data it is the table column, which also picks the suffix typed
    // after the name.
    int column;
};

} // namespace

// QTest data columns and QFETCH of Edit need the type registered with the meta-object system.
Q_DECLARE_METATYPE(Edit)

class tst_DispatcherWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once per run: the kept-headers folder is emptied so the compile test sees only the
    // headers of this run.
    void initTestCase();
    // Gives each test function a fresh page, catcher and written-header list; headerFile is static
    // and shared by every page, so it is cleared first.
    void init();
    // Writes the page's last table, destroys the page, then reads back every header kept during
    // the test.
    void cleanup();

    void freshPage();
    void writerMatchesTheDefaultHeader();
    void edits_data();
    void edits();
    void saveAndOpen();
    void maybeSave();
    void unwritableTarget_data();
    void unwritableTarget();
    void saveAsWithoutName();
    void saveAsAddsTheSuffix_data();
    void saveAsAddsTheSuffix();
    void loadFailuresKeepTheTable();
    void malformedHeaders_data();
    void malformedHeaders();
    void refusedHeaders_data();
    void refusedHeaders();
    void refusedFileNeverBecomesTheFileOfANewPage();
    void cellEdits_data();
    void cellEdits();
    void refusedNamesBreakTheHeader_data();
    void refusedNamesBreakTheHeader();
    void binaryAndHugeFiles();
    void settings();

private:
    QStringList rows(DispatcherWidget *page) const;
    QAbstractItemModel *model(DispatcherWidget *page) const;
    // The header the page writes of its table; kept for the checks of
    // cleanup().
    QByteArray written(DispatcherWidget *page);
    // Finds an action of the table view by its text, mnemonic ampersand included; nullptr when
    // there is none.
    QAction *action(DispatcherWidget *page, const QString &text) const;
    // Saves the page under that name through Save As.
    bool saveUnder(DispatcherWidget *page, const QString &path);
    // Performs one Edit on the page as the UI would, through the check box, the view's actions or
    // the model.
    void edit(DispatcherWidget *page, Edit edit);

    // A header the page wrote, with the table and parameter box it wrote.
    struct Written
    {
        // The bytes writeHeader produced.
        QByteArray header;
        // The table rows with the suffixes removed by names().
        QStringList table;
        // The state of the parameter box when the header was written.
        bool withParameters = false;
    };
    void keep(DispatcherWidget *page, const QByteArray &header);
    void checkWritten(const Written &written, int number);

    // Folder for every file a test writes; it lives for the whole run, so files of different tests
    // need different names.
    QTemporaryDir m_dir;
    // Empty unless QENB7_DISPATCHER_HEADERS_DIR is set; then each written header is copied there
    // for the compile test.
    QString m_headersDir;
    // Every header written during one test function, checked in cleanup().
    QList<Written> m_written;
    // Declared before m_page, so the page is destroyed first; cleanup() resets the two in that
    // order as well.
    std::unique_ptr<DialogCatcher> m_catcher;
    std::unique_ptr<DispatcherWidget> m_page;
};

void tst_DispatcherWidget::initTestCase()
{
    m_headersDir = qEnvironmentVariable("QENB7_DISPATCHER_HEADERS_DIR");
    if (!m_headersDir.isEmpty()) {
        // removeRecursively also returns true when the folder does not exist, so a first run
        // passes.
        QVERIFY(QDir(m_headersDir).removeRecursively());
        QVERIFY(QDir().mkpath(m_headersDir));
    }
}

void tst_DispatcherWidget::init()
{
    QVERIFY(m_dir.isValid());
    DispatcherWidget::headerFile.clear();
    m_written.clear();
    m_catcher = std::make_unique<DialogCatcher>();
    // Made after the catcher, so the catcher handles any box or dialog the page opens.
    m_page = std::make_unique<DispatcherWidget>();
}

void tst_DispatcherWidget::cleanup()
{
    // The table the test leaves is written too.
    if (m_page)
        written(m_page.get());
    m_page.reset();
    // Polls until the queued closing of boxes and dialogs is done, so no modal window is open
    // while the headers are read back.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    for (int i = 0; i < m_written.size(); ++i)
        checkWritten(m_written.at(i), i);
    // Reset after the checks, which count the boxes that reading back shows.
    m_catcher.reset();
}

void tst_DispatcherWidget::keep(DispatcherWidget *page, const QByteArray &header)
{
    // Stores the header with the table and box state it was written from, the suffixes removed so
    // the reader's table compares whatever the box says.
    m_written.append({header, names(rows(page)), page->findChild<QCheckBox *>()->isChecked()});
}

// A written header reads back into the table it was written from, without
// a word; it is kept for the compiler.
void tst_DispatcherWidget::checkWritten(const Written &written, int number)
{
    // Names the kept file after test function, data tag and position, e.g. "edits", "added handle"
    // and 0 give "edits-added_handle-0.h" once the line below turns the space into an underscore.
    QString name = QStringLiteral("%1-%2-%3.h")
                       .arg(QString::fromLatin1(QTest::currentTestFunction()),
                            QString::fromLatin1(QTest::currentDataTag()))
                       .arg(number);
    // Every character other than letters, digits, underscore, dot and hyphen becomes an
    // underscore, so data tags with spaces, brackets or asterisks make valid file names.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (!m_headersDir.isEmpty())
        QVERIFY(writeFile(QDir(m_headersDir).filePath(name), written.header));

    // The reader reads a copy in the test's own folder, so the kept folder is only output for the
    // compiler.
    const QString path = m_dir.filePath(QStringLiteral("written-") + name);
    QVERIFY(writeFile(path, written.header));
    // Box count before reading: reading a written header must add none.
    const int boxes = m_catcher->boxes.size();
    // A page of its own, so its table comes only from the file and not from the page under test.
    DispatcherWidget reader;
    DispatcherWidget::headerFile = path;
    QVERIFY2(reader.loadHeaderFile(false), qPrintable(name));
    QCOMPARE(m_catcher->boxes.size(), boxes);
    QCOMPARE(names(rows(&reader)), written.table);
    QCOMPARE(reader.findChild<QCheckBox *>()->isChecked(), written.withParameters);
}

QAbstractItemModel *tst_DispatcherWidget::model(DispatcherWidget *page) const
{
    return page->findChild<QTableView *>()->model();
}

// One string per row, cells joined by "|" as the model shows them, suffixes included, so results
// compare with DefaultTable.
QStringList tst_DispatcherWidget::rows(DispatcherWidget *page) const
{
    QAbstractItemModel *table = model(page);
    QStringList result;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->index(row, column).data().toString();
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}

QByteArray tst_DispatcherWidget::written(DispatcherWidget *page)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed write gives an empty array and keeps nothing for cleanup().
    if (!page->writeHeader(&buffer))
        return QByteArray();
    keep(page, buffer.data());
    return buffer.data();
}

QAction *tst_DispatcherWidget::action(DispatcherWidget *page, const QString &text) const
{
    for (QAction *candidate : page->findChild<QTableView *>()->actions()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

bool tst_DispatcherWidget::saveUnder(DispatcherWidget *page, const QString &path)
{
    // The catcher answers the file dialog with this path; the name is cleared afterwards so a
    // later dialog gets none.
    m_catcher->fileName = path;
    const bool saved = page->saveAs();
    m_catcher->fileName.clear();
    // Save As may have added a suffix to the name.
    if (saved)
        keep(page, readFile(DispatcherWidget::headerFile));
    return saved;
}

void tst_DispatcherWidget::edit(DispatcherWidget *page, Edit edit)
{
    auto *view = page->findChild<QTableView *>();
    switch (edit) {
    case ParametersOn:
        page->findChild<QCheckBox *>()->click();
        break;
    case AddHandle:
        action(page, QStringLiteral("&Add Handle"))->trigger();
        break;
    case RemoveCurrent:
        // Row 2, column 1 is the subscriber cell of HANDLE_EVT_RADIO_PIPE_STATUS; Remove Handle
        // removes the row of the current cell.
        view->setCurrentIndex(view->model()->index(2, 1));
        action(page, QStringLiteral("&Remove Handle"))->trigger();
        break;
    case RemoveWithoutCurrent:
        // With no current cell, Remove Handle leaves the table as it is, as the "remove without
        // current cell" row expects.
        view->setCurrentIndex(QModelIndex());
        action(page, QStringLiteral("&Remove Handle"))->trigger();
        break;
    case ThirdColumnOnly:
        // The first row's only subscriber moves from column 1 to column 3.
        view->model()->setData(view->model()->index(0, 1), QStringLiteral("NULL"));
        view->model()->setData(view->model()->index(0, 3), QStringLiteral("on_late(void)"));
        break;
    case NullInANameThenParametersOn:
        // A subscriber whose name contains NULL, set before the box turns the suffixes into
        // parameters.
        view->model()->setData(view->model()->index(0, 1), QStringLiteral("on_NULL_event(void)"));
        this->edit(page, ParametersOn);
        break;
    case AddAfterRemove:
        // Add gives 15 rows, the new one HANDLE_DEFAULT_14; removing row 2 leaves 14, and the
        // second add must not repeat HANDLE_DEFAULT_14, which is still in use.
        this->edit(page, AddHandle);
        this->edit(page, RemoveCurrent);
        this->edit(page, AddHandle);
        break;
    case RemoveAll:
        // Always removes row 0 until the model is empty, so every row goes whatever the count.
        while (view->model()->rowCount() > 0) {
            view->setCurrentIndex(view->model()->index(0, 0));
            action(page, QStringLiteral("&Remove Handle"))->trigger();
        }
        break;
    }
}

void tst_DispatcherWidget::freshPage()
{
    QCOMPARE(rows(m_page.get()), DefaultTable);
    QVERIFY(!m_page->findChild<QCheckBox *>()->isChecked());
    QCOMPARE(m_page->findChild<QCheckBox *>()->text(), QStringLiteral("Subscriber with parameters"));
    QCOMPARE(m_page->title(), QStringLiteral("Dispatcher - Not saved"));
    QCOMPARE(m_page->helpPage(), QStringLiteral("bluetooth/doc/dispatcher_tool"));
    QVERIFY(!m_page->deleteWhenLeft());
    QVERIFY(m_page->canSave());

    QAbstractItemModel *table = model(m_page.get());
    QStringList headers;
    for (int column = 0; column < 4; ++column)
        headers << table->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Handle", "Subscriber 0", "Subscriber 1", "Subscriber 2"}));
    // The vertical header numbers the fourteen default rows from 0.
    for (int row = 0; row < 14; ++row)
        QCOMPARE(table->headerData(row, Qt::Vertical), QVariant(row));
    QCOMPARE(m_page->findChild<QTableView *>()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(action(m_page.get(), QStringLiteral("&Add Handle")));
    QVERIFY(action(m_page.get(), QStringLiteral("&Remove Handle")));
}

// The default resource is what the writer makes of the default table; its
// notice carries its own year and its line ends are CR LF.
void tst_DispatcherWidget::writerMatchesTheDefaultHeader()
{
    const QByteArray header = written(m_page.get());
    const QByteArray resource = readFile(DispatcherWidget::defaultHeaderFile);
    QVERIFY(!resource.isEmpty());
    // Equal counts mean each LF of the resource is preceded by CR.
    QCOMPARE(resource.count("\r\n"), resource.count('\n'));
    QCOMPARE(body(header), body(resource));

    QFile copyText(QStringLiteral(":/qenb7tools/dispatcherCopyText.txt"));
    QVERIFY(copyText.open(QIODevice::ReadOnly | QIODevice::Text));
    // The notice text holds a %1 that takes the current year.
    const QByteArray notice = QString::fromLatin1(copyText.readAll()).arg(QDate::currentDate().year()).toLatin1();
    QVERIFY(notice.contains(QByteArray::number(QDate::currentDate().year())));
    // The written header is the notice, a blank line and the resource's body: it differs from the
    // resource only by notice and line ends.
    QCOMPARE(header, notice + '\n' + body(resource));
    QVERIFY(!header.contains('\r'));
    // The closing comment is matched byte for byte, spelling included, with a blank line after it.
    QVERIFY(header.endsWith("#endif // DISPATHCER_CONFIG_H__\n\n"));
}

// Each row gives an edit, the table it leaves, text the written header must hold and text it must
// not hold.
void tst_DispatcherWidget::edits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("table");
    // Lines, or runs of lines, the written header holds.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");

    QStringList withParameters = DefaultTable;
    withParameters.replaceInStrings(QStringLiteral("(void)"), QStringLiteral("(uint8_t, uint8_t *)"));
    // Every default row uses column 1 only, so the maximum is 1; with parameters each table entry
    // gains "0, NULL," before its count and no prototype or call may take no parameters.
    QTest::newRow("subscribers with parameters")
        << ParametersOn << withParameters
        << QStringList{"\nextern void on_timing (uint8_t, uint8_t *);\n", "\n\t{0, NULL, 1, {on_timing}},\\\n",
                       "\n\t\t\tcase HANDLE_EVT_RADIO_TIMING :\\\n\t\t\t\t on_timing(loc_size, p_loc_msg_data);\\\n"
                       "\t\t\tbreak;\\\n",
                       "\n#define NB_MAX_SUBSCRIBER_PER_MSG 1\n"}
        << QStringList{"(void)", "();"};
    // Only the empty entry "NULL" keeps its text; a name that holds NULL
    // is a subscriber like any other.
    withParameters[0] = QStringLiteral("HANDLE_EVT_RADIO_STARTED_STANDBY|on_NULL_event(uint8_t, uint8_t *)|NULL|NULL");
    QTest::newRow("NULL in a subscriber's name, then parameters")
        << NullInANameThenParametersOn << withParameters
        << QStringList{"\nextern void on_NULL_event (uint8_t, uint8_t *);\n", "\n\t{0, NULL, 1, {on_NULL_event}},\\\n",
                       "\n\t\t\tcase HANDLE_EVT_RADIO_STARTED_STANDBY :\\\n\t\t\t\t on_NULL_event(loc_size, p_loc_msg_data);\\\n"}
        << QStringList{"(void)", "();"};
    // The added row is named after its place, 14; its NULL subscribers give an entry with count 0,
    // a case without a call, and no prototype.
    QTest::newRow("added handle")
        << AddHandle << DefaultTable + QStringList{"HANDLE_DEFAULT_14|NULL|NULL|NULL"}
        << QStringList{"\n#define HANDLE_DEFAULT_14_IS_DEFINED 1\n", "\n\tHANDLE_DEFAULT_14,\n\tNB_MAX_MSG\n",
                       "\n\t{0, {NULL}},\\\n}\n", "\n\t\t\tcase HANDLE_DEFAULT_14 :\\\n\t\t\tbreak;\\\n\t\t\tdefault :\\\n"}
        << QStringList{"extern void NULL"};
    QStringList removed = DefaultTable;
    // Index 2 is the row RemoveCurrent removes, HANDLE_EVT_RADIO_PIPE_STATUS; the row after it
    // moves up and its entry follows HANDLE_EVT_RADIO_STARTED_SETUP's.
    removed.removeAt(2);
    QTest::newRow("removed handle") << RemoveCurrent << removed << QStringList{"\n\t{1, {on_pipe_updated}},\\\n"}
                                    << QStringList{"HANDLE_EVT_RADIO_PIPE_STATUS", "on_pipe_status_event"};
    QTest::newRow("remove without current cell") << RemoveWithoutCurrent << DefaultTable << QStringList{}
                                                 << QStringList{};
    QStringList third = DefaultTable;
    // A subscriber only in the last column makes every entry three wide: its own entry counts 1
    // with two leading NULLs, the next is padded with two trailing ones, and the call still
    // happens.
    third[0] = QStringLiteral("HANDLE_EVT_RADIO_STARTED_STANDBY|NULL|NULL|on_late(void)");
    QTest::newRow("subscriber in the third column only")
        << ThirdColumnOnly << third
        << QStringList{"\n#define NB_MAX_SUBSCRIBER_PER_MSG 3\n", "\n#define MESSAGE_TABLE_INITIALIZER {\\\n"
                                                                       "\t{1, {NULL, NULL, on_late}},\\\n"
                                                                       "\t{1, {on_radio_started_setup, NULL, NULL}},\\\n",
                       "\t\t\tcase HANDLE_EVT_RADIO_STARTED_STANDBY :\\\n\t\t\t\t on_late();\\\n"}
        << QStringList{"on_radio_started_stdby"};
    // The row added last would be named like the one added first.
    QTest::newRow("handle added after a removal")
        << AddAfterRemove
        << removed + QStringList{"HANDLE_DEFAULT_14|NULL|NULL|NULL", "HANDLE_DEFAULT_15|NULL|NULL|NULL"}
        << QStringList{"\n\tHANDLE_DEFAULT_14,\n\tHANDLE_DEFAULT_15,\n\tNB_MAX_MSG\n"} << QStringList{};
    // With no handles the enumeration holds only NB_MAX_MSG, the width is 0, the table is empty
    // and the switch keeps only its default.
    QTest::newRow("every handle removed")
        << RemoveAll << QStringList{}
        << QStringList{"\ntypedef enum handle_dispatch_msg_t{\n\tNB_MAX_MSG\n}handle_dispatch_msg_t;\n",
                       "\n#define NB_MAX_SUBSCRIBER_PER_MSG 0\n", "\n#define MESSAGE_TABLE_INITIALIZER {\\\n}\n",
                       "\t\t{\\\n\t\t\tdefault :\\\n"}
        << QStringList{"extern", "case"};
}

// Each edit shows in the table and in the written header, and a saved
// header reads back into the same table.
void tst_DispatcherWidget::edits()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, table);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    this->edit(m_page.get(), edit);
    QCOMPARE(rows(m_page.get()), table);
    const QByteArray header = written(m_page.get());
    for (const QString &line : lines)
        QVERIFY2(header.contains(line.toLatin1()), qPrintable(line));
    for (const QString &text : absent)
        QVERIFY2(!header.contains(text.toLatin1()), qPrintable(text));

    // One file per data row, named after its tag.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".h"));
    QVERIFY(saveUnder(m_page.get(), path));
    DispatcherWidget reader;
    DispatcherWidget::headerFile = path;
    QVERIFY(reader.loadHeaderFile(false));
    QCOMPARE(rows(&reader), table);
    // Only the two edits that click the parameter box leave it checked after reading.
    QCOMPARE(reader.findChild<QCheckBox *>()->isChecked(), edit == ParametersOn || edit == NullInANameThenParametersOn);
    // Neither the edit, the save nor the reading may show a box.
    QVERIFY(m_catcher->boxes.isEmpty());
}

void tst_DispatcherWidget::saveAndOpen()
{
    // Records what the page logs.
    LogRecorder log(m_page.get());
    QSignalSpy titles(m_page.get(), &BaseWidget::titleChanged);
    edit(m_page.get(), ParametersOn);
    edit(m_page.get(), AddHandle);
    const QString path = m_dir.filePath(QStringLiteral("dispatcher_config.h"));
    QVERIFY(saveUnder(m_page.get(), path));
    QCOMPARE(m_catcher->dialogs.last().title, QStringLiteral("Dispatcher header file"));
    // One line: the save logged once, with the path it wrote.
    QCOMPARE(log.shown(), QStringList{"1 Saved the content to the file " + path});
    QCOMPARE(m_page->title(), "Dispatcher - " + path);
    QVERIFY(titles.count() >= 1);

    // New goes back to the default table, Open reads the file again.
    QVERIFY(m_page->loadHeaderFile(true));
    QCOMPARE(rows(m_page.get()), DefaultTable);
    QCOMPARE(m_page->title(), QStringLiteral("Dispatcher - Not saved"));
    m_catcher->fileName = path;
    QVERIFY(m_page->open());
    QCOMPARE(m_page->title(), "Dispatcher - " + path);
    // The saved header held the fourteen default rows plus the added one.
    QCOMPARE(rows(m_page.get()).size(), 15);
    QCOMPARE(rows(m_page.get()).first(),
             QStringLiteral("HANDLE_EVT_RADIO_STARTED_STANDBY|on_radio_started_stdby(uint8_t, uint8_t *)|NULL|NULL"));
    QVERIFY(m_page->findChild<QCheckBox *>()->isChecked());

    // Save writes to the same file; a cancelled Open changes nothing.
    edit(m_page.get(), RemoveCurrent);
    // headerFile is set, so Save writes to it without asking and logs a second line.
    QVERIFY(m_page->save());
    QCOMPARE(log.shown().size(), 2);
    QCOMPARE(body(readFile(path)), body(written(m_page.get())));
    m_catcher->fileName.clear();
    // No name for the Open dialog cancels it: false, and the 14 rows after the removal stay.
    QVERIFY(!m_page->open());
    QCOMPARE(rows(m_page.get()).size(), 14);
}

void tst_DispatcherWidget::maybeSave()
{
    // Nothing changed: no question, for the default table and a saved file.
    QCOMPARE(m_page->maybeSave(), 1);
    const QString path = m_dir.filePath(QStringLiteral("maybe.h"));
    QVERIFY(saveUnder(m_page.get(), path));
    QCOMPARE(m_page->maybeSave(), 1);
    QVERIFY(m_catcher->boxes.isEmpty());

    // A header saved in another year, with CR LF line ends, is unchanged.
    QByteArray old = readFile(path);
    // The year in the notice becomes another and every LF becomes CR LF; maybeSave still sees no
    // change and asks nothing.
    old.replace(QByteArray::number(QDate::currentDate().year()), "1999").replace("\n", "\r\n");
    QVERIFY(writeFile(path, old));
    QCOMPARE(m_page->maybeSave(), 1);
    QVERIFY(m_catcher->boxes.isEmpty());

    // An edit asks: Discard, Cancel, Save.
    edit(m_page.get(), AddHandle);
    m_catcher->answer = QMessageBox::Discard;
    // Discard goes on like an unchanged page (1), Cancel stops (2), Save writes the file and
    // returns 0.
    QCOMPARE(m_page->maybeSave(), 1);
    QCOMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Dispatcher"));
    QCOMPARE(m_catcher->boxes.first().text, QStringLiteral("The Dispatcher may have unsaved changes."));
    m_catcher->answer = QMessageBox::Cancel;
    QCOMPARE(m_page->maybeSave(), 2);
    m_catcher->answer = QMessageBox::Save;
    QCOMPARE(m_page->maybeSave(), 0);
    QCOMPARE(body(readFile(path)), body(written(m_page.get())));
    // After the save nothing differs, so no fourth question: the three boxes are the three answers
    // above.
    QCOMPARE(m_page->maybeSave(), 1);
    QCOMPARE(m_catcher->boxes.size(), 3);
}

void tst_DispatcherWidget::unwritableTarget_data()
{
    // The answer to the "Not writeable" box.
    QTest::addColumn<int>("answer");
    // The file chosen in the second dialog, relative to the temporary folder; empty cancels the
    // dialog.
    QTest::addColumn<QString>("otherFile");
    QTest::addColumn<bool>("saved");
    QTest::newRow("no other location") << int(QMessageBox::No) << QString() << false;
    QTest::newRow("other location cancelled") << int(QMessageBox::Yes) << QString() << false;
    QTest::newRow("other location") << int(QMessageBox::Yes) << "retry/dispatcher_config.h" << true;
}

void tst_DispatcherWidget::unwritableTarget()
{
    QFETCH(int, answer);
    QFETCH(QString, otherFile);
    QFETCH(bool, saved);

    // A read-only file in a read-only folder; a folder anyone may write to
    // for the second try.
    QTemporaryDir dir;
    // Others may read and enter the folder, so the unprivileged uid can reach the files below it.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    const QString target = locked + QStringLiteral("/dispatcher_config.h");
    QVERIFY(writeFile(target, "old content\n"));
    // The file itself is read-only for everyone.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadOther));
    // Nobody may write to the folder either, so the file can be neither opened for writing nor
    // replaced.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("retry"))));
    // Writable by everyone, so the second try succeeds whichever uid does it.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("retry")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther));

    LogRecorder log(m_page.get());
    DispatcherWidget::headerFile = target;
    m_catcher->answer = QMessageBox::StandardButton(answer);
    m_catcher->fileName = otherFile.isEmpty() ? QString() : dir.filePath(otherFile);
    // As root, permission bits would not stop the write; the unprivileged uid makes the first try
    // fail.
    UnprivilegedFileAccess unprivileged;
    // The user's answer and the second try run with the test's own rights.
    m_catcher->onBox = [&unprivileged](QMessageBox *) {
        unprivileged.restore();
        return false;
    };
    const bool result = m_page->save();
    // Needed when no box showed; restore() does nothing a second time.
    unprivileged.restore();
    QCOMPARE(result, saved);
    QCOMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Not writeable"));
    QCOMPARE(m_catcher->boxes.first().text,
             "The chosen file (" + target + ") is not writeable, do you want to try another file location?");
    // Whatever the answer, the locked file keeps its old bytes.
    QCOMPARE(readFile(target), QByteArray("old content\n"));
    if (saved) {
        QCOMPARE(log.shown(), QStringList{"1 Saved the content to the file " + dir.filePath(otherFile)});
        QCOMPARE(body(readFile(dir.filePath(otherFile))), body(written(m_page.get())));
    } else {
        QCOMPARE(log.shown(), QStringList{"2 Could not write to the chosen location. Writing canceled."});
    }
    // Gives the owner write access again so QTemporaryDir can remove the tree.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_DispatcherWidget::saveAsWithoutName()
{
    LogRecorder log(m_page.get());
    // headerFile was cleared in init(), so Save opens the Save As dialog; the catcher has no name
    // for it, which cancels.
    QVERIFY(!m_page->save());
    QCOMPARE(m_catcher->fileDialogs, 1);
    QCOMPARE(log.shown(), QStringList{"2 Did not get a location to save the file."});
    QCOMPARE(m_page->title(), QStringLiteral("Dispatcher - Not saved"));
}

void tst_DispatcherWidget::saveAsAddsTheSuffix_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("saved");

    // A name of its own per row: the folder is the test's.
    QTest::newRow("no suffix") << "plain" << "plain.h";
    QTest::newRow("with .h") << "named.h" << "named.h";
    QTest::newRow("another suffix") << "notes.txt" << "notes.txt";
}

// The Open dialog lists headers by ".h": Save As adds it to a name without
// a suffix.
void tst_DispatcherWidget::saveAsAddsTheSuffix()
{
    QFETCH(QString, given);
    QFETCH(QString, saved);

    // The catcher hands the dialog the name as given; the page decides what it saves under.
    QVERIFY(saveUnder(m_page.get(), m_dir.filePath(given)));
    QCOMPARE(DispatcherWidget::headerFile, m_dir.filePath(saved));
    QFile file(m_dir.filePath(saved));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written(m_page.get()));
    // The name without suffix is never created next to the one with ".h".
    if (given != saved)
        QVERIFY(!QFile::exists(m_dir.filePath(given)));
}

void tst_DispatcherWidget::loadFailuresKeepTheTable()
{
    // The added row shows that both failed reads keep the 15-row table.
    edit(m_page.get(), AddHandle);
    DispatcherWidget::headerFile = m_dir.filePath(QStringLiteral("missing.h"));
    QVERIFY(!m_page->loadHeaderFile(false));
    QCOMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.last().title, QStringLiteral("Can not find file"));
    QCOMPARE(m_catcher->boxes.last().text,
             QStringLiteral("Can not find the file in the loactation specified.\r\n\r\nPlease specify another file to load"));

    // A folder exists but cannot be read as a file.
    DispatcherWidget::headerFile = m_dir.path();
    QVERIFY(!m_page->loadHeaderFile(false));
    QCOMPARE(m_catcher->boxes.size(), 2);
    QCOMPARE(m_catcher->boxes.last().title, QStringLiteral("Could not open file"));
    QCOMPARE(m_catcher->boxes.last().text,
             "Could not open the file " + m_dir.path()
                 + ".\r\nPlease ensure that the file is available and that you have access to it.");
    QCOMPARE(rows(m_page.get()).size(), 15);
}

void tst_DispatcherWidget::malformedHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("table");

    const QByteArray enumeration = "typedef enum handle_dispatch_msg_t{\n\tHANDLE_A,\n\tHANDLE_B,\n\tNB_MAX_MSG\n"
                                   "}handle_dispatch_msg_t;\n\nextern void a (void);\n\n";
    const QByteArray table = "#define MESSAGE_TABLE_INITIALIZER {\\\n";
    // The line without braces still uses up the first handle's entry: HANDLE_A gets nothing and
    // HANDLE_B gets on_b.
    QTest::newRow("table line without braces")
        << enumeration + table + "\tgarbage,\\\n\t{1, {on_b}},\\\n}\n"
        << QStringList{"HANDLE_A|NULL|NULL|NULL", "HANDLE_B|on_b(void)|NULL|NULL"};
    // Neither "{1, {}}" nor "{0, }}}" holds a subscriber, so both rows stay empty.
    QTest::newRow("nothing before the first closing brace")
        << enumeration + table + "\t{1, {}},\\\n\t{0, }}},\\\n}\n"
        << QStringList{"HANDLE_A|NULL|NULL|NULL", "HANDLE_B|NULL|NULL|NULL"};
    // Only three subscriber columns exist, so d is dropped.
    QTest::newRow("more subscribers than columns")
        << enumeration + table + "\t{4, {a, b, c, d}},\\\n}\n"
        << QStringList{"HANDLE_A|a(void)|b(void)|c(void)", "HANDLE_B|NULL|NULL|NULL"};
    // Two handles, so the entry for a third is dropped.
    QTest::newRow("more table rows than handles")
        << enumeration + table + "\t{1, {a}},\\\n\t{1, {b}},\\\n\t{1, {c}},\\\n}\n"
        << QStringList{"HANDLE_A|a(void)|NULL|NULL", "HANDLE_B|b(void)|NULL|NULL"};
    // The table is read only after the enumeration; one before it fills no row.
    QTest::newRow("table before the enumeration")
        << table + "\t{1, {a}},\\\n}\n\n" + enumeration << QStringList{"HANDLE_A|NULL|NULL|NULL", "HANDLE_B|NULL|NULL|NULL"};
    // The blank line ends the table, so b is never read.
    QTest::newRow("empty line ends the table")
        << enumeration + table + "\t{1, {a}},\\\n\n\t{1, {b}},\\\n}\n"
        << QStringList{"HANDLE_A|a(void)|NULL|NULL", "HANDLE_B|NULL|NULL|NULL"};
    // Text after a NUL on a line is dropped: "HANDLE_A,\0junk, more" gives HANDLE_A, and
    // "HANDLE_\0B" gives HANDLE_.
    QTest::newRow("NUL bytes") << QByteArray("typedef enum handle_dispatch_msg_t{\n\tHANDLE_A,") + '\0'
                                      + "junk, more\n\tHANDLE_" + '\0' + "B\n}x;\n"
                               << QStringList{"HANDLE_A|NULL|NULL|NULL", "HANDLE_|NULL|NULL|NULL"};
    QByteArray crlf = enumeration + table + "\t{1, {on_a}},\\\n}\n";
    QTest::newRow("CR LF line ends") << crlf.replace("\n", "\r\n")
                                     << QStringList{"HANDLE_A|on_a(void)|NULL|NULL", "HANDLE_B|NULL|NULL|NULL"};
    // An enumeration the file ends in is still read up to its last entry.
    QTest::newRow("enumeration without end") << QByteArray("typedef enum handle_dispatch_msg_t{\n\tHANDLE_A,")
                                              << QStringList{"HANDLE_A|NULL|NULL|NULL"};
    // Names may contain keywords; "_extern9" starts with an underscore and a small letter, which C
    // does not reserve.
    QTest::newRow("names that hold keywords")
        << QByteArray("typedef enum handle_dispatch_msg_t{\n\tenumerate,\n\t_extern9,\n}x;\n") + table
               + "\t{1, {int_handler, NULL, voidable}},\\\n}\n"
        << QStringList{"enumerate|int_handler(void)|NULL|voidable(void)", "_extern9|NULL|NULL|NULL"};
    // Two declarations of one function with one prototype are fine in C.
    QTest::newRow("one subscriber for two handles")
        << enumeration + table + "\t{2, {on_a, NULL, on_a}},\\\n\t{1, {on_a}},\\\n}\n"
        << QStringList{"HANDLE_A|on_a(void)|NULL|on_a(void)", "HANDLE_B|on_a(void)|NULL|NULL"};
    // A second enumeration renames the rows from the first on and adds as
    // many; an added row whose name is taken gets a free one.
    QTest::newRow("second enumeration")
        << QByteArray("typedef enum handle_dispatch_msg_t{\n\tHANDLE_A,\n\tHANDLE_DEFAULT_2,\n}x;\n") + table
               + "\t{1, {on_a}},\\\n}\n\ntypedef enum handle_dispatch_msg_t{\n\tHANDLE_C,\n}x;\n"
        << QStringList{"HANDLE_C|on_a(void)|NULL|NULL", "HANDLE_DEFAULT_2|NULL|NULL|NULL",
                       "HANDLE_DEFAULT_3|NULL|NULL|NULL"};
    // Each name only resembles a reserved one, so all are taken; DISPATHCER_CONFIG_H__ appears in
    // the written header only in the comment after #endif, not as a defined name.
    QTest::newRow("names near those of the header")
        << QByteArray("typedef enum handle_dispatch_msg_t{\n\tNULL_HANDLE,\n\tuint8,\n\tDISPATHCER_CONFIG_H__,\n}x;\n")
               + table + "\t{1, {loc_size_changed}},\\\n\t{1, {uint8_t_}},\\\n}\n"
        << QStringList{"NULL_HANDLE|loc_size_changed(void)|NULL|NULL", "uint8|uint8_t_(void)|NULL|NULL",
                       "DISPATHCER_CONFIG_H__|NULL|NULL|NULL"};
}

void tst_DispatcherWidget::malformedHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(QStringList, table);
    const QString path = m_dir.filePath(QStringLiteral("malformed.h"));
    QVERIFY(writeFile(path, header));
    DispatcherWidget::headerFile = path;
    // Every malformed header is taken, with the table shown and no box.
    QVERIFY(m_page->loadHeaderFile(false));
    QCOMPARE(rows(m_page.get()), table);
    QVERIFY(m_catcher->boxes.isEmpty());
}

void tst_DispatcherWidget::refusedHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("title");
    // The box's text; %1 stands for the file.
    QTest::addColumn<QString>("text");

    // Ends every box text of a refused header.
    const QString kept = QStringLiteral("\r\n\r\nThe table stays as it was.");
    const QString noEntries = "%1 holds no dispatcher entries." + kept;
    QTest::newRow("plain text") << QByteArray("Shopping list\nmilk, eggs\n") << "No dispatcher entries"
                                << noEntries;
    QTest::newRow("empty file") << QByteArray("") << "No dispatcher entries" << noEntries;
    QTest::newRow("another enumeration") << QByteArray("typedef enum other_t{\n\tOTHER_A,\n}other_t;\n")
                                         << "No dispatcher entries" << noEntries;

    const auto notIdentifier = [kept](int line, const QString &entry) {
        return QStringLiteral("Line %1 of %2 holds \"%3\", which is not a C identifier: a header with it does not "
                              "compile.")
                   .arg(line)
                   .arg(QStringLiteral("%1"), entry)
               + kept;
    };
    const QByteArray enumeration = "typedef enum handle_dispatch_msg_t{\n\tHANDLE_A,\n";
    QTest::newRow("declaration in the enumeration")
        << enumeration + "\tenum l,\n}handle_dispatch_msg_t;\n" << "Not a C identifier" << notIdentifier(3, "enum l");
    QTest::newRow("keyword as a handle") << enumeration + "\textern,\n" << "Not a C identifier"
                                         << notIdentifier(3, "extern");
    // An enumerator with a value is refused whole, the text after the name included.
    QTest::newRow("handle with a value") << QByteArray("typedef enum handle_dispatch_msg_t{\n\tHANDLE_A = 4,\n")
                                         << "Not a C identifier" << notIdentifier(2, "HANDLE_A = 4");
    QTest::newRow("handle beginning with a digit")
        << QByteArray("typedef enum handle_dispatch_msg_t{\n\t1ST,\n") << "Not a C identifier"
        << notIdentifier(2, "1ST");
    // The entry of 57 characters is shown cut to 40, "HANDLE " and 33 X, followed by U+2026, the
    // ellipsis.
    QTest::newRow("long entry cut short")
        << QByteArray("typedef enum handle_dispatch_msg_t{\n\tHANDLE ") + QByteArray(50, 'X') + ",\n"
        << "Not a C identifier"
        << notIdentifier(2, "HANDLE " + QString(33, QLatin1Char('X')) + QChar(0x2026));

    // The message table starts on line 8, its rows on line 9.
    const QByteArray table = enumeration
                             + "\tHANDLE_B,\n}handle_dispatch_msg_t;\n\nextern void on_a (void);\n\n"
                               "#define MESSAGE_TABLE_INITIALIZER {\\\n";
    QTest::newRow("subscriber of two words") << table + "\t{1, {on_a}},\\\n\t{1, {on b}},\\\n}\n"
                                             << "Not a C identifier" << notIdentifier(10, "on b");
    QTest::newRow("keyword as a subscriber") << table + "\t{2, {on_a, int}},\\\n}\n" << "Not a C identifier"
                                             << notIdentifier(9, "int");
    // The empty text after the comma counts as an entry and is refused.
    QTest::newRow("empty subscriber") << table + "\t{2, {on_a, }},\\\n}\n" << "Not a C identifier"
                                      << notIdentifier(9, "");
    QTest::newRow("markup") << table + "\t{1, {<b>on_a</b>}},\\\n}\n" << "Not a C identifier"
                            << notIdentifier(9, "<b>on_a</b>");

    // Names the written header defines or uses itself, and names that would
    // stand for two things in it: such a header does not compile.
    const auto reserved = [kept](int line, const QString &entry) {
        return QStringLiteral("Line %1 of %2 holds \"%3\", a name the dispatcher header itself defines or uses: "
                              "no handle or subscriber can have it.")
                   .arg(line)
                   .arg(QStringLiteral("%1"), entry)
               + kept;
    };
    const auto clash = [kept](int line, const QString &entry) {
        return QStringLiteral("Line %1 of %2 holds \"%3\", which clashes with another handle or subscriber: a header "
                              "with it does not compile.")
                   .arg(line)
                   .arg(QStringLiteral("%1"), entry)
               + kept;
    };
    // One row per name: as a handle in the enumeration (line 3) or as a
    // subscriber in the table (line 10).
    const auto addRows = [&](const QVector<NamePlace> &places,
                             const std::function<QString(int, const QString &)> &text) {
        for (const NamePlace &place : places) {
            const QByteArray name = place.name.toLatin1();
            if (place.column == 0) {
                QTest::newRow(qPrintable(place.name + " as a handle"))
                    << enumeration + "\t" + name + ",\n" << "Reserved name" << text(3, place.name);
            } else {
                QTest::newRow(qPrintable(place.name + " as a subscriber"))
                    << table + "\t{1, {on_a}},\\\n\t{2, {NULL, " + name + "}},\\\n}\n" << "Reserved name"
                    << text(10, place.name);
            }
        }
    };
    // The written header's own names.
    addRows({{"DISPATCHER_CONFIG_H__", 0},
             {"handle_dispatch_msg_t", 0},
             // The reader passes over NB_MAX_MSG in the enumeration.
             {"NB_MAX_MSG", 2},
             {"NB_MAX_SUBSCRIBER_PER_MSG", 0},
             {"MESSAGE_TABLE_INITIALIZER", 2},
             {"dispatch_msg_macro", 0},
             {"uint8_t", 0},
             {"NULL", 0},
             {"cur_msg_handle", 2},
             {"loc_size", 2},
             {"p_loc_msg_data", 0},
             {"ASSERT", 2},
             {"ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE", 0}},
            reserved);
    // Names C keeps for the compiler and its library: the compiler's own,
    // others of their form, names of <stddef.h> and <stdint.h>, and library
    // functions as subscribers.
    const auto reservedByC = [kept](int line, const QString &entry) {
        // Reported with a title of its own, yet in the same "Reserved name" box title.
        return QStringLiteral("Line %1 of %2 holds \"%3\", a name C reserves for the compiler or its standard library.")
                   .arg(line)
                   .arg(QStringLiteral("%1"), entry)
               + kept;
    };
    addRows({{"__LINE__", 0},
             {"__attribute__", 0},
             {"_Pragma", 2},
             {"__func__", 2},
             {"__my_handle", 0},
             {"_Subscriber", 2},
             {"size_t", 0},
             {"INT8_MAX", 0},
             {"uint_fast16_t", 2},
             {"offsetof", 2},
             {"printf", 2},
             {"main", 2},
             // <math.h>'s classification and comparison macros, gcc's built-ins.
             {"fpclassify", 2},
             {"isfinite", 2},
             {"isgreater", 2},
             {"isgreaterequal", 2},
             {"isinf", 2},
             {"isless", 2},
             {"islessequal", 2},
             {"islessgreater", 2},
             {"isnan", 2},
             {"isnormal", 2},
             {"isunordered", 2},
             {"signbit", 2}},
            reservedByC);
    // _Bool has the form C reserves for the compiler, yet it is reported as a keyword, not as a
    // reserved name.
    QTest::newRow("keyword of two underscores as a handle") << enumeration + "\t_Bool,\n" << "Not a C identifier"
                                                            << notIdentifier(3, "_Bool");
    QTest::newRow("while as a subscriber") << table + "\t{1, {while}},\\\n}\n" << "Not a C identifier"
                                           << notIdentifier(9, "while");
    QTest::newRow("handle twice") << enumeration + "\tHANDLE_B,\n\tHANDLE_A,\n" << "Name clash" << clash(4, "HANDLE_A");
    QTest::newRow("handle named like a subscriber")
        << QByteArray("typedef enum handle_dispatch_msg_t{\n\tHANDLE_A,\n\ton_b,\n}handle_dispatch_msg_t;\n\n"
                      "#define MESSAGE_TABLE_INITIALIZER {\\\n\t{1, {on_b}},\\\n}\n")
        << "Name clash" << clash(7, "on_b");
    QTest::newRow("handle renamed like a subscriber")
        << table + "\t{1, {on_a}},\\\n}\n\ntypedef enum handle_dispatch_msg_t{\n\ton_a,\n" << "Name clash"
        << clash(13, "on_a");
    // HANDLE_B_IS_DEFINED is the define the written header makes for HANDLE_B.
    QTest::newRow("subscriber named like a handle's define")
        << table + "\t{1, {HANDLE_B_IS_DEFINED}},\\\n}\n" << "Name clash" << clash(9, "HANDLE_B_IS_DEFINED");
    QTest::newRow("handle named like another's define")
        << enumeration + "\tHANDLE_A_IS_DEFINED,\n" << "Name clash" << clash(3, "HANDLE_A_IS_DEFINED");
}

// A header the page cannot take whole is reported and taken not at all:
// the table, the parameter box and the page's file stay, and Save writes
// the page's own file, never the refused one.
void tst_DispatcherWidget::refusedHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // A checked box and an added row, saved, make the state the refusal must keep.
    edit(m_page.get(), ParametersOn);
    edit(m_page.get(), AddHandle);
    // Files of their own per row: the folder is the test's.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString current = m_dir.filePath(tag + QStringLiteral(".h"));
    QVERIFY(saveUnder(m_page.get(), current));
    const QStringList table = rows(m_page.get());
    const QAbstractItemModel *shown = model(m_page.get());
    const QString refused = m_dir.filePath(tag + QStringLiteral(" refused.h"));
    QVERIFY(writeFile(refused, header));

    m_catcher->fileName = refused;
    // Open itself succeeds: the dialog gave a file, and refusing it is reported through the box.
    QVERIFY(m_page->open());
    QCOMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(m_catcher->boxes.first().title, title);
    QCOMPARE(m_catcher->boxes.first().text, text.arg(refused));
    // The view keeps the same model object, so a refused read replaces nothing.
    QCOMPARE(model(m_page.get()), shown);
    QCOMPARE(rows(m_page.get()), table);
    QVERIFY(m_page->findChild<QCheckBox *>()->isChecked());
    QCOMPARE(DispatcherWidget::headerFile, current);
    QCOMPARE(m_page->title(), "Dispatcher - " + current);

    // A change after the refusal, then Save: it writes the page's own file and leaves the refused
    // one as it was.
    edit(m_page.get(), AddHandle);
    QVERIFY(m_page->save());
    QCOMPARE(readFile(refused), header);
    QCOMPARE(body(readFile(current)), body(written(m_page.get())));
}

void tst_DispatcherWidget::refusedFileNeverBecomesTheFileOfANewPage()
{
    const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(text, "Some notes\n"));
    m_catcher->fileName = text;
    QVERIFY(m_page->open());
    QCOMPARE(m_catcher->boxes.size(), 1);
    // The page had no file before, and the refused one does not become its file.
    QCOMPARE(m_page->title(), QStringLiteral("Dispatcher - Not saved"));
    QCOMPARE(rows(m_page.get()), DefaultTable);

    // Save asks for a name; without one nothing is written.
    m_catcher->fileName.clear();
    // Without a file, Save asks for a name; none is given, so nothing is written and the notes
    // keep their bytes.
    QVERIFY(!m_page->save());
    QCOMPARE(readFile(text), QByteArray("Some notes\n"));
}

void tst_DispatcherWidget::cellEdits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    // The box's title; empty when the cell takes the text.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The editing ends with the focus moving to the parameter box, not with
    // Return.
    QTest::addColumn<bool>("focusMoves");

    // Ends every box text of a refused cell.
    const QString kept = QStringLiteral("\r\n\r\nThe cell stays as it was.");
    const auto notIdentifier = [kept](const QString &entry) {
        return "\"" + entry + "\" is not a C identifier: a header with it does not compile." + kept;
    };
    const auto reserved = [kept](const QString &entry) {
        return "\"" + entry + "\" is a name the dispatcher header itself defines or uses: no handle or subscriber can have it."
               + kept;
    };
    const auto clash = [kept](const QString &entry) {
        return "\"" + entry + "\" clashes with another handle or subscriber: a header with it does not compile." + kept;
    };
    QTest::newRow("subscriber of two words") << 0 << 1 << "bad name!" << "Not a C identifier"
                                             << notIdentifier("bad name!") << false;
    QTest::newRow("handle of two words") << 0 << 0 << "bad name!" << "Not a C identifier" << notIdentifier("bad name!") << false;
    QTest::newRow("empty subscriber") << 3 << 2 << "" << "Not a C identifier" << notIdentifier("") << false;
    QTest::newRow("subscriber with two suffixes") << 3 << 1 << "on_pipe(void)(void)" << "Not a C identifier"
                                                  << notIdentifier("on_pipe(void)(void)") << false;
    QTest::newRow("NULL with a suffix") << 3 << 1 << "NULL(void)" << "Not a C identifier"
                                        << notIdentifier("NULL(void)") << false;
    QTest::newRow("keyword as a handle") << 1 << 0 << "switch" << "Not a C identifier" << notIdentifier("switch") << false;
    // Each name of the written header's own and each kind of name C
    // reserves, in a column (and with a suffix) of its own.
    const auto reservedByC = [kept](const QString &entry) {
        return "\"" + entry + "\" is a name C reserves for the compiler or its standard library." + kept;
    };
    const auto addRows = [](const QVector<NamePlace> &places, const std::function<QString(const QString &)> &text) {
        // Handle, then one suffix per subscriber column: none for a handle, "(void)" in column 1,
        // none in column 2, parameters in column 3, so every form is checked.
        static const QStringList suffixes{QString(), QStringLiteral("(void)"), QString(),
                                          QStringLiteral("(uint8_t, uint8_t *)")};
        for (const NamePlace &place : places) {
            const QString typed = place.name + suffixes.at(place.column);
            const QString tag = place.column == 0
                                    ? place.name + " as a handle"
                                    : QStringLiteral("%1 as subscriber %2").arg(place.name).arg(place.column - 1);
            // The message cuts long texts short.
            const QString shown = typed.size() <= 40 ? typed : typed.left(40) + QChar(0x2026);
            // Every name is typed into row 1, in the column the list gives.
            QTest::newRow(qPrintable(tag)) << 1 << place.column << typed << "Reserved name" << text(shown) << false;
        }
    };
    addRows({{"DISPATCHER_CONFIG_H__", 2},
             {"handle_dispatch_msg_t", 3},
             {"NB_MAX_MSG", 0},
             {"NB_MAX_SUBSCRIBER_PER_MSG", 1},
             {"MESSAGE_TABLE_INITIALIZER", 0},
             {"dispatch_msg_macro", 1},
             {"uint8_t", 2},
             // As a subscriber, NULL is the empty entry.
             {"NULL", 0},
             {"cur_msg_handle", 0},
             {"loc_size", 0},
             {"p_loc_msg_data", 3},
             {"ASSERT", 0},
             {"ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE", 1}},
            reserved);
    addRows({{"__LINE__", 0},
             {"__attribute__", 1},
             {"_Pragma", 0},
             {"__func__", 2},
             {"_Handle", 0},
             {"__on_event", 3},
             {"ptrdiff_t", 0},
             {"UINT16_MAX", 1},
             {"memcpy", 3},
             {"main", 1},
             {"fpclassify", 1},
             {"isfinite", 2},
             {"isgreater", 3},
             {"isgreaterequal", 1},
             {"isinf", 2},
             {"isless", 3},
             {"islessequal", 1},
             {"islessgreater", 2},
             {"isnan", 3},
             {"isnormal", 1},
             {"isunordered", 2},
             {"signbit", 3}},
            reservedByC);
    QTest::newRow("_Bool as a handle") << 1 << 0 << "_Bool" << "Not a C identifier" << notIdentifier("_Bool") << false;
    QTest::newRow("int as a subscriber") << 1 << 1 << "int(void)" << "Not a C identifier" << notIdentifier("int(void)")
                                         << false;
    QTest::newRow("while as a subscriber") << 1 << 2 << "while" << "Not a C identifier" << notIdentifier("while")
                                           << false;
    QTest::newRow("handle of another row") << 1 << 0 << "HANDLE_EVT_RADIO_STARTED_STANDBY" << "Name clash"
                                           << clash("HANDLE_EVT_RADIO_STARTED_STANDBY") << false;
    QTest::newRow("handle named like a subscriber") << 1 << 0 << "on_timing" << "Name clash" << clash("on_timing") << false;
    // Row 8 is HANDLE_EVT_RADIO_TIMING, whose own subscriber is on_timing: a handle may not share
    // a name even with it.
    QTest::newRow("handle named like its own subscriber")
        << 8 << 0 << "on_timing" << "Name clash" << clash("on_timing") << false;
    // The box quotes the text as typed, suffix included.
    QTest::newRow("subscriber named like a handle") << 1 << 2 << "HANDLE_PROCESS_APP(void)" << "Name clash"
                                                    << clash("HANDLE_PROCESS_APP(void)") << false;
    QTest::newRow("subscriber named like a handle's define")
        << 1 << 3 << "HANDLE_PROCESS_APP_IS_DEFINED" << "Name clash" << clash("HANDLE_PROCESS_APP_IS_DEFINED") << false;
    // 63 characters: the box shows the first 40 and the ellipsis.
    const QString longName = QStringLiteral("on ") + QString(60, QLatin1Char('x'));
    QTest::newRow("long text cut short")
        << 0 << 1 << longName << "Not a C identifier" << notIdentifier(longName.left(40) + QChar(0x2026)) << false;

    // A function of the C library is no subscriber, but may name a handle;
    // a name may hold a reserved one.
    QTest::newRow("library function as a handle") << 2 << 0 << "printf" << QString() << QString() << false;
    QTest::newRow("math macro as a handle") << 2 << 0 << "isinf" << QString() << QString() << false;
    // The reserved forms count only at the start of a name; inside it they are taken.
    QTest::newRow("reserved names inside a name") << 1 << 3 << "on__LINE___Pragma" << QString() << QString() << false;
    QTest::newRow("subscriber of another handle") << 1 << 2 << "on_timing(void)" << QString() << QString() << false;
    // Row 0 already has this subscriber in column 1; the same one in column 3 is taken.
    QTest::newRow("subscriber twice in a row") << 0 << 3 << "on_radio_started_stdby" << QString() << QString() << false;
    // The cell keeps the text as typed, without a suffix added.
    QTest::newRow("subscriber without suffix") << 1 << 3 << "on_new" << QString() << QString() << false;
    QTest::newRow("subscriber with the other suffix")
        << 1 << 3 << "on_new(uint8_t, uint8_t *)" << QString() << QString() << false;
    // NULL is the empty entry and is taken as a subscriber.
    QTest::newRow("no subscriber") << 0 << 1 << "NULL" << QString() << QString() << false;
    QTest::newRow("handle renamed") << 2 << 0 << "HANDLE_NEW" << QString() << QString() << false;
    // A handle typed again as it was does not clash with itself.
    QTest::newRow("handle as it was") << 2 << 0 << "HANDLE_EVT_RADIO_PIPE_STATUS" << QString() << QString() << false;
    QTest::newRow("subscriber of two words, focus moved on")
        << 0 << 1 << "bad name!" << "Not a C identifier" << notIdentifier("bad name!") << true;
    QTest::newRow("subscriber without suffix, focus moved on") << 1 << 3 << "on_new" << QString() << QString() << true;
}

// A cell edited as a user edits it (double click, type, Return) takes only
// a text that keeps the header one a compiler takes; a refused text is named
// in a box and the cell stays as it was. Either way the table saves to a
// header that Open reads back into the same table.
void tst_DispatcherWidget::cellEdits()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, focusMoves);

    auto *view = m_page->findChild<QTableView *>();
    QVERIFY(focusInItsWindow(view));
    const QModelIndex cell = view->model()->index(row, column);
    const QString before = cell.data().toString();
    view->scrollTo(cell);
    // The press of a double click comes with the click before it.
    const QPoint centre = view->visualRect(cell).center();
    // The double click's press comes after a single click on the same point.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    QLineEdit *editor = nullptr;
    // The assignment inside QTRY_VERIFY is repeated until the editor shows.
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(view->indexWidget(cell))));
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->text(), before);
    // The text is typed over the old one; with a focus target, editing ends by the focus moving to
    // the check box, otherwise by Return.
    QVERIFY(retype(editor, typed, focusMoves ? m_page->findChild<QCheckBox *>() : nullptr));
    // The editor closes whether the text was taken or refused.
    QTRY_VERIFY(!view->indexWidget(cell));
    if (title.isEmpty()) {
        QCOMPARE(cell.data().toString(), typed);
        QVERIFY(m_catcher->boxes.isEmpty());
    } else {
        QTRY_COMPARE(m_catcher->boxes.size(), 1);
        QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(m_catcher->boxes.first().title, title);
        QCOMPARE(m_catcher->boxes.first().text, text);
        // A refused text leaves what the cell held before the edit.
        QCOMPARE(cell.data().toString(), before);
    }
    // The message leaves the focus where the user moved it (the window
    // gets it back once the message is gone).
    if (focusMoves)
        QCOMPARE(m_page->focusWidget(), m_page->findChild<QCheckBox *>());

    const QStringList table = rows(m_page.get());
    const QString path = m_dir.filePath(QStringLiteral("edited-%1.h").arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(saveUnder(m_page.get(), path));
    // Back to the default table first, so the check below can only pass if Open reads the saved
    // file.
    QVERIFY(m_page->loadHeaderFile(true));
    m_catcher->fileName = path;
    QVERIFY(m_page->open());
    QCOMPARE(DispatcherWidget::headerFile, path);
    // Only names are compared: the suffixes follow the parameter box.
    QCOMPARE(names(rows(m_page.get())), names(table));
    // The one box allowed is the one from the refused edit; reading back adds none.
    QCOMPARE(m_catcher->boxes.size(), title.isEmpty() ? 0 : 1);
}

void tst_DispatcherWidget::refusedNamesBreakTheHeader_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("withParameters");
    QTest::addColumn<QStringList>("names");

    // Every name the written header defines or uses.
    const QStringList headerNames{"DISPATCHER_CONFIG_H__", "handle_dispatch_msg_t", "NB_MAX_MSG",
                                  "NB_MAX_SUBSCRIBER_PER_MSG", "MESSAGE_TABLE_INITIALIZER", "dispatch_msg_macro",
                                  "uint8_t", "NULL", "cur_msg_handle", "loc_size", "p_loc_msg_data", "ASSERT",
                                  "ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE"};
    // Compiler names, keywords and names from <stddef.h> and <stdint.h>.
    const QStringList cNames{"__LINE__", "__attribute__", "_Pragma", "__func__", "int", "while", "_Bool",
                             "size_t", "int8_t", "INT8_MAX", "SIZE_MAX"};
    // dispatch_msg_macro is refused as a handle too, but a header with it
    // compiles: C lets an enumerator share the name of a function-like
    // macro.
    QStringList handles = headerNames + cNames;
    // Kept out of the handle list, which only holds names whose header must fail to compile.
    handles.removeOne(QStringLiteral("dispatch_msg_macro"));
    // As a subscriber, NULL is the empty entry.
    // gcc refuses isinf and isnan of these as they stand; a firmware that
    // includes <math.h> refuses every one.
    const QStringList mathMacros{"fpclassify", "isfinite", "isgreater", "isgreaterequal", "isinf", "isless",
                                 "islessequal", "islessgreater", "isnan", "isnormal", "isunordered", "signbit"};
    // Subscribers also include library functions and <math.h>'s macros.
    QStringList subscribers =
        headerNames + cNames + QStringList{"printf", "memcpy", "main", "offsetof"} + mathMacros;
    // NULL is the empty entry, so putting it in gives a header that compiles.
    subscribers.removeOne(QStringLiteral("NULL"));
    QTest::newRow("handles") << 0 << false << handles;
    QTest::newRow("handles, subscribers with parameters") << 0 << true << handles;
    QTest::newRow("subscribers") << 1 << false << subscribers;
    QTest::newRow("subscribers with parameters") << 1 << true << subscribers;
}

// A header in the writer's format with a name the page refuses in the place
// of a handle or a subscriber (a header the page wrote, the name put in for
// a placeholder) is one the page does not read, and one a compiler refuses:
// kept as *.fails.h, qenb7_dispatcher_headers_compile requires it to fail,
// while the header it was made from, kept as written, must compile.
void tst_DispatcherWidget::refusedNamesBreakTheHeader()
{
    QFETCH(int, column);
    QFETCH(bool, withParameters);
    QFETCH(QStringList, names);

    // A name that occurs in the written header only where the test puts it, so replacing it
    // changes nothing else.
    const QString placeholder = column == 0 ? QStringLiteral("HANDLE_NAME_OF_THE_TEST")
                                            : QStringLiteral("on_name_of_the_test");
    QAbstractItemModel *table = model(m_page.get());
    // A subscriber is set with the "(void)" suffix the unchecked box expects; the box may be
    // clicked afterwards.
    QVERIFY(table->setData(table->index(0, column), column == 0 ? placeholder : placeholder + "(void)"));
    if (withParameters)
        edit(m_page.get(), ParametersOn);
    // written() keeps this header, which must compile and read back.
    const QByteArray header = written(m_page.get());
    QVERIFY(header.contains(placeholder.toLatin1()));

    for (const QString &name : names) {
        QByteArray refused = header;
        // Every occurrence is replaced: prototype, table entry and call for a subscriber;
        // enumerator, define and case for a handle.
        refused.replace(placeholder.toLatin1(), name.toLatin1());
        // E.g. tag "handles" and NB_MAX_MSG give "handles-NB_MAX_MSG.fails.h".
        QString fileName = QStringLiteral("%1-%2.fails.h").arg(QString::fromLatin1(QTest::currentDataTag()), name);
        fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writeFile(path, refused));
        if (!m_headersDir.isEmpty())
            QVERIFY(writeFile(QDir(m_headersDir).filePath(fileName), refused));

        // The reader passes over NB_MAX_MSG in the enumeration: it reads the
        // handles after it and writes no such name.
        if (column == 0 && name == QLatin1String("NB_MAX_MSG"))
            continue;
        const int boxes = m_catcher->boxes.size();
        // A fresh reader per name, so each box is counted on its own.
        DispatcherWidget reader;
        DispatcherWidget::headerFile = path;
        QVERIFY2(!reader.loadHeaderFile(false), qPrintable(name));
        QCOMPARE(m_catcher->boxes.size(), boxes + 1);
        // The box names the name quoted, whichever kind of refusal it is.
        QVERIFY2(m_catcher->boxes.last().text.contains("\"" + name + "\""), qPrintable(m_catcher->boxes.last().text));
    }
}

void tst_DispatcherWidget::binaryAndHugeFiles()
{
    // Random bytes, NUL and CR included.
    QByteArray binary(256 * 1024, '\0');
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator random(34);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    const QString path = m_dir.filePath(QStringLiteral("binary.h"));
    QVERIFY(writeFile(path, binary));
    DispatcherWidget::headerFile = path;
    // Refused with one box, and the default table stays.
    QVERIFY(!m_page->loadHeaderFile(false));
    QCOMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(rows(m_page.get()), DefaultTable);

    // Twenty thousand handles, then one line of 4 MiB.
    QByteArray huge = "typedef enum handle_dispatch_msg_t{\n";
    for (int i = 0; i < 20000; ++i)
        huge += "\tHANDLE_" + QByteArray::number(i) + ",\n";
    // The 4 MiB line after the enumeration does not stop the handles from being taken.
    huge += "}handle_dispatch_msg_t;\n" + QByteArray(4 * 1024 * 1024, 'x');
    QVERIFY(writeFile(path, huge));
    QVERIFY(m_page->loadHeaderFile(false));
    QCOMPARE(model(m_page.get())->rowCount(), 20000);
    QCOMPARE(model(m_page.get())->index(19999, 0).data().toString(), QStringLiteral("HANDLE_19999"));

    // Twenty thousand handles named like the rows a second enumeration of
    // as many adds: each added row needs another name, found without
    // trying the taken ones again and again.
    QByteArray renamed = "typedef enum handle_dispatch_msg_t{\n";
    for (int i = 0; i < 20000; ++i)
        renamed += "\tHANDLE_DEFAULT_" + QByteArray::number(20000 + i) + ",\n";
    renamed += "}handle_dispatch_msg_t;\n\ntypedef enum handle_dispatch_msg_t{\n";
    for (int i = 0; i < 20000; ++i)
        renamed += "\tHANDLE_" + QByteArray::number(i) + ",\n";
    QVERIFY(writeFile(path, renamed));
    QVERIFY(m_page->loadHeaderFile(false));
    // Each HANDLE_i renames row i; the 20000 added rows run from HANDLE_DEFAULT_40000 to
    // HANDLE_DEFAULT_59999, past every name the first enumeration used.
    QCOMPARE(model(m_page.get())->rowCount(), 40000);
    QCOMPARE(model(m_page.get())->index(0, 0).data().toString(), QStringLiteral("HANDLE_0"));
    QCOMPARE(model(m_page.get())->index(20000, 0).data().toString(), QStringLiteral("HANDLE_DEFAULT_40000"));
    QCOMPARE(model(m_page.get())->index(39999, 0).data().toString(), QStringLiteral("HANDLE_DEFAULT_59999"));
}

void tst_DispatcherWidget::settings()
{
    QSettings empty(m_dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
    // With no stored value headerFile becomes "dispatcher_config.h".
    DispatcherWidget::loadSettings(&empty);
    QCOMPARE(DispatcherWidget::headerFile, QStringLiteral("dispatcher_config.h"));

    QSettings stored(m_dir.filePath(QStringLiteral("stored.ini")), QSettings::IniFormat);
    stored.setValue(QStringLiteral("dispatcher/headerFile"), QStringLiteral("/work/fw/dispatcher_config.h"));
    DispatcherWidget::loadSettings(&stored);
    QCOMPARE(DispatcherWidget::headerFile, QStringLiteral("/work/fw/dispatcher_config.h"));
    QSettings saved(m_dir.filePath(QStringLiteral("saved.ini")), QSettings::IniFormat);
    // saveSettings stores the current, static headerFile under the same key.
    DispatcherWidget::saveSettings(&saved);
    QCOMPARE(saved.value(QStringLiteral("dispatcher/headerFile")).toString(),
             QStringLiteral("/work/fw/dispatcher_config.h"));

    // A page made afterwards starts with the default table and no file.
    DispatcherWidget page;
    QCOMPARE(page.title(), QStringLiteral("Dispatcher - Not saved"));
    DispatcherWidget::saveSettings(&saved);
    QCOMPARE(saved.value(QStringLiteral("dispatcher/headerFile")).toString(), QString());
}

QTEST_MAIN(tst_DispatcherWidget)
#include "tst_dispatcherwidget.moc"
