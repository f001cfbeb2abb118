// The spin box of a pattern's PWM frequency: snapping, stepping from entry to
// entry and its arrows, driven by keys offscreen.
#include "frequencyspinbox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shows which arrows the box offers.
class ProbedFrequencySpinBox : public FrequencySpinBox
{
public:
    using FrequencySpinBox::FrequencySpinBox;

    // The text is built from stepEnabled(), the hook QAbstractSpinBox uses to enable its arrows.
    // It reads "up", "down", "updown" or empty; at the lowest entry only stepping up is enabled,
    // giving "up".
    QString arrows() const
    {
        const StepEnabled enabled = stepEnabled();
        return QStringLiteral("%1%2")
            .arg(enabled & StepUpEnabled ? "up" : "")
            .arg(enabled & StepDownEnabled ? "down" : "");
    }
};

// As the pattern editor sets it up.
void setUpAsTheEditor(FrequencySpinBox &box)
{
    // The suffix and empty prefix fix what text() shows, for example "490.20 Hz".
    box.setSuffix(QStringLiteral(" Hz"));
    box.setPrefix(QString());
    // A maximum this high lets 999999999 reach the box, which then snaps it to the highest entry.
    box.setMaximum(999999999);
}

} // namespace

class tst_FrequencySpinBox : public QObject
{
    Q_OBJECT

private slots:
    void lookups();
    void startsAtTheLowestEntry();
    void setValueSnaps_data();
    void setValueSnaps();
    void keys_data();
    void keys();
    void typedValueSnapsWhenEditingEnds();
    void valuePropertyIsNotSnapped();
};

void tst_FrequencySpinBox::lookups()
{
    // 1000 lies between entries and snaps to 984.25, and -1 lies below the table and snaps to the
    // lowest, 490.2.
    QVERIFY(FrequencySpinBox::nearestValidFrequency(1000) == 984.25);
    QVERIFY(FrequencySpinBox::nearestValidFrequency(-1) == 490.2);
    // 600000 lies above the table; it still yields a code.
    QCOMPARE(FrequencySpinBox::frequencyCode(62745), quint16(0x01FE));
    QCOMPARE(FrequencySpinBox::frequencyCode(600000), quint16(0x003E));
}

void tst_FrequencySpinBox::startsAtTheLowestEntry()
{
    ProbedFrequencySpinBox box;
    // The box starts at the lowest entry, although its minimum stays 0.0.
    QCOMPARE(box.value(), 490.2);
    QCOMPARE(box.decimals(), 2);
    QCOMPARE(box.minimum(), 0.0);
    QCOMPARE(box.arrows(), QStringLiteral("up"));
    setUpAsTheEditor(box);
    QCOMPARE(box.text(), QStringLiteral("490.20 Hz"));
}

void tst_FrequencySpinBox::setValueSnaps_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("arrows");

    QTest::newRow("lowest") << 0.0 << 490.2 << "up";
    QTest::newRow("between") << 1000.0 << 984.25 << "updown";
    QTest::newRow("an entry") << 4032.26 << 4032.26 << "updown";
    QTest::newRow("highest") << 516129.03 << 516129.03 << "down";
    QTest::newRow("above the table") << 999999999.0 << 516129.03 << "down";
}

void tst_FrequencySpinBox::setValueSnaps()
{
    QFETCH(double, value);
    QFETCH(double, shown);
    QFETCH(QString, arrows);

    ProbedFrequencySpinBox box;
    setUpAsTheEditor(box);
    // Starting from another entry ensures every row changes the value, so exactly one valueChanged
    // is expected even when the value is snapped.
    box.setValue(3174.6);
    QSignalSpy changed(&box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    box.setValue(value);
    QCOMPARE(box.value(), shown);
    QCOMPARE(box.arrows(), arrows);
    QCOMPARE(changed.count(), 1);
}

void tst_FrequencySpinBox::keys_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("arrows");

    // Up and Down move one entry in the table, and neither goes past the lowest or the highest
    // entry.
    QTest::newRow("up") << 490.2 << int(Qt::Key_Up) << 560.22 << "updown";
    QTest::newRow("down to the lowest") << 560.22 << int(Qt::Key_Down) << 490.2 << "up";
    QTest::newRow("up at the highest") << 516129.03 << int(Qt::Key_Up) << 516129.03 << "down";
    QTest::newRow("down at the lowest") << 490.2 << int(Qt::Key_Down) << 490.2 << "up";
    // PageUp and PageDown jump several entries and stop at the ends. From position 5, PageUp
    // reaches 2645.5 and PageDown stops at 490.2, and from positions 54 and 59 PageUp stops at the
    // highest.
    QTest::newRow("page up from position 54") << 84656.08 << int(Qt::Key_PageUp) << 516129.03 << "down";
    QTest::newRow("page up from position 59") << 129032.26 << int(Qt::Key_PageUp) << 516129.03 << "down";
    QTest::newRow("page up from position 5") << 984.25 << int(Qt::Key_PageUp) << 2645.5 << "updown";
    QTest::newRow("page down from position 5") << 984.25 << int(Qt::Key_PageDown) << 490.2 << "up";
    QTest::newRow("page down from the highest") << 516129.03 << int(Qt::Key_PageDown) << 73732.72 << "updown";
}

void tst_FrequencySpinBox::keys()
{
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(double, end);
    QFETCH(QString, arrows);

    ProbedFrequencySpinBox box;
    setUpAsTheEditor(box);
    box.show();
    box.setValue(start);
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(box.value(), end);
    QCOMPARE(box.arrows(), arrows);
}

void tst_FrequencySpinBox::typedValueSnapsWhenEditingEnds()
{
    FrequencySpinBox box;
    setUpAsTheEditor(box);
    box.show();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("1000"));
    // While typing, the line edit still holds the unsnapped "1000 Hz"; Return ends the editing and
    // snaps it.
    QCOMPARE(box.findChild<QLineEdit *>()->text(), QStringLiteral("1000 Hz"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.text(), QStringLiteral("984.25 Hz"));
    QCOMPARE(box.value(), 984.25);
}

void tst_FrequencySpinBox::valuePropertyIsNotSnapped()
{
    // The pattern editor's delegate writes the model's value this way.
    ProbedFrequencySpinBox box;
    setUpAsTheEditor(box);
    box.setValue(516129.03);
    // Writing through the property system leaves 1000.0 unsnapped, and the arrows still show
    // "down" from the highest entry set just before.
    box.setProperty("value", 1000.0);
    QCOMPARE(box.value(), 1000.0);
    QCOMPARE(box.arrows(), QStringLiteral("down"));
    // A step starts from the nearest entry, 984.25 at position 5.
    box.stepBy(1);
    QCOMPARE(box.value(), 1124.86);
    QCOMPARE(box.arrows(), QStringLiteral("updown"));
}

QTEST_MAIN(tst_FrequencySpinBox)
#include "tst_frequencyspinbox.moc"
