/*
 * Tests the FTDI wrapper, which loads the ftd2xx driver library at run time and passes calls
 * through to it, against an emulated library controlled through ftd2xxemu. main picks one of two
 * test classes from CORVO_FTD2XX_STAND_IN: tst_FtdiDriver when a library lies beside the program,
 * with or without FT_GetComPortNumber, and tst_FtdiWithoutDriver when none does. Before each
 * driver test the emulator is reset; a test adds devices by serial and product, calls the wrapper
 * and compares its results and the emulator's log of driver calls. The driver tests cover loading,
 * listing, naming products before listing, opening by serial or index, per-device calls and
 * failure codes; the other class checks that every wrapper returns FT_INVALID_HANDLE and writes
 * nothing back.
 */
#include "connectionmanager.h"
#include "ftdi.h"
#include "vendorlibrary.h"

#include "ftd2xxemulator.h"
#include "managerfixture.h"

#include <QtTest>

// One source, three test programs (see CMakeLists.txt): the environment
// variable CORVO_FTD2XX_STAND_IN tells which driver library lies beside the
// program: "full", "nocomport" (no FT_GetComPortNumber, like the Linux
// driver) or "none".

namespace {

// Which variant this program runs as: "full", "nocomport" or "none".
QByteArray standIn()
{
    return qgetenv("CORVO_FTD2XX_STAND_IN");
}

ftd2xxemu::Control *emulator()
{
    // The library in the program's folder, the folder the wrapper loads from, so the test controls
    // the copy the wrapper uses.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so");
    return ftd2xxemu::attach(QFile::encodeName(path).toStdString());
}

using Devices = QList<FTDI::Device>;

// An expected device entry: vendor 0x0403 with the given product.
FTDI::Device device(const QByteArray &serial, int product)
{
    FTDI::Device d;
    d.serialNumber = serial;
    d.vendorId = 0x0403;
    d.productId = product;
    return d;
}

// Converts the emulator's std::string serials to QByteArray so they compare with the wrapper's
// lists.
QList<QByteArray> toList(const std::vector<std::string> &serials)
{
    QList<QByteArray> list;
    for (const std::string &s : serials)
        list << QByteArray::fromStdString(s);
    return list;
}

} // namespace

// Registers the list type so addColumn and QFETCH accept it.
Q_DECLARE_METATYPE(Devices)

namespace QTest {
// Lets QCOMPARE print a device as "serial vvvv:pppp" in hex when lists differ; QTest frees the
// qstrdup'd text.
template <>
char *toString(const FTDI::Device &d)
{
    const QString text = QStringLiteral("%1 %2:%3")
                             .arg(QString::fromLatin1(d.serialNumber))
                             .arg(d.vendorId, 4, 16, QLatin1Char('0'))
                             .arg(d.productId, 4, 16, QLatin1Char('0'));
    return qstrdup(text.toLatin1().constData());
}
} // namespace QTest

// Driver functions present: every wrapper reaches the driver.
class tst_FtdiDriver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadsFromProgramFolder();
    void serialNumbers_data();
    void serialNumbers();
    void serialNumbersTrackDevices();
    void countRescansFirst();
    void everyProductOfTheBoardsListed_data();
    void everyProductOfTheBoardsListed();
    void listingFailure();
    void openBySerialNumber();
    void openNamesTheDevicesProduct();
    void secondOpenReplacesHandle();
    void perDeviceWrappers();
    void comPortNumber();

private:
    ftd2xxemu::Control *m_emu = nullptr;
};

void tst_FtdiDriver::init()
{
    m_emu = emulator();
    QVERIFY(m_emu);
    // Returns the emulator to an empty state before each test.
    m_emu->reset();
}

void tst_FtdiDriver::loadsFromProgramFolder()
{
    // "nocomport" lacks one entry point, so one fewer resolves.
    const int expected = standIn() == "nocomport" ? FTDI::EntryPointCount - 1 : FTDI::EntryPointCount;
    QCOMPARE(FTDI::Instance()->resolvedEntryPoints(), expected);
    // Instance() returns the same object on every call.
    QCOMPARE(FTDI::Instance(), FTDI::Instance());
    QCOMPARE(VendorLibrary::privateFolders(), QStringList{QCoreApplication::applicationDirPath()});
}

void tst_FtdiDriver::serialNumbers_data()
{
    QTest::addColumn<QList<QByteArray>>("serials");

    QTest::newRow("none") << QList<QByteArray>();
    QTest::newRow("one") << QList<QByteArray>{"FT12345A"};
    QTest::newRow("dual channel and another") << QList<QByteArray>{"FT12345A", "FT12345B", "FTZZ9"};
    // Longer than 16 bytes: the driver's buffers are 64 bytes long.
    QTest::newRow("long serial number") << QList<QByteArray>{"FT0123456789ABCDEFGHIJKLMNOPQRS"};
    // 63 characters plus the terminating zero fill a 64-byte buffer exactly.
    QTest::newRow("longest serial number") << QList<QByteArray>{QByteArray(63, 'x'), "B"};
}

void tst_FtdiDriver::serialNumbers()
{
    QFETCH(QList<QByteArray>, serials);
    for (const QByteArray &s : serials)
        m_emu->addDevice(s.toStdString());

    FTDI *ftdi = FTDI::Instance();
    // The count matches the number added, zero included.
    QCOMPARE(ftdi->getDeviceCount(), serials.size());
    QCOMPARE(ftdi->getSerialNumbers(), serials);
    // The manager recognises its boards by these texts from pass to pass.
    QCOMPARE(ftdi->getSerialNumbers(), ftdi->getSerialNumbers());
}

void tst_FtdiDriver::serialNumbersTrackDevices()
{
    FTDI *ftdi = FTDI::Instance();
    m_emu->addDevice("FT1A");
    m_emu->addDevice("FT1B");
    // The wrapper lists in the emulator's order.
    QCOMPARE(ftdi->getSerialNumbers(), toList(m_emu->deviceSerialNumbers()));
    m_emu->removeDevice("FT1A");
    QCOMPARE(ftdi->getSerialNumbers(), QList<QByteArray>{"FT1B"});
    m_emu->removeDevice("FT1B");
    QCOMPARE(ftdi->getDeviceCount(), 0);
    QVERIFY(ftdi->getSerialNumbers().isEmpty());
}

void tst_FtdiDriver::countRescansFirst()
{
    m_emu->addDevice("FT7A");
    // Cleared after adding so only getDeviceCount's calls are compared.
    m_emu->clearLogs();
    QCOMPARE(FTDI::Instance()->getDeviceCount(), 1);
    // FT_Rescan runs before FT_ListDevices; the emulator logs the flags argument in decimal.
    const std::vector<std::string> expected{"FT_Rescan", "FT_ListDevices 2147483648"};
    QCOMPARE(m_emu->calls(), expected);

}

void tst_FtdiDriver::everyProductOfTheBoardsListed_data()
{
    QTest::addColumn<Devices>("attached");
    QTest::addColumn<Devices>("listed");

    const FTDI::Device master = device("QX1MASTER", 0x91C0);
    const FTDI::Device kit = device("QENB9KIT", 0x91C1);
    const FTDI::Device cableA = device("FT12345A", 0x6010);
    const FTDI::Device cableB = device("FT12345B", 0x6010);
    const FTDI::Device serialCable = device("FTSERIAL", 0x6001);
    // A product of no board of ours, outside the driver's own: never named,
    // so never listed.
    const FTDI::Device foreign = device("FTFOREIGN", 0x1234);
    QTest::newRow("the driver's own products") << Devices{cableA, cableB, serialCable}
                                               << Devices{cableA, cableB, serialCable};
    QTest::newRow("the master board's cable") << Devices{master} << Devices{master};
    QTest::newRow("the QenB9 kit's cable") << Devices{kit} << Devices{kit};
    // The expected order is what the wrapper's several listings produce, not the attach order; the
    // foreign device is absent.
    QTest::newRow("all of them") << Devices{cableA, kit, foreign, master, serialCable}
                                 << Devices{cableA, master, serialCable, kit};
}

void tst_FtdiDriver::everyProductOfTheBoardsListed()
{
    QFETCH(Devices, attached);
    QFETCH(Devices, listed);
    for (const FTDI::Device &d : attached)
        m_emu->addDevice(d.serialNumber.toStdString(), -1, d.productId);
    FTDI *ftdi = FTDI::Instance();
    // Cleared after Instance() so only the calls made by the listings are examined.
    m_emu->clearLogs();

    QCOMPARE(ftdi->getDevices(), listed);
    QList<QByteArray> serials;
    for (const FTDI::Device &d : listed)
        serials << d.serialNumber;
    QCOMPARE(ftdi->getSerialNumbers(), serials);

    // Each product named before its listing.
    std::vector<std::string> namings;
    for (const std::string &call : m_emu->calls()) {
        // rfind(..., 0) == 0 is a starts-with test; only namings and list builds are kept.
        if (call.rfind("FT_SetVIDPID", 0) == 0 || call == "FT_CreateDeviceInfoList")
            namings.push_back(call);
    }
    // 1027 and 37312 are 0x0403 and 0x91C0 in decimal; every SetVIDPID is followed by a list
    // build.
    const std::vector<std::string> expected{
        "FT_SetVIDPID 1027 37312", "FT_CreateDeviceInfoList", "FT_SetVIDPID 1027 24592",
        "FT_CreateDeviceInfoList", "FT_SetVIDPID 1027 37313", "FT_CreateDeviceInfoList"};
    // Only the first six namings are compared; calls after them, such as those from
    // getSerialNumbers, are not checked.
    QCOMPARE(std::vector<std::string>(namings.begin(), namings.begin() + 6), expected);
}

void tst_FtdiDriver::listingFailure()
{
    m_emu->addDevice("FT7A");
    // A failing rescan is not judged.
    m_emu->failFunction("FT_Rescan", ftd2xxemu::IoError);
    QCOMPARE(FTDI::Instance()->getDeviceCount(), 1);
    m_emu->failFunction("FT_Rescan", ftd2xxemu::Ok);

    m_emu->failFunction("FT_ListDevices", ftd2xxemu::IoError);
    // A failing FT_ListDevices makes the count -1.
    QCOMPARE(FTDI::Instance()->getDeviceCount(), -1);
    m_emu->failFunction("FT_ListDevices", ftd2xxemu::Ok);

    m_emu->failFunction("FT_CreateDeviceInfoList", ftd2xxemu::IoError);
    // A failing list build yields empty device and serial lists.
    QVERIFY(FTDI::Instance()->getDevices().isEmpty());
    QVERIFY(FTDI::Instance()->getSerialNumbers().isEmpty());
    m_emu->failFunction("FT_CreateDeviceInfoList", ftd2xxemu::Ok);

    // A device whose details do not come is left out.
    m_emu->failFunction("FT_GetDeviceInfoDetail", ftd2xxemu::IoError);
    QVERIFY(FTDI::Instance()->getDevices().isEmpty());
    m_emu->failFunction("FT_GetDeviceInfoDetail", ftd2xxemu::Ok);
    // With details back, the device is listed with product 0x6010.
    QCOMPARE(FTDI::Instance()->getDevices(), Devices{device("FT7A", 0x6010)});
}

void tst_FtdiDriver::openBySerialNumber()
{
    m_emu->addDevice("FT12345A");
    m_emu->addDevice("FT12345B");
    FTDI *ftdi = FTDI::Instance();
    char missing[] = "FT99999A";
    // An unknown serial returns the driver's not-found status and leaves nothing open.
    QCOMPARE(ftdi->OpenEx(missing, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(ftd2xxemu::DeviceNotFound));
    QCOMPARE(m_emu->openHandleCount(), 0);

    char serial[] = "FT12345B";
    // The handle is stored in the wrapper; SetBitMode, Close and the rest act on it with no handle
    // argument.
    QCOMPARE(ftdi->OpenEx(serial, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(0));
    QCOMPARE(m_emu->openHandleCount(), 1);
    QCOMPARE(ftdi->SetBitMode(0x0F, 0x20), FT_STATUS(0));
    QCOMPARE(int(m_emu->bitMode("FT12345B")), 0x20);
    QCOMPARE(int(m_emu->bitMask("FT12345B")), 0x0F);
    // The other device was not touched.
    QCOMPARE(int(m_emu->bitMode("FT12345A")), 0);
    QCOMPARE(ftdi->Close(), FT_STATUS(0));
    QCOMPARE(m_emu->openHandleCount(), 0);
    // The stored handle is kept, so a second Close reaches the driver with
    // a handle it no longer knows.
    QCOMPARE(ftdi->Close(), FT_STATUS(ftd2xxemu::InvalidHandle));

    // Open by index through FT_Open.
    QCOMPARE(ftdi->Open(reinterpret_cast<void *>(quintptr(1))), FT_STATUS(0));
    QCOMPARE(ftdi->SetLatencyTimer(7), FT_STATUS(0));
    QCOMPARE(int(m_emu->latencyTimer("FT12345B")), 7);
    QCOMPARE(ftdi->Close(), FT_STATUS(0));
}

void tst_FtdiDriver::openNamesTheDevicesProduct()
{
    // Products the driver lists only once named: the open names each
    // device's own, whether it was listed before or not.
    m_emu->addDevice("QENB9KIT", 3, 0x91C1);
    m_emu->addDevice("QX1MASTER", -1, 0x91C0);
    FTDI *ftdi = FTDI::Instance();
    char kit[] = "QENB9KIT";
    char master[] = "QX1MASTER";
    QCOMPARE(ftdi->OpenEx(kit, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(0));
    QCOMPARE(ftdi->SetBitMode(0xC4, 0x20), FT_STATUS(0));
    QCOMPARE(int(m_emu->bitMode("QENB9KIT")), 0x20);
    QCOMPARE(ftdi->Close(), FT_STATUS(0));

    // The master is listed before the open, so the open below follows a listing.
    ftdi->getDevices();
    m_emu->clearLogs();
    QCOMPARE(ftdi->OpenEx(master, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(0));
    QCOMPARE(ftdi->Close(), FT_STATUS(0));
    // Even with the master already listed, the open names its product (37312 is 0x91C0) first.
    const std::vector<std::string> known{"FT_SetVIDPID 1027 37312", "FT_OpenEx QX1MASTER 1", "FT_Close"};
    QCOMPARE(m_emu->calls(), known);
    QCOMPARE(m_emu->openHandleCount(), 0);
}

void tst_FtdiDriver::secondOpenReplacesHandle()
{
    m_emu->addDevice("FT1A");
    m_emu->addDevice("FT2A");
    FTDI *ftdi = FTDI::Instance();
    char first[] = "FT1A";
    char second[] = "FT2A";
    QCOMPARE(ftdi->OpenEx(first, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(0));
    QCOMPARE(ftdi->OpenEx(second, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(0));
    QCOMPARE(ftdi->Close(), FT_STATUS(0));
    // The first device stays open, with no handle left to close it.
    QCOMPARE(m_emu->openHandleCount(), 1);
    // The first device is still held open by the driver, so opening it again fails.
    QCOMPARE(ftdi->OpenEx(first, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(ftd2xxemu::DeviceNotOpened));
    // Drops the device left open so it does not carry into the next test.
    m_emu->reset();
}

void tst_FtdiDriver::perDeviceWrappers()
{
    m_emu->addDevice("FT5A");
    FTDI *ftdi = FTDI::Instance();
    char serial[] = "FT5A";
    QCOMPARE(ftdi->OpenEx(serial, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(0));
    QCOMPARE(ftdi->ResetDevice(), FT_STATUS(0));
    QCOMPARE(ftdi->SetBitMode(0x6B, 0x02), FT_STATUS(0));
    QCOMPARE(ftdi->SetTimeouts(4000, 3000), FT_STATUS(0));
    QCOMPARE(m_emu->readTimeout("FT5A"), 4000ul);
    QCOMPARE(m_emu->writeTimeout("FT5A"), 3000ul);

    // Lines to 0x28, then read them back: one byte waits in the queue.
    unsigned char command[] = {0x80, 0x28, 0x6B, 0x81};
    // A marker value, so the test sees that the wrapper wrote the count.
    unsigned long sent = 0xDEADBEEFDEADBEEFul;
    QCOMPARE(ftdi->Write(command, sizeof command, &sent), FT_STATUS(0));
    QCOMPARE(sent, 4ul);
    QCOMPARE(int(m_emu->lines("FT5A")), 0x28);

    // ~0ul marks each output as unwritten until the call fills it in.
    unsigned long queued = ~0ul;
    QCOMPARE(ftdi->GetQueueStatus(&queued), FT_STATUS(0));
    QCOMPARE(queued, 1ul);
    unsigned long rx = ~0ul, tx = ~0ul, events = ~0ul;
    QCOMPARE(ftdi->GetStatus(&rx, &tx, &events), FT_STATUS(0));
    QCOMPARE(rx, 1ul);
    QCOMPARE(tx, 0ul);
    QCOMPARE(events, 0ul);

    unsigned char buffer[8] = {};
    unsigned long received = ~0ul;
    QCOMPARE(ftdi->Read(buffer, sizeof buffer, &received), FT_STATUS(0));
    QCOMPARE(received, 1ul);
    QCOMPARE(int(buffer[0]), 0x28);

    // Queues one more answer byte; Purge(3) then leaves the queue empty.
    QCOMPARE(ftdi->Write(command + 3, 1, &sent), FT_STATUS(0));
    QCOMPARE(ftdi->Purge(3), FT_STATUS(0));
    QCOMPARE(ftdi->GetQueueStatus(&queued), FT_STATUS(0));
    QCOMPARE(queued, 0ul);

    // A driver failure comes back unchanged.
    m_emu->failFunction("FT_Read", ftd2xxemu::IoError);
    // The driver's status comes back unchanged.
    QCOMPARE(ftdi->Read(buffer, 1, &received), FT_STATUS(ftd2xxemu::IoError));
    m_emu->failFunction("FT_Read", ftd2xxemu::Ok);

    // A device unplugged while open.
    m_emu->removeDevice("FT5A");
    // Calls on an unplugged device fail with IoError, but Close still releases the handle.
    QCOMPARE(ftdi->SetLatencyTimer(2), FT_STATUS(ftd2xxemu::IoError));
    QCOMPARE(ftdi->Close(), FT_STATUS(0));
    QCOMPARE(m_emu->openHandleCount(), 0);
}

void tst_FtdiDriver::comPortNumber()
{
    // The device's COM port is 17.
    m_emu->addDevice("FT9A", 17);
    FTDI *ftdi = FTDI::Instance();
    char serial[] = "FT9A";
    QCOMPARE(ftdi->OpenEx(serial, FTDI::FT_OPEN_BY_SERIAL_NUMBER), FT_STATUS(0));
    long port = -5;
    if (standIn() == "nocomport") {
        // The Linux driver has no such function: the missing-function status,
        // and nothing is written.
        QVERIFY(!m_emu->hasComPortFunction());
        // FT_INVALID_HANDLE is the wrapper's answer for a function it could not load, the same
        // status every wrapper gives in tst_FtdiWithoutDriver; port keeps its -5.
        QCOMPARE(ftdi->GetComPortNumber(&port), FT_STATUS(FTDI::FT_INVALID_HANDLE));
        QCOMPARE(port, -5l);
    } else {
        QVERIFY(m_emu->hasComPortFunction());
        QCOMPARE(ftdi->GetComPortNumber(&port), FT_STATUS(0));
        QCOMPARE(port, 17l);
    }
    QCOMPARE(ftdi->Close(), FT_STATUS(0));
}

// No driver library anywhere the wrapper looks.
class tst_FtdiWithoutDriver : public QObject
{
    Q_OBJECT

private slots:
    void instanceExists();
    void everyWrapperAnswersMissing();
    void managerMakesNoBoards();
};

void tst_FtdiWithoutDriver::instanceExists()
{
    // The "none" variant has no library beside the program.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so")));
    FTDI *ftdi = FTDI::Instance();
    QVERIFY(ftdi);
    // No entry points resolve; the count is -1, as when a listing fails.
    QCOMPARE(ftdi->resolvedEntryPoints(), 0);
    QCOMPARE(ftdi->getDeviceCount(), -1);
    QVERIFY(ftdi->getSerialNumbers().isEmpty());
}

void tst_FtdiWithoutDriver::everyWrapperAnswersMissing()
{
    FTDI *ftdi = FTDI::Instance();
    const FT_STATUS missing = FTDI::FT_INVALID_HANDLE;
    char serial[] = "FT12345A";
    // 42 marks every output so the test can tell that none was written.
    unsigned long count = 42, a = 42, b = 42, c = 42;
    long port = 42;
    unsigned char buffer[4] = {1, 2, 3, 4};

    QCOMPARE(ftdi->Open(nullptr), missing);
    QCOMPARE(ftdi->OpenEx(serial, FTDI::FT_OPEN_BY_SERIAL_NUMBER), missing);
    QCOMPARE(ftdi->ListDevices(&count, nullptr, FTDI::FT_LIST_NUMBER_ONLY), missing);
    QCOMPARE(ftdi->Close(), missing);
    QCOMPARE(ftdi->Read(buffer, 4, &a), missing);
    QCOMPARE(ftdi->Write(buffer, 4, &a), missing);
    QCOMPARE(ftdi->ResetDevice(), missing);
    QCOMPARE(ftdi->Purge(3), missing);
    QCOMPARE(ftdi->SetTimeouts(1, 1), missing);
    QCOMPARE(ftdi->GetQueueStatus(&a), missing);
    QCOMPARE(ftdi->SetLatencyTimer(1), missing);
    QCOMPARE(ftdi->SetBitMode(0x6B, 2), missing);
    QCOMPARE(ftdi->Rescan(), missing);
    QCOMPARE(ftdi->GetStatus(&a, &b, &c), missing);
    QCOMPARE(ftdi->GetComPortNumber(&port), missing);
    QCOMPARE(ftdi->SetVIDPID(0x0403, 0x91C0), missing);
    QCOMPARE(ftdi->CreateDeviceInfoList(&count), missing);
    QCOMPARE(ftdi->GetDeviceInfoDetail(0, &a, &b, &c, &count, serial, buffer, nullptr), missing);
    QVERIFY(ftdi->getDevices().isEmpty());
    // Nothing was touched.
    QCOMPARE(count, 42ul);
    QCOMPARE(a, 42ul);
    QCOMPARE(b, 42ul);
    QCOMPARE(c, 42ul);
    QCOMPARE(port, 42l);
    // QCOMPARE on char arrays compares the text, so the serial buffer is unchanged.
    QCOMPARE(serial, "FT12345A");
}

void tst_FtdiWithoutDriver::managerMakesNoBoards()
{
    // Clears stored boards so nothing from earlier counts.
    testbus::removeLibrarySettings();
    ConnectionManager *manager = ConnectionManager::Instance();
    // FTDI support is on, but with no driver the pass makes no boards and still emits updated().
    manager->setFTDISupport(true);
    testbus::ManagerRecorder recorder(manager);
    manager->update();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.updates, 1, 5000);
    QCOMPARE(manager->numberOfConnectedDevices(), 0);
    // Destroyed here, since no cleanup slot does it for this class.
    testbus::destroyManager(manager);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray variant = standIn();
    // Both driver variants run the same class; loadsFromProgramFolder and comPortNumber branch on
    // the variant.
    if (variant == "full" || variant == "nocomport") {
        tst_FtdiDriver test;
        return QTest::qExec(&test, argc, argv);
    }
    if (variant == "none") {
        tst_FtdiWithoutDriver test;
        return QTest::qExec(&test, argc, argv);
    }
    // An unknown or unset variable fails the run with status 1.
    qWarning("CORVO_FTD2XX_STAND_IN must be full, nocomport or none");
    return 1;
}

#include "tst_ftdi.moc"
