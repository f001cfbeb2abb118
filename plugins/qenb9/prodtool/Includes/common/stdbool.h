/* bool for C compilers that come without <stdbool.h>. This folder is
 * searched after the compiler's own include folders, so a compiler that has
 * the header never reads this one. */
#ifndef QUILLON_STDBOOL_H__
#define QUILLON_STDBOOL_H__

#ifndef __cplusplus
typedef unsigned char bool;
#define true 1
#define false 0
#endif

#endif /* QUILLON_STDBOOL_H__ */
