#pragma once

#include <QList>

class CurrentModelEntry;

// The stretch of a run's phases that a plot dialog shows "from sim", as
// phase positions from start up to, not including, end: 0 to 120 at first.
// W and Q move it later and earlier by five, + narrows and - widens it by
// five at each end; it never starts before the first phase and always
// holds at least one position.
class PhaseWindow
{
public:
    int start() const { return m_start; }
    int end() const { return m_end; }

    // True when the key is one of W, Q, + and - (even when it moved
    // nothing).
    bool applyKey(int key);
    // The part of the phases inside the window, cut at their end.
    QList<CurrentModelEntry *> part(const QList<CurrentModelEntry *> &phases) const;

private:
    int m_start = 0;
    int m_end = 120;
};
