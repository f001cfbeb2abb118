#pragma once

#include <QMetaType>

// What the device view found behind the selected J-Link probe.
enum TypeOfDeviceSelected {
    // No readable QenC4 device (or no probe).
    TypeOfDeviceSelectedNone = 0,
    // The factory information marks a pre-programmed Strata image.
    TypeOfDeviceSelectedPreprogrammed = 1,
    // Any other readable device; region 0, if any, is set by the user.
    TypeOfDeviceSelectedProgrammable = 2
};

Q_DECLARE_METATYPE(TypeOfDeviceSelected)
