// The reset level of an output pin: Vss or Vcc, with or without high drive.
#include "resetvalueswidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

namespace {

// The first argument of each emission as an int, in the order the signals came.
QList<int> reported(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &arguments : spy)
        values << arguments.at(0).toInt();
    return values;
}

} // namespace

class tst_ResetValuesWidget : public QObject
{
    Q_OBJECT

private slots:
    void newWidget();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void userChanges_data();
    void userChanges();
    void linkedCopiesSettle();
};

void tst_ResetValuesWidget::newWidget()
{
    ResetValuesWidget widget;
    auto *level = widget.findChild<QComboBox *>("resetLevel");
    QCOMPARE(level->count(), 2);
    QCOMPARE(level->itemText(0), QString("Vss"));
    // The level box carries 0 for Vss and 1 for Vcc as item data.
    QCOMPARE(level->itemData(0), QVariant(0));
    QCOMPARE(level->itemText(1), QString("Vcc"));
    QCOMPARE(level->itemData(1), QVariant(1));
    auto *highDrive = widget.findChild<QCheckBox *>("highDrive");
    QCOMPARE(highDrive->text(), QString("High Drive Strength"));
    QVERIFY(!highDrive->isChecked());
    QVERIFY(!highDrive->isHidden());
    // A new widget reports 0: Vss without high drive.
    QCOMPARE(widget.currentIndex(), 0);
}

void tst_ResetValuesWidget::setCurrentIndex_data()
{
    QTest::addColumn<bool>("highDriveVisible");
    QTest::addColumn<QList<int>>("values"); // given to setCurrentIndex in turn
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<int>("value");

    // By the rows, the value is the level plus 2 with high drive: Vss 0, Vcc 1, Vss with high
    // drive 2, Vcc with high drive 3. Setting 3 reports 1 first, when the level changes, then 3,
    // when high drive is checked.
    QTest::newRow("Vcc with high drive: Vcc first") << true << QList<int>{3} << QList<int>{1, 3} << 3;
    QTest::newRow("Vss with high drive") << true << QList<int>{2} << QList<int>{2} << 2;
    QTest::newRow("Vcc") << true << QList<int>{1} << QList<int>{1} << 1;
    // A value equal to the current one emits nothing.
    QTest::newRow("unchanged value") << true << QList<int>{0} << QList<int>{} << 0;
    // Going from 3 to 0 passes through 2, because high drive is cleared after the level drops to
    // Vss.
    QTest::newRow("back from 3 to 0") << true << QList<int>{3, 0} << QList<int>{1, 3, 2, 0} << 0;
    QTest::newRow("same value twice") << true << QList<int>{3, 3} << QList<int>{1, 3} << 3;
    // With high drive hidden, its part is dropped: 3 becomes 1, and 2 becomes 0, which equals the
    // start, so nothing is reported.
    QTest::newRow("hidden high drive: 3 gives Vcc") << false << QList<int>{3} << QList<int>{1} << 1;
    QTest::newRow("hidden high drive: 2 gives Vss") << false << QList<int>{2} << QList<int>{} << 0;
}

void tst_ResetValuesWidget::setCurrentIndex()
{
    QFETCH(bool, highDriveVisible);
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, reported);
    QFETCH(int, value);

    ResetValuesWidget widget;
    widget.setHighDriveVisible(highDriveVisible);
    QSignalSpy spy(&widget, &ResetValuesWidget::currentIndexChanged);
    for (int given : values)
        widget.setCurrentIndex(given);
    QCOMPARE(::reported(spy), reported);
    QCOMPARE(widget.currentIndex(), value);
}

void tst_ResetValuesWidget::userChanges_data()
{
    QTest::addColumn<bool>("highDriveVisible");
    QTest::addColumn<bool>("shown"); // the widget (its tab) on screen
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("highDrive");
    QTest::addColumn<int>("value");

    QTest::newRow("pick Vcc") << true << true << 0 << 1 << false << 1;
    QTest::newRow("check high drive") << true << true << 1 << 1 << true << 3;
    // High drive counts when it is marked visible, even though the widget is not on screen.
    QTest::newRow("high drive counts off screen") << true << false << 0 << 0 << true << 2;
    // The start of 3 checks the hidden box, but while high drive is hidden only the level decides,
    // so Vss gives 0.
    QTest::newRow("hidden high drive checked by 3, then Vss") << false << true << 3 << 0 << true << 0;
    QTest::newRow("hidden high drive, then Vcc") << false << false << 3 << 1 << true << 1;
}

void tst_ResetValuesWidget::userChanges()
{
    QFETCH(bool, highDriveVisible);
    QFETCH(bool, shown);
    QFETCH(int, start);
    QFETCH(int, level);
    QFETCH(bool, highDrive);
    QFETCH(int, value);

    // The widget is given a parent so that showing the parent puts it on screen.
    QWidget tab;
    auto *widget = new ResetValuesWidget(&tab);
    widget->setHighDriveVisible(highDriveVisible);
    if (shown) {
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
    }
    widget->setCurrentIndex(start);
    // The value before the user's changes decides whether a signal must follow.
    const int before = widget->currentIndex();
    QSignalSpy spy(widget, &ResetValuesWidget::currentIndexChanged);

    widget->findChild<QComboBox *>("resetLevel")->setCurrentIndex(level);
    widget->findChild<QCheckBox *>("highDrive")->setChecked(highDrive);
    QCOMPARE(widget->currentIndex(), value);
    // An unchanged value must emit nothing; otherwise the last emission carries the final value.
    if (value == before)
        QVERIFY(spy.isEmpty());
    else
        QCOMPARE(spy.last().at(0).toInt(), value);
}

void tst_ResetValuesWidget::linkedCopiesSettle()
{
    // An editor and its copy, linked both ways as the wizard links them.
    ResetValuesWidget source;
    ResetValuesWidget copy;
    // The two connections form a loop. It settles because setCurrentIndex() with the current value
    // emits nothing, as the row "same value twice" shows.
    connect(&source, &ResetValuesWidget::currentIndexChanged, &copy, &ResetValuesWidget::setCurrentIndex);
    connect(&copy, &ResetValuesWidget::currentIndexChanged, &source, &ResetValuesWidget::setCurrentIndex);
    QSignalSpy sourceSpy(&source, &ResetValuesWidget::currentIndexChanged);

    // The copy reports 1 then 3; each report sets the source, whose echo back to the copy is
    // already equal and stops there.
    copy.setCurrentIndex(3);
    QCOMPARE(source.currentIndex(), 3);
    QCOMPARE(copy.currentIndex(), 3);
    QCOMPARE(reported(sourceSpy).last(), 3);

    source.findChild<QComboBox *>("resetLevel")->setCurrentIndex(0);
    // Only the level changes on the source, so the copy keeps high drive and gets 2.
    QCOMPARE(copy.currentIndex(), 2);
}

QTEST_MAIN(tst_ResetValuesWidget)
#include "tst_resetvalueswidget.moc"
