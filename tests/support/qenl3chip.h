#pragma once

// A QenL3 on the emulated bus as the chip tests of every folder set it up:
// its memory sizes and the information page it leaves the factory with.
// Needs the device models (tests built with USB_EMULATOR).

#include "emulatedchip.h"

#include <QByteArray>

namespace qenl3chip {

// The information page a QenL3 leaves the factory with: identifier, package,
// trims and pad modes written, the user's options erased.
inline usbemu::Bytes factoryInfopage()
{
    usbemu::Bytes page(0x26, 0xFF);
    for (int i = 0; i < 16; ++i)
        page[size_t(i)] = uint8_t(0xA0 + i);
    const uint8_t trims[] = {0x26, 0xBF, 0x52, 0x17, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x82};
    for (size_t i = 0; i < sizeof trims; ++i)
        page[0x10 + i] = trims[i];
    return page;
}

// The information page of a QenL3 in use: the factory's, with the user's
// options changed from their defaults (read-back of the main block and
// hardware debugging switched on), so that writing the defaults changes it.
inline usbemu::Bytes usedInfopage()
{
    usbemu::Bytes page = factoryInfopage();
    page[0x23] = 0x00;
    page[0x24] = 0x00;
    return page;
}

// Makes the chip a QenL3 fresh from the factory: 16 KiB of erased flash in
// 512-byte pages with the NV data area at 0x4400-0x47FF, and a 1 KiB
// information page with the factory's contents.
inline void makeFactoryFresh(usbemu::EmulatedChip &chip)
{
    chip.configure(0x4800, 0x400, 0x200);
    chip.loadInfopage(0, factoryInfopage());
}

inline QByteArray toQByteArray(const usbemu::Bytes &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), int(data.size()));
}

inline usbemu::Bytes toBytes(const QByteArray &data)
{
    return usbemu::Bytes(data.begin(), data.end());
}

} // namespace qenl3chip
