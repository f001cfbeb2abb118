#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>

// A blocking first-in-first-out queue of task values. Enqueueing never
// blocks; dequeueing waits until a task is there. Tasks still queued when the
// queue is destroyed are discarded.
template <typename Task>
class TaskQueue
{
public:
    TaskQueue() = default;
    TaskQueue(const TaskQueue &) = delete;
    TaskQueue &operator=(const TaskQueue &) = delete;

    void enqueue(const Task &task)
    {
        QMutexLocker locker(&m_mutex);
        m_tasks.append(task);
        m_available.release();
    }

    Task dequeue()
    {
        m_available.acquire();
        QMutexLocker locker(&m_mutex);
        return m_tasks.takeFirst();
    }

private:
    QMutex m_mutex;
    QSemaphore m_available{0};
    QList<Task> m_tasks;
};
