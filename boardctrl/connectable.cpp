/*
 * Holds the base board's shared state: the owned transport, the board id and serial number, the
 * connection status, and persistent values forwarded to the ConnectionInfo the manager sets. The
 * serial number is copied from the transport at construction and can be overwritten later. The
 * destructor announces disconnected() before it deletes the transport.
 */
#include "connectable.h"

#include "connection.h"
#include "connectioninfo.h"

// A single counter shared by all boards. Each small board takes its current value and increments
// it, storing the value as uchar.
char Connectable::nextFreeBoardID = 16;

Connectable::Connectable(Connection *connection, QObject *parent)
    : QThread(parent)
    , m_connection(connection)
{
    if (m_connection)
        m_serialNumber = m_connection->getSerialNumber();
}

Connectable::~Connectable()
{
    announceDisconnected();
    delete m_connection;
    m_connection = nullptr;
}

void Connectable::announceDisconnected()
{
    // exchange() sets the flag and returns its old value in one atomic step. So only the first
    // caller emits the signal, whether that is the manager, a derived destructor or this
    // destructor, even when threads race.
    if (!m_disconnectedAnnounced.exchange(true))
        emit disconnected();
}

void Connectable::setBoardID(unsigned char id)
{
    m_boardID = id;
}

void Connectable::setBoardSerialnumber(const QByteArray &serialNumber)
{
    m_serialNumber = serialNumber;
}

uchar Connectable::getBoardID()
{
    return m_boardID;
}

QByteArray Connectable::getBoardSerialNumber() const
{
    return m_serialNumber;
}

void Connectable::stop()
{
    QWriteLocker locker(&m_lock);
    m_running = false;
}

QString Connectable::getBoardName() const
{
    return tr("Unknown board");
}

Connection *Connectable::getConnection()
{
    return m_connection;
}

Connectable::ConnectionStatus Connectable::getConnectionStatus() const
{
    return ConnectionStatus(m_status.load());
}

void Connectable::setConnectionStatus(ConnectionStatus status)
{
    m_status = status;
}

Connectable::TypeConnected Connectable::getTypeConnected() const
{
    return m_type;
}

void Connectable::setConnectionInfo(ConnectionInfo *info)
{
    m_connectionInfo = info;
}

void Connectable::renew()
{
    // Only the request goes out here; the board object itself is left as it is.
    emit removeMe(m_boardID);
}

bool Connectable::store(const QString &key, const QVariant &value)
{
    // Without a ConnectionInfo each accessor answers as if the key were absent: store, contains
    // and clear give false, and read gives the default.
    return m_connectionInfo && m_connectionInfo->store(key, value);
}

QVariant Connectable::read(const QString &key, const QVariant &defaultValue) const
{
    return m_connectionInfo ? m_connectionInfo->read(key, defaultValue) : defaultValue;
}

bool Connectable::contains(const QString &key) const
{
    return m_connectionInfo && m_connectionInfo->contains(key);
}

bool Connectable::clear(const QString &key) const
{
    return m_connectionInfo && m_connectionInfo->clear(key);
}
