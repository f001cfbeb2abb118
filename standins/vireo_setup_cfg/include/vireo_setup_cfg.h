/* vireo_setup_cfg: builds the configuration command stream of a QenB9
 * proximity chip from a sequence of calls, one per aspect of the
 * configuration, and can send it to a QenB9 over a serial port.
 *
 * Call vireo_setup_cfg_init first; the other calls add to the configuration
 * it starts (a repeated setter replaces what it set before), and
 * vireo_setup_cfg_gen_cmds writes the whole configuration as command frames.
 * Every function returns a vireo_setup_cfg_status_t; a call that does not
 * return VIREO_SETUP_CFG_SUCCESS changes nothing. Structures are read during
 * the call only: the library copies what it keeps. One configuration per
 * process, used from one thread at a time. */
#ifndef VIREO_SETUP_CFG_H__
#define VIREO_SETUP_CFG_H__

#include <stdint.h>

#if defined(VIREO_SETUP_CFG_BUILDING)
#define VIREO_SETUP_CFG_API __attribute__((visibility("default")))
#else
#define VIREO_SETUP_CFG_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum
{
    VIREO_SETUP_CFG_SUCCESS = 0,
    VIREO_SETUP_CFG_FAILURE = 1,               /* sending the configuration failed */
    VIREO_SETUP_CFG_INVALID_PARAMETERS = 2,    /* null pointer, value outside the call's set */
    VIREO_SETUP_CFG_LENGTH_EXCEEDED = 3,       /* buffer or table too small */
    VIREO_SETUP_CFG_INVALID_STATE = 4,         /* called before vireo_setup_cfg_init */
    VIREO_SETUP_CFG_UNSUPPORTED = 5,           /* feature unsupported for the setup format */
    VIREO_SETUP_CFG_UNREFERENCED_SECONDARY_SERVICE = 6,
    VIREO_SETUP_CFG_UNACCEPTABLE_PARAMETERS = 7, /* a value the chip cannot take */
    VIREO_SETUP_CFG_NOT_ALLOWED = 8,           /* the operation is not allowed now */
    VIREO_SETUP_CFG_NOT_FOUND = 9
} vireo_setup_cfg_status_t;

/* The configuration format this library writes. */
#define VIREO_SETUP_CFG_FORMAT 1

/* Output pins of an output signal. */
typedef enum
{
    VIREO_SETUP_CFG_PIN_PWMOUT = 3,
    VIREO_SETUP_CFG_PIN_OUT1 = 4,
    VIREO_SETUP_CFG_PIN_OUT2 = 5,
    VIREO_SETUP_CFG_PIN_OUT3 = 6
} vireo_setup_cfg_pin_t;

/* Input pins of an input trigger or input signal configuration. */
#define VIREO_SETUP_CFG_INPUT_PIN1 1
#define VIREO_SETUP_CFG_INPUT_PIN2 2

/* Input events: the edge (activation), a short, medium or long press. */
typedef enum
{
    VIREO_SETUP_CFG_TRIGGER_EDGE = 0,
    VIREO_SETUP_CFG_TRIGGER_SHORT = 1,
    VIREO_SETUP_CFG_TRIGGER_MEDIUM = 2,
    VIREO_SETUP_CFG_TRIGGER_LONG = 3
} vireo_setup_cfg_trigger_t;

/* Where the device keeps the configuration (vireo_setup_cfg_gen_cmds). */
#define VIREO_SETUP_CFG_STORAGE_RAM 1
#define VIREO_SETUP_CFG_STORAGE_OTP 2

/* Output-signal configurations (patterns) and alert notifications one
 * configuration holds at most. */
#define VIREO_SETUP_CFG_MAX_OSIG_CFGS 16
#define VIREO_SETUP_CFG_MAX_ALERTS 16

/* One output of an output signal, 12 bytes. */
typedef struct
{
    int32_t pin;    /* vireo_setup_cfg_pin_t */
    int32_t phase;  /* 0 not inverted (active low), 1 inverted (active high) */
    int32_t config; /* output-signal configuration id, from vireo_setup_cfg_hw_add_osig_cfg */
} vireo_setup_cfg_osig_pin_t;

/* The outputs one event drives, 52 bytes: pin_count used entries first,
 * each pin at most once. */
typedef struct
{
    int32_t pin_count; /* 0 to 4 */
    vireo_setup_cfg_osig_pin_t pins[4];
} vireo_setup_cfg_osig_t;

/* The input event that triggers something, 8 bytes. */
typedef struct
{
    int32_t pin;     /* VIREO_SETUP_CFG_INPUT_PIN1 or _PIN2 */
    int32_t trigger; /* vireo_setup_cfg_trigger_t */
} vireo_setup_cfg_isig_t;

/* Peripheral preferred connection parameters, 8 bytes. */
typedef struct
{
    uint16_t min_interval;       /* 1.25 ms, 6 to 3200 */
    uint16_t max_interval;       /* 1.25 ms, 6 to 3200, not below min_interval */
    uint16_t slave_latency;      /* connection events, 0 to 499 */
    uint16_t timeout_multiplier; /* 10 ms, 10 to 3200, longer than (1 + latency) x max x 2 */
} vireo_setup_cfg_ppcp_t;

/* Starts a new configuration: format (VIREO_SETUP_CFG_FORMAT; another one is
 * UNSUPPORTED), the GAP appearance, whitelist disabled (0 or 1) and whether
 * to send a security request in bonding mode (0 or 1). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_init(uint8_t cfg_format, uint16_t appearance,
                                             uint8_t whitelist_disable, int32_t security_request);

/* The device name: length bytes of name (UTF-8). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_gap_set_device_name(uint8_t length, const char *name);

/* TX power setting and the level reported to peers (0 -18 dBm, 1 -12 dBm,
 * 2 -6 dBm, 3 0 dBm), and the antenna gain step (0 to 15). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_gap_set_tx_power(int32_t tx_power, int32_t tx_power_level,
                                                         int32_t gain);

/* Advertising intervals in 0.625 ms (32 to 16384, fast not above slow) and
 * the fast advertising time-out in seconds. */
VIREO_SETUP_CFG_API int vireo_setup_cfg_gap_set_adv_timings(uint16_t slow_interval,
                                                            uint16_t fast_interval,
                                                            uint16_t fast_timeout);

VIREO_SETUP_CFG_API int vireo_setup_cfg_gap_set_ppcp(const vireo_setup_cfg_ppcp_t *ppcp);

/* Battery voltages at 80, 60, 40 and 20 % charge in 3.52 mV, four values,
 * none above 1023 and none above the one before. */
VIREO_SETUP_CFG_API int vireo_setup_cfg_hw_set_batt_levels(const uint16_t *levels);

/* Adds an output-signal configuration (a pattern) and writes its id (1, 2,
 * ...) to *config_id: on and off time of a pulse (on at least 1) in
 * time_unit (0: 50 ms, 1: 1 s), pulses per train (0: without end), sleep
 * between trains in seconds, trains (0: without end) and the PWM code (the
 * period in 32 MHz ticks, not 0). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_hw_add_osig_cfg(uint8_t on_time, uint8_t off_time,
                                                        uint8_t pulse_count, uint8_t sleep_time,
                                                        uint8_t repeat_count, uint16_t pwm_code,
                                                        uint8_t time_unit, uint8_t *config_id);

/* The outputs of the battery levels 100, 80, 60, 40 and 20 %: five output
 * signals one after another (an empty one has pin_count 0). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_bas_set_osigs(const vireo_setup_cfg_osig_t *osigs);

/* Input timing in 50 ms: presses shorter than short_time are short, those
 * shorter than medium_time medium, longer ones long (short_time at least 1
 * and below medium_time). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_hw_set_isig_timings(uint8_t short_time,
                                                            uint8_t medium_time);

/* Configures an input pin (once per pin): its active level (0 Vss, 1 Vcc)
 * and the outputs of a medium and a long press (null: none). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_hw_add_isig_cfg(int32_t pin, int32_t polarity,
                                                        const vireo_setup_cfg_osig_t *medium,
                                                        const vireo_setup_cfg_osig_t *long_press);

/* The outputs of the states sleep, bonding, connecting and connected and
 * of mute (null: none). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_gap_set_osigs(const vireo_setup_cfg_osig_t *sleep,
                                                      const vireo_setup_cfg_osig_t *bonding,
                                                      const vireo_setup_cfg_osig_t *connecting,
                                                      const vireo_setup_cfg_osig_t *connected,
                                                      const vireo_setup_cfg_osig_t *mute);

/* The inputs that move the chip to sleep, bonding, connecting and mute
 * (null: none). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_gap_set_isigs(const vireo_setup_cfg_isig_t *sleep,
                                                      const vireo_setup_cfg_isig_t *bonding,
                                                      const vireo_setup_cfg_isig_t *connecting,
                                                      const vireo_setup_cfg_isig_t *mute);

/* Output levels after reset: 0 Vss, 1 Vcc, 2 Vss with high drive, 3 Vcc
 * with high drive. */
VIREO_SETUP_CFG_API int vireo_setup_cfg_hw_set_osig_reset_levels(int32_t pwm, int32_t pin1,
                                                                 int32_t pin2, int32_t pin3);

/* The device information texts: manufacturer, model number, software
 * revision, each length bytes. */
VIREO_SETUP_CFG_API int vireo_setup_cfg_dis_set_strings(uint8_t manufacturer_length,
                                                        const char *manufacturer,
                                                        uint8_t model_length, const char *model,
                                                        uint8_t revision_length,
                                                        const char *revision);

/* The outputs of link loss (mild, high) and of the immediate alert levels
 * off, mild and high (null: none). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_prox_set_osigs(const vireo_setup_cfg_osig_t *link_loss_mild,
                                                       const vireo_setup_cfg_osig_t *link_loss_high,
                                                       const vireo_setup_cfg_osig_t *alert_off,
                                                       const vireo_setup_cfg_osig_t *alert_mild,
                                                       const vireo_setup_cfg_osig_t *alert_high);

/* The inputs that send an immediate alert of level off, mild and high to
 * the peer (null: none). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_prox_set_isigs(const vireo_setup_cfg_isig_t *off,
                                                       const vireo_setup_cfg_isig_t *mild,
                                                       const vireo_setup_cfg_isig_t *high);

/* Adds an alert notification: the alert categories that trigger it (bits 0
 * to 9, at least one) and the outputs it drives (at least one). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_an_add_alert(uint16_t category_flags,
                                                     const vireo_setup_cfg_osig_t *osig);

/* Writes the configuration's command frames for storage
 * (VIREO_SETUP_CFG_STORAGE_RAM or _OTP) into buffer, which has room for
 * *length bytes, and sets *length to the number written. When they do not
 * fit, nothing is written, *length is set to the number needed and the
 * result is LENGTH_EXCEEDED. With a port (a device path, or a device name
 * of /dev) the frames are then sent to the QenB9 on that port, with the
 * transmission report on standard error: a port that is not there or is
 * no terminal gives INVALID_PARAMETERS, a failed transfer FAILURE (the
 * buffer holds the frames either way). */
VIREO_SETUP_CFG_API int vireo_setup_cfg_gen_cmds(int32_t storage, uint16_t *length, uint8_t *buffer,
                                                 const char *port);

#ifdef __cplusplus
}
#endif

#endif /* VIREO_SETUP_CFG_H__ */
