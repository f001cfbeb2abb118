#pragma once

// Lets a board arrive at any moment of a page's making. The shell builds a
// page, binds it to its board and places it while the board library's
// manager thread goes on with its own update pass; a board list that the
// page shows must come out right whatever the order. A PageMoment runs an
// action (plugging a board in, say) at the n-th event the page receives, so
// that a test can walk every moment from the page's construction to its
// first showing; BoardAnnouncements tells when the manager has announced a
// board list of a given length, from the manager's own thread, so that the
// action can wait for the announcement without letting any event in.

#include "connectionmanager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>

class PageMoment : public QObject
{
public:
    // The page is recognised by its class name (as its meta-object gives
    // it, so pages of plug-in libraries count too); moment 0 is its first
    // event.
    PageMoment(const QByteArray &pageClass, int moment, std::function<void()> action)
        : m_pageClass(pageClass)
        , m_moment(moment)
        , m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~PageMoment() override { qApp->removeEventFilter(this); }

    // Whether the page got the chosen event (and the action ran).
    bool reached() const { return m_reached; }
    int events() const { return m_events; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(event)
        if (watched->isWidgetType() && m_pageClass == watched->metaObject()->className()) {
            if (m_events++ == m_moment && !m_reached) {
                m_reached = true;
                m_action();
            }
        }
        return false;
    }

private:
    QByteArray m_pageClass;
    int m_moment;
    std::function<void()> m_action;
    int m_events = 0;
    bool m_reached = false;
};

class BoardAnnouncements
{
public:
    // Watches the manager until it is deleted.
    explicit BoardAnnouncements(ConnectionManager *manager)
    {
        m_connection = QObject::connect(manager, &ConnectionManager::updated, manager, [this, manager] {
            m_announced = manager->numberOfConnectedDevices();
        }, Qt::DirectConnection);
    }
    ~BoardAnnouncements() { QObject::disconnect(m_connection); }
    BoardAnnouncements(const BoardAnnouncements &) = delete;
    BoardAnnouncements &operator=(const BoardAnnouncements &) = delete;

    // Waits, without letting events in, until the manager announced a list
    // of `count` boards; false when it did not within the time.
    bool waitFor(int count, int milliseconds = 10000) const
    {
        const QDeadlineTimer deadline(milliseconds);
        while (m_announced != count) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(1);
        }
        return true;
    }

private:
    QMetaObject::Connection m_connection;
    std::atomic<int> m_announced{-1};
};

// The rows of a test that lets a board arrive at a moment of a page's
// making: column "identifiedThen" (the action waits until the board is
// identified and announced) and "lateMs" (how late the board answers its
// identification, command 0x03, within the host's time-out).
inline void addBoardArrivalRows()
{
    QTest::addColumn<bool>("identifiedThen");
    QTest::addColumn<int>("lateMs");
    // The board arrives, is identified and announced at that moment...
    QTest::newRow("announced then") << true << 0;
    // ... or arrives then and is identified later.
    QTest::newRow("identified later") << false << 40;
}
