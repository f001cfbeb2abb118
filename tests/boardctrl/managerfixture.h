#pragma once

// Fixture pieces shared by the connection manager's tests.

#include "emulatedbus.h"

#include "connectable.h"
#include "connectionmanager.h"

#include <QFile>
#include <QObject>
#include <QSettings>
#include <QStringList>

#include <atomic>

namespace testbus {

// Records the manager's signals on the thread that creates it (they arrive
// queued, like in the GUI program).
class ManagerRecorder : public QObject
{
public:
    explicit ManagerRecorder(ConnectionManager *manager)
    {
        connect(manager, &ConnectionManager::updated, this, [this] { ++updates; });
        connect(manager, &ConnectionManager::logmessage, this,
                [this](int level, const QString &text) {
                    if (level == 0)
                        log.append(text);
                });
        connect(manager, &ConnectionManager::bootloaderConnected, this,
                [this](bool connected) { bootloaderNotices.append(connected); });
    }

    int updates = 0;
    QStringList log;
    QList<bool> bootloaderNotices;
};

// A motherboard stand-in without transport: registered directly through
// addBoard(), and removed by the next update pass since no device backs it.
class FakeMotherBoard : public Connectable
{
public:
    explicit FakeMotherBoard(const QByteArray &serial)
        : Connectable(nullptr)
    {
        m_type = TypeConnectedMotherBoard;
        setBoardSerialnumber(serial);
    }
    QString getBoardName() const override
    {
        return QStringLiteral("Board %1").arg(int(m_boardID.load()));
    }

protected:
    void run() override {}
};

inline void removeLibrarySettings()
{
    QFile::remove(librarySettingsFile());
}

// Known boards as an earlier run would have left them: key → board id.
inline void writeKnownBoards(const QList<QPair<QString, int>> &boards, int lowestID = 0)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       QStringLiteral("Quillon Devices"), QStringLiteral("Corvo dll"));
    settings.setValue(QStringLiteral("General/LowestID"), lowestID);
    for (const auto &board : boards)
        settings.setValue(QStringLiteral("Connections/%1/BoardID").arg(board.first), board.second);
    settings.sync();
}

inline void destroyManager(ConnectionManager *manager)
{
    manager->stop();
    manager->wait();
    delete manager;
}

} // namespace testbus
