/*
 * Checks which Connectable kind BoardFactory::newConnectable builds for an emulated USB device.
 * The outcome depends on the device's vendor and product ids, on whether libusb can open it, and
 * on the static creatable-kinds mask BoardFactory::boardTypes. Each row plugs one device into the
 * emulated bus, turns it into a Connection through ConnectionFactory, sets the mask and asks the
 * factory for a board. Because boardTypes is static, init and cleanup both put it back to 0xFFFF,
 * so no row or test inherits another's mask.
 */
#include "emulatedbus.h"

#include "boardfactory.h"
#include "connectionfactory.h"
#include "usbconnection.h"
#include "usbids.h"

#include <QtTest>

#include <memory>

using namespace testbus;

class tst_BoardFactory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void creatableKinds_data();
    void creatableKinds();
    void noTransportNoBoard();
    void setCreatableBoardsReplacesMask();
};

void tst_BoardFactory::init()
{
    // A fresh emulated bus for each test, so device ids and open-failure settings from an earlier
    // row do not carry over.
    usbemu::reset();
    BoardFactory::boardTypes = 0xFFFF;
}

void tst_BoardFactory::cleanup()
{
    // Restored after each test as well, so a row that fails and returns early still leaves every
    // kind creatable.
    BoardFactory::boardTypes = 0xFFFF;
}

void tst_BoardFactory::creatableKinds_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("openFails");
    // expectedKind is a Connectable::TypeConnected value compared as an int; 0 means
    // newConnectable must return null.
    QTest::addColumn<int>("expectedKind");   // 0: no board

    const int all = 0xFFFF;
    const int avrOnly = Connectable::TypeConnectedAVRBootloader;
    // noFtdi clears only the FTDI programmer bit; the QenB9 row uses it to show that the cable's
    // creation follows its own bit, not the FTDI one.
    const int noFtdi = all & ~Connectable::TypeConnectedFTDIBoard;

    QTest::newRow("motherboard") << UsbIds::MakerVendorID << UsbIds::MotherBoardProductID
                                 << all << false << int(Connectable::TypeConnectedMotherBoard);
    QTest::newRow("motherboard, bit clear") << UsbIds::MakerVendorID << UsbIds::MotherBoardProductID
                                            << (all & ~Connectable::TypeConnectedMotherBoard) << false << 0;
    // While the GUI program updates firmware it allows the AVR bootloader only.
    QTest::newRow("motherboard, avr only") << UsbIds::MakerVendorID << UsbIds::MotherBoardProductID
                                           << avrOnly << false << 0;
    QTest::newRow("avr bootloader, avr only") << UsbIds::AtmelVendorID << UsbIds::AVRBootloaderProductID
                                              << avrOnly << false << int(Connectable::TypeConnectedAVRBootloader);
    QTest::newRow("avr bootloader, bit clear") << UsbIds::AtmelVendorID << UsbIds::AVRBootloaderProductID
                                               << (all & ~avrOnly) << false << 0;
    QTest::newRow("demo board") << UsbIds::MakerVendorID << UsbIds::UsbDemoBoardProductID
                                << all << false << int(Connectable::TypeConnectedUsbDemoBoard);
    QTest::newRow("demo board, bit clear") << UsbIds::MakerVendorID << UsbIds::UsbDemoBoardProductID
                                           << (all & ~Connectable::TypeConnectedUsbDemoBoard) << false << 0;
    QTest::newRow("usb bootloader") << UsbIds::MakerVendorID << UsbIds::BootloaderBoardProductID
                                    << all << false << int(Connectable::TypeConnectedBootloaderBoard);
    QTest::newRow("ftdi programmer") << UsbIds::FtdiVendorID << UsbIds::FTDIBoardProductID
                                     << all << false << int(Connectable::TypeConnectedFTDIBoard);
    QTest::newRow("ftdi programmer 6010") << UsbIds::FtdiVendorID << UsbIds::FTDIBoardAltProductID
                                          << all << false << int(Connectable::TypeConnectedFTDIBoard);
    QTest::newRow("usb bootloader, avr only") << UsbIds::MakerVendorID << UsbIds::BootloaderBoardProductID
                                              << avrOnly << false << 0;
    QTest::newRow("ftdi programmer, bit clear") << UsbIds::FtdiVendorID << UsbIds::FTDIBoardProductID
                                                << noFtdi << false << 0;
    QTest::newRow("ftdi programmer 6010, bit clear") << UsbIds::FtdiVendorID << UsbIds::FTDIBoardAltProductID
                                                     << noFtdi << false << 0;
    // libusb cannot open the kit cable, yet it is a board.
    QTest::newRow("qenb9 cable, libusb fails") << UsbIds::FtdiVendorID << UsbIds::QenB9BoardProductID
                                               << noFtdi << true << int(Connectable::TypeConnectedQenB9Board);
    QTest::newRow("qenb9 cable, bit clear") << UsbIds::FtdiVendorID << UsbIds::QenB9BoardProductID
                                            << (all & ~Connectable::TypeConnectedQenB9Board) << false << 0;
    // The probe ids get no board even with every bit set: no kind matches them.
    QTest::newRow("j-link probe") << UsbIds::SeggerVendorID << UsbIds::JLinkProductID << all << false << 0;
    QTest::newRow("j-link probe 0105") << UsbIds::SeggerVendorID << UsbIds::JLinkAltProductID << all << false << 0;
    // Vendor and product must both match: a known product under another vendor, or an unknown
    // product under the maker's vendor, yields no board.
    QTest::newRow("maker, unknown product") << UsbIds::MakerVendorID << 0x0042 << all << false << 0;
    QTest::newRow("demo product, other vendor") << 0x1234 << UsbIds::UsbDemoBoardProductID << all << false << 0;
    // With an empty mask nothing is built, even for ids that match a kind.
    QTest::newRow("nothing creatable") << UsbIds::MakerVendorID << UsbIds::UsbDemoBoardProductID
                                       << 0 << false << 0;
}

void tst_BoardFactory::creatableKinds()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(int, mask);
    QFETCH(bool, openFails);
    QFETCH(int, expectedKind);

    const int id = usbemu::addDevice(spec(vendor, product, "SER"));
    // openFails makes libusb's open of this device fail; the connection must still report itself
    // open, which the QenB9 row relies on.
    usbemu::setOpenFails(id, openFails);
    DeviceLookup lookup;
    Connection *connection = ConnectionFactory::getConnection(lookup.find(id));
    QVERIFY(connection);
    QVERIFY(connection->isOpen());

    // Set after the connection exists, so only newConnectable is governed by the mask.
    BoardFactory::setCreatableBoards(QFlags<Connectable::TypeConnected>(QFlag(mask)));
    std::unique_ptr<Connectable> board(BoardFactory::newConnectable(connection));
    if (!expectedKind) {
        QVERIFY(!board);
        // No board was made around the connection, so the test deletes it itself.
        delete connection;
        return;
    }
    QVERIFY(board);
    QCOMPARE(int(board->getTypeConnected()), expectedKind);
    // The board keeps the very Connection it was given and has no QObject parent, so the caller of
    // the factory owns it.
    QCOMPARE(board->getConnection(), connection);
    QVERIFY(!board->parent());
}

void tst_BoardFactory::noTransportNoBoard()
{
    // A null transport yields no board rather than a board without a connection.
    QVERIFY(!BoardFactory::newConnectable(nullptr));
}

void tst_BoardFactory::setCreatableBoardsReplacesMask()
{
    // Replaces rather than adds: after init's 0xFFFF the mask becomes just that one flag's bit,
    // 0x04, and the next call puts 0xFFFF back the same way.
    BoardFactory::setCreatableBoards(Connectable::TypeConnectedAVRBootloader);
    QCOMPARE(BoardFactory::boardTypes, 0x04);
    BoardFactory::setCreatableBoards(QFlags<Connectable::TypeConnected>(QFlag(0xFFFF)));
    QCOMPARE(BoardFactory::boardTypes, 0xFFFF);
}

QTEST_GUILESS_MAIN(tst_BoardFactory)
#include "tst_boardfactory.moc"
