/*
 * Stands in for libudev's enumeration calls, building its objects from a port map held in this
 * process under one mutex shared with the udevemu controls. udev_enumerate_scan_devices turns each
 * listed name into a syspath entry. udev_device_new_from_syspath then looks the name up again and
 * builds a tty device with ID properties and a parent that carries the driver. Each object starts
 * with one reference, and its unref deletes it when the count reaches zero.
 */
#include "udevemulator.h"

#include <libudev.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The udev objects handed out. Each device of the list is a tty device whose
// parent is the USB serial adapter (driver ftdi_sio), as udev shows a port
// of a USB serial cable; the ids are properties of the tty device.
struct udev
{
    int references = 1;
};

struct udev_list_entry
{
    std::string name;
    // Chains the entries of one scan; their udev_enumerate owns them, and they last until its next
    // scan or its deletion.
    udev_list_entry *next = nullptr;
};

struct udev_enumerate
{
    int references = 1;
    // Set by add_match_subsystem: tty for a "tty" match, otherSubsystem for any other.
    bool tty = false;
    bool otherSubsystem = false;
    std::vector<std::unique_ptr<udev_list_entry>> entries;
};

struct udev_device
{
    int references = 1;
    std::string sysname;
    std::string devnode;
    std::string driver;
    std::map<std::string, std::string> properties;
    // Deleting the device deletes this parent with it; the parent gets a sysname and a driver but
    // no devnode or properties.
    std::unique_ptr<udev_device> parent;
};

namespace {

const char syspathPrefix[] = "/sys/devices/emulated/tty/";

// Function-local statics are built on first use, so the list works whatever order static objects
// start in.
std::mutex &listMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, udevemu::SerialPort> &portList()
{
    static std::map<std::string, udevemu::SerialPort> ports;
    return ports;
}

int &scans()
{
    static int count = 0;
    return count;
}

std::string hex4(uint16_t value)
{
    char text[5];
    // Four lower-case hex digits and a NUL fit in 5 bytes: 0x91C1 gives "91c1".
    std::snprintf(text, sizeof text, "%04x", unsigned(value));
    return text;
}

} // namespace

namespace udevemu {

void addSerialPort(const SerialPort &port)
{
    std::lock_guard<std::mutex> lock(listMutex());
    // The map keeps one entry per name and orders the ports by it, which sets the order of every
    // scan and of serialPorts().
    portList()[port.name] = port;
}

void removeSerialPort(const std::string &name)
{
    std::lock_guard<std::mutex> lock(listMutex());
    portList().erase(name);
}

void reset()
{
    std::lock_guard<std::mutex> lock(listMutex());
    portList().clear();
    // scanCount starts again from 0 as well.
    scans() = 0;
}

std::vector<SerialPort> serialPorts()
{
    std::lock_guard<std::mutex> lock(listMutex());
    std::vector<SerialPort> ports;
    for (const auto &entry : portList())
        ports.push_back(entry.second);
    return ports;
}

int scanCount()
{
    std::lock_guard<std::mutex> lock(listMutex());
    return scans();
}

bool isEmulator()
{
    return true;
}

} // namespace udevemu

extern "C" {

struct udev *udev_new(void)
{
    return new udev;
}

struct udev *udev_unref(struct udev *context)
{
    // Nothing here raises references above 1, so the first unref deletes.
    if (context && --context->references == 0)
        delete context;
    return nullptr;
}

struct udev_enumerate *udev_enumerate_new(struct udev *context)
{
    // Needs a context; null gives null.
    return context ? new udev_enumerate : nullptr;
}

struct udev_enumerate *udev_enumerate_unref(struct udev_enumerate *enumerate)
{
    if (enumerate && --enumerate->references == 0)
        delete enumerate;
    return nullptr;
}

int udev_enumerate_add_match_subsystem(struct udev_enumerate *enumerate, const char *subsystem)
{
    if (!enumerate || !subsystem)
        return -EINVAL;
    if (std::strcmp(subsystem, "tty") == 0)
        enumerate->tty = true;
    else
        enumerate->otherSubsystem = true;
    return 0;
}

int udev_enumerate_scan_devices(struct udev_enumerate *enumerate)
{
    if (!enumerate)
        return -EINVAL;
    // A repeated scan drops the earlier entries, so list pointers taken from that scan no longer
    // hold.
    enumerate->entries.clear();
    std::lock_guard<std::mutex> lock(listMutex());
    // Counted even when the scan then finds nothing.
    ++scans();
    // Only tty devices are known: a match on another subsystem alone finds
    // nothing.
    if (enumerate->otherSubsystem && !enumerate->tty)
        return 0;
    // With no match added, both flags are false and every port is listed; each entry is linked
    // from the one before it, in name order.
    udev_list_entry *previous = nullptr;
    for (const auto &port : portList()) {
        auto entry = std::make_unique<udev_list_entry>();
        entry->name = syspathPrefix + port.first;
        if (previous)
            previous->next = entry.get();
        previous = entry.get();
        enumerate->entries.push_back(std::move(entry));
    }
    return 0;
}

struct udev_list_entry *udev_enumerate_get_list_entry(struct udev_enumerate *enumerate)
{
    return enumerate && !enumerate->entries.empty() ? enumerate->entries.front().get() : nullptr;
}

struct udev_list_entry *udev_list_entry_get_next(struct udev_list_entry *entry)
{
    return entry ? entry->next : nullptr;
}

const char *udev_list_entry_get_name(struct udev_list_entry *entry)
{
    return entry ? entry->name.c_str() : nullptr;
}

struct udev_device *udev_device_new_from_syspath(struct udev *context, const char *syspath)
{
    // sizeof counts the NUL, hence -1; the rest of the syspath is the port name.
    const size_t prefixLength = sizeof syspathPrefix - 1;
    if (!context || !syspath || std::strncmp(syspath, syspathPrefix, prefixLength) != 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(listMutex());
    // A port unplugged since the scan is gone, as on a real system.
    const auto found = portList().find(syspath + prefixLength);
    if (found == portList().end())
        return nullptr;
    const udevemu::SerialPort &port = found->second;
    auto *device = new udev_device;
    device->sysname = port.name;
    device->devnode = "/dev/" + port.name;
    // The ids are set only when either is nonzero, so a port added as 0:0 carries no ID properties
    // and is listed without ids.
    if (port.vendorId != 0 || port.productId != 0) {
        device->properties["ID_VENDOR_ID"] = hex4(port.vendorId);
        device->properties["ID_MODEL_ID"] = hex4(port.productId);
    }
    if (!port.serialNumber.empty())
        device->properties["ID_SERIAL_SHORT"] = port.serialNumber;
    device->parent = std::make_unique<udev_device>();
    device->parent->sysname = port.name;
    device->parent->driver = "ftdi_sio";
    return device;
}

struct udev_device *udev_device_unref(struct udev_device *device)
{
    if (device && --device->references == 0)
        delete device;
    return nullptr;
}

struct udev_device *udev_device_get_parent(struct udev_device *device)
{
    // Owned by the child, as udev's parents are.
    return device ? device->parent.get() : nullptr;
}

const char *udev_device_get_sysname(struct udev_device *device)
{
    return device ? device->sysname.c_str() : nullptr;
}

const char *udev_device_get_devnode(struct udev_device *device)
{
    // An empty string reads as null, so the parent gives no devnode and the child no driver.
    return device && !device->devnode.empty() ? device->devnode.c_str() : nullptr;
}

const char *udev_device_get_driver(struct udev_device *device)
{
    return device && !device->driver.empty() ? device->driver.c_str() : nullptr;
}

const char *udev_device_get_property_value(struct udev_device *device, const char *key)
{
    if (!device || !key)
        return nullptr;
    // The keys set are ID_VENDOR_ID, ID_MODEL_ID and ID_SERIAL_SHORT; any other key gives null.
    const auto found = device->properties.find(key);
    return found == device->properties.end() ? nullptr : found->second.c_str();
}

} // extern "C"
