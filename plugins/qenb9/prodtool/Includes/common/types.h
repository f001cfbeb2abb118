/* Basic types of the QenB9 configuration tools: fixed-width integers and
 * bool. The build puts this folder after the compiler's own include folders,
 * so <stdint.h> and <stdbool.h> are the C library's wherever it has them;
 * the copies beside this file serve only compilers that come without. */
#ifndef TYPES_H__
#define TYPES_H__

#include <stddef.h>
#include <stdint.h>
#include <stdbool.h>

#endif /* TYPES_H__ */
