#include "qenm5controller.h"

#include "connectionmanager.h"
#include "usbdevicenotifier.h"

QenM5Controller::QenM5Controller()
    : m_connectionManager(ConnectionManager::Instance())
    , m_notifier(new UsbDeviceNotifier(this, m_connectionManager))
{
}

QenM5Controller::~QenM5Controller()
{
    // The notifier first, so that no event queues work behind the stop task.
    delete m_notifier;
    m_notifier = nullptr;
    m_connectionManager->stop();
    m_connectionManager->wait();
    delete m_connectionManager;
}

ConnectionManager *QenM5Controller::getConnectionManager()
{
    return m_connectionManager;
}
