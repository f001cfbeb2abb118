// The span slider of the current-consumption pages in hundredths of a
// percent: a handle's position stands for the share of that many
// hundredths, and a share shown puts the handle back where it was.
#include <currentinput.h>
#include <spanslider.h>
#include <timesplitcontrols.h>

#include <QLineEdit>
#include <QtTest>

class tst_TimeSplitControls : public QObject
{
    Q_OBJECT

private slots:
    void positionsAreHundredths();
    void shownSharesKeepTheHandles();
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
    QLineEdit advertising;
    QLineEdit connection;
    QLineEdit sleeping;
    SpanSlider slider;
    const TimeSplitControls controls{&advertising, &connection, &sleeping, &slider};
    controls.setUpSlider();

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

QTEST_MAIN(tst_TimeSplitControls)
#include "tst_timesplitcontrols.moc"
