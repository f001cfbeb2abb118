#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <termios.h>
#include <thread>

// Carries the bytes between a serial port and a pseudo-terminal of its own.
//
// The configuration library opens the port it is given itself and waits on
// it within its own bounds, with no way to stop it. Given the
// pseudo-terminal instead, it can be stopped from outside: hangUp() closes
// the pseudo-terminal's master side, and the library's next read or write
// fails at once, whatever it was waiting for; the port is released with it.
//
// The port is ours alone while relayed (TIOCEXCL), raw, with DTR and RTS
// cleared, and takes the line settings the library sets on the
// pseudo-terminal (speed, data bits, parity, stop bits, flow control) before
// the first byte goes out in them. The relay also tells whether the device
// sent anything back at all.
//
// Linux: the settings read through a master descriptor are those its slave
// was given.
class SerialPortRelay
{
public:
    // portName: a device path, or a name under /dev ("ttyUSB0").
    explicit SerialPortRelay(const QByteArray &portName);
    // Hangs up; then closes the pseudo-terminal.
    ~SerialPortRelay();

    SerialPortRelay(const SerialPortRelay &) = delete;
    SerialPortRelay &operator=(const SerialPortRelay &) = delete;

    // Opens the port and the pseudo-terminal and starts relaying. False (and
    // nothing held) when the port cannot be opened as a terminal of ours.
    bool open();
    // The device path to open in place of the port.
    QByteArray pseudoTerminalPath() const;

    // Ends the relaying at once: the pseudo-terminal's other side is hung up
    // and the port closed. From any thread, any number of times.
    void hangUp();
    // As hangUp(), once the bytes written to the pseudo-terminal so far have
    // gone to the port: for the end of a transfer.
    void finish();

    // After hangUp() or finish(): bytes went to the device, and not one came
    // back. (Whatever the library read came through here first: when nothing
    // did, its transfer can only have failed waiting.)
    bool deviceSilent() const;

private:
    enum Moved { Bytes, Nothing, Failed };

    void stop(bool drain);
    void run();
    // Reads from the pseudo-terminal once and sends what came to the port.
    // Failed when either side failed.
    Moved towardsDevice();
    // Sends what the pseudo-terminal still holds to the port.
    void drain();
    // Writes all of data to fd, waiting for room at most timeoutMs at a
    // time (0: not at all); false when it could not, or when hung up
    // meanwhile.
    bool forward(int fd, const char *data, int size, int timeoutMs);
    // Gives the port the line settings the pseudo-terminal has now.
    void followLineSettings();
    void closePort();

    QByteArray m_portPath;
    QByteArray m_pseudoTerminalPath;
    int m_port = -1;
    int m_master = -1;
    // Our own descriptor of the pseudo-terminal's slave side: the line stays
    // up (and its number ours) until the relay is destroyed.
    int m_slave = -1;
    int m_wake[2] = {-1, -1};
    termios m_followed{};
    bool m_followedAny = false;

    std::thread m_thread;
    std::mutex m_hangUpMutex;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_draining{false};
    std::atomic<bool> m_sentToDevice{false};
    std::atomic<bool> m_heardFromDevice{false};
};
