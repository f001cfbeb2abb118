#pragma once

#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <tuple>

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
    // Registers for device changes and starts the notifier thread.
    UsbDeviceNotifier(QenM5Controller *controller, ConnectionManager *manager);
    // Stops the thread, waits for it and unregisters.
    ~UsbDeviceNotifier() override;

    using DeviceKey = std::tuple<int, int, int, int>;   // bus, address, vendor, product

protected:
    void run() override;

private:
    void waitForHotplugEvents();
    void pollDeviceList();

    ConnectionManager *m_manager;
    bool m_libusbReady = false;
    bool m_hotplug = false;
    int m_callbackHandle = 0;
    QVector<DeviceKey> m_knownDevices;
    std::atomic<bool> m_stopRequested{false};
    QMutex m_stopMutex;
    QWaitCondition m_stopCondition;
};
