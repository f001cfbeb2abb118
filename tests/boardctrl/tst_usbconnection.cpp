/*
 * Tests the transports: the base Connection, USBConnection over an emulated libusb bus, the
 * factory choosing between USBConnection and FTDIConnection, and the exact-length read the base
 * class builds on read(char *, int). The emulator counts open handles, logs each transfer with its
 * endpoint and requested length, and can fail opens or transfers on request. That lets the tests
 * check when handles are taken and released, which endpoints carry reads and writes, and the error
 * lines written to stderr. Each test resets the emulator and checks that the emulated bus is in
 * use.
 */
#include "emulatedbus.h"

#include "connectionfactory.h"
#include "ftdiconnection.h"
#include "usbconnection.h"
#include "usbids.h"

#include <QtTest>

#include <memory>

using namespace testbus;

// A transport that answers read() from a fixed byte string, for the
// exact-length read of the base class.
class CannedConnection : public Connection
{
public:
    // Each call copies up to length bytes from the start of the same answer; nothing is consumed
    // between calls.
    explicit CannedConnection(const QByteArray &answer) : m_answer(answer) {}
    int read(char *buffer, int length) override
    {
        const int n = qMin(length, m_answer.size());
        memcpy(buffer, m_answer.constData(), size_t(n));
        return n;
    }
    using Connection::read;

private:
    QByteArray m_answer;
};

class tst_USBConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void baseTransport();
    void readExactLength_data();
    void readExactLength();
    void opensOnConstruction();
    void openFailure();
    void transfersUseTheEndpoints();
    void readErrorLine();
    void writeErrorLine();
    void closedTransportRefusesTransfers();
    void serialNumber_data();
    void serialNumber();
    void factoryPicksTransport_data();
    void factoryPicksTransport();
    void ftdiConnectionIsOpenWithoutLibusb();
};

void tst_USBConnection::init()
{
    usbemu::reset();
    QVERIFY(usbemu::isEmulator());
}

void tst_USBConnection::baseTransport()
{
    // A plain Connection has no transport: reads and writes give -1, the serial is one zero byte
    // and the address -1, yet open and close succeed and switch isOpen.
    Connection connection;
    QCOMPARE(connection.getConnectionType(), QenM5Ctrl::NoConnection);
    QVERIFY(!connection.isOpen());
    QCOMPARE(connection.write("ab", 2), -1);
    QCOMPARE(connection.write(QByteArray("ab")), -1);
    char buffer[4];
    QCOMPARE(connection.read(buffer, 4), -1);
    QVERIFY(connection.read(4).isEmpty());
    QCOMPARE(connection.getSerialNumber(), QByteArray(1, '\0'));
    QCOMPARE(connection.getDeviceAddress(), -1);
    QVERIFY(connection.open());
    QVERIFY(connection.isOpen());
    QVERIFY(connection.closeConnection());
    QVERIFY(!connection.isOpen());
}

void tst_USBConnection::readExactLength_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QByteArray>("expected");

    // The zero bytes inside the answer are kept, so the read goes by length and does not stop at a
    // zero byte as a C string would.
    const QByteArray withZeros = QByteArray::fromHex("12003400");
    QTest::newRow("zero bytes kept") << withZeros << 4 << withZeros;
    // A short answer gives nothing rather than the three bytes that arrived: the read is all or
    // nothing.
    QTest::newRow("short answer") << QByteArray::fromHex("120034") << 4 << QByteArray();
    QTest::newRow("nothing") << QByteArray() << 3 << QByteArray();
    // A zero or negative length also yields an empty array.
    QTest::newRow("zero length") << withZeros << 0 << QByteArray();
    QTest::newRow("negative length") << withZeros << -1 << QByteArray();
}

void tst_USBConnection::readExactLength()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, wanted);
    QFETCH(QByteArray, expected);

    CannedConnection canned(answer);
    QCOMPARE(canned.read(wanted), expected);

    // The same over USB: one bulk IN transfer.
    const int id = usbemu::addDevice(spec(UsbIds::MakerVendorID, UsbIds::UsbDemoBoardProductID));
    // An empty answer queues nothing, so the USB read receives no data.
    if (!answer.isEmpty())
        usbemu::device(id)->queueIn(bytes(answer));
    DeviceLookup lookup;
    USBConnection usb(lookup.find(id));
    {
        // USB failures print to stderr; the capture keeps the rows that read nothing from
        // cluttering the log.
        StderrCapture quiet;
        QCOMPARE(usb.read(wanted), expected);
    }
}

void tst_USBConnection::opensOnConstruction()
{
    usbemu::DeviceSpec s = spec(UsbIds::MakerVendorID, UsbIds::MotherBoardProductID, "M5-0001");
    // The bus number and address are set to values that defaults would not give, so the getters
    // are seen to read them from the device.
    s.busNumber = 3;
    s.deviceAddress = 17;
    const int id = usbemu::addDevice(s);
    DeviceLookup lookup;
    {
        USBConnection usb(lookup.find(id));
        QVERIFY(usb.isOpen());
        QCOMPARE(usb.getConnectionType(), QenM5Ctrl::USBConnection);
        QCOMPARE(usb.getVendorID(), UsbIds::MakerVendorID);
        QCOMPARE(usb.getProductID(), UsbIds::MotherBoardProductID);
        QCOMPARE(usb.getBusNumber(), 3);
        QCOMPARE(usb.getDeviceAddress(), 17);
        QCOMPARE(usbemu::openHandleCount(), 1);

        usb.close();
        QVERIFY(!usb.isOpen());
        QCOMPARE(usbemu::openHandleCount(), 0);
        // Closing keeps the type: it says how the transport was opened.
        QCOMPARE(usb.getConnectionType(), QenM5Ctrl::USBConnection);
        // Reopening takes a new handle, while a second open() on an open transport must not take
        // another, so the count stays at 1.
        QVERIFY(usb.open());
        QCOMPARE(usbemu::openHandleCount(), 1);
        // Opening again keeps the one handle.
        QVERIFY(usb.open());
        QVERIFY(usb.isOpen());
        QCOMPARE(usbemu::openHandleCount(), 1);
    }
    // Leaving the scope destroys the connection, which releases its handle.
    QCOMPARE(usbemu::openHandleCount(), 0);
}

void tst_USBConnection::openFailure()
{
    const int id = usbemu::addDevice(spec(UsbIds::MakerVendorID, UsbIds::MotherBoardProductID, "X"));
    // With the open forced to fail, construction leaves the transport closed and its type
    // NoConnection.
    usbemu::setOpenFails(id, true);
    DeviceLookup lookup;
    USBConnection usb(lookup.find(id));
    QVERIFY(!usb.isOpen());
    QCOMPARE(usb.getConnectionType(), QenM5Ctrl::NoConnection);
    // The ids are read all the same.
    QCOMPARE(usb.getProductID(), UsbIds::MotherBoardProductID);
    // The serial needs an open handle, so it is empty here, just as it is after close() in
    // serialNumber.
    QVERIFY(usb.getSerialNumber().isEmpty());
    QCOMPARE(usbemu::openHandleCount(), 0);
}

void tst_USBConnection::transfersUseTheEndpoints()
{
    const int id = usbemu::addDevice(spec(UsbIds::MakerVendorID, UsbIds::MotherBoardProductID));
    usbemu::device(id)->queueIn(bytes(QByteArray::fromHex("0102")));
    DeviceLookup lookup;
    USBConnection usb(lookup.find(id));

    // Writes go to endpoint 0x02 by default and reads to 0x81; the read asks for the buffer's full
    // 8 bytes and returns the 2 that came.
    QCOMPARE(usb.write(QByteArray::fromHex("0307")), 2);
    char buffer[8];
    QCOMPARE(usb.read(buffer, 8), 2);
    QCOMPARE(QByteArray(buffer, 2), QByteArray::fromHex("0102"));

    // setWriteEndpoint moves the later writes, and the log shows 0x01 on the third transfer.
    usb.setWriteEndpoint(0x01);
    QCOMPARE(usb.write("\x09", 1), 1);

    const std::vector<usbemu::Transfer> log = usbemu::transfers(id);
    QCOMPARE(int(log.size()), 3);
    QCOMPARE(int(log[0].endpoint), 0x02);
    QCOMPARE(toByteArray(log[0].data), QByteArray::fromHex("0307"));
    QCOMPARE(int(log[1].endpoint), 0x81);
    QCOMPARE(log[1].requestedLength, 8);
    QCOMPARE(int(log[2].endpoint), 0x01);
}

void tst_USBConnection::readErrorLine()
{
    const int id = usbemu::addDevice(spec(UsbIds::MakerVendorID, UsbIds::MotherBoardProductID));
    usbemu::setTransferError(id, LIBUSB_ERROR_TIMEOUT);
    DeviceLookup lookup;
    USBConnection usb(lookup.find(id));

    char buffer[3];
    int result = -1;
    StderrCapture capture;
    result = usb.read(buffer, 3);
    const QByteArray output = capture.finish();

    // A failed transfer returns 0 rather than the base class's -1, and prints the libusb code, its
    // text, and the actual and wanted lengths.
    QCOMPARE(result, 0);
    const QByteArray expected = QByteArray("Read error: -7 (")
            + libusb_strerror(LIBUSB_ERROR_TIMEOUT) + ") Actual length: 0 Wanted length 3\n";
    QCOMPARE(output, expected);
}

void tst_USBConnection::writeErrorLine()
{
    const int id = usbemu::addDevice(spec(UsbIds::MakerVendorID, UsbIds::MotherBoardProductID));
    DeviceLookup lookup;
    USBConnection usb(lookup.find(id));
    // Removing the device after it was opened makes the next write fail with no-device, code -4.
    usbemu::removeDevice(id);

    StderrCapture capture;
    const int result = usb.write("\x01\x02\x03\x04\x05", 5);
    const QByteArray output = capture.finish();

    QCOMPARE(result, 0);
    const QByteArray expected = QByteArray("Write error: -4 (")
            + libusb_strerror(LIBUSB_ERROR_NO_DEVICE) + ") Actual length: 0 Wanted length 5\n";
    QCOMPARE(output, expected);
}

void tst_USBConnection::closedTransportRefusesTransfers()
{
    const int id = usbemu::addDevice(spec(UsbIds::MakerVendorID, UsbIds::MotherBoardProductID));
    DeviceLookup lookup;
    USBConnection usb(lookup.find(id));
    usb.close();
    // Clearing the log first means any entry in it must come from the calls below.
    usbemu::clearTransfers();

    StderrCapture capture;
    QCOMPARE(usb.write("\x01", 1), 0);
    QVERIFY(usb.read(2).isEmpty());
    const QByteArray output = capture.finish();
    QVERIFY(usbemu::transfers(id).empty());
    // After close() no transfer reaches the device, but both calls still print their error lines,
    // the write's first.
    QVERIFY(output.startsWith("Write error: "));
    QVERIFY(output.contains("\nRead error: "));
}

void tst_USBConnection::serialNumber_data()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("serial") << "QM5-00042";
    QTest::newRow("none") << QString();
}

void tst_USBConnection::serialNumber()
{
    QFETCH(QString, serial);
    const int id = usbemu::addDevice(
        spec(UsbIds::MakerVendorID, UsbIds::MotherBoardProductID, serial.toStdString()));
    DeviceLookup lookup;
    USBConnection usb(lookup.find(id));
    QCOMPARE(usb.getSerialNumber(), serial.toLatin1());
    usb.close();
    // After close() the serial comes back empty even for a device that has one.
    QVERIFY(usb.getSerialNumber().isEmpty());
}

void tst_USBConnection::factoryPicksTransport_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("ftdi");

    // Only the FTDI vendor with the QenB9 product gives an FTDIConnection; every row casts to
    // USBConnection, FTDIConnection included.
    QTest::newRow("qenb9 cable") << UsbIds::FtdiVendorID << UsbIds::QenB9BoardProductID << true;
    QTest::newRow("ftdi programmer") << UsbIds::FtdiVendorID << UsbIds::FTDIBoardProductID << false;
    QTest::newRow("motherboard") << UsbIds::MakerVendorID << UsbIds::MotherBoardProductID << false;
    // The product id alone is not enough: another vendor gets a plain USBConnection.
    QTest::newRow("other vendor, same product") << 0x1234 << UsbIds::QenB9BoardProductID << false;
}

void tst_USBConnection::factoryPicksTransport()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, ftdi);

    const int id = usbemu::addDevice(spec(vendor, product));
    DeviceLookup lookup;
    std::unique_ptr<Connection> connection(ConnectionFactory::getConnection(lookup.find(id)));
    QVERIFY(qobject_cast<USBConnection *>(connection.get()));
    QCOMPARE(qobject_cast<FTDIConnection *>(connection.get()) != nullptr, ftdi);
    QCOMPARE(connection->getVendorID(), vendor);
    QCOMPARE(connection->getProductID(), product);
}

void tst_USBConnection::ftdiConnectionIsOpenWithoutLibusb()
{
    const int id = usbemu::addDevice(spec(UsbIds::FtdiVendorID, UsbIds::QenB9BoardProductID, "B9"));
    // Even though the libusb open fails, the FTDIConnection reports itself open, while its type
    // stays NoConnection and its serial stays empty.
    usbemu::setOpenFails(id, true);
    DeviceLookup lookup;
    FTDIConnection connection(lookup.find(id));
    QVERIFY(connection.isOpen());
    QCOMPARE(connection.getConnectionType(), QenM5Ctrl::NoConnection);
    QVERIFY(connection.getSerialNumber().isEmpty());
    connection.close();
    QVERIFY(connection.open());
    QVERIFY(connection.isOpen());
}

QTEST_GUILESS_MAIN(tst_USBConnection)
#include "tst_usbconnection.moc"
