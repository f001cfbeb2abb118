#pragma once

// Needs Qt5::CorePrivate: Qt's hooks on the making and deleting of every
// QObject.
#include <QtCore/private/qhooks_p.h>

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <thread>

// Counts, while it exists, the QObjects made less those deleted on the thread
// that made the counter, so a test can tell whether an operation leaves
// objects behind: the count after it, once deferred deletions have run, is
// the count before. One counter at a time.
class ObjectCounter
{
public:
    ObjectCounter()
        : m_thread(std::this_thread::get_id())
        , m_previousAdd(reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]))
        , m_previousRemove(reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]))
    {
        current() = this;
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~ObjectCounter()
    {
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(m_previousAdd);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(m_previousRemove);
        current() = nullptr;
    }
    ObjectCounter(const ObjectCounter &) = delete;
    ObjectCounter &operator=(const ObjectCounter &) = delete;

    // Made less deleted since the counter was made, after the deletions
    // that deleteLater() asked for have run.
    long alive() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_alive;
    }

private:
    static ObjectCounter *&current()
    {
        static ObjectCounter *counter = nullptr;
        return counter;
    }
    static void added(QObject *object)
    {
        ObjectCounter *counter = current();
        if (counter && std::this_thread::get_id() == counter->m_thread)
            ++counter->m_alive;
        if (counter && counter->m_previousAdd)
            counter->m_previousAdd(object);
    }
    static void removed(QObject *object)
    {
        ObjectCounter *counter = current();
        if (counter && std::this_thread::get_id() == counter->m_thread)
            --counter->m_alive;
        if (counter && counter->m_previousRemove)
            counter->m_previousRemove(object);
    }

    const std::thread::id m_thread;
    const QHooks::AddQObjectCallback m_previousAdd;
    const QHooks::RemoveQObjectCallback m_previousRemove;
    std::atomic<long> m_alive{0};
};
