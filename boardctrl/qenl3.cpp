/*
 * Sets up QenL3 modules. The constructor replaces the given id with its table's canonical id, then
 * sets 16 KiB flash, 1024 bytes of NV data at 0x4400 and a 16-byte identifier. It chooses a
 * package byte from the canonical id for the information page layout and registers four read
 * sections. A static id table names each id group, and the canonical id also selects the RF test
 * file.
 */
#include "qenl3.h"

#include "moduleidtable.h"
#include "infopagelayouts.h"

QenL3::QenL3(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    // This must come first, because the package switch, rftestName() and moduleName() work on
    // canonical ids; id 24 becomes 25.
    this->moduleId = idTable().canonicalId(moduleId);
    flashSize = 0x4000;
    nvBaseAddress = 0x4400;
    nvSize = 1024;
    identifierSize = 16;

    // 0x23 stays for the 48-pin canonical ids 7, 13, 55 and 63; the 32-pin ids get 0x26 and the
    // 24-pin ids 0x21.
    uchar packageType = 0x23;
    switch (this->moduleId) {
    case 18: case 25: case 70: case 78:
        packageType = 0x26;
        break;
    case 29: case 34: case 85: case 94:
        packageType = 0x21;
        break;
    default:
        break;
    }

    using C = QenM5Ctrl;
    InfopageLayouts::initiateQenL3(infopage, packageType);
    infopage.initiate(C::FDCR, 0x21, 0xFF, C::InfopageOnlyDefault);
    // Fills the identifier with bytes 0 to 15, so identifierSize must be set before this call.
    setPlaceholderIdentifier();

    newReadSection(tr("Infopage"), 0x000, 0x100, C::ReadInfopage);
    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Program"), 0x0000, 0x4000, C::ReadMainBlock);
    // This section is skipped during a verify unless setReadNVData(true) was called.
    newReadSection(tr("NV Data"), 0x4400, 0x4800, C::ReadOnlyWhenReadNVDataFlagIsSet);
}

const ModuleIdTable &QenL3::idTable()
{
    // Built once on first call. Each row is a name, its ids and the canonical id; two rows may
    // share a name, for example the 48-pin PCB rows with canonical ids 7 and 55.
    static const ModuleIdTable table(staticMetaObject.className(), {
        {QT_TR_NOOP("QenL3 48pin 7x7mm - PCB"), {6, 7, 8}, 7},
        {QT_TR_NOOP("QenL3 48pin 7x7mm - PCB"), {54, 55, 56}, 55},
        {QT_TR_NOOP("QenL3 48pin 7x7mm - SMA"), {12, 13, 14}, 13},
        {QT_TR_NOOP("QenL3 48pin 7x7mm - SMA"), {62, 63, 64}, 63},
        {QT_TR_NOOP("QenL3 32pin 5x5mm - PCB"), {17, 18, 19}, 18},
        {QT_TR_NOOP("QenL3 32pin 5x5mm - PCB"), {69, 70, 71}, 70},
        {QT_TR_NOOP("QenL3 32pin 5x5mm - SMA"), {23, 24, 25, 26}, 25},
        {QT_TR_NOOP("QenL3 32pin 5x5mm - SMA"), {77, 78, 79}, 78},
        {QT_TR_NOOP("QenL3 24pin 4x4mm - PCB"), {28, 29, 30}, 29},
        {QT_TR_NOOP("QenL3 24pin 4x4mm - PCB"), {84, 85, 86}, 85},
        {QT_TR_NOOP("QenL3 24pin 4x4mm - SMA"), {33, 34, 35}, 34},
        {QT_TR_NOOP("QenL3 24pin 4x4mm - SMA"), {93, 94, 95}, 94},
    });
    return table;
}

bool QenL3::hasModuleId(uchar id)
{
    return idTable().contains(id);
}

QString QenL3::rftestName()
{
    switch (moduleId) {
    // These are the canonical ids of the second row of each variant; all other ids get the plain
    // test file.
    case 55: case 63: case 70: case 78: case 85: case 94:
        return QStringLiteral("qenl3b_rf_test.hex");
    default:
        return QStringLiteral("qenl3_rf_test.hex");
    }
}

QString QenL3::moduleName()
{
    return idTable().name(moduleId);
}
