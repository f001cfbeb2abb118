#pragma once

// Emulated devices for a child process.
//
// Loaded with LD_PRELOAD into a program that runs on the emulated libusb,
// this library reads the file named by CORVO_USBEMU_SCENARIO before the
// program's main() and plugs in the devices it describes. When the program
// exits, it writes what the devices saw to the file named by
// CORVO_USBEMU_REPORT. Without the variables it does nothing.
//
// Scenario file: one statement per line; "#" starts a comment; numbers are
// decimal or 0x-hexadecimal; <bytes> is a run of hexadecimal digit pairs
// ("12AB34"). A "motherboard" line starts a QenM5 motherboard; the lines
// after it, up to the next device, configure that board.
//
//   motherboard <serial>                 the maker's motherboard (0x001A)
//     ids <motherboard> <module> <extension>     answer of command 0x03
//     voltage <decivolts>                        target supply before the run
//     uniqueserial <text>                        answer of command 0x3E
//     unplug <transfers>                         the board leaves the bus after
//                                                that many transfers (counted
//                                                from its arrival)
//     after <commands> unplug <serial>           the board <serial> leaves the
//                                                bus once this board has
//                                                received that many commands
//     fault <command> noanswer [<after> [<times>]]   the command's answers stop
//                                                (for that many answers only)
//     fault <command> short <length> [<after>]   ... or come short
//     fault <command> late <ms> [<after> [<times>]]  ... or come that late
//     chip <connector> configure <flash size> <infopage size> <page size>
//     chip <connector> flash <address> <bytes>
//     chip <connector> infopage <address> <bytes>
//     chip <connector> fail <address> read|write|both
//     chip <connector> defect <address> <value>   main flash reads answer
//                                                 <value> there (a bad cell)
//     chip <connector> readbackblocked
//     chip <connector> otp                        main memory is OTP: no erase
//     chip <connector> readbackbyte <address>|none   where the page holds
//                                                 the read-back byte (0x23)
//     chip <connector> reset                      a reset before the run: the
//                                                 page's read-back byte counts
//     chip <connector> busy <reads>               busy for that many status reads
//     chip <connector> busystuck
//     chip <connector> infen cannotenable|cannotdisable
//   device <vendor id> <product id> [<serial>]   a device without behaviour
//   ftdi <serial>                        a device of the FTDI D2XX driver
//     flash                                      an SPI flash chip on its lines
//     defect <address> <value>                   a main-block byte that always
//                                                reads <value>
//
// FTDI devices need the stand-in D2XX library (tests/emulators/ftd2xx) on
// the loader's path (LD_LIBRARY_PATH), where the board library finds it too;
// the serial number is the one the driver lists (a dual-channel cable lists
// <serial>A and <serial>B).
//
// Connectors: 0 module socket, 1 extension board, 2 ISP connector. Devices
// are plugged in in file order, after the whole file has been read. A line
// that cannot be read ends the program at once with exit code 99 and a
// message on standard error: a broken scenario must not look like a result.
//
// Report file, one line per fact, for every motherboard of the scenario:
//
//   motherboard <serial>
//   commands <command bytes received, hexadecimal, blank-separated>
//   voltage <decivolts>
//   resets <count of command 0x01>
//   boardid <id stored in the board>
//   plugged <1 while on the bus at the end, else 0>
//   refused <what>                                 one line per command a chip
//                                                  or the board refused
//                                                  ("chip 0: write 0x0100+16: busy")
//   chip <connector> erases <chip erase count>
//   chip <connector> flash <address> <bytes>       one line per run of bytes
//   chip <connector> infopage <address> <bytes>    other than 0xFF
//
// and for every FTDI device with a flash chip:
//
//   ftdi <serial>
//   flash <address> <bytes>                        runs other than 0xFF
//   infopage <address> <bytes>
//
// Addresses in the report are hexadecimal without prefix, bytes as above.
