/*
 * Replaces the vireo_setup_cfg C functions with recorders. Each one formats its arguments as texts
 * and passes them to record, which appends a Call to the process-wide State and returns the status
 * scripted for that function's nth call, or 0. The namespace functions read the recorded calls and
 * set the scripts in the same State, and reset replaces it wholesale. Two functions also write
 * outputs: hw_add_osig_cfg writes an id numbered by its own call count, and gen_cmds copies the
 * scripted command bytes into the caller's buffer. Call numbers run from 1 since the last reset,
 * separately for each function name.
 */
#include "vireosetupcfgfake.h"

#include <vireo_setup_cfg.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace vireosetupcfgfake {

namespace {

// statuses maps a short function name to a 1-based call number and the status that call returns.
// configIds maps a call number of hw_add_osig_cfg to the id it writes. A reportedLength of -1
// makes gen_cmds report the count of commands.
struct State
{
    std::vector<Call> calls;
    std::map<std::string, std::map<int, int>> statuses;
    std::map<int, uint8_t> configIds;
    std::vector<uint8_t> commands{0xC0, 0xFF, 0xEE};
    int reportedLength = -1;
};

// A function-local static, created on first use and kept for the life of the process; reset
// assigns over it rather than replacing the object.
State &state()
{
    static State s;
    return s;
}

// Counts only calls already recorded, so a caller adding 1 before record gets the number of the
// call about to be made.
int callCount(const std::string &function)
{
    return int(std::count_if(state().calls.begin(), state().calls.end(),
                             [&](const Call &call) { return call.function == function; }));
}

// Records the call and gives its status.
int record(const std::string &function, std::vector<std::string> arguments)
{
    Call call;
    call.function = function;
    call.arguments = std::move(arguments);
    // For the third gen_cmds call nth is 3; a call number without a script leaves the status at
    // Call's default of 0.
    const int nth = callCount(function) + 1;
    const auto scripted = state().statuses.find(function);
    if (scripted != state().statuses.end() && scripted->second.count(nth))
        call.status = scripted->second.at(nth);
    state().calls.push_back(call);
    return call.status;
}

std::string number(long long value)
{
    return std::to_string(value);
}

// Takes exactly length bytes, embedded zeros included, and wraps them in double quotes; a null
// pointer gives "null" whatever length says.
std::string text(const char *bytes, int length)
{
    return bytes ? "\"" + std::string(bytes, std::size_t(length)) + "\"" : "null";
}

// The range-for prints every element of pins, whatever pin_count holds, each preceded by "| ".
std::string osig(const vireo_setup_cfg_osig_t *signal)
{
    if (!signal)
        return "null";
    std::ostringstream out;
    out << "[" << signal->pin_count;
    for (const vireo_setup_cfg_osig_pin_t &pin : signal->pins)
        out << "| " << pin.pin << "," << pin.phase << "," << pin.config;
    out << "]";
    return out.str();
}

std::string isig(const vireo_setup_cfg_isig_t *trigger)
{
    if (!trigger)
        return "null";
    return "(" + number(trigger->pin) + "," + number(trigger->trigger) + ")";
}

// Always reads four values, for the PPCP and the battery levels alike.
std::string words(const uint16_t *values)
{
    if (!values)
        return "null";
    return "{" + number(values[0]) + ", " + number(values[1]) + ", " + number(values[2]) + ", "
        + number(values[3]) + "}";
}

} // namespace

// Joins the arguments with ", " after the short name: {"1", "2"} for init gives "init(1, 2)".
std::string Call::text() const
{
    std::string line = function + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        line += (i ? ", " : "") + arguments[i];
    return line + ")";
}

// Assigning a fresh State also restores the default commands C0 FF EE and a reportedLength of -1.
void reset()
{
    state() = State();
}

// Returns a copy, so later calls do not change a list already handed out.
std::vector<Call> calls()
{
    return state().calls;
}

std::vector<std::string> callTexts()
{
    std::vector<std::string> texts;
    for (const Call &call : state().calls)
        texts.push_back(call.text());
    return texts;
}

std::vector<std::string> functions()
{
    std::vector<std::string> names;
    for (const Call &call : state().calls)
        names.push_back(call.function);
    return names;
}

// Walks back from the newest call, so it finds the latest one.
std::vector<std::string> lastArguments(const std::string &function)
{
    for (auto it = state().calls.rbegin(); it != state().calls.rend(); ++it) {
        if (it->function == function)
            return it->arguments;
    }
    return {};
}

// Scripting the same nth twice keeps the last status.
void setStatus(const std::string &function, int nth, int status)
{
    state().statuses[function][nth] = status;
}

void setConfigId(int nth, uint8_t id)
{
    state().configIds[nth] = id;
}

void setCommands(const std::vector<uint8_t> &bytes, int reportedLength)
{
    state().commands = bytes;
    state().reportedLength = reportedLength;
}

} // namespace vireosetupcfgfake

using namespace vireosetupcfgfake;

extern "C" {

int vireo_setup_cfg_init(uint8_t cfg_format, uint16_t appearance, uint8_t whitelist_disable,
                         int32_t security_request)
{
    return record("init", {number(cfg_format), number(appearance), number(whitelist_disable),
                           number(security_request)});
}

int vireo_setup_cfg_gap_set_device_name(uint8_t length, const char *name)
{
    return record("gap_set_device_name", {number(length), text(name, length)});
}

int vireo_setup_cfg_gap_set_tx_power(int32_t tx_power, int32_t tx_power_level, int32_t gain)
{
    return record("gap_set_tx_power", {number(tx_power), number(tx_power_level), number(gain)});
}

int vireo_setup_cfg_gap_set_adv_timings(uint16_t slow_interval, uint16_t fast_interval,
                                        uint16_t fast_timeout)
{
    return record("gap_set_adv_timings",
                  {number(slow_interval), number(fast_interval), number(fast_timeout)});
}

// The four PPCP fields are copied into an array so that words formats them like the battery
// levels.
int vireo_setup_cfg_gap_set_ppcp(const vireo_setup_cfg_ppcp_t *ppcp)
{
    if (!ppcp)
        return record("gap_set_ppcp", {"null"});
    const uint16_t values[] = {ppcp->min_interval, ppcp->max_interval, ppcp->slave_latency,
                               ppcp->timeout_multiplier};
    return record("gap_set_ppcp", {words(values)});
}

int vireo_setup_cfg_hw_set_batt_levels(const uint16_t *levels)
{
    return record("hw_set_batt_levels", {words(levels)});
}

int vireo_setup_cfg_hw_add_osig_cfg(uint8_t on_time, uint8_t off_time, uint8_t pulse_count,
                                    uint8_t sleep_time, uint8_t repeat_count, uint16_t pwm_code,
                                    uint8_t time_unit, uint8_t *config_id)
{
    // nth is taken before record adds this call, so the first call since reset gets 1. The
    // recorded argument is the id held on entry; the id is then written even when the scripted
    // status is an error.
    const int nth = callCount("hw_add_osig_cfg") + 1;
    const int status = record("hw_add_osig_cfg",
                              {number(on_time), number(off_time), number(pulse_count),
                               number(sleep_time), number(repeat_count), number(pwm_code),
                               number(time_unit), config_id ? number(*config_id) : "null"});
    if (config_id) {
        const auto scripted = state().configIds.find(nth);
        *config_id = scripted != state().configIds.end() ? scripted->second : uint8_t(nth);
    }
    return status;
}

// Reads five consecutive osig entries starting at osigs and prints them between braces.
int vireo_setup_cfg_bas_set_osigs(const vireo_setup_cfg_osig_t *osigs)
{
    if (!osigs)
        return record("bas_set_osigs", {"null"});
    return record("bas_set_osigs",
                  {"{" + osig(&osigs[0]) + ", " + osig(&osigs[1]) + ", " + osig(&osigs[2]) + ", "
                   + osig(&osigs[3]) + ", " + osig(&osigs[4]) + "}"});
}

int vireo_setup_cfg_hw_set_isig_timings(uint8_t short_time, uint8_t medium_time)
{
    return record("hw_set_isig_timings", {number(short_time), number(medium_time)});
}

int vireo_setup_cfg_hw_add_isig_cfg(int32_t pin, int32_t polarity,
                                    const vireo_setup_cfg_osig_t *medium,
                                    const vireo_setup_cfg_osig_t *long_press)
{
    return record("hw_add_isig_cfg",
                  {number(pin), number(polarity), osig(medium), osig(long_press)});
}

int vireo_setup_cfg_gap_set_osigs(const vireo_setup_cfg_osig_t *sleep,
                                  const vireo_setup_cfg_osig_t *bonding,
                                  const vireo_setup_cfg_osig_t *connecting,
                                  const vireo_setup_cfg_osig_t *connected,
                                  const vireo_setup_cfg_osig_t *mute)
{
    return record("gap_set_osigs",
                  {osig(sleep), osig(bonding), osig(connecting), osig(connected), osig(mute)});
}

int vireo_setup_cfg_gap_set_isigs(const vireo_setup_cfg_isig_t *sleep,
                                  const vireo_setup_cfg_isig_t *bonding,
                                  const vireo_setup_cfg_isig_t *connecting,
                                  const vireo_setup_cfg_isig_t *mute)
{
    return record("gap_set_isigs", {isig(sleep), isig(bonding), isig(connecting), isig(mute)});
}

int vireo_setup_cfg_hw_set_osig_reset_levels(int32_t pwm, int32_t pin1, int32_t pin2, int32_t pin3)
{
    return record("hw_set_osig_reset_levels",
                  {number(pwm), number(pin1), number(pin2), number(pin3)});
}

int vireo_setup_cfg_dis_set_strings(uint8_t manufacturer_length, const char *manufacturer,
                                    uint8_t model_length, const char *model,
                                    uint8_t revision_length, const char *revision)
{
    return record("dis_set_strings",
                  {number(manufacturer_length), text(manufacturer, manufacturer_length),
                   number(model_length), text(model, model_length), number(revision_length),
                   text(revision, revision_length)});
}

int vireo_setup_cfg_prox_set_osigs(const vireo_setup_cfg_osig_t *link_loss_mild,
                                   const vireo_setup_cfg_osig_t *link_loss_high,
                                   const vireo_setup_cfg_osig_t *alert_off,
                                   const vireo_setup_cfg_osig_t *alert_mild,
                                   const vireo_setup_cfg_osig_t *alert_high)
{
    return record("prox_set_osigs", {osig(link_loss_mild), osig(link_loss_high), osig(alert_off),
                                     osig(alert_mild), osig(alert_high)});
}

int vireo_setup_cfg_prox_set_isigs(const vireo_setup_cfg_isig_t *off,
                                   const vireo_setup_cfg_isig_t *mild,
                                   const vireo_setup_cfg_isig_t *high)
{
    return record("prox_set_isigs", {isig(off), isig(mild), isig(high)});
}

int vireo_setup_cfg_an_add_alert(uint16_t category_flags, const vireo_setup_cfg_osig_t *signal)
{
    return record("an_add_alert", {number(category_flags), osig(signal)});
}

// room is *length on entry, and zeroed checks only the first room bytes; a null buffer counts as
// "dirty". A nonzero status or a missing pointer leaves buffer and *length untouched.
int vireo_setup_cfg_gen_cmds(int32_t storage, uint16_t *length, uint8_t *buffer, const char *port)
{
    const uint16_t room = length ? *length : 0;
    const bool zeroed
        = buffer && std::all_of(buffer, buffer + room, [](uint8_t b) { return b == 0; });
    const int status = record("gen_cmds", {number(storage), length ? number(room) : "null",
                                           zeroed ? "zeroed" : "dirty",
                                           port ? "\"" + std::string(port) + "\"" : "null"});
    if (status != 0 || !length || !buffer)
        return status;
    const std::vector<uint8_t> &bytes = state().commands;
    // At most room bytes are copied, but *length gets the full count, or the scripted length, even
    // when that is larger: with room 2 and the default commands it writes C0 FF and sets *length
    // to 3.
    std::memcpy(buffer, bytes.data(), std::min<std::size_t>(bytes.size(), room));
    *length = uint16_t(state().reportedLength >= 0 ? state().reportedLength : int(bytes.size()));
    return status;
}

} // extern "C"
