/*
 * Base transport that moves no bytes: raw write and read fail with -1, open and close only set the
 * m_open flag, and the identity getters return the stored ids or fixed placeholders. Subclasses
 * override the virtuals; the QByteArray overloads of write and read call the raw ones, so they use
 * an override with no further change.
 */
#include "connection.h"

Connection::Connection(QObject *parent)
    : QObject(parent)
{
}

Connection::~Connection() = default;

int Connection::write(const char *data, int length)
{
    Q_UNUSED(data)
    Q_UNUSED(length)
    return -1;
}

int Connection::write(const QByteArray &data)
{
    return write(data.constData(), data.size());
}

int Connection::read(char *buffer, int length)
{
    Q_UNUSED(buffer)
    Q_UNUSED(length)
    return -1;
}

void Connection::discardLateInput()
{
}

QByteArray Connection::read(int length)
{
    if (length <= 0)
        return QByteArray();
    // The array is sized with zeros first so the raw read can fill its storage; a short or failed
    // read, such as the base class's -1, gives an empty array, never a partly filled one.
    QByteArray buffer(length, '\0');
    if (read(buffer.data(), length) != length)
        return QByteArray();
    return buffer;
}

bool Connection::open()
{
    m_open = true;
    return true;
}

bool Connection::closeConnection()
{
    m_open = false;
    return true;
}

QByteArray Connection::getSerialNumber()
{
    return QByteArray(1, '\0');
}

int Connection::getProductID()
{
    return m_productID;
}

int Connection::getVendorID()
{
    return m_vendorID;
}

bool Connection::isOpen()
{
    return m_open;
}

void Connection::close()
{
    m_open = false;
}

int Connection::getDeviceAddress()
{
    return -1;
}

QenM5Ctrl::ConnectionType Connection::getConnectionType() const
{
    return m_connectionType;
}
