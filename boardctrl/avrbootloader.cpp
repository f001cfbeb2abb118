/*
 * Recognises the AVR controller in its DFU bootloader by the Atmel vendor id and the bootloader
 * product id. On construction it takes a provisional board id and closes its transport at once.
 * run() returns immediately, so its thread does nothing.
 */
#include "avrbootloader.h"

#include "connection.h"
#include "usbids.h"

AVRBootloader::AVRBootloader(Connection *connection, QObject *parent)
    : Connectable(connection, parent)
{
    m_type = TypeConnectedAVRBootloader;
    m_boardID = uchar(nextFreeBoardID++);
    if (m_connection)
        m_connection->close();
}

bool AVRBootloader::hasConnectionInfo(Connection *connection)
{
    return connection && connection->getVendorID() == UsbIds::AtmelVendorID
            && connection->getProductID() == UsbIds::AVRBootloaderProductID;
}

QString AVRBootloader::getBoardName() const
{
    return tr("AVR Bootloader");
}

void AVRBootloader::run()
{
}
