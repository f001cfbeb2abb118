#include "qenl3.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex tableMutex;

} // namespace

QMap<uchar, QString> QenL3::moduleNames;
QMap<uchar, uchar> QenL3::canonicalIds;

QenL3::QenL3(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    fillTables();
    this->moduleId = canonicalIds.value(moduleId, 0);
    flashSize = 0x4000;
    identifierSize = 16;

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
    infopage.initiate(C::Identifier, 0x00, 0x00, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::Packagetype, 0x10, packageType, C::InfopageOnlyChip);
    infopage.initiate(C::PretickCompare, 0x11, 0xBF, C::InfopageOnlyChip);
    infopage.initiate(C::FrequencyTrimming16MHz, 0x12, 0x50, C::InfopageOnlyChip);
    infopage.initiate(C::FrequencyTrimming32kHz, 0x13, 0x15, C::InfopageOnlyChip);
    infopage.initiate(C::VoltageTrimming, 0x14, 0x10, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode0, 0x15, 0xFF, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode1, 0x16, 0xFF, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode2, 0x17, 0xFF, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode3, 0x18, 0xFF, C::InfopageOnlyChip);
    infopage.initiate(C::CK_CLIP_HW_CNTR, 0x19, 0x82, C::InfopageOnlyChip);
    infopage.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageAnyvalue);
    infopage.initiate(C::FDCR, 0x21, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::ReadDisableMainblock, 0x23, 0xFF, C::InfopageOnOff);
    infopage.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnOff);
    infopage.initiate(C::EnableECC, 0x25, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::InfopageFinished, 0x26, 0xFF, C::InfopageOnlyDefault);
    infopage.setIdentifierSize(uchar(identifierSize));
    // Placeholders until the chip's own identifier is read.
    for (int i = 0; i < identifierSize; ++i)
        infopage.setValue(C::Identifier, uchar(i), uchar(i));

    newReadSection(tr("Infopage"), 0x000, 0x100, C::ReadInfopage);
    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Program"), 0x0000, 0x4000, C::ReadMainBlock);
    newReadSection(tr("NV Data"), 0x4400, 0x4800, C::ReadOnlyWhenReadNVDataFlagIsSet);
}

void QenL3::fillTables()
{
    // Modules are made on the manager thread, capability questions come
    // from any thread: the tables are filled once, under a lock.
    QMutexLocker locker(&tableMutex);
    if (!moduleNames.isEmpty())
        return;
    struct Group
    {
        const char *name;
        QList<uchar> ids;
        uchar canonical;
    };
    const Group groups[] = {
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
    };
    for (const Group &group : groups) {
        for (uchar id : group.ids) {
            canonicalIds.insert(id, group.canonical);
            moduleNames.insert(id, tr(group.name));
        }
    }
}

bool QenL3::hasModuleId(uchar id)
{
    fillTables();
    return moduleNames.contains(id);
}

QString QenL3::rftestName()
{
    switch (moduleId) {
    case 55: case 63: case 70: case 78: case 85: case 94:
        return QStringLiteral("qenl3b_rf_test.hex");
    default:
        return QStringLiteral("qenl3_rf_test.hex");
    }
}

QString QenL3::moduleName()
{
    return moduleNames.value(moduleId);
}

int QenL3::getNVBaseAddress()
{
    return 0x4400;
}

int QenL3::getNVSize()
{
    return 1024;
}
