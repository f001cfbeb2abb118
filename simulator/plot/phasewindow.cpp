#include "phasewindow.h"

#include <QtGlobal>

namespace {
// Phases by which a key moves or resizes the window.
constexpr int Step = 5;
}

bool PhaseWindow::applyKey(int key)
{
    bool known = true;
    switch (key) {
    case Qt::Key_W:  // later
        m_start += Step;
        m_end += Step;
        break;
    case Qt::Key_Q:  // earlier, never before the first phase
        if (m_start >= Step) {
            m_start -= Step;
            m_end -= Step;
        }
        break;
    case Qt::Key_Plus:  // narrower
        m_start += Step;
        m_end -= Step;
        break;
    case Qt::Key_Minus:  // wider
        m_start -= Step;
        m_end += Step;
        break;
    default:
        known = false;
        break;
    }
    // At least one phase, none before the first.
    if (m_end <= m_start)
        m_end = m_start + 1;
    if (m_start < 0)
        m_start = 0;
    return known;
}

QList<CurrentModelEntry *> PhaseWindow::part(const QList<CurrentModelEntry *> &phases) const
{
    return phases.mid(m_start, m_end - m_start);
}
