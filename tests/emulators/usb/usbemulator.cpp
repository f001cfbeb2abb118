// The emulated USB bus: a stand-in for libusb-1.0 that test programs bind in
// place of the real library. It implements the part of the libusb API that
// the board library uses, with the same return codes, reference counting and
// hotplug delivery, on a bus of devices that tests plug in and out through
// the control interface of usbemulator.h.
//
// One mutex guards the whole bus. It is never held while a device model or a
// hotplug callback runs, so both may call back into the emulator (a model can
// unplug itself and plug in another device from inside handleOut).

#include "usbemulator.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <dlfcn.h>
#include <sys/time.h>

namespace usbemu {
namespace {

class DeviceImpl;
using DevicePtr = std::shared_ptr<DeviceImpl>;

// Index of the serial-number string of a device that has one.
constexpr uint8_t SerialStringIndex = 3;

} // namespace
} // namespace usbemu

// ---- libusb's opaque types ------------------------------------------------

struct HotplugCallback
{
    // Assigned from Bus::nextCallbackHandle, so handles are unique across all contexts and never
    // reused until the process ends.
    libusb_hotplug_callback_handle handle = 0;
    int events = 0;
    // The three match fields hold LIBUSB_HOTPLUG_MATCH_ANY or a value range-checked at
    // registration.
    int vendorId = LIBUSB_HOTPLUG_MATCH_ANY;
    int productId = LIBUSB_HOTPLUG_MATCH_ANY;
    int deviceClass = LIBUSB_HOTPLUG_MATCH_ANY;
    libusb_hotplug_callback_fn fn = nullptr;
    void *userData = nullptr;
    uint64_t registeredAt = 0;   // events with a higher sequence number reach it
};

// One queued arrival or departure as one context sees it; the DevicePtr keeps the device alive
// until the event is delivered.
struct HotplugEvent
{
    // Drawn from Bus::eventSequence, so each context's copy of the same plug event gets its own
    // number.
    uint64_t sequence = 0;
    usbemu::DevicePtr device;
    libusb_hotplug_event type = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED;
};

// Per-context state of the libusb API; created by libusb_init and deleted by libusb_exit, and
// every field is guarded by the bus mutex.
struct libusb_context
{
    // Stored by value; delivery copies the matching entries first, so removing one from inside a
    // callback never invalidates the loop.
    std::vector<HotplugCallback> callbacks;
    // Filled by queueEvent for every context alive at plug time and drained only by
    // libusb_handle_events_timeout_completed.
    std::deque<HotplugEvent> events;
    // Keyed by device id, so each device has at most one libusb_device per context and repeated
    // device lists return the same pointer.
    std::map<int, libusb_device *> devices;   // device objects still referenced
    bool wakeUp = false;                      // interrupt_event_handler or deregistration
    bool delivering = false;                  // one thread delivers events at a time
    // Compared against the calling thread to refuse re-entrant event handling from inside a
    // callback.
    std::thread::id deliveringThread;
};

// Reference-counted device object handed to callers; it is deleted when refs falls to zero in
// unrefLocked, never by its context.
struct libusb_device
{
    // Counts list entries, open handles, explicit libusb_ref_device calls and the reference
    // runCallback holds for the length of a callback.
    int refs = 0;
    libusb_context *context = nullptr;        // null once the context has exited
    usbemu::DevicePtr device;
};

// Owns one reference on its libusb_device, taken in libusb_open and dropped in libusb_close.
struct libusb_device_handle
{
    libusb_device *device = nullptr;
    // Only interface 0 can ever get here, since libusb_claim_interface rejects any other number.
    std::set<int> claimedInterfaces;
};

namespace usbemu {
namespace {

// Bus-side record of one plugged or unplugged device; the bus keeps it alive through shared
// pointers while libusb_device objects of every context point at it, so its spec and model stay
// readable after an unplug.
class DeviceImpl final : public Device
{
public:
    DeviceImpl(int id, const DeviceSpec &spec, std::shared_ptr<DeviceModel> model)
        : m_id(id), m_spec(spec), m_model(std::move(model)) {}

    int id() const override { return m_id; }
    DeviceSpec spec() const override { return m_spec; }
    DeviceModel *model() const override { return m_model.get(); }
    void queueIn(const Bytes &data, uint8_t endpoint, int delayMs) override;
    void clearIn() override;

    // Guarded by the bus mutex.
    bool plugged = true;
    // When set, libusb_open on this device fails with LIBUSB_ERROR_ACCESS while the device is
    // still plugged.
    bool openFails = false;
    // A nonzero libusb error code returned by every bulk transfer in place of calling the model;
    // the call is still logged and still counts towards a planned unplug.
    int transferError = 0;
    int transfersBeforeUnplug = 0;   // 0: no unplug planned
    struct Packet
    {
        Bytes data;
        // Time the packet becomes readable; an IN transfer that finds it queued waits until then,
        // within its time-out.
        std::chrono::steady_clock::time_point arrives;
    };
    // IN packets waiting per endpoint address, oldest first; std::map keeps the deque references
    // taken in libusb_bulk_transfer valid while the model adds packets to other endpoints.
    std::map<uint8_t, std::deque<Packet>> inQueues;

private:
    const int m_id;
    const DeviceSpec m_spec;
    const std::shared_ptr<DeviceModel> m_model;
};

// All mutable state of the emulated bus and its libusb contexts, reached through bus() and guarded
// by its one mutex.
struct Bus
{
    std::mutex mutex;
    std::condition_variable changed;
    // Devices currently on the bus by id; std::map keeps enumeration in id order, which is the
    // order of addDevice calls.
    std::map<int, DevicePtr> plugged;
    std::vector<DevicePtr> unplugged;   // keeps Device pointers valid until reset()
    // Every bulk transfer in call order, including failed ones; read by transfers() and emptied by
    // clearTransfers() and reset().
    std::vector<Transfer> log;
    std::map<uint8_t, uint8_t> lastAddress;   // per bus number
    // Live contexts; membership is how every call tells whether a context pointer is still valid
    // after libusb_exit.
    std::set<libusb_context *> contexts;
    libusb_context *defaultContext = nullptr;
    // Counts libusb_init(NULL) calls not yet matched by libusb_exit(NULL); the default context is
    // deleted when it reaches zero.
    int defaultContextRefs = 0;
    // Net number of successful libusb_init calls on any context, reported by initCount().
    int initCount = 0;
    // Handles opened but not yet closed, reported by openHandleCount().
    int openHandles = 0;
    int nextDeviceId = 1;
    int nextCallbackHandle = 1;
    uint64_t eventSequence = 0;
    // Controls both libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) and whether callbacks may be
    // registered; reset() sets it back to true.
    bool hotplugSupported = true;
    // Incremented by every libusb_get_device_list call with a non-null list pointer, even one that
    // fails on its context.
    int deviceLists = 0;
    // Incremented after each hotplug callback returns, whether it ran from registration with
    // enumeration or from event handling.
    int hotplugCallbacks = 0;
};

// Never destroyed: libusb calls may still arrive from threads and static
// destructors while the process exits.
Bus &bus()
{
    static Bus *instance = new Bus;
    return *instance;
}

// printf-style diagnostic on stderr, prefixed with the emulator's name and ending in a newline;
// used for misuse that libusb would not report as an error code.
void warn(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("usbemu: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// Appends a packet to one endpoint's queue and wakes transfers waiting on the bus condition
// variable; it takes the bus mutex, so a model may call it from handleOut or handleInRequest,
// which run unlocked.
void DeviceImpl::queueIn(const Bytes &data, uint8_t endpoint, int delayMs)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    // A negative delay is clamped to 0, so the packet is readable at once; with delayMs 50 it
    // becomes readable 50 ms after this call.
    inQueues[endpoint].push_back(
        {data, std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, delayMs))});
    // A transfer that found the queue empty has already timed out, so this wake-up matters to the
    // waits in event handling and in transfers that are waiting on an earlier packet.
    bus().changed.notify_all();
}

// Drops every queued IN packet on every endpoint of this device.
void DeviceImpl::clearIn()
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    inQueues.clear();
}

// ---- helpers; all expect the bus mutex to be held --------------------------

libusb_context *resolveContext(libusb_context *ctx, const char *caller)
{
    Bus &b = bus();
    // A null context means the default one; when libusb_init(NULL) has not run the warning is
    // printed and null comes back, which callers turn into an error.
    if (!ctx) {
        if (!b.defaultContext)
            warn("%s called on the default context before libusb_init(NULL)", caller);
        return b.defaultContext;
    }
    // A context already passed to libusb_exit is no longer in the set, so it is refused here
    // instead of being read after deletion.
    if (!b.contexts.count(ctx)) {
        warn("%s called with a context that is not initialised", caller);
        return nullptr;
    }
    return ctx;
}

// The context's object for a device, created on first use. The caller takes
// a reference at once.
libusb_device *deviceObject(libusb_context *ctx, const DevicePtr &device)
{
    // operator[] inserts a null entry for a new id, which the next lines fill; the object starts
    // with zero references, so a caller that took none would leave it in the map.
    libusb_device *&object = ctx->devices[device->id()];
    if (!object) {
        object = new libusb_device;
        object->context = ctx;
        object->device = device;
    }
    return object;
}

// Drops one reference and deletes the object at zero, first removing it from its context's map
// while the context still exists.
void unrefLocked(libusb_device *object)
{
    if (--object->refs > 0)
        return;
    if (object->context) {
        auto it = object->context->devices.find(object->device->id());
        // The identity check leaves alone a map entry that belongs to some other object under the
        // same id.
        if (it != object->context->devices.end() && it->second == object)
            object->context->devices.erase(it);
    }
    delete object;
}

// Queues the event to each live context with a fresh sequence number; with two contexts and
// eventSequence at 4, they get 5 and 6.
void queueEvent(const DevicePtr &device, libusb_hotplug_event type)
{
    Bus &b = bus();
    // A context created later never sees this event, which matches its callbacks' registeredAt
    // rule.
    for (libusb_context *ctx : b.contexts)
        ctx->events.push_back({++b.eventSequence, device, type});
    b.changed.notify_all();
}

// True when the callback asked for this event type and its vendor, product and class filters
// accept the device; the class filter is compared with 0 because every device reports class 0 in
// its descriptor.
bool callbackMatches(const HotplugCallback &callback, const DeviceImpl &device,
                     libusb_hotplug_event type)
{
    const DeviceSpec spec = device.spec();
    return (callback.events & type)
        && (callback.vendorId == LIBUSB_HOTPLUG_MATCH_ANY || callback.vendorId == spec.vendorId)
        && (callback.productId == LIBUSB_HOTPLUG_MATCH_ANY || callback.productId == spec.productId)
        && (callback.deviceClass == LIBUSB_HOTPLUG_MATCH_ANY || callback.deviceClass == 0);
}

// Returns a pointer into the callback vector, valid only until the vector next changes, so callers
// just test it against null.
HotplugCallback *findCallback(libusb_context *ctx, libusb_hotplug_callback_handle handle)
{
    for (HotplugCallback &callback : ctx->callbacks) {
        if (callback.handle == handle)
            return &callback;
    }
    return nullptr;
}

// Erases the first callback with this handle; returns false when none exists, which lets
// deregistration of an unknown handle pass silently.
bool removeCallback(libusb_context *ctx, libusb_hotplug_callback_handle handle)
{
    for (auto it = ctx->callbacks.begin(); it != ctx->callbacks.end(); ++it) {
        if (it->handle == handle) {
            ctx->callbacks.erase(it);
            return true;
        }
    }
    return false;
}

// Runs `callback` on `device` with the bus unlocked; a callback answering 1
// is deregistered. Returns that answer.
int runCallback(std::unique_lock<std::mutex> &lock, libusb_context *ctx,
                const HotplugCallback &callback, const DevicePtr &device,
                libusb_hotplug_event type)
{
    // The reference taken here keeps the device object alive if the callback unrefs it or the
    // context exits while the mutex is released.
    libusb_device *object = deviceObject(ctx, device);
    ++object->refs;
    lock.unlock();
    const int answer = callback.fn(ctx, object, type, callback.userData);
    // After relocking, anything may have changed: the context may be gone, in which case
    // unrefLocked only deletes the object and no deregistration is tried.
    lock.lock();
    ++bus().hotplugCallbacks;
    unrefLocked(object);
    // The answer 1 deregisters the callback in libusb; the count test keeps removeCallback from
    // touching a deleted context.
    if (answer == 1 && bus().contexts.count(ctx))
        removeCallback(ctx, callback.handle);
    return answer;
}

// Takes the device off the bus and queues a departure to each context; the caller must still call
// the model's removed() after releasing the mutex.
void unplugLocked(const DevicePtr &device)
{
    Bus &b = bus();
    device->plugged = false;
    b.plugged.erase(device->id());
    // Kept in unplugged so raw Device pointers from device() stay valid until reset().
    b.unplugged.push_back(device);
    queueEvent(device, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
}

// Null for an unknown or already-unplugged id, which every control call treats as a silent no-op.
DevicePtr pluggedDevice(int deviceId)
{
    auto it = bus().plugged.find(deviceId);
    return it == bus().plugged.end() ? nullptr : it->second;
}

// Returns the next free address on the bus after the last one given out, cycling through 1 to 127,
// or 0 when all 127 are used.
uint8_t pickAddress(uint8_t busNumber)
{
    Bus &b = bus();
    std::set<uint8_t> used;
    for (const auto &entry : b.plugged) {
        if (entry.second->spec().busNumber == busNumber)
            used.insert(entry.second->spec().deviceAddress);
    }
    // Like a host controller: addresses go up with every enumeration, so a
    // device that comes back does not get its old address again.
    uint8_t address = b.lastAddress[busNumber];
    // Example: lastAddress 5 with address 6 in use tries 6, then returns 7; lastAddress 127 wraps
    // to 1.
    for (int tries = 0; tries < 127; ++tries) {
        address = address >= 127 ? 1 : address + 1;
        if (!used.count(address)) {
            b.lastAddress[busNumber] = address;
            return address;
        }
    }
    // Reached only when each of the 127 addresses on this bus belongs to a plugged device.
    return 0;
}

} // namespace

// ---- control interface ------------------------------------------------------

int addDevice(const DeviceSpec &spec, std::shared_ptr<DeviceModel> model)
{
    Bus &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // A copy, because the spec stored in the device carries the address actually chosen.
    DeviceSpec placed = spec;
    // Address 0 asks the bus to choose; an explicit address must be free on that bus, otherwise
    // the device is not added and 0 is returned.
    if (placed.deviceAddress == 0) {
        placed.deviceAddress = pickAddress(placed.busNumber);
        if (placed.deviceAddress == 0) {
            warn("addDevice: bus %d is full", placed.busNumber);
            return 0;
        }
    } else {
        for (const auto &entry : b.plugged) {
            const DeviceSpec other = entry.second->spec();
            if (other.busNumber == placed.busNumber && other.deviceAddress == placed.deviceAddress) {
                warn("addDevice: address %d on bus %d is taken", placed.deviceAddress,
                     placed.busNumber);
                return 0;
            }
        }
    }
    // Ids start at 1 and are never reused, so 0 can mean failure here and "all devices" in
    // transfers().
    const int id = b.nextDeviceId++;
    auto device = std::make_shared<DeviceImpl>(id, placed, std::move(model));
    b.plugged[id] = device;
    // The device is plugged in and listed before any callback runs; callbacks see it only when a
    // thread handles events.
    queueEvent(device, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    return id;
}

// Unplugs a device by id and tells its model; an unknown or already-removed id does nothing.
void removeDevice(int deviceId)
{
    std::unique_lock<std::mutex> lock(bus().mutex);
    DevicePtr device = pluggedDevice(deviceId);
    if (!device)
        return;
    unplugLocked(device);
    // The model's removed() runs without the mutex, so it may plug in a replacement or call any
    // other emulator function.
    lock.unlock();
    if (device->model())
        device->model()->removed(*device);
}

// Unplugs every device, queueing departures for live contexts, and clears the log, address
// history, counters and hotplug switch; contexts, handles and callbacks are left in place.
void reset()
{
    Bus &b = bus();
    std::unique_lock<std::mutex> lock(b.mutex);
    // Collected first because unplugLocked erases from b.plugged, which would invalidate the
    // iteration.
    std::vector<DevicePtr> removed;
    for (const auto &entry : b.plugged)
        removed.push_back(entry.second);
    for (const DevicePtr &device : removed)
        unplugLocked(device);
    // Clearing this drops the bus's hold on devices; device objects and queued events that still
    // point at them keep them alive.
    b.unplugged.clear();
    b.log.clear();
    b.lastAddress.clear();
    b.hotplugSupported = true;
    b.deviceLists = 0;
    b.hotplugCallbacks = 0;
    // Models are told only after the bus state is final and the mutex is free.
    lock.unlock();
    for (const DevicePtr &device : removed) {
        if (device->model())
            device->model()->removed(*device);
    }
}

std::vector<int> deviceIds()
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    std::vector<int> ids;
    for (const auto &entry : bus().plugged)
        ids.push_back(entry.first);
    return ids;
}

// The raw pointer stays valid after an unplug until reset(), because the unplugged list still owns
// the device.
Device *device(int deviceId)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    return pluggedDevice(deviceId).get();
}

// Returns a copy of the log for one device, or for all devices when deviceId is 0.
std::vector<Transfer> transfers(int deviceId)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    std::vector<Transfer> result;
    for (const Transfer &transfer : bus().log) {
        if (deviceId == 0 || transfer.deviceId == deviceId)
            result.push_back(transfer);
    }
    return result;
}

void clearTransfers()
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    bus().log.clear();
}

int openHandleCount()
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    return bus().openHandles;
}

int initCount()
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    return bus().initCount;
}

int deviceListCount()
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    return bus().deviceLists;
}

int hotplugCallbackCount()
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    return bus().hotplugCallbacks;
}

bool isEmulator()
{
    return true;
}

// Absolute path of the shared object that contains this function, found through dladdr, or an
// empty string when dladdr gives no file name.
std::string libraryPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&isEmulator), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    // realpath resolves symbolic links; if it fails, the unresolved name from dladdr is returned.
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

void setOpenFails(int deviceId, bool fails)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    if (DevicePtr device = pluggedDevice(deviceId))
        device->openFails = fails;
}

void setTransferError(int deviceId, int libusbError)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    if (DevicePtr device = pluggedDevice(deviceId))
        device->transferError = libusbError;
}

// The device unplugs itself after this many more bulk transfers; 0 or a negative count cancels a
// planned unplug.
void setUnplugAfterTransfers(int deviceId, int count)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    if (DevicePtr device = pluggedDevice(deviceId))
        device->transfersBeforeUnplug = count > 0 ? count : 0;
}

void setHotplugSupported(bool supported)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    bus().hotplugSupported = supported;
}

} // namespace usbemu

// ---- libusb API -------------------------------------------------------------

using usbemu::bus;
using usbemu::DevicePtr;

extern "C" {

// A non-null pointer always receives a new context; a null one shares the default context, created
// on first use and counted per call.
int LIBUSB_CALL libusb_init(libusb_context **ctx)
{
    auto &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (ctx) {
        *ctx = new libusb_context;
        b.contexts.insert(*ctx);
    } else {
        // Repeated libusb_init(NULL) calls get the same default context; each needs its own
        // libusb_exit(NULL).
        if (!b.defaultContext) {
            b.defaultContext = new libusb_context;
            b.contexts.insert(b.defaultContext);
        }
        ++b.defaultContextRefs;
    }
    ++b.initCount;
    return LIBUSB_SUCCESS;
}

// Ends a context, or drops one reference to the default context for a null argument; unknown or
// already-ended contexts are ignored.
void LIBUSB_CALL libusb_exit(libusb_context *ctx)
{
    auto &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    libusb_context *target = ctx ? ctx : b.defaultContext;
    if (!target || !b.contexts.count(target))
        return;
    --b.initCount;
    // With the default context still referenced only initCount drops; the context survives.
    if (!ctx) {
        if (--b.defaultContextRefs > 0)
            return;
        b.defaultContext = nullptr;
    }
    // Removed from the set before deletion so every later call and every waiting event loop sees
    // the context as gone.
    b.contexts.erase(target);
    // Device objects still referenced (open handles, lists not yet freed)
    // outlive their context, as in libusb.
    for (auto &entry : target->devices)
        entry.second->context = nullptr;
    delete target;
    // Wakes threads waiting in libusb_handle_events on this context so they return
    // LIBUSB_ERROR_INTERRUPTED.
    b.changed.notify_all();
}

// Options are accepted and ignored; every call succeeds.
int LIBUSB_CALL libusb_set_option(libusb_context *ctx, enum libusb_option option, ...)
{
    (void)ctx;
    (void)option;
    return LIBUSB_SUCCESS;
}

const struct libusb_version *LIBUSB_CALL libusb_get_version(void)
{
    static const libusb_version version = {1, 0, 26, 0, " (usbemu)", "usbemu"};
    return &version;
}

int LIBUSB_CALL libusb_has_capability(uint32_t capability)
{
    switch (capability) {
    case LIBUSB_CAP_HAS_CAPABILITY:
        return 1;
    // Hotplug support follows setHotplugSupported, so tests can drive the library's polling path.
    case LIBUSB_CAP_HAS_HOTPLUG: {
        std::lock_guard<std::mutex> lock(bus().mutex);
        return bus().hotplugSupported ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Names for both libusb error codes and transfer status codes; 0 is shared by success and a
// completed transfer, and anything else gets the unknown name.
const char *LIBUSB_CALL libusb_error_name(int errcode)
{
    switch (errcode) {
    case LIBUSB_SUCCESS: return "LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED";
    case LIBUSB_ERROR_IO: return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM: return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS: return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE: return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND: return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY: return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT: return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW: return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE: return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_INTERRUPTED: return "LIBUSB_ERROR_INTERRUPTED";
    case LIBUSB_ERROR_NO_MEM: return "LIBUSB_ERROR_NO_MEM";
    case LIBUSB_ERROR_NOT_SUPPORTED: return "LIBUSB_ERROR_NOT_SUPPORTED";
    case LIBUSB_ERROR_OTHER: return "LIBUSB_ERROR_OTHER";
    case LIBUSB_TRANSFER_ERROR: return "LIBUSB_TRANSFER_ERROR";
    case LIBUSB_TRANSFER_TIMED_OUT: return "LIBUSB_TRANSFER_TIMED_OUT";
    case LIBUSB_TRANSFER_CANCELLED: return "LIBUSB_TRANSFER_CANCELLED";
    case LIBUSB_TRANSFER_STALL: return "LIBUSB_TRANSFER_STALL";
    case LIBUSB_TRANSFER_NO_DEVICE: return "LIBUSB_TRANSFER_NO_DEVICE";
    case LIBUSB_TRANSFER_OVERFLOW: return "LIBUSB_TRANSFER_OVERFLOW";
    default: return "**UNKNOWN**";
    }
}

const char *LIBUSB_CALL libusb_strerror(int errcode)
{
    switch (errcode) {
    case LIBUSB_SUCCESS: return "Success";
    case LIBUSB_ERROR_IO: return "Input/Output Error";
    case LIBUSB_ERROR_INVALID_PARAM: return "Invalid parameter";
    case LIBUSB_ERROR_ACCESS: return "Access denied (insufficient permissions)";
    case LIBUSB_ERROR_NO_DEVICE: return "No such device (it may have been disconnected)";
    case LIBUSB_ERROR_NOT_FOUND: return "Entity not found";
    case LIBUSB_ERROR_BUSY: return "Resource busy";
    case LIBUSB_ERROR_TIMEOUT: return "Operation timed out";
    case LIBUSB_ERROR_OVERFLOW: return "Overflow";
    case LIBUSB_ERROR_PIPE: return "Pipe error";
    case LIBUSB_ERROR_INTERRUPTED: return "System call interrupted (perhaps due to signal)";
    case LIBUSB_ERROR_NO_MEM: return "Insufficient memory";
    case LIBUSB_ERROR_NOT_SUPPORTED: return "Operation not supported or unimplemented on this platform";
    case LIBUSB_ERROR_OTHER: return "Other error";
    default: return "Unknown error";
    }
}

// Returns a null-terminated array of the plugged devices in id order, each with one reference
// taken; the return value counts entries without the terminator.
ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context *ctx, libusb_device ***list)
{
    if (!list)
        return LIBUSB_ERROR_INVALID_PARAM;
    auto &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Counted before the context is checked, so failed calls are counted too.
    ++b.deviceLists;
    libusb_context *context = usbemu::resolveContext(ctx, "libusb_get_device_list");
    if (!context)
        return LIBUSB_ERROR_INVALID_PARAM;
    // One extra slot for the terminating null that libusb_free_device_list walks to.
    auto *devices = new libusb_device *[b.plugged.size() + 1];
    size_t count = 0;
    for (const auto &entry : b.plugged) {
        // The same libusb_device is returned for a device in every list of this context as long as
        // one reference to it remains.
        libusb_device *object = usbemu::deviceObject(context, entry.second);
        ++object->refs;
        devices[count++] = object;
    }
    devices[count] = nullptr;
    *list = devices;
    return static_cast<ssize_t>(count);
}

// Frees the array and, when asked, drops the reference each entry holds; entries that an open
// handle or libusb_ref_device still references survive.
void LIBUSB_CALL libusb_free_device_list(libusb_device **list, int unref_devices)
{
    if (!list)
        return;
    // With unref_devices 0 every listed device keeps its reference, which the caller must later
    // drop with libusb_unref_device.
    if (unref_devices) {
        std::lock_guard<std::mutex> lock(bus().mutex);
        for (libusb_device **it = list; *it; ++it)
            usbemu::unrefLocked(*it);
    }
    delete[] list;
}

// Adds a reference and returns the same pointer; a null device is returned unchanged.
libusb_device *LIBUSB_CALL libusb_ref_device(libusb_device *dev)
{
    if (dev) {
        std::lock_guard<std::mutex> lock(bus().mutex);
        ++dev->refs;
    }
    return dev;
}

void LIBUSB_CALL libusb_unref_device(libusb_device *dev)
{
    if (!dev)
        return;
    std::lock_guard<std::mutex> lock(bus().mutex);
    usbemu::unrefLocked(dev);
}

// Fills a fixed USB 2.0 device descriptor with class 0, one configuration and no manufacturer or
// product string, taking only vendor, product and serial presence from the spec; it takes no lock
// because the spec never changes.
int LIBUSB_CALL libusb_get_device_descriptor(libusb_device *dev,
                                             struct libusb_device_descriptor *desc)
{
    if (!dev || !desc)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Descriptors are cached at enumeration: readable after an unplug too.
    const usbemu::DeviceSpec spec = dev->device->spec();
    desc->bLength = LIBUSB_DT_DEVICE_SIZE;
    desc->bDescriptorType = LIBUSB_DT_DEVICE;
    desc->bcdUSB = 0x0200;
    desc->bDeviceClass = 0;
    desc->bDeviceSubClass = 0;
    desc->bDeviceProtocol = 0;
    desc->bMaxPacketSize0 = 64;
    desc->idVendor = spec.vendorId;
    desc->idProduct = spec.productId;
    desc->bcdDevice = 0x0100;
    desc->iManufacturer = 0;
    desc->iProduct = 0;
    // A nonzero serial index tells callers to ask libusb_get_string_descriptor_ascii for it;
    // devices without a serial report 0.
    desc->iSerialNumber = spec.serialNumber.empty() ? 0 : usbemu::SerialStringIndex;
    desc->bNumConfigurations = 1;
    return LIBUSB_SUCCESS;
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device *dev)
{
    return dev ? dev->device->spec().busNumber : 0;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device *dev)
{
    return dev ? dev->device->spec().deviceAddress : 0;
}

// Opens a plugged device unless setOpenFails is on; the new handle holds one reference on the
// device object.
int LIBUSB_CALL libusb_open(libusb_device *dev, libusb_device_handle **dev_handle)
{
    if (!dev || !dev_handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    auto &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Checked before openFails, so an unplugged device always reports LIBUSB_ERROR_NO_DEVICE.
    if (!dev->device->plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    if (dev->device->openFails)
        return LIBUSB_ERROR_ACCESS;
    auto *handle = new libusb_device_handle;
    handle->device = dev;
    ++dev->refs;
    ++b.openHandles;
    *dev_handle = handle;
    return LIBUSB_SUCCESS;
}

// Frees the handle and drops its reference, which may delete the device object if no list or
// caller still holds one.
void LIBUSB_CALL libusb_close(libusb_device_handle *dev_handle)
{
    if (!dev_handle)
        return;
    auto &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    --b.openHandles;
    usbemu::unrefLocked(dev_handle->device);
    delete dev_handle;
}

libusb_device *LIBUSB_CALL libusb_get_device(libusb_device_handle *dev_handle)
{
    return dev_handle ? dev_handle->device : nullptr;
}

// Validates the configuration number against a single-configuration device and changes no state.
int LIBUSB_CALL libusb_set_configuration(libusb_device_handle *dev_handle, int configuration)
{
    if (!dev_handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(bus().mutex);
    if (!dev_handle->device->device->plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    // The devices have one configuration; -1 and 0 put them unconfigured.
    if (configuration != 1 && configuration != 0 && configuration != -1)
        return LIBUSB_ERROR_NOT_FOUND;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle *dev_handle, int interface_number)
{
    if (!dev_handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(bus().mutex);
    if (!dev_handle->device->device->plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    // Devices expose only interface 0; claiming it again succeeds and keeps one entry.
    if (interface_number != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    dev_handle->claimedInterfaces.insert(interface_number);
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle *dev_handle, int interface_number)
{
    if (!dev_handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(bus().mutex);
    // The claim is dropped before the plug check, so releasing on an unplugged device reports
    // LIBUSB_ERROR_NO_DEVICE yet leaves the interface released.
    if (!dev_handle->claimedInterfaces.erase(interface_number))
        return LIBUSB_ERROR_NOT_FOUND;
    if (!dev_handle->device->device->plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    return LIBUSB_SUCCESS;
}

// Only the serial number string exists, at SerialStringIndex; index 0 is rejected as invalid, as
// it is the language table in USB.
int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle *dev_handle,
                                                   uint8_t desc_index, unsigned char *data,
                                                   int length)
{
    if (!dev_handle || !data || length <= 0 || desc_index == 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(bus().mutex);
    const DevicePtr &device = dev_handle->device->device;
    if (!device->plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    const std::string serial = device->spec().serialNumber;
    if (desc_index != usbemu::SerialStringIndex || serial.empty())
        return LIBUSB_ERROR_PIPE;   // the device stalls on an unknown string
    int copied = 0;
    // Copies at most length minus one characters so the terminating zero fits; with length 4 and
    // serial "ABCDEF" it copies "ABC" and returns 3.
    for (; copied < length - 1 && copied < static_cast<int>(serial.size()); ++copied) {
        const auto c = static_cast<unsigned char>(serial[copied]);
        data[copied] = c < 0x80 ? c : '?';
    }
    // Non-ASCII bytes were replaced by '?' above, so the result is always 7-bit text ending in a
    // zero byte.
    data[copied] = 0;
    return copied;
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle *dev_handle, unsigned char endpoint,
                                     unsigned char *data, int length, int *actual_length,
                                     unsigned int timeout)
{
    // An IN transfer that finds nothing queued times out at once (tests stay
    // fast); one whose answer is on its way waits for it, up to the time-out.
    if (actual_length)
        *actual_length = 0;
    // Rejected calls are not logged and do not count towards a planned unplug.
    if (!dev_handle || length < 0 || (length > 0 && !data))
        return LIBUSB_ERROR_INVALID_PARAM;

    auto &b = bus();
    std::unique_lock<std::mutex> lock(b.mutex);
    const DevicePtr device = dev_handle->device->device;
    const bool in = endpoint & LIBUSB_ENDPOINT_IN;

    usbemu::Transfer transfer;
    transfer.deviceId = device->id();
    transfer.endpoint = endpoint;
    transfer.requestedLength = length;
    transfer.timeoutMs = timeout;
    // OUT data is copied before the mutex is released, so the model and the log see what the
    // caller passed even if the caller's buffer is later reused.
    if (!in)
        transfer.data.assign(data, data + length);

    bool unplugAfterwards = false;
    int result = LIBUSB_SUCCESS;
    int transferred = 0;

    // Transfers to an unplugged device still go into the log, with LIBUSB_ERROR_NO_DEVICE.
    if (!device->plugged) {
        result = LIBUSB_ERROR_NO_DEVICE;
    } else {
        // Counts down even when the transfer then fails; with a count of 1 this transfer completes
        // and the device unplugs right after.
        if (device->transfersBeforeUnplug > 0)
            unplugAfterwards = --device->transfersBeforeUnplug == 0;
        // An injected error wins over the model: neither handleOut nor handleInRequest is called.
        if (device->transferError) {
            result = device->transferError;
        } else if (!in) {
            // The model runs unlocked, so it may queue IN packets, unplug itself or add devices; a
            // false answer reports a stalled endpoint.
            lock.unlock();
            const bool accepted = device->model()
                ? device->model()->handleOut(*device, endpoint, transfer.data)
                : true;
            lock.lock();
            result = accepted ? LIBUSB_SUCCESS : LIBUSB_ERROR_PIPE;
            transferred = accepted ? length : 0;
        } else {
            auto &queue = device->inQueues[endpoint];
            // Only an empty queue asks the model for an answer; queued packets are served first,
            // in order.
            if (queue.empty() && device->model()) {
                lock.unlock();
                device->model()->handleInRequest(*device, endpoint, length);
                lock.lock();
            }
            // Re-checks plugged because handleInRequest may have removed the device.
            if (device->plugged && !device->inQueues[endpoint].empty()) {
                // A late answer: wait for it, or for the end of the time-out
                // (libusb's 0 means no time-out). The packet stays queued
                // when it comes too late.
                using Clock = std::chrono::steady_clock;
                const Clock::time_point arrives = device->inQueues[endpoint].front().arrives;
                const Clock::time_point started = Clock::now();
                // Example: a packet due in 30 ms with a 100 ms time-out waits 30 ms and is read;
                // with a 10 ms time-out the call waits 10 ms and reports a time-out.
                const bool inTime = timeout == 0
                    || arrives <= started + std::chrono::milliseconds(timeout);
                const Clock::time_point until = inTime ? arrives
                                                       : started + std::chrono::milliseconds(timeout);
                // The predicate ends the wait early only on an unplug; the queueIn notifications
                // wake it, but it keeps waiting until the deadline.
                b.changed.wait_until(lock, until, [&] { return !device->plugged; });
                if (device->plugged && !inTime)
                    result = LIBUSB_ERROR_TIMEOUT;
            }
            auto &answers = device->inQueues[endpoint];
            // An unplug during the wait wins over both the time-out and a queued packet.
            if (!device->plugged) {
                result = LIBUSB_ERROR_NO_DEVICE;
            } else if (result == LIBUSB_ERROR_TIMEOUT || answers.empty()) {
                result = LIBUSB_ERROR_TIMEOUT;
            } else {
                const usbemu::Bytes packet = std::move(answers.front().data);
                answers.pop_front();
                // Example: a 10-byte packet read with length 8 copies 8 bytes, logs those 8 and
                // returns LIBUSB_ERROR_OVERFLOW, and the remaining bytes are dropped with the
                // packet.
                transferred = std::min(length, static_cast<int>(packet.size()));
                if (transferred > 0)
                    std::memcpy(data, packet.data(), static_cast<size_t>(transferred));
                // The log keeps only the bytes handed to the caller.
                transfer.data.assign(packet.begin(), packet.begin() + transferred);
                // More bytes than asked for: the host controller babbles.
                result = static_cast<int>(packet.size()) > length ? LIBUSB_ERROR_OVERFLOW
                                                                  : LIBUSB_SUCCESS;
            }
        }
    }

    // Logged before any planned unplug, so the log shows the transfer ahead of the device's
    // departure.
    transfer.result = result;
    b.log.push_back(transfer);
    if (actual_length)
        *actual_length = transferred;

    // The plugged test skips the planned unplug when the device was already removed, for example
    // by its model during handleOut.
    if (unplugAfterwards && device->plugged) {
        usbemu::unplugLocked(device);
        lock.unlock();
        if (device->model())
            device->model()->removed(*device);
    }
    return result;
}

// Registers a hotplug callback on a context and, when LIBUSB_HOTPLUG_ENUMERATE is set, calls it at
// once for each matching plugged device before returning.
int LIBUSB_CALL libusb_hotplug_register_callback(libusb_context *ctx, int events, int flags,
                                                 int vendor_id, int product_id, int dev_class,
                                                 libusb_hotplug_callback_fn cb_fn, void *user_data,
                                                 libusb_hotplug_callback_handle *callback_handle)
{
    const int knownEvents = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
    // Accepts LIBUSB_HOTPLUG_MATCH_ANY or a value from 0 to max, so a vendor id of 0x10000 is
    // refused.
    auto inRange = [](int value, int max) {
        return value == LIBUSB_HOTPLUG_MATCH_ANY || (value >= 0 && value <= max);
    };
    // Argument errors are reported before the hotplug switch is checked, so a bad call fails with
    // LIBUSB_ERROR_INVALID_PARAM even when hotplug is off.
    if (!cb_fn || events == 0 || (events & ~knownEvents) || !inRange(vendor_id, 0xffff)
        || !inRange(product_id, 0xffff) || !inRange(dev_class, 0xff)) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }

    auto &b = bus();
    std::unique_lock<std::mutex> lock(b.mutex);
    // With hotplug switched off no callback is stored and nothing is enumerated.
    if (!b.hotplugSupported)
        return LIBUSB_ERROR_NOT_SUPPORTED;
    libusb_context *context = usbemu::resolveContext(ctx, "libusb_hotplug_register_callback");
    if (!context)
        return LIBUSB_ERROR_INVALID_PARAM;

    HotplugCallback callback;
    callback.handle = b.nextCallbackHandle++;
    callback.events = events;
    callback.vendorId = vendor_id;
    callback.productId = product_id;
    callback.deviceClass = dev_class;
    callback.fn = cb_fn;
    callback.userData = user_data;
    // Events already queued carry sequence numbers at or below this value and skip the new
    // callback; the enumeration below covers their devices instead.
    callback.registeredAt = b.eventSequence;
    context->callbacks.push_back(callback);
    if (callback_handle)
        *callback_handle = callback.handle;

    if ((flags & LIBUSB_HOTPLUG_ENUMERATE) && (events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)) {
        // Devices plugged in after this point reach the callback as events.
        std::vector<DevicePtr> present;
        // A snapshot taken under the lock, so the set of devices enumerated does not change while
        // the callback runs unlocked.
        for (const auto &entry : b.plugged) {
            if (usbemu::callbackMatches(callback, *entry.second, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED))
                present.push_back(entry.second);
        }
        for (const DevicePtr &device : present) {
            // Enumeration stops if the callback ended the context or deregistered itself during an
            // earlier call.
            if (!b.contexts.count(context) || !usbemu::findCallback(context, callback.handle))
                break;
            // The answer 1 both deregisters the callback inside runCallback and ends enumeration;
            // registration still returns LIBUSB_SUCCESS.
            if (usbemu::runCallback(lock, context, callback, device,
                                    LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED) == 1) {
                break;
            }
        }
    }
    return LIBUSB_SUCCESS;
}

// Removes a callback and, if one was removed, wakes a thread waiting for events on that context;
// unknown handles are ignored.
void LIBUSB_CALL libusb_hotplug_deregister_callback(libusb_context *ctx,
                                                    libusb_hotplug_callback_handle callback_handle)
{
    auto &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    libusb_context *context = usbemu::resolveContext(ctx, "libusb_hotplug_deregister_callback");
    if (!context)
        return;
    // Like libusb, a deregistration wakes a thread waiting in handle_events.
    if (usbemu::removeCallback(context, callback_handle)) {
        context->wakeUp = true;
        b.changed.notify_all();
    }
}

// Makes the next or current wait in libusb_handle_events on this context return without
// delivering; the flag stays set until some call consumes it.
void LIBUSB_CALL libusb_interrupt_event_handler(libusb_context *ctx)
{
    auto &b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    libusb_context *context = usbemu::resolveContext(ctx, "libusb_interrupt_event_handler");
    if (!context)
        return;
    context->wakeUp = true;
    b.changed.notify_all();
}

// Waits until events are queued, the context is woken or ended, *completed becomes nonzero, or the
// time-out passes; then delivers queued events one at a time to matching callbacks, each run
// without the mutex.
int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context *ctx, struct timeval *tv,
                                                       int *completed)
{
    auto &b = bus();
    std::unique_lock<std::mutex> lock(b.mutex);
    libusb_context *context = usbemu::resolveContext(ctx, "libusb_handle_events");
    if (!context)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Only the thread running a callback is refused; other threads calling in during delivery wait
    // and then return without delivering.
    if (context->delivering && context->deliveringThread == std::this_thread::get_id())
        return LIBUSB_ERROR_BUSY;   // called from inside a hotplug callback

    // A null tv means a zero wait, so the call only delivers events already queued.
    std::chrono::microseconds wait(0);
    if (tv)
        wait = std::chrono::seconds(tv->tv_sec) + std::chrono::microseconds(tv->tv_usec);
    if (wait.count() < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Queued events do not wake a thread while another delivers them; that thread's notify_all at
    // the end of delivery does.
    b.changed.wait_until(lock, deadline, [&] {
        return !b.contexts.count(context) || context->wakeUp || (completed && *completed)
            || (!context->delivering && !context->events.empty());
    });
    if (!b.contexts.count(context))
        return LIBUSB_ERROR_INTERRUPTED;   // libusb_exit from another thread
    // A wake-up request is consumed by exactly one return from this function.
    context->wakeUp = false;
    // Another thread is delivering this context's events, so this call leaves them to it.
    if (context->delivering)
        return LIBUSB_SUCCESS;

    // Marked before the loop so that a callback that plugs in a device has its event delivered by
    // this same loop.
    context->delivering = true;
    context->deliveringThread = std::this_thread::get_id();
    while (!context->events.empty()) {
        HotplugEvent event = std::move(context->events.front());
        context->events.pop_front();
        // Matching is done against a snapshot so callbacks registered or removed during delivery
        // do not disturb the iteration.
        std::vector<HotplugCallback> targets;
        for (const HotplugCallback &callback : context->callbacks) {
            // Example: a callback registered when eventSequence was 4 receives the event numbered
            // 5 but not the one numbered 4.
            if (callback.registeredAt < event.sequence
                && usbemu::callbackMatches(callback, *event.device, event.type)) {
                targets.push_back(callback);
            }
        }
        for (const HotplugCallback &callback : targets) {
            // An earlier callback may have deregistered this one.
            if (!usbemu::findCallback(context, callback.handle))
                continue;
            // Runs with the mutex released; when the callback answers 1 it is deregistered and
            // gets no later events.
            usbemu::runCallback(lock, context, callback, event.device, event.type);
            if (!b.contexts.count(context))
                return LIBUSB_SUCCESS;   // a callback ended the context
        }
    }
    // Cleared only when the queue is empty, including events that callbacks queued during this
    // loop.
    context->delivering = false;
    b.changed.notify_all();
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_handle_events_timeout(libusb_context *ctx, struct timeval *tv)
{
    return libusb_handle_events_timeout_completed(ctx, tv, nullptr);
}

int LIBUSB_CALL libusb_handle_events_completed(libusb_context *ctx, int *completed)
{
    // A 60-second time-out, so a call with nothing to deliver returns after a minute at most, or
    // sooner when woken.
    timeval tv{60, 0};
    return libusb_handle_events_timeout_completed(ctx, &tv, completed);
}

int LIBUSB_CALL libusb_handle_events(libusb_context *ctx)
{
    return libusb_handle_events_completed(ctx, nullptr);
}

} // extern "C"
