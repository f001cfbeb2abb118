#pragma once

#include <doublespinbox.h>

// The spin box of a pattern's PWM frequency: it accepts only the frequencies
// of the PWM frequency table. A set, typed or stepped value is snapped to the
// nearest entry; the arrows and keys step from entry to entry and are
// disabled at the ends of the table.
class FrequencySpinBox : public DoubleSpinBox
{
    Q_OBJECT

public:
    // Shows the lowest entry, 490.2 Hz.
    explicit FrequencySpinBox(QWidget *parent = nullptr);

    // The table entry nearest to frequency (Hz), the higher one on a tie.
    static double nearestValidFrequency(double frequency);
    // The chip's PWM code of the entry nearest to frequency.
    static quint16 frequencyCode(double frequency);

    // Moves by whole table entries, stopping at either end.
    void stepBy(int steps) override;

public slots:
    // Shows the entry nearest to value. (The base class's "value" property
    // still writes through QDoubleSpinBox::setValue, unsnapped.)
    void setValue(double value);
    // Snaps what the user typed once editing finishes.
    void setNewValue();

protected:
    StepEnabled stepEnabled() const override;

private:
    bool m_upEnabled = false;
    bool m_downEnabled = false;
};
