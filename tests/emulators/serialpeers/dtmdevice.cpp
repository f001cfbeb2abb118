/*
 * Plays a Direct Test Mode device on a pseudo-terminal: handleBytes cuts the incoming stream into
 * 2-byte commands, logs them, lets eventFor update the test state and build the answer, signals
 * each command and then, unless silent, sends the event through answer, at once or after the set
 * delay.
 */
#include "dtmdevice.h"

#include <QTimer>

namespace {
const QByteArray StatusSuccess("\x00\x00", 2);
} // namespace

DtmDevice::DtmDevice(QObject *parent)
    : PtyPeer(parent)
{
}

void DtmDevice::handleBytes(const QByteArray &bytes)
{
    pending.append(bytes);
    // A trailing odd byte stays in `pending` and joins the next bytes read.
    while (pending.size() >= 2) {
        const QByteArray command = pending.left(2);
        pending.remove(0, 2);
        commandLog.append(command);
        // The event is built before the signal, so slots see the test state already changed; a
        // scripted event is used up even when silent.
        const QByteArray event = eventFor(command);
        emit commandReceived(command);
        if (!silent)
            answer(event);
    }
}

QByteArray DtmDevice::eventFor(const QByteArray &command)
{
    const uchar first = uchar(command.at(0));
    QByteArray event = StatusSuccess;
    // The top two bits of the first byte pick the command; the low six give the channel.
    switch (first >> 6) {
    case 0: // reset
        active = false;
        break;
    case 1: // receiver test
    case 2: // transmitter test
        active = true;
        receiving = (first >> 6) == 1;
        channel = first & 0x3F;
        break;
    case 3: { // test end
        const int count = active && receiving ? packets : 0;
        active = false;
        // The count, masked to 15 bits, splits as 0x80|high and low: 300 becomes 0x81 0x2C.
        event = QByteArray(1, char(0x80 | ((count >> 8) & 0x7F))) + char(count & 0xFF);
        break;
    }
    }
    if (!scripted.isEmpty())
        event = scripted.dequeue();
    return event;
}

void DtmDevice::answer(const QByteArray &event)
{
    if (delay <= 0) {
        sent += send(event);
        return;
    }
    // The event is captured by value, and with `this` as context the timer is dropped if the
    // device is destroyed first.
    QTimer::singleShot(delay, this, [this, event] { sent += send(event); });
}
