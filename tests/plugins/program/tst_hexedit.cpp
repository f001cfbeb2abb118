// The NV data editor: its table, the values it takes and refuses, saving,
// and leaving it with unsaved edits (Escape, Close, the window's close
// button), opened from the programming page as the user opens it.
#include "programfixture.h"
#include "programpage.h"

#include "doubleclick.h"
#include "hexedit.h"
#include "lineedittyping.h"

#include "hexmodel.h"
#include "hexparserfactory.h"
#include "abstracthexfileparser.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>

using programfixture::BoardBench;
using programfixture::ModalWatcher;
using programfixture::readHexFile;

namespace {

QTableWidget *tableOf(HexEdit &editor)
{
    // The first QTableWidget found among the editor's children. The tests assume the editor has
    // just one.
    return editor.findChild<QTableWidget *>();
}

void type(HexEdit &editor, int row, int column, const QString &text)
{
    // Sets the item text directly, without opening a cell editor as typeInCell does. The editor's
    // own checks then run on the change.
    tableOf(editor)->item(row, column)->setText(text);
}

void writeHexFile(const QString &fileName, const QMap<uint, uchar> &bytes)
{
    HexModel model;
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        model.setData(model.index(int(it.key()), 1), QVariant::fromValue(it.value()), Qt::EditRole);
    model.clean();
    // The parser is picked by the file name. A failed QVERIFY here returns only from this helper,
    // not from the calling test.
    QScopedPointer<AbstractHexFileParser> parser(HexParserFactory::getParser(fileName));
    QVERIFY(parser);
    parser->setModel(&model);
    QFile file(fileName);
    QVERIFY(parser->write(file));
}

// Types into a cell as a user does: a double-click opens the cell's editor,
// the text replaces what it holds, Return ends the editing. False when no
// editor opened or it did not close.
bool typeInCell(QTableWidget *table, int row, int column, const QString &text)
{
    const QPoint where = table->visualItemRect(table->item(row, column)).center();
    doubleClick(table->viewport(), where);
    // QPointer turns null if the line edit is deleted when editing ends, so the wait below stays
    // valid.
    QPointer<QLineEdit> edit = table->viewport()->findChild<QLineEdit *>();
    // A double-click that opened no visible editor counts as a failure to type.
    if (!edit || !edit->isVisible())
        return false;
    retype(edit, text);
    // The table takes the text once the editor has closed.
    return QTest::qWaitFor([&edit] { return !edit || !edit->isVisible(); });
}

// The ways a user leaves the editor.
enum class Leave { Escape, CloseButton, WindowClose };

// Leaves the editor as the user does: Escape pressed where the keyboard
// focus is (the table), a click on Close, or the window system's close
// (the window's close button). Empty when it could be tried.
QString leave(HexEdit *editor, Leave way)
{
    switch (way) {
    case Leave::Escape: {
        QWidget *focus = QApplication::focusWidget();
        // Falls back to the table when focus is outside the editor window, so the key still
        // reaches the editor.
        QTest::keyClick(focus && focus->window() == editor ? focus : editor->findChild<QTableWidget *>(),
                        Qt::Key_Escape);
        return QString();
    }
    case Leave::CloseButton:
        for (QPushButton *button : editor->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Close"))
                return DialogCatcher::clickOn(button);
        }
        return QStringLiteral("no Close button");
    case Leave::WindowClose: {
        if (!editor->windowHandle())
            return QStringLiteral("no window");
        QCloseEvent close;
        // Sends the close event to the native window, as the window system's close button does,
        // rather than calling close() on the widget.
        QCoreApplication::sendEvent(editor->windowHandle(), &close);
        return QString();
    }
    }
    return QString();
}

} // namespace

// Lets QTest::addColumn<Leave> and QFETCH store and read the enum.
Q_DECLARE_METATYPE(Leave)

class TestHexEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void defaultTable();
    void typedValues_data();
    void typedValues();
    void sameValueIsNoChange();
    void regionAndSave();
    void loadShowsFile();
    void saveAsksForName();
    void leaving_data();
    void leaving();
    void failedWriteKeepsDialogOpen();
    void unknownSuffixIsLeftAlone();

private:
    BoardBench bench;
    QTemporaryDir dir;
};

void TestHexEdit::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(bench.plugIn());
}

void TestHexEdit::cleanupTestCase()
{
    bench.unplug();
    programfixture::stopManager();
}

void TestHexEdit::init()
{
    QVERIFY(dir.isValid());
}

void TestHexEdit::defaultTable()
{
    HexEdit editor;
    QTableWidget *table = tableOf(editor);
    // 16 columns by 64 rows gives 1024 cells. Row 63 starts at 0x4400 + 63 × 16 = 0x47F0, shown as
    // "47fx".
    QCOMPARE(table->columnCount(), 16);
    QCOMPARE(table->rowCount(), 64);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("440x"));
    QCOMPARE(table->verticalHeaderItem(63)->text(), QStringLiteral("47fx"));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("xxx0"));
    QCOMPARE(table->horizontalHeaderItem(15)->text(), QStringLiteral("xxxf"));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("ff"));
    QCOMPARE(table->item(63, 15)->text(), QStringLiteral("ff"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("HexEditor [*]"));
    QVERIFY(!editor.isWindowModified());
}

void TestHexEdit::typedValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("FF") << "FF" << true << "ff";
    QTest::newRow("ff") << "ff" << true << "ff";
    // Accepted values are shown as two lower-case hex digits, so "f" becomes "0f".
    QTest::newRow("f") << "f" << true << "0f";
    QTest::newRow("a") << "a" << true << "0a";
    QTest::newRow("3C") << "3C" << true << "3c";
    // 0x100 does not fit in a byte. Each refused entry leaves the cell at its previous ff.
    QTest::newRow("100") << "100" << false << "ff";
    QTest::newRow("10000") << "10000" << false << "ff";
    QTest::newRow("-1") << "-1" << false << "ff";
    QTest::newRow("g1") << "g1" << false << "ff";
    QTest::newRow("empty") << "" << false << "ff";
}

void TestHexEdit::typedValues()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);

    ModalWatcher watcher;
    HexEdit editor;
    type(editor, 2, 3, typed);

    QCOMPARE(tableOf(editor)->item(2, 3)->text(), shown);
    if (accepted) {
        QVERIFY(watcher.boxes.isEmpty());
        // Typing ff over ff is no change, so only values other than ff mark the window modified.
        QCOMPARE(editor.isWindowModified(), shown != QLatin1String("ff"));
    } else {
        // QTRY_ because the refusal box may be shown only after control returns to the event loop.
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Illeagal value"));
        QCOMPARE(watcher.boxes.first().text,
                 QStringLiteral("The value that you just typed in is an illegal value, and will be undone.\r\n"
                                " Please only use hexvalues"));
        QVERIFY(!editor.isWindowModified());
    }
}

void TestHexEdit::sameValueIsNoChange()
{
    const QString fileName = dir.filePath(QStringLiteral("same.hex"));
    // Address 0x4400 is cell (0, 0) in the default region.
    writeHexFile(fileName, {{0x4400, 0x12}});
    HexEdit editor;
    QFile file(fileName);
    editor.load(file);
    // Typing the value the cell already holds leaves the window unmodified.
    type(editor, 0, 0, QStringLiteral("12"));
    QVERIFY(!editor.isWindowModified());
    type(editor, 0, 0, QStringLiteral("13"));
    QVERIFY(editor.isWindowModified());
}

void TestHexEdit::regionAndSave()
{
    const QString fileName = dir.filePath(QStringLiteral("region.hex"));
    HexEdit editor;
    editor.setStartAddress(0x7C00);
    // 1024 bytes from 0x7C00 run to 0x7FFF: rows "7c0x" to "7ffx".
    editor.setSize(1024);
    QFile file(fileName);   // does not exist yet: an empty region
    editor.load(file);
    QTableWidget *table = tableOf(editor);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("7c0x"));
    QCOMPARE(table->verticalHeaderItem(63)->text(), QStringLiteral("7ffx"));

    type(editor, 0, 1, QStringLiteral("5a"));
    // Cell (63, 15) is 0x7C00 + 63 × 16 + 15 = 0x7FFF.
    type(editor, 63, 15, QStringLiteral("01"));
    QVERIFY(editor.isWindowModified());
    QVERIFY(editor.save());
    QVERIFY(!editor.isWindowModified());
    const QMap<uint, uchar> expected{{0x7C01, 0x5A}, {0x7FFF, 0x01}};
    // Only the two typed bytes appear. Cells still at ff are not in the expected map.
    QCOMPARE(readHexFile(fileName), expected);
}

void TestHexEdit::loadShowsFile()
{
    const QString fileName = dir.filePath(QStringLiteral("nv.hex"));
    // 0x4411 lands in row 1, column 1. 0x3000 is outside the shown region and does not appear in
    // the table.
    writeHexFile(fileName, {{0x4400, 0x00}, {0x4411, 0xAB}, {0x47FF, 0x7F}, {0x3000, 0x99}});
    HexEdit editor;
    QFile file(fileName);
    editor.load(file);
    QTableWidget *table = tableOf(editor);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("00"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("ab"));
    QCOMPARE(table->item(63, 15)->text(), QStringLiteral("7f"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("ff"));
    QVERIFY(!editor.isWindowModified());

    // Saving keeps the bytes outside the region too.
    type(editor, 0, 2, QStringLiteral("42"));
    QVERIFY(editor.save());
    // 0x3000, never shown, is still written back alongside the typed 0x4402 at cell (0, 2).
    const QMap<uint, uchar> expected{{0x3000, 0x99}, {0x4400, 0x00}, {0x4402, 0x42}, {0x4411, 0xAB}, {0x47FF, 0x7F}};
    QCOMPARE(readHexFile(fileName), expected);
}

void TestHexEdit::saveAsksForName()
{
    ModalWatcher watcher;
    HexEdit editor;
    QFile none;
    // A QFile with no name, so saving has no file and must ask for one.
    editor.load(none);
    type(editor, 0, 0, QStringLiteral("11"));

    // Cancelled: nothing written, the edit stays pending.
    QVERIFY(!editor.save());
    QCOMPARE(watcher.fileDialogs, 1);
    QVERIFY(editor.isWindowModified());

    // With fileName set, the watcher answers the next file dialog with this path.
    watcher.fileName = dir.filePath(QStringLiteral("chosen.hex"));
    QVERIFY(editor.save());
    QCOMPARE(watcher.fileDialogs, 2);
    QVERIFY(!editor.isWindowModified());
    const QMap<uint, uchar> expected{{0x4400, 0x11}};
    QCOMPARE(readHexFile(watcher.fileName), expected);
}

void TestHexEdit::leaving_data()
{
    QTest::addColumn<Leave>("way");
    QTest::addColumn<bool>("edited");
    // The button clicked in the question; NoButton: no question expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("written");

    const QList<QPair<const char *, Leave>> ways{
        {"escape", Leave::Escape}, {"close button", Leave::CloseButton}, {"window close", Leave::WindowClose}};
    // Three ways by four answers: twelve rows. Only Cancel keeps the editor open, and only Yes
    // writes the file.
    for (const auto &way : ways) {
        QTest::addRow("%s, no edits", way.first) << way.second << false << int(QMessageBox::NoButton) << false
                                                 << false;
        QTest::addRow("%s, cancel", way.first) << way.second << true << int(QMessageBox::Cancel) << true << false;
        QTest::addRow("%s, no", way.first) << way.second << true << int(QMessageBox::No) << false << false;
        QTest::addRow("%s, yes", way.first) << way.second << true << int(QMessageBox::Yes) << false << true;
    }
}

void TestHexEdit::leaving()
{
    QFETCH(Leave, way);
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, staysOpen);
    QFETCH(bool, written);

    // The page of the QenL3 in the module socket with its NV data file.
    const QString fileName = dir.filePath(QStringLiteral("leave.hex"));
    // The file starts with a single byte at 0x4400. Cell (1, 0) edited below is 0x4410.
    const QMap<uint, QByteArray> before{{0x4400, QByteArray("\x01", 1)}};
    QVERIFY(programfixture::writeHexFile(fileName, before));
    const std::unique_ptr<ProgrammingWidget> page = programfixture::openPage(bench.boardId, 0);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    programfixture::enterFile(*page, "nvFile", fileName);

    bool opened = false;
    bool typed = false;
    QString leftBy;
    bool openAfter = false;
    QString cellAfter;
    QList<DialogCatcher::Seen> questions;
    QStringList faults;
    DialogCatcher catcher;
    catcher.onDialog = [&](QDialog *dialog) {
        auto *editor = qobject_cast<HexEdit *>(dialog);
        if (!editor) {
            faults << QStringLiteral("unexpected dialog \"%1\"").arg(dialog->windowTitle());
            dialog->reject();
            return;
        }
        opened = true;
        // Makes the editor the active window so keyboard focus, and with it Escape, go there.
        QApplication::setActiveWindow(editor);
        auto *table = editor->findChild<QTableWidget *>();
        if (edited)
            typed = typeInCell(table, 1, 0, QStringLiteral("77"));
        // The question is answered with a click on the row's button.
        DialogCatcher answers;
        QMessageBox::StandardButton button = QMessageBox::StandardButton(answer);
        // button is captured by reference, so changing it later changes the answer to any later
        // question.
        answers.onBox = [&](QMessageBox *box) {
            const QString refused = DialogCatcher::clickOn(box->button(button));
            if (!refused.isEmpty()) {
                faults << refused;
                box->reject();
            }
            return true;
        };
        // Runs inside the editor's modal loop, so the state just after leaving is read here,
        // before exec returns.
        leftBy = leave(editor, way);
        openAfter = editor->isVisible();
        cellAfter = table->item(1, 0)->text();
        questions = answers.boxes;
        // An editor kept open is left without saving, so that the page's
        // exec ends.
        if (editor->isVisible()) {
            // With the editor still open after Cancel, a second Escape answers its question with
            // No, so nothing more is written.
            button = QMessageBox::No;
            leave(editor, Leave::Escape);
        }
        if (editor->isVisible()) {
            faults << QStringLiteral("the editor stayed open");
            // Ends the editor by force so the page's exec can return and the test can report the
            // fault.
            editor->done(QDialog::Rejected);
        }
    };
    auto *edit = page->findChild<QPushButton *>(QStringLiteral("editNVdata"));
    // Returns only after the editor opened by the button has closed.
    QCOMPARE(DialogCatcher::clickOn(edit), QString());

    QVERIFY(opened);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(leftBy, QString());
    QCOMPARE(typed, edited);
    if (answer == QMessageBox::NoButton) {
        QCOMPARE(questions.size(), 0);
    } else {
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.first().icon, QMessageBox::Warning);
        QCOMPARE(questions.first().title, QStringLiteral("Close"));
        QCOMPARE(questions.first().text, QStringLiteral("Do you want to save the modifications you have done?"));
        QStringList buttons = questions.first().buttons;
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes"), QStringLiteral("Cancel")}));
    }
    QCOMPARE(openAfter, staysOpen);
    // Cancel keeps the edit in the editor.
    QCOMPARE(cellAfter, QString::fromLatin1(edited ? "77" : "ff"));
    QMap<uint, uchar> expected{{0x4400, 0x01}};
    if (written)
        expected.insert(0x4410, 0x77);
    QCOMPARE(readHexFile(fileName), expected);
}

void TestHexEdit::failedWriteKeepsDialogOpen()
{
    ModalWatcher watcher;
    // Answers the save question with Yes, so closing tries to write to the missing folder.
    watcher.answer = QMessageBox::Yes;
    HexEdit editor;
    // The folder does not exist, so writing the file fails.
    QFile file(dir.filePath(QStringLiteral("missing/folder/nv.hex")));
    editor.load(file);
    editor.show();
    type(editor, 0, 0, QStringLiteral("01"));

    editor.close();
    // The question, then the error; the edit is not lost.
    QCOMPARE(watcher.boxes.size(), 2);
    QCOMPARE(watcher.boxes.at(1).icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes.at(1).title, QStringLiteral("Store NV Data"));
    QVERIFY(watcher.boxes.at(1).text.contains(QStringLiteral("missing/folder/nv.hex")));
    // A failed write keeps the editor open and its edit still pending.
    QVERIFY(editor.isVisible());
    QVERIFY(editor.isWindowModified());
}

void TestHexEdit::unknownSuffixIsLeftAlone()
{
    const QString fileName = dir.filePath(QStringLiteral("nv.bin"));
    QFile raw(fileName);
    QVERIFY(raw.open(QIODevice::WriteOnly));
    raw.write("not a hex file");
    raw.close();

    ModalWatcher watcher;
    HexEdit editor;
    QFile file(fileName);
    editor.load(file);
    // No parser matches the .bin name, so nothing is loaded and the cell stays at ff.
    QCOMPARE(tableOf(editor)->item(0, 0)->text(), QStringLiteral("ff"));
    type(editor, 0, 0, QStringLiteral("01"));
    // No parser can write that name: Save asks for one instead.
    QVERIFY(!editor.save());
    QCOMPARE(watcher.fileDialogs, 1);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The original contents are untouched after the cancelled save.
    QCOMPARE(raw.readAll(), QByteArray("not a hex file"));
}

QTEST_MAIN(TestHexEdit)
#include "tst_hexedit.moc"
