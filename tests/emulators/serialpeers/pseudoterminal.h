#pragma once

// A pseudo-terminal pair for a serial peer of a test: the slave end raw, so
// no byte is echoed or changed before the code under test sets the line up,
// and the master end non-blocking. The peer owns both descriptors; programs
// the test starts do not inherit them.

#include <QString>

struct PseudoTerminal
{
    int master = -1;
    int slave = -1;
    // "/dev/pts/N"
    QString slavePath;
    // Why none could be made.
    QString error;

    static PseudoTerminal open();
};
