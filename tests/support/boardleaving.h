#pragma once

// A board that leaves the bus in the middle of an operation: a few commands
// after the progress dialog with the operation's title shows. Hand the
// result to a DialogCatcher's onProgressShown (or call it from there). Needs
// the device models (tests built with USB_EMULATOR).

#include "connectionmanager.h"
#include "motherboardmodel.h"

#include <QProgressDialog>
#include <QString>

#include <functional>
#include <memory>

namespace boardleaving {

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
