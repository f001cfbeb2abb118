#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class ConnectionManager;
class QenM5Controller;

// Turns arrival and removal of any USB device into an update pass of the
// connection manager: through libusb hotplug callbacks, one pass per event,
// or, where libusb has no hotplug support, by looking at the device list
// about once a second and asking for a pass when it changed.
class UsbDeviceNotifier : public QThread
{
    Q_OBJECT

public:
    // Starts the notifier thread.
    UsbDeviceNotifier(QenM5Controller *controller, ConnectionManager *manager);
    // Stops the thread and waits for it.
    ~UsbDeviceNotifier() override;

protected:
    void run() override;

private:
    void watchHotplug();
    void pollDeviceList();
    void requestStop();

    ConnectionManager *m_manager;
    std::atomic<bool> m_stopRequested{false};
    QMutex m_stopMutex;
    QWaitCondition m_stopCondition;
};
