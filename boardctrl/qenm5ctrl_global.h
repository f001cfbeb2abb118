/*
 * A build of the library defines QENM5CTRL_LIBRARY to export the marked classes; every other build
 * imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(QENM5CTRL_LIBRARY)
#  define QENM5CTRL_EXPORT Q_DECL_EXPORT
#else
#  define QENM5CTRL_EXPORT Q_DECL_IMPORT
#endif
