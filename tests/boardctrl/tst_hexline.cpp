/*
 * Tests HexLine, which holds one Intel HEX record: it parses text or raw bytes into record type,
 * address and content, checks the checksum and the declared length, and prints the record back.
 * Table rows feed lines to parseLine() and compare every getter, toString() and the exact debug
 * messages that DebugCapture collects. The other tests build records through the setters and check
 * checksums, the address offset, copying and assignment, the hex conversion helpers, and that a
 * new parse drops the record that was held before.
 */
#include "hexline.h"

#include <QtTest>

// Collects the debug diagnostics of the code under test, so that a test can
// compare them exactly, none missing and none extra.
class DebugCapture
{
public:
    // The shared list is cleared before the handler goes in, so each capture starts empty; the
    // handler that was installed before is kept so that the destructor can put it back.
    DebugCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    // Restoring the earlier handler ends the capture, so messages after this point reach the
    // normal test log again.
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return s_messages; }

private:
    // Type and context are ignored, so warnings would be collected just like debug messages; only
    // the text is compared.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text) { s_messages << text; }
    // Static because Qt calls the handler as a plain function with no object, which means only one
    // capture at a time gets the messages.
    static QStringList s_messages;
    QtMessageHandler m_previous;
};
QStringList DebugCapture::s_messages;

class tst_HexLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseRawRecord();
    void checksumAndText_data();
    void checksumAndText();
    void addressOffset();
    void copies();
    void conversions();
    void reparseClearsPreviousRecord();
};

// Each row gives a line and the state parseLine() must leave: validity, type, address, content,
// the diagnostics in their order, and what toString() prints afterwards.
void tst_HexLine::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("diagnostics");
    QTest::addColumn<QString>("printed");

    // Count 00, address 0000, type 01: the bytes add up to 0x01, so the checksum is its two's
    // complement, 0xFF.
    QTest::newRow("end of file") << ":00000001FF" << true << int(HexLine::END_OF_FILE_RECORD) << 0u
                                 << QByteArray() << QStringList() << ":00000001FF";
    QTest::newRow("data record") << ":10010000214601360121470136007EFE09D2190140" << true
                                 << int(HexLine::DATA_RECORD) << 0x0100u
                                 << QByteArray::fromHex("214601360121470136007EFE09D21901") << QStringList()
                                 << ":10010000214601360121470136007EFE09D2190140";
    // Lower-case digits are accepted on input, but toString() always prints them in upper case.
    QTest::newRow("lower case digits") << ":0300300002337a1e" << true << int(HexLine::DATA_RECORD) << 0x0030u
                                       << QByteArray::fromHex("02337a") << QStringList() << ":0300300002337A1E";
    QTest::newRow("carriage return after checksum ignored")
        << ":0300300002337A1E\r" << true << int(HexLine::DATA_RECORD) << 0x0030u << QByteArray::fromHex("02337a")
        << QStringList() << ":0300300002337A1E";
    QTest::newRow("extended linear address") << ":020000040001F9" << true
                                             << int(HexLine::EXTENDED_LINEAR_ADDRESS_RECORD) << 0u
                                             << QByteArray::fromHex("0001") << QStringList() << ":020000040001F9";
    QTest::newRow("start linear address") << ":04000005000000CD2A" << true
                                          << int(HexLine::START_LINEAR_ADDRESS_RECORD) << 0u
                                          << QByteArray::fromHex("000000CD") << QStringList()
                                          << ":04000005000000CD2A";

    // A line without a leading colon leaves an unknown record, which prints with type byte FF and
    // checksum 01, the two's complement of 0xFF.
    QTest::newRow("leading blank") << " :00000001FF" << false << int(HexLine::UNKNOWN_RECORD) << 0u << QByteArray()
                                   << QStringList{"Doesn't start with :"} << ":000000FF01";
    QTest::newRow("empty line") << "" << false << int(HexLine::UNKNOWN_RECORD) << 0u << QByteArray()
                                << QStringList{"Doesn't start with :"} << ":000000FF01";
    // The CRC message gives the checksum that was read first and the one that was computed second.
    QTest::newRow("last byte changed") << ":00000001FE" << false << int(HexLine::END_OF_FILE_RECORD) << 0u
                                       << QByteArray() << QStringList{"Invalid CRC 0xfe 0xff"} << ":00000001FF";
    // Only two data bytes follow the count of 3, and no checksum digits remain, so 0x0 is read.
    // The computed checksum uses the bytes that were really found: 02+00+30+00+02+1E = 0x52,
    // giving 0xAE, and the record prints with count 02.
    QTest::newRow("data shorter than count")
        << ":03003000021E" << false << int(HexLine::DATA_RECORD) << 0x0030u << QByteArray::fromHex("021e")
        << QStringList{"Invalid CRC 0x0 0xae", "Wrong length 0x3 0x2"} << ":02003000021EAE";
    // The digits "FG" are not hex, so the checksum is read as 0, not as a partial value.
    QTest::newRow("checksum not hex") << ":00000001FG" << false << int(HexLine::END_OF_FILE_RECORD) << 0u
                                      << QByteArray() << QStringList{"Invalid CRC 0x0 0xff"} << ":00000001FF";
    // The computed checksum 0x1 belongs to the record as it is printed, with its unknown type FF,
    // and not to the type 06 that was read.
    QTest::newRow("record type 06") << ":00000006FA" << false << int(HexLine::UNKNOWN_RECORD) << 0u << QByteArray()
                                    << QStringList{"Invalid CRC 0xfa 0x1", "Unknown record"} << ":000000FF01";
    // With all three faults present, the messages come in this order: checksum, length, record
    // type.
    QTest::newRow("all three faults") << ":01000006" << false << int(HexLine::UNKNOWN_RECORD) << 0u << QByteArray()
                                      << QStringList{"Invalid CRC 0x0 0x1", "Wrong length 0x1 0x0", "Unknown record"}
                                      << ":000000FF01";
}

void tst_HexLine::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(int, type);
    QFETCH(uint, address);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, diagnostics);
    QFETCH(QString, printed);

    // The capture lives in its own scope so that the earlier handler is back in place before any
    // comparison runs.
    HexLine record;
    QStringList messages;
    {
        DebugCapture capture;
        record.parseLine(line);
        messages = capture.messages();
    }
    QCOMPARE(record.isValid(), valid);
    QCOMPARE(int(record.getRecordType()), type);
    QCOMPARE(record.getStartAddress(), address);
    QCOMPARE(record.getContent(), content);
    // getLength() reports the bytes actually held, not the declared count, as the "data shorter
    // than count" row shows.
    QCOMPARE(record.getLength(), content.size());
    QCOMPARE(messages, diagnostics);
    QCOMPARE(record.toString(), printed);
}

void tst_HexLine::parseRawRecord()
{
    HexLine record;
    // The byte-array overload takes the record fields as raw bytes, with no colon, and the last
    // byte is the checksum.
    record.parseLine(QByteArray::fromHex("0300300002337a1e"));
    QVERIFY(record.isValid());
    QCOMPARE(record.getStartAddress(), 0x0030u);
    QCOMPARE(record.getContent(), QByteArray::fromHex("02337a"));
    QCOMPARE(record.toString(), QStringLiteral(":0300300002337A1E"));
    // Raw bytes without checksum, the absolute address in place.
    QCOMPARE(record.toByteArray(), QByteArray::fromHex("0300300002337a"));

    // ignoreMessage() makes the test fail unless this exact message appears; 0x1e is the correct
    // checksum and 0x1f is the one supplied.
    QTest::ignoreMessage(QtDebugMsg, "Invalid CRC 0x1f 0x1e");
    record.parseLine(QByteArray::fromHex("0300300002337a1f"));
    QVERIFY(!record.isValid());
}

void tst_HexLine::checksumAndText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");

    QTest::newRow("end of file") << int(HexLine::END_OF_FILE_RECORD) << 0u << QByteArray() << ":00000001FF";
    // Both address bytes enter the sum: 01+AB+CD+00+FF = 0x278, whose low byte 0x78 gives the
    // checksum 0x88.
    QTest::newRow("address high bits") << int(HexLine::DATA_RECORD) << 0xABCDu << QByteArray::fromHex("ff")
                                       << ":01ABCD00FF88";
    // 01+FF = 0x100, whose low byte is 0, so the checksum is 00 and not 0x100.
    QTest::newRow("checksum zero") << int(HexLine::DATA_RECORD) << 0x0000u << QByteArray::fromHex("ff")
                                       << ":01000000FF00";
}

void tst_HexLine::checksumAndText()
{
    QFETCH(int, type);
    QFETCH(uint, address);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);

    HexLine record;
    record.setRecordType(HexLine::RecordType(type));
    record.setStartAddress(address);
    record.setContent(content);
    QCOMPARE(record.toString(), text);
    // The last two characters of the text are the checksum, and calculateCRC() must return the
    // same value.
    QCOMPARE(record.calculateCRC(), quint8(record.getByteFromString(text.right(2))));

    HexLine parsed;
    parsed.parseLine(text);
    QVERIFY(parsed.isValid());
}

void tst_HexLine::addressOffset()
{
    HexLine record;
    record.parseLine(QStringLiteral(":020100001234B7"));
    QVERIFY(record.isValid());
    const QString text = record.toString();
    const quint8 crc = record.calculateCRC();

    // The offset is added to the record's 16-bit address, 0x100, so the absolute start becomes
    // 0x10100; the text and the checksum still use the 16-bit field.
    record.setAddressOffset(0x10000);
    QCOMPARE(record.getStartAddress(), 0x10100u);
    QCOMPARE(record.getAddressOffset(), 0x10000u);
    QCOMPARE(record.toString(), text);
    QCOMPARE(record.calculateCRC(), crc);
    // The raw form carries the absolute address.
    QCOMPARE(record.toByteArray(), QByteArray::fromHex("020100001234"));

    // Setting a start address clears the offset, so the value given becomes the whole address.
    record.setStartAddress(0x0200);
    QCOMPARE(record.getAddressOffset(), 0u);
    QCOMPARE(record.getStartAddress(), 0x0200u);
}

void tst_HexLine::copies()
{
    QObject owner;
    // The record gets a parent, so the tests below can check which copy operations take that
    // parent over.
    HexLine source(&owner);
    source.parseLine(QStringLiteral(":020100001234B7"));
    source.setAddressOffset(0x20000);

    // The copy constructor keeps the source's parent as well as its address, offset and content.
    HexLine copy(source);
    QCOMPARE(copy.parent(), &owner);
    QCOMPARE(copy.getStartAddress(), 0x20100u);
    QCOMPARE(copy.getContent(), source.getContent());
    QVERIFY(copy.isValid());

    HexLine assigned;
    // Assignment copies the record fields but not the parent, which stays null.
    assigned = source;
    QCOMPARE(assigned.getStartAddress(), 0x20100u);
    QCOMPARE(assigned.getAddressOffset(), 0x20000u);
    QCOMPARE(assigned.getRecordType(), HexLine::DATA_RECORD);
    QCOMPARE(assigned.parent(), nullptr);

    const HexLine &self = assigned;
    // Assigning a record to itself must leave its fields as they were.
    assigned = self;
    QCOMPARE(assigned.getStartAddress(), 0x20100u);

    assigned.clear();
    QVERIFY(!assigned.isValid());
    QCOMPARE(assigned.getRecordType(), HexLine::UNKNOWN_RECORD);
    QCOMPARE(assigned.getStartAddress(), 0u);
    QVERIFY(assigned.getContent().isEmpty());
}

void tst_HexLine::conversions()
{
    const HexLine record;
    QCOMPARE(record.getByteFromString(QStringLiteral("a5")), quint8(0xA5));
    // An input wider than two digits still gives 0xFF here.
    QCOMPARE(record.getByteFromString(QStringLiteral("1FF")), quint8(0xFF));
    // Text that is not hex, and a signed number, both give 0 rather than a partial value.
    QCOMPARE(record.getByteFromString(QStringLiteral("zz")), quint8(0));
    QCOMPARE(record.getByteFromString(QStringLiteral("+1")), quint8(0));
    QCOMPARE(record.getWordFromString(QStringLiteral("12aB")), quint16(0x12AB));
    QCOMPARE(record.getByteArrayFromString(QStringLiteral("00ff7F")), QByteArray::fromHex("00ff7f"));
    // The write helpers pad with zeros and use lower case, unlike toString(), which prints upper
    // case.
    QCOMPARE(record.writeByteFromquint8(0x0A), QStringLiteral("0a"));
    QCOMPARE(record.writeWordFromquint16(0x0AB), QStringLiteral("00ab"));
    QCOMPARE(record.getRecordTypeFromByte(5), HexLine::START_LINEAR_ADDRESS_RECORD);
    QCOMPARE(record.getRecordTypeFromByte(6), HexLine::UNKNOWN_RECORD);
    // RecordType is registered with the meta-object system, so QMetaEnum can map the value 4 to
    // the name of its enumerator.
    QCOMPARE(QString::fromLatin1(QMetaEnum::fromType<HexLine::RecordType>().valueToKey(4)),
             QStringLiteral("EXTENDED_LINEAR_ADDRESS_RECORD"));
}

void tst_HexLine::reparseClearsPreviousRecord()
{
    HexLine record;
    record.parseLine(QStringLiteral(":020100001234B7"));
    // The offset is set so the test can show that a failed parse clears it along with everything
    // else: the start address then reads 0, not 0x10000.
    record.setAddressOffset(0x10000);
    QTest::ignoreMessage(QtDebugMsg, "Doesn't start with :");
    record.parseLine(QStringLiteral("garbage"));
    QVERIFY(!record.isValid());
    QCOMPARE(record.getStartAddress(), 0u);
    QVERIFY(record.getContent().isEmpty());
}

// Runs the test slots under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_HexLine)
#include "tst_hexline.moc"
