// The table of valid PWM frequencies and its lookups.
#include "pwmfrequencytable.h"

#include <QTest>

#include <iterator>

namespace {

// The chip's frequencies and codes, ascending.
const struct
{
    // The frequency in Hz, used as the key of the table under test.
    double hz;
    // The code the table must give for that frequency, compared as it stands.
    quint16 code;
} chipTable[] = {
    {490.2, 0xFF00},     {560.22, 0xDF20},    {653.59, 0xBF40},    {784.31, 0x9F60},
    {980.39, 0x7F80},    {984.25, 0x7F00},    {1124.86, 0x6F20},   {1307.19, 0x5FA0},
    {1312.34, 0x5F40},   {1574.8, 0x4F60},    {1960.78, 0x3FC0},   {1968.5, 0x3F80},
    {1984.13, 0x3F00},   {2267.57, 0x3720},   {2624.67, 0x2FA0},   {2645.5, 0x2F40},
    {3174.6, 0x2760},    {3921.57, 0x1FE0},   {3937.01, 0x1FC0},   {3968.25, 0x1F80},
    {4032.26, 0x1F00},   {4608.29, 0x1B20},   {5291.01, 0x17A0},   {5376.34, 0x1740},
    {6451.61, 0x1360},   {7843.14, 0x0FF0},   {7874.02, 0x0FE0},   {7936.51, 0x0FC0},
    {8064.52, 0x0F80},   {8963.59, 0x0DF2},   {10457.52, 0x0BF4},  {10752.69, 0x0BA0},
    {12549.02, 0x09F6},  {15686.27, 0x07F8},  {15748.03, 0x07F0},  {15873.02, 0x07E0},
    {16129.03, 0x07C0},  {17997.75, 0x06F2},  {20915.03, 0x05FA},  {20997.38, 0x05F4},
    {25196.85, 0x04F6},  {31372.55, 0x03FC},  {31496.06, 0x03F8},  {31746.03, 0x03F0},
    {32258.06, 0x03E0},  {36281.18, 0x0372},  {41994.75, 0x02FA},  {42328.04, 0x02F4},
    {50793.65, 0x0276},  {62745.1, 0x01FE},   {62992.13, 0x01FC},  {63492.06, 0x01F8},
    {64516.13, 0x01F0},  {73732.72, 0x01B2},  {84656.08, 0x017A},  {86021.51, 0x0174},
    {103225.81, 0x0136}, {125984.25, 0x00FE}, {126984.13, 0x00FC}, {129032.26, 0x00F8},
    {172043.01, 0x00BA}, {253968.25, 0x007E}, {258064.52, 0x007C}, {516129.03, 0x003E},
};

} // namespace

class tst_PwmFrequencyTable : public QObject
{
    Q_OBJECT

private slots:
    void entries();
    void nearest_data();
    void nearest();
    void nearestBetweenNeighbours();
};

void tst_PwmFrequencyTable::entries()
{
    // A QMap iterates in ascending key order, so its positions line up with chipTable.
    const QMap<double, quint16> &table = PwmFrequencyTable::entries();
    QCOMPARE(table.size(), int(std::size(chipTable)));
    QCOMPARE(PwmFrequencyTable::count(), 64);
    int position = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it, ++position) {
        const auto &expected = chipTable[position];
        // Exactly the two-decimal value: files hold these keys as text.
        QVERIFY2(it.key() == expected.hz, qPrintable(QString::number(it.key(), 'g', 17)));
        QCOMPARE(it.value(), expected.code);
        // Each entry's position, frequency and code must agree in every lookup.
        QCOMPARE(PwmFrequencyTable::position(expected.hz), position);
        QVERIFY(PwmFrequencyTable::frequencyAt(position) == expected.hz);
        QCOMPARE(PwmFrequencyTable::code(expected.hz), expected.code);
    }
    // Positions outside 0 to 63 are clamped to the first or last entry.
    QVERIFY(PwmFrequencyTable::frequencyAt(-3) == 490.2);
    QVERIFY(PwmFrequencyTable::frequencyAt(70) == 516129.03);
}

void tst_PwmFrequencyTable::nearest_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("nearest");
    QTest::addColumn<int>("code");

    // Anything below the lowest entry, 0 and negatives included, gives the lowest entry.
    QTest::newRow("0") << 0.0 << 490.2 << 0xFF00;
    QTest::newRow("negative") << -1000.0 << 490.2 << 0xFF00;
    QTest::newRow("lowest entry") << 490.2 << 490.2 << 0xFF00;
    QTest::newRow("440, a new pattern's") << 440.0 << 490.2 << 0xFF00;
    // 1000 lies 15.75 above 984.25 and 124.86 below 1124.86, so 984.25 is nearest.
    QTest::newRow("1000") << 1000.0 << 984.25 << 0x7F00;
    // 100000 is 3225.81 below 103225.81 but 13978.49 above 86021.51.
    QTest::newRow("100000") << 100000.0 << 103225.81 << 0x0136;
    QTest::newRow("62745") << 62745.0 << 62745.1 << 0x01FE;
    // Anything above the highest entry, infinity included, gives the highest entry.
    QTest::newRow("600000") << 600000.0 << 516129.03 << 0x003E;
    QTest::newRow("999999999") << 999999999.0 << 516129.03 << 0x003E;
    QTest::newRow("infinity") << qInf() << 516129.03 << 0x003E;
}

void tst_PwmFrequencyTable::nearest()
{
    QFETCH(double, frequency);
    QFETCH(double, nearest);
    QFETCH(int, code);

    QVERIFY(PwmFrequencyTable::nearestFrequency(frequency) == nearest);
    // code takes any frequency and answers with the code of its nearest entry.
    QCOMPARE(int(PwmFrequencyTable::code(frequency)), code);
}

void tst_PwmFrequencyTable::nearestBetweenNeighbours()
{
    int ties = 0;
    // Steps through each neighbouring pair and checks that the boundary between them lies at their
    // midpoint.
    for (int i = 1; i < int(std::size(chipTable)); ++i) {
        const double below = chipTable[i - 1].hz;
        const double above = chipTable[i].hz;
        const double middle = (below + above) / 2;
        QVERIFY(PwmFrequencyTable::nearestFrequency(middle - 0.001) == below);
        QVERIFY(PwmFrequencyTable::nearestFrequency(middle + 0.001) == above);
        // Only pairs whose midpoint comes out exactly equal in double arithmetic count as ties.
        if (above - middle == middle - below) {
            // An exact tie goes to the higher frequency.
            ++ties;
            QVERIFY2(PwmFrequencyTable::nearestFrequency(middle) == above, qPrintable(QString::number(middle)));
        }
    }
    // At least one pair must give an exact tie, or the tie rule would never be tested.
    QVERIFY(ties > 0);
}

QTEST_GUILESS_MAIN(tst_PwmFrequencyTable)
#include "tst_pwmfrequencytable.moc"
