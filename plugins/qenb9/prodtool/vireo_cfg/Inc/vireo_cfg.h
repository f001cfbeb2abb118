/* vireo_cfg: uploads a QenB9 configuration file (the command frames that the
 * configuration library builds) to a QenB9 over a serial port, one command
 * and its answer at a time, and writes a transmission report. */
#ifndef VIREO_CFG_H__
#define VIREO_CFG_H__

#include <stdio.h>

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The largest configuration file the tool reads is one byte less. */
#define VIREO_CFG_MAX_SIZE 0xFFFF

/* The report file used when no report stream is given. */
#define VIREO_CFG_LOG_FILE "qenb9_cfg_uart.log.txt"

typedef enum
{
    vireo_setup_status_success = 0,
    vireo_setup_status_failure,
    vireo_setup_status_uart_rx_failure,
    vireo_setup_status_uart_tx_failure,
    vireo_setup_status_uart_retransmission_abort,
    /* The port is not there, or it is no terminal. */
    vireo_setup_status_invalid_port
} vireo_setup_status_t;

/* Sends the command frames data[0 .. length - 1] over the serial port,
 * writing the report to stream (to the file VIREO_CFG_LOG_FILE when stream
 * is null). A port name without '/' is a device of /dev ("ttyUSB0").
 *
 * It ends on any line. A command goes out at most five times, each byte
 * waiting at most 60 ms to be written; each answer is read for at most 130
 * bytes (the longest answer, every byte escaped, between two END bytes) and
 * must end within 5568 ms of the command. A line that is silent, that keeps
 * sending, that sends garbage or that goes away thus fails the first
 * command within five transmissions of it, and each accepted command
 * takes at most as long. */
vireo_setup_status_t vireo_setup_qenb9_cfg_send(FILE *stream, const char *port, uint16_t length,
                                                const uint8_t *data);

/* The report's text of a device status code. */
const char *status_str(uint8_t status);

#ifdef __cplusplus
}
#endif

#endif /* VIREO_CFG_H__ */
