/*
 * Platform basics for the application code that the QenB7 generator writes
 * (services.h, services_lock.h, services.c): fixed-width integers, bool and
 * size_t, as C99 gives them.
 */
#ifndef HAL_PLATFORM_H__
#define HAL_PLATFORM_H__

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#endif /* HAL_PLATFORM_H__ */
