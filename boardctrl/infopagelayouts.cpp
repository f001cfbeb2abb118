/*
 * Fills an Infopage with the two shared layouts, one initiate() call per value with its address,
 * default and owner rule. Both end with InfopageFinished at 0x26, so the wanted page is 38 bytes.
 */
#include "infopagelayouts.h"

namespace InfopageLayouts {

using C = QenM5Ctrl;

void initiateQenL3(Infopage &page, uchar packageType)
{
    // The identifier's length comes from setIdentifierSize(), and addresses between its end and
    // 0x10 fall to InfopageFinished.
    page.initiate(C::Identifier, 0x00, 0x00, C::InfopageOnlyChipDisplay);
    // The package type is the only default the caller supplies. Like the trimming and pad values
    // it is chip-owned, so setChipvalues() takes the chip's byte.
    page.initiate(C::Packagetype, 0x10, packageType, C::InfopageOnlyChip);
    page.initiate(C::PretickCompare, 0x11, 0xBF, C::InfopageOnlyChip);
    page.initiate(C::FrequencyTrimming16MHz, 0x12, 0x50, C::InfopageOnlyChip);
    page.initiate(C::FrequencyTrimming32kHz, 0x13, 0x15, C::InfopageOnlyChip);
    page.initiate(C::VoltageTrimming, 0x14, 0x10, C::InfopageOnlyChip);
    page.initiate(C::Padmode0, 0x15, 0xFF, C::InfopageOnlyChip);
    page.initiate(C::Padmode1, 0x16, 0xFF, C::InfopageOnlyChip);
    page.initiate(C::Padmode2, 0x17, 0xFF, C::InfopageOnlyChip);
    page.initiate(C::Padmode3, 0x18, 0xFF, C::InfopageOnlyChip);
    page.initiate(C::CK_CLIP_HW_CNTR, 0x19, 0x82, C::InfopageOnlyChip);
    // From 0x20 on, only NumberOfUnprotectedPages and the two OnOff values are the user's to set;
    // 0x1A to 0x1F and 0x21 fall to InfopageFinished.
    page.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageAnyvalue);
    page.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyDefault);
    page.initiate(C::ReadDisableMainblock, 0x23, 0xFF, C::InfopageOnOff);
    page.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnOff);
    page.initiate(C::EnableECC, 0x25, 0xFF, C::InfopageOnlyDefault);
    page.initiate(C::InfopageFinished, 0x26, 0xFF, C::InfopageOnlyDefault);
}

void initiateQenU3(Infopage &page)
{
    page.initiate(C::Identifier, 0x0B, 0x00, C::InfopageOnlyChipDisplay);
    // Absent values get entries at 0xFF with InfopageNAN, so getAddress() gives 0xFF, past the
    // page end, rather than 0.
    for (C::InfopageValue absent : {C::Packagetype, C::PretickCompare, C::FrequencyTrimming16MHz,
                                    C::FrequencyTrimming32kHz, C::VoltageTrimming, C::Padmode0,
                                    C::Padmode1, C::Padmode2, C::Padmode3, C::CK_CLIP_HW_CNTR})
        page.initiate(absent, 0xFF, 0xFF, C::InfopageNAN);
    page.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageAnyvalue);
    // DAEN takes 0x21, the byte the QenL3 layout leaves out.
    page.initiate(C::DAEN, 0x21, 0xFF, C::InfopageOnOff);
    page.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyDefault);
    page.initiate(C::ReadDisableMainblock, 0x23, 0xFF, C::InfopageOnOff);
    page.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnOff);
    page.initiate(C::EnableECC, 0x25, 0xFF, C::InfopageOnlyDefault);
    page.initiate(C::InfopageFinished, 0x26, 0xFF, C::InfopageOnlyDefault);
}

} // namespace InfopageLayouts
