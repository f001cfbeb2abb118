/*
 * Keeps the registry of connected boards, keyed by board id, and refreshes it on the manager
 * thread from a blocking task queue. An update pass marks connected boards as gone, marks again
 * those still found on the USB bus, by FTDI serial or by probe serial, removes the ones left gone
 * and registers new devices, then emits updated(). Board ids and other per-board values live in
 * ConnectionInfo objects keyed by serial number; they are loaded from an INI settings file at
 * construction and saved at destruction. Removed boards go back to the owner thread, which
 * announces and deletes them.
 */
#include "connectionmanager.h"

#include "boardfactory.h"
#include "connectable.h"
#include "connectionfactory.h"
#include "connectioninfo.h"
#include "ftdi.h"
#include "ftdiboard.h"
#include "ftdiconnection.h"
#include "jlinkseggerwrapper.h"
#include "seggerboard.h"
#include "usbconnection.h"

#include <libusb-1.0/libusb.h>

#include <QMutexLocker>
#include <QReadLocker>
#include <QSettings>
#include <QWriteLocker>

ConnectionManager *ConnectionManager::instance = nullptr;
const QString ConnectionManager::boardIDString = QStringLiteral("BoardID");

namespace {

const char GeneralGroup[] = "General";
const char LowestIDKey[] = "LowestID";
const char ConnectionsGroup[] = "Connections";

// Each call makes a new QSettings on the same user-scope INI file; the caller owns it and frees
// it.
QSettings *openLibrarySettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope,
                         QStringLiteral("Quillon Devices"), QStringLiteral("Corvo dll"));
}

// The first id of the board's range that is not taken; 255 when none is.
uchar firstFreeBoardID(const QList<uchar> &taken, bool motherboard)
{
    int candidate = motherboard ? QenM5Ctrl::MotherboardEarliest : QenM5Ctrl::OtherEarliest;
    // Motherboards take 0 to 14, other boards 16 to 253.
    const int end = motherboard ? QenM5Ctrl::OtherEarliest - 1 : QenM5Ctrl::LastBoard;
    // Example for a motherboard with taken {0, 1}: 0 and 1 are taken, the candidate moves to 2,
    // which is free, so 2 is returned. When the candidate reaches end, the range is used up and
    // UnusedBoard is returned without testing end itself.
    while (taken.contains(uchar(candidate))) {
        ++candidate;
        if (candidate >= end)
            return QenM5Ctrl::UnusedBoard;
    }
    return uchar(candidate);
}

} // namespace

ConnectionManager *ConnectionManager::Instance()
{
    // The constructor loads the settings before the thread starts, so the first pass already sees
    // the stored board ids; the thread then waits on the task queue.
    if (!instance) {
        auto *manager = new ConnectionManager();
        instance = manager;
        manager->start(QThread::InheritPriority);
    }
    return instance;
}

ConnectionManager::ConnectionManager()
    : QThread(nullptr)
{
    // When libusb fails to start, the two USB scans return early, so only FTDI and probe boards
    // are found, and the destructor skips libusb_exit.
    m_libusbInitialized = libusb_init(nullptr) == LIBUSB_SUCCESS;
    load();
}

ConnectionManager::~ConnectionManager()
{
    // The stop task is queued behind any pending tasks, so the wait lets a running pass finish
    // before the registry is torn down.
    if (isRunning()) {
        stop();
        wait();
    }

    // The manager thread has ended: nothing changes the registry any more.
    deleteRetiredBoards();
    // The map is swapped out under the write lock, so the lock is not held while each board's
    // thread is stopped and joined.
    QMap<int, Connectable *> boards;
    {
        QWriteLocker locker(&m_boardsLock);
        boards.swap(m_boards);
    }
    for (Connectable *board : qAsConst(boards)) {
        board->stop();
        board->wait();
        delete board;
    }

    // libusb is released only after every registered board has been deleted.
    if (m_libusbInitialized)
        libusb_exit(nullptr);
    // Saving happens after the boards are gone but before m_knownBoards is freed, because it
    // writes every known board's values, including those of boards not present now.
    save();

    QMutexLocker locker(&m_knownBoardsMutex);
    qDeleteAll(m_knownBoards);
    m_knownBoards.clear();
    // Clearing the static pointer lets a later Instance() build a new manager.
    if (instance == this)
        instance = nullptr;
}

void ConnectionManager::update()
{
    // Dropped without notice while automatic updates are off; removeBoard queues its pass
    // regardless of this flag.
    if (m_automaticUpdates)
        m_tasks.enqueue(QenM5Ctrl::UpdateTask);
}

void ConnectionManager::stop()
{
    m_tasks.enqueue(QenM5Ctrl::StopTask);
}

void ConnectionManager::enableAutomaticDeviceUpdateNotifications()
{
    m_automaticUpdates = true;
}

void ConnectionManager::disableAutomaticDeviceUpdateNotifications()
{
    m_automaticUpdates = false;
}

void ConnectionManager::setFTDISupport(bool enabled)
{
    m_ftdiSupport = enabled;
}

bool ConnectionManager::hasFTDISupport() const
{
    return m_ftdiSupport;
}

bool ConnectionManager::isInitialized() const
{
    return m_initialized;
}

QMap<int, Connectable *> ConnectionManager::boardSnapshot() const
{
    // A copy is returned, so callers iterate it without holding the lock while boards are added or
    // removed.
    QReadLocker locker(&m_boardsLock);
    return m_boards;
}

int ConnectionManager::numberOfConnectedDevices() const
{
    QReadLocker locker(&m_boardsLock);
    return m_boards.size();
}

QMapIterator<int, Connectable *> ConnectionManager::getBoardIterator() const
{
    return QMapIterator<int, Connectable *>(boardSnapshot());
}

QMutableMapIterator<int, Connectable *> ConnectionManager::getMutableBoardIterator()
{
    return QMutableMapIterator<int, Connectable *>(m_boards);
}

Connectable *ConnectionManager::getBoardByID(int boardID) const
{
    // The lock stays held while the boards are asked, so none of them can be
    // removed meanwhile.
    QReadLocker locker(&m_boardsLock);
    for (Connectable *board : qAsConst(m_boards)) {
        if (board->getBoardID() == boardID)
            return board;
    }
    return nullptr;
}

Connectable *ConnectionManager::getBoardBySerialNumber(const QByteArray &serialNumber) const
{
    QReadLocker locker(&m_boardsLock);
    for (Connectable *board : qAsConst(m_boards)) {
        // The serial is compared byte for byte, so a trailing zero byte counts.
        if (board->getBoardSerialNumber() == serialNumber)
            return board;
    }
    return nullptr;
}

// Finds the registered board whose USB transport has this device's bus, address, vendor id and
// product id. A board whose transport is not a USBConnection never matches; a null device or an
// unreadable descriptor gives null.
Connectable *ConnectionManager::getConnectable(libusb_device *device) const
{
    if (!device)
        return nullptr;
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
        return nullptr;
    const int bus = libusb_get_bus_number(device);
    const int address = libusb_get_device_address(device);

    QReadLocker locker(&m_boardsLock);
    for (Connectable *board : qAsConst(m_boards)) {
        auto *usb = qobject_cast<USBConnection *>(board->getConnection());
        if (!usb)
            continue;
        // The QenB9 kit cable's transport holds the device's USB address even
        // when libusb could not open it (its traffic goes through the FTDI
        // driver); without this match its board would be dropped and made
        // anew in every pass.
        if (usb->getConnectionType() != QenM5Ctrl::USBConnection
                && !qobject_cast<FTDIConnection *>(usb)) {
            continue;
        }
        if (usb->getBusNumber() == bus && usb->getDeviceAddress() == address
                && usb->getVendorID() == descriptor.idVendor
                && usb->getProductID() == descriptor.idProduct) {
            return board;
        }
    }
    return nullptr;
}

QList<uchar> ConnectionManager::getListOfAssignedBoardIDs() const
{
    QList<uchar> ids;
    QMutexLocker locker(&m_knownBoardsMutex);
    // Stored values count even for boards not plugged in now, so an absent board keeps its id
    // reserved.
    for (ConnectionInfo *info : m_knownBoards) {
        if (info->contains(boardIDString))
            ids.append(uchar(info->read(boardIDString).toInt()));
    }
    return ids;
}

uchar ConnectionManager::getNextBoardID(bool motherboard) const
{
    return firstFreeBoardID(getListOfAssignedBoardIDs(), motherboard);
}

QString ConnectionManager::boardKey(const QByteArray &serialNumber)
{
    // The serial is cut at its first zero byte and read as Latin-1: the bytes 'A', 'B', 0, 'C'
    // give the key "AB", and the base transport's single zero byte gives the empty key.
    const int zero = serialNumber.indexOf('\0');
    return QString::fromLatin1(serialNumber.constData(), zero < 0 ? serialNumber.size() : zero);
}

void ConnectionManager::addBoard(Connectable *board)
{
    registerBoard(board);
}

bool ConnectionManager::registerBoard(Connectable *board)
{
    // The board's thread starts first. The stored values for its serial key are then attached,
    // created if the key is new; an id is assigned, and the board is listed only once that id is
    // unique. When no id is free the board is deleted and false is returned.
    board->start(QThread::InheritPriority);

    const QString key = boardKey(board->getBoardSerialNumber());
    ConnectionInfo *info = nullptr;
    {
        QMutexLocker locker(&m_knownBoardsMutex);
        info = m_knownBoards.value(key);
        if (!info) {
            info = new ConnectionInfo();
            m_knownBoards.insert(key, info);
        }
    }
    board->setConnectionInfo(info);

    const bool motherboard = board->getTypeConnected() == Connectable::TypeConnectedMotherBoard;
    // A board seen for the first time gets the next free id of its range, kept in its stored
    // values, so the same serial gets the same id on later connections and later runs.
    if (!info->contains(boardIDString))
        info->store(boardIDString, int(getNextBoardID(motherboard)));
    int id = info->read(boardIDString).toInt();
    board->setBoardID(uchar(id));

    auto idTaken = [this](int boardID) {
        QReadLocker locker(&m_boardsLock);
        return m_boards.contains(boardID);
    };
    if (idTaken(id)) {
        // Boards with the same key share their stored values, so a board in
        // the registry may hold an id that no stored values name any more:
        // pass over the ids in use as well as the stored ones.
        QList<uchar> taken = getListOfAssignedBoardIDs();
        const QList<int> used = boardSnapshot().keys();
        for (int boardID : used)
            taken.append(uchar(boardID));
        // Example for a non-motherboard: stored ids {16, 17} and a registry also holding 18 give
        // taken {16, 17, 18}, so the new id is 19.
        id = firstFreeBoardID(taken, motherboard);
        info->store(boardIDString, id);
        board->setBoardID(uchar(id));
    }
    if (idTaken(id)) {
        // Only possible when no id is free: the board that holds "no id"
        // already would be lost from the registry. Leave the device alone
        // until an id frees up.
        emit logmessage(0, tr("%1 is not connected: no free board id").arg(board->getBoardName()));
        board->stop();
        board->wait();
        delete board;
        return false;
    }

    emit logmessage(0, tr("%1 is connected").arg(board->getBoardName()));
    // bootloaderConnected is emitted only for a board in bootloader mode, after it has its id.
    if (board->getTypeConnected() == Connectable::TypeConnectedAVRBootloader)
        emit bootloaderConnected(true);

    // Wired for removal before anyone can find it: a board listed a moment
    // early could be jumped into its bootloader (or renewed) with nobody
    // listening, and with automatic updates off around the jump no later
    // pass would ever notice the device that replaced it.
    connect(board, &Connectable::removeMe, this, &ConnectionManager::removeBoard);
    board->setConnectionStatus(Connectable::ConnectionStatusConnected);
    {
        QWriteLocker locker(&m_boardsLock);
        // Insertion comes last, under the write lock, so readers never see a board that lacks its
        // id, its values or its removal wiring.
        m_boards.insert(id, board);
    }
    return true;
}

void ConnectionManager::save()
{
    QScopedPointer<QSettings> settings(openLibrarySettings());
    settings->beginGroup(QLatin1String(GeneralGroup));
    settings->setValue(QLatin1String(LowestIDKey), m_lowestID);
    settings->endGroup();

    settings->beginGroup(QLatin1String(ConnectionsGroup));
    // The lock is held for the whole write, so no board's values are added while the groups are
    // written.
    QMutexLocker locker(&m_knownBoardsMutex);
    for (auto it = m_knownBoards.cbegin(); it != m_knownBoards.cend(); ++it) {
        // A board without serial number has the empty key: its values sit
        // directly in the "Connections" group.
        settings->beginGroup(it.key());
        it.value()->save(settings.data());
        settings->endGroup();
    }
    settings->endGroup();
    settings->sync();
}

void ConnectionManager::load()
{
    // load mirrors save: keys directly under "Connections" belong to the empty key, and each
    // subgroup belongs to the key named by the subgroup.
    QScopedPointer<QSettings> settings(openLibrarySettings());
    settings->beginGroup(QLatin1String(GeneralGroup));
    m_lowestID = settings->value(QLatin1String(LowestIDKey), 0).toInt();
    settings->endGroup();

    QMutexLocker locker(&m_knownBoardsMutex);
    // An existing entry is reused, so loading again merges into the values already held.
    auto infoFor = [this](const QString &key) {
        ConnectionInfo *info = m_knownBoards.value(key);
        if (!info) {
            info = new ConnectionInfo();
            m_knownBoards.insert(key, info);
        }
        return info;
    };
    settings->beginGroup(QLatin1String(ConnectionsGroup));
    if (!settings->childKeys().isEmpty())
        infoFor(QString())->load(settings.data());
    const QStringList groups = settings->childGroups();
    for (const QString &group : groups) {
        settings->beginGroup(group);
        infoFor(group)->load(settings.data());
        settings->endGroup();
    }
    settings->endGroup();
}

void ConnectionManager::run()
{
    // Runs until a StopTask; dequeue blocks while the queue is empty. A SleepTask, like any task
    // without its own case, does nothing here.
    forever {
        switch (m_tasks.dequeue()) {
        case QenM5Ctrl::UpdateTask:
            updateBoardList();
            break;
        case QenM5Ctrl::RemoveBoardTask:
            // A RemoveBoardTask only removes boards already marked gone; it does not scan for
            // devices.
            if (disconnectOldBoards())
                emit updated();
            break;
        case QenM5Ctrl::StopTask:
            return;
        default:
            break;
        }
    }
}

void ConnectionManager::updateBoardList()
{
    // The order matters: every connected board is first marked gone, then each scan marks again
    // the boards it still finds, so only boards left gone are removed. Running disconnectOldBoards
    // before the scans would drop every board; adding before removing would let a new board be
    // stored under the id of a board that is about to leave.
    setBoardStatusUnknown();
    accountForOldBoards();
    const bool ftdiChanged = FTDIUpdate();
    const bool seggerChanged = SeggerUpdate();
    const bool removed = disconnectOldBoards();
    const bool added = connectNewBoards();
    // The !m_initialized term makes the first pass always emit updated(), even when no boards were
    // found.
    if (ftdiChanged || seggerChanged || removed || added || !m_initialized)
        emit updated();
    m_initialized = true;
}

void ConnectionManager::setBoardStatusUnknown()
{
    // Only connected boards are marked; a board in another status keeps that status and is not
    // removed by this pass.
    QReadLocker locker(&m_boardsLock);
    for (Connectable *board : qAsConst(m_boards)) {
        if (board->getConnectionStatus() == Connectable::ConnectionStatusConnected)
            board->setConnectionStatus(Connectable::ConnectionStatusGone);
    }
}

void ConnectionManager::accountForOldBoards()
{
    if (!m_libusbInitialized)
        return;
    libusb_device **devices = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &devices);
    if (count < 0)
        return;
    for (ssize_t i = 0; i < count; ++i) {
        if (Connectable *board = getConnectable(devices[i]))
            board->setConnectionStatus(Connectable::ConnectionStatusConnected);
    }
    // Passing 1 makes libusb unref each listed device as the list is freed.
    libusb_free_device_list(devices, 1);
}

bool ConnectionManager::FTDIUpdate()
{
    // With FTDI support off, FTDI boards are neither revived nor created, so existing ones stay
    // gone and are removed later in the pass.
    if (!m_ftdiSupport)
        return false;
    // Only the master board's cables are FTDI boards: the QenB9 kit's cable,
    // on the same driver, is a QenB9 board of the USB bus.
    QList<QByteArray> serialNumbers;
    for (const FTDI::Device &device : FTDI::Instance()->getDevices()) {
        if (FTDIBoard::isProduct(device.vendorId, device.productId))
            serialNumbers.append(device.serialNumber);
    }
    const QMap<int, Connectable *> boards = boardSnapshot();
    for (Connectable *board : boards) {
        auto *cable = qobject_cast<FTDIBoard *>(board);
        if (!cable || board->getConnectionStatus() != Connectable::ConnectionStatusGone)
            continue;
        // When a gone board matches, every copy of its serial is struck, and the serials left over
        // become new boards. Reviving a board does not count as a change, since it never left the
        // registry.
        if (serialNumbers.removeAll(cable->getSerialNumber()) > 0)
            board->setConnectionStatus(Connectable::ConnectionStatusConnected);
    }
    bool created = false;
    for (const QByteArray &serialNumber : qAsConst(serialNumbers)) {
        if (registerBoard(new FTDIBoard(serialNumber, nullptr)))
            created = true;
    }
    return created;
}

bool ConnectionManager::SeggerUpdate()
{
    // The same scheme as FTDIUpdate, matched by numeric probe serial. It runs whatever the FTDI
    // setting is.
    QList<uint> serialNumbers = JLinkSeggerWrapper::instance()->getSerialNumbers();
    const QMap<int, Connectable *> boards = boardSnapshot();
    for (Connectable *board : boards) {
        auto *probe = qobject_cast<SeggerBoard *>(board);
        if (!probe || board->getConnectionStatus() != Connectable::ConnectionStatusGone)
            continue;
        if (serialNumbers.removeAll(probe->getSerialNumber()) > 0)
            board->setConnectionStatus(Connectable::ConnectionStatusConnected);
    }
    bool created = false;
    for (uint serialNumber : qAsConst(serialNumbers)) {
        if (registerBoard(new SeggerBoard(nullptr, serialNumber, nullptr)))
            created = true;
    }
    return created;
}

bool ConnectionManager::disconnectOldBoards()
{
    bool removed = false;
    // The loop works on a snapshot, so each board's thread is stopped and joined without the lock
    // held; the later erase goes ahead only when the id still maps to this same board.
    const QMap<int, Connectable *> boards = boardSnapshot();
    for (auto it = boards.cbegin(); it != boards.cend(); ++it) {
        Connectable *board = it.value();
        if (board->getConnectionStatus() != Connectable::ConnectionStatusGone)
            continue;
        board->stop();
        board->wait();
        {
            QWriteLocker locker(&m_boardsLock);
            auto live = m_boards.find(it.key());
            if (live != m_boards.end() && live.value() == board)
                m_boards.erase(live);
        }
        // The board is logged before it is retired, because after retireBoard the owner thread may
        // delete it at any moment.
        emit logmessage(0, tr("%1 is disconnected").arg(board->getBoardName()));
        retireBoard(board);
        removed = true;
    }
    return removed;
}

void ConnectionManager::retireBoard(Connectable *board)
{
    // Cutting the board's connections to the manager stops a late removeMe from reaching
    // removeBoard with a board that is already out of the registry.
    disconnect(board, nullptr, this, nullptr);
    // A QObject can be moved only from the thread it currently lives on; here it is moved to the
    // manager's owner thread, which will delete it.
    if (board->thread() == QThread::currentThread())
        board->moveToThread(thread());
    {
        QMutexLocker locker(&m_retiredMutex);
        m_retiredBoards.append(board);
    }
    // The board is announced and deleted on the thread that owns the manager:
    // receivers there get disconnected() directly, while the board is whole,
    // however late they connected to it.
    QMetaObject::invokeMethod(this, [this, board] { deleteRetiredBoard(board); },
                              Qt::QueuedConnection);
}

void ConnectionManager::deleteRetiredBoard(Connectable *board)
{
    {
        QMutexLocker locker(&m_retiredMutex);
        // removeOne fails when deleteRetiredBoards already took the board, so a queued call that
        // arrives after that does not delete it twice.
        if (!m_retiredBoards.removeOne(board))
            return;
    }
    board->announceDisconnected();
    delete board;
}

void ConnectionManager::deleteRetiredBoards()
{
    // The destructor uses this for boards whose queued deletion never ran; each one is still
    // announced before it is deleted.
    QList<Connectable *> boards;
    {
        QMutexLocker locker(&m_retiredMutex);
        boards.swap(m_retiredBoards);
    }
    for (Connectable *board : qAsConst(boards)) {
        board->announceDisconnected();
        delete board;
    }
}

bool ConnectionManager::connectNewBoards()
{
    if (!m_libusbInitialized)
        return false;
    libusb_device **devices = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &devices);
    if (count < 0)
        return false;
    bool added = false;
    for (ssize_t i = 0; i < count; ++i) {
        if (getConnectable(devices[i]))
            continue;
        Connection *connection = ConnectionFactory::getConnection(devices[i]);
        // Only an open transport is handed to BoardFactory. When no board comes of it, the
        // transport is deleted at once, so the next pass tries the device again.
        Connectable *board = connection->isOpen() ? BoardFactory::newConnectable(connection) : nullptr;
        if (board) {
            if (registerBoard(board))
                added = true;
        } else {
            delete connection;
        }
    }
    libusb_free_device_list(devices, 1);
    return added;
}

void ConnectionManager::removeBoard(int boardID)
{
    {
        // This can be called from a board's thread; here only statuses change, under the read
        // lock, while the map itself is changed on the manager thread by the queued
        // RemoveBoardTask.
        QReadLocker locker(&m_boardsLock);
        for (Connectable *board : qAsConst(m_boards)) {
            if (board->getBoardID() == boardID)
                board->setConnectionStatus(Connectable::ConnectionStatusGone);
        }
    }
    m_tasks.enqueue(QenM5Ctrl::RemoveBoardTask);
    m_tasks.enqueue(QenM5Ctrl::SleepTask);
    // The UpdateTask is queued directly rather than through update(), so a device that took the
    // removed board's place is still found while automatic updates are off.
    m_tasks.enqueue(QenM5Ctrl::UpdateTask);
}
