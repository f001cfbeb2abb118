/*
 * Qt Test cases for vireo_lookup_table. Each data function feeds rows to its test slot, and each
 * test slot builds a fresh table, adds texts at chosen indices and checks capacity, count and the
 * stored bytes. The rows cover growth in blocks of 255 slots and refusal of negative, non-rising
 * and too-large indices. They also cover the blank that replaces the last character, padding to
 * descrSize, and the const char* thrown when descrSize is above 200.
 */
#include "vireo_lookup_table.h"

#include <QtTest>

#include <climits>

class tst_vireo_lookup_table : public QObject
{
    Q_OBJECT

private slots:
    void growth_data();
    void growth();
    void refusedIndices_data();
    void refusedIndices();
    void storedText_data();
    void storedText();
    void descrSizeLimit();
};

void tst_vireo_lookup_table::growth_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("capacity");

    QTest::newRow("last slot of the first block") << 254 << 255;
    // Index 255 lies past the first 255 slots, so capacity becomes (255 / 255 + 1) * 255 = 510.
    QTest::newRow("first slot of the second block") << 255 << 510;
    QTest::newRow("300") << 300 << 510;
    // 1000 / 255 is 3, so capacity grows to 4 * 255 = 1020.
    QTest::newRow("1000") << 1000 << 1020;
    // maxIndex 0x3FFF is 16383, and 16383 / 255 is 64, so capacity becomes 65 * 255 = 16575.
    QTest::newRow("highest test identifier") << vireo_lookup_table::maxIndex << 16575;
}

// Growth goes to the block that holds the index in one step; the entries
// below stay, and every new slot is empty.
void tst_vireo_lookup_table::growth()
{
    QFETCH(int, index);
    QFETCH(int, capacity);

    vireo_lookup_table table;
    QCOMPARE(table.capacity(), 255);
    QVERIFY(table.addElem(QStringLiteral(" low\n"), 3));
    QVERIFY(table.addElem(QStringLiteral(" high\n"), index));
    QCOMPARE(table.capacity(), capacity);
    // count is one past the highest stored index, not the number of stored texts, so here it is
    // index + 1 although only two texts exist.
    QCOMPARE(table.count(), index + 1);
    QCOMPARE(table.getElem(3), " low ");
    QCOMPARE(table.getElem(index), " high ");
    for (int i = 0; i < index; ++i) {
        if (i != 3)
            QVERIFY2(!table.getElem(i), qPrintable(QString::number(i)));
    }
    // getElem answers null at or beyond count, even though capacity still holds unused slots
    // there.
    QVERIFY(!table.getElem(index + 1));
    QVERIFY(!table.getElem(-1));
}

void tst_vireo_lookup_table::refusedIndices_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("index");

    QTest::newRow("negative") << QList<int>() << -1;
    // addElem demands an index at or above count, so repeating the last stored index is refused.
    QTest::newRow("same as the last") << QList<int>{4} << 4;
    QTest::newRow("below the last") << QList<int>{2, 9} << 5;
    QTest::newRow("beyond a 3-byte code") << QList<int>() << vireo_lookup_table::maxIndex + 1;
    // The maxIndex check refuses INT_MAX before any capacity arithmetic, so capacity stays at the
    // first block.
    QTest::newRow("largest int") << QList<int>{1} << INT_MAX;
}

// A refused index stores nothing and, for a huge index, allocates nothing.
void tst_vireo_lookup_table::refusedIndices()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, index);

    vireo_lookup_table table;
    for (int i : stored)
        QVERIFY(table.addElem(QStringLiteral(" x\n"), i));
    const int count = table.count();
    QVERIFY(!table.addElem(QStringLiteral(" y\n"), index));
    QCOMPARE(table.count(), count);
    // A capacity still at 255 shows that the refusal came before any growth.
    QCOMPARE(table.capacity(), 255);
    for (int i : stored)
        QCOMPARE(table.getElem(i), " x ");
}

void tst_vireo_lookup_table::storedText_data()
{
    QTest::addColumn<int>("descrSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("last character becomes a blank") << 0 << " hello\n" << QByteArray(" hello ");
    QTest::newRow("line feed only") << 0 << "\n" << QByteArray(" ");
    // Without a line feed, n - 1 = 3 bytes are copied, so " abc" loses its c and ends in a blank
    // instead.
    QTest::newRow("no line feed loses a character") << 0 << " abc" << QByteArray(" ab ");
    QTest::newRow("padded to descrSize") << 10 << " ab\n" << QByteArray(" ab       ");
    // The stored length is the larger of descrSize and the text length, so a smaller descrSize
    // pads nothing.
    QTest::newRow("longer than descrSize") << 3 << " abcdef\n" << QByteArray(" abcdef ");
    QTest::newRow("descrSize at the limit") << 200 << " a\n" << (QByteArray(" a") + QByteArray(198, ' '));
    // toLatin1 turns the two UTF-8 bytes of the micro sign into its single Latin-1 byte 0xB5.
    QTest::newRow("Latin-1") << 0 << QString::fromUtf8(" 5 \xc2\xb5" "A\n")
                             << QByteArray(" 5 \xb5" "A ");
}

void tst_vireo_lookup_table::storedText()
{
    QFETCH(int, descrSize);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    vireo_lookup_table table;
    table.setDescrSize(descrSize);
    QVERIFY(table.addElem(text, 7));
    QCOMPARE(QByteArray(table.getElem(7)), stored);
}

void tst_vireo_lookup_table::descrSizeLimit()
{
    vireo_lookup_table table;
    // 201 is one above maxDescrSize, and addElem checks this only when a text is added, not in
    // setDescrSize.
    table.setDescrSize(201);
    try {
        table.addElem(QStringLiteral(" a\n"), 0);
        QFAIL("no exception");
    } catch (const char *text) {
        QCOMPARE(text, "vireo_lookup_table::addElem descrSize Too Long!");
    }
    // The throw comes before the slot is stored, so count stays 0 and slot 0 reads as null.
    QCOMPARE(table.count(), 0);
    QVERIFY(!table.getElem(0));
}

QTEST_APPLESS_MAIN(tst_vireo_lookup_table)

#include "tst_vireo_lookup_table.moc"
