/*
 * Tests the scrambled hex format, in which each record (a count byte, two address bytes, then
 * data) is written as a Qt 4.6 QDataStream byte array and combined with a pad whose position runs
 * on from one record to the next. The helpers fill a model in column 1 and write it through
 * EncryptedHexParser into a buffer. They read it back the same way, and undo the scrambling with
 * the test's own copy of the pad, loaded in initTestCase. The scrambledstream helpers build files
 * by hand for the reader cases. The tests cover record layout, a round trip through the factory,
 * wrapping of the pad position, damaged streams, the 64 KB address limit, repeated initialize
 * calls and a parser given its own pad.
 */
#include "encryptedhexparser.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "intelhexparser.h"
#include "scrambledstream.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The scrambled "ehex" format with the pad compiled into the library.
class tst_ScrambledHex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInPad();
    void recordsOfAnImage_data();
    void recordsOfAnImage();
    void roundTripThroughFactory();
    void padPositionRunsAcrossRecords();
    void readerTakesTheLastCountBytes();
    void truncatedStreamFails_data();
    void truncatedStreamFails();
    void imageAbove64KBIsRefused();
    void secondInitializeKeepsThePad();
    void parserWithItsOwnPad();

private:
    // Copy of the compiled-in pad read separately in initTestCase, used to undo the scrambling of
    // whatever the parser writes.
    QByteArray m_pad;
    QTemporaryDir m_dir;
};

using Bytes = QVector<QPair<uint, int>>;
using scrambledstream::scramble;
using scrambledstream::stream;

// The position is carried from record to record, as the writer does. Any stream error turns the
// whole result into one "broken stream" entry, so the comparison with the expected list fails
// visibly.
static QList<QByteArray> records(const QByteArray &pad, const QByteArray &file)
{
    QList<QByteArray> result;
    QDataStream in(file);
    in.setVersion(QDataStream::Qt_4_6);
    int position = 0;
    while (!in.atEnd()) {
        QByteArray record;
        in >> record;
        if (in.status() != QDataStream::Ok)
            return {"broken stream"};
        result << scramble(pad, record, position);
    }
    return result;
}

// Walks the used addresses until nextUsedAddress returns a negative value, pairing each address
// with its column 0 content; round trips compare these lists.
static QVector<QPair<qint64, int>> image(const HexModel &model)
{
    QVector<QPair<qint64, int>> bytes;
    for (qint64 a = model.nextUsedAddress(0); a >= 0; a = model.nextUsedAddress(quint64(a) + 1))
        bytes.append({a, model.getContent(model.index(int(a), 0))});
    return bytes;
}

// Sets each byte in column 1 and then calls clean() before anything is written.
static void fill(HexModel &model, const Bytes &bytes)
{
    for (const auto &b : bytes)
        model.setData(model.index(int(b.first), 1), QVariant::fromValue(uchar(b.second)));
    model.clean();
}

// A default-constructed parser uses the shared pad; ok, when given, reports whether the write
// succeeded.
static QByteArray writeScrambled(HexModel &model, bool *ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EncryptedHexParser parser;
    parser.setModel(&model);
    const bool written = parser.write(buffer);
    if (ok)
        *ok = written;
    return bytes;
}

// The input is copied because QBuffer needs a modifiable array; the data is read into column 1.
static bool readScrambled(HexModel &model, const QByteArray &file)
{
    QByteArray bytes(file);
    QBuffer buffer(&bytes);
    EncryptedHexParser parser;
    parser.setModel(&model);
    parser.setColumnInModel(1);
    return parser.read(buffer, -1);
}

void tst_ScrambledHex::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The compiled-in pad is an Intel HEX resource; read it independently.
    HexModel model;
    IntelHexParser parser;
    parser.setModel(&model);
    QFile resource(QStringLiteral(":/jij/wxs45o.xsc"));
    QVERIFY(parser.read(resource, -1));
    // The loop stops below the highest address, so the last byte is left out, which gives 32767
    // bytes.
    for (uint a = 0; a < model.getHighestAddress(); ++a)
        m_pad.append(char(model.getContent(model.index(int(a), 0))));
}

void tst_ScrambledHex::builtInPad()
{
    // 32 KB of data, the byte at the highest address not taken.
    QCOMPARE(m_pad.size(), 32767);
    QVERIFY(m_pad.count(char(0)) < 1000); // not a blank pad
    // Within the longest pad a pad file may give.
    QByteArray pad;
    QString error;
    // readPad must give exactly the bytes of the separate read above.
    QVERIFY(EncryptedHexParser::readPad(QStringLiteral(":/jij/wxs45o.xsc"), pad, error));
    QCOMPARE(pad, m_pad);
}

void tst_ScrambledHex::recordsOfAnImage_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QList<QByteArray>>("expected");

    // 02 01 00 01 02 is count 2, address 0x0100, then data 1 and 2. The gap before 0x200 starts a
    // second record, 01 02 00 03.
    QTest::newRow("two runs") << Bytes{{0x100, 1}, {0x101, 2}, {0x200, 3}}
                              << QList<QByteArray>{QByteArray::fromHex("0201000102"), QByteArray::fromHex("01020003")};

    // A record holds at most 255 data bytes, so 300 bytes split into FF 00 00 with 255 bytes and
    // 2D 00 FF, which holds the remaining 45 at address 0x00FF.
    Bytes run;
    QByteArray first = QByteArray::fromHex("FF0000");
    QByteArray second = QByteArray::fromHex("2D00FF");
    for (uint a = 0; a < 300; ++a) {
        run.append({a, int(a % 251)});
        (a < 255 ? first : second).append(char(a % 251));
    }
    QTest::newRow("run of 300 bytes") << run << QList<QByteArray>{first, second};

    // A byte of 0xFF counts as unused, so it is neither written nor listed by image(), and the run
    // breaks into two records.
    QTest::newRow("0xFF splits a run") << Bytes{{0x10, 1}, {0x11, 0xFF}, {0x12, 2}}
                                       << QList<QByteArray>{QByteArray::fromHex("01001001"),
                                                            QByteArray::fromHex("01001202")};
    // 0xFFFF is the highest address the two address bytes can hold.
    QTest::newRow("top of the range") << Bytes{{0xFFFF, 0x42}} << QList<QByteArray>{QByteArray::fromHex("01FFFF42")};
    QTest::newRow("empty image") << Bytes() << QList<QByteArray>();
}

void tst_ScrambledHex::recordsOfAnImage()
{
    QFETCH(Bytes, bytes);
    QFETCH(QList<QByteArray>, expected);

    HexModel model;
    fill(model, bytes);
    bool ok = false;
    const QByteArray file = writeScrambled(model, &ok);
    QVERIFY(ok);
    QCOMPARE(records(m_pad, file), expected);
    // An empty model writes zero bytes, not even a length.
    if (expected.isEmpty())
        QVERIFY(file.isEmpty());

    HexModel back;
    QVERIFY(readScrambled(back, file));
    // Reading a scrambled file marks the model as encrypted.
    QVERIFY(back.isEncrypted());
    QCOMPARE(image(back), image(model));
}

void tst_ScrambledHex::roundTripThroughFactory()
{
    HexModel model;
    Bytes bytes;
    // Addresses 0, 3 … 65535 give 21846 lone bytes. Their values, taken modulo 255, never reach
    // 0xFF, so each byte becomes its own record.
    for (uint a = 0; a < 0x10000; a += 3)
        bytes.append({a, int((a * 7) % 255)});
    fill(model, bytes);

    // The extension is upper case, and the factory still has to pick the scrambled parser for both
    // writing and reading.
    const QString name = m_dir.filePath(QStringLiteral("image.EHEX"));
    {
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is far longer than the new one, so leftover bytes would show in the size
        // check.
        old.write(QByteArray(500000, 'x'));
    }
    std::unique_ptr<AbstractHexFileParser> writer(HexParserFactory::getParser(name));
    QVERIFY(writer);
    writer->setModel(&model);
    QFile out(name);
    QVERIFY(writer->write(out));

    HexModel back;
    std::unique_ptr<AbstractHexFileParser> reader(HexParserFactory::getParser(name));
    reader->setModel(&back);
    QFile in(name);
    QVERIFY(reader->read(in, -1));
    QVERIFY(reader->isValidParse());
    QVERIFY(back.isEncrypted());
    // The column read into is titled with the file's path.
    QCOMPARE(back.headerData(1, Qt::Horizontal).toString(), name);
    QCOMPARE(image(back), image(model));

    // The old content is replaced whole, and the records are not plain.
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray file = in.readAll();
    // Each record is a 4-byte length plus 4 bytes (count, two address bytes, data): 21846 × 8.
    QCOMPARE(file.size(), 21846 * 8);
    // The second record is address 3 with value 3 × 7 = 21 = 0x15.
    QCOMPARE(records(m_pad, file).value(1), QByteArray::fromHex("01000315"));
    // Offset 12 skips the first 8-byte record and the second length, so these are the raw bytes of
    // the second record.
    QVERIFY(file.mid(12, 4) != QByteArray::fromHex("01000315"));

    // Emptying the model clears the encrypted flag.
    back.empty();
    QVERIFY(!back.isEncrypted());
}

void tst_ScrambledHex::padPositionRunsAcrossRecords()
{
    // Runs of 199 bytes, over 32767 record bytes in all, so the pad position
    // wraps partway.
    HexModel model;
    Bytes bytes;
    QList<QByteArray> expected;
    // Addresses that are multiples of 200 are skipped, so a run starts at each address where a %
    // 200 == 1.
    for (uint a = 0; a < 0xA000; ++a) {
        if (a % 200 == 0)
            continue;
        bytes.append({a, int(a & 0x7F)});
        if (a % 200 == 1)
            expected.append(QByteArray(1, 0) + char(a >> 8) + char(a & 0xFF));
        expected.last().append(char(a & 0x7F));
        // The count is rewritten after each byte as the record size less its 3 header bytes, so a
        // full run ends at 199.
        expected.last()[0] = char(expected.last().size() - 3);
    }
    fill(model, bytes);
    QCOMPARE(records(m_pad, writeScrambled(model)), expected);
}

void tst_ScrambledHex::readerTakesTheLastCountBytes()
{
    // Longer than the reader's buffer: its last 3 bytes count, and the pad
    // position runs on past it into the next record.
    QByteArray longRecord = QByteArray::fromHex("030030") + QByteArray(40000, char(0x99));
    longRecord.append(QByteArray::fromHex("112233"));
    const QByteArray file = stream(m_pad, {QByteArray::fromHex("020010AABBCC"), // count below the data: the last 2
                                           QByteArray::fromHex("0500200102"),   // count above: the whole record
                                           QByteArray::fromHex("0130"),         // too short: nothing
                                           QByteArray(), longRecord, QByteArray::fromHex("01004044")});
    HexModel model;
    QVERIFY(readScrambled(model, file));
    // Traced: count 2 over AA BB CC keeps BB CC at 0x10. Count 5 over two data bytes stores all
    // five record bytes from 0x20. 0130 and the empty record add nothing. The long record keeps 11
    // 22 33 at 0x30. 44 at 0x40 shows the pad position went on correctly past the long record.
    QCOMPARE(image(model), (QVector<QPair<qint64, int>>{{0x10, 0xBB},
                                                        {0x11, 0xCC},
                                                        {0x20, 0x05},
                                                        {0x21, 0x00},
                                                        {0x22, 0x20},
                                                        {0x23, 0x01},
                                                        {0x24, 0x02},
                                                        {0x30, 0x11},
                                                        {0x31, 0x22},
                                                        {0x32, 0x33},
                                                        {0x40, 0x44}}));
}

void tst_ScrambledHex::truncatedStreamFails_data()
{
    QTest::addColumn<QByteArray>("file");

    // Every row begins with this one good record, 1 and 2 at 0x10.
    const QByteArray good = stream(m_pad, {QByteArray::fromHex("0200100102")});
    QTest::newRow("cut inside a record")
        << stream(m_pad, {QByteArray::fromHex("0200100102"), QByteArray::fromHex("0300200304050607")}).chopped(2);
    // Two bytes are only half of the next 4-byte length.
    QTest::newRow("cut inside a length") << good + QByteArray::fromHex("0000");
    // A length that the file cannot hold is found out without taking
    // memory for it.
    QTest::newRow("record of 2 GB claimed") << good + QByteArray::fromHex("7FFFFFF0") + QByteArray(5000, 'x');
}

void tst_ScrambledHex::truncatedStreamFails()
{
    QFETCH(QByteArray, file);
    HexModel model;
    QVERIFY(!readScrambled(model, file));
    // What came before the damage stays, column 0 rebuilt.
    QCOMPARE(image(model), (QVector<QPair<qint64, int>>{{0x10, 1}, {0x11, 2}}));
    // After the failure no address is left dirty.
    QCOMPARE(model.getLastDirtyAddress(), 0u);
}

// A byte at 0x10000 does not fit two address bytes, so the write fails and the existing file keeps
// its content.
void tst_ScrambledHex::imageAbove64KBIsRefused()
{
    const QString name = m_dir.filePath(QStringLiteral("big.ehex"));
    {
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous content");
    }
    HexModel model;
    fill(model, Bytes{{0x10, 1}, {0x10000, 2}});
    EncryptedHexParser parser;
    parser.setModel(&model);
    QFile file(name);
    QVERIFY(!parser.write(file));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("previous content"));
}

void tst_ScrambledHex::secondInitializeKeepsThePad()
{
    EncryptedHexParser::initialize();
    EncryptedHexParser::initialize();
    HexModel model;
    fill(model, Bytes{{0x100, 1}, {0x101, 2}});
    // After two initialize calls, output still unscrambles with the compiled-in pad.
    QCOMPARE(records(m_pad, writeScrambled(model)), QList<QByteArray>{QByteArray::fromHex("0201000102")});

    EncryptedHexParser parser;
    // A fresh parser combines a zero byte with pad byte 0, then two zero bytes with pad bytes 1
    // and 2, so its position carries over between calls.
    QCOMPARE(parser.encrypt(quint8(0)), quint8(m_pad.at(0)));
    QCOMPARE(parser.decrypt(QByteArray::fromHex("0000")), m_pad.mid(1, 2));
}

void tst_ScrambledHex::parserWithItsOwnPad()
{
    // A three-byte pad, not the shared one: positions wrap round after it.
    const QByteArray pad = QByteArray::fromHex("112233");
    // stream() builds the file with the three-byte pad. The five bytes of the first record use
    // positions 0, 1, 2, 0, 1, and the second record continues from position 2.
    QByteArray file = stream(pad, {QByteArray::fromHex("0201000102"), QByteArray::fromHex("0102000a")});
    QBuffer buffer(&file);
    HexModel model;
    EncryptedHexParser reader(pad);
    // A pad given directly leaves no pad error.
    QCOMPARE(reader.padError(), QString());
    reader.setModel(&model);
    reader.setColumnInModel(1);
    QVERIFY(reader.read(buffer, -1));
    QCOMPARE(image(model), (QVector<QPair<qint64, int>>{{0x100, 1}, {0x101, 2}, {0x200, 0x0a}}));

    QByteArray written;
    QBuffer out(&written);
    EncryptedHexParser writer(pad);
    writer.setModel(&model);
    QVERIFY(writer.write(out));
    // Writing the model back with the same pad must reproduce the input byte for byte.
    QCOMPARE(written, file);
}

QTEST_GUILESS_MAIN(tst_ScrambledHex)
#include "tst_scrambledhex.moc"
