#pragma once

// Shared by the motherboard tests: an emulated motherboard on the emulated
// bus, a MotherBoard object on a real USBConnection to it, and the bus
// traffic written as text ("09" for an OUT transfer of one byte 0x09, "<3"
// for an IN transfer that asked for three bytes).

#include "motherboard.h"
#include "motherboardmodel.h"
#include "usbconnection.h"

#include <libusb.h>

#include <QStringList>

#include <memory>

namespace fixture {

inline QString hex(const usbemu::Bytes &bytes)
{
    QStringList parts;
    for (uint8_t byte : bytes)
        parts << QString::asprintf("%02x", byte);
    return parts.join(QLatin1Char(' '));
}

inline QString hex(const QByteArray &bytes)
{
    return hex(usbemu::Bytes(bytes.begin(), bytes.end()));
}

inline QStringList traffic(int deviceId)
{
    QStringList out;
    for (const usbemu::Transfer &transfer : usbemu::transfers(deviceId)) {
        if (transfer.endpoint & 0x80)
            out << QStringLiteral("<%1").arg(transfer.requestedLength);
        else
            out << hex(transfer.data);
    }
    return out;
}

// A transport to the emulated device `deviceId`, or null when it is not on the bus.
inline USBConnection *connectTo(int deviceId)
{
    usbemu::Device *device = usbemu::device(deviceId);
    if (!device)
        return nullptr;
    const usbemu::DeviceSpec spec = device->spec();
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    USBConnection *connection = nullptr;
    for (ssize_t i = 0; i < count && !connection; ++i) {
        if (libusb_get_bus_number(list[i]) == spec.busNumber
                && libusb_get_device_address(list[i]) == spec.deviceAddress)
            connection = new USBConnection(list[i]);
    }
    if (count >= 0)
        libusb_free_device_list(list, 1);
    return connection;
}

// One emulated motherboard and a MotherBoard object talking to it.
struct Bench
{
    std::shared_ptr<usbemu::MotherboardModel> model = usbemu::MotherboardModel::create();
    std::unique_ptr<MotherBoard> board;
    int deviceId = 0;

    // Plugs the model in and builds the board object (which asks for the
    // hardware ids three times); the bus log starts empty afterwards.
    void start()
    {
        deviceId = model->plugIn("QENM5-TEST");
        board.reset(new MotherBoard(connectTo(deviceId)));
        usbemu::clearTransfers();
        model->clearCommands();
    }
};

} // namespace fixture
