#pragma once

#include "qenm5ctrl.h"
#include "qenm5ctrl_global.h"
#include "taskqueue.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMapIterator>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QThread>

#include <atomic>

class Connectable;
class ConnectionInfo;
struct libusb_device;

// The process-wide registry of connected boards and the thread that keeps it
// current. Update passes run on the manager's own thread, driven by a
// blocking task queue; other threads enqueue tasks and read the registry.
//
// Board pointers handed out are borrowed: drop them on the board's
// disconnected() signal. A board that has gone is taken out of the registry
// on the manager thread, but announced and deleted later on the thread that
// owns the manager (the one that first called Instance()), from its event
// loop: holders on that thread receive disconnected() directly while the
// board is still whole, and never see a dangling pointer.
class QENM5CTRL_EXPORT ConnectionManager : public QThread
{
    Q_OBJECT

public:
    // The one manager; the first call creates it and starts its thread.
    static ConnectionManager *Instance();
    // Call after stop() and wait(). Stops and frees the boards still
    // registered, releases libusb and saves the settings.
    ~ConnectionManager() override;

    // Queue an update pass (only while automatic notifications are enabled).
    void update();
    // Queue the end of the manager thread behind the tasks already queued.
    void stop();
    void enableAutomaticDeviceUpdateNotifications();
    void disableAutomaticDeviceUpdateNotifications();
    void setFTDISupport(bool enabled);
    bool hasFTDISupport() const;
    // True once the first update pass has finished.
    bool isInitialized() const;

    int numberOfConnectedDevices() const;
    // Iterates a snapshot of the board map, in ascending board id.
    QMapIterator<int, Connectable *> getBoardIterator() const;
    // Iterates the live board map: for the manager thread only.
    QMutableMapIterator<int, Connectable *> getMutableBoardIterator();
    // Ids are compared as a byte.
    Connectable *getBoardByID(int boardID) const;
    Connectable *getBoardBySerialNumber(const QByteArray &serialNumber) const;
    Connectable *getConnectable(libusb_device *device) const;
    QList<uchar> getListOfAssignedBoardIDs() const;
    // A free id: motherboards 0 to 14, other boards 16 to 253; 255 when none.
    uchar getNextBoardID(bool motherboard) const;

    // Steps of the manager thread.
    void addBoard(Connectable *board);
    void save();
    void load();
    void updateBoardList();
    void setBoardStatusUnknown();
    void accountForOldBoards();
    bool FTDIUpdate();
    bool SeggerUpdate();
    bool disconnectOldBoards();
    bool connectNewBoards();

    static const QString boardIDString;

public slots:
    // Marks the boards with this id as gone and queues their removal and a
    // new update pass.
    void removeBoard(int boardID);

signals:
    void logmessage(int lvl, QString msg);
    void updated();
    void bootloaderConnected(bool connected);

protected:
    void run() override;

private:
    ConnectionManager();
    QMap<int, Connectable *> boardSnapshot() const;
    static QString boardKey(const QByteArray &serialNumber);
    // Hands a removed board to the owner thread, which announces and deletes it.
    bool registerBoard(Connectable *board);
    void retireBoard(Connectable *board);
    void deleteRetiredBoard(Connectable *board);
    void deleteRetiredBoards();

    static ConnectionManager *instance;

    mutable QReadWriteLock m_boardsLock{QReadWriteLock::Recursive};
    QMap<int, Connectable *> m_boards;
    int m_lowestID = 0;
    mutable QMutex m_knownBoardsMutex;
    QMap<QString, ConnectionInfo *> m_knownBoards;
    std::atomic<bool> m_ftdiSupport{false};
    TaskQueue<QenM5Ctrl::CMTask> m_tasks;
    std::atomic<bool> m_automaticUpdates{true};
    std::atomic<bool> m_initialized{false};
    bool m_libusbInitialized = false;
    QMutex m_retiredMutex;
    QList<Connectable *> m_retiredBoards;
};
