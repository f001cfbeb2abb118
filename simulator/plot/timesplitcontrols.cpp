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
    slider->setLowerValue(int(advertisingShare / 100 * SliderMaximum));
    slider->setUpperValue(int(sleepingShare / 100 * -SliderMaximum + SliderMaximum));
}

bool TimeSplitControls::typedShare(const QLineEdit *field, double *share)
{
    bool ok = false;
    *share = QString(field->text()).remove(QLatin1Char('%')).toDouble(&ok);
    return ok;
}

double TimeSplitControls::advertisingAt(int lowerPosition)
{
    return double(lowerPosition) / SliderMaximum * 100;
}

double TimeSplitControls::sleepingAt(int upperPosition)
{
    return double(SliderMaximum - upperPosition) / SliderMaximum * 100;
}
