#pragma once

// A Bluetooth low energy device under test in Direct Test Mode, on the far
// end of a pseudo-terminal (PtyPeer). It speaks the 2-wire UART interface:
// 2-byte commands (reset 0x00 0x00, receiver test 0x40|channel, transmitter
// test 0x80|channel with the length-and-pattern byte, test end 0xC0 0x00),
// each answered by one 2-byte event: a status event 0x00 0x00 for the
// setup commands and reset, a packet report event 0x80|count>>8, count&0xFF
// for test end (the packets "received" in a receiver test, 0 after a
// transmitter test).
//
// Knobs: a packet count for the next receiver test, a scripted event for the
// next commands, answers held back for a time, and silence.

#include "ptypeer.h"

#include <QList>
#include <QQueue>

class DtmDevice : public PtyPeer
{
    Q_OBJECT

public:
    explicit DtmDevice(QObject *parent = nullptr);

    // Every complete command received, 2 bytes each, in order.
    QList<QByteArray> commands() const { return commandLog; }
    void clearCommands() { commandLog.clear(); }
    // The channel of the last transmitter or receiver test; -1 before one.
    int activeChannel() const { return channel; }
    bool testActive() const { return active; }
    // Events sent so far.
    int eventsSent() const { return sent; }

    // Packets a receiver test reports at its end (default 0).
    void setPacketCount(int count) { packets = count; }
    // The next commands are answered with these events instead, in order.
    void queueEvent(const QByteArray &event) { scripted.enqueue(event); }
    // Answers go out this many milliseconds after the command (default 0).
    void setAnswerDelay(int milliseconds) { delay = milliseconds; }
    // No command is answered while silent.
    void setSilent(bool on) { silent = on; }

signals:
    void commandReceived(const QByteArray &command);

protected:
    void handleBytes(const QByteArray &bytes) override;

private:
    QByteArray eventFor(const QByteArray &command);
    void answer(const QByteArray &event);

    QByteArray pending;
    QList<QByteArray> commandLog;
    QQueue<QByteArray> scripted;
    int packets = 0;
    int delay = 0;
    bool silent = false;
    bool active = false;
    bool receiving = false;
    int channel = -1;
    int sent = 0;
};
