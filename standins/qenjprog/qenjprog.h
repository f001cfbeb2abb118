#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qenjprog {

// The exit codes; 0 is success.
enum ExitCode {
    Success = 0,
    IllegalArguments = -1,
    LibraryNotLoaded = -5,
    ConnectionFailed = -6,
    DeviceNotSupported = -7,
    ReadFailed = -8,
    BadFile = -9,
    ProtectedArea = -10,
    AddressRangeMismatch = -11,
    WriteFailed = -13,
    FileNotFound = -14,
    FileUnreadable = -15,
    BadFileSize = -16,
    NotAllowed = -17,
    SerialNumberNotFound = -19,
    CoreRegisterWriteFailed = -20,
    NotEnoughArguments = -22,
    ReconnectFailed = -24
};

// Runs one command line (without the program name) against the chip behind
// the probe it names, through the J-Link library at libraryPath. What it
// does goes to out; the result is the exit code.
int run(const std::vector<std::string> &arguments, const std::string &libraryPath,
        std::ostream &out);

// The usage text.
std::string usage();

} // namespace qenjprog
