#pragma once

// Checks shared by the board library's fuzz targets.

#include "hexmodel.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace imagecheck {

// Aborts unless column 0 of both images holds the same bytes.
inline void sameImage(const HexModel &a, const HexModel &b)
{
    qint64 x = a.nextUsedAddress(0);
    qint64 y = b.nextUsedAddress(0);
    while (x >= 0 || y >= 0) {
        if (x != y || a.getContent(a.index(int(x), 0)) != b.getContent(b.index(int(y), 0))) {
            std::fprintf(stderr, "round trip differs at %lld / %lld\n", x, y);
            std::abort();
        }
        x = a.nextUsedAddress(quint64(x) + 1);
        y = b.nextUsedAddress(quint64(y) + 1);
    }
}

} // namespace imagecheck
