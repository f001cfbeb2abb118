/*
 * Wraps the FTDI D2XX driver, loaded at run time, behind one process-wide object whose wrappers
 * check that their driver function was resolved and then forward the call. Every per-device
 * wrapper uses the single handle that Open or OpenEx stores. Output cells are zeroed before each
 * driver call and statuses are cut to 32 bits. Before an open by serial number, and for each
 * listing, the device's vendor and product pair is named to the driver under one recursive mutex.
 * getDevices fills the serial-number cache that nameProductOf reads, and lists again when a serial
 * is missing from it.
 */
#include "ftdi.h"

#include "usbids.h"
#include "vendorlibrary.h"

#include <cstring>
#include <iterator>

// Set only inside Instance(), on its first call.
FTDI *FTDI::m_instance = nullptr;

namespace {

// The driver's status codes and counts are 32-bit values. The wrappers keep
// unsigned long in their interface, zero every cell the driver writes into
// before the call and keep only the low 32 bits of a status, so that the
// result is right whichever width the driver was built with.
FT_STATUS status32(unsigned long status)
{
    return FT_STATUS(quint32(status));
}

// A null cell is left alone, so callers may pass null for outputs they do not need.
template <typename T>
void clearCell(T *cell)
{
    if (cell)
        *cell = 0;
}

} // namespace

// The static local is initialised exactly once, even when threads race on the first call. Its
// initialiser creates the object and stores it in m_instance as a side effect, and later calls
// only return that pointer.
FTDI *FTDI::Instance()
{
    // Made once, also when two threads ask first at the same time.
    static FTDI *const created = (m_instance = new FTDI);
    Q_UNUSED(created)
    return m_instance;
}

// The result of loadDLL is not kept. A failed load shows only through resolvedEntryPoints() and
// through wrappers that return FT_INVALID_HANDLE.
FTDI::FTDI()
{
    loadDLL();
}

// Returns false when the library cannot be loaded or a required name is missing. Pointers resolved
// before the missing name stay set.
bool FTDI::loadDLL()
{
    m_library = VendorLibrary::load(QStringLiteral("libftd2xx.so"));
    if (!m_library)
        return false;

    // Resolved in this order; the first missing name ends the resolution
    // and leaves it and every later entry point null.
    struct Entry {
        const char *name;
        void **pointer;
    };
    // The order must match the pointers array in resolvedEntryPoints(), because that method counts
    // the leading resolved entries in this same order.
    const Entry entries[EntryPointCount] = {
        {"FT_Write", reinterpret_cast<void **>(&m_write)},
        {"FT_Read", reinterpret_cast<void **>(&m_read)},
        {"FT_Open", reinterpret_cast<void **>(&m_open)},
        {"FT_OpenEx", reinterpret_cast<void **>(&m_openEx)},
        {"FT_ListDevices", reinterpret_cast<void **>(&m_listDevices)},
        {"FT_Close", reinterpret_cast<void **>(&m_close)},
        {"FT_ResetDevice", reinterpret_cast<void **>(&m_resetDevice)},
        {"FT_Purge", reinterpret_cast<void **>(&m_purge)},
        {"FT_SetTimeouts", reinterpret_cast<void **>(&m_setTimeouts)},
        {"FT_GetQueueStatus", reinterpret_cast<void **>(&m_getQueueStatus)},
        {"FT_SetLatencyTimer", reinterpret_cast<void **>(&m_setLatencyTimer)},
        {"FT_SetBitMode", reinterpret_cast<void **>(&m_setBitMode)},
        {"FT_Rescan", reinterpret_cast<void **>(&m_rescan)},
        {"FT_GetStatus", reinterpret_cast<void **>(&m_getStatus)},
        {"FT_GetComPortNumber", reinterpret_cast<void **>(&m_getComPortNumber)},
    };
    // Not every driver has these; each is taken when there.
    const Entry optional[] = {
        {"FT_SetVIDPID", reinterpret_cast<void **>(&m_setVidPid)},
        {"FT_CreateDeviceInfoList", reinterpret_cast<void **>(&m_createDeviceInfoList)},
        {"FT_GetDeviceInfoDetail", reinterpret_cast<void **>(&m_getDeviceInfoDetail)},
    };
    // The optional names are resolved before the required ones, so they are available even when a
    // required name is missing. A missing optional name leaves its pointer null.
    for (const Entry &entry : optional)
        *entry.pointer = VendorLibrary::resolve(m_library, entry.name);

    for (const Entry &entry : entries) {
        void *address = VendorLibrary::resolve(m_library, entry.name);
        if (!address)
            return false;
        *entry.pointer = address;
    }
    return true;
}

// Counts the leading non-null pointers. For example, if FT_Rescan (the thirteenth entry) is
// missing, entries 0 to 11 are set, entries from 12 on stay null, and the result is 12.
int FTDI::resolvedEntryPoints() const
{
    const void *const pointers[EntryPointCount] = {
        reinterpret_cast<const void *>(m_write), reinterpret_cast<const void *>(m_read),
        reinterpret_cast<const void *>(m_open), reinterpret_cast<const void *>(m_openEx),
        reinterpret_cast<const void *>(m_listDevices), reinterpret_cast<const void *>(m_close),
        reinterpret_cast<const void *>(m_resetDevice), reinterpret_cast<const void *>(m_purge),
        reinterpret_cast<const void *>(m_setTimeouts),
        reinterpret_cast<const void *>(m_getQueueStatus),
        reinterpret_cast<const void *>(m_setLatencyTimer),
        reinterpret_cast<const void *>(m_setBitMode), reinterpret_cast<const void *>(m_rescan),
        reinterpret_cast<const void *>(m_getStatus),
        reinterpret_cast<const void *>(m_getComPortNumber),
    };
    int count = 0;
    while (count < EntryPointCount && pointers[count])
        ++count;
    return count;
}

// The driver writes the new handle straight into m_handle, which replaces any handle opened
// earlier without closing it.
FT_STATUS FTDI::Open(void *device)
{
    if (!m_open)
        return FT_INVALID_HANDLE;
    return status32(m_open(device, &m_handle));
}

// The mutex stays held from the naming of the product until the driver's open returns, so a
// listing in another thread cannot rename the pair in between. Only opens by serial number name a
// product, and then the argument is read as a NUL-terminated string. The mutex is recursive
// because nameProductOf locks it again and may call getDevices, which locks it a third time.
FT_STATUS FTDI::OpenEx(void *argument, unsigned long flags)
{
    if (!m_openEx)
        return FT_INVALID_HANDLE;
    QMutexLocker naming(&m_namingMutex);
    if (flags == FT_OPEN_BY_SERIAL_NUMBER && argument)
        nameProductOf(QByteArray(static_cast<const char *>(argument)));
    return status32(m_openEx(argument, flags, &m_handle));
}

// The arguments are passed through without clearing, because what they point at depends on the
// flags.
FT_STATUS FTDI::ListDevices(void *first, void *second, unsigned long flags)
{
    if (!m_listDevices)
        return FT_INVALID_HANDLE;
    return status32(m_listDevices(first, second, flags));
}

// Closes the stored handle; m_handle keeps its value afterwards.
FT_STATUS FTDI::Close()
{
    if (!m_close)
        return FT_INVALID_HANDLE;
    return status32(m_close(m_handle));
}

// The count cell is zeroed first, so a driver that writes only 32 bits of it leaves no stale upper
// bits.
FT_STATUS FTDI::Read(void *buffer, unsigned long count, unsigned long *received)
{
    if (!m_read)
        return FT_INVALID_HANDLE;
    clearCell(received);
    return status32(m_read(m_handle, buffer, count, received));
}

FT_STATUS FTDI::Write(void *buffer, unsigned long count, unsigned long *sent)
{
    if (!m_write)
        return FT_INVALID_HANDLE;
    clearCell(sent);
    return status32(m_write(m_handle, buffer, count, sent));
}

FT_STATUS FTDI::ResetDevice()
{
    if (!m_resetDevice)
        return FT_INVALID_HANDLE;
    return status32(m_resetDevice(m_handle));
}

FT_STATUS FTDI::Purge(unsigned long mask)
{
    if (!m_purge)
        return FT_INVALID_HANDLE;
    return status32(m_purge(m_handle, mask));
}

FT_STATUS FTDI::SetTimeouts(unsigned long readTimeout, unsigned long writeTimeout)
{
    if (!m_setTimeouts)
        return FT_INVALID_HANDLE;
    return status32(m_setTimeouts(m_handle, readTimeout, writeTimeout));
}

FT_STATUS FTDI::GetQueueStatus(unsigned long *received)
{
    if (!m_getQueueStatus)
        return FT_INVALID_HANDLE;
    clearCell(received);
    return status32(m_getQueueStatus(m_handle, received));
}

FT_STATUS FTDI::SetLatencyTimer(unsigned char milliseconds)
{
    if (!m_setLatencyTimer)
        return FT_INVALID_HANDLE;
    return status32(m_setLatencyTimer(m_handle, milliseconds));
}

FT_STATUS FTDI::SetBitMode(unsigned char mask, unsigned char mode)
{
    if (!m_setBitMode)
        return FT_INVALID_HANDLE;
    return status32(m_setBitMode(m_handle, mask, mode));
}

FT_STATUS FTDI::Rescan()
{
    if (!m_rescan)
        return FT_INVALID_HANDLE;
    return status32(m_rescan());
}

// Each of the three count cells is zeroed first for the same reason as in Read.
FT_STATUS FTDI::GetStatus(unsigned long *received, unsigned long *sent, unsigned long *events)
{
    if (!m_getStatus)
        return FT_INVALID_HANDLE;
    clearCell(received);
    clearCell(sent);
    clearCell(events);
    return status32(m_getStatus(m_handle, received, sent, events));
}

FT_STATUS FTDI::GetComPortNumber(long *port)
{
    if (!m_getComPortNumber)
        return FT_INVALID_HANDLE;
    clearCell(port);
    return status32(m_getComPortNumber(m_handle, port));
}

// The driver function takes 32-bit ids, so the ids are narrowed here.
FT_STATUS FTDI::SetVIDPID(unsigned long vendorId, unsigned long productId)
{
    if (!m_setVidPid)
        return FT_INVALID_HANDLE;
    return status32(m_setVidPid(quint32(vendorId), quint32(productId)));
}

FT_STATUS FTDI::CreateDeviceInfoList(unsigned long *count)
{
    if (!m_createDeviceInfoList)
        return FT_INVALID_HANDLE;
    clearCell(count);
    return status32(m_createDeviceInfoList(count));
}

// Only the four numeric cells are zeroed. The serial and description buffers belong to the caller,
// who must size them as the header states.
FT_STATUS FTDI::GetDeviceInfoDetail(unsigned long index, unsigned long *flags, unsigned long *type,
                                    unsigned long *id, unsigned long *locationId, void *serialNumber,
                                    void *description, FT_HANDLE *handle)
{
    if (!m_getDeviceInfoDetail)
        return FT_INVALID_HANDLE;
    clearCell(flags);
    clearCell(type);
    clearCell(id);
    clearCell(locationId);
    return status32(m_getDeviceInfoDetail(quint32(index), flags, type, id, locationId, serialNumber,
                                          description, handle));
}

// The result of Rescan is ignored. With FT_LIST_NUMBER_ONLY the driver writes the device count
// into the first argument, and the low 32 bits of that count are returned.
int FTDI::getDeviceCount()
{
    Rescan();
    unsigned long count = 0;
    if (ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK)
        return -1;
    return int(quint32(count));
}

// Returns an empty list unless both device-information functions were resolved.
QList<FTDI::Device> FTDI::getDevices()
{
    QList<Device> devices;
    if (!m_createDeviceInfoList || !m_getDeviceInfoDetail)
        return devices;
    QMutexLocker naming(&m_namingMutex);
    // Without FT_SetVIDPID the one listing holds every product.
    const int listings = m_setVidPid ? int(std::size(UsbIds::FtdiProductIDs)) : 1;
    for (int listing = 0; listing < listings; ++listing) {
        // A product the driver refuses to name is skipped, and the remaining products are still
        // listed.
        if (m_setVidPid && SetVIDPID(UsbIds::FtdiVendorID, UsbIds::FtdiProductIDs[listing]) != FT_OK)
            continue;
        unsigned long count = 0;
        if (CreateDeviceInfoList(&count) != FT_OK)
            continue;
        // At most 256 entries are read from a listing. A driver that reports 300 devices is read
        // only up to index 255.
        const quint32 listed = qMin<quint32>(quint32(count), MaxListedDevices);
        for (quint32 index = 0; index < listed; ++index) {
            unsigned long flags = 0, type = 0, id = 0, location = 0;
            char serial[SerialNumberBufferSize] = {};
            char description[2 * SerialNumberBufferSize] = {};
            FT_HANDLE handle = nullptr;
            if (GetDeviceInfoDetail(index, &flags, &type, &id, &location, serial, description, &handle) != FT_OK)
                continue;
            Device device;
            // The last byte is set to NUL, so the QByteArray never reads past the 64-byte buffer
            // even if the driver filled it.
            serial[SerialNumberBufferSize - 1] = '\0';
            device.serialNumber = QByteArray(serial);
            // The id packs the vendor in its high 16 bits and the product in its low 16 bits. For
            // example, 0x12345678 gives vendor 0x1234 and product 0x5678.
            device.vendorId = int(quint32(id) >> 16);
            device.productId = int(quint32(id) & 0xFFFF);
            // The driver's own products come in every listing.
            if (!devices.contains(device))
                devices.append(device);
        }
    }
    // The cache is replaced only after every listing has finished. If two entries share a serial
    // but differ in ids, the later one in the list wins.
    m_knownDevices.clear();
    for (const Device &device : qAsConst(devices))
        m_knownDevices.insert(device.serialNumber, device);
    return devices;
}

QList<QByteArray> FTDI::getSerialNumbers()
{
    QList<QByteArray> serialNumbers;
    for (const Device &device : getDevices())
        serialNumbers.append(device.serialNumber);
    return serialNumbers;
}

// Does nothing without FT_SetVIDPID. A serial missing from the cache triggers a full listing
// first. If the serial is still unknown afterwards, no pair is named, and the driver keeps the
// last pair named, which after getDevices is the last product listed.
void FTDI::nameProductOf(const QByteArray &serialNumber)
{
    if (!m_setVidPid)
        return;
    QMutexLocker naming(&m_namingMutex);
    if (!m_knownDevices.contains(serialNumber))
        getDevices();
    const auto known = m_knownDevices.constFind(serialNumber);
    if (known != m_knownDevices.constEnd())
        SetVIDPID(quint32(known->vendorId), quint32(known->productId));
}
