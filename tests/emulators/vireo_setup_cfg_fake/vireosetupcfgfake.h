#pragma once

// A fake vireo_setup_cfg for tests of the configuration generation: the
// eighteen C functions, compiled into the test program so that they take the
// place of the library's, which record every call and answer as the test
// scripts them. Link the object library vireo_setup_cfg_fake.
//
// Unscripted, every function returns 0; hw_add_osig_cfg hands out the ids
// 1, 2, 3, ... (one per call since the last reset); gen_cmds writes the
// scripted command bytes (default C0 FF EE) as far as *length allows and
// sets *length to their count or to the scripted length.
//
// Arguments are recorded as texts when the call arrives:
//   integers                decimal ("-1", "65535")
//   texts                   the given number of bytes in double quotes ("\"QenB9\"")
//   output signal           "[count| pin,phase,config| ...]" with all four entries, or "null"
//   five output signals     "{[...], [...], [...], [...], [...]}"
//   input trigger           "(pin,trigger)" or "null"
//   PPCP, battery levels    "{a, b, c, d}"
//   id pointer              the value it holds on entry
//   gen_cmds                storage, the room on entry, "zeroed" or "dirty" for the
//                           buffer's first *length bytes, the port in double quotes or "null"

#include <cstdint>
#include <string>
#include <vector>

namespace vireosetupcfgfake {

struct Call
{
    std::string function;               // short name: "gap_set_ppcp"
    std::vector<std::string> arguments; // in order, as described above
    int status = 0;                     // what the call returned

    // "gap_set_ppcp({400, 800, 0, 600})"
    std::string text() const;
};

// Forgets the calls and every script.
void reset();

std::vector<Call> calls();
// Call::text() of every call.
std::vector<std::string> callTexts();
// The short names of the calls, in order.
std::vector<std::string> functions();
// The arguments of the last call of function; empty when there was none.
std::vector<std::string> lastArguments(const std::string &function);

// The nth call (from 1) of the function returns status; hw_add_osig_cfg
// still writes its id.
void setStatus(const std::string &function, int nth, int status);
// The id the nth call of hw_add_osig_cfg writes.
void setConfigId(int nth, uint8_t id);
// The bytes gen_cmds writes, and the length it reports (-1: their count).
void setCommands(const std::vector<uint8_t> &bytes, int reportedLength = -1);

} // namespace vireosetupcfgfake
