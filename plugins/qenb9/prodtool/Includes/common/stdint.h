/* Fixed-width integer types for C compilers that come without <stdint.h>.
 * This folder is searched after the compiler's own include folders, so a
 * compiler that has the header never reads this one. */
#ifndef QUILLON_STDINT_H__
#define QUILLON_STDINT_H__

typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef short int16_t;
typedef unsigned short uint16_t;
typedef int int32_t;
typedef unsigned int uint32_t;

#endif /* QUILLON_STDINT_H__ */
