#pragma once

// What an emulated motherboard was told that changes the chips on its
// connectors: flash accesses opened, chip and page erases, status and
// record writes. A board operation that must not start leaves the list
// empty. Needs the device models (tests built with USB_EMULATOR).

#include "motherboardmodel.h"

#include <QString>
#include <QStringList>

inline QStringList chipWrites(const usbemu::MotherboardModel &model)
{
    const struct {
        uint8_t command;
        const char *name;
    } writes[] = {{0x11, "flash access"}, {0x13, "chip erase"}, {0x14, "page erase"},
                  {0x15, "status write"}, {0x2C, "record write"}};
    QStringList seen;
    for (const auto &write : writes) {
        if (const int count = model.commandCount(write.command))
            seen << QStringLiteral("%1 x%2").arg(QLatin1String(write.name)).arg(count);
    }
    return seen;
}
