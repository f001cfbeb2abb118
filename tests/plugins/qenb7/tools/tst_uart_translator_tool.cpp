// The trace translator page against a pseudo-terminal peer: choosing the
// header folder, connecting, framing the byte stream into rows, sending a
// byte, copying rows and the page's setting.
#include "uart_translator_tool.h"

#include "dialogcatcher.h"
#include "ptypeer.h"
#include "toolsfixture.h"
#include "vireo_translator.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using toolsfixture::child;

namespace {

// The three header texts are written into the fixture folders below; each define pairs a name and
// value with a trailing comment, and that comment is what the expected rows quote, as "radio
// switched on" appears in "LOG_INFO: radio switched on :0x0", so editing a comment here changes
// what the framing and folder tests expect.
const QByteArray InfoCodes = "#ifndef INFO_CODES_H\n"
                             "#define INFO_CODES_H\n"
                             "#define INFO_RADIO_ON 0x01 // radio switched on\n"
                             "#define INFO_CONNECTED 0x04 // connected\n"
                             "#endif\n";
const QByteArray ErrorCodes = "#define ERROR_CRC 0x01 // CRC mismatch\n";
// The second define's comment is 300 characters long, which throwingTranslationEndsTheConnection
// relies on to get a translation longer than the page accepts; the third define has a value wider
// than one byte.
const QByteArray TestCodes = "#define TEST_CODE_RES_OK 0x03 // test SUCCESS\n"
                             "#define TEST_CODE_RES_LONG 0x04 // " + QByteArray(300, 'r') + "\n"
                             "#define TEST_CODE_TEST_RADIO 0x0102 // radio test\n";
// Stops at line 3.
const QByteArray Broken = "#define A 1 // one\n\n#define B -4 // b\n#define C 9 // c\n";

// Succeeds only when the file opens and every byte is written, so a short write makes makeFolder
// fail instead of leaving a truncated header behind.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A cell that never got an item reads as an empty string, so rows() and the copy check work on
// partly filled rows without a null check.
QString cellText(QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// "code|translation" of every row, top to bottom.
QStringList rows(QTableWidget *table)
{
    QStringList result;
    // Column 0 is the arrival time, which differs on every run, so only the code and translation
    // columns go into the compared string.
    for (int row = 0; row < table->rowCount(); ++row)
        result << cellText(table, row, 1) + QLatin1Char('|') + cellText(table, row, 2);
    return result;
}

} // namespace

// Every slot runs against a page, dialog catcher and pseudo-terminal peer made fresh in init() and
// dropped in cleanup(), while the header folders under m_dir are made once in initTestCase() and
// shared by all tests.
class tst_UartTranslatorTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshPage();
    void folderChoice_data();
    void folderChoice();
    void loadErrors_data();
    void loadErrors();
    void connectAndDisconnect();
    void unopenablePort();
    void framing_data();
    void framing();
    void throwingTranslationEndsTheConnection();
    void sendByte_data();
    void sendByte();
    void copyRows_data();
    void copyRows();
    void settingsRoundTrip();
    void cancelledDialogChecksTheWorkingFolder();

private:
    // Maps a fixture folder name to its path in the temporary directory, which QTemporaryDir
    // removes with its contents when the test object is destroyed.
    QString folder(const QString &name) const { return m_dir.filePath(name); }
    // A null array leaves that header out of the folder, unlike an empty array, which would write
    // an empty file.
    bool makeFolder(const QString &name, const QByteArray &info, const QByteArray &error,
                    const QByteArray &test = QByteArray());
    // Clicks the folder button with the catcher set to answer path; an empty path stands for a
    // cancelled dialog.
    void chooseFolder(const QString &path);
    void connectToPeer();
    // The translation a fresh translator of the folder gives for code.
    QString translation(const QString &folderName, const QByteArray &code) const;

    QTemporaryDir m_dir;
    std::unique_ptr<uart_translator_tool> m_page;
    std::unique_ptr<DialogCatcher> m_catcher;
    std::unique_ptr<PtyPeer> m_peer;
    // Both point into m_page's children, so they dangle after cleanup() resets m_page until init()
    // looks them up again.
    QTableWidget *m_table = nullptr;
    QPushButton *m_connect = nullptr;
};

bool tst_UartTranslatorTool::makeFolder(const QString &name, const QByteArray &info, const QByteArray &error,
                                        const QByteArray &test)
{
    // QDir::mkpath also returns true when the folder already exists, so only a real creation
    // failure stops here.
    if (!QDir().mkpath(folder(name)))
        return false;
    if (!info.isNull() && !writeFile(folder(name) + QStringLiteral("/info_codes.h"), info))
        return false;
    if (!error.isNull() && !writeFile(folder(name) + QStringLiteral("/error_codes.h"), error))
        return false;
    // A null test array means the folder has no test_codes.h; the "builtin" row of folderChoice
    // shows translations then still come out for test codes.
    return test.isNull() || writeFile(folder(name) + QStringLiteral("/test_codes.h"), test);
}

void tst_UartTranslatorTool::initTestCase()
{
    // QTemporaryDir can fail to create its directory, and every fixture path below depends on it.
    QVERIFY(m_dir.isValid());
    // A folder name outside ASCII reaches the library in the system's
    // encoding.
    QVERIFY(makeFolder(QStringLiteral("Spuren \u00fc"), InfoCodes, ErrorCodes, TestCodes));
    QVERIFY(makeFolder(QStringLiteral("builtin"), InfoCodes, ErrorCodes));
    // noinfo and noerror each lack one required header, which folderChoice expects the page to
    // refuse through its label alone.
    QVERIFY(makeFolder(QStringLiteral("noinfo"), QByteArray(), ErrorCodes));
    QVERIFY(makeFolder(QStringLiteral("noerror"), InfoCodes, QByteArray()));
    // Each bad folder replaces exactly one header with Broken, so loadErrors can tell from the
    // message which file the parser rejected.
    QVERIFY(makeFolder(QStringLiteral("badinfo"), Broken, ErrorCodes));
    QVERIFY(makeFolder(QStringLiteral("baderror"), InfoCodes, Broken));
    QVERIFY(makeFolder(QStringLiteral("badtest"), InfoCodes, ErrorCodes, Broken));
}

void tst_UartTranslatorTool::init()
{
    // The catcher is made before the page so it is already active while the page is built.
    m_catcher = std::make_unique<DialogCatcher>();
    m_page = std::make_unique<uart_translator_tool>();
    m_table = child<QTableWidget>(m_page.get(), "tableWidget");
    m_connect = child<QPushButton>(m_page.get(), "UartConnect");
    // Each test gets its own pseudo-terminal, so bytes left over from one test never reach the
    // next.
    m_peer = std::make_unique<PtyPeer>();
    QVERIFY(m_peer->isValid());
}

void tst_UartTranslatorTool::cleanup()
{
    m_page.reset();
    m_peer.reset();
    // Polls the event loop until no modal widget is active before the catcher is destroyed, so no
    // dialog outlives it into the next test.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    m_catcher.reset();
}

void tst_UartTranslatorTool::chooseFolder(const QString &path)
{
    // The counts are taken before the click so the checks after it look only at the dialog this
    // click opened, even when one test chooses several folders.
    const int fileDialogs = m_catcher->fileDialogs;
    const int dialogs = m_catcher->dialogs.size();
    m_catcher->fileName = path;
    child<QPushButton>(m_page.get(), "directoryWithCodeFiles")->click();
    QCOMPARE(m_catcher->fileDialogs, fileDialogs + 1);
    // The entry at the old size is the first dialog recorded after the click.
    QCOMPARE(m_catcher->dialogs.at(dialogs).title, QStringLiteral("Directory with info_codes.h and error_codes.h"));
}

void tst_UartTranslatorTool::connectToPeer()
{
    // This is the folder with test_codes.h, so framing rows can carry test results.
    chooseFolder(folder(QStringLiteral("Spuren \u00fc")));
    QVERIFY(m_connect->isEnabled());
    // The slave path is set as edit text rather than picked from the list.
    child<ComportSelectorComboBox>(m_page.get(), "comPort")->setEditText(m_peer->slavePath());
    m_connect->click();
    // A successful connect is read from the button's caption switching to "Disconnect from UART".
    QCOMPARE(m_connect->text(), QStringLiteral("Disconnect from UART"));
}

// Builds an independent translator on the same headers, giving the text the page should show for
// code without hard-coding it.
QString tst_UartTranslatorTool::translation(const QString &folderName, const QByteArray &code) const
{
    // encodeName converts the path to the system's encoding, since the library takes char paths;
    // this is what lets the non-ASCII folder load.
    QByteArray info = QFile::encodeName(folder(folderName) + QStringLiteral("/info_codes.h"));
    QByteArray error = QFile::encodeName(folder(folderName) + QStringLiteral("/error_codes.h"));
    QByteArray test = QFile::encodeName(folder(folderName) + QStringLiteral("/test_codes.h"));
    // test_codes.h is handed over only when it exists, and nullptr otherwise, matching how the
    // folder's headers were written.
    vireo_translator reference(info.data(), error.data(), QFile::exists(QFile::decodeName(test)) ? test.data() : nullptr, 0);
    // The code bytes go in as a bare pointer with no length, and the result is read as Latin-1.
    return QString::fromLatin1(reference.code2text(reinterpret_cast<const unsigned char *>(code.constData())));
}

void tst_UartTranslatorTool::freshPage()
{
    QCOMPARE(m_page->title(), QStringLiteral("Trace Translator"));
    QCOMPARE(m_page->helpPage(), QStringLiteral("bluetooth/doc/translator_tool"));
    QVERIFY(!m_page->deleteWhenLeft());
    QVERIFY(m_page->hidesLogView());
    QCOMPARE(m_page->maximumWidth(), QWIDGETSIZE_MAX);

    QCOMPARE(m_connect->text(), QStringLiteral("Connect to UART"));
    // Connect stays disabled until a folder with both required headers has loaded.
    QVERIFY(!m_connect->isEnabled());
    QVERIFY(child<QPushButton>(m_page.get(), "directoryWithCodeFiles")->isEnabled());
    QVERIFY(!child<QPushButton>(m_page.get(), "sendByte")->isEnabled());
    QCOMPARE(child<QLabel>(m_page.get(), "directoryLabel")->text(),
             QStringLiteral("Browse to directory with info_codes.h and error_codes.h"));

    // The table has three columns, starts empty, selects whole contiguous rows and cannot be
    // edited.
    QCOMPARE(m_table->columnCount(), 3);
    QCOMPARE(m_table->rowCount(), 0);
    QStringList headers;
    for (int column = 0; column < 3; ++column)
        headers << m_table->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, (QStringList{"Time", "Code", "Translated text"}));
    QCOMPARE(m_table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(m_table->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(m_table->editTriggers(), QAbstractItemView::NoEditTriggers);

    auto *byte = child<QLineEdit>(m_page.get(), "stringToSend");
    QCOMPARE(byte->text(), QStringLiteral("00"));
    // Qt gives the mask "hh; " back without its default blank.
    QCOMPARE(byte->inputMask(), QStringLiteral("hh"));
}

void tst_UartTranslatorTool::folderChoice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("text");

    // The code arrays are built with explicit lengths because the "builtin" row starts with a zero
    // byte, which would otherwise end the literal.
    QTest::newRow("non-ASCII folder with test codes")
        << "Spuren \u00fc" << true << QByteArray("\x01\x02\x03", 3) << "TEST_RES: radio test : test SUCCESS ";
    QTest::newRow("built-in test codes")
        << "builtin" << true << QByteArray("\x00\x01\x03", 3)
        << "TEST_RES: test_hal_wpi_tl wait for device started event : test SUCCESS ";
    // Rows that fail to load carry no code or text; the test returns once the label and button are
    // checked.
    QTest::newRow("no info_codes.h") << "noinfo" << false << QByteArray() << QString();
    QTest::newRow("no error_codes.h") << "noerror" << false << QByteArray() << QString();
}

void tst_UartTranslatorTool::folderChoice()
{
    QFETCH(QString, name);
    QFETCH(bool, loaded);
    QFETCH(QByteArray, code);
    QFETCH(QString, text);

    chooseFolder(folder(name));
    QCOMPARE(m_connect->isEnabled(), loaded);
    // A missing header is reported only through the label, never through a message box.
    QVERIFY(m_catcher->boxes.isEmpty());
    QCOMPARE(child<QLabel>(m_page.get(), "directoryLabel")->text(),
             loaded ? folder(name) : QStringLiteral("Directory does not contain both error_codes.h and info_codes.h"));
    if (!loaded)
        return;

    child<ComportSelectorComboBox>(m_page.get(), "comPort")->setEditText(m_peer->slavePath());
    m_connect->click();
    QVERIFY(m_peer->send(code));
    // One complete three-byte record yields exactly one row.
    QTRY_COMPARE(m_table->rowCount(), 1);
    QCOMPARE(cellText(m_table, 0, 2), text);
}

void tst_UartTranslatorTool::loadErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("info_codes.h")
        << "badinfo" << "Error Loading translator DLL, info_codes.h file contains error at line 3\n";
    QTest::newRow("error_codes.h")
        << "baderror" << "Error Loading translator DLL, error_codes.h file contains error at line 3\n";
    QTest::newRow("test_codes.h")
        << "badtest" << "Error Loading translator DLL, test_codes.h file contains error at line 3\n";
}

void tst_UartTranslatorTool::loadErrors()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    // A loaded folder first: a failed load leaves the page unable to connect.
    chooseFolder(folder(QStringLiteral("builtin")));
    QVERIFY(m_connect->isEnabled());
    chooseFolder(folder(name));
    QTRY_COMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("H File parser"));
    QCOMPARE(m_catcher->boxes.first().text, text);
    QCOMPARE(m_catcher->boxes.first().buttons, QStringList{"OK"});
    // The failed load disables Connect even though the earlier folder had loaded.
    QVERIFY(!m_connect->isEnabled());
}

void tst_UartTranslatorTool::connectAndDisconnect()
{
    connectToPeer();
    const PtyPeer::LineSettings line = m_peer->lineSettings();
    // The peer reads the line settings back from the terminal: 57600 baud, 8 data bits, no parity,
    // one stop bit, no flow control.
    QCOMPARE(line.baudRate, 57600);
    QCOMPARE(line.dataBits, 8);
    QVERIFY(!line.parity);
    QCOMPARE(line.stopBits, 1);
    QVERIFY(!line.hardwareFlowControl);
    QVERIFY(!line.softwareFlowControl);
    // The folder cannot be changed while connected, and a byte can only be sent then.
    QVERIFY(!child<QPushButton>(m_page.get(), "directoryWithCodeFiles")->isEnabled());
    QVERIFY(child<QPushButton>(m_page.get(), "sendByte")->isEnabled());

    m_connect->click();
    QCOMPARE(m_connect->text(), QStringLiteral("Connect to UART"));
    QVERIFY(child<QPushButton>(m_page.get(), "directoryWithCodeFiles")->isEnabled());
    QVERIFY(!child<QPushButton>(m_page.get(), "sendByte")->isEnabled());
    // Bytes sent while disconnected make no rows; the port opens again.
    QVERIFY(m_peer->send(QByteArray("\xc0\x01\x00", 3)));
    // The wait gives any stray read time to land; zero rows afterwards shows the disconnected page
    // ignored the bytes.
    QTest::qWait(100);
    QCOMPARE(m_table->rowCount(), 0);
    m_connect->click();
    QCOMPARE(m_connect->text(), QStringLiteral("Disconnect from UART"));
    QVERIFY(m_catcher->boxes.isEmpty());
}

void tst_UartTranslatorTool::unopenablePort()
{
    chooseFolder(folder(QStringLiteral("builtin")));
    // A path inside the fresh temporary directory that the fixture never creates, so opening it
    // must fail.
    child<ComportSelectorComboBox>(m_page.get(), "comPort")->setEditText(m_dir.filePath(QStringLiteral("no-such-tty")));
    m_connect->click();
    QTRY_COMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Could not open"));
    QCOMPARE(m_catcher->boxes.first().text, QStringLiteral("Could not open the selected COM port. Aborting"));
    QCOMPARE(m_connect->text(), QStringLiteral("Connect to UART"));
    QVERIFY(child<QPushButton>(m_page.get(), "directoryWithCodeFiles")->isEnabled());
    QVERIFY(!child<QPushButton>(m_page.get(), "sendByte")->isEnabled());
}

void tst_UartTranslatorTool::framing_data()
{
    QTest::addColumn<QByteArray>("stream");
    // "code|translation", newest on top; "=" + bytes: the translation of
    // those bytes.
    QTest::addColumn<QStringList>("expected");

    // Rows list each byte in hex right-aligned to two characters, newest row first.
    QTest::newRow("one record") << QByteArray("\xc0\x01\x00", 3)
                                << QStringList{"c0  1  0|LOG_INFO: radio switched on :0x0"};
    QTest::newRow("start command after a record")
        << QByteArray("\x01\x02\x03\xaa\xaa\xaa", 6)
        << QStringList{"aa aa aa |Start command", " 1  2  3|TEST_RES: radio test : test SUCCESS "};
    // A run of AA bytes starting inside a record closes that record as "Part of start command",
    // the third AA becomes its own "Start command" row, and the two trailing bytes wait for a
    // third.
    QTest::newRow("start command straddling two records")
        << QByteArray("\x01\xaa\xaa\xaa\x04\x05", 6)
        << QStringList{"aa |Start command", " 1 aa aa|Part of start command"};
    // After the straddling start, the next three bytes form one whole record.
    QTest::newRow("third byte after the straddling start")
        << QByteArray("\x01\xaa\xaa\xaa\xc0\x04\x00", 7)
        << QStringList{"c0  4  0|LOG_INFO: connected :0x0", "aa |Start command", " 1 aa aa|Part of start command"};
    // Seven AA bytes make two start commands; the seventh waits and, with no more bytes, makes no
    // row.
    QTest::newRow("seven AA bytes at a record boundary")
        << QByteArray(7, char(0xaa)) << QStringList{"aa aa aa |Start command", "aa aa aa |Start command"};
    // Here the waiting seventh AA becomes the first byte of the next record, together with 01 and
    // 03.
    QTest::newRow("seventh AA starts the next record")
        << QByteArray(7, char(0xaa)) + QByteArray("\x01\x03", 2)
        << QStringList{"aa  1  3|=aa0103", "aa aa aa |Start command", "aa aa aa |Start command"};
    // The text for this record comes from the reference translator rather than a literal.
    QTest::newRow("error code") << QByteArray("\x40\x01\xff", 3) << QStringList{"40  1 ff|=4001ff"};
}

void tst_UartTranslatorTool::framing()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);
    // A row holding "|=" gets its text replaced by the reference translation of the hex bytes
    // after "="; "aa  1  3|=aa0103" becomes "aa  1  3|" followed by the translation of the bytes
    // AA 01 03.
    for (QString &row : expected) {
        const int split = row.indexOf(QLatin1String("|="));
        if (split >= 0)
            row = row.left(split + 1)
                  + translation(QStringLiteral("Spuren \u00fc"), QByteArray::fromHex(row.mid(split + 2).toLatin1()));
    }

    connectToPeer();
    QVERIFY(m_peer->send(stream));
    QTRY_COMPARE(rows(m_table), expected);
    // Nothing more arrives from bytes that do not complete a record.
    QTest::qWait(50);
    QCOMPARE(rows(m_table), expected);
    // The time cell must be two-digit hours, minutes and seconds followed by three-digit
    // milliseconds.
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
    for (int row = 0; row < m_table->rowCount(); ++row)
        QVERIFY2(time.match(cellText(m_table, row, 0)).hasMatch(), qPrintable(cellText(m_table, row, 0)));
    QVERIFY(m_catcher->boxes.isEmpty());
}

void tst_UartTranslatorTool::throwingTranslationEndsTheConnection()
{
    connectToPeer();
    // Test 0x0102 with result 0x04, whose text is longer than 200 characters.
    QVERIFY(m_peer->send(QByteArray("\xc0\x01\x00\x01\x02\x04", 6)));
    QTRY_COMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Code translation Problem"));
    QCOMPARE(m_catcher->boxes.first().text, QStringLiteral("Exception raised: String Too Long!"));
    // The caption is awaited separately because the disconnect can follow the message box.
    QTRY_COMPARE(m_connect->text(), QStringLiteral("Connect to UART"));
    // The failing record still gets a row, with an empty translation, above the earlier record.
    QCOMPARE(rows(m_table), (QStringList{" 1  2  4|", "c0  1  0|LOG_INFO: radio switched on :0x0"}));
    QVERIFY(child<QPushButton>(m_page.get(), "directoryWithCodeFiles")->isEnabled());
    QVERIFY(!child<QPushButton>(m_page.get(), "sendByte")->isEnabled());

    // The connection is over: nothing more is read.
    QVERIFY(m_peer->send(QByteArray("\xc0\x04\x00", 3)));
    QTest::qWait(100);
    // The two rows from before are all that remain, so the reader stopped with the connection.
    QCOMPARE(m_table->rowCount(), 2);
}

void tst_UartTranslatorTool::sendByte_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("ff") << "ff" << QByteArray("\xff", 1);
    // One digit is accepted and sent as a whole byte, and upper case works as lower case does;
    // empty or non-hexadecimal text sends nothing and shows a message box.
    QTest::newRow("one digit") << "7" << QByteArray("\x07", 1);
    QTest::newRow("upper case") << "A0" << QByteArray("\xa0", 1);
    QTest::newRow("zero") << "00" << QByteArray(1, '\0');
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("not hexadecimal") << "zz" << QByteArray();
}

void tst_UartTranslatorTool::sendByte()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);

    connectToPeer();
    auto *field = child<QLineEdit>(m_page.get(), "stringToSend");
    // Clearing drops the default "00" so the field holds only the typed text.
    field->clear();
    QTest::keyClicks(field, typed);
    child<QPushButton>(m_page.get(), "sendByte")->click();
    if (sent.isEmpty()) {
        QTRY_COMPARE(m_catcher->boxes.size(), 1);
        QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Conversion of byte to send"));
        QCOMPARE(m_catcher->boxes.first().text,
                 QStringLiteral("Conversion of byte to send failed. Write a hexadecimal value without the 0x prefix"));
        // The wait lets a late write show up before checking that the peer got nothing.
        QTest::qWait(50);
        QCOMPARE(m_peer->received(), QByteArray());
        return;
    }
    // Waits for exactly the one byte a successful send writes.
    QVERIFY(m_peer->waitForReceived(1));
    QCOMPARE(m_peer->received(), sent);
    QVERIFY(m_catcher->boxes.isEmpty());
}

void tst_UartTranslatorTool::copyRows_data()
{
    QTest::addColumn<bool>("fromTable");
    QTest::newRow("key in the table") << true;
    QTest::newRow("key on the page") << false;
}

void tst_UartTranslatorTool::copyRows()
{
    QFETCH(bool, fromTable);

    connectToPeer();
    // Six records; rows 3 to 5 (top to bottom) are the third to fifth newest.
    QVERIFY(m_peer->send(QByteArray::fromHex("c00100c00400400100400101c00101c00102")));
    QTRY_COMPARE(m_table->rowCount(), 6);

    // A marker is set first so that unchanged text proves Ctrl+C with nothing selected copies
    // nothing.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Running the shortcut on both the table and the page checks that it works from either widget.
    QTest::keyClick(fromTable ? static_cast<QWidget *>(m_table) : m_page.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Selects zero-based rows 2 to 4 across all three columns.
    m_table->setRangeSelected(QTableWidgetSelectionRange(2, 0, 4, 2), true);
    QTest::keyClick(fromTable ? static_cast<QWidget *>(m_table) : m_page.get(), Qt::Key_C, Qt::ControlModifier);
    QByteArray expected;
    for (int row = 2; row <= 4; ++row) {
        for (int column = 0; column < 3; ++column)
            expected += cellText(m_table, row, column).toUtf8() + '\t';
        expected += "\r\n";
    }
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->data(QStringLiteral("text/plain")), expected);
    // Three rows of three cells give 3 line ends and 9 tabs.
    QCOMPARE(expected.count("\r\n"), 3);
    QCOMPARE(expected.count('\t'), 9);
    // The copied block starts with row 2's time and then its code cell, which must read "40  1
    // 1".
    QVERIFY(expected.startsWith(cellText(m_table, 2, 0).toUtf8() + "\t40  1  1\t"));
}

void tst_UartTranslatorTool::settingsRoundTrip()
{
    const QString ini = m_dir.filePath(QStringLiteral("settings.ini"));
    {
        // This QSettings goes out of scope before the next one opens, so the value is written to
        // the file before loadSettings reads it.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("uart_translator_tool/fileDirectoryTranslator"), folder(QStringLiteral("builtin")));
    }
    QSettings settings(ini, QSettings::IniFormat);
    // loadSettings is static and takes no page, yet the page made in init() uses the value when
    // its folder dialog opens.
    uart_translator_tool::loadSettings(&settings);
    // The folder dialog starts in the remembered folder.
    m_catcher->fileName = folder(QStringLiteral("noinfo"));
    child<QPushButton>(m_page.get(), "directoryWithCodeFiles")->click();
    // The dialog opened in the remembered folder, not the one the catcher answered.
    QCOMPARE(m_catcher->dialogs.last().folder, folder(QStringLiteral("builtin")));

    // Saving stores the newly chosen folder even though noinfo failed to load.
    uart_translator_tool::saveSettings(&settings);
    QCOMPARE(settings.value(QStringLiteral("uart_translator_tool/fileDirectoryTranslator")).toString(),
             folder(QStringLiteral("noinfo")));
    QSettings other(m_dir.filePath(QStringLiteral("other.ini")), QSettings::IniFormat);
    // Loading from one file and saving to another copies the value unchanged.
    uart_translator_tool::loadSettings(&settings);
    uart_translator_tool::saveSettings(&other);
    QCOMPARE(other.value(QStringLiteral("uart_translator_tool/fileDirectoryTranslator")).toString(),
             folder(QStringLiteral("noinfo")));
    // Only the tool's one group is written.
    QCOMPARE(other.childGroups(), QStringList{"uart_translator_tool"});
}

void tst_UartTranslatorTool::cancelledDialogChecksTheWorkingFolder()
{
    // A cancelled dialog empties the remembered folder; the working folder
    // is then the one checked.
    const QString saved = QDir::currentPath();
    // Makes the builtin folder the working directory, so the cancelled choice resolves there and
    // loads.
    QVERIFY(QDir::setCurrent(folder(QStringLiteral("builtin"))));
    chooseFolder(QString());
    // The working directory is restored before any check, so a failing check cannot leave it
    // changed for later tests.
    QDir::setCurrent(saved);
    QVERIFY(m_connect->isEnabled());
    QSettings settings(m_dir.filePath(QStringLiteral("cancelled.ini")), QSettings::IniFormat);
    uart_translator_tool::saveSettings(&settings);
    // After the cancel, the remembered folder is saved empty.
    QCOMPARE(settings.value(QStringLiteral("uart_translator_tool/fileDirectoryTranslator")).toString(), QString());
}

QTEST_MAIN(tst_UartTranslatorTool)
#include "tst_uart_translator_tool.moc"
