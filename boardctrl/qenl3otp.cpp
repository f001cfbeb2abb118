#include "qenl3otp.h"

#include <QMutex>
#include <QMutexLocker>

QMap<uchar, QString> QenL3OTP::moduleNames;
QMap<uchar, uchar> QenL3OTP::canonicalIds;

QenL3OTP::QenL3OTP(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenExtensionOTPModule(board, target, moduleId, parent)
{
    fillTables();
    this->moduleId = canonicalIds.value(moduleId, 0);
    flashSize = 0x4000;
    identifierSize = 16;

    uchar packageType = 0x23;
    if (this->moduleId == 38)
        packageType = 0x26;
    else if (this->moduleId == 47)
        packageType = 0x21;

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
    infopage.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::FDCR, 0x21, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::ReadDisableMainblock, 0x23, 0xFF, C::InfopageOnOff);
    infopage.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnlyChipDisplay);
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

void QenL3OTP::fillTables()
{
    // Modules are made on the manager thread, capability questions come
    // from any thread: the tables are filled once, under a lock.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!moduleNames.isEmpty())
        return;
    struct Group
    {
        const char *name;
        QList<uchar> ids;
        uchar canonical;
    };
    // The QFN48 part is known by its first id, the others by their middle one.
    const Group groups[] = {
        {QT_TR_NOOP("QenL3 QFN48 OTP/Flash"), {33, 34, 35}, 33},
        {QT_TR_NOOP("QenL3 QFN32 OTP/Flash"), {37, 38, 39}, 38},
        {QT_TR_NOOP("QenL3 QFN24 OTP/Flash"), {46, 47, 48}, 47},
    };
    for (const Group &group : groups) {
        for (uchar id : group.ids) {
            canonicalIds.insert(id, group.canonical);
            moduleNames.insert(id, tr(group.name));
        }
    }
}

bool QenL3OTP::hasModuleId(uchar id)
{
    fillTables();
    return moduleNames.contains(id);
}

bool QenL3OTP::canProgram()
{
    return true;
}

QString QenL3OTP::moduleName()
{
    return moduleNames.value(moduleId);
}

int QenL3OTP::getNVBaseAddress()
{
    return 0x4400;
}

int QenL3OTP::getNVSize()
{
    return 1024;
}
