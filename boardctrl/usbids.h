#pragma once

// USB vendor and product ids of every device the board library recognises.
// The board factory, the board classes and the emulated devices of the tests
// all take their ids from here.
//
// The maker's vendor id is shared by the QenM5 motherboard, the chip's USB
// bootloader and the USB demo board. 0x7C3A lies outside the range the USB-IF
// has handed out so far and is not listed for any known vendor.

namespace UsbIds {

constexpr int MakerVendorID = 0x7C3A;
constexpr int MotherBoardProductID = 0x001A;
constexpr int BootloaderBoardProductID = 0x0101;
constexpr int UsbDemoBoardProductID = 0x001D;

// The motherboard's AVR controller in its USB DFU bootloader.
constexpr int AtmelVendorID = 0x03EB;
constexpr int AVRBootloaderProductID = 0x2FFB;

// FTDI-based boards: the SPI flash programmer and the QenB9 kit cable.
constexpr int FtdiVendorID = 0x0403;
constexpr int FTDIBoardProductID = 0x91C0;
constexpr int FTDIBoardAltProductID = 0x6010;
constexpr int QenB9BoardProductID = 0x91C1;
// Every FTDI product above. The Linux D2XX driver lists and opens products
// outside its own few only once they are named to it, one at a time.
constexpr int FtdiProductIDs[] = {FTDIBoardProductID, FTDIBoardAltProductID, QenB9BoardProductID};

// Segger J-Link probes. They become boards through the J-Link library, never
// through the board factory.
constexpr int SeggerVendorID = 0x1366;
constexpr int JLinkProductID = 0x0101;
constexpr int JLinkAltProductID = 0x0105;

} // namespace UsbIds
