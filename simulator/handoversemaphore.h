#pragma once

#include <QSemaphore>

#include <atomic>

// A counting semaphore for handing control between two threads that take
// turns. acquire() can first poll for a while, for when the other side runs
// on another processor and usually hands control back within microseconds,
// and only then sleeps; release() wakes a sleeper only when there is one.
// Same counting rules as QSemaphore.
class HandoverSemaphore
{
public:
    HandoverSemaphore() = default;
    HandoverSemaphore(const HandoverSemaphore &) = delete;
    HandoverSemaphore &operator=(const HandoverSemaphore &) = delete;

    // spinRounds: rounds of polling (a pause instruction each, some tens of
    // nanoseconds) before sleeping; 0 sleeps at once.
    void acquire(int spinRounds = 0);
    void release();
    // Free resources (0 while a thread sleeps in acquire).
    int available() const;

private:
    // > 0: free resources; < 0: threads asleep in m_sleepers.
    std::atomic<int> m_count{0};
    QSemaphore m_sleepers;
};
