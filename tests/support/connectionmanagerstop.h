#pragma once

#include "connectionmanager.h"

// Ends the board library's process-wide connection manager (made by the
// first user, such as a serial-port chooser or a plug-in's root): stops its
// thread, waits for it and deletes it, so a test ends without a running
// thread.
inline void stopConnectionManager()
{
    ConnectionManager *manager = ConnectionManager::Instance();
    manager->stop();
    manager->wait(10000);
    delete manager;
}
