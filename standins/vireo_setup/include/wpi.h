/*
 * The pipe interface of the QenB7 as the generated services.h uses it: where
 * a pipe's data lives, its type, and the form of one setup message.
 */
#ifndef WPI_H__
#define WPI_H__

#include "hal_platform.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Side of the characteristic a pipe serves. */
typedef enum {
    WPI_STORE_LOCAL = 0x01,  /* served by the QenB7 itself */
    WPI_STORE_REMOTE = 0x02  /* on the peer, used as a client */
} wpi_pipe_store_t;

/* Pipe types, one bit each; the values vireo_setup takes. */
typedef enum {
    WPI_TX_BROADCAST = 0x0001,
    WPI_TX = 0x0002,
    WPI_TX_ACK = 0x0004,
    WPI_RX = 0x0008,
    WPI_RX_ACK = 0x0010,
    WPI_TX_REQ = 0x0020,
    WPI_RX_REQ = 0x0040,
    WPI_SET = 0x0080,
    WPI_TX_SIGN = 0x0100,
    WPI_RX_SIGN = 0x0200,
    WPI_RX_ACK_AUTO = 0x0400
} wpi_pipe_type_t;

/* One setup message as the application sends it to the chip: a status byte
 * and the message (its length byte first). SETUP_MESSAGES_CONTENT of the
 * generated headers initialises an array of these. */
#define WPI_SETUP_MESSAGE_MAX_LENGTH 32

typedef struct {
    uint8_t status_byte;
    uint8_t buffer[WPI_SETUP_MESSAGE_MAX_LENGTH];
} wpi_setup_message_t;

#ifdef __cplusplus
}
#endif

#endif /* WPI_H__ */
