/*
 * Gives a test the master side of a pseudo-terminal whose slave path the code under test opens as
 * its port. A QSocketNotifier on the master runs readMaster from the event loop, and send writes
 * the other way. lineSettings reads the termios through the peer's own slave descriptor.
 */
#include "ptypeer.h"

#include "pseudoterminal.h"

#include <QSocketNotifier>
#include <QTest>

#include <cerrno>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer(QObject *parent)
    : QObject(parent)
{
    const PseudoTerminal pty = PseudoTerminal::open();
    // On failure master stays -1, so isValid() is false and no notifier is made; the
    // PseudoTerminal's error text is dropped.
    if (pty.master < 0)
        return;
    master = pty.master;
    slave = pty.slave;
    path = pty.slavePath;
    notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PtyPeer::readMaster);
}

PtyPeer::~PtyPeer()
{
    // The notifier goes before the descriptor it watches is closed.
    delete notifier;
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
}

PtyPeer::LineSettings PtyPeer::lineSettings() const
{
    LineSettings settings;
    termios line = {};
    if (slave < 0 || ::tcgetattr(slave, &line) != 0)
        return settings;
    struct Speed {
        speed_t code;
        int baud;
    };
    const Speed speeds[] = {{B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600}, {B19200, 19200},
                            {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    // A speed not in the table leaves baudRate at 0.
    for (const Speed &speed : speeds) {
        if (::cfgetospeed(&line) == speed.code)
            settings.baudRate = speed.baud;
    }
    switch (line.c_cflag & CSIZE) {
    case CS5: settings.dataBits = 5; break;
    case CS6: settings.dataBits = 6; break;
    case CS7: settings.dataBits = 7; break;
    default: settings.dataBits = 8; break;
    }
    settings.parity = line.c_cflag & PARENB;
    settings.stopBits = (line.c_cflag & CSTOPB) ? 2 : 1;
    settings.hardwareFlowControl = line.c_cflag & CRTSCTS;
    settings.softwareFlowControl = line.c_iflag & (IXON | IXOFF);
    return settings;
}

bool PtyPeer::send(const QByteArray &bytes)
{
    if (master < 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // The master is non-blocking, so a full buffer (-1 with EAGAIN) also ends here with false,
        // after any earlier part was written.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool PtyPeer::waitForReceived(int count, int timeoutMs)
{
    // Counts all of input, bytes from before the call included, so call clearReceived first to
    // wait for new ones; qWaitFor processes events, which lets the notifier fire.
    return QTest::qWaitFor([&] { return input.size() >= count; }, timeoutMs);
}

void PtyPeer::readMaster()
{
    char buffer[256];
    // Drains the master until read gives nothing more; the non-blocking master returns -1 with
    // EAGAIN once it is empty.
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        const QByteArray bytes(buffer, int(n));
        input.append(bytes);
        handleBytes(bytes);
        emit bytesReceived(bytes);
    }
}

void PtyPeer::handleBytes(const QByteArray &bytes)
{
    Q_UNUSED(bytes)
}
