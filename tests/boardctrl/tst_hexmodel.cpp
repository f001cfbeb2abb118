/*
 * Tests HexModel, a table model over a 32-bit byte address space in which each row is an address
 * and each column from 1 up holds the bytes of one loaded file. Column 0 is a read-only aggregate:
 * at each address it shows the byte of the highest-numbered column that holds one. The byte 0xFF
 * means no data, so reading an unheld address gives 0xFF and storing 0xFF removes a byte.
 * setData() marks changes as dirty, and clean() rebuilds column 0, the sizes and the cached
 * highest address, although reads from column 0 already merge pending changes. Further tests cover
 * storing HexLine records, removing and naming columns, header and tool-tip data, empty(), and
 * finding used addresses across pages and at both ends of the address space.
 */
#include "hexline.h"
#include "hexmodel.h"

#include <QSignalSpy>
#include <QtTest>

class tst_HexModel : public QObject
{
    Q_OBJECT

private slots:
    void newModel();
    void columnZeroIsReadOnly_data();
    void columnZeroIsReadOnly();
    void laterColumnWins();
    void columnZeroMergesBeforeClean();
    void storingFFWhereNothingIsHeld();
    void storedValueConversion_data();
    void storedValueConversion();
    void recordAtItsAbsoluteAddress();
    void recordStoresAsItsBytesOneByOne_data();
    void recordStoresAsItsBytesOneByOne();
    void columnZeroKeepsItsBytesUntilClean_data();
    void columnZeroKeepsItsBytesUntilClean();
    void removeColumn();
    void columnLookup();
    void totalSize();
    void highestAddress();
    void dataRolesAndHeaders();
    void emptyResetsTheModel();
    void emptyForgetsUncleanedChanges();
    void nextUsedAddressAcrossGaps();
    void usedAddressAnywhereInAPage_data();
    void usedAddressAnywhereInAPage();
    void wholeAddressSpace();
};

// Wraps the value as an unsigned char QVariant; storedValueConversion checks how other QVariant
// types are turned into a byte.
static QVariant byteValue(int value)
{
    return QVariant::fromValue(uchar(value));
}

// Reads through getContent() with the address as the row. Addresses above 0x7FFFFFFF become
// negative ints here, and the tests expect the model to read them back as the full unsigned
// address.
static uchar at(const HexModel &model, uint address, int column = 0)
{
    return model.getContent(model.index(int(address), column));
}

void tst_HexModel::newModel()
{
    HexModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(at(model, 0), uchar(0xFF));
    QCOMPARE(at(model, 0x1234, 1), uchar(0xFF));
    // Even the highest address reads as the no-data byte in an empty model.
    QCOMPARE(at(model, 0xFFFFFFFF), uchar(0xFF));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Aggregate row"));
    // Column 0 is the aggregate, so the first free file column is 1.
    QCOMPARE(model.getNextFreeColumn(), uchar(1));
    QCOMPARE(model.totalSize(), 0);
    QVERIFY(!model.isEncrypted());
    QVERIFY(!model.hasChildModel());
}

void tst_HexModel::columnZeroIsReadOnly_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("role");

    QTest::newRow("section 0") << 0 << int(Qt::Horizontal) << int(Qt::EditRole);
    // 256 taken as 8 bits would be column 0 again.
    QTest::newRow("section 256") << 256 << int(Qt::Horizontal) << int(Qt::EditRole);
    // Every row expects setHeaderData() to fail: column 0, a column above 255, a negative column,
    // the vertical header, and any role other than EditRole.
    QTest::newRow("negative section") << -1 << int(Qt::Horizontal) << int(Qt::EditRole);
    QTest::newRow("vertical") << 1 << int(Qt::Vertical) << int(Qt::EditRole);
    QTest::newRow("display role") << 1 << int(Qt::Horizontal) << int(Qt::DisplayRole);
}

void tst_HexModel::columnZeroIsReadOnly()
{
    QFETCH(int, section);
    QFETCH(int, orientation);
    QFETCH(int, role);

    HexModel model;
    // Column 0 refuses writes. Column 256 is refused as well instead of wrapping round to column
    // 0, and DisplayRole is not accepted for storing.
    QVERIFY(!model.setData(model.index(3, 0), byteValue(0x12), Qt::EditRole));
    QVERIFY(!model.setData(model.index(3, 256), byteValue(0x12), Qt::EditRole));
    QVERIFY(!model.setData(model.index(3, 1), byteValue(0x12), Qt::DisplayRole));
    QCOMPARE(at(model, 3), uchar(0xFF));

    QVERIFY(!model.setHeaderData(section, Qt::Orientation(orientation), QStringLiteral("x"), role));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Aggregate row"));
    // A file column that was never named has no header at all.
    QVERIFY(!model.headerData(1, Qt::Horizontal).isValid());
}

void tst_HexModel::laterColumnWins()
{
    HexModel model;
    // Column 2 is later than column 1, so its 0x34 wins at address 5 once the model is cleaned.
    QVERIFY(model.setData(model.index(5, 1), byteValue(0x12)));
    QVERIFY(model.setData(model.index(6, 1), byteValue(0x56)));
    QVERIFY(model.setData(model.index(5, 2), byteValue(0x34)));
    model.clean();
    QCOMPARE(at(model, 5), uchar(0x34));
    QCOMPARE(at(model, 6), uchar(0x56)); // column 2 holds nothing there
    QCOMPARE(at(model, 5, 1), uchar(0x12));

    // Removing the later byte lets the earlier one show through.
    QVERIFY(model.setData(model.index(5, 2), byteValue(0xFF)));
    model.clean();
    QCOMPARE(at(model, 5), uchar(0x12));
    QCOMPARE(at(model, 5, 2), uchar(0xFF));

    // Once both columns have dropped address 5, column 0 holds nothing there and reads 0xFF.
    QVERIFY(model.setData(model.index(5, 1), byteValue(0xFF)));
    model.clean();
    QCOMPARE(at(model, 5), uchar(0xFF));
}

void tst_HexModel::columnZeroMergesBeforeClean()
{
    HexModel model;
    model.setData(model.index(5, 1), byteValue(0x12));
    // Before any clean(), column 0 already shows the byte just stored, and data() returns it as an
    // int.
    QCOMPARE(at(model, 5), uchar(0x12));
    QCOMPARE(model.data(model.index(5, 0)).toInt(), 0x12);
    model.clean();
    model.setData(model.index(5, 3), byteValue(0x77));
    QCOMPARE(at(model, 5), uchar(0x77));
    model.setData(model.index(5, 3), byteValue(0xFF));
    // Removing column 3's byte lets column 1's 0x12 show through at once, without a clean().
    QCOMPARE(at(model, 5), uchar(0x12));
    model.clean();
    QCOMPARE(at(model, 5), uchar(0x12));
}

void tst_HexModel::storingFFWhereNothingIsHeld()
{
    HexModel model;
    // Storing 0xFF where nothing is held counts as success but creates no column, and the last
    // dirty address stays at 0.
    QVERIFY(model.setData(model.index(9, 4), byteValue(0xFF)));
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.getLastDirtyAddress(), 0u);
    model.clean();
    QCOMPARE(model.columnCount(), 0);

    // A record whose first byte is 0xFF stores the rest into a fresh column.
    HexLine line;
    // The checksum works out as 03+00+10+00+FF+01+02 = 0x115, whose low byte 0x15 gives 0xEB.
    line.parseLine(QStringLiteral(":03001000FF0102EB"));
    QVERIFY(line.isValid());
    // This overload stores a whole HexLine into the given column at the record's absolute address.
    QVERIFY(model.setData(line, 1));
    model.clean();
    QCOMPARE(at(model, 0x10), uchar(0xFF));
    QCOMPARE(at(model, 0x11), uchar(0x01));
    QCOMPARE(at(model, 0x12), uchar(0x02));
    QCOMPARE(model.columnCount(), 2);
    // Four bytes in total: 0x01 and 0x02 in column 1 and the same two in column 0; the 0xFF is not
    // held.
    QCOMPARE(model.totalSize(), 4);
}

void tst_HexModel::storedValueConversion_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("stored");

    QTest::newRow("unsigned char") << byteValue(0xA5) << 0xA5;
    // A signed -91 is 0xA5 taken as an unsigned byte, since 256 - 91 = 165.
    QTest::newRow("signed read-out byte") << QVariant(-91) << 0xA5;
    // -1 becomes 0xFF and so stores nothing, which reads back as 0xFF.
    QTest::newRow("minus one is no data") << QVariant(-1) << 0xFF;
    QTest::newRow("wide number keeps low bits") << QVariant(0x1234) << 0x34;
    // Text is read as a decimal number, so "17" stores 17. Text that is not a number stores 0,
    // which is a real, held byte.
    QTest::newRow("text number") << QVariant(QStringLiteral("17")) << 17;
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 0;
}

void tst_HexModel::storedValueConversion()
{
    QFETCH(QVariant, value);
    QFETCH(int, stored);

    HexModel model;
    QVERIFY(model.setData(model.index(0x40, 1), value));
    model.clean();
    QCOMPARE(int(at(model, 0x40)), stored);
    QCOMPARE(int(at(model, 0x40, 1)), stored);
}

void tst_HexModel::recordAtItsAbsoluteAddress()
{
    HexModel model;
    HexLine line;
    line.parseLine(QStringLiteral(":020100001234B7"));
    // The stored address is the absolute one, 0x20000 + 0x100, and not the record's 16-bit field.
    line.setAddressOffset(0x20000);
    QVERIFY(model.setData(line, 1));
    model.clean();
    QCOMPARE(at(model, 0x20100), uchar(0x12));
    QCOMPARE(at(model, 0x20101), uchar(0x34));
    QCOMPARE(at(model, 0x0100), uchar(0xFF));

    HexLine empty;
    // A record with no content stores nothing, and setData() still returns true.
    QVERIFY(model.setData(empty, 1));
    // Column 0 refuses, so the record stops at its first byte.
    QVERIFY(!model.setData(line, 0));
}

using Bytes = QVector<QPair<uint, int>>;

// A record is stored as its bytes would be, one setData() each: across page
// boundaries, with 0xFF bytes removing what is held, round past the last
// address.
void tst_HexModel::recordStoresAsItsBytesOneByOne_data()
{
    QTest::addColumn<Bytes>("held");
    QTest::addColumn<uint>("start");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("within a page") << Bytes() << 0x100u << QByteArray::fromHex("010203");
    QTest::newRow("across a page boundary")
        << Bytes() << 0x3F8u << QByteArray::fromHex("000102030405060708090A0B0C0D0E0F");
    // 01 at 0x3FE, then 0xFF at 0x3FF and 0x400, which are not held, then 02 at 0x401.
    QTest::newRow("0xFF pairs across a boundary") << Bytes() << 0x3FEu << QByteArray::fromHex("01FFFF02");
    QTest::newRow("only 0xFF into a fresh column") << Bytes() << 0x400u << QByteArray::fromHex("FFFF");
    // 0xFF removes 1 at 0x7FE, 05 replaces 2 at 0x7FF, 0xFF removes 3 at 0x800, and the 4 at 0x900
    // lies beyond the record and must survive.
    QTest::newRow("0xFF removes held bytes")
        << Bytes{{0x7FE, 1}, {0x7FF, 2}, {0x800, 3}, {0x900, 4}} << 0x7FEu << QByteArray::fromHex("FF05FF");
    QTest::newRow("removing the last byte of a page")
        << Bytes{{0xC00, 1}} << 0xC00u << QByteArray::fromHex("FF");
    // A1 goes to 0xFFFFFFFE and A2 to 0xFFFFFFFF, then the address wraps to 0, so A3 lands at 0
    // and A4 at 1.
    QTest::newRow("round past the last address")
        << Bytes() << 0xFFFFFFFEu << QByteArray::fromHex("A1A2A3A4");
    // 255 bytes from 0x1000 run to 0x10FE and overwrite the 9 held at 0x1080.
    QTest::newRow("255 bytes over two pages") << Bytes{{0x1080, 9}} << 0x1000u << QByteArray(255, 0x5A);
}

void tst_HexModel::recordStoresAsItsBytesOneByOne()
{
    QFETCH(Bytes, held);
    QFETCH(uint, start);
    QFETCH(QByteArray, content);

    HexModel byRecord;
    HexModel byByte;
    // Both models get the same held bytes and are cleaned, so the only difference between them is
    // how the content is then stored.
    for (HexModel *model : {&byRecord, &byByte}) {
        for (const auto &b : held)
            model->setData(model->index(int(b.first), 1), byteValue(b.second));
        model->clean();
    }
    HexLine line;
    line.setStartAddress(start);
    line.setContent(content);
    QVERIFY(byRecord.setData(line, 1));
    for (int i = 0; i < content.size(); ++i)
        byByte.setData(byByte.index(int(start + uint(i)), 1), byteValue(quint8(content.at(i))));

    // These comparisons run before clean(), so the pending bookkeeping (sizes, dirty address,
    // highest address) must match as well as the final bytes.
    QCOMPARE(byRecord.columnCount(), byByte.columnCount());
    QCOMPARE(byRecord.totalSize(), byByte.totalSize());
    QCOMPARE(byRecord.getLastDirtyAddress(), byByte.getLastDirtyAddress());
    QCOMPARE(byRecord.getHighestAddress(), byByte.getHighestAddress());
    byRecord.clean();
    byByte.clean();
    QCOMPARE(byRecord.totalSize(), byByte.totalSize());
    QCOMPARE(byRecord.getHighestAddress(), byByte.getHighestAddress());
    // The next start is taken as quint64, so that after a hit at 0xFFFFFFFF the loop asks from
    // 2^32 and ends, instead of wrapping to 0 and looping for ever.
    for (qint64 a = byByte.nextUsedAddress(0); a >= 0; a = byByte.nextUsedAddress(quint64(a) + 1))
        QCOMPARE(at(byRecord, uint(a)), at(byByte, uint(a)));
    // Walks columns 0 and 1 of byRecord as well, so bytes held in byRecord but not in byByte would
    // also be caught.
    for (int c = 0; c < 2; ++c) {
        for (qint64 a = byRecord.nextUsedAddress(0, uchar(c)); a >= 0;
             a = byRecord.nextUsedAddress(quint64(a) + 1, uchar(c))) {
            QCOMPARE(at(byRecord, uint(a), c), at(byByte, uint(a), c));
        }
    }
}

// Column 0 shares the bytes of a column that alone covers them; a change to
// that column must not reach column 0 before clean().
void tst_HexModel::columnZeroKeepsItsBytesUntilClean_data()
{
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("columnOneSize");

    // Column 1 holds 0x100..0x109 after the setup loop, so adding 0x10A gives 11 bytes, a change
    // gives 10, and a removal at either end gives 9.
    QTest::newRow("byte added after the last") << 0x10Au << 0x55 << 11;
    QTest::newRow("byte changed") << 0x105u << 0x77 << 10;
    QTest::newRow("last byte removed") << 0x109u << 0xFF << 9;
    QTest::newRow("first byte removed") << 0x100u << 0xFF << 9;
}

void tst_HexModel::columnZeroKeepsItsBytesUntilClean()
{
    QFETCH(uint, address);
    QFETCH(int, value);
    QFETCH(int, columnOneSize);

    HexModel model;
    for (uint a = 0x100; a < 0x10A; ++a)
        model.setData(model.index(int(a), 1), byteValue(int(a & 0x3F)));
    model.clean();
    QVERIFY(model.setData(model.index(int(address), 1), byteValue(value)));

    // Before clean(), column 0 still counts its 10 old bytes beside column 1's new size.
    QCOMPARE(model.totalSize(), columnOneSize + 10);
    // Column 0's own last address stays 0x109 even after a byte at 0x10A has been added, since it
    // is not rebuilt before clean().
    QCOMPARE(model.getLastAddressInColumn(0), 0x109u);
    QCOMPARE(int(at(model, address)), value); // merged on the fly
    model.clean();
    QCOMPARE(model.totalSize(), 2 * columnOneSize);
    // The range reaches below and above the stored bytes, so stray bytes left in column 0 would
    // show up as differences.
    for (uint a = 0xF0; a < 0x120; ++a)
        QCOMPARE(at(model, a), at(model, a, 1));
}

void tst_HexModel::removeColumn()
{
    HexModel model;
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("first.hex"));
    model.setHeaderData(2, Qt::Horizontal, QStringLiteral("second.hex"));
    model.setData(model.index(1, 1), byteValue(0x11));
    model.setData(model.index(2, 1), byteValue(0x12));
    model.setData(model.index(2, 2), byteValue(0x22));
    // 0x500 is held only by column 2, so removing that column must take it out of column 0 as
    // well.
    model.setData(model.index(0x500, 2), byteValue(0x23));
    model.clean();
    QCOMPARE(at(model, 2), uchar(0x22));

    QSignalSpy removed(&model, &QAbstractItemModel::columnsRemoved);
    QVERIFY(model.removeColumn(2));
    QCOMPARE(removed.count(), 1);
    // columnsRemoved carries the parent, first and last columns; argument 1 is the first removed
    // column.
    QCOMPARE(removed.first().at(1).toInt(), 2);
    model.clean();
    QCOMPARE(at(model, 1), uchar(0x11));
    QCOMPARE(at(model, 2), uchar(0x12));
    QCOMPARE(at(model, 0x500), uchar(0xFF));
    QVERIFY(!model.headerData(2, Qt::Horizontal).isValid());
    // Column 2 loses its name, so it becomes the lowest unnamed column again.
    QCOMPARE(model.getNextFreeColumn(), uchar(2));
    // The highest address is recomputed without column 2's 0x500.
    QCOMPARE(model.getHighestAddress(), 2u);

    // Removing column 2 a second time, removing a column past the last, or a negative column all
    // fail and emit no signal.
    QVERIFY(!model.removeColumn(2));
    QVERIFY(!model.removeColumn(7));
    QVERIFY(!model.removeColumn(-1));
    QCOMPARE(removed.count(), 1);
}

void tst_HexModel::columnLookup()
{
    HexModel model;
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("/tmp/Firmware.HEX"));
    model.setHeaderData(3, Qt::Horizontal, QStringLiteral("/tmp/other.hex"));
    model.setHeaderData(4, Qt::Horizontal, QStringLiteral("/tmp/firmware.hex"));
    // Names match whatever their case, and when two names match, the lower column (1) is returned,
    // not 4.
    QCOMPARE(model.getColumnNumber(QStringLiteral("/tmp/firmware.hex")), uchar(1));
    QCOMPARE(model.getColumnNumber(QStringLiteral("/TMP/OTHER.HEX")), uchar(3));
    // 255 is the value returned when no column has the name.
    QCOMPARE(model.getColumnNumber(QStringLiteral("missing.hex")), uchar(255));
    QCOMPARE(model.getColumnNumber(QStringLiteral("aggregate ROW")), uchar(0));
    // The next free column is the lowest one without a name; column 2 was skipped when naming.
    QCOMPARE(model.getNextFreeColumn(), uchar(2));

    // Naming columns 1 to 254 leaves 255 as the only free one.
    for (int c = 1; c < 255; ++c)
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("f%1").arg(c));
    QCOMPARE(model.getNextFreeColumn(), uchar(255));
}

void tst_HexModel::totalSize()
{
    HexModel model;
    for (int a = 0; a < 10; ++a)
        model.setData(model.index(0x100 + a, 1), byteValue(a));
    // Before clean(), only column 1's ten bytes are counted.
    QCOMPARE(model.totalSize(), 10);
    model.clean();
    // Column 0 counts as well.
    QCOMPARE(model.totalSize(), 20);
    // A second call gives the same value, so the count does not add up across calls.
    QCOMPARE(model.totalSize(), 20);
    QCOMPARE(model.columnCount(), 2);

    model.setData(model.index(0x100, 2), byteValue(0x55));
    model.clean();
    // 10 in column 1 plus 1 in column 2 plus 10 in column 0, since 0x100 was already held there.
    QCOMPARE(model.totalSize(), 21);
    QCOMPARE(model.columnCount(), 3);
}

void tst_HexModel::highestAddress()
{
    HexModel model;
    model.setData(model.index(0, 1), byteValue(1));
    model.clean();
    QCOMPARE(model.getHighestAddress(), 0u); // same as an empty model
    // A single byte at address 0 gives no rows, the same as an empty model.
    QCOMPARE(model.rowCount(), 0);

    model.setData(model.index(0x10, 1), byteValue(1));
    model.setData(model.index(0x20, 1), byteValue(1));
    // A higher address counts at once, before clean(); a lower one only counts after clean(), as
    // the byte removed below shows.
    QCOMPARE(model.getHighestAddress(), 0x20u);
    model.clean();
    // The row count equals the highest address, 0x20.
    QCOMPARE(model.rowCount(), 0x20);
    QCOMPARE(model.getLastAddressInColumn(1), 0x20u);
    // An unused column reports 0, the same as a column holding only address 0.
    QCOMPARE(model.getLastAddressInColumn(9), 0u);

    // The cached value holds until the next clean.
    model.setData(model.index(0x20, 1), byteValue(0xFF));
    QCOMPARE(model.getHighestAddress(), 0x20u);
    model.clean();
    QCOMPARE(model.getHighestAddress(), 0x10u);

    // Only the highest dirty row is kept, not the last one set.
    model.setDirtyRow(0x3000);
    model.setDirtyRow(0x200);
    QCOMPARE(model.getLastDirtyAddress(), 0x3000u);
    model.clean();
    QCOMPARE(model.getLastDirtyAddress(), 0u);
    // clean() resets the dirty address, and dirty rows with no data do not raise the highest
    // address.
    QCOMPARE(model.getHighestAddress(), 0x10u);
}

void tst_HexModel::dataRolesAndHeaders()
{
    HexModel model;
    model.setData(model.index(5, 1), byteValue(0x12));
    model.clean();
    const QModelIndex index = model.index(5, 0);
    QCOMPARE(model.data(index, Qt::DisplayRole), QVariant(0x12));
    // The tool tip gives the address and the content in decimal, separated by CRLF.
    QCOMPARE(model.data(index, Qt::ToolTipRole).toString(), QStringLiteral("Address: 5\r\nContent:18\r\n"));
    QCOMPARE(model.data(model.index(6, 0), Qt::ToolTipRole).toString(),
             QStringLiteral("Address: 6\r\nContent:255\r\n"));
    // Only display and tool-tip roles return data; EditRole gives an invalid QVariant.
    QVERIFY(!model.data(index, Qt::EditRole).isValid());
    QCOMPARE(model.data(model.index(6, 0)), QVariant(0xFF));

    // Row headers are lower-case hex with at least two digits.
    QCOMPARE(model.headerData(10, Qt::Vertical).toString(), QStringLiteral("0x0a"));
    QCOMPARE(model.headerData(0x1ABC, Qt::Vertical).toString(), QStringLiteral("0x1abc"));
    QVERIFY(!model.headerData(10, Qt::Vertical, Qt::ToolTipRole).isValid());
    // Row headers exist only for DisplayRole and for non-negative sections.
    QVERIFY(!model.headerData(-1, Qt::Vertical).isValid());

    QVERIFY(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("a.hex")));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("a.hex"));
    // 255 is the highest column that can be named.
    QVERIFY(model.setHeaderData(255, Qt::Horizontal, QStringLiteral("last")));
    QCOMPARE(model.headerData(255, Qt::Horizontal).toString(), QStringLiteral("last"));
}

void tst_HexModel::emptyResetsTheModel()
{
    HexModel model;
    HexModel child;
    model.setChildModel(&child);
    model.setEncrypted(true);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("a.hex"));
    model.setData(model.index(0x30, 1), byteValue(0x42));
    model.clean();

    // empty() resets everything the model held: the encrypted flag, the child model, columns,
    // names and the highest address.
    model.empty();
    QVERIFY(!model.isEncrypted());
    QVERIFY(!model.hasChildModel());
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.totalSize(), 0);
    QCOMPARE(at(model, 0x30), uchar(0xFF));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Aggregate row"));
    QCOMPARE(model.getNextFreeColumn(), uchar(1));
    QCOMPARE(model.getHighestAddress(), 0u);
}

// Changes left uncleaned when the model is emptied belong to the old image:
// they must not come back as rows or sizes of the next one.
void tst_HexModel::emptyForgetsUncleanedChanges()
{
    HexModel model;
    model.setData(model.index(0x2000, 1), byteValue(0x42));
    model.empty();

    // The uncleaned change at 0x2000 is forgotten, so the dirty address starts again from 0.
    QCOMPARE(model.getLastDirtyAddress(), 0u);
    model.setData(model.index(0x10, 1), byteValue(0x01));
    QCOMPARE(model.getLastDirtyAddress(), 0x10u);
    model.clean();
    QCOMPARE(model.getHighestAddress(), 0x10u);
    // 2 = the byte in column 1 plus its copy in column 0; the old 0x2000 adds nothing.
    QCOMPARE(model.totalSize(), 2);
    QCOMPARE(at(model, 0x2000), uchar(0xFF));
}

void tst_HexModel::nextUsedAddressAcrossGaps()
{
    HexModel model;
    model.setData(model.index(0, 1), byteValue(1));
    // 0xFFFFFFF0 passes through int as a negative row.
    model.setData(model.index(int(0xFFFFFFF0u), 2), byteValue(2));
    // Column 0 is merged on the fly before clean.
    QCOMPARE(model.nextUsedAddress(1), qint64(0xFFFFFFF0u));
    model.clean();
    QCOMPARE(model.nextUsedAddress(0), qint64(0));
    QCOMPARE(model.nextUsedAddress(1), qint64(0xFFFFFFF0u));
    // The search stops at the last held address and reports -1 past it.
    QCOMPARE(model.nextUsedAddress(0xFFFFFFF1u), qint64(-1));
    // Column 1 holds only address 0, so searching it from 1 finds nothing, and the unused column 9
    // finds nothing either.
    QCOMPARE(model.nextUsedAddress(1, 1), qint64(-1));
    QCOMPARE(model.nextUsedAddress(0, 9), qint64(-1));
}

// The first and last used addresses are found wherever in a page of the
// byte map they lie (pages are looked through a word at a time).
void tst_HexModel::usedAddressAnywhereInAPage_data()
{
    QTest::addColumn<uint>("address");

    // The addresses lie at the start, inside, and at the end of eight-byte groups and of the
    // 0x400-aligned block.
    for (uint address : {0x400u, 0x401u, 0x407u, 0x408u, 0x40Fu, 0x5A3u, 0x7F8u, 0x7FEu, 0x7FFu})
        QTest::addRow("0x%x", address) << address;
}

void tst_HexModel::usedAddressAnywhereInAPage()
{
    QFETCH(uint, address);

    HexModel model;
    model.setData(model.index(int(address), 1), byteValue(0x3C));
    model.clean();
    QCOMPARE(model.getLastAddressInColumn(1), address);
    QCOMPARE(model.getHighestAddress(), address);
    // The search finds the byte when it starts below, at the start of the block, just before, and
    // exactly at the byte.
    for (uint from : {0u, 0x400u, address - 1, address})
        QCOMPARE(model.nextUsedAddress(from), qint64(address));
    QCOMPARE(model.nextUsedAddress(address + 1), qint64(-1));

    // Another byte further on in the same page.
    model.setData(model.index(int(address | 0x3FF), 1), byteValue(0x3D));
    model.clean();
    QCOMPARE(model.getLastAddressInColumn(0), address | 0x3FF);
    // For 0x7FF both bytes are at the same address, so there is nothing further to find.
    if (address != (address | 0x3FF))
        QCOMPARE(model.nextUsedAddress(address + 1), qint64(address | 0x3FF));
}

void tst_HexModel::wholeAddressSpace()
{
    HexModel model;
    // 0xFFFFFFFF passes through int as -1.
    model.setData(model.index(int(0xFFFFFFFFu), 1), byteValue(0x5A));
    model.setData(model.index(0x7FFFFFFF, 1), byteValue(0x5B));
    model.clean();
    QCOMPARE(model.getHighestAddress(), 0xFFFFFFFFu);
    QCOMPARE(at(model, 0xFFFFFFFFu), uchar(0x5A));
    QCOMPARE(at(model, 0x7FFFFFFF), uchar(0x5B));
    // The address just past 0x7FFFFFFF is unheld, so a signed reading of the row would show up
    // here.
    QCOMPARE(at(model, 0x80000000u), uchar(0xFF));
    // Two bytes in column 1 and the same two in column 0.
    QCOMPARE(model.totalSize(), 4);
}

// Runs the test slots under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_HexModel)
#include "tst_hexmodel.moc"
