/*
 * Tests the AVR bootloader, USB demo board and QenB9 board over an emulated USB bus whose devices
 * log their transfers, take queued IN answers and can be made to fail. init() resets the bus and
 * builds a fresh DeviceLookup for each test, and makeDemoBoard adds a demo device and wraps it in
 * a USBConnection and a board. The checks cover handle release, the shared provisional id counter,
 * thread shutdown, the demo board's id requests, message framing, and the QenB9 serial and name.
 */
#include "emulatedbus.h"

#include "avrbootloader.h"
#include "connectionfactory.h"
#include "qenb9board.h"
#include "usbconnection.h"
#include "usbdemoboard.h"
#include "usbids.h"

#include <QtTest>

#include <memory>

using namespace testbus;

class tst_SmallBoards : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase() { m_lookup.reset(); }
    void avrBootloaderGivesHandleBack();
    void provisionalIdsCount();
    void threadsEndAtOnce();
    void demoBoardIdCached();
    void demoBoardIdWithoutAnswer();
    void demoBoardIdAsked();
    void sendMessages_data();
    void sendMessages();
    void sendFailsWhenNothingSent();
    void receiveMessage_data();
    void receiveMessage();
    void qenb9Board_data();
    void qenb9Board();

private:
    std::unique_ptr<UsbDemoBoard> makeDemoBoard(int *deviceId);
    std::unique_ptr<DeviceLookup> m_lookup;
};

void tst_SmallBoards::init()
{
    usbemu::reset();
    m_lookup.reset();
    m_lookup = std::make_unique<DeviceLookup>();
}

// The device id is passed back through the pointer so the caller can read that device's transfer
// log; the test itself never deletes the connection created here.
std::unique_ptr<UsbDemoBoard> tst_SmallBoards::makeDemoBoard(int *deviceId)
{
    *deviceId = usbemu::addDevice(spec(UsbIds::MakerVendorID, UsbIds::UsbDemoBoardProductID, "DEMO"));
    auto *connection = new USBConnection(m_lookup->find(*deviceId));
    return std::make_unique<UsbDemoBoard>(connection);
}

void tst_SmallBoards::avrBootloaderGivesHandleBack()
{
    const int id = usbemu::addDevice(spec(UsbIds::AtmelVendorID, UsbIds::AVRBootloaderProductID));
    auto *connection = new USBConnection(m_lookup->find(id));
    // Creating the USBConnection opens one handle on the device.
    QCOMPARE(usbemu::openHandleCount(), 1);
    // Constructing the bootloader board closes its connection, so the count of open handles drops
    // to 0.
    AVRBootloader board(connection);
    QCOMPARE(usbemu::openHandleCount(), 0);
    QVERIFY(!connection->isOpen());
    QCOMPARE(board.getTypeConnected(), Connectable::TypeConnectedAVRBootloader);
    QCOMPARE(board.getBoardName(), QStringLiteral("AVR Bootloader"));
    // hasConnectionInfo still matches with the connection closed.
    QVERIFY(AVRBootloader::hasConnectionInfo(connection));
}

void tst_SmallBoards::provisionalIdsCount()
{
    // The counter is a char, so it is read as uchar; the next two boards must take next and next +
    // 1.
    const uchar next = uchar(Connectable::nextFreeBoardID);
    AVRBootloader avr(nullptr);
    UsbDemoBoard demo(nullptr);
    QenB9Board b9(nullptr);
    QCOMPARE(avr.getBoardID(), next);
    QCOMPARE(demo.getBoardID(), uchar(next + 1));
    // The QenB9 board takes no provisional id.
    QCOMPARE(int(b9.getBoardID()), 255);
    // The counter moved by two, one step for each board that took an id.
    QCOMPARE(uchar(Connectable::nextFreeBoardID), uchar(next + 2));
}

void tst_SmallBoards::threadsEndAtOnce()
{
    AVRBootloader avr(nullptr);
    UsbDemoBoard demo(nullptr);
    QenB9Board b9(nullptr);
    for (Connectable *board : {static_cast<Connectable *>(&avr), static_cast<Connectable *>(&demo),
                               static_cast<Connectable *>(&b9)}) {
        // Each thread must end within 5 s of start() on its own, before stop(); the stop() that
        // follows must not hang.
        board->start();
        QVERIFY(board->wait(5000));
        board->stop();
    }
}

void tst_SmallBoards::demoBoardIdCached()
{
    int id = 0;
    auto board = makeDemoBoard(&id);
    QCOMPARE(board->getBoardName(), QStringLiteral("USB Demoboard"));
    QCOMPARE(board->getTypeConnected(), Connectable::TypeConnectedUsbDemoBoard);

    // Setting the id sends one command, 06 followed by the id, and keeps the id, so reading it
    // back sends nothing and the log holds one transfer.
    QVERIFY(board->set_new_board_id(5));
    QCOMPARE(int(board->get_current_board_id()), 5);
    const auto log = usbemu::transfers(id);
    QCOMPARE(int(log.size()), 1);
    QCOMPARE(toByteArray(log[0].data), QByteArray::fromHex("0605"));
}

void tst_SmallBoards::demoBoardIdWithoutAnswer()
{
    int id = 0;
    auto board = makeDemoBoard(&id);
    {
        // Captures the error output the unanswered reads print, keeping it off the test log.
        StderrCapture quiet;
        // With nothing queued the request gets no answer and 255 comes back; the failure is not
        // cached, so the second call asks again.
        QCOMPARE(int(board->get_current_board_id()), 255);
        QCOMPARE(int(board->get_current_board_id()), 255);
    }
    // Each call asked again: two requests, two reads.
    int requests = 0;
    for (const usbemu::Transfer &t : usbemu::transfers(id)) {
        // Requests go to endpoint 0x02, and each one is the single command byte 07.
        if (t.endpoint == 0x02) {
            QCOMPARE(toByteArray(t.data), QByteArray("\x07"));
            ++requests;
        }
    }
    QCOMPARE(requests, 2);
}

void tst_SmallBoards::demoBoardIdAsked()
{
    int id = 0;
    auto board = makeDemoBoard(&id);
    // The board takes the id from the first byte of the queued answer.
    usbemu::device(id)->queueIn(bytes(QByteArray::fromHex("2a00")));
    QCOMPARE(int(board->get_current_board_id()), 0x2a);
    QCOMPARE(int(board->get_current_board_id()), 0x2a);
    // The second call is served from the cache, so the log still holds one request and one answer.
    QCOMPARE(int(usbemu::transfers(id).size()), 2);   // one request, one answer
}

void tst_SmallBoards::sendMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // A message is the command byte followed by the text's bytes with no terminator; empty text
    // sends the command byte alone.
    QTest::newRow("text") << "hi" << QByteArray("\x09hi");
    QTest::newRow("empty text") << QString() << QByteArray("\x09");
}

void tst_SmallBoards::sendMessages()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    int id = 0;
    auto board = makeDemoBoard(&id);
    QVERIFY(board->sendMsgToU3p(text, usb_cmd_t(9)));
    // A byte message is the command followed by that byte: 03 a5.
    QVERIFY(board->sendByteToU3p(0xA5, usb_cmd_t(3)));
    const auto log = usbemu::transfers(id);
    QCOMPARE(int(log.size()), 2);
    QCOMPARE(toByteArray(log[0].data), expected);
    QCOMPARE(toByteArray(log[1].data), QByteArray::fromHex("03a5"));
}

void tst_SmallBoards::sendFailsWhenNothingSent()
{
    int id = 0;
    auto board = makeDemoBoard(&id);
    // From here on every transfer on this device fails with a pipe error.
    usbemu::setTransferError(id, LIBUSB_ERROR_PIPE);
    StderrCapture quiet;
    QVERIFY(!board->sendMsgToU3p("x", USB_CMD_GET_BOARD_ID));
    QVERIFY(!board->set_new_board_id(7));
    // A failed receive yields 255.
    QCOMPARE(int(board->receiveIntFromU3p()), 255);
    // The id is kept even though the board did not hear it.
    QCOMPARE(int(board->get_current_board_id()), 7);
}

void tst_SmallBoards::receiveMessage_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("text");

    // An answer is cut at its first zero byte and read as Latin-1; one without a zero byte is
    // taken whole.
    QTest::newRow("up to zero byte") << QByteArray::fromHex("41420043") << true << "AB";
    QTest::newRow("no zero byte") << QByteArray("hello") << true << "hello";
    QTest::newRow("latin-1") << QByteArray("\xe9t\xe9") << true << QString::fromLatin1("\xe9t\xe9");
    // An empty row stands for no answer: a timeout is forced, the call must return false and the
    // string must stay as it was.
    QTest::newRow("nothing") << QByteArray() << false << "untouched";
}

void tst_SmallBoards::receiveMessage()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, result);
    QFETCH(QString, text);
    int id = 0;
    auto board = makeDemoBoard(&id);
    if (!answer.isEmpty())
        usbemu::device(id)->queueIn(bytes(answer));
    else
        usbemu::setTransferError(id, LIBUSB_ERROR_TIMEOUT);
    QString received = QStringLiteral("untouched");
    StderrCapture quiet;
    QCOMPARE(board->receiveMsgFromU3p(&received), result);
    QCOMPARE(received, text);
    const auto log = usbemu::transfers(id);
    QCOMPARE(int(log.size()), 1);
    // Each receive asks for 32 bytes in a single transfer, whatever the length of the answer.
    QCOMPARE(log[0].requestedLength, 32);
}

void tst_SmallBoards::qenb9Board_data()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("serial") << "FT91C1XY";
    QTest::newRow("no serial") << QString();
}

void tst_SmallBoards::qenb9Board()
{
    QFETCH(QString, serial);
    const int id = usbemu::addDevice(
        spec(UsbIds::FtdiVendorID, UsbIds::QenB9BoardProductID, serial.toStdString()));
    // The transport is chosen by the factory from the device ids, as it would be for a real
    // device.
    Connection *connection = ConnectionFactory::getConnection(m_lookup->find(id));
    // On construction the board logs the device's vendor and product ids in four-digit hex; the
    // test requires that line.
    QTest::ignoreMessage(QtDebugMsg, "\"B9 VID: 0403 PID 91c1\"");
    QenB9Board board(connection);
    QCOMPARE(board.getBoardSerialNumber(), serial.toLatin1());
    QCOMPARE(board.getBoardName(), QStringLiteral("QenB9"));
    QCOMPARE(board.getTypeConnected(), Connectable::TypeConnectedQenB9Board);
    QVERIFY(QenB9Board::hasConnectionInfo(connection));
}

QTEST_GUILESS_MAIN(tst_SmallBoards)
#include "tst_smallboards.moc"
