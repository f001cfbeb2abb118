/*
 * Relays bytes both ways between a serial port and a pseudo-terminal on a worker thread, so a
 * library that opens the pseudo-terminal can be cut off from outside. open() sets the port up raw
 * and exclusive, makes the pseudo-terminal and a wake-up pipe, and only then starts run(). run()
 * polls the master side, the port and the pipe. Bytes from the master go to the port through
 * towardsDevice(), which first copies the library's line settings and may wait for room. Bytes
 * from the port go to the master without waiting. stop() writes one byte to the pipe and joins the
 * thread; finish() first drains what the master still holds.
 */
#include "serialportrelay.h"

#include <QDebug>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The longest wait for the port to take bytes towards the device.
constexpr int PortWriteTimeoutMs = 2000;

// The line settings the port follows.
constexpr tcflag_t FollowedControlFlags = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;
constexpr tcflag_t FollowedInputFlags = IXON | IXOFF | IXANY;

// Setting the field to -1 makes a second call a no-op, so the failure paths, run()'s exit and
// stop() can all close the same fields.
void closeDescriptor(int *fd)
{
    if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
    }
}

// Compares only the followed bits and the output speed, so a change to any other flag on the
// pseudo-terminal does not set the port again.
bool sameLine(const termios &a, const termios &b)
{
    return (a.c_cflag & FollowedControlFlags) == (b.c_cflag & FollowedControlFlags)
           && (a.c_iflag & FollowedInputFlags) == (b.c_iflag & FollowedInputFlags)
           && cfgetospeed(&a) == cfgetospeed(&b);
}

} // namespace

// "ttyUSB0" becomes "/dev/ttyUSB0", "/dev/ttyS1" stays as it is, and an empty name stays empty,
// which makes open() fail.
SerialPortRelay::SerialPortRelay(const QByteArray &portName)
    : m_portPath(portName.isEmpty() || portName.contains('/') ? portName : QByteArrayLiteral("/dev/") + portName)
{
}

SerialPortRelay::~SerialPortRelay()
{
    hangUp();
    closeDescriptor(&m_slave);
}

bool SerialPortRelay::open()
{
    // A second open() while the port is held returns false and leaves the running relay alone.
    if (m_port >= 0 || m_portPath.isEmpty())
        return false;

    m_port = ::open(m_portPath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios line{};
    int modemLines = TIOCM_DTR | TIOCM_RTS;
    // TIOCEXCL makes further opens of the port fail while it is held; closePort() undoes it.
    // closePort() also copes with m_port still being -1.
    if (m_port < 0 || tcgetattr(m_port, &line) != 0 || ioctl(m_port, TIOCEXCL) != 0) {
        qDebug() << "Serial port" << m_portPath << "not relayed:" << std::strerror(errno);
        closePort();
        return false;
    }
    cfmakeraw(&line);
    // CLOCAL ignores the modem status lines and CREAD enables the receiver; they are set after
    // cfmakeraw so that it cannot undo them.
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    // Pseudo-terminals have no modem lines.
    if (tcsetattr(m_port, TCSANOW, &line) != 0
        || (ioctl(m_port, TIOCMBIC, &modemLines) != 0 && errno != ENOTTY && errno != EINVAL)) {
        qDebug() << "Serial port" << m_portPath << "not set up:" << std::strerror(errno);
        closePort();
        return false;
    }

    char name[128] = {};
    // The master is made non-blocking below, so a read with nothing pending returns EAGAIN: this
    // is what ends drain()'s loop and keeps run() from blocking.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0
        || ptsname_r(m_master, name, sizeof name) != 0
        || fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK) != 0
        || (m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0
        || pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        qDebug() << "No pseudo-terminal for the serial port" << m_portPath << ":" << std::strerror(errno);
        closeDescriptor(&m_slave);
        closeDescriptor(&m_master);
        closePort();
        return false;
    }
    // Raw from the start: nothing the device sends is echoed back to it
    // before the library sets the line up.
    termios raw{};
    if (tcgetattr(m_slave, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
    }
    m_pseudoTerminalPath = QByteArray(name);
    // Started last, because run() reads the descriptors without a lock and needs them all to be in
    // place.
    m_thread = std::thread(&SerialPortRelay::run, this);
    return true;
}

QByteArray SerialPortRelay::pseudoTerminalPath() const
{
    return m_pseudoTerminalPath;
}

void SerialPortRelay::hangUp()
{
    stop(false);
}

void SerialPortRelay::finish()
{
    stop(true);
}

void SerialPortRelay::stop(bool drain)
{
    // The mutex serialises concurrent stops. After the first join the thread is no longer
    // joinable, so later calls return at once.
    std::lock_guard<std::mutex> lock(m_hangUpMutex);
    if (!m_thread.joinable())
        return;
    // Both flags are set before the wake-up byte is written, so the thread sees them when it
    // wakes.
    m_draining = drain;
    m_stopping = true;
    const char stop = 0;
    while (::write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
    }
    // The join comes before the pipe is closed because the thread polls m_wake[0] until it exits.
    m_thread.join();
    closeDescriptor(&m_wake[0]);
    closeDescriptor(&m_wake[1]);
}

bool SerialPortRelay::deviceSilent() const
{
    return m_sentToDevice && !m_heardFromDevice;
}

void SerialPortRelay::run()
{
    pthread_setname_np(pthread_self(), "QenB9 relay");
    char buffer[256];
    // Until the stop's wake-up byte comes.
    for (;;) {
        // Index 0 is the master, 1 the port and 2 the wake-up pipe. The pipe is checked first, so
        // a stop wins over data that arrived in the same round.
        pollfd watched[] = {{m_master, POLLIN, 0}, {m_port, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[2].revents) {
            if (m_draining)
                drain();
            break;
        }
        // Nothing (EAGAIN or EINTR) just polls again.
        if ((watched[0].revents & (POLLIN | POLLERR | POLLHUP)) && towardsDevice() == Failed)
            break;
        if (watched[1].revents & (POLLIN | POLLERR | POLLHUP)) {
            const ssize_t got = ::read(m_port, buffer, sizeof buffer);
            if (got > 0) {
                m_heardFromDevice = true;
                // What the library has no room for is lost, as on a line
                // nobody reads: the way towards the device never waits for it.
                forward(m_master, buffer, int(got), 0);
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // The port is gone (a cable pulled): the library need not
                // wait for an answer that cannot come.
                qDebug() << "Serial port" << m_portPath << "lost:" << std::strerror(got == 0 ? EIO : errno);
                break;
            }
        }
    }
    // The library's side of the line hangs up; the port is free again.
    closeDescriptor(&m_master);
    // The thread closes the port itself. m_slave stays open until the destructor.
    closePort();
}

SerialPortRelay::Moved SerialPortRelay::towardsDevice()
{
    char buffer[256];
    const ssize_t got = ::read(m_master, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return Nothing;
    if (got <= 0)
        return Failed;
    // The settings are copied before forwarding, so these bytes already go out in the library's
    // speed and framing.
    followLineSettings();
    if (!forward(m_port, buffer, int(got), PortWriteTimeoutMs))
        return Failed;
    m_sentToDevice = true;
    return Bytes;
}

void SerialPortRelay::drain()
{
    // Stops at the first Nothing (the master is empty) or Failed.
    while (towardsDevice() == Bytes) {
    }
}

bool SerialPortRelay::forward(int fd, const char *data, int size, int timeoutMs)
{
    // A stop ends the loop unless it is a drain.
    while (size > 0 && (!m_stopping || m_draining)) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written > 0) {
            data += written;
            size -= int(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // With a timeout of 0, a full descriptor gives up at once instead of waiting.
        if ((written < 0 && errno != EAGAIN) || timeoutMs == 0)
            return false;
        // A drain goes on after the stop it is for.
        pollfd room[] = {{fd, POLLOUT, 0}, {m_draining ? -1 : m_wake[0], POLLIN, 0}};
        const int ready = poll(room, 2, timeoutMs);
        // Each wait restarts the timeout. For example, if the port takes nothing for 2000 ms, this
        // returns false, towardsDevice() reports Failed and run() ends.
        if (ready == 0 || room[1].revents || (ready < 0 && errno != EINTR))
            return false;
    }
    return size == 0;
}

void SerialPortRelay::followLineSettings()
{
    termios library{};
    // The first call always applies the settings. Later calls only apply them when the followed
    // settings have changed.
    if (tcgetattr(m_master, &library) != 0 || (m_followedAny && sameLine(library, m_followed)))
        return;
    termios line{};
    if (tcgetattr(m_port, &line) != 0)
        return;
    line.c_cflag = (line.c_cflag & ~FollowedControlFlags) | (library.c_cflag & FollowedControlFlags);
    line.c_iflag = (line.c_iflag & ~FollowedInputFlags) | (library.c_iflag & FollowedInputFlags);
    // The port's input and output speeds both take the pseudo-terminal's output speed.
    cfsetispeed(&line, cfgetospeed(&library));
    cfsetospeed(&line, cfgetospeed(&library));
    if (tcsetattr(m_port, TCSANOW, &line) != 0)
        qDebug() << "Serial port" << m_portPath << "line settings not taken:" << std::strerror(errno);
    // The settings are recorded even if tcsetattr failed, so the same settings are not tried again
    // until the library changes them.
    m_followed = library;
    m_followedAny = true;
}

void SerialPortRelay::closePort()
{
    if (m_port < 0)
        return;
    ioctl(m_port, TIOCNXCL);
    closeDescriptor(&m_port);
}
