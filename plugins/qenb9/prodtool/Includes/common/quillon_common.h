/* Small helpers shared by the QenB9 configuration tools. */
#ifndef QUILLON_COMMON_H__
#define QUILLON_COMMON_H__

#include "types.h"

/* Bit n set. */
#define QUILLON_BIT(n) (1u << (n))

/* The two bytes of a 16-bit value exchanged. */
#define QUILLON_SWAP16(x)                                                                          \
    ((uint16_t)((((uint16_t)(x)&0x00FFu) << 8) | (((uint16_t)(x) >> 8) & 0x00FFu)))

/* A 16-bit value from two bytes, the low one first. */
#define QUILLON_LE16(low, high) ((uint16_t)((uint16_t)(low) | ((uint16_t)(high) << 8)))

#define QUILLON_ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))

#endif /* QUILLON_COMMON_H__ */
