#pragma once

#include <QMap>

// What the QenC4 device view and programming tabs ask of the page that hosts
// them: the chip behind the page's selected J-Link probe.
class QenC4ProbeAccess
{
public:
    QenC4ProbeAccess() = default;
    QenC4ProbeAccess(const QenC4ProbeAccess &) = delete;
    QenC4ProbeAccess &operator=(const QenC4ProbeAccess &) = delete;
    // Withdraws this object as the register map's reader, so the map never
    // reads through a page that no longer exists.
    virtual ~QenC4ProbeAccess();

    // Replaces the value of every key with the 32-bit word read at that
    // address. False, with the map untouched, when no probe is selected.
    virtual bool readAddresses(QMap<uint, uint> &addresses) = 0;
    // J-Link serial number of the selected probe; 0 with none.
    virtual uint serialNumber() = 0;
};
