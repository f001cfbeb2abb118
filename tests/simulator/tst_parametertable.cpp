// ParameterTable and the chip-revision parameter sets: key sets and counts,
// the values that differ between the sets, the derived keys, overwriting
// without clearing, and the diagnostics of a missing key.
#include "configurationcx.h"
#include "configurationdx.h"
#include "parametertable.h"

#include <QSet>
#include <QTest>

namespace {

QSet<int> range(int first, int last)
{
    QSet<int> keys;
    for (int key = first; key <= last; ++key)
        keys.insert(key);
    return keys;
}

// Keys that both sets write: 0 to 76, 78 to 86, 88 to 96, 98 to 104, 111,
// 113 to 119, 124 to 138, 140 to 143.
QSet<int> commonKeys()
{
    return range(0, 76) | range(78, 86) | range(88, 96) | range(98, 104) | QSet<int>{111}
            | range(113, 119) | range(124, 138) | range(140, 143);
}

const QSet<int> OnlyDx = {105, 106, 107, 108, 109, 120, 121, 122, 123};

// The keys whose values differ between the two sets.
const QList<int> DifferingKeys = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,
                                  12,  15,  16,  17,  19,  20,  21,  22,  26,  27,  76,
                                  80,  81,  82,  85,  86,  90,  91,  92,  96,  101, 102,
                                  111, 115, 116, 117, 124, 125, 126, 129, 134, 135, 136};

QSet<int> keysOf(ParameterTable *table)
{
    const QList<int> keys = table->keys();
    return QSet<int>(keys.begin(), keys.end());
}

QMap<int, double> snapshot(ParameterTable *table)
{
    QMap<int, double> values;
    for (int key : table->keys())
        values.insert(key, table->value(key));
    return values;
}

// A fresh, empty process-wide table.
ParameterTable *freshTable()
{
    delete ParameterTable::instance();
    return ParameterTable::instance();
}

} // namespace

class tst_ParameterTable : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void missingKeyReadsZero();
    void setValueAndSelectTxCurrent();
    void destroyedTableComesBackEmpty();

    void keySets_data();
    void keySets();
    void valuesOfBothSets_data();
    void valuesOfBothSets();
    void differingValues();
    void derivedKeysAfterEachFill_data();
    void derivedKeysAfterEachFill();
    void overwriteWithoutClear();
};

void tst_ParameterTable::cleanup()
{
    delete ParameterTable::instance();
}

void tst_ParameterTable::missingKeyReadsZero()
{
    ParameterTable *table = freshTable();
    table->setValue(7, 1.5);
    // One line per read, none for a key that is there.
    QTest::ignoreMessage(QtDebugMsg, "does not contain key: 139");
    QTest::ignoreMessage(QtDebugMsg, "does not contain key: 139");
    QTest::ignoreMessage(QtDebugMsg, "does not contain key: -4");
    QCOMPARE(table->value(139), 0.0);
    QCOMPARE(table->value(139), 0.0);
    QCOMPARE(table->value(-4), 0.0);
    QCOMPARE(table->value(7), 1.5);
    // Reading never adds the key.
    QCOMPARE(table->keys(), QList<int>{7});
}

void tst_ParameterTable::setValueAndSelectTxCurrent()
{
    ParameterTable *table = freshTable();
    table->setValue(9, 8500);
    table->setValue(10, 8400);
    table->setValue(500, 2); // keys outside 0 to 143 are stored like any other
    table->selectTxCurrentDcDcOn(9);
    table->selectTxCurrentDcDcOff(10);
    QCOMPARE(table->value(3), 8500.0);
    QCOMPARE(table->value(4), 8400.0);
    QCOMPARE(table->value(500), 2.0);

    // A missing source writes 0 (and says which key was missing).
    QTest::ignoreMessage(QtDebugMsg, "does not contain key: 11");
    table->selectTxCurrentDcDcOn(11);
    QCOMPARE(table->value(3), 0.0);
    QVERIFY(table->keys().contains(3));
}

void tst_ParameterTable::destroyedTableComesBackEmpty()
{
    ConfigurationDx dx;
    ParameterTable *table = ParameterTable::instance();
    QVERIFY(!table->isConfigured());
    table->setConfiguration(&dx);
    QVERIFY(table->isConfigured());
    QCOMPARE(table->configuration(), &dx);
    delete table;

    ParameterTable *again = ParameterTable::instance();
    QVERIFY(again->keys().isEmpty());
    QVERIFY(!again->isConfigured());
    QCOMPARE(again->configuration(), nullptr);
}

void tst_ParameterTable::keySets_data()
{
    QTest::addColumn<bool>("dx");
    QTest::addColumn<int>("count");
    QTest::newRow("ConfigurationCx") << false << 129;
    QTest::newRow("ConfigurationDx") << true << 138;
}

void tst_ParameterTable::keySets()
{
    QFETCH(bool, dx);
    QFETCH(int, count);

    ConfigurationCx cx;
    ConfigurationDx dxSet;
    ParameterTable *table = freshTable();
    table->setConfiguration(dx ? static_cast<ParameterConfiguration *>(&dxSet) : &cx);
    const QSet<int> keys = keysOf(table);
    QCOMPARE(keys.size(), count);
    QCOMPARE(keys, dx ? commonKeys() | OnlyDx : commonKeys());
    for (int never : {77, 87, 97, 110, 112, 139})
        QVERIFY2(!keys.contains(never), qPrintable(QString::number(never)));
}

void tst_ParameterTable::valuesOfBothSets_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("dx");

    // A sample across the table: currents, the fractional ones, lengths,
    // page inputs, the derived keys and the last key.
    QTest::newRow("0 battery") << 0 << 220.0 << 220.0;
    QTest::newRow("1 receiver") << 1 << 14500.0 << 11100.0;
    QTest::newRow("4 tx mode 1") << 4 << 13000.0 << 12700.0;
    QTest::newRow("16 link layer mode 1") << 16 << 3500.0 << 3600.0;
    QTest::newRow("19 idle") << 19 << 2.5 << 2.0;
    QTest::newRow("21 sleep") << 21 << 1.2 << 0.5;
    QTest::newRow("26 standby mode 1") << 26 << 2000.0 << 1600.0;
    QTest::newRow("27 spi = 17") << 27 << 4000.0 << 5000.0;
    QTest::newRow("28 spi = 18") << 28 << 5000.0 << 5000.0;
    QTest::newRow("32 = 31 - 30") << 32 << 1250.0 << 1250.0;
    QTest::newRow("47 background period") << 47 << 1000000.0 << 1000000.0;
    QTest::newRow("56 connection interval") << 56 << 4.0 << 4.0;
    QTest::newRow("60 no window limit") << 60 << -1.0 << -1.0;
    QTest::newRow("76") << 76 << 823.0 << 853.0;
    QTest::newRow("82") << 82 << 1111.0 << 417.0;
    QTest::newRow("101") << 101 << 2402.0 << 1608.0;
    QTest::newRow("134 unread") << 134 << 2009.0 << 2235.0;
    QTest::newRow("140 wake-up") << 140 << 244.0 << 244.0;
    QTest::newRow("143 calibration") << 143 << 160.0 << 160.0;
}

void tst_ParameterTable::valuesOfBothSets()
{
    QFETCH(int, key);
    QFETCH(double, cx);
    QFETCH(double, dx);

    ConfigurationCx cxSet;
    ConfigurationDx dxSet;
    ParameterTable *table = freshTable();
    table->setConfiguration(&cxSet);
    QCOMPARE(table->value(key), cx);
    table = freshTable();
    table->setConfiguration(&dxSet);
    QCOMPARE(table->value(key), dx);
}

void tst_ParameterTable::differingValues()
{
    ConfigurationCx cx;
    ConfigurationDx dx;
    ParameterTable *table = freshTable();
    table->setConfiguration(&cx);
    const QMap<int, double> cxValues = snapshot(table);
    table = freshTable();
    table->setConfiguration(&dx);
    const QMap<int, double> dxValues = snapshot(table);

    QList<int> differing;
    for (int key : cxValues.keys()) {
        if (cxValues.value(key) != dxValues.value(key))
            differing.append(key);
    }
    QCOMPARE(differing.size(), 44);
    QCOMPARE(differing, DifferingKeys);
}

void tst_ParameterTable::derivedKeysAfterEachFill_data()
{
    QTest::addColumn<QList<bool>>("installs"); // true: Dx, false: Cx, in order
    QTest::newRow("Cx") << QList<bool>{false};
    QTest::newRow("Dx") << QList<bool>{true};
    QTest::newRow("Dx then Cx") << QList<bool>{true, false};
    QTest::newRow("Cx then Dx") << QList<bool>{false, true};
    QTest::newRow("Cx twice") << QList<bool>{false, false};
}

void tst_ParameterTable::derivedKeysAfterEachFill()
{
    QFETCH(QList<bool>, installs);

    ConfigurationCx cx;
    ConfigurationDx dx;
    ParameterTable *table = freshTable();
    for (bool useDx : installs) {
        // Sources changed by hand beforehand are written again by the set.
        table->setValue(17, -1);
        table->setValue(30, -1);
        table->setConfiguration(useDx ? static_cast<ParameterConfiguration *>(&dx) : &cx);
        QCOMPARE(table->value(32), 1250.0);
        QCOMPARE(table->value(32), table->value(31) - table->value(30));
        QCOMPARE(table->value(27), table->value(17));
        QCOMPARE(table->value(28), table->value(18));
        QCOMPARE(table->value(27), useDx ? 5000.0 : 4000.0);
    }
}

void tst_ParameterTable::overwriteWithoutClear()
{
    ConfigurationCx cx;
    ConfigurationDx dx;
    ParameterTable *table = freshTable();

    // Page inputs written before a set is installed read the set's value after it.
    table->setValue(0, 500);
    table->setValue(56, 0.0075);
    table->setValue(999, 3); // nothing removes a key no set writes
    table->setConfiguration(&dx);
    QCOMPARE(table->value(0), 220.0);
    QCOMPARE(table->value(56), 4.0);
    QCOMPARE(table->value(999), 3.0);
    const QMap<int, double> dxOnly = snapshot(table);

    // Switching to Cx keeps the keys only Dx writes, with their Dx values.
    table->setConfiguration(&cx);
    QCOMPARE(table->keys().size(), 138 + 1);
    for (int key : OnlyDx)
        QCOMPARE(table->value(key), dxOnly.value(key));
    QCOMPARE(table->value(106), 1886.0);
    QCOMPARE(table->configuration(), static_cast<ParameterConfiguration *>(&cx));

    // Installing the same set again gives the same table.
    const QMap<int, double> once = snapshot(table);
    table->setConfiguration(&cx);
    QCOMPARE(snapshot(table), once);
}

QTEST_GUILESS_MAIN(tst_ParameterTable)
#include "tst_parametertable.moc"
