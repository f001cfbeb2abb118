#include "timesplitcontrols.h"

#include <currentinput.h>
#include <spanslider.h>

#include <QLineEdit>

namespace {

QString percent(double value)
{
    return QStringLiteral("%1%").arg(value, 0, 'g', 6);
}

} // namespace

void TimeSplitControls::setUpSlider() const
{
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, SliderMaximum);
    slider->setHandleMovementMode(SpanSlider::NoCrossing);
}

void TimeSplitControls::show(const CurrentInput &input) const
{
    const double advertisingShare = input.percentOfTimeAdvertising();
    const double sleepingShare = input.percentOfTimeSleeping();
    advertising->setText(percent(advertisingShare));
    connection->setText(percent(input.percentOfTimeConnected()));
    sleeping->setText(percent(sleepingShare));
    // The nearest position: a share a handle gave puts it back where it was.
    slider->setLowerValue(qRound(advertisingShare * SliderMaximum / 100));
    slider->setUpperValue(SliderMaximum - qRound(sleepingShare * SliderMaximum / 100));
}

bool TimeSplitControls::typedShare(const QLineEdit *field, double *share)
{
    bool ok = false;
    *share = QString(field->text()).remove(QLatin1Char('%')).toDouble(&ok);
    return ok;
}

double TimeSplitControls::advertisingAt(int lowerPosition)
{
    // One rounding: the share nearest the position's hundredths.
    return double(lowerPosition) * 100 / SliderMaximum;
}

double TimeSplitControls::sleepingAt(int upperPosition)
{
    return double(SliderMaximum - upperPosition) * 100 / SliderMaximum;
}
