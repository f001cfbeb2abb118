#include "qenb2.h"

#include <QMutex>
#include <QMutexLocker>

QMap<uchar, QString> QenB2::moduleNames;
QMap<uchar, uchar> QenB2::canonicalIds;

QenB2::QenB2(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    fillTables();
    this->moduleId = canonicalIds.value(moduleId, 0);
    flashSize = 0x4000;
    identifierSize = 16;

    using C = QenM5Ctrl;
    infopage.initiate(C::Identifier, 0x00, 0x00, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::Packagetype, 0x10, 0x26, C::InfopageOnlyChip);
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
    infopage.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::ReadDisableMainblock, 0x23, 0xFF, C::InfopageOnOff);
    infopage.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnOff);
    infopage.initiate(C::EnableECC, 0x25, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::DAEN, 0x21, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::InfopageFinished, 0x26, 0xFF, C::InfopageOnlyDefault);
    infopage.setIdentifierSize(uchar(identifierSize));
    // Placeholders until the chip's own identifier is read.
    for (int i = 0; i < identifierSize; ++i)
        infopage.setValue(C::Identifier, uchar(i), uchar(i));

    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Program"), 0x0000, 0x4000, C::ReadMainBlock);
    newReadSection(tr("NV Data"), 0x4400, 0x4800, C::ReadOnlyWhenReadNVDataFlagIsSet);
}

void QenB2::fillTables()
{
    // Modules are made on the manager thread, capability questions come
    // from any thread: the tables are filled once, under a lock.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!moduleNames.isEmpty())
        return;
    for (uchar id : {124, 125, 126, 246}) {
        canonicalIds.insert(id, 125);
        moduleNames.insert(id, tr("QenB2"));
    }
}

bool QenB2::hasModuleId(uchar id)
{
    fillTables();
    return moduleNames.contains(id);
}

QString QenB2::rftestName()
{
    return QString();
}

QString QenB2::moduleName()
{
    return moduleNames.value(moduleId);
}

int QenB2::getNVBaseAddress()
{
    return 0x4400;
}

int QenB2::getNVSize()
{
    return 1024;
}

bool QenB2::isVireo()
{
    return true;
}

bool QenB2::isVireoAccessory()
{
    return true;
}
