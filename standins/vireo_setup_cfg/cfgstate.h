/* The configuration that the calls of vireo_setup_cfg collect, kept in the
 * form the command stream carries it (cfgstream.h). */
#ifndef CFGSTATE_H__
#define CFGSTATE_H__

#include "vireo_setup_cfg.h"

#include <stdint.h>

#define CFG_NAME_MAX 255

/* An output signal: count outputs of (pin, phase, configuration id). */
typedef struct
{
    uint8_t count;
    uint8_t outputs[4][3];
} cfg_osig_t;

/* An input trigger; pin 0 for none. */
typedef struct
{
    uint8_t pin;
    uint8_t trigger;
} cfg_isig_t;

typedef struct
{
    uint8_t length;
    char bytes[CFG_NAME_MAX];
} cfg_text_t;

/* One output-signal configuration: on, off, pulses, sleep, repeat, PWM code
 * (low, high), time unit. Its id is its position plus one. */
typedef struct
{
    uint8_t params[8];
} cfg_osig_cfg_t;

typedef struct
{
    uint8_t used;
    uint8_t polarity;
    cfg_osig_t medium;
    cfg_osig_t long_press;
} cfg_isig_cfg_t;

typedef struct
{
    uint16_t flags;
    cfg_osig_t osig;
} cfg_alert_t;

/* A part that was never set is left out of the stream. */
typedef struct
{
    uint8_t initialized;
    uint8_t format;
    uint16_t appearance;
    uint8_t whitelist_disable;
    uint8_t security_request;

    uint8_t has_name;
    cfg_text_t name;
    uint8_t has_tx_power;
    uint8_t tx_power[3];
    uint8_t has_adv_timings;
    uint16_t adv_timings[3];
    uint8_t has_ppcp;
    uint16_t ppcp[4];
    uint8_t has_batt_levels;
    uint16_t batt_levels[4];
    uint8_t osig_cfg_count;
    cfg_osig_cfg_t osig_cfgs[VIREO_SETUP_CFG_MAX_OSIG_CFGS];
    uint8_t has_bas_osigs;
    cfg_osig_t bas_osigs[5];
    uint8_t has_isig_timings;
    uint8_t isig_timings[2];
    cfg_isig_cfg_t isig_cfgs[2];
    uint8_t has_gap_osigs;
    cfg_osig_t gap_osigs[5];
    uint8_t has_gap_isigs;
    cfg_isig_t gap_isigs[4];
    uint8_t has_reset_levels;
    uint8_t reset_levels[4];
    uint8_t has_dis_strings;
    cfg_text_t dis_strings[3];
    uint8_t has_prox_osigs;
    cfg_osig_t prox_osigs[5];
    uint8_t has_prox_isigs;
    cfg_isig_t prox_isigs[3];
    uint8_t alert_count;
    cfg_alert_t alerts[VIREO_SETUP_CFG_MAX_ALERTS];
} cfg_state_t;

#endif /* CFGSTATE_H__ */
