#pragma once

// A board that leaves the bus during an operation: a few commands after the
// progress dialog with the operation's title shows (hand what leaveDuring
// gives to a DialogCatcher's onProgressShown, or call it from there), or
// just before the operation starts (leaveNow, called as the dialog shows).
// Needs the device models (tests built with USB_EMULATOR).

#include "connectionmanager.h"
#include "motherboardmodel.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QProgressDialog>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace boardleaving {

// The board leaves now, and the board library looks at once; no event is
// let in meanwhile. Once the library has announced the change (from its own
// thread), it has stopped the board, which runs no operation any more, and
// handed it over for deletion, which waits for the event loop: an operation
// started now is one the leaving board cannot run. False when no
// announcement came in time.
inline bool leaveNow(const std::shared_ptr<usbemu::MotherboardModel> &model, int timeoutMs = 20000)
{
    ConnectionManager *manager = ConnectionManager::Instance();
    const auto announced = std::make_shared<std::atomic<bool>>(false);
    const QMetaObject::Connection listening = QObject::connect(
        manager, &ConnectionManager::updated, manager, [announced] { *announced = true; },
        Qt::DirectConnection);
    model->unplug();
    manager->update();
    QDeadlineTimer deadline(timeoutMs);
    while (!*announced && !deadline.hasExpired())
        QThread::msleep(5);
    QObject::disconnect(listening);
    return *announced;
}

// The board leaves `commandsIn` commands after the dialog titled `title`
// shows, and the board library looks at once; `then` runs after that, on
// the thread that sent the command.
inline std::function<void(QProgressDialog *)> leaveDuring(const QString &title,
                                                          const std::shared_ptr<usbemu::MotherboardModel> &model,
                                                          int commandsIn, std::function<void()> then = {})
{
    return [title, model, commandsIn, then](QProgressDialog *dialog) {
        if (dialog->windowTitle() != title)
            return;
        model->afterCommands(int(model->commands().size()) + commandsIn, [model, then] {
            model->unplug();
            ConnectionManager::Instance()->update();
            if (then)
                then();
        });
    };
}

} // namespace boardleaving
