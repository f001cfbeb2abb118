#pragma once

#include "connectable.h"
#include "qenm5ctrl.h"
#include "qenm5ctrl_global.h"

#include <QMap>

class JLinkSeggerWrapper;

// One connected Segger J-Link probe in the board registry. The manager makes
// one per probe serial number the J-Link library lists; the board has no
// transport. Register reads open the probe for the length of one call, in
// the calling thread.
class QENM5CTRL_EXPORT SeggerBoard : public Connectable
{
    Q_OBJECT

public:
    SeggerBoard(Connection *connection, uint serialNumber, QObject *parent = nullptr);

    // A J-Link probe on USB. The board factory asks, but probes become
    // boards only through the manager's J-Link pass.
    static bool hasConnectionInfo(Connection *connection);

    uint getSerialNumber() const;
    // The kind of probe, from the leading digits of its serial number.
    QenM5Ctrl::SeggerBoardType getBoardType() const;

    // Ends the board thread's event loop.
    void stop() override;

    // What a read gives when the library cannot select this probe (it has
    // gone): nothing is opened, halted or read then, on any probe.
    static constexpr uint NoWord = 0xFFFFFFFF;

    // The 32-bit word at `address` of the chip behind the probe.
    uint readAddress(uint address);
    // Replaces each value of the map with the word read at its key, in one
    // block read from the lowest to the highest key. False, with the map
    // as it was, when the library cannot select this probe.
    bool readAddresses(QMap<uint, uint> &addresses);
    // The word at 0x10000000.
    uint getFicr();

    // The J-Link library's name of the QenC4 series.
    static const char DeviceCommand[];

    // The file of the J-Link library that probes are found and read through
    // (the program's folder or the system loader path); empty when none
    // could be loaded. Tools that drive a probe themselves use this file.
    static QString jlinkLibraryPath();

private:
    // Selects this probe in the library and opens it; false, with nothing
    // opened, when the library does not know it.
    bool openProbe(JLinkSeggerWrapper *jlink);

    uint m_probeSerialNumber = 0;
};
