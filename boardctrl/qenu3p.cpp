/*
 * Describes the QenU3+ chip on PCB and SMA modules and on the USB dongle. Ids are grouped in a
 * static table, and the constructor stores the group's canonical id. That id decides the name and
 * whether an external antenna is reported, and through hasDongleId whether a dongle id is
 * accepted. The 16 KiB option is offered only on ISP.
 */
#include "qenu3p.h"

#include "infopagelayouts.h"
#include "moduleidtable.h"

namespace {

// The SMA module; a USB dongle reports the ids of its group.
const uchar SmaModuleId = 41;

} // namespace

QenU3p::QenU3p(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    // For example, raw id 42 is stored as 41 and then named QenU3+ - SMA.
    this->moduleId = idTable().canonicalId(moduleId);
    flashSize = 0x8000;
    programmingVtgMin = 3.0;
    identifierSize = 5;

    using C = QenM5Ctrl;
    InfopageLayouts::initiateQenU3(infopage);
    setPlaceholderIdentifier();

    newReadSection(tr("Infopage"), 0x000, 0x100, C::ReadInfopage);
    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Infopage 2"), 0x200, 0x400,
                   QFlags<C::ReadCondition>(C::ReadInfopage) | C::ReadOnlyInDebug);
    newReadSection(tr("Program"), 0x0000, 0x8000, C::ReadMainBlock);
}

const ModuleIdTable &QenU3p::idTable()
{
    static const ModuleIdTable table(staticMetaObject.className(), {
        {QT_TR_NOOP("QenU3+ - PCB"), {36, 37, 38}, 37},
        {QT_TR_NOOP("QenU3+ - SMA"), {40, 41, 42}, SmaModuleId},
    });
    return table;
}

bool QenU3p::hasModuleId(uchar id)
{
    return idTable().contains(id);
}

bool QenU3p::hasDongleId(uchar id)
{
    // PCB ids 36 to 38 map to 37, so they are refused on the dongle connector.
    return idTable().canonicalId(id) == SmaModuleId;
}

bool QenU3p::hasExternalModule()
{
    return moduleId == SmaModuleId;
}

QString QenU3p::rftestName()
{
    return QStringLiteral("qenu3p_rf_test.hex");
}

QString QenU3p::moduleName()
{
    return idTable().name(moduleId);
}

bool QenU3p::has16kBAlternativeMemeoryOption() const
{
    // Module and dongle targets report false, so only the ISP connector offers the 16 KiB variant.
    return target == QenM5Ctrl::FlashTargetISP;
}

void QenU3p::set16kBMemory(bool on)
{
    use16kBMemory = on;
}

int QenU3p::deviceSpecificPostReadProcessing()
{
    eraseMirroredUpperHalf();
    return 0;
}

void QenU3p::eraseChip(bool alsoInfopage) const
{
    eraseChipAndInfopage(alsoInfopage);
}
