/*
 * Tests ModifiedHexParser, which writes a text dump of a chip read-out. The dump has an
 * "Infopage:" block of field lines, then for each read section its name and rows of up to 16 bytes
 * labelled with their address. The helpers build HexModel contents and read sections as QObjects
 * carrying the properties the parser reads. QenL3Readout assembles a full read-out whose dump must
 * match a stored fixture byte for byte. Other tests cover row splitting, address labels, odd
 * section bounds, hex formatting, write failures, reading not being supported, and the factory
 * choosing the parser by file suffix.
 */
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "infopage.h"
#include "infopagetables.h"
#include "modifiedhexparser.h"

#include <QBuffer>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

QByteArray hex(const char *text)
{
    // Spaces are stripped so the byte text can be written in readable groups.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A read section as the chip modules make them.
std::unique_ptr<QObject> section(const QString &name, QVariant start, QVariant end, bool infopage)
{
    // The parser finds the section settings through these dynamic property names. start and end
    // are QVariants so that tests can also pass values that are not numbers.
    auto object = std::make_unique<QObject>();
    object->setProperty("section_name", name);
    object->setProperty("start_address", start);
    object->setProperty("end_address", end);
    object->setProperty("infopage", infopage);
    object->setProperty("read_nv_data_only_when_flag_is_set", false);
    return object;
}

// Stores bytes as a read-out does: into column 1, then column 0 is rebuilt.
void store(HexModel &model, uint address, const QByteArray &bytes)
{
    // Bytes go in as signed ints through qint8, so 0xAB arrives as a negative value; the expected
    // dumps still show it as 0xAB.
    for (int i = 0; i < bytes.size(); ++i)
        model.setData(model.index(int(address) + i, 1), int(qint8(bytes.at(i))), Qt::EditRole);
    // clean rebuilds column 0, which is the column the reads below use.
    model.clean();
}

QByteArray dump(ModifiedHexParser &parser)
{
    QBuffer buffer;
    // A failed write returns a marker text, so a QCOMPARE failure shows what went wrong.
    if (!parser.write(buffer))
        return QByteArray("write failed");
    return buffer.data();
}

QByteArray fixture(const QString &name)
{
    // QFINDTESTDATA locates the data folder next to the test. A missing file yields an empty
    // array, which qenl3Readout rejects.
    QFile file(QFINDTESTDATA("data/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A QenL3 (32 pin SMA module) as read out from a chip.
struct QenL3Readout
{
    // Field table of the information page for the chip that loadChip selects.
    Infopage infopage;
    // Main memory contents that the sections without the infopage flag read.
    HexModel model;
    // Information page bytes that the sections with the infopage flag read.
    HexModel infopageModel;
    // Owns the section objects; the parser only receives raw pointers to them.
    std::vector<std::unique_ptr<QObject>> sections;

    QenL3Readout()
    {
        InfopageTables::loadChip(infopage, QStringLiteral("QenL3"), 25);
        const QByteArray page = hex("3CA51000 7E814299 0102FE55 C30FF066"
                                    "26BF4E17 11FFFFFF FF82FFFF FFFFFFFF"
                                    "04FFFFFF 00FF");
        // The same page bytes go into the Infopage and to offset 0x000 of infopageModel, so the
        // field values and the raw dump agree.
        infopage.forceChipvalues(page);
        store(infopageModel, 0x000, page);
        store(infopageModel, 0x100, "QUILLON");
        store(infopageModel, 0x1F0, hex("1234"));
        // The last two writes sit on section edges: 0x3FFE–0x3FFF are the last bytes of Program
        // (0x0000–0x4000), and 0x47FF is the last byte of NV Data, since the section ends are
        // exclusive.
        store(model, 0x0000, hex("02008075 817F1200 4080FE90 4400E004 F022A300"));
        store(model, 0x3FFE, hex("A55A"));
        store(model, 0x4400, hex("010203"));
        store(model, 0x47FF, hex("77"));

        sections.push_back(section(QStringLiteral("Infopage"), 0x000u, 0x100u, true));
        sections.push_back(section(QStringLiteral("User Data"), 0x100u, 0x200u, true));
        sections.push_back(section(QStringLiteral("Program"), 0x0000u, 0x4000u, false));
        sections.push_back(section(QStringLiteral("NV Data"), 0x4400u, 0x4800u, false));
    }

    // order holds indexes into sections. The const_cast exists only because the parser's setters
    // take non-const pointers; the parser owns none of these objects.
    void setUp(ModifiedHexParser &parser, const QList<int> &order) const
    {
        QList<QObject *> list;
        for (int i : order)
            list.append(sections.at(size_t(i)).get());
        parser.setModel(const_cast<HexModel *>(&model));
        parser.setInfopageModel(const_cast<HexModel *>(&infopageModel));
        parser.setInfopage(const_cast<Infopage *>(&infopage));
        parser.setReadSections(list);
    }
};

} // namespace

class tst_ModifiedHexParser : public QObject
{
    Q_OBJECT

private slots:
    void qenl3Readout_data();
    void qenl3Readout();
    void infopageLines_data();
    void infopageLines();
    void sections_data();
    void sections();
    void formatting();
    void readsNothing();
    void writeFailures();
    void factory();
};

void tst_ModifiedHexParser::qenl3Readout_data()
{
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("module's order") << QList<int>{0, 1, 2, 3};
    // Both orders must produce the same fixture, so the order of the list passed to
    // setReadSections does not change the output.
    QTest::newRow("main block sections listed first") << QList<int>{2, 0, 3, 1};
}

void tst_ModifiedHexParser::qenl3Readout()
{
    QFETCH(QList<int>, order);

    QenL3Readout readout;
    ModifiedHexParser parser;
    readout.setUp(parser, order);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("readout.mhex")));
    QVERIFY(parser.write(file));
    // write opens and closes the file itself.
    QVERIFY(!file.isOpen());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();

    const QByteArray expected = fixture(QStringLiteral("qenl3-readout.mhex"));
    QVERIFY(!expected.isEmpty());
    // The dump must use bare \n line ends.
    QVERIFY(!written.contains('\r'));
    // Line by line first, so a failure names the line.
    const QList<QByteArray> writtenLines = written.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    for (int i = 0; i < qMin(writtenLines.size(), expectedLines.size()); ++i)
        QCOMPARE(writtenLines.at(i), expectedLines.at(i));
    QCOMPARE(written, expected);
}

void tst_ModifiedHexParser::infopageLines_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<QByteArray>("expected");

    // Trim values and the values only the default may hold are left out.
    QTest::newRow("QenL3") << "QenL3" << 25
        << QByteArray("Infopage:\n"
                      "Identifier (0x00-0x0F): 0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07 "
                      "0x08 0x09 0x0A 0x0B 0x0C 0x0D 0x0E 0x0F \n"
                      "NumberOfUnprotectedPages (0x20): 0xFF\n"
                      "ReadDisableMainblock (0x23): 0xFF\n"
                      "EnableHWDebug (0x24): 0xFF\n");
    // The identifier range and the set of fields depend on the chip's table; here the identifier
    // covers only 0x0B–0x0F.
    QTest::newRow("QenU3p: 5-byte identifier") << "QenU3p" << 41
        << QByteArray("Infopage:\n"
                      "Identifier (0x0B-0x0F): 0x00 0x01 0x02 0x03 0x04 \n"
                      "NumberOfUnprotectedPages (0x20): 0xFF\n"
                      "DAEN (0x21): 0xFF\n"
                      "ReadDisableMainblock (0x23): 0xFF\n"
                      "EnableHWDebug (0x24): 0xFF\n");
    QTest::newRow("QenB7: only the identifier is shown") << "QenB7" << 146
        << QByteArray("Infopage:\n"
                      "Identifier (0x00-0x0F): 0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07 "
                      "0x08 0x09 0x0A 0x0B 0x0C 0x0D 0x0E 0x0F \n");
    // Lines follow the table's order, so for this chip the identifier is listed after the
    // single-byte values.
    QTest::newRow("QenS1: identifier after the values") << "QenS1" << 199
        << QByteArray("Infopage:\n"
                      "Packagetype (0x00): 0x72\n"
                      "FrequencyTrimming16MHz (0x01): 0xA2\n"
                      "VoltageTrimming (0x02): 0x08\n"
                      "ReadDisableMainblock (0x03): 0xFF\n"
                      "Identifier (0x04-0x07): 0xA0 0xA1 0xA2 0xA3 \n");
    QTest::newRow("chip without a page") << "QenD8" << 2 << QByteArray("Infopage:\n");
}

// No sections and no infopage model are set, so the dump is only the infopage block built from the
// table.
void tst_ModifiedHexParser::infopageLines()
{
    QFETCH(QString, chip);
    QFETCH(int, moduleId);
    QFETCH(QByteArray, expected);

    Infopage page;
    InfopageTables::loadChip(page, chip, moduleId);
    HexModel model;
    ModifiedHexParser parser;
    parser.setModel(&model);
    parser.setInfopage(&page);
    QCOMPARE(dump(parser), expected);

    // Without any page at all only the heading is written.
    ModifiedHexParser bare;
    QCOMPARE(dump(bare), QByteArray("Infopage:\n"));
}

void tst_ModifiedHexParser::sections_data()
{
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<bool>("infopage");
    QTest::addColumn<QByteArray>("expected");

    // 18 bytes (0x12 - 0x0000, end exclusive) make one full row of 16 and a second row of 2; the
    // byte at 0x11 is the stored 0xAB.
    QTest::newRow("18 bytes: two rows") << QVariant(0x0000u) << QVariant(0x0012u) << false
        << QByteArray("Flash:\n"
                      "0x0000: 0x01 0x02 0x03 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF \n"
                      "0x0010: 0xFF 0xAB \n");
    QTest::newRow("exactly one row: no empty row after it") << QVariant(0x0000u) << QVariant(0x0010u) << false
        << QByteArray("Flash:\n"
                      "0x0000: 0x01 0x02 0x03 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF \n");
    // Row labels count on from the start, not from 16-byte boundaries: 0x13 - 0x02 = 17 bytes give
    // rows labelled 0x0002 and 0x0012.
    QTest::newRow("rows counted from the start") << QVariant(0x0002u) << QVariant(0x0013u) << false
        << QByteArray("Flash:\n"
                      "0x0002: 0x03 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xAB \n"
                      "0x0012: 0xFF \n");
    // An empty or reversed range still writes one label line with no bytes.
    QTest::newRow("start equals end") << QVariant(0x0010u) << QVariant(0x0010u) << false
        << QByteArray("Flash:\n0x0010: \n");
    QTest::newRow("start above end") << QVariant(0x0020u) << QVariant(0x0010u) << false
        << QByteArray("Flash:\n0x0020: \n");
    // 0x20009 - 0x1FFF8 = 17 bytes. The labels drop the bits above 16, so 0x1FFF8 prints as 0xFFF8
    // and 0x20008 as 0x0008. 0x5A and 0xC3 are the bytes at 0x1FFFF and 0x20000.
    QTest::newRow("labels keep the low 16 bits") << QVariant(0x1FFF8u) << QVariant(0x20009u) << false
        << QByteArray("Flash:\n"
                      "0xFFF8: 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0x5A 0xC3 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF \n"
                      "0x0008: 0xFF \n");
    // With the infopage flag set, the bytes come from infopageModel rather than the main model.
    QTest::newRow("information page model") << QVariant(0x0000u) << QVariant(0x0004u) << true
        << QByteArray("Flash:\n0x0000: 0x11 0xFF 0x22 0xFF \n");
    // A bound that does not convert to a number is treated as 0, so a text start gives 0x0000 and
    // a text end gives an empty row.
    QTest::newRow("start that is no number counts as 0") << QVariant(QStringLiteral("start")) << QVariant(0x0002u) << false
        << QByteArray("Flash:\n0x0000: 0x01 0x02 \n");
    QTest::newRow("end that is no number counts as 0") << QVariant(0x0000u) << QVariant(QStringLiteral("end")) << false
        << QByteArray("Flash:\n0x0000: \n");
}

// Checks both the whole dump (heading plus section) and writeSection alone, which writes the
// section without the heading.
void tst_ModifiedHexParser::sections()
{
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(bool, infopage);
    QFETCH(QByteArray, expected);

    HexModel model;
    store(model, 0x0000, hex("010203"));
    store(model, 0x0011, hex("AB"));
    store(model, 0x1FFFF, hex("5AC3"));
    HexModel infopageModel;
    store(infopageModel, 0x0000, hex("11FF22"));
    const auto flash = section(QStringLiteral("Flash"), start, end, infopage);

    ModifiedHexParser parser;
    parser.setModel(&model);
    parser.setInfopageModel(&infopageModel);
    parser.setReadSections({flash.get()});
    QCOMPARE(dump(parser), QByteArray("Infopage:\n") + expected);

    QString text;
    QTextStream stream(&text);
    parser.writeSection(stream, flash.get());
    stream.flush();
    QCOMPARE(text.toLatin1(), expected);
}

void tst_ModifiedHexParser::formatting()
{
    // toHexBase writes two uppercase digits with no prefix; toHex adds "0x".
    QCOMPARE(ModifiedHexParser::toHexBase(0x0A), QStringLiteral("0A"));
    QCOMPARE(ModifiedHexParser::toHexBase(0xFF), QStringLiteral("FF"));
    QCOMPARE(ModifiedHexParser::toHex(0x05), QStringLiteral("0x05"));
    QCOMPARE(ModifiedHexParser::toHex(0xAB), QStringLiteral("0xAB"));
    // formatValue's width depends on the argument type: a uchar gives 2 digits and a uint gives 4,
    // keeping only the low 16 bits, so 0x12345 becomes "2345".
    QCOMPARE(ModifiedHexParser::formatValue(uchar(0x0C)), QStringLiteral("0C"));
    QCOMPARE(ModifiedHexParser::formatValue(0x0Cu), QStringLiteral("000C"));
    QCOMPARE(ModifiedHexParser::formatValue(0xBEEFu), QStringLiteral("BEEF"));
    QCOMPARE(ModifiedHexParser::formatValue(0x12345u), QStringLiteral("2345"));
}

// The format is write-only: read fails, isValidParse is false, and the model is left as it was. It
// still holds two columns, a highest address of 0x11 from the bytes at 0x10–0x11, and 0xFF in
// unwritten row 0.
void tst_ModifiedHexParser::readsNothing()
{
    HexModel model;
    store(model, 0x10, hex("0102"));
    ModifiedHexParser parser;
    parser.setModel(&model);

    QBuffer buffer;
    buffer.setData(QByteArray("Infopage:\nFlash:\n0x0000: 0x55 \n"));
    QVERIFY(!parser.read(buffer, -1));
    QVERIFY(!parser.isValidParse());
    QCOMPARE(model.getHighestAddress(), 0x11u);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.data(model.index(0, 0)).toInt(), 0xFF);
    QCOMPARE(model.data(model.index(0x10, 0)).toInt(), 0x01);
}

void tst_ModifiedHexParser::writeFailures()
{
    QenL3Readout readout;
    ModifiedHexParser parser;
    readout.setUp(parser, {0, 1, 2, 3});

    // A device that is open already is refused and left as it was.
    QBuffer open;
    QVERIFY(open.open(QIODevice::WriteOnly));
    // A device that is already open is refused, stays open, and receives no bytes.
    QVERIFY(!parser.write(open));
    QVERIFY(open.isOpen());
    QCOMPARE(open.data(), QByteArray());

    // A file that cannot be made: nothing is left behind.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile missingFolder(dir.filePath(QStringLiteral("no/such/folder/readout.mhex")));
    // When the target folder does not exist, write fails and no file is created.
    QVERIFY(!parser.write(missingFolder));
    QVERIFY(!QFile::exists(missingFolder.fileName()));

    // An existing dump is replaced as a whole.
    QFile file(dir.filePath(QStringLiteral("readout.mhex")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The 200000-byte filler is longer than the dump, so an exact match afterwards shows that
    // write truncates the file instead of overwriting only its beginning.
    file.write(QByteArray(200000, 'x'));
    file.close();
    QVERIFY(parser.write(file));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fixture(QStringLiteral("qenl3-readout.mhex")));
}

void tst_ModifiedHexParser::factory()
{
    // The factory matches only the last suffix, without regard to case. The caller owns the
    // returned parser, which has no QObject parent.
    std::unique_ptr<AbstractHexFileParser> parser(HexParserFactory::getParser(QStringLiteral("/tmp/chip.v1.MHex")));
    QVERIFY(parser);
    QVERIFY(qobject_cast<ModifiedHexParser *>(parser.get()));
    QCOMPARE(parser->parent(), nullptr);

    QVERIFY(ModifiedHexParser::supports(QStringLiteral("MHEX")));
    QVERIFY(!ModifiedHexParser::supports(QStringLiteral("hex")));
    // mhex is write-only, so the factory adds it to the write formats but not to the read formats.
    QCOMPARE(ModifiedHexParser::supportedReadFormats(), QStringList());
    QCOMPARE(ModifiedHexParser::supportedWriteFormats(), QStringList{QStringLiteral("mhex")});
    QCOMPARE(HexParserFactory::supportedReadFormats(), (QStringList{QStringLiteral("hex"), QStringLiteral("ehex")}));
    QCOMPARE(HexParserFactory::supportedWriteFormats(),
             (QStringList{QStringLiteral("hex"), QStringLiteral("ehex"), QStringLiteral("mhex")}));
}

QTEST_GUILESS_MAIN(tst_ModifiedHexParser)
#include "tst_modifiedhexparser.moc"
