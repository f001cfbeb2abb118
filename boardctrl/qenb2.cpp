/*
 * Describes the QenB2 chip module. The constructor maps the given module id to its canonical one,
 * sets the flash, non-volatile and identifier sizes, fills the information page from the QenL3
 * layout and adds three read sections. One id table is built on first use and shared by
 * hasModuleId() and moduleName().
 */
#include "qenb2.h"

#include "moduleidtable.h"
#include "infopagelayouts.h"

QenB2::QenB2(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    // Any of 124, 125, 126 and 246 becomes 125.
    this->moduleId = idTable().canonicalId(moduleId);
    flashSize = 0x4000;
    nvBaseAddress = 0x4400;
    nvSize = 1024;
    identifierSize = 16;

    using C = QenM5Ctrl;
    InfopageLayouts::initiateQenL3(infopage, 0x26);
    infopage.initiate(C::DAEN, 0x21, 0xFF, C::InfopageOnlyDefault);
    setPlaceholderIdentifier();

    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Program"), 0x0000, 0x4000, C::ReadMainBlock);
    // 1024 bytes from 0x4400, the same span as nvSize.
    newReadSection(tr("NV Data"), 0x4400, 0x4800, C::ReadOnlyWhenReadNVDataFlagIsSet);
}

const ModuleIdTable &QenB2::idTable()
{
    static const ModuleIdTable table(staticMetaObject.className(), {
        {QT_TR_NOOP("QenB2"), {124, 125, 126, 246}, 125},
    });
    return table;
}

bool QenB2::hasModuleId(uchar id)
{
    return idTable().contains(id);
}

QString QenB2::rftestName()
{
    return QString();
}

QString QenB2::moduleName()
{
    return idTable().name(moduleId);
}

bool QenB2::isVireo()
{
    return true;
}

bool QenB2::isVireoAccessory()
{
    return true;
}
