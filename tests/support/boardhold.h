#pragma once

// A board that holds the operation it runs at one of its commands until the
// test lets it go: the operation is under way and still owed meanwhile, so
// that the test can press the buttons a user presses then (Cancel on the
// progress dialog, say) and look at the page before anything reports back.
// Needs the device models (tests built with USB_EMULATOR).

#include "motherboardmodel.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace boardhold {

class CommandHold
{
public:
    explicit CommandHold(std::shared_ptr<usbemu::MotherboardModel> model)
        : model(std::move(model))
    {
    }
    CommandHold(const CommandHold &) = delete;
    CommandHold &operator=(const CommandHold &) = delete;
    ~CommandHold()
    {
        letGo();
        model->afterCommands(0, nullptr);
    }

    // The board takes `commandsIn` further commands, then holds the thread
    // that sent the last of them until letGo(), or for `holdMs` at most.
    void at(int commandsIn, int holdMs = 20000)
    {
        model->afterCommands(int(model->commands().size()) + commandsIn, holdAction(holdMs));
    }

    // The board takes commands up to the next `command` (its byte), then
    // holds the thread that sent it, as at().
    void atNext(uint8_t command, int holdMs = 20000)
    {
        model->afterNextCommand(command, holdAction(holdMs));
    }

    // Whether the board holds within the time-out; events are processed
    // meanwhile.
    bool waitUntilHeld(int timeoutMs = 20000) const
    {
        const std::shared_ptr<State> shared = state;
        return QTest::qWaitFor([shared] { return shared->held.load(); }, timeoutMs);
    }

    void letGo() { state->released = true; }

private:
    std::function<void()> holdAction(int holdMs) const
    {
        const std::shared_ptr<State> shared = state;
        return [shared, holdMs] {
            shared->held = true;
            const QDeadlineTimer deadline(holdMs);
            while (!shared->released && !deadline.hasExpired())
                QThread::msleep(1);
        };
    }

    struct State
    {
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
    };

    std::shared_ptr<usbemu::MotherboardModel> model;
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace boardhold
