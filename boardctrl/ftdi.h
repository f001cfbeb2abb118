#pragma once

#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>

typedef void *FT_HANDLE;
typedef unsigned long FT_STATUS;

// Process-wide access to the FTDI D2XX driver library ("libftd2xx.so"),
// loaded at run time from the program's folder or the system loader path.
//
// Every wrapper is named after its driver function without the FT_ prefix,
// passes its arguments on unchanged and returns the driver's status
// (FT_OK = 0). A wrapper whose driver function could not be resolved does
// nothing and returns FT_INVALID_HANDLE (1). The Linux driver has no
// FT_GetComPortNumber, so GetComPortNumber answers 1 there.
//
// The Linux driver lists and opens devices of its own few products only,
// and of the one vendor and product pair last named to it (FT_SetVIDPID).
// getDevices() names every FTDI product of the library's boards in turn, and
// OpenEx by serial number names the device's own product first; a driver
// without FT_SetVIDPID is taken to list every product itself.
//
// The object holds one device handle: Open and OpenEx replace it, and every
// per-device wrapper uses it. Users in different threads must not have
// devices open at the same time; the listing and the naming before an open
// are serialised, so the pair named stays until the device is open.
class QENM5CTRL_EXPORT FTDI
{
public:
    enum : FT_STATUS {
        FT_OK = 0,
        FT_INVALID_HANDLE = 1
    };
    enum : unsigned long {
        FT_OPEN_BY_SERIAL_NUMBER = 0x00000001,
        FT_LIST_ALL = 0x20000000,
        FT_LIST_BY_INDEX = 0x40000000,
        FT_LIST_NUMBER_ONLY = 0x80000000
    };
    // Size of a serial-number buffer of FT_ListDevices, terminator included.
    static constexpr int SerialNumberBufferSize = 64;
    // Number of driver functions the wrappers use, besides the three optional
    // ones (FT_SetVIDPID, FT_CreateDeviceInfoList, FT_GetDeviceInfoDetail).
    static constexpr int EntryPointCount = 15;
    // The most devices one listing takes from the driver.
    static constexpr int MaxListedDevices = 256;

    // One FTDI device as the driver lists it.
    struct Device
    {
        QByteArray serialNumber;
        int vendorId = 0;
        int productId = 0;

        bool operator==(const Device &other) const
        {
            return serialNumber == other.serialNumber && vendorId == other.vendorId
                   && productId == other.productId;
        }
    };

    static FTDI *Instance();

    FT_STATUS Open(void *device);
    FT_STATUS OpenEx(void *argument, unsigned long flags);
    FT_STATUS ListDevices(void *first, void *second, unsigned long flags);
    FT_STATUS Close();
    FT_STATUS Read(void *buffer, unsigned long count, unsigned long *received);
    FT_STATUS Write(void *buffer, unsigned long count, unsigned long *sent);
    FT_STATUS ResetDevice();
    FT_STATUS Purge(unsigned long mask);
    FT_STATUS SetTimeouts(unsigned long readTimeout, unsigned long writeTimeout);
    FT_STATUS GetQueueStatus(unsigned long *received);
    FT_STATUS SetLatencyTimer(unsigned char milliseconds);
    FT_STATUS SetBitMode(unsigned char mask, unsigned char mode);
    FT_STATUS Rescan();
    FT_STATUS GetStatus(unsigned long *received, unsigned long *sent, unsigned long *events);
    FT_STATUS GetComPortNumber(long *port);
    // Optional: FT_INVALID_HANDLE when the driver has none of them.
    FT_STATUS SetVIDPID(unsigned long vendorId, unsigned long productId);
    FT_STATUS CreateDeviceInfoList(unsigned long *count);
    // serialNumber: 64 bytes, description: 128 bytes (the driver writes at
    // most 16 and 64).
    FT_STATUS GetDeviceInfoDetail(unsigned long index, unsigned long *flags, unsigned long *type,
                                  unsigned long *id, unsigned long *locationId, void *serialNumber,
                                  void *description, FT_HANDLE *handle);

    // Re-enumerates and counts the connected FTDI devices; -1 when the
    // driver could not list them.
    int getDeviceCount();
    // Every connected FTDI device once, with its USB ids, in driver order:
    // one listing per FTDI product of the library's boards, each named to the
    // driver first (one listing in all without FT_SetVIDPID). Empty when the
    // driver has no device-information listing.
    QList<Device> getDevices();
    // The serial number of every device of getDevices().
    QList<QByteArray> getSerialNumbers();

    // How many driver functions were resolved, in resolution order (the
    // first missing one ends the resolution). EntryPointCount when complete.
    int resolvedEntryPoints() const;

private:
    FTDI();
    FTDI(const FTDI &) = delete;
    FTDI &operator=(const FTDI &) = delete;

    bool loadDLL();
    // Names the product of the device with that serial number to the driver,
    // listing the devices first when it is not known yet.
    void nameProductOf(const QByteArray &serialNumber);

    static FTDI *m_instance;

    FT_HANDLE m_handle = nullptr;
    void *m_library = nullptr;
    // Guards the pair named to the driver from the naming to the listing or
    // open it is for, and the products known by serial number.
    QRecursiveMutex m_namingMutex;
    QHash<QByteArray, Device> m_knownDevices;

    typedef unsigned long DriverStatus;
    DriverStatus (*m_write)(FT_HANDLE, void *, unsigned long, unsigned long *) = nullptr;
    DriverStatus (*m_read)(FT_HANDLE, void *, unsigned long, unsigned long *) = nullptr;
    DriverStatus (*m_open)(void *, FT_HANDLE *) = nullptr;
    DriverStatus (*m_openEx)(void *, unsigned long, FT_HANDLE *) = nullptr;
    DriverStatus (*m_listDevices)(void *, void *, unsigned long) = nullptr;
    DriverStatus (*m_close)(FT_HANDLE) = nullptr;
    DriverStatus (*m_resetDevice)(FT_HANDLE) = nullptr;
    DriverStatus (*m_purge)(FT_HANDLE, unsigned long) = nullptr;
    DriverStatus (*m_setTimeouts)(FT_HANDLE, unsigned long, unsigned long) = nullptr;
    DriverStatus (*m_getQueueStatus)(FT_HANDLE, unsigned long *) = nullptr;
    DriverStatus (*m_setLatencyTimer)(FT_HANDLE, unsigned char) = nullptr;
    DriverStatus (*m_setBitMode)(FT_HANDLE, unsigned char, unsigned char) = nullptr;
    DriverStatus (*m_rescan)() = nullptr;
    DriverStatus (*m_getStatus)(FT_HANDLE, unsigned long *, unsigned long *, unsigned long *) = nullptr;
    DriverStatus (*m_getComPortNumber)(FT_HANDLE, long *) = nullptr;
    DriverStatus (*m_setVidPid)(quint32, quint32) = nullptr;
    DriverStatus (*m_createDeviceInfoList)(unsigned long *) = nullptr;
    DriverStatus (*m_getDeviceInfoDetail)(quint32, unsigned long *, unsigned long *, unsigned long *,
                                          unsigned long *, void *, void *, FT_HANDLE *)
        = nullptr;
};
