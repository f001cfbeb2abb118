#include "qenu3otp.h"

#include "hexmodel.h"
#include "motherboard.h"

#include <QMutex>
#include <QMutexLocker>

QMap<uchar, QString> QenU3OTP::moduleNames;
QMap<uchar, uchar> QenU3OTP::canonicalIds;

QenU3OTP::QenU3OTP(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenExtensionOTPModule(board, target, moduleId, parent)
{
    fillTables();
    this->moduleId = canonicalIds.value(moduleId, 0);
    flashSize = 0x8000;
    programmingVtgMin = 3.0;
    identifierSize = 5;

    using C = QenM5Ctrl;
    infopage.initiate(C::Identifier, 0x0B, 0x00, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::Packagetype, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::PretickCompare, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::FrequencyTrimming16MHz, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::FrequencyTrimming32kHz, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::VoltageTrimming, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::Padmode0, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::Padmode1, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::Padmode2, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::Padmode3, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::CK_CLIP_HW_CNTR, 0xFF, 0xFF, C::InfopageNAN);
    infopage.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::ReadDisableMainblock, 0x23, 0xFF, C::InfopageOnOff);
    infopage.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::EnableECC, 0x25, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::DAEN, 0x21, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::InfopageFinished, 0x26, 0xFF, C::InfopageOnlyDefault);
    infopage.setIdentifierSize(uchar(identifierSize));
    // Placeholders until the chip's own identifier is read.
    for (int i = 0; i < identifierSize; ++i)
        infopage.setValue(C::Identifier, uchar(i), uchar(i));

    newReadSection(tr("Infopage"), 0x000, 0x100, C::ReadInfopage);
    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Infopage 2"), 0x200, 0x400,
                   QFlags<C::ReadCondition>(C::ReadInfopage) | C::ReadOnlyInDebug);
    newReadSection(tr("Program"), 0x0000, 0x7C00, C::ReadMainBlock);
    newReadSection(tr("Main Block User data"), 0x7C00, 0x8000, C::ReadMainBlock);
}

void QenU3OTP::fillTables()
{
    // Modules are made on the manager thread, capability questions come
    // from any thread: the tables are filled once, under a lock.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!moduleNames.isEmpty())
        return;
    for (uchar id : {40, 41, 42}) {
        canonicalIds.insert(id, 41);
        moduleNames.insert(id, tr("QenU3+ QFN32 OTP/Flash"));
    }
}

bool QenU3OTP::hasModuleId(uchar id)
{
    fillTables();
    return moduleNames.contains(id);
}

bool QenU3OTP::canProgram()
{
    return true;
}

QString QenU3OTP::moduleName()
{
    return moduleNames.value(moduleId);
}

int QenU3OTP::getNVBaseAddress()
{
    return 0x7C00;
}

int QenU3OTP::getNVSize()
{
    return 1024;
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
    // The 16 KiB variant answers its lower half again above 0x3FFF.
    if (!use16kBMemory)
        return 0;
    const uint highest = model->getHighestAddress();
    if (highest > 0x3FFF) {
        const int columns = model->columnCount();
        for (uint address = 0x4000; address <= highest; ++address) {
            for (int column = 1; column < columns; ++column)
                model->setData(model->index(int(address), column), 255, Qt::EditRole);
        }
        model->clean();
    }
    return 0;
}

void QenU3OTP::eraseChip(bool alsoInfopage) const
{
    board->flashEraseChip();
    if (alsoInfopage) {
        waitForFlashReady();
        board->flashErasePage(0);
    }
    waitForFlashReady();
}
