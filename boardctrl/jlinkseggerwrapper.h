#pragma once

#include "jlinkemulatorinfo.h"

#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

// Process-wide access to Segger's J-Link library ("libjlinkarm.so"), loaded
// at run time from the program's folder or the system loader path.
//
// One guarded wrapper per library function: while the library is missing or
// lacks any of its 20 functions, every wrapper does nothing and returns its
// fixed default. The library is never unloaded.
//
// The library keeps one selected probe per process, so a select-open-use-
// close sequence must not interleave with another thread's: callers hold
// accessLock() around such a sequence. Every wrapper takes it too.
class JLinkSeggerWrapper : public QObject
{
    Q_OBJECT

public:
    static constexpr int EntryPointCount = 20;
    // Records asked for in one listing of probes.
    static constexpr int MaximumProbes = 50;

    static JLinkSeggerWrapper *instance();

    bool isLoaded() const;
    // The file the library was loaded from (absolute); empty when none was.
    QString libraryPath() const;
    // How many of the 20 functions were found.
    int resolvedEntryPoints() const;

    QString open();
    void close();
    bool isConnected();
    int selectByUSBSN(uint serialNumber);
    // New records, one per probe on USB; the caller deletes them.
    QList<JLinkEmulatorInfo *> getEmulatorList();
    QList<uint> getSerialNumbers();
    int tifSelect(int targetInterface);
    void setSpeed(int kHz);
    QString execCommand(const QString &command);
    bool halt();
    bool isHalted();
    void go();
    int reset();
    void setResetDelay(int milliseconds);
    void beginDownload();
    int endDownload();
    uchar readMemU8(uint address);
    quint16 readMemU16(uint address);
    uint readU32(uint address);
    void readMemory(uint *words, uint start, int count);

    QRecursiveMutex *accessLock();

private:
    JLinkSeggerWrapper();
    bool loadLibrary();

    void *m_library = nullptr;
    mutable QRecursiveMutex m_lock;

    const char *(*m_open)() = nullptr;
    void (*m_close)() = nullptr;
    char (*m_isConnected)() = nullptr;
    int (*m_selectByUSBSN)(quint32) = nullptr;
    int (*m_getList)(int, void *, int) = nullptr;
    int (*m_tifSelect)(int) = nullptr;
    void (*m_setSpeed)(quint32) = nullptr;
    int (*m_execCommand)(const char *, char *, int) = nullptr;
    char (*m_halt)() = nullptr;
    signed char (*m_isHalted)() = nullptr;
    void (*m_go)() = nullptr;
    int (*m_reset)() = nullptr;
    void (*m_setResetDelay)(int) = nullptr;
    void (*m_beginDownload)(quint32) = nullptr;
    int (*m_endDownload)() = nullptr;
    int (*m_readMemU8)(quint32, quint32, quint8 *, quint8 *) = nullptr;
    int (*m_readMemU16)(quint32, quint32, quint16 *, quint8 *) = nullptr;
    int (*m_readMemU32)(quint32, quint32, quint32 *, quint8 *) = nullptr;
    int (*m_writeU32)(quint32, quint32) = nullptr;
    int (*m_writeMem)(quint32, quint32, const void *) = nullptr;
};
