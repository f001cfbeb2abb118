#pragma once

// Helpers shared by the board library's tests on the emulated USB bus.

#include "usbemulator.h"

#include <libusb-1.0/libusb.h>

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace testbus {

inline usbemu::DeviceSpec spec(int vendorId, int productId, const std::string &serial = std::string())
{
    usbemu::DeviceSpec s;
    s.vendorId = uint16_t(vendorId);
    s.productId = uint16_t(productId);
    s.serialNumber = serial;
    return s;
}

inline usbemu::Bytes bytes(const QByteArray &data)
{
    return usbemu::Bytes(data.begin(), data.end());
}

inline QByteArray toByteArray(const usbemu::Bytes &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), int(data.size()));
}

// Holds a libusb reference on the default context and finds the libusb device
// of an emulated device. The device list is kept until destruction, so the
// devices stay valid while a test uses them.
class DeviceLookup
{
public:
    DeviceLookup() { libusb_init(nullptr); }
    ~DeviceLookup()
    {
        if (m_list)
            libusb_free_device_list(m_list, 1);
        libusb_exit(nullptr);
    }
    DeviceLookup(const DeviceLookup &) = delete;
    DeviceLookup &operator=(const DeviceLookup &) = delete;

    libusb_device *find(int emulatorId)
    {
        usbemu::Device *device = usbemu::device(emulatorId);
        if (!device)
            return nullptr;
        const usbemu::DeviceSpec wanted = device->spec();
        if (m_list)
            libusb_free_device_list(m_list, 1);
        m_list = nullptr;
        const ssize_t count = libusb_get_device_list(nullptr, &m_list);
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor{};
            libusb_get_device_descriptor(m_list[i], &descriptor);
            if (descriptor.idVendor == wanted.vendorId && descriptor.idProduct == wanted.productId
                    && libusb_get_bus_number(m_list[i]) == wanted.busNumber
                    && libusb_get_device_address(m_list[i]) == wanted.deviceAddress) {
                return m_list[i];
            }
        }
        return nullptr;
    }

private:
    libusb_device **m_list = nullptr;
};

// Captures what the process writes to standard error while it lives: the
// lines the USB transport writes for failed transfers.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = dup(STDERR_FILENO);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() { finish(); }

    QByteArray finish()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
            std::rewind(m_file);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                m_text.append(buffer, int(n));
            std::fclose(m_file);
        }
        return m_text;
    }

private:
    std::FILE *m_file = nullptr;
    int m_saved = -1;
    QByteArray m_text;
};

inline QString librarySettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("Quillon Devices"), QStringLiteral("Corvo dll")).fileName();
}

} // namespace testbus
