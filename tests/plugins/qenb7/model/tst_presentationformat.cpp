// The table of Bluetooth format types and the presentation format's
// attributes.
#include "characteristic.h"
#include "modeltestsupport.h"
#include "presentationformat.h"

#include <QtTest>

using namespace modeltest;

namespace {

// Serializes the format as attributes on an empty Descriptor element, so the tests compare the
// exact text the writer produces, including attribute order.
QByteArray descriptorElement(const PresentationFormat &format)
{
    return written([&](QXmlStreamWriter *writer) {
        writer->writeEmptyElement(QStringLiteral("Descriptor"));
        format.writeToXML(writer);
    });
}

// Positions a reader at the element and hands only its attribute list to readFromXML, so each test
// controls exactly which attributes are present.
void readAttributes(PresentationFormat *format, const QByteArray &element)
{
    format->readFromXML(readerAt(element)->attributes());
}

} // namespace

class TestPresentationFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatTypes_data();
    void formatTypes();
    void closingRow();
    void newFormatWritesItsDefaults();
    void formatAttribute_data();
    void formatAttribute();
    void absentAttributesReadAsEmpty();
    void negativeExponentRoundTrip();
    void indexOutsideTheTable();
};

// One row per table entry in code order, so each row's code is one more than its table index,
// which formatTypes relies on.
void TestPresentationFormat::formatTypes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("exponentAllowed");
    QTest::addColumn<bool>("variableLength");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cType");
    QTest::addColumn<bool>("asBuffer");
    QTest::addColumn<int>("bytes"); // maximum data length of a characteristic using it; -1 variable

    // Short names keep the 27 rows aligned as columns.
    const bool y = true, n = false;
    // Each row is tagged with the type name, so a failing row names the format.
    auto row = [](int code, const char *name, const char *description, bool exponent, bool variable, int bits,
                  int kind, const char *cType, bool buffer, int bytes) {
        QTest::newRow(name) << code << name << description << exponent << variable << bits << kind << cType
                            << buffer << bytes;
    };
    row(1, "boolean", "unsigned 1-bit; 0 = false, 1 = true", n, n, 1, 0, "bool", n, 1);
    row(2, "2bit", "unsigned 2-bit integer", n, n, 2, 0, "uint8_t", n, 1);
    row(3, "nibble", "unsigned 4-bit integer", n, n, 4, 0, "uint8_t", n, 1);
    row(4, "uint8", "unsigned 8-bit integer", y, n, 8, 0, "uint8_t", n, 1);
    row(5, "uint12", "unsigned 12-bit integer", y, n, 12, 0, "uint16_t", n, 2);
    row(6, "uint16", "unsigned 16-bit integer", y, n, 16, 0, "uint16_t", n, 2);
    row(7, "uint24", "unsigned 24-bit integer", y, n, 24, 0, "uint32_t", n, 3);
    row(8, "uint32", "unsigned 32-bit integer", y, n, 32, 0, "uint32_t", n, 4);
    row(9, "uint48", "unsigned 48-bit integer", y, n, 48, 0, "", y, 6);
    row(10, "uint64", "unsigned 64-bit integer", y, n, 64, 0, "", y, 8);
    row(11, "uint128", "unsigned 128-bit integer", y, n, 128, 4, "", y, 16);
    row(12, "sint8", "signed 8-bit integer", y, n, 8, 1, "int8_t", n, 1);
    row(13, "sint12", "signed 12-bit integer", y, n, 12, 1, "int16_t", n, 2);
    row(14, "sint16", "signed 16-bit integer", y, n, 16, 1, "int16_t", n, 2);
    row(15, "sint24", "signed 24-bit integer", y, n, 24, 1, "int32_t", n, 3);
    row(16, "sint32", "signed 32-bit integer", y, n, 32, 1, "int32_t", n, 4);
    row(17, "sint48", "signed 48-bit integer", y, n, 48, 1, "", y, 6);
    row(18, "sint64", "signed 64-bit integer", y, n, 64, 1, "", y, 8);
    row(19, "sint128", "signed 128-bit integer", y, n, 128, 4, "", y, 16);
    row(20, "float32", "IEEE-754 32-bit floating point", n, n, 32, 2, "", y, 4);
    row(21, "float64", "IEEE-754 64-bit floating point", n, n, 64, 2, "", y, 8);
    row(22, "SFLOAT", "IEEE-11073 16-bit SFLOAT", n, n, 16, 4, "", y, 2);
    row(23, "FLOAT", "IEEE-11073 32-bit FLOAT", n, n, 32, 4, "", y, 4);
    row(24, "duint16", "IEEE-20601 format", n, n, 16, 4, "", y, 2);
    // The string and struct rows are variable length with 0 bits and -1 bytes, so a characteristic
    // using them keeps its own stored maximum length.
    row(25, "utf8s", "UTF-8 string", n, y, 0, 3, "", n, -1);
    row(26, "utf16s", "UTF-16 string", n, y, 0, 3, "", n, -1);
    row(27, "struct", "Opaque structure", n, y, 0, 4, "", n, -1);
}

void TestPresentationFormat::formatTypes()
{
    QFETCH(int, code);
    QFETCH(int, bytes);
    // Codes start at 1 and indices at 0: code 6 (uint16) is index 5.
    const int index = code - 1;
    const PresentationFormatType &type = presentationFormatTypes[index];
    QCOMPARE(int(type.code), code);
    QTEST(QString::fromLatin1(type.name), "name");
    QTEST(QString::fromLatin1(type.description), "description");
    QTEST(type.exponentAllowed, "exponentAllowed");
    QTEST(type.variableLength, "variableLength");
    QTEST(type.bits, "bits");
    QTEST(type.kind, "kind");
    QTEST(QString::fromLatin1(type.cType), "cType");
    QTEST(type.asBuffer, "asBuffer");

    // Selected by its code, the row gives the format index, the code back,
    // and the size of a characteristic's value.
    PresentationFormat format;
    format.setFormatCode(code);
    QCOMPARE(format.format(), index);
    QCOMPARE(int(format.formatCode()), code);
    // A fixed size is expected exactly for the rows with a positive byte count, which rules out
    // codes 25 to 27.
    QCOMPARE(format.hasFixedSize(), bytes > 0);

    Characteristic characteristic(false);
    // The stored length 20 is returned only for variable formats: uint24 gives 3, utf8s gives 20.
    characteristic.storedMaxDataLength = 20;
    characteristic.setUsePresentationFormat(true);
    characteristic.presentationFormat->setFormat(index);
    QCOMPARE(characteristic.maxDataLength(), bytes > 0 ? bytes : 20);
}

void TestPresentationFormat::closingRow()
{
    // The count covers the 27 real types; index 27 is a closing entry with code 0 that
    // out-of-range lookups fall back to.
    QCOMPARE(presentationFormatTypeCount, 27);
    QCOMPARE(int(presentationFormatTypes[27].code), 0);
}

void TestPresentationFormat::newFormatWritesItsDefaults()
{
    const PresentationFormat format;
    // Index 0 is boolean, so the new format writes Format="1"; the description goes out as the
    // Value attribute.
    QCOMPARE(format.format(), 0);
    QCOMPARE(descriptorElement(format),
             QByteArray("<Descriptor Value=\"0000\" Exponent=\"0\" Format=\"1\" NameSpace=\"01\" Unit=\"0000\"/>"));
}

void TestPresentationFormat::formatAttribute_data()
{
    // The attribute is read as a code: 1 to 27 select index code - 1, and anything else leaves the
    // index as it was.
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("indexBefore");
    QTest::addColumn<int>("index");

    QTest::newRow("27 is struct") << "27" << 5 << 26;
    QTest::newRow("1 is boolean") << "1" << 5 << 0;
    QTest::newRow("4 is uint8") << "4" << 0 << 3;
    QTest::newRow("0 keeps the format") << "0" << 5 << 5;
    QTest::newRow("28 keeps the format") << "28" << 5 << 5;
    QTest::newRow("negative keeps the format") << "-4" << 5 << 5;
    QTest::newRow("not a number keeps the format") << "uint8" << 5 << 5;
    QTest::newRow("not a number on a new format") << "x" << 0 << 0;
}

void TestPresentationFormat::formatAttribute()
{
    QFETCH(QString, format);
    QFETCH(int, indexBefore);
    PresentationFormat presentationFormat;
    // Setting a known index first lets a rejected attribute be seen to keep it.
    presentationFormat.setFormat(indexBefore);
    readAttributes(&presentationFormat, "<Descriptor Format=\"" + format.toUtf8() + "\"/>");
    QTEST(presentationFormat.format(), "index");
}

void TestPresentationFormat::absentAttributesReadAsEmpty()
{
    PresentationFormat format;
    format.setFormat(6);
    format.setExponent(2);
    readAttributes(&format, "<Descriptor/>");
    // An absent exponent reads as 0 while an absent format keeps index 6, and the text fields
    // become empty rather than the "01" and "0000" a new format writes.
    QCOMPARE(format.exponent(), 0);
    QCOMPARE(format.format(), 6);
    QCOMPARE(format.description(), QString());
    QCOMPARE(format.nameSpace(), QString());
    QCOMPARE(format.unit(), QString());
}

void TestPresentationFormat::negativeExponentRoundTrip()
{
    PresentationFormat format;
    format.setExponent(-3);
    format.setFormat(15);
    format.setUnit(QStringLiteral("2728"));
    format.setNameSpace(QStringLiteral("02"));
    format.setDescription(QStringLiteral("0106"));
    // Index 15 is written as Format="16" (sint24), and the exponent keeps its minus sign.
    const QByteArray element = descriptorElement(format);
    QCOMPARE(element, QByteArray("<Descriptor Value=\"0106\" Exponent=\"-3\" Format=\"16\" NameSpace=\"02\" "
                                 "Unit=\"2728\"/>"));

    PresentationFormat back;
    readAttributes(&back, element);
    QCOMPARE(back.exponent(), -3);
    QCOMPARE(back.format(), 15);
    QCOMPARE(back.unit(), QStringLiteral("2728"));
    QCOMPARE(back.nameSpace(), QStringLiteral("02"));
    QCOMPARE(back.description(), QStringLiteral("0106"));
}

// The setter takes an index unchecked; what depends on the row then reads
// the closing row instead of memory past the table.
void TestPresentationFormat::indexOutsideTheTable()
{
    // 27 is the closing entry itself, while 100 and -1 lie beyond either end; each should give
    // code 0 and no fixed size, so the characteristic keeps its stored 9.
    for (int index : {27, 100, -1}) {
        PresentationFormat format;
        format.setFormat(index);
        QCOMPARE(int(format.formatCode()), 0);
        QVERIFY(!format.hasFixedSize());

        Characteristic characteristic(false);
        characteristic.storedMaxDataLength = 9;
        characteristic.setUsePresentationFormat(true);
        characteristic.presentationFormat->setFormat(index);
        QCOMPARE(characteristic.maxDataLength(), 9);
    }
}

QTEST_GUILESS_MAIN(TestPresentationFormat)
#include "tst_presentationformat.moc"
