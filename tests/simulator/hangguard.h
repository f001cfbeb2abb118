#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the test program with a message when the guarded scope is still
// running after the given time: a thread hand-over that never comes back
// fails the test instead of hanging it (the threads involved cannot be
// unblocked from outside).
class HangGuard
{
public:
    explicit HangGuard(const char *what, int seconds = 120)
        : m_watcher([this, what, seconds] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(seconds),
                                 [this] { return m_finished; })) {
                std::fprintf(stderr, "FAIL! %s did not end within %d s\n", what,
                             seconds);
                std::fflush(stderr);
                std::_Exit(3);
            }
        })
    {
    }

    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_watcher.join();
    }

    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watcher;
};
