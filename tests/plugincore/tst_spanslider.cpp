// The span slider: setters (and the properties) move the handles without a
// position signal; a drag with the mouse or a key emits the moved handle's
// signal; the handles never cross.
#define QTEST_QPA_MOUSE_HANDLING  // mouse events through the window, buttons held while moving

#include "spanslider.h"

#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Opens the style geometry of the handles, so that a test can press on one.
class ProbeSlider : public SpanSlider
{
public:
    QPoint handleCentre(int value) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.sliderPosition = value;
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
                .center();
    }
};

constexpr int FarLeft = -1000000;
constexpr int FarRight = 1000000;

// The slider as the current-consumption pages set it up.
void setUpLikeThePages(SpanSlider *slider)
{
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 10000);
    slider->setHandleMovementMode(SpanSlider::NoCrossing);
}

// A drag's end point: the centre of the handle at value, or beyond an end.
QPoint dragTarget(const ProbeSlider &slider, int value)
{
    const int y = slider.height() / 2;
    if (value == FarLeft)
        return QPoint(-50, y);
    if (value == FarRight)
        return QPoint(slider.width() + 50, y);
    return QPoint(slider.handleCentre(value).x(), y);
}

} // namespace

class tst_SpanSlider : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void settersEmitNoPositionSignal_data();
    void settersEmitNoPositionSignal();
    void drag_data();
    void drag();
    void keys_data();
    void keys();
};

void tst_SpanSlider::defaults()
{
    SpanSlider slider;
    QCOMPARE(slider.orientation(), Qt::Horizontal);
    QCOMPARE(slider.handleMovementMode(), SpanSlider::NoCrossing);
    QCOMPARE(int(SpanSlider::NoCrossing), 1);  // "mode 1" of the QenB9 page
    QCOMPARE(slider.lowerValue(), slider.minimum());
    QCOMPARE(slider.upperValue(), slider.maximum());
    setUpLikeThePages(&slider);
    QCOMPARE(slider.lowerValue(), 0);
    QCOMPARE(slider.upperValue(), 99);  // a range change only clamps
}

// ops: blank-separated steps: L<value> and U<value> call the setters,
// l<value> and u<value> write the Qt properties, R<min>:<max> sets the range.
void tst_SpanSlider::settersEmitNoPositionSignal_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");

    QTest::newRow("the pages' defaults") << "L1000 U9000" << 1000 << 9000;
    QTest::newRow("lower then upper past the old upper") << "L1000 U2000 L6000 U9000" << 6000 << 9000;
    QTest::newRow("upper then lower below the old lower") << "L6000 U9000 U2000 L1000" << 1000 << 2000;
    QTest::newRow("handles meet (no connection share)") << "L5000 U5000" << 5000 << 5000;
    QTest::newRow("lower beyond upper takes it along") << "L1000 U2000 L3000" << 3000 << 3000;
    QTest::newRow("upper below lower takes it along") << "L1000 U2000 U500" << 500 << 500;
    QTest::newRow("clamped to the range") << "L-5 U20000" << 0 << 10000;
    QTest::newRow("properties") << "l2550 u7000" << 2550 << 7000;
    QTest::newRow("properties keep the order") << "u3000 l4000" << 4000 << 4000;
    QTest::newRow("narrower range clamps both") << "L1000 U9000 R2000:5000" << 2000 << 5000;
    QTest::newRow("range below both") << "L1000 U9000 R0:100" << 100 << 100;
}

void tst_SpanSlider::settersEmitNoPositionSignal()
{
    QFETCH(QString, ops);
    QFETCH(int, lower);
    QFETCH(int, upper);

    SpanSlider slider;
    setUpLikeThePages(&slider);
    QSignalSpy lowerSpy(&slider, &SpanSlider::lowerPositionChanged);
    QSignalSpy upperSpy(&slider, &SpanSlider::upperPositionChanged);

    for (const QString &op : ops.split(QLatin1Char(' '))) {
        const QString argument = op.mid(1);
        switch (op.at(0).toLatin1()) {
        case 'L': slider.setLowerValue(argument.toInt()); break;
        case 'U': slider.setUpperValue(argument.toInt()); break;
        case 'l': QVERIFY(slider.setProperty("lowerValue", argument.toInt())); break;
        case 'u': QVERIFY(slider.setProperty("upperValue", argument.toInt())); break;
        case 'R':
            slider.setRange(argument.section(QLatin1Char(':'), 0, 0).toInt(),
                            argument.section(QLatin1Char(':'), 1, 1).toInt());
            break;
        default: QFAIL(qPrintable(op));
        }
        QVERIFY2(slider.lowerValue() <= slider.upperValue(), qPrintable(op));
    }
    QCOMPARE(slider.lowerValue(), lower);
    QCOMPARE(slider.upperValue(), upper);
    QCOMPARE(slider.property("lowerValue").toInt(), lower);
    QCOMPARE(slider.property("upperValue").toInt(), upper);
    QCOMPARE(lowerSpy.count(), 0);
    QCOMPARE(upperSpy.count(), 0);
}

void tst_SpanSlider::drag_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("pressOn");  // the value of the handle pressed
    QTest::addColumn<QList<int>>("path");  // handle centres (values) or beyond an end
    QTest::addColumn<int>("expectedLower");
    QTest::addColumn<int>("expectedUpper");

    QTest::newRow("lower to the right") << 2000 << 8000 << 2000 << QList<int>{3000, 5000} << 5000 << 8000;
    QTest::newRow("upper to the left") << 2000 << 8000 << 8000 << QList<int>{6000} << 2000 << 6000;
    QTest::newRow("lower to the start") << 2000 << 8000 << 2000 << QList<int>{FarLeft} << 0 << 8000;
    QTest::newRow("upper to the end") << 2000 << 8000 << 8000 << QList<int>{FarRight} << 2000 << 10000;
    QTest::newRow("lower stops at upper") << 2000 << 8000 << 2000 << QList<int>{7000, FarRight} << 8000 << 8000;
    QTest::newRow("upper stops at lower") << 2000 << 8000 << 8000 << QList<int>{3000, FarLeft} << 2000 << 2000;
    QTest::newRow("lower pressed against upper and back") << 2000 << 8000 << 2000 << QList<int>{FarRight, 4000} << 4000 << 8000;
    QTest::newRow("meeting handles: right takes upper") << 5000 << 5000 << 5000 << QList<int>{7000} << 5000 << 7000;
    QTest::newRow("meeting handles: left takes lower") << 5000 << 5000 << 5000 << QList<int>{3000} << 3000 << 5000;
    QTest::newRow("meeting at the end: left takes lower") << 10000 << 10000 << 10000 << QList<int>{FarLeft} << 0 << 10000;
}

void tst_SpanSlider::drag()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, pressOn);
    QFETCH(QList<int>, path);
    QFETCH(int, expectedLower);
    QFETCH(int, expectedUpper);

    ProbeSlider slider;
    setUpLikeThePages(&slider);
    slider.resize(1000, 30);
    slider.setLowerValue(lower);
    slider.setUpperValue(upper);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    // Every position a handle reports keeps the handles apart.
    QList<int> lowerPositions, upperPositions;
    connect(&slider, &SpanSlider::lowerPositionChanged, this, [&](int position) {
        QCOMPARE(position, slider.lowerValue());
        QVERIFY(position <= slider.upperValue());
        lowerPositions.append(position);
    });
    connect(&slider, &SpanSlider::upperPositionChanged, this, [&](int position) {
        QCOMPARE(position, slider.upperValue());
        QVERIFY(position >= slider.lowerValue());
        upperPositions.append(position);
    });

    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.handleCentre(pressOn));
    for (int target : path)
        QTest::mouseMove(&slider, dragTarget(slider, target));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, dragTarget(slider, path.last()));

    // One pixel covers about ten values of the range.
    const int tolerance = 20;
    QVERIFY2(qAbs(slider.lowerValue() - expectedLower) <= tolerance,
             qPrintable(QString::number(slider.lowerValue())));
    QVERIFY2(qAbs(slider.upperValue() - expectedUpper) <= tolerance,
             qPrintable(QString::number(slider.upperValue())));
    // Only the dragged handle reports, once per move that changed it.
    QCOMPARE(lowerPositions.isEmpty(), slider.lowerValue() == lower);
    QCOMPARE(upperPositions.isEmpty(), slider.upperValue() == upper);
    QCOMPARE(lowerPositions.isEmpty() || upperPositions.isEmpty(), true);
    QVERIFY(lowerPositions.size() + upperPositions.size() <= path.size());
    if (!lowerPositions.isEmpty())
        QCOMPARE(lowerPositions.last(), slider.lowerValue());
    if (!upperPositions.isEmpty())
        QCOMPARE(upperPositions.last(), slider.upperValue());

    // A move without a pressed button moves nothing.
    const int lowerAfter = slider.lowerValue(), upperAfter = slider.upperValue();
    QTest::mouseMove(&slider, dragTarget(slider, FarLeft));
    QTest::mouseMove(&slider, dragTarget(slider, FarRight));
    QCOMPARE(slider.lowerValue(), lowerAfter);
    QCOMPARE(slider.upperValue(), upperAfter);
}

// Keys move the handle pressed last (the lower one before any press) by the
// slider's steps; a handle stops at the other one.
void tst_SpanSlider::keys_data()
{
    QTest::addColumn<bool>("pressUpperFirst");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<QString>("signal");  // "lower <n>", "upper <n>" or empty

    // Start: lower 1000, upper 9000, single step 10, page step 500.
    QTest::newRow("right") << false << int(Qt::Key_Right) << 1010 << 9000 << "lower 1010";
    QTest::newRow("left") << false << int(Qt::Key_Left) << 990 << 9000 << "lower 990";
    QTest::newRow("up") << false << int(Qt::Key_Up) << 1010 << 9000 << "lower 1010";
    QTest::newRow("down") << false << int(Qt::Key_Down) << 990 << 9000 << "lower 990";
    QTest::newRow("page up") << false << int(Qt::Key_PageUp) << 1500 << 9000 << "lower 1500";
    QTest::newRow("page down") << false << int(Qt::Key_PageDown) << 500 << 9000 << "lower 500";
    QTest::newRow("home") << false << int(Qt::Key_Home) << 0 << 9000 << "lower 0";
    QTest::newRow("end stops at upper") << false << int(Qt::Key_End) << 9000 << 9000 << "lower 9000";
    QTest::newRow("upper: left") << true << int(Qt::Key_Left) << 1000 << 8990 << "upper 8990";
    QTest::newRow("upper: end") << true << int(Qt::Key_End) << 1000 << 10000 << "upper 10000";
    QTest::newRow("upper: home stops at lower") << true << int(Qt::Key_Home) << 1000 << 1000 << "upper 1000";
    QTest::newRow("other key") << false << int(Qt::Key_A) << 1000 << 9000 << "";
}

void tst_SpanSlider::keys()
{
    QFETCH(bool, pressUpperFirst);
    QFETCH(int, key);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(QString, signal);

    ProbeSlider slider;
    setUpLikeThePages(&slider);
    slider.setSingleStep(10);
    slider.setPageStep(500);
    slider.resize(1000, 30);
    slider.setLowerValue(1000);
    slider.setUpperValue(9000);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    if (pressUpperFirst) {
        // A click on the upper handle that moves nothing chooses it.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, slider.handleCentre(9000));
        QCOMPARE(slider.upperValue(), 9000);
    }

    QStringList signals_;
    connect(&slider, &SpanSlider::lowerPositionChanged, this,
            [&](int position) { signals_.append(QStringLiteral("lower %1").arg(position)); });
    connect(&slider, &SpanSlider::upperPositionChanged, this,
            [&](int position) { signals_.append(QStringLiteral("upper %1").arg(position)); });

    QTest::keyClick(&slider, Qt::Key(key));
    QCOMPARE(slider.lowerValue(), lower);
    QCOMPARE(slider.upperValue(), upper);
    QCOMPARE(signals_, signal.isEmpty() ? QStringList() : QStringList{signal});

    // Once a handle stands at the other one, a further key toward it moves
    // nothing and reports nothing.
    if (lower == upper) {
        QTest::keyClick(&slider, Qt::Key(key));
        QCOMPARE(slider.lowerValue(), lower);
        QCOMPARE(slider.upperValue(), upper);
        QCOMPARE(signals_.size(), 1);
    }
}

QTEST_MAIN(tst_SpanSlider)
#include "tst_spanslider.moc"
