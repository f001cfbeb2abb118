/*
 * Tests MarlinHexModel, a view over a HexModel child that shows three address windows of the child
 * as one contiguous range of rows. From the data rows, filter rows 0x0000–0x1FFF map to child
 * 0x00000–0x01FFF, rows 0x2000–0x5FFF to 0x2C000–0x2FFFF, and rows 0x6000–0x77FF to
 * 0x3C000–0x3D7FF. Each test fills a child by writing column 1 and calling clean, which rebuilds
 * column 0, then attaches it with setChildModel. The tests also check that edits, headers,
 * encryption and clearing pass through to the child, and what the filter answers with no child
 * set.
 */
#include "hexmodel.h"
#include "marlinhexmodel.h"

#include <QtTest>

class tst_MarlinHexModel : public QObject
{
    Q_OBJECT

private slots:
    void windows_data();
    void windows();
    void highestAddress_data();
    void highestAddress();
    void forwardsToChild();
    void nextUsedAddress();
    void withoutChild();
};

// Worked example: row 0x2000 is the start of the second window, so it maps to 0x2C000 (offset
// 0x2A000), and row 0x5FFF maps to 0x2FFFF. Rows from 0x7800 up, and negative rows, map to -1.
void tst_MarlinHexModel::windows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("address");

    QTest::newRow("first window start") << 0x0000 << qint64(0x00000);
    QTest::newRow("first window end") << 0x1FFF << qint64(0x01FFF);
    QTest::newRow("second window start") << 0x2000 << qint64(0x2C000);
    QTest::newRow("second window end") << 0x5FFF << qint64(0x2FFFF);
    QTest::newRow("third window start") << 0x6000 << qint64(0x3C000);
    QTest::newRow("third window end") << 0x77FF << qint64(0x3D7FF);
    QTest::newRow("past the windows") << 0x7800 << qint64(-1);
    QTest::newRow("negative") << -1 << qint64(-1);
}

void tst_MarlinHexModel::windows()
{
    QFETCH(int, row);
    QFETCH(qint64, address);

    QCOMPARE(MarlinHexModel::toChildAddress(row), address);
    if (address >= 0)
        QCOMPARE(MarlinHexModel::toFilterRow(address), qint64(row));

    // Each window edge, and the address just outside it, is written with the low 7 bits of its
    // address, so a row read through the filter must return the byte at its mapped address.
    HexModel child;
    // Mark every window edge, and the addresses just outside them.
    for (qint64 a : {0x00000, 0x01FFF, 0x02000, 0x2BFFF, 0x2C000, 0x2FFFF, 0x30000, 0x3BFFF, 0x3C000, 0x3D7FF,
                     0x3D800})
        child.setData(child.index(int(a), 1), QVariant::fromValue(uchar(a & 0x7F)));
    child.clean();
    MarlinHexModel filter;
    filter.setChildModel(&child);

    // Rows outside the windows read 0xFF, the value of an unwritten byte.
    const int expected = address >= 0 ? int(address & 0x7F) : 0xFF;
    QCOMPARE(filter.data(filter.index(row, 0)).toInt(), expected);
}

// The child's highest address is mapped back to a filter row, for example 0x2C010 to 0x2010. If it
// lies in no window, the result is 0xFFFFFFFF.
void tst_MarlinHexModel::highestAddress_data()
{
    QTest::addColumn<uint>("childHighest");
    QTest::addColumn<uint>("filterHighest");

    QTest::newRow("first window") << 0x01000u << 0x1000u;
    QTest::newRow("second window") << 0x2C010u << 0x2010u;
    QTest::newRow("third window") << 0x3D7FFu << 0x77FFu;
    QTest::newRow("between windows") << 0x10000u << 0xFFFFFFFFu;
    QTest::newRow("above the windows") << 0x3D800u << 0xFFFFFFFFu;
}

void tst_MarlinHexModel::highestAddress()
{
    QFETCH(uint, childHighest);
    QFETCH(uint, filterHighest);

    HexModel child;
    child.setData(child.index(int(childHighest), 1), QVariant::fromValue(uchar(1)));
    child.clean();
    MarlinHexModel filter;
    filter.setChildModel(&child);
    QCOMPARE(filter.getHighestAddress(), filterHighest);
    // rowCount is not limited to the windows; it equals the child's count.
    QCOMPARE(filter.rowCount(), int(childHighest)); // the child's own
}

void tst_MarlinHexModel::forwardsToChild()
{
    HexModel child;
    MarlinHexModel filter;
    filter.setChildModel(&child);

    // Filter row 0x2001 lands on child row 0x2C001 (0x2001 - 0x2000 + 0x2C000).
    QVERIFY(filter.setData(filter.index(0x2001, 1), QVariant::fromValue(uchar(0x44))));
    QVERIFY(filter.setHeaderData(1, Qt::Horizontal, QStringLiteral("chip.hex")));
    filter.clean();
    QCOMPARE(child.getContent(child.index(0x2C001, 0)), uchar(0x44));
    QCOMPARE(filter.data(filter.index(0x2001, 0)).toInt(), 0x44);
    QCOMPARE(filter.columnCount(), 2);
    QCOMPARE(filter.totalSize(), 2);
    // Column names match regardless of case.
    QCOMPARE(filter.getColumnNumber(QStringLiteral("CHIP.HEX")), uchar(1));
    QCOMPARE(filter.getNextFreeColumn(), uchar(2));
    QCOMPARE(filter.headerData(1, Qt::Horizontal).toString(), QStringLiteral("chip.hex"));

    filter.setEncrypted(true);
    QVERIFY(child.isEncrypted());
    QVERIFY(filter.isEncrypted());

    QVERIFY(filter.removeColumn(1));
    filter.clean();
    // Removing the column that held the edit and rebuilding column 0 resets the child byte to
    // 0xFF.
    QCOMPARE(child.getContent(child.index(0x2C001, 0)), uchar(0xFF));

    // empty clears the child's encryption flag but keeps the child attached.
    filter.empty();
    QVERIFY(!child.isEncrypted());
    QCOMPARE(filter.getChildModel(), &child); // the filter keeps its child
}

// The byte at 0x05000 lies in no window, so the search skips it. 0x2C010 is reported as row 0x2010
// and 0x3C000 as row 0x6000; once nothing is left, the result is -1.
void tst_MarlinHexModel::nextUsedAddress()
{
    HexModel child;
    child.setData(child.index(0x05000, 1), QVariant::fromValue(uchar(1))); // outside the windows
    child.setData(child.index(0x2C010, 1), QVariant::fromValue(uchar(2)));
    child.setData(child.index(0x3C000, 1), QVariant::fromValue(uchar(3)));
    child.clean();
    MarlinHexModel filter;
    filter.setChildModel(&child);
    QCOMPARE(filter.nextUsedAddress(0), qint64(0x2010));
    QCOMPARE(filter.nextUsedAddress(0x2011), qint64(0x6000));
    QCOMPARE(filter.nextUsedAddress(0x6001), qint64(-1));
}

// With no child set, reads, writes and searches give neutral results, and clean and empty do
// nothing visible.
void tst_MarlinHexModel::withoutChild()
{
    MarlinHexModel filter;
    QCOMPARE(filter.rowCount(), 0);
    QCOMPARE(filter.getHighestAddress(), 0u);
    QVERIFY(!filter.setData(filter.index(1, 1), QVariant::fromValue(uchar(1))));
    QVERIFY(!filter.data(filter.index(1, 0)).isValid());
    filter.clean();
    filter.empty();
    QCOMPARE(filter.nextUsedAddress(0), qint64(-1));
}

QTEST_GUILESS_MAIN(tst_MarlinHexModel)
#include "tst_marlinhexmodel.moc"
