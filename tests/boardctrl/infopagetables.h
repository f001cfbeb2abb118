#pragma once

#include "infopage.h"

#include <QString>

// The information page layouts of the chips, written out as data. Tests set
// up an Infopage with them, or compare a chip module's own page with them.
namespace InfopageTables {

using V = QenM5Ctrl::InfopageValue;
using M = QenM5Ctrl::InfopageModifiable;

// The chip layouts as the chip modules set them up. Kept here as data so the
// tests exercise Infopage on the real tables without needing the modules.
struct Cell
{
    int address; // -1: no entry
    int defaultValue;
    M modifiable;
};

constexpr M A = QenM5Ctrl::InfopageAnyvalue;
constexpr M O = QenM5Ctrl::InfopageOnOff;
constexpr M D = QenM5Ctrl::InfopageOnlyDefault;
constexpr M C = QenM5Ctrl::InfopageOnlyChip;
constexpr M CD = QenM5Ctrl::InfopageOnlyChipDisplay;
constexpr M N = QenM5Ctrl::InfopageNAN;
constexpr Cell None = {-1, 0, N};
constexpr int Pkg = -2; // Packagetype default chosen by module id

const char *const FirstTableChips[] = {"QenL3", "QenL3OTP", "QenU3OTP", "QenU3p", "QenB7", "QenB2"};

// Rows in InfopageValue order, columns in FirstTableChips order.
const Cell FirstTable[19][6] = {
    /* Identifier */ {{0x00, 0x00, CD}, {0x00, 0x00, CD}, {0x0B, 0x00, CD}, {0x0B, 0x00, CD}, {0x00, 0x00, CD}, {0x00, 0x00, CD}},
    /* Packagetype */ {{0x10, Pkg, C}, {0x10, Pkg, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x10, 0x66, C}, {0x10, 0x26, C}},
    /* PretickCompare */ {{0x11, 0xBF, C}, {0x11, 0xBF, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x11, 0xBF, C}, {0x11, 0xBF, C}},
    /* FrequencyTrimming16MHz */ {{0x12, 0x50, C}, {0x12, 0x50, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x12, 0x50, C}, {0x12, 0x50, C}},
    /* FrequencyTrimming32kHz */ {{0x13, 0x15, C}, {0x13, 0x15, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x13, 0x15, C}, {0x13, 0x15, C}},
    /* VoltageTrimming */ {{0x14, 0x10, C}, {0x14, 0x10, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x14, 0x10, C}, {0x14, 0x10, C}},
    /* Padmode0 */ {{0x15, 0xFF, C}, {0x15, 0xFF, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x15, 0x00, C}, {0x15, 0xFF, C}},
    /* Padmode1 */ {{0x16, 0xFF, C}, {0x16, 0xFF, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x16, 0x00, C}, {0x16, 0xFF, C}},
    /* Padmode2 */ {{0x17, 0xFF, C}, {0x17, 0xFF, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x17, 0x00, C}, {0x17, 0xFF, C}},
    /* Padmode3 */ {{0x18, 0xFF, C}, {0x18, 0xFF, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x18, 0x00, C}, {0x18, 0xFF, C}},
    /* CK_CLIP_HW_CNTR */ {{0x19, 0x82, C}, {0x19, 0x82, C}, {0xFF, 0xFF, N}, {0xFF, 0xFF, N}, {0x19, 0x82, C}, {0x19, 0x82, C}},
    /* NumberOfUnprotectedPages */ {{0x20, 0xFF, A}, {0x20, 0xFF, CD}, {0x20, 0xFF, CD}, {0x20, 0xFF, A}, {0x20, 0xFF, C}, {0x20, 0xFF, A}},
    /* FDCR */ {{0x21, 0xFF, D}, {0x21, 0xFF, D}, None, None, None, None},
    /* ReadDisableInfopage */ {{0x22, 0xFF, D}, {0x22, 0xFF, D}, {0x22, 0xFF, CD}, {0x22, 0xFF, D}, {0x22, 0xFF, D}, {0x22, 0xFF, D}},
    /* ReadDisableMainblock */ {{0x23, 0xFF, O}, {0x23, 0xFF, O}, {0x23, 0xFF, O}, {0x23, 0xFF, O}, {0x23, 0x00, D}, {0x23, 0xFF, O}},
    /* EnableHWDebug */ {{0x24, 0xFF, O}, {0x24, 0xFF, CD}, {0x24, 0xFF, CD}, {0x24, 0xFF, O}, {0x24, 0xFF, D}, {0x24, 0xFF, O}},
    /* EnableECC */ {{0x25, 0xFF, D}, {0x25, 0xFF, D}, {0x25, 0xFF, CD}, {0x25, 0xFF, D}, {0x25, 0xFF, D}, {0x25, 0xFF, D}},
    /* DAEN */ {None, None, {0x21, 0xFF, CD}, {0x21, 0xFF, O}, {0x21, 0xFF, C}, {0x21, 0xFF, D}},
    /* InfopageFinished */ {{0x26, 0xFF, D}, {0x26, 0xFF, D}, {0x26, 0xFF, D}, {0x26, 0xFF, D}, {0x26, 0xFF, D}, {0x26, 0xFF, D}},
};

inline int packageDefault(const QString &chip, int moduleId)
{
    if (chip == QLatin1String("QenL3")) {
        if (moduleId == 18 || moduleId == 25 || moduleId == 70 || moduleId == 78)
            return 0x26;
        if (moduleId == 29 || moduleId == 34 || moduleId == 85 || moduleId == 94)
            return 0x21;
    } else {
        if (moduleId == 38)
            return 0x26;
        if (moduleId == 47)
            return 0x21;
    }
    return 0x23;
}

// Sets up `page` as the chip module `chip` with `moduleId` does. Any other
// chip name leaves the page without a table.
inline void loadChip(Infopage &page, const QString &chip, int moduleId = 0)
{
    if (chip == QLatin1String("QenS1")) {
        page.initiate(QenM5Ctrl::Packagetype, 0x00, 0x72, CD);
        if (moduleId == 4 || moduleId == 206)
            page.initiate(QenM5Ctrl::FrequencyTrimming16MHz, 0x01, 0x22, CD);
        else if (moduleId == 5 || moduleId == 199)
            page.initiate(QenM5Ctrl::FrequencyTrimming16MHz, 0x01, 0xA2, CD);
        page.initiate(QenM5Ctrl::VoltageTrimming, 0x02, 0x08, CD);
        page.initiate(QenM5Ctrl::ReadDisableMainblock, 0x03, 0xFF, CD);
        page.initiate(QenM5Ctrl::Identifier, 0x04, 0x00, CD);
        page.initiate(QenM5Ctrl::InfopageFinished, 0x08, 0xFF, C);
        page.setIdentifierSize(4);
        // The module uses random bytes; fixed ones keep the tests repeatable.
        for (int i = 0; i < 4; ++i)
            page.setValue(QenM5Ctrl::Identifier, uchar(0xA0 + i), uchar(i));
        return;
    }
    int column = -1;
    for (int i = 0; i < 6; ++i) {
        if (chip == QLatin1String(FirstTableChips[i]))
            column = i;
    }
    if (column < 0)
        return;
    for (int row = 0; row < 19; ++row) {
        const Cell &cell = FirstTable[row][column];
        if (cell.address < 0)
            continue;
        const int def = cell.defaultValue == Pkg ? packageDefault(chip, moduleId) : cell.defaultValue;
        page.initiate(V(row), uchar(cell.address), uchar(def), cell.modifiable);
    }
    const uchar identifierSize = (chip == QLatin1String("QenU3OTP") || chip == QLatin1String("QenU3p")) ? 5 : 16;
    page.setIdentifierSize(identifierSize);
    for (int i = 0; i < identifierSize; ++i)
        page.setValue(QenM5Ctrl::Identifier, uchar(i), uchar(i));
}

} // namespace InfopageTables
