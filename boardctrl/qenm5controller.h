#pragma once

#include "qenm5ctrl_global.h"

class ConnectionManager;
class UsbDeviceNotifier;

// The board library's entry object; a process that wants boards creates
// exactly one. Construction starts the connection manager's thread and the
// USB device notifier; destruction stops both, frees the boards, saves the
// library's settings and releases USB.
class QENM5CTRL_EXPORT QenM5Controller
{
public:
    QenM5Controller();
    ~QenM5Controller();

    // The same object as ConnectionManager::Instance().
    ConnectionManager *getConnectionManager();

private:
    Q_DISABLE_COPY(QenM5Controller)

    ConnectionManager *m_connectionManager;
    UsbDeviceNotifier *m_notifier;
};
