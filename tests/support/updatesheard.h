#pragma once

// The board manager's announcements of its board list (updated()) counted
// as they reach the GUI thread's event loop, queued, as a page hears them:
// once the count has moved on, a page made before has heard of the change.

#include "connectionmanager.h"

#include <QObject>

class UpdatesHeard
{
public:
    UpdatesHeard()
    {
        QObject::connect(ConnectionManager::Instance(), &ConnectionManager::updated, &m_context,
                         [this] { ++m_count; }, Qt::QueuedConnection);
    }
    UpdatesHeard(const UpdatesHeard &) = delete;
    UpdatesHeard &operator=(const UpdatesHeard &) = delete;

    int count() const { return m_count; }

private:
    QObject m_context;
    int m_count = 0;
};
