#pragma once

class CurrentInput;
class QLineEdit;
class SpanSlider;

// The controls of a current-consumption page for the split of time between
// advertising, connection and sleeping: three share fields and a span
// slider in hundredths of a percent, whose lower handle ends advertising
// and whose upper handle starts sleeping.
struct TimeSplitControls
{
    static constexpr int SliderMaximum = 10000;

    QLineEdit *advertising = nullptr;
    QLineEdit *connection = nullptr;
    QLineEdit *sleeping = nullptr;
    SpanSlider *slider = nullptr;

    // Horizontal, 0 to 10000, handles that never cross.
    void setUpSlider() const;
    // The stored shares: "%1%" with six significant digits, the handles set
    // by value (which emits no position signal).
    void show(const CurrentInput &input) const;
    // The share typed into the field, with or without "%", in place of the
    // held one; false when the field still shows the held share as show()
    // put it there (the user only passed through it, or typed that text
    // again) or its text is no number: there is nothing to store then.
    static bool typedShare(const QLineEdit *field, double held, double *share);
    // The share typed into the advertising (sleeping) field stored in the
    // input through its setter, which may lower it; false, and nothing
    // stored, when typedShare has none.
    bool storeTypedAdvertising(CurrentInput *input) const;
    bool storeTypedSleeping(CurrentInput *input) const;
    // The shares that handle positions stand for.
    static double advertisingAt(int lowerPosition);
    static double sleepingAt(int upperPosition);
};
