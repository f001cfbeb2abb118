/*
 * Snaps every value that enters the spin box, whether set, typed or stepped, to the nearest entry
 * of the PWM frequency table. setValue() records whether the snapped value is the first or last
 * table entry, and stepEnabled() turns those two flags into the enabled arrows.
 */
#include "frequencyspinbox.h"

#include <pwmfrequencytable.h>

namespace {

// As the pattern editor sets it: any typed frequency is let in and snapped.
const double typedMaximum = 999999999;

} // namespace

FrequencySpinBox::FrequencySpinBox(QWidget *parent)
    : DoubleSpinBox(parent)
{
    // The wide maximum is set before the first setValue() so that a typed frequency is not clamped
    // before it is snapped.
    setMaximum(typedMaximum);
    setValue(0);
    connect(this, &FrequencySpinBox::editingFinished, this, &FrequencySpinBox::setNewValue);
}

double FrequencySpinBox::nearestValidFrequency(double frequency)
{
    return PwmFrequencyTable::nearestFrequency(frequency);
}

quint16 FrequencySpinBox::frequencyCode(double frequency)
{
    return PwmFrequencyTable::code(frequency);
}

void FrequencySpinBox::stepBy(int steps)
{
    setValue(PwmFrequencyTable::frequencyAt(PwmFrequencyTable::position(value()) + steps));
}

void FrequencySpinBox::setValue(double value)
{
    const double snapped = nearestValidFrequency(value);
    const int position = PwmFrequencyTable::position(snapped);
    m_downEnabled = position != 0;
    m_upEnabled = position != PwmFrequencyTable::count() - 1;
    DoubleSpinBox::setValue(snapped);
}

void FrequencySpinBox::setNewValue()
{
    setValue(value());
}

QAbstractSpinBox::StepEnabled FrequencySpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (m_upEnabled)
        enabled |= StepUpEnabled;
    if (m_downEnabled)
        enabled |= StepDownEnabled;
    return enabled;
}
