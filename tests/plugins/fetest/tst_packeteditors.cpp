// The RX sensitivity page's packet editors: the expected packet the signal
// generator must send, and the packet texts that outlive a page and the
// session.
#include "fetestfixture.h"

using namespace fetestfixture;

namespace {

// The expected packet of the default address and content, as the page
// shows it.
const QString DefaultPacket = QStringLiteral(
    "Preamble: 01010101\r\n"
    "Address (A4-A0): 01010011 11100101 10101010 10110010 11100011\r\n"
    "Data (D0-D31):\r\n"
    "10101010 00011011 00101100 00010000 10000001 00000001 00010001 00011010 \r\n"
    "11111110 11101110 11001101 00010010 00010011 10101001 10010010 00010011 \r\n"
    "00010100 00010111 01111101 00010010 11011111 11111101 10101010 10101111 \r\n"
    "00100111 01100101 01000001 01000011 00111010 00101101 11000001 01010101 \r\n");

// Bundles one RX sensitivity page with its address editor, content editor and expected-packet
// label, looked up by object name so that each test reaches them the same way.
struct PacketPage
{
    // The page is built first because the three lookups search its children; the members are
    // initialized in the order they are declared.
    PacketPage()
        : page(TestWidget::TypeRxSensitivity)
        , address(page.findChild<QLineEdit *>(QStringLiteral("addressEdit")))
        , content(page.findChild<QLineEdit *>(QStringLiteral("contentEdit")))
        , expected(page.findChild<QLabel *>(QStringLiteral("expectedPacket")))
    {
    }

    // As the user does it: new text, then leaving the editor.
    void type(QLineEdit *edit, const QString &text)
    {
        // QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to
        // make the page rebuild the expected packet as it would after the user leaves the editor.
        edit->setText(text);
        emit edit->editingFinished();
    }

    // Owned by value, so the page and its editors go away when the PacketPage does; that is what
    // textsOutliveThePage relies on.
    TestWidget page;
    // Each of these pointers is null if no child of that name exists; defaultPacket checks all
    // three before other tests use them.
    QLineEdit *address;
    QLineEdit *content;
    QLabel *expected;
};

// The packet text from its "Address" line on.
QString addressLine(const QString &packet)
{
    // Takes only the second CRLF-separated line, e.g. "Address (A4-A0): 01010011 …" of
    // DefaultPacket, and not the data lines after it.
    return packet.section(QStringLiteral("\r\n"), 1, 1);
}

} // namespace

class tst_PacketEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void defaultPacket();
    void editorsInTheGrid();
    void preamble_data();
    void preamble();
    void incompleteContentShowsWholeBytes();
    void textsOutliveThePage();
    void textsOutliveTheSession();
    void storedTextEndsAtZeroByte();
    void loadDefaultsRestoresPacket();
};

// All frames and chips in these tests come from the USB emulator, so the run stops at once on real
// hardware.
void tst_PacketEditors::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
}

void tst_PacketEditors::init()
{
    // Runs before every test function; the packet texts are kept outside any one page, so without
    // this reset one test's typed texts would show in the next page.
    loadDefaultSettings();
}

void tst_PacketEditors::cleanupTestCase()
{
    stopManager();
}

void tst_PacketEditors::defaultPacket()
{
    PacketPage page;
    QVERIFY(page.address && page.content && page.expected);
    // The address editor shows E3 first, while the expected packet lists 0x53 first: the address
    // line gives the bytes in reverse of the typed order.
    QCOMPARE(page.address->text(), QStringLiteral("E3 B2 AA E5 53"));
    QCOMPARE(page.content->text(),
             QStringLiteral("AA 1B 2C 10 81 01 11 1A FE EE CD 12 13 A9 92 13 "
                            "14 17 7D 12 DF FD AA AF 27 65 41 43 3A 2D C1 55"));
    QCOMPARE(page.expected->text(), DefaultPacket);
    // Building the page keeps the editors' texts, with their blanks.
    QCOMPARE(TestWidget::addressText, QStringLiteral("E3 B2 AA E5 53"));
}

void tst_PacketEditors::editorsInTheGrid()
{
    PacketPage page;
    // The editors sit in the layout of their parent widget; a null grid here means that layout is
    // not a QGridLayout.
    auto *grid = qobject_cast<QGridLayout *>(page.address->parentWidget()->layout());
    QVERIFY(grid);
    // Yields an empty string both for an empty cell and for a cell whose widget is not a label, so
    // row 2 passes either way.
    const auto labelAt = [grid](int row) {
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    };
    QCOMPARE(labelAt(2), QString());
    QCOMPARE(labelAt(3), QStringLiteral("Address"));
    QCOMPARE(labelAt(4), QStringLiteral("Packet content"));
    QCOMPARE(labelAt(5), QStringLiteral("Expected packet"));
    QCOMPARE(labelAt(6), QStringLiteral("BER"));
    QCOMPARE(grid->itemAtPosition(3, 1)->widget(), page.address);
    QCOMPARE(grid->itemAtPosition(4, 1)->widget(), page.content);
    QCOMPARE(grid->itemAtPosition(5, 1)->widget(), page.expected);
    // The content and expected-packet rows span several lines, so their labels are pinned to the
    // top of the cell.
    QCOMPARE(grid->itemAtPosition(4, 0)->alignment(), Qt::AlignTop);
    QCOMPARE(grid->itemAtPosition(5, 0)->alignment(), Qt::AlignTop);
    // Only hex digits go in.
    page.address->clear();
    // The letters G, z and x are rejected. Blanks that the editor may insert are removed before
    // the comparison, leaving "123".
    QTest::keyClicks(page.address, QStringLiteral("G1z2x3"));
    QCOMPARE(page.address->text().remove(QLatin1Char(' ')), QStringLiteral("123"));
}

void tst_PacketEditors::preamble_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");

    // The preamble follows the top bit of the last typed byte: 0x80 and 0xFF give 10101010, and
    // 0x7F gives 01010101. The address line lists the bytes from last typed to first.
    QTest::newRow("last byte 0x80")
        << "01 02 03 04 80" << "Preamble: 10101010|Address (A4-A0): 10000000 00000100 00000011 00000010 00000001";
    QTest::newRow("last byte 0x7F")
        << "01 02 03 04 7F" << "Preamble: 01010101|Address (A4-A0): 01111111 00000100 00000011 00000010 00000001";
    QTest::newRow("last byte 0xFF")
        << "00 00 00 00 FF" << "Preamble: 10101010|Address (A4-A0): 11111111 00000000 00000000 00000000 00000000";
    // The last whole byte counts; a lone digit is left out.
    QTest::newRow("two and a half bytes")
        << "12 C4 5" << "Preamble: 10101010|Address (A4-A0): 11000100 00010010";
    // With no bytes at all the preamble is 10101010 and nothing follows the address heading.
    QTest::newRow("empty") << "" << "Preamble: 10101010|Address (A4-A0):";
}

void tst_PacketEditors::preamble()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);

    PacketPage page;
    page.type(page.address, address);
    const QString packet = page.expected->text();
    // Joins the first line and the address line with '|' so that one data column can hold both.
    QCOMPARE(packet.section(QStringLiteral("\r\n"), 0, 0) + QLatin1Char('|') + addressLine(packet), expected);
    // The data follows unchanged.
    QCOMPARE(packet.section(QStringLiteral("\r\n"), 2), DefaultPacket.section(QStringLiteral("\r\n"), 2));
}

void tst_PacketEditors::incompleteContentShowsWholeBytes()
{
    PacketPage page;
    // Eight whole bytes and a lone F give exactly one data line of eight bytes, with its trailing
    // blank and CRLF; the F is dropped.
    page.type(page.content, QStringLiteral("01 02 03 04 05 06 07 08 F"));
    QCOMPARE(page.expected->text().section(QStringLiteral("Data (D0-D31):\r\n"), 1),
             QStringLiteral("00000001 00000010 00000011 00000100 00000101 00000110 00000111 00001000 \r\n"));
}

void tst_PacketEditors::textsOutliveThePage()
{
    {
        // This page is destroyed at the closing brace, before the next page is built.
        PacketPage page;
        page.type(page.address, QStringLiteral("01 02 03 04 85"));
        page.type(page.content, QStringLiteral("FF"));
    }
    PacketPage next;
    QCOMPARE(next.address->text(), QStringLiteral("01 02 03 04 85"));
    // Only one byte was typed into the content editor; blanks are ignored because the editor may
    // insert them.
    QCOMPARE(next.content->text().remove(QLatin1Char(' ')), QStringLiteral("FF"));
    QCOMPARE(addressLine(next.expected->text()),
             QStringLiteral("Address (A4-A0): 10000101 00000100 00000011 00000010 00000001"));
}

void tst_PacketEditors::textsOutliveTheSession()
{
    // The directory and the file in it are removed when dir goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("corvo.ini"));
    {
        PacketPage page;
        page.type(page.address, QStringLiteral("a1 b2 c3 d4 e5"));
        auto settings = settingsFile(fileName);
        // Saved while the page still exists, so the file holds the texts just typed.
        TestWidget::saveSettings(settings.get());
    }
    // A new session starts from the file.
    TestWidget::resetPacketTexts();
    auto settings = settingsFile(fileName);
    TestWidget::loadSettings(settings.get());
    PacketPage page;
    // The editor shows the lower-case text in upper case, while the file keeps it as it was typed.
    QCOMPARE(page.address->text(), QStringLiteral("A1 B2 C3 D4 E5"));
    QCOMPARE(page.expected->text().section(QStringLiteral("\r\n"), 2), DefaultPacket.section(QStringLiteral("\r\n"), 2));

    // The file holds the texts as bytes, as the editor returned them.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    // QSettings writes a QByteArray value into an INI file in the @ByteArray(...) form; on failure
    // the whole file is printed.
    QVERIFY2(ini.contains("address=@ByteArray(a1 b2 c3 d4 e5)"), ini.constData());
}

void tst_PacketEditors::storedTextEndsAtZeroByte()
{
    QTemporaryDir dir;
    auto settings = settingsFile(dir.filePath(QStringLiteral("zero.ini")));
    // The explicit length of 20 keeps the zero byte at index 10 and the text after it in the
    // stored value.
    settings->setValue(QStringLiteral("TestWidget/address"), QByteArray("0102030405\0 trailing", 20));
    TestWidget::loadSettings(settings.get());
    QCOMPARE(TestWidget::addressText, QStringLiteral("0102030405"));
    // The content key was never written, so the content text keeps the default set by init.
    QCOMPARE(TestWidget::contentText, QLatin1String(DefaultContentText));
}

void tst_PacketEditors::loadDefaultsRestoresPacket()
{
    PacketPage page;
    page.type(page.address, QStringLiteral("01 02"));
    page.type(page.content, QString());
    // Both editors were changed first, one of them to empty, so the button must restore both the
    // editors and the expected packet.
    button(&page.page, QStringLiteral("&Load Defaults"))->click();
    QCOMPARE(page.address->text(), QStringLiteral("E3 B2 AA E5 53"));
    QCOMPARE(page.expected->text(), DefaultPacket);
    QCOMPARE(TestWidget::addressText, QStringLiteral("E3 B2 AA E5 53"));
    // Blanks are removed from the static text in place and the result is lower-cased, so it can be
    // compared with DefaultContentText.
    QCOMPARE(TestWidget::contentText.remove(QLatin1Char(' ')).toLower(), QLatin1String(DefaultContentText));
}

// QTEST_MAIN creates the QApplication that the pages need.
QTEST_MAIN(tst_PacketEditors)
#include "tst_packeteditors.moc"
