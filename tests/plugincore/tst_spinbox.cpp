// The wheel rule of the spin boxes and the rounding of
// DoubleSpinBoxWithRounding.
#include "doublespinbox.h"
#include "doublespinboxwithrounding.h"
#include "spinbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace {

// Turns the wheel one notch up over the widget; true when the widget took
// the event (an ignored one goes on to the parent, the page's scroll area).
bool turnWheelUp(QWidget *widget)
{
    const QPoint centre = widget->rect().center();
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

void sendFocus(QWidget *widget, QEvent::Type type, Qt::FocusReason reason)
{
    QFocusEvent event(type, reason);
    QApplication::sendEvent(widget, &event);
}

// Reads the box's value as a double, whichever box it is.
double valueOf(QAbstractSpinBox *box)
{
    return box->property("value").toDouble();
}

} // namespace

class tst_SpinBox : public QObject
{
    Q_OBJECT

private slots:
    void wheelRule_data();
    void wheelRule();
    void keepsStockDefaults();
    void rounding_data();
    void rounding();
    void roundingWithoutStepKeepsValue();
};

void tst_SpinBox::wheelRule_data()
{
    QTest::addColumn<bool>("doubleBox");
    QTest::newRow("SpinBox") << false;
    QTest::newRow("DoubleSpinBox") << true;
}

void tst_SpinBox::wheelRule()
{
    QFETCH(bool, doubleBox);

    QWidget page;
    page.resize(200, 100);
    QAbstractSpinBox *box = doubleBox ? static_cast<QAbstractSpinBox *>(new DoubleSpinBox(&page))
                                      : static_cast<QAbstractSpinBox *>(new SpinBox(&page));
    box->setGeometry(10, 10, 100, 30);
    box->setProperty("value", 5);
    QVERIFY(box->findChild<QLineEdit *>()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Never clicked nor focused by keyboard: the page scrolls, the value stays.
    QVERIFY(!turnWheelUp(box));
    QCOMPARE(valueOf(box), 5.0);

    // A focus gained by the mouse does not arm the wheel by itself.
    sendFocus(box, QEvent::FocusIn, Qt::MouseFocusReason);
    QVERIFY(!turnWheelUp(box));
    QCOMPARE(valueOf(box), 5.0);

    // A click arms it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 15));
    QVERIFY(turnWheelUp(box));
    QCOMPARE(valueOf(box), 6.0);

    // Leaving disarms it.
    sendFocus(box, QEvent::FocusOut, Qt::TabFocusReason);
    QVERIFY(!turnWheelUp(box));
    QCOMPARE(valueOf(box), 6.0);

    // Reaching it by keyboard arms it.
    sendFocus(box, QEvent::FocusIn, Qt::TabFocusReason);
    QVERIFY(turnWheelUp(box));
    QCOMPARE(valueOf(box), 7.0);
}

void tst_SpinBox::keepsStockDefaults()
{
    SpinBox spin;
    QCOMPARE(spin.minimum(), 0);
    QCOMPARE(spin.maximum(), 99);
    QCOMPARE(spin.singleStep(), 1);
    QCOMPARE(spin.metaObject()->className(), "SpinBox");

    DoubleSpinBox doubleSpin;
    QCOMPARE(doubleSpin.decimals(), 2);
    QCOMPARE(doubleSpin.maximum(), 99.99);
    QCOMPARE(doubleSpin.metaObject()->className(), "DoubleSpinBox");
}

void tst_SpinBox::rounding_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("down to a step") << 1.25 << 0.0 << "9.9" << 8.75;
    QTest::newRow("negative toward zero") << 1.0 << -10.0 << "-3.1" << -3.0;
    QTest::newRow("on a step") << 0.5 << 0.0 << "2.5" << 2.5;
    QTest::newRow("on a step not exact in binary") << 0.1 << 0.0 << "0.3" << 0.3;
    QTest::newRow("steps count from zero") << 2.0 << 1.0 << "4.5" << 4.0;
    QTest::newRow("result below minimum is clamped") << 2.0 << 1.0 << "1.5" << 1.0;
}

void tst_SpinBox::rounding()
{
    QFETCH(double, step);
    QFETCH(double, minimum);
    QFETCH(QString, typed);
    QFETCH(double, value);

    DoubleSpinBoxWithRounding box;
    box.setMinimum(minimum);
    box.setSingleStep(step);
    box.show();
    box.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(&box, typed);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), value);
}

void tst_SpinBox::roundingWithoutStepKeepsValue()
{
    DoubleSpinBoxWithRounding box;
    box.setSingleStep(0.0);
    box.setValue(3.3);
    emit box.editingFinished();
    QCOMPARE(box.value(), 3.3);
}

QTEST_MAIN(tst_SpinBox)
#include "tst_spinbox.moc"
