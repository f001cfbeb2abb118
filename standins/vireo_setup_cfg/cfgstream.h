/* The command stream of a configuration: its commands (README.md) cut into
 * frames of at most 64 bytes, each a length byte, a sequence number, the
 * command piece and a CRC-16-CCITT. */
#ifndef CFGSTREAM_H__
#define CFGSTREAM_H__

#include "cfgstate.h"

#include <stddef.h>
#include <stdint.h>

/* Writes the stream of cfg for storage (1 RAM, 2 OTP) into out when it fits
 * into capacity bytes; out may be null. Returns the stream's size. */
size_t cfg_stream_write(const cfg_state_t *cfg, uint8_t storage, uint8_t *out, size_t capacity);

/* CRC-16-CCITT: polynomial 0x1021, initial value 0xFFFF, not reflected. */
uint16_t cfg_crc16(const uint8_t *bytes, size_t count);

#endif /* CFGSTREAM_H__ */
