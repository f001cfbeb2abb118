/*
 * Watches for USB devices coming and going and calls ConnectionManager::update() for each change,
 * on its own QThread. The constructor initialises libusb's default context and, when hotplug is
 * available, registers a callback before start(). run() then either pumps libusb events, which
 * runs the callback on this thread, or polls a sorted snapshot of the device list once a second.
 * The destructor sets the atomic stop flag, wakes the poll wait and joins the thread, and only
 * then deregisters and exits libusb.
 */
#include "usbdevicenotifier.h"

#include "connectionmanager.h"

#include <libusb-1.0/libusb.h>

#include <QMutexLocker>
#include <QVector>

#include <algorithm>
#include <tuple>

namespace {

// How long one wait for hotplug events may take; bounds the time the
// notifier needs to notice that it should stop.
constexpr int EventTimeoutMs = 100;
constexpr unsigned long PollIntervalMs = 1000;

int LIBUSB_CALL hotplugCallback(libusb_context *, libusb_device *, libusb_hotplug_event,
                                void *userData)
{
    static_cast<ConnectionManager *>(userData)->update();
    return 0;   // stay registered
}

QVector<UsbDeviceNotifier::DeviceKey> currentDevices(bool *ok)
{
    QVector<UsbDeviceNotifier::DeviceKey> keys;
    libusb_device **devices = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &devices);
    *ok = count >= 0;
    if (count < 0)
        return keys;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(devices[i], &descriptor);
        keys.append(UsbDeviceNotifier::DeviceKey(libusb_get_bus_number(devices[i]),
                              libusb_get_device_address(devices[i]),
                              descriptor.idVendor, descriptor.idProduct));
    }
    libusb_free_device_list(devices, 1);
    // Sorting makes the list comparable with the kept snapshot, whatever order libusb enumerates
    // the devices in.
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

UsbDeviceNotifier::UsbDeviceNotifier(QenM5Controller *controller, ConnectionManager *manager)
    : m_manager(manager)
{
    Q_UNUSED(controller)
    // Registration happens here, so that every device change after the
    // controller's construction is seen; the thread only waits for events.
    m_libusbReady = m_manager && libusb_init(nullptr) == LIBUSB_SUCCESS;
    if (!m_libusbReady)
        return;
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        m_hotplug = libusb_hotplug_register_callback(
                        nullptr,
                        LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                        0, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                        LIBUSB_HOTPLUG_MATCH_ANY, &hotplugCallback, m_manager, &m_callbackHandle)
                == LIBUSB_SUCCESS;
    }
    if (!m_hotplug) {
        bool ok = false;
        // The snapshot taken before start() is the baseline for the first poll. If enumeration
        // failed, it stays empty, and the first successful poll that sees any device asks for an
        // update.
        m_knownDevices = currentDevices(&ok);
    }
    start();
}

UsbDeviceNotifier::~UsbDeviceNotifier()
{
    {
        QMutexLocker locker(&m_stopMutex);
        m_stopRequested = true;
        m_stopCondition.wakeAll();
    }
    // Joining first means no event handling is in progress when the callback is deregistered and
    // libusb is exited.
    wait();
    if (m_hotplug)
        libusb_hotplug_deregister_callback(nullptr, m_callbackHandle);
    if (m_libusbReady)
        libusb_exit(nullptr);
}

void UsbDeviceNotifier::run()
{
    if (m_hotplug)
        waitForHotplugEvents();
    else
        pollDeviceList();
}

void UsbDeviceNotifier::waitForHotplugEvents()
{
    while (!m_stopRequested) {
        // 100 ms written as seconds and microseconds: {0, 100000}.
        timeval timeout{0, EventTimeoutMs * 1000};
        libusb_handle_events_timeout_completed(nullptr, &timeout, nullptr);
    }
}

void UsbDeviceNotifier::pollDeviceList()
{
    QMutexLocker locker(&m_stopMutex);
    while (!m_stopRequested) {
        m_stopCondition.wait(&m_stopMutex, PollIntervalMs);
        if (m_stopRequested)
            break;
        // The mutex guards only the wait. Releasing it during enumeration and the update lets the
        // destructor set the flag without waiting for a whole pass.
        locker.unlock();
        bool ok = false;
        const QVector<DeviceKey> devices = currentDevices(&ok);
        if (ok && devices != m_knownDevices) {
            m_knownDevices = devices;
            m_manager->update();
        }
        locker.relock();
    }
}
