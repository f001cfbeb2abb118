#pragma once

// Control interface of the emulated USB bus.
//
// The emulator is a test-only shared library that carries the SONAME of the
// real libusb-1.0 and implements the libusb functions the board library
// calls. Tests link it (see corvo_add_qtest(... USB_EMULATOR)) so that every
// libusb call of the code under test lands here, never on real USB.
//
// Devices are added and removed at run time; each can carry a DeviceModel
// that answers its bulk transfers like the real hardware would. Everything
// here is thread-safe, and models may call back into this interface from
// their handlers (for instance a board that re-enumerates as a bootloader).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace usbemu {

using Bytes = std::vector<uint8_t>;

class Device;

// Behaviour behind one emulated device's bulk endpoints.
class DeviceModel
{
public:
    virtual ~DeviceModel() = default;

    // An OUT transfer to `endpoint` carried `data`. Queue answers with
    // Device::queueIn(). Return false to fail the transfer with a pipe error.
    virtual bool handleOut(Device &device, uint8_t endpoint, const Bytes &data) = 0;

    // An IN transfer found nothing queued on `endpoint`; a model may produce
    // data now (queueIn) instead of answering ahead of time. Default: nothing.
    virtual void handleInRequest(Device &device, uint8_t endpoint, int length)
    {
        (void)device; (void)endpoint; (void)length;
    }

    // The device left the bus (removeDevice or an unplug fault).
    virtual void removed(Device &device) { (void)device; }
};

struct DeviceSpec
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serialNumber;   // empty: the device has no serial string
    uint8_t busNumber = 1;
    uint8_t deviceAddress = 0;  // 0: the bus picks the next free address
};

// One logged bulk transfer.
struct Transfer
{
    int deviceId = 0;
    uint8_t endpoint = 0;       // bit 7 set for IN
    Bytes data;                 // bytes sent (OUT) or received (IN)
    int requestedLength = 0;
    int result = 0;             // libusb return code of the transfer
    unsigned int timeoutMs = 0; // the time-out the caller gave
};

// A handle on one device of the bus, valid while the device is plugged in.
class Device
{
public:
    virtual ~Device() = default;
    virtual int id() const = 0;
    virtual DeviceSpec spec() const = 0;
    virtual DeviceModel *model() const = 0;

    // Answer bytes for the next IN transfers on `endpoint` (default 0x81).
    // Each call queues one packet; a read takes at most one packet.
    // A packet with a delay arrives that many milliseconds after it was
    // queued: an IN transfer whose time-out ends earlier fails with
    // LIBUSB_ERROR_TIMEOUT after waiting its time-out, and the late packet
    // stays queued for the next IN transfer, as on a real bus.
    virtual void queueIn(const Bytes &data, uint8_t endpoint = 0x81, int delayMs = 0) = 0;
    virtual void clearIn() = 0;
};

// ---- the bus -------------------------------------------------------------

// Plugs in a device and returns its id (> 0). Fires arrival hotplug events.
int addDevice(const DeviceSpec &spec, std::shared_ptr<DeviceModel> model = nullptr);
// Unplugs a device. Open handles stay valid objects, but every transfer on
// them fails with LIBUSB_ERROR_NO_DEVICE. Fires removal hotplug events.
void removeDevice(int deviceId);
// Unplugs everything and resets all fault knobs and logs.
void reset();
std::vector<int> deviceIds();
Device *device(int deviceId);   // null when not plugged in

// ---- observation -----------------------------------------------------------

std::vector<Transfer> transfers(int deviceId = 0);   // 0: all devices
void clearTransfers();
int openHandleCount();          // handles opened and not yet closed
int initCount();                // libusb_init minus libusb_exit calls
int deviceListCount();          // libusb_get_device_list calls since reset()
int hotplugCallbackCount();     // hotplug callbacks run since reset()
bool isEmulator();              // true: proves the emulator is the one bound
// Full path of the emulator's shared object as loaded. A test proves that
// code under test talks to the emulator by comparing it with dladdr() of
// the libusb functions that code resolves.
std::string libraryPath();

// ---- fault knobs -------------------------------------------------------------

void setOpenFails(int deviceId, bool fails);
// Every transfer on the device fails with `libusbError` (0 clears the fault).
void setTransferError(int deviceId, int libusbError);
// The device unplugs itself after `count` further transfers (0 clears).
void setUnplugAfterTransfers(int deviceId, int count);
// Whether libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) answers true.
void setHotplugSupported(bool supported);

} // namespace usbemu
