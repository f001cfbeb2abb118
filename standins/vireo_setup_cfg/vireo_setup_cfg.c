/* Our stand-in for the chip maker's QenB9 configuration library: it checks
 * every call's values, keeps the configuration in one static record and
 * writes it as the command stream described in README.md. */
#include "vireo_setup_cfg.h"

#include "cfgstate.h"
#include "cfgstream.h"
#include "vireo_cfg.h"

#include <stdio.h>
#include <string.h>

/* Bluetooth's ranges, in the units of the calls. */
#define ADV_INTERVAL_MIN 0x0020
/* In 0.625 ms steps: 32 is 20 ms and 16384 is 10.24 s. */
#define ADV_INTERVAL_MAX 0x4000
/* Connection interval in 1.25 ms steps, 7.5 ms to 4 s. */
#define CONN_INTERVAL_MIN 6
#define CONN_INTERVAL_MAX 3200
#define SLAVE_LATENCY_MAX 499
/* Supervision time-out in 10 ms steps, 100 ms to 32 s. */
#define SUPERVISION_TIMEOUT_MIN 10
#define SUPERVISION_TIMEOUT_MAX 3200
/* The battery monitor's largest reading (3.6 V in 3.52 mV). */
#define BATTERY_LEVEL_MAX 1023
#define GAIN_MAX 15
/* Bits 0 to 9; a flag word with any higher bit is rejected. */
#define CATEGORY_MASK 0x03FF

/* The one configuration of the process: vireo_setup_cfg_init zeroes it and sets initialized, which
   the other calls check first, and each setter marks its part with a has_ flag, used mark or count
   so the stream writer knows what to emit. */
static cfg_state_t s_cfg;

/* Inclusive at both ends; uint8_t and uint16_t arguments widen to int32_t without loss. */
static int in_range(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

/* Takes an output signal (null: none) into out after checking it. */
static int take_osig(const vireo_setup_cfg_osig_t *osig, cfg_osig_t *out)
{
    /* Bit n is set once pin n is taken; pins run 3 to 6, so bits 3 to 6 are enough to catch a pin
       listed twice. */
    unsigned seen = 0;
    int i;

    /* Cleared first so a null signal and the rows past pin_count are zeros; on failure out may
       hold a partial signal, so callers take into a temporary and copy only on success. */
    memset(out, 0, sizeof(*out));
    if (!osig)
        return VIREO_SETUP_CFG_SUCCESS;
    if (!in_range(osig->pin_count, 0, 4))
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    for (i = 0; i < osig->pin_count; ++i) {
        const vireo_setup_cfg_osig_pin_t *pin = &osig->pins[i];

        /* A config id must be one already handed out by vireo_setup_cfg_hw_add_osig_cfg, 1 to the
           current count: after two patterns id 3 is refused, and before any pattern every output
           is refused, so patterns must be added first. */
        if (!in_range(pin->pin, VIREO_SETUP_CFG_PIN_PWMOUT, VIREO_SETUP_CFG_PIN_OUT3)
            || (seen & (1u << pin->pin)) || !in_range(pin->phase, 0, 1)
            || !in_range(pin->config, 1, s_cfg.osig_cfg_count))
            return VIREO_SETUP_CFG_INVALID_PARAMETERS;
        seen |= 1u << pin->pin;
        out->outputs[i][0] = (uint8_t)pin->pin;
        out->outputs[i][1] = (uint8_t)pin->phase;
        out->outputs[i][2] = (uint8_t)pin->config;
    }
    out->count = (uint8_t)osig->pin_count;
    return VIREO_SETUP_CFG_SUCCESS;
}

static void take_text(uint8_t length, const char *bytes, cfg_text_t *out)
{
    /* No terminator is added; a length of up to 255 fits the 255-byte array, and callers check the
       pointer for null beforehand. */
    out->length = length;
    memcpy(out->bytes, bytes, length);
}

/* Stores count output signals (null: none) into target after checking them
 * all. */
static int store_osigs(const vireo_setup_cfg_osig_t *const *osigs, int count, cfg_osig_t *target,
                       uint8_t *stored)
{
    /* Five is the largest count any caller passes. */
    cfg_osig_t taken[5];
    int i;

    /* Checked before the pointers are read, so an uninitialized call reports INVALID_STATE
       whatever it was given. */
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    for (i = 0; i < count; ++i) {
        const int status = take_osig(osigs[i], &taken[i]);
        if (status != VIREO_SETUP_CFG_SUCCESS)
            return status;
    }
    /* Every signal was checked before this copy, so a failing call leaves the stored part and its
       flag as they were. */
    memcpy(target, taken, (size_t)count * sizeof(taken[0]));
    *stored = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

/* Stores count input triggers (null: none) into target after checking them
 * all. */
static int store_isigs(const vireo_setup_cfg_isig_t *const *isigs, int count, cfg_isig_t *target,
                       uint8_t *stored)
{
    cfg_isig_t taken[4];
    int i;

    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    for (i = 0; i < count; ++i) {
        /* A null trigger is stored as pin 0, which the stream carries as none. */
        taken[i].pin = 0;
        taken[i].trigger = 0;
        if (!isigs[i])
            continue;
        if (!in_range(isigs[i]->pin, VIREO_SETUP_CFG_INPUT_PIN1, VIREO_SETUP_CFG_INPUT_PIN2)
            || !in_range(isigs[i]->trigger, VIREO_SETUP_CFG_TRIGGER_EDGE,
                         VIREO_SETUP_CFG_TRIGGER_LONG))
            return VIREO_SETUP_CFG_INVALID_PARAMETERS;
        taken[i].pin = (uint8_t)isigs[i]->pin;
        taken[i].trigger = (uint8_t)isigs[i]->trigger;
    }
    memcpy(target, taken, (size_t)count * sizeof(taken[0]));
    *stored = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_init(uint8_t cfg_format, uint16_t appearance, uint8_t whitelist_disable,
                         int32_t security_request)
{
    /* These checks come before the memset, so a rejected init keeps any earlier configuration; bad
       flags give INVALID_PARAMETERS even when the format is also wrong. */
    if (whitelist_disable > 1 || !in_range(security_request, 0, 1))
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    if (cfg_format != VIREO_SETUP_CFG_FORMAT)
        return VIREO_SETUP_CFG_UNSUPPORTED;
    /* Clears every has_ flag, count and used mark, so a second init starts from nothing. */
    memset(&s_cfg, 0, sizeof(s_cfg));
    s_cfg.initialized = 1;
    s_cfg.format = cfg_format;
    s_cfg.appearance = appearance;
    s_cfg.whitelist_disable = whitelist_disable;
    s_cfg.security_request = (uint8_t)security_request;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_gap_set_device_name(uint8_t length, const char *name)
{
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    if (!name)
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    /* Nothing bounds the length beyond its type; a zero length still sets has_name and yields a
       device-name command with no bytes. */
    take_text(length, name, &s_cfg.name);
    s_cfg.has_name = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_gap_set_tx_power(int32_t tx_power, int32_t tx_power_level, int32_t gain)
{
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    if (!in_range(tx_power, 0, 3) || !in_range(tx_power_level, 0, 3)
        || !in_range(gain, 0, GAIN_MAX))
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    s_cfg.tx_power[0] = (uint8_t)tx_power;
    s_cfg.tx_power[1] = (uint8_t)tx_power_level;
    s_cfg.tx_power[2] = (uint8_t)gain;
    s_cfg.has_tx_power = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_gap_set_adv_timings(uint16_t slow_interval, uint16_t fast_interval,
                                        uint16_t fast_timeout)
{
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    /* Out-of-range values give UNACCEPTABLE_PARAMETERS here, not INVALID_PARAMETERS; fast equal to
       slow passes, and fast_timeout is stored unchecked. */
    if (!in_range(slow_interval, ADV_INTERVAL_MIN, ADV_INTERVAL_MAX)
        || !in_range(fast_interval, ADV_INTERVAL_MIN, ADV_INTERVAL_MAX)
        || fast_interval > slow_interval)
        return VIREO_SETUP_CFG_UNACCEPTABLE_PARAMETERS;
    s_cfg.adv_timings[0] = slow_interval;
    s_cfg.adv_timings[1] = fast_interval;
    s_cfg.adv_timings[2] = fast_timeout;
    s_cfg.has_adv_timings = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_gap_set_ppcp(const vireo_setup_cfg_ppcp_t *ppcp)
{
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    if (!ppcp)
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    /* The supervision time-out must outlast two of the longest gaps between
     * connection events the peer may leave: timeout x 10 ms above
     * (1 + latency) x max x 1.25 ms x 2. */
    if (!in_range(ppcp->min_interval, CONN_INTERVAL_MIN, CONN_INTERVAL_MAX)
        || !in_range(ppcp->max_interval, CONN_INTERVAL_MIN, CONN_INTERVAL_MAX)
        || ppcp->min_interval > ppcp->max_interval || ppcp->slave_latency > SLAVE_LATENCY_MAX
        || !in_range(ppcp->timeout_multiplier, SUPERVISION_TIMEOUT_MIN, SUPERVISION_TIMEOUT_MAX)
        || 4ul * ppcp->timeout_multiplier <= (1ul + ppcp->slave_latency) * ppcp->max_interval)
        return VIREO_SETUP_CFG_UNACCEPTABLE_PARAMETERS;
    /* Reached only when 4 x timeout exceeds (1 + latency) x max, the rule above divided by 2.5 ms:
       max 80 with latency 4 gives 400, so timeout must be at least 101; the product stays under
       2^21, well inside unsigned long. */
    s_cfg.ppcp[0] = ppcp->min_interval;
    s_cfg.ppcp[1] = ppcp->max_interval;
    s_cfg.ppcp[2] = ppcp->slave_latency;
    s_cfg.ppcp[3] = ppcp->timeout_multiplier;
    s_cfg.has_ppcp = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_hw_set_batt_levels(const uint16_t *levels)
{
    int i;

    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    if (!levels)
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    /* Exactly four values are read; each may equal the one before but not exceed it, so 900, 850,
       850, 700 passes and 900, 950, ... fails at the second. */
    for (i = 0; i < 4; ++i) {
        if (levels[i] > BATTERY_LEVEL_MAX || (i > 0 && levels[i] > levels[i - 1]))
            return VIREO_SETUP_CFG_UNACCEPTABLE_PARAMETERS;
    }
    memcpy(s_cfg.batt_levels, levels, sizeof(s_cfg.batt_levels));
    s_cfg.has_batt_levels = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_hw_add_osig_cfg(uint8_t on_time, uint8_t off_time, uint8_t pulse_count,
                                    uint8_t sleep_time, uint8_t repeat_count, uint16_t pwm_code,
                                    uint8_t time_unit, uint8_t *config_id)
{
    cfg_osig_cfg_t *cfg;

    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    if (!config_id || time_unit > 1)
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    if (on_time == 0 || pwm_code == 0)
        return VIREO_SETUP_CFG_UNACCEPTABLE_PARAMETERS;
    /* Room is checked after the values, so a bad pattern on a full table reports its value error
       first. */
    if (s_cfg.osig_cfg_count == VIREO_SETUP_CFG_MAX_OSIG_CFGS)
        return VIREO_SETUP_CFG_LENGTH_EXCEEDED;
    /* The post-increment makes the id position plus one; the PWM code is split low byte first into
       params 5 and 6. */
    cfg = &s_cfg.osig_cfgs[s_cfg.osig_cfg_count++];
    cfg->params[0] = on_time;
    cfg->params[1] = off_time;
    cfg->params[2] = pulse_count;
    cfg->params[3] = sleep_time;
    cfg->params[4] = repeat_count;
    cfg->params[5] = (uint8_t)(pwm_code & 0xFF);
    cfg->params[6] = (uint8_t)(pwm_code >> 8);
    cfg->params[7] = time_unit;
    *config_id = s_cfg.osig_cfg_count;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_bas_set_osigs(const vireo_setup_cfg_osig_t *osigs)
{
    const vireo_setup_cfg_osig_t *levels[5];
    int i;

    /* Only an initialized configuration reports a null array here; otherwise store_osigs returns
       INVALID_STATE. */
    if (s_cfg.initialized && !osigs)
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    for (i = 0; i < 5; ++i)
        levels[i] = osigs ? &osigs[i] : NULL;
    return store_osigs(levels, 5, s_cfg.bas_osigs, &s_cfg.has_bas_osigs);
}

int vireo_setup_cfg_hw_set_isig_timings(uint8_t short_time, uint8_t medium_time)
{
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    /* Requires 1 <= short_time < medium_time, so a medium_time of 0 or 1 always fails. */
    if (short_time == 0 || short_time >= medium_time)
        return VIREO_SETUP_CFG_UNACCEPTABLE_PARAMETERS;
    s_cfg.isig_timings[0] = short_time;
    s_cfg.isig_timings[1] = medium_time;
    s_cfg.has_isig_timings = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_hw_add_isig_cfg(int32_t pin, int32_t polarity,
                                    const vireo_setup_cfg_osig_t *medium,
                                    const vireo_setup_cfg_osig_t *long_press)
{
    cfg_isig_cfg_t taken;
    int status;

    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    if (!in_range(pin, VIREO_SETUP_CFG_INPUT_PIN1, VIREO_SETUP_CFG_INPUT_PIN2)
        || !in_range(polarity, 0, 1))
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    /* The long-press signal is taken only if the medium one passed; a null signal becomes an empty
       one. */
    status = take_osig(medium, &taken.medium);
    if (status == VIREO_SETUP_CFG_SUCCESS)
        status = take_osig(long_press, &taken.long_press);
    if (status != VIREO_SETUP_CFG_SUCCESS)
        return status;
    /* Tested after the signals, so a bad signal on an already configured pin reports
       INVALID_PARAMETERS rather than NOT_ALLOWED. */
    if (s_cfg.isig_cfgs[pin - 1].used)
        return VIREO_SETUP_CFG_NOT_ALLOWED;
    taken.used = 1;
    taken.polarity = (uint8_t)polarity;
    /* Pin 1 or 2 maps to slot 0 or 1; the whole record, used mark included, is copied at once. */
    s_cfg.isig_cfgs[pin - 1] = taken;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_gap_set_osigs(const vireo_setup_cfg_osig_t *sleep,
                                  const vireo_setup_cfg_osig_t *bonding,
                                  const vireo_setup_cfg_osig_t *connecting,
                                  const vireo_setup_cfg_osig_t *connected,
                                  const vireo_setup_cfg_osig_t *mute)
{
    const vireo_setup_cfg_osig_t *osigs[5] = {sleep, bonding, connecting, connected, mute};

    return store_osigs(osigs, 5, s_cfg.gap_osigs, &s_cfg.has_gap_osigs);
}

int vireo_setup_cfg_gap_set_isigs(const vireo_setup_cfg_isig_t *sleep,
                                  const vireo_setup_cfg_isig_t *bonding,
                                  const vireo_setup_cfg_isig_t *connecting,
                                  const vireo_setup_cfg_isig_t *mute)
{
    const vireo_setup_cfg_isig_t *isigs[4] = {sleep, bonding, connecting, mute};

    return store_isigs(isigs, 4, s_cfg.gap_isigs, &s_cfg.has_gap_isigs);
}

int vireo_setup_cfg_hw_set_osig_reset_levels(int32_t pwm, int32_t pin1, int32_t pin2, int32_t pin3)
{
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    if (!in_range(pwm, 0, 3) || !in_range(pin1, 0, 3) || !in_range(pin2, 0, 3)
        || !in_range(pin3, 0, 3))
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    s_cfg.reset_levels[0] = (uint8_t)pwm;
    s_cfg.reset_levels[1] = (uint8_t)pin1;
    s_cfg.reset_levels[2] = (uint8_t)pin2;
    s_cfg.reset_levels[3] = (uint8_t)pin3;
    s_cfg.has_reset_levels = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_dis_set_strings(uint8_t manufacturer_length, const char *manufacturer,
                                    uint8_t model_length, const char *model,
                                    uint8_t revision_length, const char *revision)
{
    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    /* All three pointers are required even for zero lengths. */
    if (!manufacturer || !model || !revision)
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    take_text(manufacturer_length, manufacturer, &s_cfg.dis_strings[0]);
    take_text(model_length, model, &s_cfg.dis_strings[1]);
    take_text(revision_length, revision, &s_cfg.dis_strings[2]);
    s_cfg.has_dis_strings = 1;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_prox_set_osigs(const vireo_setup_cfg_osig_t *link_loss_mild,
                                   const vireo_setup_cfg_osig_t *link_loss_high,
                                   const vireo_setup_cfg_osig_t *alert_off,
                                   const vireo_setup_cfg_osig_t *alert_mild,
                                   const vireo_setup_cfg_osig_t *alert_high)
{
    const vireo_setup_cfg_osig_t *osigs[5] = {link_loss_mild, link_loss_high, alert_off, alert_mild,
                                              alert_high};

    return store_osigs(osigs, 5, s_cfg.prox_osigs, &s_cfg.has_prox_osigs);
}

int vireo_setup_cfg_prox_set_isigs(const vireo_setup_cfg_isig_t *off,
                                   const vireo_setup_cfg_isig_t *mild,
                                   const vireo_setup_cfg_isig_t *high)
{
    const vireo_setup_cfg_isig_t *isigs[3] = {off, mild, high};

    return store_isigs(isigs, 3, s_cfg.prox_isigs, &s_cfg.has_prox_isigs);
}

int vireo_setup_cfg_an_add_alert(uint16_t category_flags, const vireo_setup_cfg_osig_t *osig)
{
    cfg_alert_t alert;
    int status;

    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    /* Unlike the setters, a null signal is refused here. */
    if (!osig || category_flags == 0 || (category_flags & ~CATEGORY_MASK))
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    status = take_osig(osig, &alert.osig);
    if (status != VIREO_SETUP_CFG_SUCCESS)
        return status;
    /* take_osig accepts zero outputs, so the rule of at least one output is enforced separately. */
    if (alert.osig.count == 0)
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    if (s_cfg.alert_count == VIREO_SETUP_CFG_MAX_ALERTS)
        return VIREO_SETUP_CFG_LENGTH_EXCEEDED;
    alert.flags = category_flags;
    s_cfg.alerts[s_cfg.alert_count++] = alert;
    return VIREO_SETUP_CFG_SUCCESS;
}

int vireo_setup_cfg_gen_cmds(int32_t storage, uint16_t *length, uint8_t *buffer, const char *port)
{
    size_t size;

    if (!s_cfg.initialized)
        return VIREO_SETUP_CFG_INVALID_STATE;
    /* A null port means no sending, but an empty port string is refused. */
    if (!length || !buffer || (port && !*port)
        || (storage != VIREO_SETUP_CFG_STORAGE_RAM && storage != VIREO_SETUP_CFG_STORAGE_OTP))
        return VIREO_SETUP_CFG_INVALID_PARAMETERS;
    /* Measuring pass only: no buffer is touched. */
    size = cfg_stream_write(&s_cfg, (uint8_t)storage, NULL, 0);
    if (size > *length) {
        *length = size > UINT16_MAX ? UINT16_MAX : (uint16_t)size;
        return VIREO_SETUP_CFG_LENGTH_EXCEEDED;
    }
    /* size is at most *length here, so this pass writes the whole stream into buffer. */
    cfg_stream_write(&s_cfg, (uint8_t)storage, buffer, *length);
    *length = (uint16_t)size;

    /* Sending happens after the buffer is filled and *length set, so on either error below the
       caller still holds the frames. */
    if (port) {
        /* The sender writes its report to stderr; its invalid_port result maps to
           INVALID_PARAMETERS and any other result but success to FAILURE. */
        switch (vireo_setup_qenb9_cfg_send(stderr, port, (uint16_t)size, buffer)) {
        case vireo_setup_status_success:
            break;
        case vireo_setup_status_invalid_port:
            return VIREO_SETUP_CFG_INVALID_PARAMETERS;
        default:
            return VIREO_SETUP_CFG_FAILURE;
        }
    }
    return VIREO_SETUP_CFG_SUCCESS;
}
