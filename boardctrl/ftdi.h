#pragma once

#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QList>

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
// The object holds one device handle: Open and OpenEx replace it, and every
// per-device wrapper uses it. There is no lock; users in different threads
// must not have devices open at the same time.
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
    // Number of driver functions the wrappers use.
    static constexpr int EntryPointCount = 15;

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

    // Re-enumerates and counts the connected FTDI devices; -1 when the
    // driver could not list them.
    int getDeviceCount();
    // The serial number of every connected FTDI device, in driver order.
    QList<QByteArray> getSerialNumbers();

    // How many driver functions were resolved, in resolution order (the
    // first missing one ends the resolution). EntryPointCount when complete.
    int resolvedEntryPoints() const;

private:
    FTDI();
    FTDI(const FTDI &) = delete;
    FTDI &operator=(const FTDI &) = delete;

    bool loadDLL();

    static FTDI *m_instance;

    FT_HANDLE m_handle = nullptr;
    void *m_library = nullptr;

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
};
