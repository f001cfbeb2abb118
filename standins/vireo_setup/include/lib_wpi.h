/*
 * The QenB7 host library calls that the generated services.c makes. Each
 * returns true when the library took the command (or, for the two queries,
 * when the pipe is in that state); the generated code retries a refused
 * command on its next services_update_pipes().
 */
#ifndef LIB_WPI_H__
#define LIB_WPI_H__

#include "hal_platform.h"
#include "wpi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The pipe is open and can carry data now. */
bool lib_wpi_is_pipe_available(uint8_t pipe);

/* The remote pipe is closed (its notifications or indications are off). */
bool lib_wpi_is_pipe_closed(uint8_t pipe);

/* Sends length bytes on a transmit pipe. */
bool lib_wpi_send_data(uint8_t pipe, const void *data, uint8_t length);

/* Sets the local value behind a SET pipe. */
bool lib_wpi_set_local_data(uint8_t pipe, const void *data, uint8_t length);

/* Asks the peer for the value behind a remote RX_REQ pipe. */
bool lib_wpi_request_data(uint8_t pipe);

/* Acknowledges data received on an RX_ACK pipe. */
bool lib_wpi_send_ack(uint8_t pipe);

/* Refuses data received on an RX_ACK pipe with an error code. */
bool lib_wpi_send_nack(uint8_t pipe, uint8_t error_code);

/* Opens a remote receive pipe (turns the peer's notifications or indications on). */
bool lib_wpi_open_remote_pipe(uint8_t pipe);

/* Closes a remote receive pipe. */
bool lib_wpi_close_remote_pipe(uint8_t pipe);

#ifdef __cplusplus
}
#endif

#endif /* LIB_WPI_H__ */
