// qenjprog: programs, erases and recovers QenC4 chips behind a Segger J-Link
// probe. The J-Link library is taken from the program's own folder only.

#include "qenjprog.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

static std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    const std::string program(path, size_t(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << qenjprog::usage();
        return 0;
    }
    const std::string folder = ownFolder();
    const int code = qenjprog::run(arguments, folder.empty() ? folder : folder + "/libjlinkarm.so",
                                   std::cout);
    std::cout.flush();
    return code;
}
