/* The QenB9 configuration protocol: command and response frames and the
 * device's status codes.
 *
 * A command frame is a length byte (the bytes that follow: sequence number,
 * command and CRC), a sequence number, the command and a CRC-16-CCITT of the
 * bytes before it, low byte first. The device answers every command frame
 * with one response frame. Both travel inside the transport layer's SLIP
 * frames (qen_cfg_tl_if.h). */
#ifndef QEN_CFG_H__
#define QEN_CFG_H__

#include "types.h"

/* The largest frame, length byte and CRC included; also the size of the
 * receive buffer. */
#define QEN_CFG_MAX_PACKET_SIZE 64

/* The smallest length byte of a command frame: sequence number and CRC. */
#define QEN_CFG_MIN_CMD_LEN 3

/* Status codes of the device's answer. Only TRANSACTION_CONTINUE (more
 * frames of the command follow) and TRANSACTION_COMPLETE accept a command. */
#define QEN_CFG_STATUS_SUCCESS                   0x00
#define QEN_CFG_STATUS_TRANSACTION_CONTINUE      0x01
#define QEN_CFG_STATUS_TRANSACTION_COMPLETE      0x02
#define QEN_CFG_STATUS_ERROR_UNKNOWN             0x80
#define QEN_CFG_STATUS_ERROR_INTERNAL            0x81
#define QEN_CFG_STATUS_ERROR_DEVICE_STATE_INVALID 0x82 /* command invalid in the device's state */
#define QEN_CFG_STATUS_ERROR_INVALID_LENGTH      0x83
#define QEN_CFG_STATUS_ERROR_INVALID_PARAMETER   0x84
#define QEN_CFG_STATUS_ERROR_BUSY                0x85
#define QEN_CFG_STATUS_ERROR_INVALID_DATA        0x86 /* invalid data format or contents */
#define QEN_CFG_STATUS_ERROR_CRC_MISMATCH        0x87
#define QEN_CFG_STATUS_ERROR_UNSUPPORTED_CFG_FORMAT 0x88
#define QEN_CFG_STATUS_ERROR_INVALID_SEQ_NO 0x89 /* invalid sequence number in a write sequence */
#define QEN_CFG_STATUS_ERROR_CFG_LOCKED 0x8A /* configuration data locked, cannot be changed */
#define QEN_CFG_STATUS_ERROR_LOCK_FAILED         0x8B /* lock verification failed */

#pragma pack(push, 1)

/* The first two bytes of a command frame. */
typedef struct
{
    uint8_t len;
    uint8_t seqno;
} qen_cfg_cmd_hdr_t;

/* The device's answer to one command frame (len 6 for a full answer). Both
 * CRCs are stored as the bytes come, the low byte first; cmd_crc_16_ccitt
 * repeats the last two bytes of the command answered. */
typedef struct
{
    uint8_t len;
    uint8_t seqno;
    uint8_t status;
    uint16_t cmd_crc_16_ccitt;
    uint16_t crc_16_ccitt;
} qen_cfg_rsp_t;

#pragma pack(pop)

#endif /* QEN_CFG_H__ */
