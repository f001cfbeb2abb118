#pragma once

#include <QPalette>

class QLabel;

// The highlight of a label after a result: its background turns blue and
// fades out in steps of 50 ms over 500 ms (alpha 229, 204, ... 25), then the
// label's own palette comes back. The caller's timer drives the steps.
class FadeHighlight
{
public:
    static constexpr int StepMs = 50;

    // Starts over (also during a highlight).
    void begin();
    // One step on the label; false once the highlight is over (the
    // label's palette from before its first highlight is back).
    bool step(QLabel *label);

private:
    static constexpr int DurationMs = 500;

    int m_stepMs = 0;
    int m_remainingMs = 0;
    QPalette m_savedPalette;
    bool m_paletteSaved = false;
};
