/*
 * Picks export or import linkage for the library's public symbols, depending on whether
 * VIREO_TRANSLATOR_LIBRARY is defined.
 */
#pragma once

#include <QtGlobal>

#if defined(VIREO_TRANSLATOR_LIBRARY)
#  define VIREO_TRANSLATOR_EXPORT Q_DECL_EXPORT
#else
#  define VIREO_TRANSLATOR_EXPORT Q_DECL_IMPORT
#endif
