// Control of the vireo_setup recorder: a test-only libvireo_setup.so with the
// stand-in's C functions and SONAME that does nothing but record each call
// and answer as scripted. A test binds it in place of the stand-in with
// corvo_add_qtest(... VIREO_SETUP_RECORDER) and checks that it did with
// unboundFunctions().
//
// Unscripted, every function returns 0; assign_pipe and assign_pipe_ex hand
// out 1, 2, 3, ... from one counter that init resets (like the stand-in) and
// that advances with every call returning 0; gen_cmds answers with the
// scripted command bytes (default: the stand-in's HEADER message of the setup
// id) under the stand-in's room rule (too little room: 4, length and buffer
// unchanged), reports their count or the scripted length, and fills the scripted usage words (default: w3 =
// VIREO_SETUP_CAPACITY, the others 0).
//
// Arguments are recorded as texts when the call arrives:
//   integers                  decimal ("-3", "255")
//   UUIDs in setup form       "0x" and 8 upper-case hex digits ("0x2A000001")
//   AD field and custom masks "0x" and upper-case hex digits ("0x4041")
//   byte buffers              "[" bytes as two upper-case hex digits, blank-separated "]"
//                             ("[4D 79]", "[]"); the vendor table is one list of count x 16
//   fixed arrays              "{" elements "}" (hardware words and PPCP decimal,
//                             service UUID tables as UUIDs)
//   pipe number pointer       the value it holds on entry ("255")
//   gen_cmds length           the room on entry; buffer and usage "buffer" and "usage"
//   a null pointer            "null"

#ifndef VIREOSETUPRECORDER_H
#define VIREOSETUPRECORDER_H

#include <cstdint>
#include <string>
#include <vector>

#if defined(VIREO_SETUP_RECORDER_BUILDING)
#define VIREO_SETUP_RECORDER_API __attribute__((visibility("default")))
#else
#define VIREO_SETUP_RECORDER_API
#endif

namespace vireosetuprecorder {

struct Call
{
    std::string function;               // full name, "vireo_setup_add_service"
    std::vector<std::string> arguments; // in order, as described above
    int status = 0;                     // what the call returned

    // The name without "vireo_setup_" and the arguments: "add_service(1, 0x180D0001, 1)".
    VIREO_SETUP_RECORDER_API std::string text() const;
};

// Forgets the calls, the scripts and the pipe counter.
VIREO_SETUP_RECORDER_API void reset();

// Every call since the last reset, in order.
VIREO_SETUP_RECORDER_API std::vector<Call> calls();
// Call::text() of every call.
VIREO_SETUP_RECORDER_API std::vector<std::string> callTexts();
// Calls of one function (full or short name) since the last reset.
VIREO_SETUP_RECORDER_API int callCount(const std::string &function);

// The nth call (from 1, counted since the last reset) of the function (full
// or short name) returns status and changes nothing it points to.
VIREO_SETUP_RECORDER_API void setStatus(const std::string &function, int nth, int status);
// The nth call of assign_pipe or assign_pipe_ex hands out this number
// instead of the counter's (the counter still advances by one).
VIREO_SETUP_RECORDER_API void setPipeNumber(const std::string &function, int nth, int number);
// The bytes gen_cmds gives for storage 1 or 2.
VIREO_SETUP_RECORDER_API void setCommands(int storage, const std::vector<uint8_t> &bytes);
// The length gen_cmds reports for storage 1 or 2 (after copying the
// scripted bytes, room permitting), whatever the bytes' count or the room:
// a library answering with more than it wrote or than the buffer holds.
VIREO_SETUP_RECORDER_API void setLength(int storage, int length);
// The usage words gen_cmds fills (missing words are 0, extra ones ignored).
VIREO_SETUP_RECORDER_API void setUsage(const std::vector<uint16_t> &words);

// The recorder's file, resolved.
VIREO_SETUP_RECORDER_API std::string libraryPath();
// The vireo_setup functions that the process resolves to anything but the
// recorder: empty when the recorder is bound in place of the stand-in.
VIREO_SETUP_RECORDER_API std::vector<std::string> unboundFunctions();

} // namespace vireosetuprecorder

#endif // VIREOSETUPRECORDER_H
