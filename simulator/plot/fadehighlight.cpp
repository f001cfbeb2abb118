/*
 * Fades a blue label background step by step, then restores the label's earlier palette.
 */
#include "fadehighlight.h"

#include <QLabel>

void FadeHighlight::begin()
{
    m_stepMs = StepMs;
    m_remainingMs = DurationMs;
}

bool FadeHighlight::step(QLabel *label)
{
    // Saved once and not reset by begin(), so a restarted fade still restores the palette from
    // before any highlight.
    if (!m_paletteSaved) {
        m_savedPalette = label->palette();
        m_paletteSaved = true;
    }
    m_remainingMs -= m_stepMs;
    if (m_remainingMs <= 0) {
        label->setPalette(m_savedPalette);
        return false;
    }
    // Linear in the time left, e.g. half the duration left gives an alpha of about 127.
    const int alpha = m_remainingMs >= DurationMs ? 255 : 255 * m_remainingMs / DurationMs;
    QPalette palette = label->palette();
    palette.setBrush(QPalette::Window, QColor(0, 0, 255, alpha));
    label->setPalette(palette);
    return true;
}
