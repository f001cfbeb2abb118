// The generator's conversions: hexadecimal and typed value texts into
// bytes, never past the buffer's capacity; 16-bit UUID texts; UUIDs into
// their setup form; and where a reported failure goes in each reporting
// mode.

#include "generatortestsupport.h"

#include <QLoggingCategory>

using namespace generatortest;

namespace {

// A helper on a log of its own.
struct Helper
{
    // Constructs the members in their declared order: log, then stream writing into log, then the
    // helper given the stream and the vendor bases, so everything the helper logs can be read back
    // from log.
    explicit Helper(const QList<BaseUUID *> &vendorBases = {})
        : stream(&log)
        , helper(&stream, vendorBases)
    {
        // Together with ShowBase on the next line, integers written to the stream come out in
        // hexadecimal with a 0x prefix, so 4 is logged as 0x4.
        stream.setIntegerBase(16);
        stream.setNumberFlags(QTextStream::ShowBase);
    }

    // Declared first because members are built in declaration order: stream takes the address of
    // log and helper takes the address of stream, so reordering these fields would hand out
    // pointers to members not yet built.
    QString log;
    QTextStream stream;
    CodeGenerationHelper helper;
};

// Fill byte for the space around what a converter may write; any byte still equal to it after the
// call was left untouched, so a write past the reported length or the capacity shows up as a
// mismatch.
const uchar canary = 0xEE;

// The tests run with the default debug channel closed; this opens it.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Filter for QLoggingCategory::installFilter: chains to the filter it replaced so other categories
// keep their settings, then turns debug output on for the category named "default" only.
void openDefaultDebug(QLoggingCategory *category)
{
    // Null when no filter was installed before this one, and a null function pointer must not be
    // called.
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

// Renders bytes as upper-case hexadecimal pairs split by spaces, so {0x0a, 0x1b} gives "0A 1B",
// the form the expected columns of the data tables use.
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}

} // namespace

class tst_CodeGenerationHelper : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void hexToBytes_data();
    void hexToBytes();
    void valueToBytes_data();
    void valueToBytes();
    void emptyTextLeavesLength();
    void uuid16FromText_data();
    void uuid16FromText();
    void setupUuid_data();
    void setupUuid();
    void reporting_data();
    void reporting();
    void reportWritesLogToDebugOutput();
};

// QtTest calls this after every test function, so whatever resetModel clears does not carry over
// into the next test.
void tst_CodeGenerationHelper::cleanup()
{
    resetModel();
}

// Digits are read in pairs; a lone last digit becomes a byte of its own ("0a1" gives 0A 01), a
// pair with any digit that is not hexadecimal becomes 00 ("zz12g" gives 00 12 00), and no more
// than capacity bytes are written.
void tst_CodeGenerationHelper::hexToBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << "" << 8 << QByteArray("");
    QTest::newRow("pairs") << "0a1B" << 8 << QByteArray("0A 1B");
    QTest::newRow("a last single digit") << "0a1" << 8 << QByteArray("0A 01");
    QTest::newRow("odd length") << "ABC" << 8 << QByteArray("AB 0C");
    QTest::newRow("not hexadecimal: that byte 0") << "zz12g" << 8 << QByteArray("00 12 00");
    QTest::newRow("half a pair not hexadecimal") << "1z" << 8 << QByteArray("00");
    QTest::newRow("cut at the capacity") << "0102030405" << 3 << QByteArray("01 02 03");
    // With capacity 0 nothing is written, even for valid text.
    QTest::newRow("no capacity") << "01" << 0 << QByteArray("");
}

void tst_CodeGenerationHelper::hexToBytes()
{
    QFETCH(QString, text);
    QFETCH(int, capacity);
    QFETCH(QByteArray, bytes);

    Helper h;
    // Four spare canary bytes past the capacity catch any write beyond it.
    QByteArray buffer(capacity + 4, char(canary));
    // Starts at -1, so a call that never sets length cannot pass for one that wrote no bytes.
    int length = -1;
    // The result is 0 in every row, including the rows with digits that are not hexadecimal: those
    // are turned into zero bytes and are not treated as errors.
    QCOMPARE(h.helper.hexToBytes(text, reinterpret_cast<uchar *>(buffer.data()), capacity, &length), 0);
    QCOMPARE(hex(buffer.left(length)), bytes);
    // Every byte from the reported length to the end, the four spare ones included, must still be
    // the canary.
    QCOMPARE(buffer.mid(length), QByteArray(buffer.size() - length, char(canary)));
    // The conversion logs nothing, even for digits that are not hexadecimal.
    QVERIFY(h.log.isEmpty());
}

void tst_CodeGenerationHelper::valueToBytes_data()
{
    QTest::addColumn<int>("formatCode"); // 0: no presentation format
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QByteArray>("bytes");

    // Integer rows expect little-endian bytes, each cut to its width: 300 is 0x012C, so uint16
    // gives 2C 01 and uint8 keeps only 2C; uint12 4095 (0xFFF) takes two bytes, FF 0F.
    QTest::newRow("no format: hexadecimal") << 0 << "0a1" << 8 << false << QByteArray("0A 01");
    QTest::newRow("no format: cut") << 0 << "0a0b0c0d" << 2 << false << QByteArray("0A 0B");
    QTest::newRow("boolean") << 1 << "1" << 8 << false << QByteArray("01");
    QTest::newRow("2bit") << 2 << "3" << 8 << false << QByteArray("03");
    QTest::newRow("uint8 300: upper bits dropped") << 4 << "300" << 8 << false << QByteArray("2C");
    QTest::newRow("uint12") << 5 << "4095" << 8 << false << QByteArray("FF 0F");
    QTest::newRow("uint16 300") << 6 << "300" << 8 << false << QByteArray("2C 01");
    QTest::newRow("uint24") << 7 << "65536" << 8 << false << QByteArray("00 00 01");
    QTest::newRow("uint48") << 9 << "1" << 8 << false << QByteArray("01 00 00 00 00 00");
    QTest::newRow("uint64 maximum") << 10 << "18446744073709551615" << 8 << false
                                    << QByteArray("FF FF FF FF FF FF FF FF");
    // 16909060 is 0x01020304; its little-endian bytes are 04 03 02 01, and a capacity of 2 keeps
    // 04 03.
    QTest::newRow("uint32 cut at the capacity") << 8 << "16909060" << 2 << false << QByteArray("04 03");
    // Unsigned formats accept only decimal digits: a sign, a 0x prefix or letters make the call
    // fail and write nothing.
    QTest::newRow("unsigned: negative") << 6 << "-1" << 8 << true << QByteArray("");
    QTest::newRow("unsigned: hexadecimal text") << 6 << "0x10" << 8 << true << QByteArray("");
    QTest::newRow("unsigned: not a number") << 4 << "abc" << 8 << true << QByteArray("");
    QTest::newRow("sint8 -1") << 12 << "-1" << 8 << false << QByteArray("FF");
    QTest::newRow("sint16 -2") << 14 << "-2" << 8 << false << QByteArray("FE FF");
    QTest::newRow("sint64 minimum") << 18 << "-9223372036854775808" << 8 << false
                                    << QByteArray("00 00 00 00 00 00 00 80");
    QTest::newRow("signed: not a number") << 16 << "1.5" << 8 << true << QByteArray("");
    // IEEE 754 single precision: 1.5 is 0x3FC00000, written little-endian as 00 00 C0 3F; the
    // float64 row below follows the same rule for -2.
    QTest::newRow("float32 1.5") << 20 << "1.5" << 8 << false << QByteArray("00 00 C0 3F");
    QTest::newRow("float32 not a number") << 20 << "abc" << 8 << true << QByteArray("");
    QTest::newRow("float64 -2") << 21 << "-2" << 8 << false << QByteArray("00 00 00 00 00 00 00 C0");
    // Strings go out as their UTF-8 bytes ("€" is E2 82 AC) or as little-endian UTF-16 units
    // (U+20AC becomes AC 20), cut at the capacity even in the middle of a unit.
    QTest::newRow("utf8s, non-ASCII") << 25 << QString::fromUtf8("a€") << 8 << false << QByteArray("61 E2 82 AC");
    QTest::newRow("utf8s cut at the capacity") << 25 << "Corvo Studio" << 5 << false << QByteArray("43 6F 72 76 6F");
    QTest::newRow("utf16s, little-endian units") << 26 << QString::fromUtf8("A€") << 8 << false
                                                 << QByteArray("41 00 AC 20");
    QTest::newRow("utf16s cut at the capacity") << 26 << "ABC" << 3 << false << QByteArray("41 00 42");
    // For the uint128, SFLOAT and struct rows the text is read as hexadecimal, the same reading as
    // with no format.
    QTest::newRow("uint128: hexadecimal") << 11 << "0102" << 16 << false << QByteArray("01 02");
    QTest::newRow("SFLOAT: hexadecimal") << 22 << "ff07" << 2 << false << QByteArray("FF 07");
    QTest::newRow("struct: hexadecimal, cut") << 27 << "010203" << 2 << false << QByteArray("01 02");
}

void tst_CodeGenerationHelper::valueToBytes()
{
    QFETCH(int, formatCode);
    QFETCH(QString, text);
    QFETCH(int, capacity);
    QFETCH(bool, fails);
    QFETCH(QByteArray, bytes);

    Helper h;
    // Eight spare canary bytes, the width of the widest integer and float formats, so a value
    // written whole regardless of a smaller capacity would land on them.
    QByteArray buffer(capacity + 8, char(canary));
    int length = 0;
    // Row code 0 has no format index of its own, so the flag goes false and the index of code 1
    // fills the parameter; the return value is true on failure, which is what the fails column
    // holds.
    QCOMPARE(h.helper.valueToBytes(formatCode != 0, formatIndexOf(formatCode == 0 ? 1 : formatCode), text,
                                   buffer.data(), capacity, &length),
             fails);
    QCOMPARE(hex(buffer.left(length)), bytes);
    // Nothing past the capacity, and nothing past the value.
    QCOMPARE(buffer.mid(length), QByteArray(buffer.size() - length, char(canary)));
}

void tst_CodeGenerationHelper::emptyTextLeavesLength()
{
    Helper h;
    uchar buffer[4] = {canary, canary, canary, canary};
    int length = 3;
    // Empty text is not a failure, yet it leaves length at the caller's 3 instead of setting it,
    // and writes no byte.
    QVERIFY(!h.helper.valueToBytes(true, formatIndexOf(Uint16), QString(), buffer, 4, &length));
    QCOMPARE(length, 3);
    QCOMPARE(buffer[0], canary);
}

void tst_CodeGenerationHelper::uuid16FromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("reported");

    // Text is read as hexadecimal; empty text gives 0 without a report, while text that is not
    // hexadecimal or needs more than 16 bits ("12345" is beyond 0xFFFF) gives 0 and is reported.
    QTest::newRow("2a37") << "2a37" << 0x2A37 << false;
    QTest::newRow("upper case") << "FFFF" << 0xFFFF << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("zz") << "zz" << 0 << true;
    QTest::newRow("more than 16 bits") << "12345" << 0 << true;
}

void tst_CodeGenerationHelper::uuid16FromText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, reported);

    Helper h;
    // Collects the messages the helper reports while it is alive; it is built after Helper and
    // before the call under test.
    RecordingReporter reporter;
    QCOMPARE(h.helper.uuid16FromText(text), value);
    QCOMPARE(reporter.messages(), reported ? QStringList{"Failed to convert a uuid."} : QStringList());
    // A reported failure also writes one line to the helper's own log, carrying the text as given;
    // the expected line must match it character for character.
    QCOMPARE(h.log, reported ? "Conversion off uuid: " + text + "failed\n" : QString());
}

void tst_CodeGenerationHelper::setupUuid_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("base"); // 0 Bluetooth, 1 or 2 the vendor list's entries, 3 a base outside it
    QTest::addColumn<quint32>("setupForm");
    QTest::addColumn<bool>("reported");

    // The expected value carries the 16-bit UUID in the upper half and a base number in the lower:
    // 0x2A37 << 16 | 1 is 0x2A370001 for the Bluetooth base, and the vendor entries get 2 and 3 in
    // list order.
    QTest::newRow("Bluetooth base") << int(G::QenB7_Dx) << 0 << quint32(0x2A370001) << false;
    QTest::newRow("first vendor base") << int(G::QenB7_Dx) << 1 << quint32(0x2A370002) << false;
    QTest::newRow("second vendor base") << int(G::QenB7_Dx) << 2 << quint32(0x2A370003) << false;
    // A base missing from the helper's vendor list falls back to number 1 and is not reported.
    QTest::newRow("base the profile does not use") << int(G::QenB7_Dx) << 3 << quint32(0x2A370001) << false;
    // On revision B a vendor base is reported as unsupported, yet the value still carries its list
    // number.
    QTest::newRow("vendor base on revision B") << int(G::QenB7_Bx) << 2 << quint32(0x2A370003) << true;
    QTest::newRow("Bluetooth base on revision B") << int(G::QenB7_Bx) << 0 << quint32(0x2A370001) << false;
}

void tst_CodeGenerationHelper::setupUuid()
{
    QFETCH(int, device);
    QFETCH(int, base);
    QFETCH(quint32, setupForm);
    QFETCH(bool, reported);

    newProfile(device);
    // newProfile has to come first so the vendor bases are added to the profile just created.
    const QList<BaseUUID *> vendors = {addVendorBase("First", "11111111111111111111111111111111"),
                                       addVendorBase("Second", "22222222222222222222222222222222")};
    // Added to the profile but left out of the list given to the helper, for the row whose base is
    // outside it.
    BaseUUID *unused = addVendorBase("Unused", "33333333333333333333333333333333");
    Helper h(vendors);
    RecordingReporter reporter;
    // Ordered so that the base column indexes it directly.
    const QList<BaseUUID *> bases = {nullptr, vendors.at(0), vendors.at(1), unused};
    QCOMPARE(h.helper.setupUuid(uuid("2a37", bases.at(base))), setupForm);
    QCOMPARE(reporter.messages(),
             reported ? QStringList{"128 bit uuid not supported with selected device"} : QStringList());
}

void tst_CodeGenerationHelper::reporting_data()
{
    QTest::addColumn<int>("reporting");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("toReporter");
    QTest::addColumn<bool>("toStandardError");

    using R = CodeGenerationHelper::Reporting;
    // Reporter mode sends the failure, with the log, to the installed reporter, or to standard
    // error when none is installed; StandardError mode goes to standard error even with a
    // reporter; Silent mode sends it nowhere.
    QTest::newRow("reporter") << int(R::Reporter) << true << true << false;
    QTest::newRow("no reporter installed") << int(R::Reporter) << false << false << true;
    QTest::newRow("quiet generation") << int(R::StandardError) << true << false << true;
    QTest::newRow("estimate") << int(R::Silent) << true << false << false;
}

void tst_CodeGenerationHelper::reporting()
{
    QFETCH(int, reporting);
    QFETCH(bool, installed);
    QFETCH(bool, toReporter);
    QFETCH(bool, toStandardError);

    Helper h;
    // Written before the report so there is a log for the failure to carry; it must arrive
    // unchanged with the failure or after the message on standard error.
    h.stream << "first line" << Qt::endl << "second line" << Qt::endl;
    h.helper.setReporting(CodeGenerationHelper::Reporting(reporting));
    RecordingReporter reporter;
    // Removes the current reporter after the recorder is built, for the row that tests the path
    // without one.
    if (!installed)
        CodeGenerationReporter::install(nullptr);

    // Built just before the report so it captures only what reportError writes.
    StandardErrorCatcher catcher;
    h.helper.reportError("Something failed");
    const QString error = catcher.text();

    QCOMPARE(reporter.failures.size(), toReporter ? 1 : 0);
    if (toReporter) {
        QCOMPARE(reporter.failures.first().headline, "Generation of source files failed");
        QCOMPARE(reporter.failures.first().message, "Something failed");
        QCOMPARE(reporter.failures.first().log, "first line\nsecond line\n");
    }
    // On standard error the message follows "ERROR: " on a line of its own, then comes the log as
    // written.
    QCOMPARE(error, toStandardError ? "ERROR: Something failed\nfirst line\nsecond line\n" : QString());
    // The message itself is not logged.
    QCOMPARE(h.log, "first line\nsecond line\n");
}

void tst_CodeGenerationHelper::reportWritesLogToDebugOutput()
{
    // The returned filter is kept both for openDefaultDebug to chain to and to be put back at the
    // end.
    previousFilter = QLoggingCategory::installFilter(openDefaultDebug);
    Helper h;
    h.stream << "logged" << Qt::endl;
    // In quiet mode a report writes the log to the debug output; isQuiet reads back the setting
    // just made.
    h.helper.setQuiet(true);
    QVERIFY(h.helper.isQuiet());
    // Makes the test fail unless exactly this debug message is emitted, and keeps it out of the
    // test output.
    QTest::ignoreMessage(QtDebugMsg, "logged\n");
    h.helper.reportError("Quietly");
    // Puts the earlier filter back so later tests run with the default debug channel closed again.
    QLoggingCategory::installFilter(previousFilter);
}

QTEST_GUILESS_MAIN(tst_CodeGenerationHelper)
#include "tst_codegenerationhelper.moc"
