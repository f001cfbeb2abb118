#pragma once

#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QReadWriteLock>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>

class Connection;
class ConnectionInfo;

// The base of every board object. Each board has its own thread, started by
// the connection manager when it registers the board; board kinds run their
// long operations there.
//
// Boards are created, registered and deleted by the connection manager;
// everyone else borrows pointers and drops them on disconnected(), the last
// signal a board emits.
class QENM5CTRL_EXPORT Connectable : public QThread
{
    Q_OBJECT

public:
    // One bit per board kind; a set of them is the board factory's mask of
    // creatable kinds.
    enum TypeConnected {
        TypeConnectedMotherBoard = 0x01,
        TypeConnectedBootloaderBoard = 0x02,
        TypeConnectedAVRBootloader = 0x04,
        TypeConnectedUsbDemoBoard = 0x08,
        TypeConnectedFTDIBoard = 0x10,
        TypeConnectedQenB9Board = 0x20,
        TypeConnectedSeggerBoard = 0x40
    };
    Q_ENUM(TypeConnected)

    enum ConnectionStatus {
        ConnectionStatusConnected = 1,
        ConnectionStatusNew = 4,
        ConnectionStatusGone = 5
    };
    Q_ENUM(ConnectionStatus)

    // Takes ownership of `connection` (may be null).
    explicit Connectable(Connection *connection, QObject *parent = nullptr);
    ~Connectable() override;

    virtual void setBoardID(unsigned char id);
    virtual void setBoardSerialnumber(const QByteArray &serialNumber);
    virtual uchar getBoardID();
    virtual QByteArray getBoardSerialNumber() const;
    // Clears the running flag under the write lock. Kinds that loop in their
    // thread override it so that the thread ends.
    virtual void stop();
    virtual QString getBoardName() const;

    // The transport, still owned by the board.
    Connection *getConnection();
    ConnectionStatus getConnectionStatus() const;
    void setConnectionStatus(ConnectionStatus status);
    TypeConnected getTypeConnected() const;
    void setConnectionInfo(ConnectionInfo *info);

    // Asks the manager to drop this board object; the device, if still
    // there, comes back as a fresh board in the next update pass.
    void renew();

    // The board's persistent values. A board that the manager has not
    // registered has none: store() and clear() fail and read() gives the
    // default.
    bool store(const QString &key, const QVariant &value);
    QVariant read(const QString &key, const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &key) const;
    bool clear(const QString &key) const;

    // Set by the GUI program once it has compared the board's firmware.
    bool firmwareChecked = false;

    // Provisional ids of the small boards; starts at 16 and wraps.
    static char nextFreeBoardID;

signals:
    void progressUpdated(int progress);
    void statusUpdated(int what, quint32 status);
    void disconnected();
    void logmessage(int lvl, QString msg);
    void removeMe(int boardID);

protected:
    TypeConnected m_type = TypeConnected(0);
    Connection *m_connection = nullptr;
    std::atomic<int> m_status{ConnectionStatusNew};
    QReadWriteLock m_lock;
    bool m_running = false;
    std::atomic<uchar> m_boardID{255};
    QByteArray m_serialNumber;
    ConnectionInfo *m_connectionInfo = nullptr;

    // Emits disconnected() once; the destructor emits it unless the manager
    // or a derived destructor, which must let holders go before it frees
    // what they borrow, already has.
    void announceDisconnected();

private:
    friend class ConnectionManager;
    std::atomic<bool> m_disconnectedAnnounced{false};
};
