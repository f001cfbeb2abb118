// The vireo_setup recorder: every C function of vireo_setup.h records its
// call and answers from the script (see vireosetuprecorder.h).

#include "vireosetuprecorder.h"

#include "vireo_setup.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <mutex>
#include <utility>

#include <dlfcn.h>

namespace vireosetuprecorder {
namespace {

// The prefix is "vireo_setup_", and sizeof prefix - 1 is its length without the terminator, 12,
// which is used to compare and strip it.
const char prefix[] = "vireo_setup_";

// These are the names unboundFunctions() looks up with dlsym, so a C function added below but not
// listed here is never checked for binding.
const char *const functionNames[] = {
    "vireo_setup_init", "vireo_setup_assign_pipe_ex", "vireo_setup_gap_set_whitelist_disable",
    "vireo_setup_gap_set_device_name", "vireo_setup_sec_set_params", "vireo_setup_hw_set_window_limit",
    "vireo_setup_hw_set_active_signal", "vireo_setup_hw_ad_set_tx_power", "vireo_setup_gap_set_ppcp",
    "vireo_setup_assign_vs_uuids", "vireo_setup_add_service", "vireo_setup_add_included_service",
    "vireo_setup_add_char_definition", "vireo_setup_assign_pipe", "vireo_setup_add_char_descriptor",
    "vireo_setup_ad_add_custom_type", "vireo_setup_ad_select_custom_fields", "vireo_setup_ad_set_svcuuids",
    "vireo_setup_ad_select_fields", "vireo_setup_gen_cmds"};

std::string fullName(const std::string &function)
{
    // Accepts a short or full name: "add_service" becomes "vireo_setup_add_service", and a name
    // already starting with the prefix is returned unchanged. This matters because calls are
    // recorded under __func__, the full name, and the script maps must use the same keys.
    return function.compare(0, sizeof prefix - 1, prefix) == 0 ? function : prefix + function;
}

// All recorder state lives in one instance, and every entry point takes the mutex before touching
// it. The statuses and pipeNumbers maps are keyed by (full name, nth call from 1). The commands
// and lengths maps are keyed by gen_cmds storage.
struct Recorder
{
    std::mutex mutex;
    std::vector<Call> calls;
    std::map<std::pair<std::string, int>, int> statuses;
    std::map<std::pair<std::string, int>, int> pipeNumbers;
    std::map<int, std::vector<uint8_t>> commands;
    std::map<int, int> lengths;
    std::vector<uint16_t> usage;
    // Holds the last pipe number handed out by the counter. Because init sets it to 0, the first
    // successful assignment after init gives 1.
    int pipeCounter = 0;
    // Holds the revision given to the latest init, which gen_cmds puts in its default bytes. It
    // stays 0 when no init has happened since reset.
    uint8_t revision = 0;

    // Clears the data but leaves the mutex alone; reset calls it while holding that mutex.
    void clear()
    {
        calls.clear();
        statuses.clear();
        pipeNumbers.clear();
        commands.clear();
        lengths.clear();
        usage.clear();
        pipeCounter = 0;
        revision = 0;
    }
};

Recorder &recorder()
{
    // The function-local static is built on first use, with thread-safe initialisation, so C entry
    // points called early still find a constructed recorder.
    static Recorder instance;
    return instance;
}

// Argument texts.
std::string number(long long value)
{
    return std::to_string(value);
}

std::string hex(unsigned long value, int digits)
{
    char text[32];
    // The width is a minimum and never truncates: hex(0x2A, 8) gives "0x0000002A", and hex(0x4041,
    // 1) gives "0x4041".
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

std::string uuid(uint32_t value)
{
    return hex(value, 8);
}

std::string mask(unsigned long value)
{
    // A width of 1 means no padding, so a zero mask prints as "0x0".
    return hex(value, 1);
}

std::string bytes(const uint8_t *data, size_t length)
{
    // A null buffer gives "null" whatever the length, while a non-null buffer with length 0 gives
    // "[]".
    if (!data)
        return "null";
    std::string text = "[";
    for (size_t i = 0; i < length; ++i) {
        char byte[4];
        // Four chars hold " XX" plus the terminator; only the first byte has no leading blank.
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", data[i]);
        text += byte;
    }
    return text + "]";
}

template <typename T, typename Format>
std::string list(const T *values, size_t count, Format format)
{
    if (!values)
        return "null";
    std::string text = "{";
    for (size_t i = 0; i < count; ++i)
        text += (i ? ", " : "") + format(values[i]);
    return text + "}";
}

template <typename T>
std::string pointee(const T *value)
{
    // Reads the pointed-to value on entry, before assignPipe or gen_cmds write to it, so the
    // record shows what the caller passed in.
    return value ? number(*value) : "null";
}

// The six masks of an advertising selection call.
template <typename T>
std::vector<std::string> masks(std::initializer_list<const T *> pointers)
{
    std::vector<std::string> texts;
    // Keeps the initializer order, so the six texts follow the parameter order of the selection
    // call.
    for (const T *m : pointers)
        texts.push_back(m ? mask(*m) : "null");
    return texts;
}

std::string present(const void *pointer, const char *name)
{
    // Records only whether the pointer was given, never what it points to.
    return pointer ? name : "null";
}

// Records a call and gives the status it is scripted to return (0 by
// default) together with its position among the calls of its function.
std::pair<int, int> record(Recorder &r, const char *function, std::vector<std::string> arguments)
{
    // nth counts this function's earlier calls since reset, whatever they returned, plus one. The
    // third add_service call therefore looks up ("vireo_setup_add_service", 3). The caller must
    // hold r.mutex.
    const int nth = static_cast<int>(std::count_if(r.calls.begin(), r.calls.end(), [&](const Call &call) {
                        return call.function == function;
                    }))
        + 1;
    const auto scripted = r.statuses.find({function, nth});
    const int status = scripted == r.statuses.end() ? 0 : scripted->second;
    // The call is recorded with its scripted status before any output is written by the caller.
    r.calls.push_back(Call{function, std::move(arguments), status});
    return {status, nth};
}

int simpleCall(const char *function, std::vector<std::string> arguments)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    return record(r, function, std::move(arguments)).first;
}

// On a nonzero status the counter does not move and *pipeNumber is untouched. On success the
// counter advances even if a scripted number replaces it or pipeNumber is null. Example after
// init: call 1 succeeds, call 2 is scripted to 7, call 3 succeeds, handing out 1, 7, 3. nth is
// counted per function, but the counter is shared by both assign functions.
int assignPipe(const char *function, std::vector<std::string> arguments, uint8_t *pipeNumber)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto [status, nth] = record(r, function, std::move(arguments));
    if (status != VIREO_SETUP_STATUS_SUCCESS)
        return status;
    ++r.pipeCounter;
    const auto scripted = r.pipeNumbers.find({function, nth});
    if (pipeNumber)
        *pipeNumber = static_cast<uint8_t>(scripted == r.pipeNumbers.end() ? r.pipeCounter : scripted->second);
    return status;
}

// The stand-in's HEADER message: the setup id big-endian, storage, revision
// and format version 1.
std::vector<uint8_t> defaultCommands(uint8_t storage, uint32_t setupId, uint8_t revision)
{
    // Nine bytes in all. The setup id 0x12345678 fills the third to sixth bytes as 12 34 56 78.
    return {0x08,
            0x01,
            static_cast<uint8_t>(setupId >> 24),
            static_cast<uint8_t>(setupId >> 16),
            static_cast<uint8_t>(setupId >> 8),
            static_cast<uint8_t>(setupId),
            storage,
            revision,
            0x01};
}

} // namespace

std::string Call::text() const
{
    // Strips the prefix when present; any other name is kept whole.
    std::string result = function.compare(0, sizeof prefix - 1, prefix) == 0 ? function.substr(sizeof prefix - 1)
                                                                              : function;
    result += "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        result += (i ? ", " : "") + arguments[i];
    return result + ")";
}

void reset()
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.clear();
}

std::vector<Call> calls()
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Returns a copy taken under the lock, so callTexts and callCount format and count without
    // holding the mutex.
    return r.calls;
}

std::vector<std::string> callTexts()
{
    std::vector<std::string> texts;
    for (const Call &call : calls())
        texts.push_back(call.text());
    return texts;
}

int callCount(const std::string &function)
{
    const std::string name = fullName(function);
    const std::vector<Call> all = calls();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const Call &call) { return call.function == name; }));
}

void setStatus(const std::string &function, int nth, int status)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A script stays in force until reset. Because nth counts from the last reset, a script must
    // be set before the call it targets.
    r.statuses[{fullName(function), nth}] = status;
}

void setPipeNumber(const std::string &function, int nth, int number)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.pipeNumbers[{fullName(function), nth}] = number;
}

void setCommands(int storage, const std::vector<uint8_t> &bytes)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The key is compared with gen_cmds' uint8_t storage, so only 0 to 255 can ever match.
    r.commands[storage] = bytes;
}

void setLength(int storage, int length)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lengths[storage] = length;
}

void setUsage(const std::vector<uint16_t> &words)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The words are stored as given; gen_cmds pads or cuts them when it copies them out.
    r.usage = words;
}

std::string libraryPath()
{
    Dl_info info{};
    // Uses the file dladdr reports for the address of vireo_setup_init, and returns an empty
    // string when dladdr finds nothing.
    if (!dladdr(reinterpret_cast<void *>(&vireo_setup_init), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    // realpath resolves symlinks so the result compares with the paths in unboundFunctions. If
    // realpath fails, the unresolved name is returned.
    return realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
}

std::vector<std::string> unboundFunctions()
{
    const std::string self = libraryPath();
    std::vector<std::string> unbound;
    for (const char *name : functionNames) {
        Dl_info info{};
        // RTLD_DEFAULT finds the definition the process's global lookup resolves the name to. A
        // name is listed as unbound when it is missing, its file cannot be found or resolved, or
        // it differs from libraryPath(). If libraryPath() is empty, every name is listed.
        void *address = dlsym(RTLD_DEFAULT, name);
        char resolved[PATH_MAX];
        if (!address || !dladdr(address, &info) || !info.dli_fname || !realpath(info.dli_fname, resolved)
            || self != resolved)
            unbound.push_back(name);
    }
    return unbound;
}

} // namespace vireosetuprecorder

using namespace vireosetuprecorder;

extern "C" {

int vireo_setup_init(uint8_t revision, uint8_t security_level, uint16_t appearance, const int hardware[4],
                     uint8_t name_write_length)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    const int status = record(r, __func__,
                              {number(revision), number(security_level), number(appearance),
                               list(hardware, 4, [](int v) { return number(v); }), number(name_write_length)})
                           .first;
    // The counter resets and the revision is stored whatever the scripted status, so pipe numbers
    // restart at 1 after every init.
    r.pipeCounter = 0;
    r.revision = revision;
    return status;
}

int vireo_setup_assign_pipe_ex(uint32_t uuid_, uint16_t pipe_type, uint8_t *pipe_number)
{
    // pointee records the pipe number variable's value before assignPipe may overwrite it.
    return assignPipe(__func__, {uuid(uuid_), number(pipe_type), pointee(pipe_number)}, pipe_number);
}

int vireo_setup_gap_set_whitelist_disable(uint8_t disable)
{
    return simpleCall(__func__, {number(disable)});
}

int vireo_setup_gap_set_device_name(uint8_t length, uint8_t short_length, const uint8_t *name)
{
    return simpleCall(__func__, {number(length), number(short_length), bytes(name, length)});
}

int vireo_setup_sec_set_params(uint8_t auth_req, uint8_t io_caps, uint8_t oob, uint8_t min_key_size,
                               uint8_t max_key_size, uint16_t bond_timeout, uint8_t request_delay)
{
    return simpleCall(__func__, {number(auth_req), number(io_caps), number(oob), number(min_key_size),
                                 number(max_key_size), number(bond_timeout), number(request_delay)});
}

int vireo_setup_hw_set_window_limit(uint8_t limit, uint8_t dropped_packet_threshold, uint8_t auto_off_counter)
{
    return simpleCall(__func__, {number(limit), number(dropped_packet_threshold), number(auto_off_counter)});
}

int vireo_setup_hw_set_active_signal(uint8_t mode, uint8_t distance_to_tick)
{
    return simpleCall(__func__, {number(mode), number(distance_to_tick)});
}

int vireo_setup_hw_ad_set_tx_power(uint8_t initial_power_index, int8_t offset)
{
    return simpleCall(__func__, {number(initial_power_index), number(offset)});
}

int vireo_setup_gap_set_ppcp(const uint16_t ppcp[4])
{
    return simpleCall(__func__, {list(ppcp, 4, [](uint16_t v) { return number(v); })});
}

int vireo_setup_assign_vs_uuids(uint8_t count, const uint8_t *table)
{
    // Each vendor UUID takes 16 bytes, so a count of 2 records one 32-byte list.
    return simpleCall(__func__, {number(count), bytes(table, count * 16u)});
}

int vireo_setup_add_service(uint8_t kind, uint32_t uuid_, uint8_t location)
{
    return simpleCall(__func__, {number(kind), uuid(uuid_), number(location)});
}

int vireo_setup_add_included_service(uint32_t uuid_)
{
    return simpleCall(__func__, {uuid(uuid_)});
}

int vireo_setup_add_char_definition(uint32_t uuid_, uint16_t max_length, uint8_t length_type, uint8_t format,
                                    int8_t exponent, uint16_t unit, uint8_t name_space, uint16_t description,
                                    uint16_t value_length, const uint8_t *value, uint8_t force_open)
{
    return simpleCall(__func__, {uuid(uuid_), number(max_length), number(length_type), number(format),
                                 number(exponent), number(unit), number(name_space), number(description),
                                 number(value_length), bytes(value, value_length), number(force_open)});
}

int vireo_setup_assign_pipe(uint16_t pipe_type, uint8_t *pipe_number)
{
    return assignPipe(__func__, {number(pipe_type), pointee(pipe_number)}, pipe_number);
}

int vireo_setup_add_char_descriptor(uint32_t uuid_, uint16_t max_length, uint8_t length_type, uint16_t length,
                                    const uint8_t *data, uint8_t force_open)
{
    return simpleCall(__func__, {uuid(uuid_), number(max_length), number(length_type), number(length),
                                 bytes(data, length), number(force_open)});
}

int vireo_setup_ad_add_custom_type(uint8_t ad_type, uint8_t length, const uint8_t *value)
{
    return simpleCall(__func__, {number(ad_type), number(length), bytes(value, length)});
}

int vireo_setup_ad_select_custom_fields(uint8_t *bonded_ad, uint8_t *bonded_scan, uint8_t *general_ad,
                                        uint8_t *general_scan, uint8_t *broadcast_ad, uint8_t *broadcast_scan)
{
    return simpleCall(__func__, masks<uint8_t>({bonded_ad, bonded_scan, general_ad, general_scan, broadcast_ad,
                                                broadcast_scan}));
}

int vireo_setup_ad_set_svcuuids(uint8_t local_count, const uint32_t *local, uint8_t remote_count,
                                const uint32_t *remote)
{
    // Each table is formatted with its own count; a null table prints "null" even when its count
    // is nonzero.
    return simpleCall(__func__, {number(local_count), list(local, local_count, uuid), number(remote_count),
                                 list(remote, remote_count, uuid)});
}

int vireo_setup_ad_select_fields(uint32_t *bonded_ad, uint32_t *bonded_scan, uint32_t *general_ad,
                                 uint32_t *general_scan, uint32_t *broadcast_ad, uint32_t *broadcast_scan)
{
    return simpleCall(__func__, masks<uint32_t>({bonded_ad, bonded_scan, general_ad, general_scan, broadcast_ad,
                                                 broadcast_scan}));
}

int vireo_setup_gen_cmds(uint8_t storage, uint32_t setup_id, uint16_t *length, uint8_t *buffer, uint16_t *usage,
                         uint8_t reserved)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    const int status = record(r, __func__,
                              {number(storage), number(setup_id), pointee(length), present(buffer, "buffer"),
                               present(usage, "usage"), number(reserved)})
                           .first;
    // With a nonzero status or a null length, gen_cmds records the call and writes nothing to
    // buffer, length or usage.
    if (status != VIREO_SETUP_STATUS_SUCCESS || !length)
        return status;
    const auto scripted = r.commands.find(storage);
    // The default bytes use the revision of the latest init, or 0 if none has happened since
    // reset.
    const std::vector<uint8_t> commands = scripted == r.commands.end()
        ? defaultCommands(storage, setup_id, r.revision)
        : scripted->second;
    if (buffer) {
        // The room check applies only when a buffer is given. Default bytes with room 8 return
        // NO_ROOM with every output unchanged, while room 9 copies all 9 bytes. A null buffer just
        // reports the length.
        if (*length < commands.size())
            return VIREO_SETUP_STATUS_NO_ROOM;
        std::copy(commands.begin(), commands.end(), buffer);
    }
    const auto scriptedLength = r.lengths.find(storage);
    *length = static_cast<uint16_t>(scriptedLength == r.lengths.end() ? commands.size() : scriptedLength->second);
    if (usage) {
        std::vector<uint16_t> words = r.usage;
        // The default usage is VIREO_SETUP_USAGE_WORDS zeros with word 3 set to capacity, which
        // assumes at least four words.
        if (words.empty()) {
            words.assign(VIREO_SETUP_USAGE_WORDS, 0);
            words[3] = VIREO_SETUP_CAPACITY;
        }
        // Pads a short scripted list with zeros and drops any extra words.
        words.resize(VIREO_SETUP_USAGE_WORDS, 0);
        std::copy(words.begin(), words.end(), usage);
    }
    return status;
}

} // extern "C"
