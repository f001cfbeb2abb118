#include "pseudoterminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>

PseudoTerminal PseudoTerminal::open()
{
    PseudoTerminal pty;
    char name[256] = {};
    if (::openpty(&pty.master, &pty.slave, name, nullptr, nullptr) != 0) {
        pty.error = QStringLiteral("openpty: ") + QString::fromLocal8Bit(std::strerror(errno));
        pty.master = pty.slave = -1;
        return pty;
    }
    pty.slavePath = QString::fromLocal8Bit(name);
    termios raw = {};
    if (::tcgetattr(pty.slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(pty.slave, TCSANOW, &raw);
    }
    ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    // A program the test starts must not hold the line open: the peer alone
    // decides when it goes.
    for (int fd : {pty.master, pty.slave})
        ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    return pty;
}
