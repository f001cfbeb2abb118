#pragma once

#include "infopage.h"

// Information page layouts that more than one chip class shares.
namespace InfopageLayouts {

// The 38-byte page of the QenL3 generation (QenL3 on modules and on the
// extension board, QenB2): every value but the byte at 0x21, whose meaning
// differs between the chips.
void initiateQenL3(Infopage &page, uchar packageType);

// The page of the QenU3+ (on modules and on the extension board): a 5-byte
// identifier at 0x0B, no trimming or pad values, and the protection bytes
// from 0x20 on, as the module connectors let the user choose them.
void initiateQenU3(Infopage &page);

} // namespace InfopageLayouts
