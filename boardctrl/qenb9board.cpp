/*
 * Recognises the QenB9 kit board by its FTDI vendor id and QenB9 product id. It wraps that
 * connection as a Connectable that only records the serial number and logs both ids, and its run()
 * does nothing.
 */
#include "qenb9board.h"

#include "connection.h"
#include "usbids.h"

#include <QDebug>

QenB9Board::QenB9Board(Connection *connection, QObject *parent)
    : Connectable(connection, parent)
{
    m_type = TypeConnectedQenB9Board;
    // A null connection gives vendor and product 0 and an empty serial number, with no
    // dereference.
    const int vendor = m_connection ? m_connection->getVendorID() : 0;
    const int product = m_connection ? m_connection->getProductID() : 0;
    setBoardSerialnumber(m_connection ? m_connection->getSerialNumber() : QByteArray());
    // Each id is printed as four zero-padded lowercase hex digits, so 255 prints as 00ff.
    qDebug() << tr("B9 VID: %1 PID %2")
                    .arg(vendor, 4, 16, QLatin1Char('0'))
                    .arg(product, 4, 16, QLatin1Char('0'));
}

bool QenB9Board::hasConnectionInfo(Connection *connection)
{
    // Both ids must match, and a null connection is never a QenB9 board.
    return connection && connection->getVendorID() == UsbIds::FtdiVendorID
            && connection->getProductID() == UsbIds::QenB9BoardProductID;
}

QString QenB9Board::getBoardName() const
{
    return tr("QenB9");
}

void QenB9Board::run()
{
}
