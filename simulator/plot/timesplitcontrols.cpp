#include "timesplitcontrols.h"

#include <currentinput.h>
#include <spanslider.h>

#include <QLineEdit>

namespace {

QString percent(double value)
{
    return QStringLiteral("%1%").arg(value, 0, 'g', 6);
}

// The share typed into the field stored through the input's setter.
bool storeTyped(const QLineEdit *field, CurrentInput *input, double held, void (CurrentInput::*set)(double))
{
    double share = 0;
    if (!TimeSplitControls::typedShare(field, held, &share))
        return false;
    (input->*set)(share);
    return true;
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

bool TimeSplitControls::typedShare(const QLineEdit *field, double held, double *share)
{
    // The text shows the held share with six digits: read back, it would
    // store a share the user never typed.
    if (field->text() == percent(held))
        return false;
    bool ok = false;
    *share = QString(field->text()).remove(QLatin1Char('%')).toDouble(&ok);
    return ok;
}

bool TimeSplitControls::storeTypedAdvertising(CurrentInput *input) const
{
    return storeTyped(advertising, input, input->percentOfTimeAdvertising(),
                      &CurrentInput::setPercentOfTimeAdvertising);
}

bool TimeSplitControls::storeTypedSleeping(CurrentInput *input) const
{
    return storeTyped(sleeping, input, input->percentOfTimeSleeping(), &CurrentInput::setPercentOfTimeSleeping);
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
