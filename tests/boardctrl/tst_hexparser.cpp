/*
 * Tests reading and writing Intel HEX text with IntelHexParser over a HexModel, choosing a parser
 * by file suffix through HexParserFactory, and writing a MarlinHexModel that wraps a child model.
 * Helpers fill a model, write it to a buffer or a file, read text back and compare the column-0
 * images address by address, so most tests are round trips. The read tests pin exact records,
 * exact diagnostics and the bytes kept after an error. Others cover over-long lines, the choice of
 * column by file name, device failures and replacing an existing file.
 */
#include "encryptedhexparser.h"
#include "hexline.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "intelhexparser.h"
#include "marlinhexmodel.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_HexParser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writeIsByteExact_data();
    void writeIsByteExact();
    void multiSegmentRoundTrip();
    void read_data();
    void read();
    void badLineKeepsWhatWasRead();
    void endlessLineIsRefusedEarly();
    void createLineUpToItsLength();
    void columnChoice();
    void unnamedDeviceGoesToItsColumn();
    void deviceFailures();
    void writeReplacesFileWhole();
    void filterWritesCompactImage();
    void factory_data();
    void factory();
    void formats();

private:
    // Each test gets the folder that init() made fresh, so files from one test never reach
    // another.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

static void put(HexModel &model, uint address, int value, int column = 1)
{
    model.setData(model.index(int(address), column), QVariant::fromValue(uchar(value)));
}

static uchar at(const HexModel &model, uint address, int column = 0)
{
    return model.getContent(model.index(int(address), column));
}

// The parser opens the buffer itself, so it is passed unopened. A failed write returns marker
// text, which then fails the comparison instead of passing as an empty image.
static QByteArray writeToBuffer(HexModel &model)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    IntelHexParser parser;
    parser.setModel(&model);
    if (!parser.write(buffer))
        return "write failed";
    return bytes;
}

// The text is copied because QBuffer needs an array it can point at; the parser opens the buffer
// itself. The column defaults to 1.
static bool readFromBytes(HexModel &model, const QByteArray &text, int column = 1)
{
    QByteArray bytes(text);
    QBuffer buffer(&bytes);
    IntelHexParser parser;
    parser.setModel(&model);
    return parser.read(buffer, column);
}

// Every held address and byte of column 0, in address order.
static QVector<QPair<qint64, int>> image(const HexModel &model)
{
    // The next start is taken as quint64, so a byte at 0xFFFFFFFF ends the walk instead of
    // wrapping back to 0.
    QVector<QPair<qint64, int>> bytes;
    for (qint64 a = model.nextUsedAddress(0); a >= 0; a = model.nextUsedAddress(quint64(a) + 1))
        bytes.append({a, at(model, uint(a))});
    return bytes;
}

// A data record as text, without line end.
static QByteArray record(quint16 address, const QByteArray &data)
{
    // Expected lines are built with HexLine's own checksum and formatting; only the 16-bit address
    // field is set.
    HexLine line;
    line.setRecordType(HexLine::DATA_RECORD);
    line.setStartAddress(address);
    line.setContent(data);
    return line.toString().toLatin1();
}

void tst_HexParser::init()
{
    // Replacing the pointer removes the previous test's folder together with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

using Bytes = QVector<QPair<uint, int>>;

// clean() rebuilds column 0, which is what the writer and image() read.
static void fill(HexModel &model, const Bytes &bytes)
{
    for (const auto &b : bytes)
        put(model, b.first, b.second);
    model.clean();
}

// The records createLine() makes, one after the other, as lines.
static QByteArray createdLines(HexModel &model, uchar maxLength)
{
    IntelHexParser parser;
    parser.setModel(&model);
    QByteArray lines;
    for (int i = 0; i < 1000; ++i) {
        const HexLine line = parser.createLine(maxLength);
        if (!line.isValid())
            return "invalid record";
        lines += line.toString().toLatin1() + '\n';
        if (line.getRecordType() == HexLine::END_OF_FILE_RECORD)
            break;
    }
    return lines;
}

void tst_HexParser::writeIsByteExact_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QByteArray>("file");

    // Addresses 0..0x20 with values equal to the address give two 16-byte records and one 1-byte
    // record; 0x10000 then needs an extended linear address record holding 0x10000 >> 16 = 1,
    // followed by data at 0000.
    Bytes twoSegments;
    for (uint a = 0; a <= 0x20; ++a)
        twoSegments.append({a, int(a)});
    twoSegments.append({0x10000, 0xAB});
    QTest::newRow("two segments") << twoSegments
                                  << QByteArray(":10000000000102030405060708090A0B0C0D0E0F78\n"
                                                ":10001000101112131415161718191A1B1C1D1E1F68\n"
                                                ":0100200020BF\n"
                                                ":020000040001F9\n"
                                                ":01000000AB54\n"
                                                ":00000001FF\n");
    // An empty model still writes the end record.
    QTest::newRow("empty image") << Bytes() << QByteArray(":00000001FF\n");
    // Bytes in the first 64 KB need no extended address record.
    QTest::newRow("only address zero") << Bytes{{0, 0xAB}} << QByteArray(":01000000AB54\n:00000001FF\n");

    // A single 0xFF between bytes is written; two in a row end the record.
    QTest::newRow("gaps") << Bytes{{0x100, 1}, {0x102, 2}, {0x200, 3}}
                          << QByteArray(":0301000001FF02FA\n:0102000003FA\n:00000001FF\n");

    // A record is not cut at a 64 KB boundary.
    Bytes crossing;
    for (uint i = 0; i < 16; ++i)
        crossing.append({0xFFF8 + i, int(i + 1)});
    // One record at FFF8 carries all 16 bytes, even though the last eight lie above 0xFFFF, and no
    // extended address record is written.
    QTest::newRow("across 64 KB") << crossing
                                  << QByteArray(":10FFF8000102030405060708090A0B0C0D0E0F1071\n:00000001FF\n");

    Bytes top;
    for (uint i = 0; i < 16; ++i)
        top.append({0xFFFFFFF0u + i, int(0x30 + i)});
    // Upper address bits 0xFFFF give the extended record FFFF, and the data sits at FFF0.
    QTest::newRow("top of the address space") << top
                                              << QByteArray(":02000004FFFFFC\n"
                                                            ":10FFF000303132333435363738393A3B3C3D3E3F89\n"
                                                            ":00000001FF\n");
}

void tst_HexParser::writeIsByteExact()
{
    QFETCH(Bytes, bytes);
    QFETCH(QByteArray, file);

    HexModel model;
    fill(model, bytes);
    // The writer writes the records createLine() gives.
    QCOMPARE(createdLines(model, 16), file);

    const QString name = path(QStringLiteral("out.hex"));
    QFile out(name);
    IntelHexParser writer;
    writer.setModel(&model);
    // write() opens and closes the file itself, so it is closed afterwards.
    QVERIFY(writer.write(out));
    QVERIFY(!out.isOpen());

    QFile in(name);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), file);
    in.close();

    HexModel back;
    IntelHexParser reader;
    reader.setModel(&back);
    // Column -1 lets the parser choose a column by the file's name.
    QVERIFY(reader.read(in, -1));
    QVERIFY(reader.isValidParse());
    QCOMPARE(image(back), image(model));
}

void tst_HexParser::multiSegmentRoundTrip()
{
    HexModel model;
    // A fixed seed makes the pseudo-random bytes and holes the same on every run.
    quint32 seed = 12345;
    for (uint segment : {0x0u, 0x1u, 0x7u, 0x8000u, 0xFFFFu}) {
        for (uint i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // About one address in seven is skipped, leaving holes of various lengths.
            if ((seed >> 16) % 7 == 0)
                continue; // leave holes
            // Segment 0xFFFF puts bytes at 0xFFFFF000 and above, near the top of the address
            // space.
            put(model, (segment << 16) + 0xF000 + i, int((seed >> 8) & 0xFF));
        }
    }
    model.clean();

    const QByteArray file = writeToBuffer(model);
    QVERIFY(file.endsWith(":00000001FF\n"));
    QVERIFY(!file.contains('\r'));
    for (const QByteArray &line : file.split('\n')) {
        if (!line.isEmpty())
            QVERIFY2(line.size() <= 11 + 32, line.constData());
    }

    HexModel back;
    QVERIFY(readFromBytes(back, file));
    QCOMPARE(image(back), image(model));
}

void tst_HexParser::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QStringList>("diagnostics");

    // A start linear address record neither stops reading nor stores any bytes.
    QTest::newRow("start address record before end")
        << QByteArray(":020010000102EB\n:04000005000000CD2A\n:00000001FF\n") << true << Bytes{{0x10, 1}, {0x11, 2}} << QStringList();
    // Type 03, the start segment address, is skipped as well.
    QTest::newRow("start segment address record ignored")
        << QByteArray(":0400000300003800C1\n:020010000102EB\n:00000001FF\n") << true << Bytes{{0x10, 1}, {0x11, 2}} << QStringList();
    QTest::newRow("windows line ends") << QByteArray(":020010000102EB\r\n:00000001FF\r\n") << true
                                       << Bytes{{0x10, 1}, {0x11, 2}} << QStringList();
    // A file without an end record still reads as valid.
    QTest::newRow("no end record") << QByteArray(":020010000102EB\n") << true << Bytes{{0x10, 1}, {0x11, 2}} << QStringList();
    QTest::newRow("no final line end") << QByteArray(":020010000102EB\n:00000001FF") << true
                                       << Bytes{{0x10, 1}, {0x11, 2}} << QStringList();
    // A segment of 0x1000 is shifted left by 4 and a linear base of 0x0001 by 16; both give
    // 0x10000, so the data lands at 0x10010 either way.
    QTest::newRow("extended segment address") << QByteArray(":020000021000EC\n:020010000102EB\n:00000001FF\n")
                                              << true << Bytes{{0x10010, 1}, {0x10011, 2}} << QStringList();
    QTest::newRow("extended linear address") << QByteArray(":020000040001F9\n:020010000102EB\n:00000001FF\n")
                                             << true << Bytes{{0x10010, 1}, {0x10011, 2}} << QStringList();
    // Reading stops at the end record, so later records and even rubbish are never parsed.
    QTest::newRow("nothing after the end record is read")
        << QByteArray(":00000001FF\n:020010000102EB\nrubbish\n") << true << Bytes() << QStringList();
    QTest::newRow("empty file") << QByteArray() << true << Bytes() << QStringList();
    // A blank line ends the read as a failure, but the bytes read before it are kept.
    QTest::newRow("blank line before the end")
        << QByteArray(":020010000102EB\n\n:00000001FF\n") << false << Bytes{{0x10, 1}, {0x11, 2}}
        << QStringList{"Doesn't start with :", "hexline invalid \"\""};
    // An extended address record must carry two bytes; the one-byte record fails, and nothing
    // after it is read.
    QTest::newRow("address record with one byte")
        << QByteArray(":0100000400FB\n:020010000102EB\n:00000001FF\n") << false << Bytes()
        << QStringList{"hexline invalid \":0100000400FB\""};

    // Lines longer than the longest valid record (521 characters) are
    // refused, and a diagnostic shows at most the first 80 characters.
    const QByteArray longest = record(0x1000, QByteArray(255, 0x42));
    // 11 characters of fields plus 2 × 255 data digits = 521.
    QVERIFY(longest.size() == 521);
    Bytes longestBytes;
    for (uint i = 0; i < 255; ++i)
        longestBytes.append({0x1000 + i, 0x42});
    const QString tooLong = QStringLiteral("hexline invalid \"%1\" (line longer than 521 characters)");
    const QStringList longestTooLong{tooLong.arg(QString::fromLatin1(longest.left(80)))};
    const QByteArray end(":00000001FF\n");
    QTest::newRow("longest record") << longest + "\n" + end << true << longestBytes << QStringList();
    QTest::newRow("longest record, windows line end")
        << longest + "\r\n" + end << true << longestBytes << QStringList();
    QTest::newRow("longest record, no line end") << longest << true << longestBytes << QStringList();
    // The over-long line is refused before any of its data is stored, and only its first 80
    // characters appear in the message.
    QTest::newRow("one character more") << longest + "0\n" + end << false << Bytes() << longestTooLong;
    QTest::newRow("one character more, windows line end")
        << longest + "0\r\n" + end << false << Bytes() << longestTooLong;
    QTest::newRow("one character more, no line end") << longest + "0" << false << Bytes() << longestTooLong;
    // An over-long line of junk gets the length message only; the start-with-colon message does
    // not appear.
    QTest::newRow("over-long line after data")
        << ":020010000102EB\n" + QByteArray(5000, 'x') + "\n" + end << false << Bytes{{0x10, 1}, {0x11, 2}}
        << QStringList{tooLong.arg(QString(80, QLatin1Char('x')))};
    // A bad line of normal length that is longer than 80 characters is cut to 80, and the note
    // gives the full length.
    QTest::newRow("long bad line shows its start")
        << QByteArray(200, 'y') + "\n" << false << Bytes()
        << QStringList{"Doesn't start with :",
                       QStringLiteral("hexline invalid \"%1\" (first 80 of 200 characters)").arg(QString(80, 'y'))};
    // At exactly 80 characters the line is shown whole, with no note.
    QTest::newRow("bad line of 80 shown whole")
        << QByteArray(80, 'z') + "\n" << false << Bytes()
        << QStringList{"Doesn't start with :", QStringLiteral("hexline invalid \"%1\"").arg(QString(80, 'z'))};
}

void tst_HexParser::read()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QFETCH(Bytes, bytes);
    QFETCH(QStringList, diagnostics);

    HexModel model;
    // Each expected diagnostic must appear, or the test fails.
    for (const QString &message : diagnostics)
        QTest::ignoreMessage(QtDebugMsg, message.toLatin1().constData());
    QCOMPARE(readFromBytes(model, file), valid);

    Bytes held;
    for (const auto &entry : image(model))
        held.append({uint(entry.first), entry.second});
    QCOMPARE(held, bytes);
}

void tst_HexParser::badLineKeepsWhatWasRead()
{
    HexModel model;
    // 02+00+12+00+03+04 = 0x1B gives the computed checksum 0xE5, against the 0xEC in the line.
    QTest::ignoreMessage(QtDebugMsg, "Invalid CRC 0xec 0xe5");
    QTest::ignoreMessage(QtDebugMsg, "hexline invalid \":020012000304EC\"");
    QVERIFY(!readFromBytes(model, ":020010000102EB\n:020012000304EC\n:00000001FF\n"));
    // Column 0 is rebuilt for the bytes before the bad line.
    QCOMPARE(model.getLastDirtyAddress(), 0u);
    // Column 1 was created for the good line, so the model has two columns.
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(at(model, 0x10), uchar(1));
    // The bad line's bytes are not stored.
    QCOMPARE(at(model, 0x12), uchar(0xFF));
}

namespace {

// A device holding one line without end: a colon, then digits for ever.
class EndlessLine : public QIODevice
{
public:
    // Counts every byte handed out, so the test can bound how much the parser read.
    qint64 delivered = 0;

    // A sequential device has no size, so the reader cannot see the line's length in advance.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Only the first byte ever delivered is ':'; every later one is '0'.
        for (qint64 i = 0; i < maxSize; ++i)
            data[i] = delivered + i == 0 ? ':' : '0';
        delivered += maxSize;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

// A file that is one huge line costs no more than a block of it: the read
// stops once the line is too long.
void tst_HexParser::endlessLineIsRefusedEarly()
{
    HexModel model;
    EndlessLine device;
    IntelHexParser parser;
    parser.setModel(&model);
    // With a stored column, read() with column -1 uses column 1.
    parser.setColumnInModel(1);
    // The diagnostic shows 80 characters: the colon and 79 zeros.
    QTest::ignoreMessage(QtDebugMsg,
                         QStringLiteral("hexline invalid \":%1\" (line longer than 521 characters)")
                             .arg(QString(79, QLatin1Char('0')))
                             .toLatin1()
                             .constData());
    QVERIFY(!parser.read(device, -1));
    QVERIFY(!parser.isValidParse());
    // The device never runs out, so only an early stop by the parser keeps the read under 256 KiB.
    QVERIFY2(device.delivered <= 256 * 1024, QByteArray::number(device.delivered).constData());
}

// createLine() with room for more than the writer's 16 bytes.
void tst_HexParser::createLineUpToItsLength()
{
    Bytes run;
    // 300 bytes of 0x11 from 0x20: one full record of 255 bytes up to 0x11E, then 45 bytes from
    // 0x11F.
    for (uint a = 0; a < 300; ++a)
        run.append({0x20 + a, 0x11});
    HexModel model;
    fill(model, run);
    QCOMPARE(createdLines(model, 255), record(0x20, QByteArray(255, 0x11)) + "\n"
                                           + record(0x11F, QByteArray(45, 0x11)) + "\n:00000001FF\n");
}

void tst_HexParser::columnChoice()
{
    const QString first = path(QStringLiteral("First.hex"));
    const QString second = path(QStringLiteral("second.hex"));
    // Each QFile closes at the end of its iteration, so the text is on disk before it is read.
    for (const QString &name : {first, second}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name == first ? ":020010000102EB\n:00000001FF\n" : ":020010000506E3\n:00000001FF\n");
    }

    HexModel model;
    IntelHexParser parser;
    parser.setModel(&model);
    QFile firstFile(first);
    // The first file goes to column 1, the next free one, and the column is named with the file's
    // full path.
    QVERIFY(parser.read(firstFile, -1));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), first);
    // Reading the same file again finds its name and reuses column 1 instead of taking column 2.
    QVERIFY(parser.read(firstFile, -1));
    QCOMPARE(model.getNextFreeColumn(), uchar(2)); // the same column again

    // The name is found whatever its case.
    QFile upper(first.toUpper());
    QCOMPARE(parser.getColumnInModel(upper), uchar(1));

    QFile secondFile(second);
    QVERIFY(parser.read(secondFile, -1));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), second);
    // The later file wins in column 0.
    QCOMPARE(at(model, 0x10), uchar(5));
    QCOMPARE(at(model, 0x10, 1), uchar(1));

    // An explicit column takes the file's name.
    HexModel other;
    parser.setModel(&other);
    // An explicit column 3 in a fresh model is named after the file, but columns below it stay
    // unnamed, so the next free column is still 1.
    QVERIFY(parser.read(secondFile, 3));
    QCOMPARE(other.headerData(3, Qt::Horizontal).toString(), second);
    QCOMPARE(at(other, 0x10, 3), uchar(5));
    QCOMPARE(other.getNextFreeColumn(), uchar(1));
}

void tst_HexParser::unnamedDeviceGoesToItsColumn()
{
    HexModel model;
    // A QBuffer has no file name, so the column is named by its number.
    QVERIFY(readFromBytes(model, ":020010000102EB\n", 2));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("UNKNOWN FILE 2"));
    QCOMPARE(at(model, 0x10, 2), uchar(1));
    // The count includes column 0, so read() leaves the model cleaned.
    QCOMPARE(model.totalSize(), 4);

    // Without a column of its own, the stored one is used.
    QByteArray bytes(":020010000506E3\n");
    QBuffer buffer(&bytes);
    IntelHexParser parser;
    parser.setModel(&model);
    parser.setColumnInModel(4);
    QVERIFY(parser.read(buffer, -1));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("UNKNOWN FILE 4"));
    // Column 4 is above column 2, so its 5 wins at 0x10.
    QCOMPARE(at(model, 0x10), uchar(5));
}

void tst_HexParser::deviceFailures()
{
    HexModel model;
    IntelHexParser parser;
    parser.setModel(&model);
    QFile missing(path(QStringLiteral("missing.hex")));
    // A file that does not exist cannot be opened, so the read fails and the parse is not valid.
    QVERIFY(!parser.read(missing, -1));
    QVERIFY(!parser.isValidParse());

    // The writer wants to open the device itself.
    QByteArray bytes;
    QBuffer open(&bytes);
    QVERIFY(open.open(QIODevice::WriteOnly));
    QVERIFY(!parser.write(open));
    // Nothing was written to the device that was already open.
    QVERIFY(bytes.isEmpty());

    // No model, no read or write.
    IntelHexParser bare;
    QBuffer buffer(&bytes);
    QVERIFY(!bare.read(buffer, 1));
    QVERIFY(!bare.write(buffer));

    // The folder does not exist, so the file cannot be created.
    QFile inMissingFolder(path(QStringLiteral("no/such/folder/out.hex")));
    QVERIFY(!parser.write(inMissingFolder));
}

void tst_HexParser::writeReplacesFileWhole()
{
    const QString name = path(QStringLiteral("image.hex"));
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The old content is much longer than the new image, so any leftover tail would show in
        // the comparison below.
        file.write(QByteArray(4000, 'x'));
    }
    HexModel model;
    put(model, 0, 0xAB);
    model.clean();
    IntelHexParser parser;
    parser.setModel(&model);
    QFile file(name);
    QVERIFY(parser.write(file));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(":01000000AB54\n:00000001FF\n"));
    // Only image.hex remains in the folder; no other file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("image.hex")});
}

void tst_HexParser::filterWritesCompactImage()
{
    HexModel child;
    put(child, 0x00010, 0x01);
    put(child, 0x2C000, 0x02);
    put(child, 0x3C000, 0x03);
    put(child, 0x3D7FF, 0x04);
    child.clean();
    MarlinHexModel filter;
    filter.setChildModel(&child);

    HexModel back;
    QVERIFY(readFromBytes(back, writeToBuffer(filter)));
    // Each byte keeps its offset within its region: 0x3D7FF - 0x3C000 = 0x77FF - 0x6000 = 0x17FF,
    // while 0x2C000 moves to 0x2000.
    QCOMPARE(image(back), (QVector<QPair<qint64, int>>{{0x10, 1}, {0x2000, 2}, {0x6000, 3}, {0x77FF, 4}}));
}

void tst_HexParser::factory_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("parser");

    QTest::newRow("hex") << "firmware.hex" << "IntelHexParser";
    // The suffix matches whatever its case, and the folders in front of the name do not matter.
    QTest::newRow("upper case HEX") << "/some/path/FIRMWARE.HEX" << "IntelHexParser";
    // Only the last suffix of the file name counts, and dots in folder names are ignored.
    QTest::newRow("dotted folder") << "/some.dir/image.v2.Hex" << "IntelHexParser";
    QTest::newRow("ehex") << "image.ehex" << "EncryptedHexParser";
    QTest::newRow("upper case EHEX") << "image.EHEX" << "EncryptedHexParser";
    QTest::newRow("bin") << "image.bin" << "";
    QTest::newRow("no dot") << "imagehex" << "";
    // ".hex" on a folder name is not a file suffix, so no parser is made.
    QTest::newRow("suffix only in folder") << "/data.hex/image" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_HexParser::factory()
{
    QFETCH(QString, fileName);
    QFETCH(QString, parser);

    // The factory returns an owned parser, or null for an unsupported name; the QFile is never
    // opened and need not exist.
    std::unique_ptr<AbstractHexFileParser> byName(HexParserFactory::getParser(fileName));
    QFile file(fileName);
    std::unique_ptr<AbstractHexFileParser> byFile(HexParserFactory::getParser(file));
    if (parser.isEmpty()) {
        QVERIFY(!byName);
        QVERIFY(!byFile);
        return;
    }
    QVERIFY(byName);
    QCOMPARE(QString::fromLatin1(byName->metaObject()->className()), parser);
    QCOMPARE(byName->parent(), nullptr);
    QVERIFY(!byName->isValidParse());
    // A fresh parser starts at 255, the same value getColumnNumber() gives when no name matches.
    QCOMPARE(byName->getColumnInModel(), uchar(255));
    QVERIFY(byFile);
    QCOMPARE(QString::fromLatin1(byFile->metaObject()->className()), parser);
}

void tst_HexParser::formats()
{
    QCOMPARE(IntelHexParser::supportedReadFormats(), QStringList{QStringLiteral("hex")});
    // The format is matched whatever its case.
    QVERIFY(IntelHexParser::supports(QStringLiteral("HeX")));
    QVERIFY(!IntelHexParser::supports(QStringLiteral("ehex")));
    // The factory lists both read formats, in this order.
    QCOMPARE(HexParserFactory::supportedReadFormats(), (QStringList{QStringLiteral("hex"), QStringLiteral("ehex")}));
    QVERIFY(HexParserFactory::supportedWriteFormats().contains(QStringLiteral("ehex")));
}

// Runs the test slots under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_HexParser)
#include "tst_hexparser.moc"
