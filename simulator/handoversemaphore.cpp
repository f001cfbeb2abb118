/*
 * Spin-then-sleep counting on one atomic: m_count above zero is free resources and below zero is
 * sleepers, so the inner QSemaphore is touched only when the count crosses zero.
 */
#include "handoversemaphore.h"

namespace {

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

} // namespace

void HandoverSemaphore::acquire(int spinRounds)
{
    for (int i = 0; i < spinRounds; ++i) {
        int count = m_count.load(std::memory_order_relaxed);
        if (count > 0
            && m_count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                             std::memory_order_relaxed)) {
            return;
        }
        cpuRelax();
    }
    // From 0 the count becomes -1, counting this thread as a sleeper; a release that comes before
    // the next line leaves its permit in m_sleepers, so the wake-up is not lost.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) > 0)
        return;
    m_sleepers.acquire();
    // Pairs with the releaser's fetch_add, so the hand-over is an ordering
    // point that thread-sanitizer tools see too (QSemaphore's is not).
    (void)m_count.load(std::memory_order_acquire);
}

void HandoverSemaphore::release()
{
    // A previous -1 means one counted sleeper, woken with one permit.
    if (m_count.fetch_add(1, std::memory_order_acq_rel) < 0)
        m_sleepers.release();
}

int HandoverSemaphore::available() const
{
    const int count = m_count.load(std::memory_order_acquire);
    return count > 0 ? count : 0;
}
