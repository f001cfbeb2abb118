/* Built with the production tool's include options: the C library's
 * <stdint.h> and <stdbool.h> win over the copies the tool's folder carries
 * for compilers without them (those copies define no 64-bit types). */
#include "types.h"

#if !defined(INT64_MAX) || !defined(__bool_true_false_are_defined)
#error "a carried copy shadows the C library's <stdint.h> or <stdbool.h>"
#endif

int main(void)
{
    int64_t wide = INT64_MAX;
    bool taken = true;
    return wide > 0 && taken ? 0 : 1;
}
