/*
 * Sets up QenL3 OTP or flash parts on the extension board, with the same memory layout as QenL3
 * and ids from a three-row table. It marks the unprotected-page count and hardware debug enable as
 * shown rather than chosen, and allows programming where its base class refuses. Ids 33 to 35 also
 * appear in QenL3's table.
 */
#include "qenl3otp.h"

#include "moduleidtable.h"
#include "infopagelayouts.h"

QenL3OTP::QenL3OTP(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenExtensionOTPModule(board, target, moduleId, parent)
{
    // Id 34 becomes 33 and id 39 becomes 38.
    this->moduleId = idTable().canonicalId(moduleId);
    flashSize = 0x4000;
    nvBaseAddress = 0x4400;
    nvSize = 1024;
    identifierSize = 16;

    // 0x23 for 33 (QFN48), 0x26 for 38 (QFN32), 0x21 for 47 (QFN24): the same bytes QenL3 uses for
    // its 48, 32 and 24-pin packages.
    uchar packageType = 0x23;
    if (this->moduleId == 38)
        packageType = 0x26;
    else if (this->moduleId == 47)
        packageType = 0x21;

    using C = QenM5Ctrl;
    InfopageLayouts::initiateQenL3(infopage, packageType);
    infopage.initiate(C::FDCR, 0x21, 0xFF, C::InfopageOnlyDefault);
    // On the extension board the unprotected pages and the debug enable are
    // shown, not chosen.
    infopage.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnlyChipDisplay);
    // Runs after identifierSize is set, so sixteen placeholder bytes are written.
    setPlaceholderIdentifier();

    newReadSection(tr("Infopage"), 0x000, 0x100, C::ReadInfopage);
    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Program"), 0x0000, 0x4000, C::ReadMainBlock);
    newReadSection(tr("NV Data"), 0x4400, 0x4800, C::ReadOnlyWhenReadNVDataFlagIsSet);
}

const ModuleIdTable &QenL3OTP::idTable()
{
    // The QFN48 part is known by its first id, the others by their middle one.
    static const ModuleIdTable table(staticMetaObject.className(), {
        {QT_TR_NOOP("QenL3 QFN48 OTP/Flash"), {33, 34, 35}, 33},
        {QT_TR_NOOP("QenL3 QFN32 OTP/Flash"), {37, 38, 39}, 38},
        {QT_TR_NOOP("QenL3 QFN24 OTP/Flash"), {46, 47, 48}, 47},
    });
    return table;
}

bool QenL3OTP::hasModuleId(uchar id)
{
    return idTable().contains(id);
}

bool QenL3OTP::canProgram()
{
    // Overrides QenExtensionOTPModule's false; the spare-line switching still comes from that base
    // class.
    return true;
}

QString QenL3OTP::moduleName()
{
    return idTable().name(moduleId);
}
