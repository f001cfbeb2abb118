// The time split of the current-consumption pages: the span slider in
// hundredths of a percent (a handle's position stands for the share of that
// many hundredths, and a share shown puts the handle back where it was), and
// the shares typed into the fields, of which a field still showing the held
// share has none.
#include <currentinput.h>
#include <spanslider.h>
#include <timesplitcontrols.h>

#include <QLineEdit>
#include <QtTest>

namespace {

// The three share fields and the slider, with the controls over them.
struct SplitWidgets
{
    SplitWidgets() { controls.setUpSlider(); }

    QLineEdit advertising;
    QLineEdit connection;
    QLineEdit sleeping;
    SpanSlider slider;
    const TimeSplitControls controls{&advertising, &connection, &sleeping, &slider};
};

} // namespace

class tst_TimeSplitControls : public QObject
{
    Q_OBJECT

private slots:
    void positionsAreHundredths();
    void shownSharesKeepTheHandles();
    void typedShares_data();
    void typedShares();
};

void tst_TimeSplitControls::positionsAreHundredths()
{
    // The share nearest the position's hundredths, so that the file holds
    // "0.07", not "0.06999999999999999".
    for (int position = 0; position <= TimeSplitControls::SliderMaximum; ++position) {
        const QString hundredths = QString::number(position / 100.0, 'g', 17);
        QCOMPARE(QString::number(TimeSplitControls::advertisingAt(position), 'g', 17), hundredths);
        QCOMPARE(QString::number(TimeSplitControls::sleepingAt(TimeSplitControls::SliderMaximum - position), 'g', 17),
                 hundredths);
    }
}

void tst_TimeSplitControls::shownSharesKeepTheHandles()
{
    SplitWidgets widgets;
    const TimeSplitControls &controls = widgets.controls;
    const SpanSlider &slider = widgets.slider;

    for (int lower = 0; lower <= TimeSplitControls::SliderMaximum; ++lower) {
        const int upper = (lower + TimeSplitControls::SliderMaximum) / 2;
        CurrentInput input;
        input.setPercentOfTimeSleeping(TimeSplitControls::sleepingAt(upper));
        input.setPercentOfTimeAdvertising(TimeSplitControls::advertisingAt(lower));
        controls.show(input);
        QCOMPARE(slider.lowerValue(), lower);
        QCOMPARE(slider.upperValue(), upper);
    }
}

void tst_TimeSplitControls::typedShares_data()
{
    QTest::addColumn<double>("held");       // both shares, as a file gave them
    QTest::addColumn<QString>("typed");     // empty: the field as show() left it
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("share");      // held afterwards

    QTest::newRow("shown, more digits held") << 33.33335 << "" << false << 33.33335;
    QTest::newRow("shown, as held") << 10.0 << "" << false << 10.0;
    QTest::newRow("shown text typed again") << 33.33335 << "33.3334%" << false << 33.33335;
    QTest::newRow("shown digits without the sign") << 33.33335 << "33.3334" << true << 33.3334;
    QTest::newRow("another share") << 33.33335 << "25%" << true << 25.0;
    QTest::newRow("no number") << 10.0 << "abc" << false << 10.0;
    QTest::newRow("empty") << 10.0 << "%" << false << 10.0;
}

void tst_TimeSplitControls::typedShares()
{
    QFETCH(double, held);
    QFETCH(QString, typed);

    SplitWidgets widgets;
    const TimeSplitControls &controls = widgets.controls;
    QLineEdit &advertising = widgets.advertising;

    for (QLineEdit *field : {&advertising, &widgets.sleeping}) {
        CurrentInput input;
        input.setPercentOfTimeSleeping(held);
        input.setPercentOfTimeAdvertising(held);
        controls.show(input);
        if (!typed.isEmpty())
            field->setText(typed);
        const bool isAdvertising = field == &advertising;
        const bool stored = isAdvertising ? controls.storeTypedAdvertising(&input)
                                          : controls.storeTypedSleeping(&input);
        QTEST(stored, "stored");
        QTEST(isAdvertising ? input.percentOfTimeAdvertising() : input.percentOfTimeSleeping(), "share");
        // The other share stays.
        QCOMPARE(isAdvertising ? input.percentOfTimeSleeping() : input.percentOfTimeAdvertising(), held);
    }
}

QTEST_MAIN(tst_TimeSplitControls)
#include "tst_timesplitcontrols.moc"
