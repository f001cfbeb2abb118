// The wheel rule of the spin boxes, what counts as the user's edit of a
// DoubleSpinBox, and the rounding of DoubleSpinBoxWithRounding, which a box
// the user only passes through does not do.
#include "doublespinbox.h"
#include "doublespinboxwithrounding.h"
#include "spinbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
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

// The box on a shown, active page, above a second box the focus can move on
// to, which it returns; null when the page did not become active.
DoubleSpinBox *showAboveAnother(QWidget *page, QAbstractSpinBox *box)
{
    auto *next = new DoubleSpinBox(page);
    box->setGeometry(10, 10, 100, 30);
    next->setGeometry(10, 50, 100, 30);
    page->show();
    return QTest::qWaitForWindowActive(page) ? next : nullptr;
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
    void userEdits_data();
    void userEdits();
    void passingThroughKeepsTheValue_data();
    void passingThroughKeepsTheValue();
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

// Typing, deleting and stepping are the user's edits; a value the program
// sets is none. setEdited(false) starts over.
void tst_SpinBox::userEdits_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("edited");
    QTest::newRow("value set by the program") << "set" << false;
    QTest::newRow("digit typed") << "type" << true;
    QTest::newRow("character deleted") << "delete" << true;
    QTest::newRow("arrow key") << "up" << true;
    QTest::newRow("page key") << "pageup" << true;
    QTest::newRow("wheel of a focused box") << "wheel" << true;
    QTest::newRow("clicked into and left") << "pass" << false;
}

void tst_SpinBox::userEdits()
{
    QFETCH(QString, action);

    QWidget page;
    auto *box = new DoubleSpinBox(&page);
    box->setValue(5);
    DoubleSpinBox *next = showAboveAnother(&page, box);
    QVERIFY(next);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 15));
    QVERIFY(box->hasFocus());
    box->selectAll();

    if (action == QLatin1String("set"))
        box->setValue(7);
    else if (action == QLatin1String("type"))
        QTest::keyClick(box, Qt::Key_1);
    else if (action == QLatin1String("delete"))
        QTest::keyClick(box, Qt::Key_Backspace);
    else if (action == QLatin1String("up"))
        QTest::keyClick(box, Qt::Key_Up);
    else if (action == QLatin1String("pageup"))
        QTest::keyClick(box, Qt::Key_PageUp);
    else if (action == QLatin1String("wheel"))
        QVERIFY(turnWheelUp(box));
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QTEST(box->isEdited(), "edited");
    QVERIFY(!next->isEdited());

    box->setEdited(false);
    QVERIFY(!box->isEdited());
}

// A value off the step grid (as a file gives it) stays when the user
// clicks into the box and leaves it, with Tab or Return, without an edit;
// an edit, by typing or stepping, ends on the grid.
void tst_SpinBox::passingThroughKeepsTheValue_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("leaveWith");
    QTest::addColumn<double>("value");
    QTest::newRow("Tab") << "" << int(Qt::Key_Tab) << 1001.0;
    QTest::newRow("Return") << "" << int(Qt::Key_Return) << 1001.0;
    QTest::newRow("same text typed, Tab") << "1001" << int(Qt::Key_Tab) << 1000.0;
    QTest::newRow("stepped up, Tab") << "up" << int(Qt::Key_Tab) << 1001.25;
}

void tst_SpinBox::passingThroughKeepsTheValue()
{
    QFETCH(QString, action);
    QFETCH(int, leaveWith);

    QWidget page;
    auto *box = new DoubleSpinBoxWithRounding(&page);
    box->setRange(7.5, 4000);
    box->setSingleStep(1.25);
    box->setValue(1001);
    DoubleSpinBox *next = showAboveAnother(&page, box);
    QVERIFY(next);
    QSignalSpy changes(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 15));
    QVERIFY(box->hasFocus());
    if (action == QLatin1String("up")) {
        QTest::keyClick(box, Qt::Key_Up);
    } else if (!action.isEmpty()) {
        box->selectAll();
        QTest::keyClicks(box, action);
    }
    QTest::keyClick(box, Qt::Key(leaveWith));
    QTEST(box->value(), "value");
    // Return tells the value again; it is the same.
    if (action.isEmpty()) {
        for (const QList<QVariant> &change : changes)
            QCOMPARE(change.at(0).toDouble(), 1001.0);
    }
    // Leaving once more after the edit ended changes nothing.
    const double ended = box->value();
    next->setFocus();
    box->setFocus();
    next->setFocus();
    QCOMPARE(box->value(), ended);
}

QTEST_MAIN(tst_SpinBox)
#include "tst_spinbox.moc"
