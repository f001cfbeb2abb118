/*
 * Describes the QenU3+ as an OTP or flash part on the extension board. The constructor stores the
 * table's canonical id and sets 32 KiB of flash with 1 KiB of non-volatile data at 0x7C00. It then
 * loads the shared QenU3 information page layout, sets five entries again, and adds read sections
 * that split the main block at the non-volatile area. set16kBMemory only stores the flag, and
 * eraseMirroredUpperHalf runs after every read.
 */
#include "qenu3otp.h"

#include "infopagelayouts.h"
#include "moduleidtable.h"

QenU3OTP::QenU3OTP(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenExtensionOTPModule(board, target, moduleId, parent)
{
    this->moduleId = idTable().canonicalId(moduleId);
    flashSize = 0x8000;
    nvBaseAddress = 0x7C00;
    nvSize = 1024;
    programmingVtgMin = 3.0;
    identifierSize = 5;

    using C = QenM5Ctrl;
    InfopageLayouts::initiateQenU3(infopage);
    // On the extension board only the main block's read protection is chosen.
    infopage.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::DAEN, 0x21, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::EnableECC, 0x25, 0xFF, C::InfopageOnlyChipDisplay);
    setPlaceholderIdentifier();

    newReadSection(tr("Infopage"), 0x000, 0x100, C::ReadInfopage);
    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    // Infopage 2 carries the extra ReadOnlyInDebug condition on top of the information page read.
    newReadSection(tr("Infopage 2"), 0x200, 0x400,
                   QFlags<C::ReadCondition>(C::ReadInfopage) | C::ReadOnlyInDebug);
    // Program stops at 0x7C00, where the non-volatile area begins. Together with the next section
    // it covers all 0x8000 bytes.
    newReadSection(tr("Program"), 0x0000, 0x7C00, C::ReadMainBlock);
    newReadSection(tr("Main Block User data"), 0x7C00, 0x8000, C::ReadMainBlock);
}

const ModuleIdTable &QenU3OTP::idTable()
{
    // Built on first use and kept for the rest of the run. It holds the same ids 40 to 42 as the
    // QenU3+ SMA group, but the factory asks this class only on the extension connector.
    static const ModuleIdTable table(staticMetaObject.className(), {
        {QT_TR_NOOP("QenU3+ QFN32 OTP/Flash"), {40, 41, 42}, 41},
    });
    return table;
}

bool QenU3OTP::hasModuleId(uchar id)
{
    return idTable().contains(id);
}

// Reports programmable whatever id or connector the object was made for.
bool QenU3OTP::canProgram()
{
    return true;
}

QString QenU3OTP::moduleName()
{
    return idTable().name(moduleId);
}

bool QenU3OTP::has16kBAlternativeMemeoryOption() const
{
    return true;
}

void QenU3OTP::set16kBMemory(bool on)
{
    use16kBMemory = on;
}

int QenU3OTP::deviceSpecificPostReadProcessing()
{
    eraseMirroredUpperHalf();
    return 0;
}

void QenU3OTP::eraseChip(bool alsoInfopage) const
{
    eraseChipAndInfopage(alsoInfopage);
}
