#pragma once

// The stand-in J-Link library that lies beside the test program (see
// corvo_use_vendor_stand_ins), as the board library finds it there, and its
// control interface; null when it is not there. Needs the stand-in's
// include folder (tests/emulators/jlink).

#include "jlinkemulator.h"

#include <QCoreApplication>
#include <QFile>

inline jlinkemu::Control *jlinkStandIn()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libjlinkarm.so");
    return jlinkemu::attach(QFile::encodeName(path).toStdString());
}
