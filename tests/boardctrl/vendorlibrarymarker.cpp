// A library that tells when its code runs: loading it records the file it
// was loaded from in CORVO_MARKER_LOADED_FROM.

#include <dlfcn.h>
#include <stdlib.h>

namespace {

struct Marker
{
    Marker()
    {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&here), &info) && info.dli_fname)
            setenv("CORVO_MARKER_LOADED_FROM", info.dli_fname, 1);
        else
            setenv("CORVO_MARKER_LOADED_FROM", "?", 1);
    }
    static void here() {}
};

const Marker marker;

} // namespace
