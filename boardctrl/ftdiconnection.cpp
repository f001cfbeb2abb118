/*
 * Construction and every open() call mark the connection open; open() never fails.
 */
#include "ftdiconnection.h"

FTDIConnection::FTDIConnection(libusb_device *device, QObject *parent)
    : USBConnection(device, parent)
{
    m_open = true;
}

bool FTDIConnection::open()
{
    m_open = true;
    return true;
}
