/* The configuration transport layer: one SLIP frame out, one SLIP frame in.
 *
 * The layer does no I/O of its own. The program that links it supplies the
 * two octet functions below, which move one byte over its serial port. */
#ifndef QEN_CFG_TL_IF_H__
#define QEN_CFG_TL_IF_H__

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sends length bytes as one frame: an END byte first (it ends whatever line
 * noise the receiver has collected), each byte, ESC-coded where it is END or
 * ESC, and an END byte. Returns length, or 0 when a byte could not be sent. */
uint16_t qen_cfg_tl_frame_tx(const uint8_t *bytes, uint16_t length);

/* The most bytes the line may carry for one frame of size bytes: every byte
 * ESC-coded, and an END byte before and after it. */
#define QEN_CFG_TL_FRAME_RX_LIMIT(size) (2u * (size) + 2u)

/* What qen_cfg_tl_frame_rx returns for a frame it gave up: one whose end did
 * not come within QEN_CFG_TL_FRAME_RX_LIMIT(size) bytes, so it is longer
 * than any frame the buffer holds. No count of kept bytes can be this. */
#define QEN_CFG_TL_FRAME_TOO_LONG 0xFFFFu

/* Receives one frame into buffer (size at most 0xFFFE): END bytes before
 * the first byte are passed over, ESC sequences are decoded, bytes beyond
 * size are read but not kept. Returns the number of bytes kept, 0 when a
 * byte could not be read (whatever was kept is dropped), or
 * QEN_CFG_TL_FRAME_TOO_LONG once QEN_CFG_TL_FRAME_RX_LIMIT(size) bytes came
 * without the frame's end (END bytes before it included): a line that
 * keeps sending never holds the reader longer than that. */
uint16_t qen_cfg_tl_frame_rx(uint8_t *buffer, uint16_t size);

/* Supplied by the program: send one byte, or read one byte into *octet.
 * 1 on success, 0 on failure or time-out. */
int qen_cfg_tl_octet_tx(uint8_t octet);
int qen_cfg_tl_octet_rx(uint8_t *octet);

#ifdef __cplusplus
}
#endif

#endif /* QEN_CFG_TL_IF_H__ */
