/* Byte values of the configuration transport's SLIP framing. They play the
 * roles of RFC 1055's END, ESC, ESC_END and ESC_ESC (0xC0, 0xDB, 0xDC,
 * 0xDD) but are chosen not to clash with the Direct Test Mode commands that
 * the same UART carries. */
#ifndef QEN_CFG_TL_TYPES_H__
#define QEN_CFG_TL_TYPES_H__

#define QEN_CFG_TL_SLIP_END     0xFF
#define QEN_CFG_TL_SLIP_ESC     0xFE
#define QEN_CFG_TL_SLIP_ESC_END 0xFC
#define QEN_CFG_TL_SLIP_ESC_ESC 0xFD

#endif /* QEN_CFG_TL_TYPES_H__ */
