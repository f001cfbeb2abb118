#pragma once

#include <QtGlobal>

// One J-Link probe as the J-Link library lists it: the numbers of the
// library's emulator connection record. Its texts (product, nickname,
// firmware) and network addresses are not carried.
struct JLinkEmulatorInfo
{
    quint32 serialNumber = 0;
    quint32 connection = 0;         // 1: USB
    quint32 usbAddress = 0;
    qint32 time = 0;
    quint64 timeMicroseconds = 0;
    quint32 hardwareVersion = 0;
    quint8 isDHCPAssignedIP = 0;
    quint8 isDHCPAssignedIPIsValid = 0;
    quint8 numIPConnections = 0;
    quint8 numIPConnectionsIsValid = 0;
};
