/*
 * Loads the J-Link library once for the process, looks up its twenty functions by name into member
 * pointers, and offers one locked wrapper per function. Every wrapper takes the recursive lock and
 * then checks isLoaded(), which recounts the resolved pointers on each call. When any pointer is
 * missing, the wrapper returns a fixed default instead of calling into the library. Probe listing
 * reads the library's raw 264-byte records into a local table and copies their numeric fields into
 * JLinkEmulatorInfo objects that the caller owns. Memory reads start from all-ones values, which
 * is what a caller gets when the library is missing.
 */
#include "jlinkseggerwrapper.h"

#include "vendorlibrary.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstddef>
#include <cstring>

namespace {

// The library's emulator connection record, 264 bytes.
struct EmulatorRecord
{
    quint32 serialNumber;
    quint32 connection;
    quint32 usbAddress;
    quint8 ipAddress[16];
    qint32 time;
    quint64 timeMicroseconds;
    quint32 hardwareVersion;
    quint8 macAddress[6];
    char product[32];
    char nickName[32];
    char firmware[112];
    quint8 isDHCPAssignedIP;
    quint8 isDHCPAssignedIPIsValid;
    quint8 numIPConnections;
    quint8 numIPConnectionsIsValid;
    quint8 padding[34];
};
// The size and two offsets pin the layout the library writes. 4+4+4+16 bytes put time at 28 and
// timeMicroseconds at 32 with no padding, and 40+4+6+32+32+112 put isDHCPAssignedIP at 226; four
// flag bytes and 34 padding bytes end at 264. A change in field types or packing then fails to
// compile instead of shifting every record getEmulatorList() reads.
static_assert(sizeof(EmulatorRecord) == 264, "the library's record is 264 bytes");
static_assert(offsetof(EmulatorRecord, timeMicroseconds) == 32, "record layout");
static_assert(offsetof(EmulatorRecord, isDHCPAssignedIP) == 226, "record layout");

// The host interface value that asks the library for probes on USB only; it matches the 1 that
// JLinkEmulatorInfo::connection uses for USB.
constexpr int HostInterfaceUSB = 1;

} // namespace

// A function-local static, so the wrapper and its library load are made once on the first call,
// with initialization thread-safe under C++11 rules, and the wrapper is never deleted.
JLinkSeggerWrapper *JLinkSeggerWrapper::instance()
{
    static JLinkSeggerWrapper *const wrapper = new JLinkSeggerWrapper;
    return wrapper;
}

JLinkSeggerWrapper::JLinkSeggerWrapper()
    : QObject(nullptr)
{
    // The only call to loadLibrary(), so a library that fails to load or resolve here stays
    // unusable for the life of the process.
    loadLibrary();
}

bool JLinkSeggerWrapper::loadLibrary()
{
    m_library = VendorLibrary::load(QStringLiteral("libjlinkarm.so"));
    if (!m_library)
        return false;
    // All 20 are looked up even when some are missing.
    auto resolve = [this](const char *name, auto *pointer) {
        *reinterpret_cast<void **>(pointer) = VendorLibrary::resolve(m_library, name);
    };
    // Each name's address is written through the member's own address viewed as void**, so one
    // lambda fills pointers of every signature; a null result counts against isLoaded().
    resolve("JLINKARM_Open", &m_open);
    resolve("JLINKARM_Close", &m_close);
    resolve("JLINKARM_IsConnected", &m_isConnected);
    resolve("JLINKARM_EMU_SelectByUSBSN", &m_selectByUSBSN);
    resolve("JLINKARM_EMU_GetList", &m_getList);
    resolve("JLINKARM_TIF_Select", &m_tifSelect);
    resolve("JLINKARM_SetSpeed", &m_setSpeed);
    resolve("JLINKARM_ExecCommand", &m_execCommand);
    resolve("JLINKARM_Halt", &m_halt);
    resolve("JLINKARM_IsHalted", &m_isHalted);
    resolve("JLINKARM_Go", &m_go);
    resolve("JLINKARM_Reset", &m_reset);
    resolve("JLINKARM_SetResetDelay", &m_setResetDelay);
    resolve("JLINKARM_BeginDownload", &m_beginDownload);
    resolve("JLINKARM_EndDownload", &m_endDownload);
    resolve("JLINKARM_ReadMemU8", &m_readMemU8);
    resolve("JLINKARM_ReadMemU16", &m_readMemU16);
    resolve("JLINKARM_ReadMemU32", &m_readMemU32);
    resolve("JLINKARM_WriteU32", &m_writeU32);
    resolve("JLINKARM_WriteMem", &m_writeMem);
    // True only when the handle exists and all 20 pointers are non-null.
    return isLoaded();
}

int JLinkSeggerWrapper::resolvedEntryPoints() const
{
    // One slot per function pointer, EntryPointCount of them; with 18 found, isLoaded() sees 18 !=
    // 20 and every wrapper falls back to its default.
    const void *const pointers[EntryPointCount] = {
        reinterpret_cast<const void *>(m_open), reinterpret_cast<const void *>(m_close),
        reinterpret_cast<const void *>(m_isConnected),
        reinterpret_cast<const void *>(m_selectByUSBSN),
        reinterpret_cast<const void *>(m_getList), reinterpret_cast<const void *>(m_tifSelect),
        reinterpret_cast<const void *>(m_setSpeed),
        reinterpret_cast<const void *>(m_execCommand), reinterpret_cast<const void *>(m_halt),
        reinterpret_cast<const void *>(m_isHalted), reinterpret_cast<const void *>(m_go),
        reinterpret_cast<const void *>(m_reset),
        reinterpret_cast<const void *>(m_setResetDelay),
        reinterpret_cast<const void *>(m_beginDownload),
        reinterpret_cast<const void *>(m_endDownload),
        reinterpret_cast<const void *>(m_readMemU8), reinterpret_cast<const void *>(m_readMemU16),
        reinterpret_cast<const void *>(m_readMemU32), reinterpret_cast<const void *>(m_writeU32),
        reinterpret_cast<const void *>(m_writeMem),
    };
    int count = 0;
    for (const void *pointer : pointers) {
        if (pointer)
            ++count;
    }
    return count;
}

bool JLinkSeggerWrapper::isLoaded() const
{
    // Recounted on every wrapper call rather than cached.
    return m_library && resolvedEntryPoints() == EntryPointCount;
}

QString JLinkSeggerWrapper::libraryPath() const
{
    return VendorLibrary::loadedPath(m_library);
}

// The same recursive mutex every wrapper locks, so a thread holding it around a
// select-open-use-close sequence can still call the wrappers without deadlock while other threads
// wait.
QRecursiveMutex *JLinkSeggerWrapper::accessLock()
{
    return &m_lock;
}

QString JLinkSeggerWrapper::open()
{
    QMutexLocker locker(&m_lock);
    if (!isLoaded())
        return QString();
    return QString::fromLatin1(m_open());
}

void JLinkSeggerWrapper::close()
{
    QMutexLocker locker(&m_lock);
    if (isLoaded())
        m_close();
}

bool JLinkSeggerWrapper::isConnected()
{
    QMutexLocker locker(&m_lock);
    // Any nonzero answer from the library counts as connected.
    return isLoaded() && m_isConnected() != 0;
}

int JLinkSeggerWrapper::selectByUSBSN(uint serialNumber)
{
    QMutexLocker locker(&m_lock);
    if (!isLoaded())
        return -1;
    // -1 stands for a missing library; otherwise the library's own result is passed through.
    return m_selectByUSBSN(serialNumber);
}

QList<JLinkEmulatorInfo *> JLinkSeggerWrapper::getEmulatorList()
{
    QMutexLocker locker(&m_lock);
    QList<JLinkEmulatorInfo *> list;
    if (!isLoaded())
        return list;
    // The table is zeroed so that records the library does not fill read as zeros, and
    // MaximumProbes tells the library how many records fit.
    QVector<EmulatorRecord> table(MaximumProbes);
    std::memset(static_cast<void *>(table.data()), 0, sizeof(EmulatorRecord) * MaximumProbes);
    // The library answers with the number of probes it knows, which may
    // exceed the records it was given room for.
    const int count = qMin(m_getList(HostInterfaceUSB, table.data(), MaximumProbes), int(MaximumProbes));
    // A negative answer from the library makes this loop run zero times and gives an empty list.
    for (int i = 0; i < count; ++i) {
        const EmulatorRecord &record = table.at(i);
        // Each entry is a new heap object the caller must delete; the record's product, nickname,
        // firmware, IP and MAC fields are dropped.
        auto *info = new JLinkEmulatorInfo;
        info->serialNumber = record.serialNumber;
        info->connection = record.connection;
        info->usbAddress = record.usbAddress;
        info->time = record.time;
        info->timeMicroseconds = record.timeMicroseconds;
        info->hardwareVersion = record.hardwareVersion;
        info->isDHCPAssignedIP = record.isDHCPAssignedIP;
        info->isDHCPAssignedIPIsValid = record.isDHCPAssignedIPIsValid;
        info->numIPConnections = record.numIPConnections;
        info->numIPConnectionsIsValid = record.numIPConnectionsIsValid;
        list.append(info);
    }
    return list;
}

QList<uint> JLinkSeggerWrapper::getSerialNumbers()
{
    QList<uint> serialNumbers;
    // getEmulatorList() takes and releases the lock itself, so the lock is not held across this
    // method; each record is freed right after its number is copied.
    const QList<JLinkEmulatorInfo *> probes = getEmulatorList();
    for (JLinkEmulatorInfo *probe : probes) {
        serialNumbers.append(probe->serialNumber);
        delete probe;
    }
    return serialNumbers;
}

int JLinkSeggerWrapper::tifSelect(int targetInterface)
{
    QMutexLocker locker(&m_lock);
    if (!isLoaded())
        return -1;
    return m_tifSelect(targetInterface);
}

void JLinkSeggerWrapper::setSpeed(int kHz)
{
    QMutexLocker locker(&m_lock);
    if (isLoaded())
        m_setSpeed(quint32(kHz));
}

QString JLinkSeggerWrapper::execCommand(const QString &command)
{
    QMutexLocker locker(&m_lock);
    if (!isLoaded())
        return QString();
    // The library writes its reply into error, and the last byte is forced to zero afterwards so
    // fromLatin1() finds a terminator inside the buffer.
    char error[1] = {0};
    m_execCommand(command.toUtf8().constData(), error, int(sizeof error));
    error[sizeof error - 1] = 0;
    return QString::fromLatin1(error);
}

bool JLinkSeggerWrapper::halt()
{
    QMutexLocker locker(&m_lock);
    if (!isLoaded())
        return false;
    // Any answer other than 1 is reported as success; a missing library reports false.
    return m_halt() != 1;
}

bool JLinkSeggerWrapper::isHalted()
{
    QMutexLocker locker(&m_lock);
    // Only a positive answer counts as halted, so zero and negative answers both give false.
    return isLoaded() && m_isHalted() > 0;
}

void JLinkSeggerWrapper::go()
{
    QMutexLocker locker(&m_lock);
    if (isLoaded())
        m_go();
}

int JLinkSeggerWrapper::reset()
{
    QMutexLocker locker(&m_lock);
    if (!isLoaded())
        return -1;
    return m_reset();
}

void JLinkSeggerWrapper::setResetDelay(int milliseconds)
{
    QMutexLocker locker(&m_lock);
    if (isLoaded())
        m_setResetDelay(milliseconds);
}

void JLinkSeggerWrapper::beginDownload()
{
    QMutexLocker locker(&m_lock);
    // The library is passed 0 as its only argument.
    if (isLoaded())
        m_beginDownload(0);
}

int JLinkSeggerWrapper::endDownload()
{
    QMutexLocker locker(&m_lock);
    // 0 when the library is missing, otherwise the library's result.
    if (!isLoaded())
        return 0;
    return m_endDownload();
}

uchar JLinkSeggerWrapper::readMemU8(uint address)
{
    QMutexLocker locker(&m_lock);
    // The value starts at 0xFF and is returned unchanged when the library is missing; the
    // library's result code is not looked at.
    quint8 value = 0xFF;
    if (isLoaded())
        m_readMemU8(address, 1, &value, nullptr);
    return value;
}

quint16 JLinkSeggerWrapper::readMemU16(uint address)
{
    QMutexLocker locker(&m_lock);
    // Same as readMemU8(): starts at 0xFFFF, and the result code is ignored.
    quint16 value = 0xFFFF;
    if (isLoaded())
        m_readMemU16(address, 1, &value, nullptr);
    return value;
}

uint JLinkSeggerWrapper::readU32(uint address)
{
    QMutexLocker locker(&m_lock);
    if (!isLoaded())
        return 0xFFFFFFFFu;
    quint32 word = 0xFFFFFFFFu;
    // One word is asked for, so a result below 1 means no word was read.
    const int result = m_readMemU32(address, 1, &word, nullptr);
    qDebug().nospace() << "Read32Bit returned: " << result;
    // A failed read gives the same all-ones word as a missing library.
    if (result < 1)
        return 0xFFFFFFFFu;
    return word;
}

void JLinkSeggerWrapper::readMemory(uint *words, uint start, int count)
{
    QMutexLocker locker(&m_lock);
    qDebug().noquote() << QStringLiteral("startadress: %1 size: %2")
                              .arg(start, 0, 16).arg(count, 0, 16);
    if (!isLoaded()) {
        qDebug() << "no function loaded";
        return;
    }
    // words must have room for count 32-bit words; a null buffer or a count of zero or less skips
    // the read.
    if (!words || count <= 0)
        return;
    // One library call reads all count words from start; its result is only logged and not
    // returned.
    const int result = m_readMemU32(start, quint32(count), words, nullptr);
    qDebug().nospace() << "Read32Bit returned: " << result;
}
