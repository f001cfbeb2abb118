// Self-test of the emulated USB bus: the process really binds it in place of
// libusb, and it answers like libusb does (device lists and descriptors,
// opening, bulk transfers, hotplug delivery, fault knobs).

#include "usbemulator.h"
#include "qenm5ctrl.h"

#include <libusb.h>

#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <link.h>

using usbemu::Bytes;

namespace {

// Answers the bulk endpoints from a script and records what it saw.
class RecordingModel : public usbemu::DeviceModel
{
public:
    // Records each OUT write under the mutex and then either accepts or refuses it. When echo is
    // set, the same bytes are queued back on the default IN queue, which a later read on 0x81
    // drains (unplugAfterTransfers relies on this). outTransfers expects a false return to reach
    // the caller as LIBUSB_ERROR_PIPE with nothing transferred.
    bool handleOut(usbemu::Device &device, uint8_t endpoint, const Bytes &data) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        outs.push_back({endpoint, data});
        if (echo)
            device.queueIn(data);
        return accept;
    }

    // Runs when an IN read finds nothing queued; inTransfers checks it is never called when a
    // packet was waiting. If lateAnswer is set, it is queued on the requested endpoint, and the
    // same read returns it ("answered on request"); otherwise that read times out.
    void handleInRequest(usbemu::Device &device, uint8_t endpoint, int length) override
    {
        // The counters are atomics, so the handler can bump them while the test reads them without
        // taking the mutex.
        ++inRequests;
        lastInRequestLength = length;
        if (!lateAnswer.empty())
            device.queueIn(lateAnswer, endpoint);
    }

    // Counts removal notices. transferFaults, unplugAfterTransfers and resetUnplugsEverything each
    // expect exactly one per device that left.
    void removed(usbemu::Device &) override { ++removedCalls; }

    // Guards the appends to outs; the tests read outs directly once the transfer call has
    // returned.
    std::mutex mutex;
    std::vector<std::pair<uint8_t, Bytes>> outs;
    // Return value for handleOut: false makes every later OUT write fail with LIBUSB_ERROR_PIPE.
    bool accept = true;
    bool echo = false;
    // Empty means handleInRequest queues nothing, so an empty read times out.
    Bytes lateAnswer;
    std::atomic<int> inRequests{0};
    // Holds the length of the most recent unanswered read; inTransfers compares it with the length
    // passed to libusb_bulk_transfer.
    std::atomic<int> lastInRequestLength{0};
    std::atomic<int> removedCalls{0};
};

// A board that, told to, leaves the bus and comes back as its bootloader,
// all from inside its OUT handler.
class ReenumeratingModel : public usbemu::DeviceModel
{
public:
    // Takes the device off the bus and plugs in a second one while the OUT transfer is still in
    // progress. modelReenumeratesFromItsHandler expects that transfer still to report success with
    // one byte sent, the old id to vanish, and a LEFT and then an ARRIVED event to follow.
    bool handleOut(usbemu::Device &device, uint8_t, const Bytes &data) override
    {
        // Only the exact one-byte payload 0xB0 triggers this; any other write is accepted and
        // ignored.
        if (data == Bytes{0xB0}) {
            usbemu::removeDevice(device.id());
            usbemu::DeviceSpec bootloader;
            bootloader.vendorId = 0x1234;
            bootloader.productId = 0xB007;
            // Stays 0 until the command arrives. The test reads it afterwards, so it is atomic.
            bootloaderId = usbemu::addDevice(bootloader);
        }
        return true;
    }
    std::atomic<int> bootloaderId{0};
};

// One delivered hotplug event, copied out of the callback so later checks need no live
// libusb_device.
struct HotplugRecord
{
    int event;
    uint16_t vendorId;
    uint8_t address;
};

// Hands hotplug callbacks back to a test through the userData pointer. The recorder must outlive
// the callback's registration; every test that uses one keeps it on its own stack until cleanup
// has called libusb_exit.
struct HotplugRecorder
{
    std::mutex mutex;
    std::vector<HotplugRecord> records;
    // Value the callback returns to the library. hotplugEnumerateAndSelfDeregistration sets it to
    // 1 so the callback is deregistered after its first call.
    int answer = 0;

    // Static and declared LIBUSB_CALL so it matches libusb's hotplug callback type. The descriptor
    // is read before the lock is taken, so only the append is serialized.
    static int LIBUSB_CALL callback(libusb_context *, libusb_device *device,
                                    libusb_hotplug_event event, void *userData)
    {
        auto *self = static_cast<HotplugRecorder *>(userData);
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(device, &descriptor);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->records.push_back({event, descriptor.idVendor, libusb_get_device_address(device)});
        return self->answer;
    }

    // Swaps the collected records out and leaves an empty vector behind. Each check therefore sees
    // only the events delivered since the previous take.
    std::vector<HotplugRecord> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(records, {});
    }
};

// Builds a device description. An address of 0 lets the emulator choose one:
// deviceListAndDescriptors sees a value in 1..127. The default bus 1 is what
// deviceObjectsFollowReferences reads back.
usbemu::DeviceSpec spec(uint16_t vendorId, uint16_t productId, const std::string &serial = {},
                        uint8_t busNumber = 1, uint8_t address = 0)
{
    usbemu::DeviceSpec s;
    s.vendorId = vendorId;
    s.productId = productId;
    s.serialNumber = serial;
    s.busNumber = busNumber;
    s.deviceAddress = address;
    return s;
}

// Splits milliseconds into seconds and microseconds. For example, 1500 gives {1, 500000} and 5000
// gives {5, 0}. Zero gives an all-zero timeval, which the tests use as a poll that does not wait.
timeval milliseconds(int ms)
{
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

// Names the shared object that contains an address. dladdr finds the object and realpath removes
// symlinks, so the result can be compared with the emulator's resolved path. If realpath fails,
// the unresolved name is used instead. A null or unmapped address gives an empty string.
QString objectFileOf(const void *address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return {};
    // PATH_MAX is the size realpath requires for a caller-supplied buffer.
    char resolved[PATH_MAX];
    return QString::fromLocal8Bit(realpath(info.dli_fname, resolved) ? resolved : info.dli_fname);
}

QString emulatorPath()
{
    return QString::fromStdString(usbemu::libraryPath());
}

} // namespace

// Qt Test runs each private slot between init and cleanup. A slot with a _data partner runs once
// per row that partner adds.
class tst_UsbEmulator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bindsInPlaceOfLibusb_data();
    void bindsInPlaceOfLibusb();
    void onlyTheEmulatorIsLoaded();

    void deviceListAndDescriptors();
    void deviceObjectsFollowReferences();
    void defaultContext();
    void serialString_data();
    void serialString();
    void openAndInterfaces();

    void outTransfers();
    void inTransfers_data();
    void inTransfers();
    void emptyInTimesOutAtOnce();
    void transferFaults();
    void unplugAfterTransfers();

    void hotplugArrivalAndRemoval();
    void hotplugFilters();
    void hotplugEnumerateAndSelfDeregistration();
    void handleEventsWakesFromAnotherThread();
    void hotplugUnsupported();
    void modelReenumeratesFromItsHandler();
    void resetUnplugsEverything();

private:
    // Both helpers work on m_ctx, so they are only valid between init and cleanup.
    libusb_device *deviceFor(int id);
    libusb_device_handle *open(int id, int *error = nullptr);

    libusb_context *m_ctx = nullptr;
    int m_handlesBefore = 0;   // a failed test may leak; the next one starts from here
    // initCount baseline taken before this test's own libusb_init. cleanup expects it again after
    // libusb_exit, so every extra libusb_init in a test must be balanced by an exit.
    int m_initsBefore = 0;
};

// The reset comes first so that no device, event or fault setting from an earlier test is still
// present. The baselines are read after the reset but before libusb_init, which is why
// defaultContext starts from m_initsBefore + 1.
void tst_UsbEmulator::init()
{
    usbemu::reset();
    m_handlesBefore = usbemu::openHandleCount();
    m_initsBefore = usbemu::initCount();
    QCOMPARE(libusb_init(&m_ctx), 0);
}

void tst_UsbEmulator::cleanup()
{
    // Exiting the context before reset leaves only handles that a test forgot to close. The
    // comparisons below then catch those leaks.
    libusb_exit(m_ctx);
    m_ctx = nullptr;
    usbemu::reset();
    QCOMPARE(usbemu::openHandleCount(), m_handlesBefore);
    QCOMPARE(usbemu::initCount(), m_initsBefore);
}

// The context's device object for an emulated device, with one reference
// the caller owns.
libusb_device *tst_UsbEmulator::deviceFor(int id)
{
    // Unknown or already removed ids give nullptr, with no reference taken.
    usbemu::Device *device = usbemu::device(id);
    if (!device)
        return nullptr;
    // The device list carries no emulator ids, so the device is matched by bus and address. The
    // spec holds the address actually assigned, even when 0 was requested.
    const usbemu::DeviceSpec s = device->spec();
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(m_ctx, &list);
    libusb_device *found = nullptr;
    for (ssize_t i = 0; i < count; ++i) {
        if (libusb_get_bus_number(list[i]) == s.busNumber
            && libusb_get_device_address(list[i]) == s.deviceAddress) {
            // The extra reference keeps the object alive after the list is freed with unref set to
            // 1 below; the caller must release it with libusb_unref_device.
            found = libusb_ref_device(list[i]);
        }
    }
    libusb_free_device_list(list, 1);
    return found;
}

libusb_device_handle *tst_UsbEmulator::open(int id, int *error)
{
    libusb_device *device = deviceFor(id);
    libusb_device_handle *handle = nullptr;
    // An id with no device gives LIBUSB_ERROR_NO_DEVICE without calling into libusb.
    const int result = device ? libusb_open(device, &handle) : LIBUSB_ERROR_NO_DEVICE;
    // Releasing the lookup reference right away is allowed because an open handle keeps its device
    // object alive, as deviceObjectsFollowReferences shows.
    if (device)
        libusb_unref_device(device);
    if (error)
        *error = result;
    // The handle is returned only on success, so a failed open never hands back a stale value.
    return result == LIBUSB_SUCCESS ? handle : nullptr;
}

// One row per libusb entry point the emulator must provide; each row is checked on its own in
// bindsInPlaceOfLibusb.
void tst_UsbEmulator::bindsInPlaceOfLibusb_data()
{
    QTest::addColumn<QByteArray>("symbol");
    for (const char *name : {"libusb_init", "libusb_exit", "libusb_get_device_list",
                             "libusb_free_device_list", "libusb_ref_device", "libusb_unref_device",
                             "libusb_get_device_descriptor", "libusb_get_bus_number",
                             "libusb_get_device_address", "libusb_open", "libusb_close",
                             "libusb_get_device", "libusb_set_configuration",
                             "libusb_claim_interface", "libusb_release_interface",
                             "libusb_get_string_descriptor_ascii", "libusb_bulk_transfer",
                             "libusb_strerror", "libusb_error_name", "libusb_has_capability",
                             "libusb_hotplug_register_callback",
                             "libusb_hotplug_deregister_callback", "libusb_handle_events",
                             "libusb_handle_events_timeout",
                             "libusb_handle_events_timeout_completed",
                             "libusb_interrupt_event_handler", "libusb_set_option",
                             "libusb_get_version"}) {
        QTest::newRow(name) << QByteArray(name);
    }
}

void tst_UsbEmulator::bindsInPlaceOfLibusb()
{
    QFETCH(QByteArray, symbol);
    // The emulator must also come from the directory that CORVO_EMULATOR_USB_DIR names. Both paths
    // are resolved with realpath before they are compared.
    QVERIFY(usbemu::isEmulator());
    const QString emulator = emulatorPath();
    char expectedDir[PATH_MAX];
    QVERIFY(realpath(CORVO_EMULATOR_USB_DIR, expectedDir));
    QCOMPARE(QFileInfo(emulator).path(), QString::fromLocal8Bit(expectedDir));

    // What the process as a whole binds the name to.
    QCOMPARE(objectFileOf(dlsym(RTLD_DEFAULT, symbol.constData())), emulator);

    // The board library's references bind through that same global scope
    // first; its own dependency scope, once it needs libusb, must hold the
    // emulator too and nothing else.
    const QString board = objectFileOf(&QenM5Ctrl::staticMetaObject);
    // Finds the board library through the address of a symbol it defines. RTLD_NOLOAD only returns
    // a handle if it is already loaded, and the dlclose below undoes the extra reference that the
    // handle adds.
    QVERIFY(board.endsWith("libqenm5ctrl.so"));
    void *boardLibrary = dlopen(board.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
    QVERIFY(boardLibrary);
    // Searching through the library handle covers the library and its dependencies. A null result
    // is allowed, for when nothing in that scope defines the name.
    if (void *address = dlsym(boardLibrary, symbol.constData()))
        QCOMPARE(objectFileOf(address), emulator);
    dlclose(boardLibrary);
}

void tst_UsbEmulator::onlyTheEmulatorIsLoaded()
{
    // The addresses this test program itself calls.
    const QString emulator = emulatorPath();
    // Taking the function's address directly checks the binding of the test binary itself, not
    // just the one that dlsym reports.
    QCOMPARE(objectFileOf(reinterpret_cast<void *>(&libusb_bulk_transfer)), emulator);
    QCOMPARE(objectFileOf(reinterpret_cast<void *>(&libusb_open)), emulator);

    // No other libusb anywhere in the process.
    std::vector<std::string> libusbObjects;
    // Walks every loaded object. The lambda has no captures, so it converts to the plain function
    // pointer that dl_iterate_phdr expects. Returning 0 continues the walk.
    dl_iterate_phdr([](dl_phdr_info *info, size_t, void *data) {
        // The main program's entry can report a null name; it is treated as empty.
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("libusb-1.0") != std::string::npos)
            static_cast<std::vector<std::string> *>(data)->push_back(name);
        return 0;
    }, &libusbObjects);
    // Exactly one loaded object may have "libusb-1.0" in its name, and it must resolve to the
    // emulator.
    QCOMPARE(libusbObjects.size(), size_t(1));
    char resolved[PATH_MAX];
    QVERIFY(realpath(libusbObjects.front().c_str(), resolved));
    QCOMPARE(QString::fromLocal8Bit(resolved), emulator);
    // The version's describe field identifies the emulator, so this check separates it from a real
    // libusb at run time as well.
    QCOMPARE(QByteArray(libusb_get_version()->describe), QByteArray("usbemu"));
}

void tst_UsbEmulator::deviceListAndDescriptors()
{
    // Bus 2, address 7 and a serial are given for the board; the bare device gets bus 1 and an
    // address the emulator chooses.
    const int board = usbemu::addDevice(spec(0x1234, 0x0001, "QN0001", 2, 7));
    const int bare = usbemu::addDevice(spec(0x1234, 0x0002));
    QVERIFY(board > 0 && bare > 0 && board != bare);
    // deviceIds lists devices in the order they were added.
    QCOMPARE(usbemu::deviceIds(), (std::vector<int>{board, bare}));
    QCOMPARE(usbemu::device(board)->spec().deviceAddress, uint8_t(7));
    const uint8_t bareAddress = usbemu::device(bare)->spec().deviceAddress;
    QVERIFY(bareAddress >= 1 && bareAddress <= 127);

    libusb_device **list = nullptr;
    // Like libusb, the list has one extra slot that holds nullptr.
    QCOMPARE(libusb_get_device_list(m_ctx, &list), ssize_t(2));
    QVERIFY(list[2] == nullptr);
    libusb_device_descriptor descriptor{};
    QCOMPARE(libusb_get_device_descriptor(list[0], &descriptor), 0);
    QCOMPARE(descriptor.bDescriptorType, uint8_t(LIBUSB_DT_DEVICE));
    QCOMPARE(descriptor.idVendor, uint16_t(0x1234));
    QCOMPARE(descriptor.idProduct, uint16_t(0x0001));
    // A string index is published only when a serial was given; the bare device reports 0.
    QVERIFY(descriptor.iSerialNumber != 0);
    QCOMPARE(descriptor.bNumConfigurations, uint8_t(1));
    QCOMPARE(libusb_get_bus_number(list[0]), uint8_t(2));
    QCOMPARE(libusb_get_device_address(list[0]), uint8_t(7));
    QCOMPARE(libusb_get_device_descriptor(list[1], &descriptor), 0);
    QCOMPARE(descriptor.idProduct, uint16_t(0x0002));
    QCOMPARE(descriptor.iSerialNumber, uint8_t(0));
    QCOMPARE(libusb_get_bus_number(list[1]), uint8_t(1));
    QCOMPARE(libusb_get_device_address(list[1]), bareAddress);
    libusb_free_device_list(list, 1);

    // Taken addresses are refused; a new device never reuses the last one.
    QCOMPARE(usbemu::addDevice(spec(0x1234, 0x0003, {}, 2, 7)), 0);
    usbemu::removeDevice(bare);
    // The freed address is not handed out again, so a stale reference to the removed device cannot
    // be confused with the new one.
    const int again = usbemu::addDevice(spec(0x1234, 0x0002));
    QVERIFY(usbemu::device(again)->spec().deviceAddress != bareAddress);

    QCOMPARE(libusb_get_device_list(m_ctx, &list), ssize_t(2));
    QCOMPARE(libusb_get_device_address(list[0]), uint8_t(7));
    QVERIFY(libusb_get_device_address(list[1]) != bareAddress);
    libusb_free_device_list(list, 1);
    // A removed id stays unknown even after another device is added.
    QCOMPARE(usbemu::device(bare), nullptr);
}

void tst_UsbEmulator::deviceObjectsFollowReferences()
{
    const int id = usbemu::addDevice(spec(0x1234, 0x0001, "QN0001"));
    libusb_device **first = nullptr;
    libusb_device **second = nullptr;
    QCOMPARE(libusb_get_device_list(m_ctx, &first), ssize_t(1));
    QCOMPARE(libusb_get_device_list(m_ctx, &second), ssize_t(1));
    // While any reference exists, each list call returns the same object for a device, so pointers
    // can be compared.
    QCOMPARE(first[0], second[0]);   // one object per device while referenced
    libusb_free_device_list(second, 1);

    // The open handle keeps the device object valid once the list is gone
    // and the device has left the bus.
    libusb_device_handle *handle = nullptr;
    QCOMPARE(libusb_open(first[0], &handle), 0);
    // Kept before the list is freed: from here on, only the handle's reference keeps the object
    // valid.
    libusb_device *device = first[0];
    libusb_free_device_list(first, 1);
    usbemu::removeDevice(id);
    // Even after removal, the handle still returns its original device object, and the descriptor
    // stays readable.
    QCOMPARE(libusb_get_device(handle), device);
    libusb_device_descriptor descriptor{};
    QCOMPARE(libusb_get_device_descriptor(libusb_get_device(handle), &descriptor), 0);
    QCOMPARE(descriptor.idVendor, uint16_t(0x1234));
    QCOMPARE(usbemu::openHandleCount(), m_handlesBefore + 1);

    // Handles outlive their context too.
    libusb_exit(m_ctx);
    // A fresh context replaces the old one so that cleanup can call libusb_exit on m_ctx. The
    // handle opened under the old context must still answer.
    QCOMPARE(libusb_init(&m_ctx), 0);
    QCOMPARE(libusb_get_bus_number(libusb_get_device(handle)), uint8_t(1));
    libusb_close(handle);
    QCOMPARE(usbemu::openHandleCount(), m_handlesBefore);
}

void tst_UsbEmulator::defaultContext()
{
    // init's own libusb_init(&m_ctx) already counts once.
    QCOMPARE(usbemu::initCount(), m_initsBefore + 1);
    // Each libusb_init(nullptr) adds one user of the default context. Two calls take the count
    // from base+1 to base+3.
    QCOMPARE(libusb_init(nullptr), 0);
    QCOMPARE(libusb_init(nullptr), 0);
    QCOMPARE(usbemu::initCount(), m_initsBefore + 3);
    usbemu::addDevice(spec(0x1234, 0x0001));

    libusb_device **list = nullptr;
    QCOMPARE(libusb_get_device_list(nullptr, &list), ssize_t(1));
    libusb_free_device_list(list, 1);

    // The first exit leaves base+2, so the default context is still usable. The second exit leaves
    // base+1 and ends it.
    libusb_exit(nullptr);
    QCOMPARE(libusb_get_device_list(nullptr, &list), ssize_t(1));   // still one user left
    libusb_free_device_list(list, 1);
    libusb_exit(nullptr);
    QCOMPARE(usbemu::initCount(), m_initsBefore + 1);
    libusb_exit(nullptr);   // more exits than inits change nothing
    QCOMPARE(usbemu::initCount(), m_initsBefore + 1);

    // The default context is gone: using it is a caller's fault, refused.
    QCOMPARE(libusb_get_device_list(nullptr, &list), ssize_t(LIBUSB_ERROR_INVALID_PARAM));
}

void tst_UsbEmulator::serialString_data()
{
    // An index of -1 means "use the iSerialNumber from the device descriptor"; any other value is
    // passed as it is.
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("whole") << QByteArray("QN123456") << -1 << 64 << 8 << QByteArray("QN123456");
    // A buffer of 4 holds 3 characters plus the terminating NUL, so "QN123456" comes back as "QN1"
    // with result 3.
    QTest::newRow("truncated") << QByteArray("QN123456") << -1 << 4 << 3 << QByteArray("QN1");
    // A buffer of 5 fits the 4 characters and the NUL, so nothing is cut off.
    QTest::newRow("exact fit") << QByteArray("QN12") << -1 << 5 << 4 << QByteArray("QN12");
    // Each of the two bytes above 0x7F becomes '?', so the 4-byte input gives 4 characters.
    QTest::newRow("non-ascii") << QByteArray("A\xc3\xa9Z") << -1 << 64 << 4 << QByteArray("A??Z");
    // Index 0 is refused as a parameter error; an index with no string behind it, including one on
    // a device without a serial, gives LIBUSB_ERROR_PIPE.
    QTest::newRow("index zero") << QByteArray("QN1") << 0 << 64 << int(LIBUSB_ERROR_INVALID_PARAM)
                                << QByteArray();
    QTest::newRow("unknown index") << QByteArray("QN1") << 9 << 64 << int(LIBUSB_ERROR_PIPE)
                                   << QByteArray();
    QTest::newRow("no serial") << QByteArray() << 3 << 64 << int(LIBUSB_ERROR_PIPE) << QByteArray();
}

void tst_UsbEmulator::serialString()
{
    QFETCH(QByteArray, serial);
    QFETCH(int, index);
    QFETCH(int, bufferSize);
    QFETCH(int, result);
    QFETCH(QByteArray, text);

    const int id = usbemu::addDevice(spec(0x1234, 0x0001, serial.toStdString()));
    libusb_device_handle *handle = open(id);
    QVERIFY(handle);
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(libusb_get_device(handle), &descriptor);
    // An empty serial must leave iSerialNumber at 0, and any other serial must give a nonzero
    // index.
    QCOMPARE(descriptor.iSerialNumber != 0, !serial.isEmpty());
    const uint8_t stringIndex = index < 0 ? descriptor.iSerialNumber : uint8_t(index);

    // One byte more than the largest bufferSize (64), filled with 0x55, so the byte just past the
    // buffer passed in can be checked as a sentinel.
    QByteArray buffer(65, '\x55');
    const int answer = libusb_get_string_descriptor_ascii(
        handle, stringIndex, reinterpret_cast<unsigned char *>(buffer.data()), bufferSize);
    QCOMPARE(answer, result);
    if (answer >= 0) {
        QCOMPARE(buffer.left(answer), text);
        // On success the text is NUL-terminated right after the count returned; e.g. "truncated"
        // writes "QN1" and then NUL at offset 3.
        QCOMPARE(buffer.at(answer), '\0');
        QCOMPARE(buffer.at(bufferSize), '\x55');   // nothing written past the buffer
    }

    // After removal, even a valid index must report LIBUSB_ERROR_NO_DEVICE and not a string error.
    // Index 3 stands in when the device has no serial.
    usbemu::removeDevice(id);
    QCOMPARE(libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber ? descriptor.iSerialNumber : 3,
                                                reinterpret_cast<unsigned char *>(buffer.data()), 64),
             int(LIBUSB_ERROR_NO_DEVICE));
    libusb_close(handle);
}

void tst_UsbEmulator::openAndInterfaces()
{
    const int id = usbemu::addDevice(spec(0x1234, 0x0001));
    int error = 0;

    // With the open-failure switch on, open gives LIBUSB_ERROR_ACCESS and no handle is counted.
    // The switch is cleared before the rest of the test.
    usbemu::setOpenFails(id, true);
    QCOMPARE(open(id, &error), nullptr);
    QCOMPARE(error, int(LIBUSB_ERROR_ACCESS));
    QCOMPARE(usbemu::openHandleCount(), m_handlesBefore);
    usbemu::setOpenFails(id, false);

    // Two handles on one device are allowed and counted separately.
    libusb_device_handle *first = open(id);
    libusb_device_handle *second = open(id);
    QVERIFY(first && second);
    QCOMPARE(usbemu::openHandleCount(), m_handlesBefore + 2);
    // Only configuration 1 and interface 0 exist; any other number gives LIBUSB_ERROR_NOT_FOUND.
    QCOMPARE(libusb_set_configuration(first, 1), 0);
    QCOMPARE(libusb_set_configuration(first, 2), int(LIBUSB_ERROR_NOT_FOUND));
    QCOMPARE(libusb_claim_interface(first, 0), 0);
    QCOMPARE(libusb_claim_interface(first, 1), int(LIBUSB_ERROR_NOT_FOUND));
    QCOMPARE(libusb_release_interface(first, 0), 0);
    // Releasing an interface that is not claimed also gives LIBUSB_ERROR_NOT_FOUND.
    QCOMPARE(libusb_release_interface(first, 0), int(LIBUSB_ERROR_NOT_FOUND));
    libusb_close(second);
    QCOMPARE(usbemu::openHandleCount(), m_handlesBefore + 1);

    // A device that left: open fails, calls on old handles say so.
    libusb_device *device = deviceFor(id);
    // Claimed again before removal, so the release after removal is refused because the device is
    // gone, not because the interface is unclaimed.
    QCOMPARE(libusb_claim_interface(first, 0), 0);
    usbemu::removeDevice(id);
    libusb_device_handle *late = nullptr;
    // The device object is still valid here because deviceFor's reference holds it. Open on it
    // fails and leaves late untouched.
    QCOMPARE(libusb_open(device, &late), int(LIBUSB_ERROR_NO_DEVICE));
    QCOMPARE(late, nullptr);
    QCOMPARE(libusb_set_configuration(first, 1), int(LIBUSB_ERROR_NO_DEVICE));
    QCOMPARE(libusb_claim_interface(first, 0), int(LIBUSB_ERROR_NO_DEVICE));
    QCOMPARE(libusb_release_interface(first, 0), int(LIBUSB_ERROR_NO_DEVICE));
    // Releases the reference deviceFor took; without it, cleanup would still be holding a device
    // object.
    libusb_unref_device(device);
    libusb_close(first);
    QCOMPARE(usbemu::openHandleCount(), m_handlesBefore);
}

void tst_UsbEmulator::outTransfers()
{
    auto model = std::make_shared<RecordingModel>();
    // The model is shared: the emulator gets a reference, and the test keeps one to inspect what
    // arrived.
    const int id = usbemu::addDevice(spec(0x1234, 0x0001), model);
    libusb_device_handle *handle = open(id);
    QVERIFY(handle);

    unsigned char command[] = {0x10, 0x20, 0x30};
    int transferred = -1;
    // Endpoint 0x02 has the direction bit clear, so this is an OUT write; on success the full
    // length is reported.
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, command, 3, &transferred, 250), 0);
    QCOMPARE(transferred, 3);
    QCOMPARE(model->outs.size(), size_t(1));
    QCOMPARE(model->outs[0].first, uint8_t(0x02));
    QCOMPARE(model->outs[0].second, (Bytes{0x10, 0x20, 0x30}));

    // Refused writes still reach the model and the transfer log; only the caller sees the failure.
    model->accept = false;
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, command, 2, &transferred, 250),
             int(LIBUSB_ERROR_PIPE));
    QCOMPARE(transferred, 0);

    // The log keeps one entry per transfer attempt, failed ones included, together with the bytes
    // offered and the length requested.
    const auto log = usbemu::transfers(id);
    QCOMPARE(log.size(), size_t(2));
    QCOMPARE(log[0].endpoint, uint8_t(0x02));
    QCOMPARE(log[0].data, (Bytes{0x10, 0x20, 0x30}));
    QCOMPARE(log[0].requestedLength, 3);
    QCOMPARE(log[0].result, 0);
    QCOMPARE(log[1].data, (Bytes{0x10, 0x20}));
    QCOMPARE(log[1].result, int(LIBUSB_ERROR_PIPE));
    // clearTransfers empties the log for every device; transfers() with no id returns the log for
    // all devices.
    usbemu::clearTransfers();
    QVERIFY(usbemu::transfers().empty());

    // Without a model a device swallows what it is sent.
    const int plain = usbemu::addDevice(spec(0x1234, 0x0002));
    // A device added without a model accepts every OUT write in full. Its log is kept separate
    // from the other device's log.
    libusb_device_handle *plainHandle = open(plain);
    QCOMPARE(libusb_bulk_transfer(plainHandle, 0x02, command, 3, &transferred, 250), 0);
    QCOMPARE(transferred, 3);
    QCOMPARE(usbemu::transfers(plain).size(), size_t(1));
    QCOMPARE(usbemu::transfers(id).size(), size_t(0));
    libusb_close(plainHandle);
    libusb_close(handle);
}

void tst_UsbEmulator::inTransfers_data()
{
    // Each entry is queued as a separate packet before the read.
    QTest::addColumn<QList<QByteArray>>("queued");      // packets on 0x81
    QTest::addColumn<QByteArray>("lateAnswer");         // produced by handleInRequest
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("received");

    const QList<QByteArray> none;
    QTest::newRow("one packet") << QList<QByteArray>{"\x01\x02\x03"} << QByteArray() << 64 << 0
                                << QByteArray("\x01\x02\x03");
    // A read returns one packet at most: with "ab" and "cd" queued, a 64-byte read gets only "ab".
    QTest::newRow("one packet per read") << QList<QByteArray>{"ab", "cd"} << QByteArray() << 64 << 0
                                         << QByteArray("ab");
    QTest::newRow("exact length") << QList<QByteArray>{"abcd"} << QByteArray() << 4 << 0
                                  << QByteArray("abcd");
    // A packet longer than the read fills the buffer, here 4 of 6 bytes, and reports
    // LIBUSB_ERROR_OVERFLOW.
    QTest::newRow("overflow") << QList<QByteArray>{"abcdef"} << QByteArray() << 4
                              << int(LIBUSB_ERROR_OVERFLOW) << QByteArray("abcd");
    // An empty packet is still a queued answer: it succeeds with 0 bytes and does not trigger
    // handleInRequest.
    QTest::newRow("zero-length packet") << QList<QByteArray>{""} << QByteArray() << 64 << 0
                                        << QByteArray();
    QTest::newRow("answered on request") << none << QByteArray("late") << 64 << 0
                                         << QByteArray("late");
    // No queued packet and no late answer gives LIBUSB_ERROR_TIMEOUT with nothing transferred.
    QTest::newRow("nothing to say") << none << QByteArray() << 64 << int(LIBUSB_ERROR_TIMEOUT)
                                    << QByteArray();
}

void tst_UsbEmulator::inTransfers()
{
    QFETCH(QList<QByteArray>, queued);
    QFETCH(QByteArray, lateAnswer);
    QFETCH(int, length);
    QFETCH(int, result);
    QFETCH(QByteArray, received);

    auto model = std::make_shared<RecordingModel>();
    model->lateAnswer.assign(lateAnswer.begin(), lateAnswer.end());
    const int id = usbemu::addDevice(spec(0x1234, 0x0001), model);
    for (const QByteArray &packet : queued)
        usbemu::device(id)->queueIn(Bytes(packet.begin(), packet.end()));
    // A packet on 0x82 shows that endpoints have their own queues: reads on 0x81 must not see it.
    usbemu::device(id)->queueIn({0xEE}, 0x82);   // another endpoint is never read here
    libusb_device_handle *handle = open(id);

    QByteArray buffer(64, '\0');
    int transferred = -1;
    QCOMPARE(libusb_bulk_transfer(handle, 0x81, reinterpret_cast<unsigned char *>(buffer.data()),
                                  length, &transferred, 250),
             result);
    QCOMPARE(transferred, received.size());
    QCOMPARE(buffer.left(transferred), received);
    // handleInRequest runs exactly once when nothing was queued, and it is passed the length that
    // was requested.
    QCOMPARE(model->inRequests.load(), queued.isEmpty() ? 1 : 0);
    if (queued.isEmpty())
        QCOMPARE(model->lastInRequestLength.load(), length);

    const auto log = usbemu::transfers(id);
    QCOMPARE(log.size(), size_t(1));
    QCOMPARE(log[0].endpoint, uint8_t(0x81));
    QCOMPARE(log[0].requestedLength, length);
    QCOMPARE(log[0].result, result);
    // The log records the bytes actually delivered, e.g. "abcd" for the overflow row, not the
    // whole packet.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(log[0].data.data()), int(log[0].data.size())),
             received);

    // The packet was consumed whole; the next one (if any) comes next.
    if (queued.size() > 1) {
        // Only the row with two packets gets here: the second read returns "cd", so the first read
        // consumed "ab" whole.
        QCOMPARE(libusb_bulk_transfer(handle, 0x81, reinterpret_cast<unsigned char *>(buffer.data()),
                                      64, &transferred, 250), 0);
        QCOMPARE(buffer.left(transferred), queued.at(1));
    }
    // clearIn without an endpoint also empties 0x82; otherwise the read below would return 0xEE.
    // lateAnswer is cleared so that handleInRequest cannot answer it either.
    usbemu::device(id)->clearIn();
    model->lateAnswer.clear();
    QCOMPARE(libusb_bulk_transfer(handle, 0x82, reinterpret_cast<unsigned char *>(buffer.data()),
                                  64, &transferred, 250), int(LIBUSB_ERROR_TIMEOUT));
    libusb_close(handle);
}

void tst_UsbEmulator::emptyInTimesOutAtOnce()
{
    // A device without a model has nothing to answer with, so every IN read finds an empty queue.
    const int id = usbemu::addDevice(spec(0x1234, 0x0001));
    libusb_device_handle *handle = open(id);
    unsigned char buffer[64];
    int transferred = -1;
    QElapsedTimer timer;
    timer.start();
    // Ten minutes asked for: a real wait would hit the test's own time limit.
    QCOMPARE(libusb_bulk_transfer(handle, 0x81, buffer, 64, &transferred, 600000),
             int(LIBUSB_ERROR_TIMEOUT));
    QCOMPARE(transferred, 0);
    // Taking less than a tenth of the requested wait shows that the empty read returned without
    // waiting for its timeout.
    QVERIFY(timer.elapsed() < 60000);
    QCOMPARE(QByteArray(libusb_strerror(LIBUSB_ERROR_TIMEOUT)), QByteArray("Operation timed out"));
    QCOMPARE(QByteArray(libusb_error_name(LIBUSB_ERROR_TIMEOUT)), QByteArray("LIBUSB_ERROR_TIMEOUT"));
    // Codes it does not know map to a generic text and not to null.
    QCOMPARE(QByteArray(libusb_strerror(-12345)), QByteArray("Unknown error"));
    libusb_close(handle);
}

void tst_UsbEmulator::transferFaults()
{
    auto model = std::make_shared<RecordingModel>();
    const int id = usbemu::addDevice(spec(0x1234, 0x0001), model);
    libusb_device_handle *handle = open(id);
    unsigned char buffer[8] = {1, 2, 3};
    int transferred = -1;

    // A packet is queued before the fault so the test can show later that it was not lost.
    usbemu::device(id)->queueIn({9, 9});
    // One error setting fails transfers in both directions: the OUT write and the IN read both
    // give LIBUSB_ERROR_IO with 0 transferred.
    usbemu::setTransferError(id, LIBUSB_ERROR_IO);
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, buffer, 3, &transferred, 250), int(LIBUSB_ERROR_IO));
    QCOMPARE(transferred, 0);
    QCOMPARE(libusb_bulk_transfer(handle, 0x81, buffer, 8, &transferred, 250), int(LIBUSB_ERROR_IO));
    QCOMPARE(transferred, 0);
    // The model's outs stays empty, so the injected error stops the write before it reaches the
    // model.
    QVERIFY(model->outs.empty());   // a failed transfer never reaches the device
    // Setting 0 turns the injected error off.
    usbemu::setTransferError(id, 0);
    QCOMPARE(libusb_bulk_transfer(handle, 0x81, buffer, 8, &transferred, 250), 0);
    QCOMPARE(transferred, 2);   // the queued answer survived the faults

    // Removal notifies the model once. Transfers on the old handle then give
    // LIBUSB_ERROR_NO_DEVICE in both directions.
    usbemu::removeDevice(id);
    QCOMPARE(model->removedCalls.load(), 1);
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, buffer, 3, &transferred, 250),
             int(LIBUSB_ERROR_NO_DEVICE));
    QCOMPARE(libusb_bulk_transfer(handle, 0x81, buffer, 8, &transferred, 250),
             int(LIBUSB_ERROR_NO_DEVICE));
    QCOMPARE(transferred, 0);
    const auto log = usbemu::transfers(id);
    // Five entries: the two failed with the injected error, the successful read, and the two
    // refused after removal. Every attempt is logged, including those on a device that has left.
    QCOMPARE(log.size(), size_t(5));
    QCOMPARE(log.back().result, int(LIBUSB_ERROR_NO_DEVICE));
    // A null handle is rejected as a parameter error. It is called after the log is read, so it
    // does not affect the count above.
    QCOMPARE(libusb_bulk_transfer(nullptr, 0x02, buffer, 3, &transferred, 250),
             int(LIBUSB_ERROR_INVALID_PARAM));
    libusb_close(handle);
}

void tst_UsbEmulator::unplugAfterTransfers()
{
    auto model = std::make_shared<RecordingModel>();
    // With echo on, each OUT write queues its own bytes as the answer to the next IN read.
    model->echo = true;
    const int id = usbemu::addDevice(spec(0x1234, 0x0001, "QN1"), model);
    HotplugRecorder recorder;
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, &HotplugRecorder::callback,
                                              &recorder, nullptr), 0);
    libusb_device_handle *handle = open(id);
    // The device is set to leave the bus after its second transfer. The write below is the first
    // transfer and the read is the second.
    usbemu::setUnplugAfterTransfers(id, 2);

    unsigned char buffer[8] = {7};
    int transferred = 0;
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, buffer, 1, &transferred, 250), 0);
    QVERIFY(usbemu::device(id));
    // The second transfer still completes, reading back the 1-byte echo, before the device is
    // removed.
    QCOMPARE(libusb_bulk_transfer(handle, 0x81, buffer, 8, &transferred, 250), 0);
    QCOMPARE(transferred, 1);
    QCOMPARE(usbemu::device(id), nullptr);   // gone after the second
    QCOMPARE(model->removedCalls.load(), 1);
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, buffer, 1, &transferred, 250),
             int(LIBUSB_ERROR_NO_DEVICE));

    // Removal queues a LEFT event, which reaches the callback only when events are handled. A zero
    // timeout is enough because the event is already pending.
    timeval tv = milliseconds(0);
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    const auto events = recorder.take();
    QCOMPARE(events.size(), size_t(1));
    QCOMPARE(events[0].event, int(LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT));
    libusb_device **list = nullptr;
    // The context's device list drops the unplugged device.
    QCOMPARE(libusb_get_device_list(m_ctx, &list), ssize_t(0));
    libusb_free_device_list(list, 1);
    libusb_close(handle);
}

void tst_UsbEmulator::hotplugArrivalAndRemoval()
{
    QCOMPARE(libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG), 1);
    HotplugRecorder recorder;
    libusb_hotplug_callback_handle callback = 0;
    QCOMPARE(libusb_hotplug_register_callback(
                 m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                 LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                 LIBUSB_HOTPLUG_MATCH_ANY, &HotplugRecorder::callback, &recorder, &callback), 0);
    // A successful registration writes a positive handle, which is needed later for
    // deregistration.
    QVERIFY(callback > 0);

    const int id = usbemu::addDevice(spec(0x1234, 0x0001, {}, 1, 9));
    // Adding a device only queues the arrival; the callback runs inside the handle_events calls.
    QVERIFY(recorder.take().empty());   // delivered by the event handler only
    // The long timeout does not hold up the test because an event is already pending.
    timeval tv = milliseconds(5000);
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    auto events = recorder.take();
    QCOMPARE(events.size(), size_t(1));
    QCOMPARE(events[0].event, int(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED));
    QCOMPARE(events[0].vendorId, uint16_t(0x1234));
    QCOMPARE(events[0].address, uint8_t(9));

    usbemu::removeDevice(id);
    // The variant with a completion flag handles events in the same way when the flag is nullptr.
    QCOMPARE(libusb_handle_events_timeout_completed(m_ctx, &tv, nullptr), 0);
    events = recorder.take();
    QCOMPARE(events.size(), size_t(1));
    QCOMPARE(events[0].event, int(LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT));
    QCOMPARE(events[0].address, uint8_t(9));

    // Nothing pending: a zero time-out returns at once with nothing delivered.
    tv = milliseconds(0);
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    QVERIFY(recorder.take().empty());

    // Another context sees the same bus with its own callbacks.
    libusb_context *other = nullptr;
    // Events are queued separately for each context, and each context delivers only to its own
    // callbacks.
    QCOMPARE(libusb_init(&other), 0);
    HotplugRecorder otherRecorder;
    QCOMPARE(libusb_hotplug_register_callback(other, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, &HotplugRecorder::callback,
                                              &otherRecorder, nullptr), 0);
    // With the callback on m_ctx deregistered, the new arrival reaches only the callback on the
    // other context.
    libusb_hotplug_deregister_callback(m_ctx, callback);
    usbemu::addDevice(spec(0x1234, 0x0002));
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    QCOMPARE(libusb_handle_events_timeout(other, &tv), 0);
    QVERIFY(recorder.take().empty());
    QCOMPARE(otherRecorder.take().size(), size_t(1));
    libusb_exit(other);
}

void tst_UsbEmulator::hotplugFilters()
{
    HotplugRecorder byVendor;
    HotplugRecorder byProduct;
    HotplugRecorder leftOnly;
    // Filters on vendor 0x1234 only.
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0, 0x1234,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              &HotplugRecorder::callback, &byVendor, nullptr), 0);
    // Filters on vendor 0x1234 and product 0x0002 together.
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0, 0x1234,
                                              0x0002, LIBUSB_HOTPLUG_MATCH_ANY,
                                              &HotplugRecorder::callback, &byProduct, nullptr), 0);
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, &HotplugRecorder::callback,
                                              &leftOnly, nullptr), 0);
    // Three arrivals and one departure are all queued before a single round of event handling.
    const int a = usbemu::addDevice(spec(0x1234, 0x0001));
    usbemu::addDevice(spec(0x1234, 0x0002));
    usbemu::addDevice(spec(0x5678, 0x0002));
    usbemu::removeDevice(a);
    timeval tv = milliseconds(0);
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    // The vendor filter matches the two 0x1234 arrivals and skips 0x5678; the product filter
    // matches only 1234:0002.
    QCOMPARE(byVendor.take().size(), size_t(2));
    QCOMPARE(byProduct.take().size(), size_t(1));
    const auto left = leftOnly.take();
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left[0].event, int(LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT));

    // Malformed registrations are refused.
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, 0, 0, -1, -1, -1, &HotplugRecorder::callback,
                                              &byVendor, nullptr), int(LIBUSB_ERROR_INVALID_PARAM));
    // The events mask 0 in the first call, the vendor id 0x10000 (beyond 16 bits) here, and the
    // null callback below are each refused with LIBUSB_ERROR_INVALID_PARAM.
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0, 0x10000,
                                              -1, -1, &HotplugRecorder::callback, &byVendor, nullptr),
             int(LIBUSB_ERROR_INVALID_PARAM));
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0, -1, -1,
                                              -1, nullptr, nullptr, nullptr),
             int(LIBUSB_ERROR_INVALID_PARAM));
}

void tst_UsbEmulator::hotplugEnumerateAndSelfDeregistration()
{
    usbemu::addDevice(spec(0x1234, 0x0001));
    usbemu::addDevice(spec(0x1234, 0x0002));

    // Devices already present are reported during registration, and only
    // once: their queued arrival events do not reach the new callback again.
    HotplugRecorder present;
    // With LIBUSB_HOTPLUG_ENUMERATE, both devices already present are reported while the
    // registration call is still running.
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED,
                                              LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              &HotplugRecorder::callback, &present, nullptr), 0);
    QCOMPARE(present.take().size(), size_t(2));
    timeval tv = milliseconds(0);
    // The arrivals queued before registration are not delivered a second time.
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    QVERIFY(present.take().empty());

    // A callback answering 1 is deregistered after that call.
    HotplugRecorder once;
    // Returning 1 tells the library to drop the callback after this call.
    once.answer = 1;
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, &HotplugRecorder::callback,
                                              &once, nullptr), 0);
    usbemu::addDevice(spec(0x1234, 0x0003));
    usbemu::addDevice(spec(0x1234, 0x0004));
    // Two arrivals are pending. once sees only the first one, but present, which answers 0, sees
    // both.
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    QCOMPARE(once.take().size(), size_t(1));
    QCOMPARE(present.take().size(), size_t(2));
    // A later arrival no longer reaches the dropped callback.
    usbemu::addDevice(spec(0x1234, 0x0005));
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    QVERIFY(once.take().empty());

    // The same during enumeration: it stops after the first device.
    HotplugRecorder firstOnly;
    firstOnly.answer = 1;
    // Five devices are present at this point, but enumeration stops after the first because the
    // callback asked to be dropped.
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED,
                                              LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              &HotplugRecorder::callback, &firstOnly, nullptr), 0);
    QCOMPARE(firstOnly.take().size(), size_t(1));
    usbemu::addDevice(spec(0x1234, 0x0006));
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    QVERIFY(firstOnly.take().empty());
}

void tst_UsbEmulator::handleEventsWakesFromAnotherThread()
{
    HotplugRecorder recorder;
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, &HotplugRecorder::callback,
                                              &recorder, nullptr), 0);

    // Each wait below would last 60 s if nothing woke it.
    QElapsedTimer timer;
    timer.start();
    // Starts at 1 so that a thread which never returned cannot pass as success (0). It is atomic
    // because the event thread writes it.
    std::atomic<int> result{1};
    // libusb_handle_events blocks until something happens. Here, that is the arrival added from
    // the test thread.
    std::thread eventThread([&] { result = libusb_handle_events(m_ctx); });
    // The short pause gives the event thread a chance to start waiting before the device is added.
    QTest::qWait(20);
    usbemu::addDevice(spec(0x1234, 0x0001));
    eventThread.join();
    QCOMPARE(result.load(), 0);
    QCOMPARE(recorder.take().size(), size_t(1));

    result = 1;
    // No event is pending, so only the interrupt from this thread can end the wait. It returns 0
    // and nothing is delivered.
    std::thread interrupted([&] { result = libusb_handle_events(m_ctx); });
    QTest::qWait(20);
    libusb_interrupt_event_handler(m_ctx);
    interrupted.join();
    QCOMPARE(result.load(), 0);
    QVERIFY(recorder.take().empty());

    // An interrupt that comes first makes the next call return at once.
    libusb_interrupt_event_handler(m_ctx);
    // The interrupt was sent before this call started, so the call returns at once.
    QCOMPARE(libusb_handle_events(m_ctx), 0);
    // Each of the three waits would take about a minute if it really blocked, so the total must
    // stay well below that.
    QVERIFY(timer.elapsed() < 50000);
}

void tst_UsbEmulator::hotplugUnsupported()
{
    // Hotplug support can be switched off: the capability then reads 0 and registration gives
    // LIBUSB_ERROR_NOT_SUPPORTED.
    usbemu::setHotplugSupported(false);
    QCOMPARE(libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG), 0);
    HotplugRecorder recorder;
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0,
                                              LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                              LIBUSB_HOTPLUG_MATCH_ANY, &HotplugRecorder::callback,
                                              &recorder, nullptr),
             int(LIBUSB_ERROR_NOT_SUPPORTED));
    // reset switches support back on, and init resets before every test, so the next test starts
    // with hotplug available.
    usbemu::reset();
    QCOMPARE(libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG), 1);
}

void tst_UsbEmulator::modelReenumeratesFromItsHandler()
{
    auto board = std::make_shared<ReenumeratingModel>();
    const int id = usbemu::addDevice(spec(0x1234, 0x0001, "QN1"), board);
    HotplugRecorder recorder;
    QCOMPARE(libusb_hotplug_register_callback(
                 m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0,
                 LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                 &HotplugRecorder::callback, &recorder, nullptr), 0);
    // The handle is opened before the reboot command so the test can show that it is left pointing
    // at a device that no longer exists.
    libusb_device_handle *handle = open(id);
    unsigned char reboot[] = {0xB0};
    int transferred = 0;
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, reboot, 1, &transferred, 250), 0);
    QCOMPARE(transferred, 1);
    // By the time the transfer returns, the original id is gone and only the new device remains.
    QCOMPARE(usbemu::device(id), nullptr);
    QVERIFY(board->bootloaderId > 0);
    QCOMPARE(usbemu::deviceIds(), std::vector<int>{board->bootloaderId.load()});
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, reboot, 1, &transferred, 250),
             int(LIBUSB_ERROR_NO_DEVICE));

    timeval tv = milliseconds(0);
    QCOMPARE(libusb_handle_events_timeout(m_ctx, &tv), 0);
    const auto events = recorder.take();
    // Both changes happened inside one transfer; they are delivered in the order they occurred,
    // departure first.
    QCOMPARE(events.size(), size_t(2));
    QCOMPARE(events[0].event, int(LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT));
    QCOMPARE(events[1].event, int(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED));
    libusb_close(handle);
}

void tst_UsbEmulator::resetUnplugsEverything()
{
    auto model = std::make_shared<RecordingModel>();
    const int id = usbemu::addDevice(spec(0x1234, 0x0001), model);
    usbemu::addDevice(spec(0x1234, 0x0002));
    libusb_device_handle *handle = open(id);
    unsigned char buffer[4] = {};
    int transferred = 0;
    // The result is not checked; the transfer is there to put an entry in the log.
    libusb_bulk_transfer(handle, 0x02, buffer, 4, &transferred, 250);
    QVERIFY(!usbemu::transfers().empty());

    // reset removes every device, clears the transfer log and notifies the model once. Handles
    // that are still open survive and then report LIBUSB_ERROR_NO_DEVICE.
    usbemu::reset();
    QVERIFY(usbemu::deviceIds().empty());
    QVERIFY(usbemu::transfers().empty());
    QCOMPARE(model->removedCalls.load(), 1);
    QCOMPARE(libusb_bulk_transfer(handle, 0x02, buffer, 4, &transferred, 250),
             int(LIBUSB_ERROR_NO_DEVICE));
    // A handle to a device removed by reset must still be closed, or cleanup's handle count would
    // not match.
    libusb_close(handle);
}

// Starts the tests with a QCoreApplication and no GUI, which gives QTest::qWait an event loop to
// run.
QTEST_GUILESS_MAIN(tst_UsbEmulator)
#include "tst_usbemulator.moc"
