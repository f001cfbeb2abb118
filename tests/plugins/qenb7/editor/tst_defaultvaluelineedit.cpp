// The value entry: its input rule per presentation format, maximum length
// in bytes, label, tool tip, colour and validity signal, driven by typing.

#include "codegenerationhelper.h"
#include "defaultvaluelineedit.h"
#include "qenb7globals.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextStream>
#include <QtTest>

namespace {

// Rows of the format table.
enum FormatRow {
    // Each value is passed as the row argument of setValueFormat, so it has to equal that row's
    // index in the format table; the gaps are rows these tests never use.
    Boolean = 0,
    Uint8 = 3,
    Uint64 = 9,
    Uint128 = 10,
    Sint8 = 11,
    Sint64 = 17,
    Float32 = 19,
    Float64 = 20,
    Sfloat = 21,
    Utf8s = 24,
    Utf16s = 25,
    Struct = 26
};

// The entry's Base colour when its input is acceptable; any other state is expected to show
// QenB7Globals::warningColor instead.
const QColor white(255, 255, 255);

// Finds the line edit by its object name "entry". Callers dereference the result straight away, so
// every test relies on the widget naming its child that way.
QLineEdit *entryOf(DefaultValueLineEdit *edit)
{
    return edit->findChild<QLineEdit *>(QStringLiteral("entry"));
}

QColor entryColour(DefaultValueLineEdit *edit)
{
    // Reads the Active Base brush, which is where the widget shows validity; the other colour
    // groups are not checked.
    return entryOf(edit)->palette().brush(QPalette::Active, QPalette::Base).color();
}

// Types the text key by key; QTest::keyClicks takes ASCII only.
void type(QWidget *widget, const QString &text)
{
    // Sends one press and release per character, so the validator judges the text after each key,
    // as it would for a user typing.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // For non-ASCII characters the key code comes from the upper-case form, but the event
            // carries the character itself as text, which is what the line edit inserts. For
            // example, 'ä' is sent with key 0xC4 and text "ä".
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
        }
    }
}

// The plural suffix depends on the count: hexTip(1) ends "Maximum 1 byte" and hexTip(3) ends
// "Maximum 3 bytes".
QString hexTip(int bytes)
{
    return QStringLiteral("Enter a hexadecimal value. Without 0x first. Maximum %1 byte%2")
        .arg(bytes)
        .arg(bytes > 1 ? QStringLiteral("s") : QString());
}

} // namespace

class tst_DefaultValueLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void typedInput_data();
    void typedInput();
    void textSetPastTheRuleIsJudged_data();
    void textSetPastTheRuleIsJudged();
    void changedRuleKeepsAndRecoloursText();
    void labelBesideTheEntry();
    void floatsTakeTheGeneratorsFormat_data();
    void floatsTakeTheGeneratorsFormat();
};

// Each row gives the format row, whether the presentation format is used, the maximum length in
// bytes, the keys typed, the text left afterwards, whether it is acceptable, the label, the tool
// tip and the entry's own maxLength.
void tst_DefaultValueLineEdit::typedInput_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("usePresentationFormat");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("entryLength");

    // This is QLineEdit's default maxLength, so number formats leave the length uncapped and rely
    // on their validator alone.
    const int numberLength = 32767;
    const QString integerTip = QStringLiteral("Enter a ingteger. Range: %1 to %2");

    // Hexadecimal bytes without a presentation format, whatever the row.
    QTest::newRow("hex, 1 byte cut at 2 digits") << int(Sint8) << false << 1 << "a1f" << "a1" << true << "Hex"
                                                 << hexTip(1) << 2;
    // With the presentation format off, the row is ignored. The 'x' is refused and "012" stays
    // acceptable, so an odd digit count passes; 2 bytes allow 4 digits.
    QTest::newRow("hex, odd digit count") << int(Boolean) << false << 2 << "0x12" << "012" << true << "Hex"
                                          << hexTip(2) << 4;
    // The bar is dropped while mixed case is kept; 3 bytes allow 6 digits.
    QTest::newRow("hex, bar refused") << int(Boolean) << false << 3 << "ab|cD" << "abcD" << true << "Hex"
                                      << hexTip(3) << 6;
    // An empty hexadecimal value counts as acceptable.
    QTest::newRow("hex, empty") << int(Boolean) << false << 1 << "" << "" << true << "Hex" << hexTip(1) << 2;
    // Formats of kind "other" are hexadecimal too.
    QTest::newRow("uint128") << int(Uint128) << true << 16 << "ffg0" << "ff0" << true << "Hex" << hexTip(16) << 32;
    // Two bytes allow four digits, so the fifth key is lost to maxLength, not to the validator.
    QTest::newRow("SFLOAT") << int(Sfloat) << true << 2 << "12345" << "1234" << true << "Hex" << hexTip(2) << 4;
    QTest::newRow("struct") << int(Struct) << true << 1 << "x9" << "9" << true << "Hex" << hexTip(1) << 2;

    const QString booleanTip = QStringLiteral("Enter a boolean. false = 0, true=1");
    QTest::newRow("boolean 1") << int(Boolean) << true << 1 << "1" << "1" << true << "Boolean" << booleanTip
                               << numberLength;
    // Empty boolean text is acceptable, so refusing the '2' leaves a valid entry.
    QTest::newRow("boolean 2 refused") << int(Boolean) << true << 1 << "2" << "" << true << "Boolean" << booleanTip
                                       << numberLength;
    // The '1' is kept. The '0' would make 10, which lies outside 0 to 1, so it is refused.
    QTest::newRow("boolean 10 refused at 0") << int(Boolean) << true << 1 << "10" << "1" << true << "Boolean"
                                             << booleanTip << numberLength;

    // After "25", adding '6' would give 256, which is above 255, so that key is refused.
    QTest::newRow("uint8 256 refused at 6") << int(Uint8) << true << 1 << "256" << "25" << true << "Integer"
                                            << QStringLiteral("Enter a ingteger. Range: 0 to 255") << numberLength;
    // The range starts at 0, so the minus key is refused and only '1' remains.
    QTest::newRow("uint8 minus refused") << int(Uint8) << true << 1 << "-1" << "1" << true << "Integer"
                                         << QStringLiteral("Enter a ingteger. Range: 0 to 255") << numberLength;
    const QString uint64Tip = QStringLiteral("Enter a ingteger. Range: 0 to 18446744073709551615");
    // The validator has to cover the full unsigned 64-bit range, up to its largest value.
    QTest::newRow("uint64 largest") << int(Uint64) << true << 8 << "18446744073709551615"
                                    << "18446744073709551615" << true << "Integer" << uint64Tip << numberLength;
    // A 21st digit would pass the maximum, so it is refused even though maxLength would allow it.
    QTest::newRow("uint64 one digit beyond") << int(Uint64) << true << 8 << "184467440737095516150"
                                             << "18446744073709551615" << true << "Integer" << uint64Tip
                                             << numberLength;
    // The final '6' would exceed the maximum by one, leaving 19 digits.
    QTest::newRow("uint64 one more refused") << int(Uint64) << true << 8 << "18446744073709551616"
                                             << "1844674407370955161" << true << "Integer" << uint64Tip
                                             << numberLength;

    const QString sint8Tip = integerTip.arg(-128).arg(127);
    QTest::newRow("sint8 -128") << int(Sint8) << true << 1 << "-128" << "-128" << true << "Integer" << sint8Tip
                                << numberLength;
    QTest::newRow("sint8 127") << int(Sint8) << true << 1 << "127" << "127" << true << "Integer" << sint8Tip
                               << numberLength;
    QTest::newRow("sint8 128 refused at 8") << int(Sint8) << true << 1 << "128" << "12" << true << "Integer"
                                            << sint8Tip << numberLength;
    QTest::newRow("sint8 -129 refused at 9") << int(Sint8) << true << 1 << "-129" << "-12" << true << "Integer"
                                             << sint8Tip << numberLength;
    // A lone minus is kept but is not yet a number, so validity is false and the entry takes the
    // warning colour.
    QTest::newRow("sint8 lone minus is intermediate") << int(Sint8) << true << 1 << "-" << "-" << false
                                                      << "Integer" << sint8Tip << numberLength;
    QTest::newRow("sint64 full range") << int(Sint64) << true << 8 << "-9223372036854775808"
                                       << "-9223372036854775808" << true << "Integer"
                                       << integerTip.arg(QStringLiteral("-9223372036854775808"),
                                                         QStringLiteral("9223372036854775807"))
                                       << numberLength;

    QTest::newRow("float32") << int(Float32) << true << 4 << "-1.5e3" << "-1.5e3" << true << "Float"
                             << QStringLiteral("Enter a floating point number. Float32") << numberLength;
    // Unlike hexadecimal, boolean and string values, an empty float is intermediate rather than
    // acceptable.
    QTest::newRow("float64 empty is intermediate") << int(Float64) << true << 8 << "" << "" << false << "Float"
                                                   << QStringLiteral("Enter a floating point number. Float64")
                                                   << numberLength;
    QTest::newRow("float letters refused") << int(Float32) << true << 4 << "1x" << "1" << true << "Float"
                                           << QStringLiteral("Enter a floating point number. Float32")
                                           << numberLength;

    const QString utf8Tip = QStringLiteral("Enter a string, UTF8, maximum %1 byte%2");
    // For UTF-8 strings the entry's maxLength equals the byte count, and every character here
    // takes one byte.
    QTest::newRow("utf8s cut at the length") << int(Utf8s) << true << 4 << "abcdef" << "abcd" << true << "String"
                                             << utf8Tip.arg(4).arg("s") << 4;
    // Each of these takes two bytes in UTF-8: the third would need 6.
    QTest::newRow("utf8s counts UTF-8 bytes") << int(Utf8s) << true << 4 << QStringLiteral("\u00e4\u00e9\u00f6")
                                              << QStringLiteral("\u00e4\u00e9") << true << "String"
                                              << utf8Tip.arg(4).arg("s") << 4;
    // "abc" uses 3 bytes and 'ä' would bring the total to 5, so it is refused. The later 'd' still
    // fits into the fourth byte.
    QTest::newRow("utf8s two-byte character after three") << int(Utf8s) << true << 4
                                                           << QStringLiteral("abc\u00e4d") << "abcd" << true
                                                           << "String" << utf8Tip.arg(4).arg("s") << 4;
    // With one byte the tool tip has no plural suffix and the entry holds one character.
    QTest::newRow("utf8s empty") << int(Utf8s) << true << 1 << "" << "" << true << "String" << utf8Tip.arg(1).arg("")
                                 << 1;

    const QString utf16Tip = QStringLiteral("Enter a string, UTF16, maximum %1 byte%2");
    // UTF-16 takes two bytes per character, so 20 bytes give maxLength 10 and the keys after 'j'
    // are lost.
    QTest::newRow("utf16s 20 bytes, 10 characters") << int(Utf16s) << true << 20 << "abcdefghijkl" << "abcdefghij"
                                                     << true << "String" << utf16Tip.arg(20).arg("s") << 10;
    // One byte divided into two-byte characters rounds down to 0, so the entry takes nothing at
    // all.
    QTest::newRow("utf16s 1 byte, no character") << int(Utf16s) << true << 1 << "ab" << "" << true << "String"
                                                 << utf16Tip.arg(1).arg("") << 0;
}

void tst_DefaultValueLineEdit::typedInput()
{
    QFETCH(int, row);
    QFETCH(bool, usePresentationFormat);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    QFETCH(QString, label);
    QFETCH(QString, toolTip);
    QFETCH(int, entryLength);

    DefaultValueLineEdit edit;
    // The spy is connected before setValueFormat so that the emission it triggers is counted.
    QSignalSpy validity(&edit, &DefaultValueLineEdit::validDefaultValue);
    edit.setValueFormat(row, usePresentationFormat, maxLength);
    // Setting a format emits validity exactly once, before any typing.
    QCOMPARE(validity.count(), 1);

    // Keys go to the inner line edit, not the wrapper, so its validator and maxLength act on them.
    type(entryOf(&edit), typed);

    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.hasAcceptableInput(), acceptable);
    // Only the last emission is checked, because typing may emit once per key.
    QCOMPARE(validity.last().at(0).toBool(), acceptable);
    QCOMPARE(entryColour(&edit), acceptable ? white : QenB7Globals::warningColor);
    QCOMPARE(edit.label()->text(), label);
    QCOMPARE(entryOf(&edit)->toolTip(), toolTip);
    QCOMPARE(entryOf(&edit)->maxLength(), entryLength);
}

void tst_DefaultValueLineEdit::textSetPastTheRuleIsJudged_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("usePresentationFormat");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");

    // setText skips the validator, so the text is kept whole. The 'x' is what makes it
    // unacceptable.
    QTest::newRow("hex with 0x") << int(Boolean) << false << 4 << "0x12" << false;
    QTest::newRow("hex digits") << int(Boolean) << false << 4 << "C0FFEE" << true;
    QTest::newRow("uint8 out of range") << int(Uint8) << true << 1 << "300" << false;
    QTest::newRow("sint8 in range") << int(Sint8) << true << 1 << "-7" << true;
    // Three two-byte characters need 6 bytes, which is more than the 4 allowed.
    QTest::newRow("utf8s too many bytes") << int(Utf8s) << true << 4 << QStringLiteral("\u00e4\u00e4\u00e4") << false;
    // Together these take 3 bytes, which is within 4.
    QTest::newRow("utf8s fits") << int(Utf8s) << true << 4 << QStringLiteral("\u00e4b") << true;
    QTest::newRow("float word") << int(Float64) << true << 8 << "pi" << false;
}

void tst_DefaultValueLineEdit::textSetPastTheRuleIsJudged()
{
    QFETCH(int, row);
    QFETCH(bool, usePresentationFormat);
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(bool, acceptable);

    DefaultValueLineEdit edit;
    edit.setValueFormat(row, usePresentationFormat, maxLength);
    // Both spies are made after setValueFormat, so only emissions from setText are counted.
    QSignalSpy validity(&edit, &DefaultValueLineEdit::validDefaultValue);
    QSignalSpy texts(&edit, &DefaultValueLineEdit::textChanged);

    edit.setText(text);

    // Text that breaks the rule is stored unchanged; only its validity and colour reflect the
    // rule.
    QCOMPARE(edit.text(), text);
    // setText gives exactly one textChanged, carrying the new text, and exactly one validity
    // signal.
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.first().at(0).toString(), text);
    QCOMPARE(validity.count(), 1);
    QCOMPARE(validity.first().at(0).toBool(), acceptable);
    QCOMPARE(entryColour(&edit), acceptable ? white : QenB7Globals::warningColor);
}

void tst_DefaultValueLineEdit::changedRuleKeepsAndRecoloursText()
{
    DefaultValueLineEdit edit;
    // Three bytes allow six hexadecimal digits, so all of "abcdef" is typed in.
    edit.setValueFormat(Boolean, false, 3);
    type(entryOf(&edit), "abcdef");
    // The spy starts after typing, so only the emissions from format changes are seen.
    QSignalSpy validity(&edit, &DefaultValueLineEdit::validDefaultValue);

    // To a string of two bytes: cut, still acceptable.
    edit.setValueFormat(Utf8s, true, 2);
    // The stored text is cut to the new entry maxLength of 2.
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    QCOMPARE(validity.last().at(0).toBool(), true);
    QCOMPARE(entryColour(&edit), white);

    // To a float: kept, but not a number.
    edit.setValueFormat(Float32, true, 4);
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    QCOMPARE(validity.last().at(0).toBool(), false);
    QCOMPARE(entryColour(&edit), QenB7Globals::warningColor);

    // Back to hexadecimal bytes: acceptable again.
    edit.setValueFormat(Float32, false, 4);
    QCOMPARE(validity.last().at(0).toBool(), true);
    QCOMPARE(entryColour(&edit), white);
}

void tst_DefaultValueLineEdit::labelBesideTheEntry()
{
    DefaultValueLineEdit edit;
    // No rule and no label before the first format.
    QVERIFY(edit.label()->text().isEmpty());
    // The entry has no validator until setValueFormat is first called.
    QVERIFY(!entryOf(&edit)->validator());
    // The entry comes first in the layout and the label second, with zero margins.
    QCOMPARE(edit.layout()->indexOf(entryOf(&edit)), 0);
    QCOMPARE(edit.layout()->indexOf(edit.label()), 1);
    QCOMPARE(edit.layout()->contentsMargins(), QMargins());

    // The text property passes through to the entry.
    QVERIFY(edit.setProperty("text", QStringLiteral("12")));
    QCOMPARE(entryOf(&edit)->text(), QStringLiteral("12"));
    QCOMPARE(edit.property("text").toString(), QStringLiteral("12"));
}

void tst_DefaultValueLineEdit::floatsTakeTheGeneratorsFormat_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");

    // Both float rows get the same six cases; only the row name differs.
    for (const int row : {int(Float32), int(Float64)}) {
        const QByteArray format = row == Float32 ? "float32" : "float64";
        QTest::addRow("%s, point", format.constData()) << row << "1.5" << true;
        QTest::addRow("%s, exponent", format.constData()) << row << "-2.5e3" << true;
        QTest::addRow("%s, whole number", format.constData()) << row << "42" << true;
        // A comma is refused even though it is the decimal point of the locale set below.
        QTest::addRow("%s, comma", format.constData()) << row << "1,5" << false;
        QTest::addRow("%s, group separator", format.constData()) << row << "1,000.5" << false;
        QTest::addRow("%s, German groups", format.constData()) << row << "1.000,5" << false;
    }
}

// Profile files hold one number format whatever the user's locale, the
// one the generator reads: under a locale with a decimal comma the entry
// takes what the generator takes, and nothing else.
void tst_DefaultValueLineEdit::floatsTakeTheGeneratorsFormat()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, acceptable);

    // Holds the default locale from before the change, so it can be put back afterwards.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // QCOMPARE returns early on failure, and the guard still restores the locale, so later tests
    // do not run under German.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    // Confirms that the locale change took effect, so a comma really is the local decimal point
    // here.
    QCOMPARE(QLocale().decimalPoint(), QLatin1Char(','));

    DefaultValueLineEdit edit;
    edit.setValueFormat(row, true, 8);
    edit.setText(text);
    QCOMPARE(edit.hasAcceptableInput(), acceptable);
    QCOMPARE(entryColour(&edit), acceptable ? white : QenB7Globals::warningColor);

    QString log;
    QTextStream logStream(&log);
    CodeGenerationHelper generator(&logStream, {});
    // An eight-byte zeroed buffer matches the maximum length of 8 passed to setValueFormat.
    uchar bytes[8] = {};
    int length = 0;
    // A true result is read as a refusal, so the entry must accept exactly the texts the generator
    // converts.
    const bool refused = generator.valueToBytes(true, row, text, bytes, sizeof bytes, &length);
    QCOMPARE(!refused, acceptable);
}

// QTEST_MAIN supplies main. Including the moc output is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(tst_DefaultValueLineEdit)
#include "tst_defaultvaluelineedit.moc"
