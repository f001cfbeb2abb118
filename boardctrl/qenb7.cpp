/*
 * Describes the QenB7 chip module and reads and writes its special settings in the information
 * page. readSpecialSettings() enters flash mode on a target, waits for the flash to be ready,
 * turns on information-page access, reads the three setting bytes and stores them.
 * programInfopage() first programs the page through QenModule and then writes the stored settings
 * back as one flash record. Every path of readSpecialSettings() that reaches the board ends with
 * flashExit().
 */
#include "qenb7.h"

#include "moduleidtable.h"
#include "motherboard.h"

namespace {

// Accuracy (high and low byte) and clock source, in the information page.
const ushort SpecialSettingsAddress = 0x0106;
const uchar SpecialSettingsLength = 3;
// Status reads spent waiting for a busy flash before the settings are read.
const int StatusReads = 20;

} // namespace

QenB7::QenB7(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    // Any id of a table entry becomes that entry's canonical one: 145 or 147 gives 146.
    this->moduleId = idTable().canonicalId(moduleId);
    // The top address 0xFFFF is the last one the 16-bit record address reaches.
    flashSize = 0xFFFF;
    identifierSize = 16;

    using C = QenM5Ctrl;
    infopage.initiate(C::Identifier, 0x00, 0x00, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::Packagetype, 0x10, 0x66, C::InfopageOnlyChip);
    infopage.initiate(C::PretickCompare, 0x11, 0xBF, C::InfopageOnlyChip);
    infopage.initiate(C::FrequencyTrimming16MHz, 0x12, 0x50, C::InfopageOnlyChip);
    infopage.initiate(C::FrequencyTrimming32kHz, 0x13, 0x15, C::InfopageOnlyChip);
    infopage.initiate(C::VoltageTrimming, 0x14, 0x10, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode0, 0x15, 0x00, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode1, 0x16, 0x00, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode2, 0x17, 0x00, C::InfopageOnlyChip);
    infopage.initiate(C::Padmode3, 0x18, 0x00, C::InfopageOnlyChip);
    infopage.initiate(C::CK_CLIP_HW_CNTR, 0x19, 0x82, C::InfopageOnlyChip);
    infopage.initiate(C::NumberOfUnprotectedPages, 0x20, 0xFF, C::InfopageOnlyChip);
    infopage.initiate(C::ReadDisableInfopage, 0x22, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::ReadDisableMainblock, 0x23, 0x00, C::InfopageOnlyDefault);
    infopage.initiate(C::EnableHWDebug, 0x24, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::EnableECC, 0x25, 0xFF, C::InfopageOnlyDefault);
    infopage.initiate(C::DAEN, 0x21, 0xFF, C::InfopageOnlyChip);
    infopage.initiate(C::InfopageFinished, 0x26, 0xFF, C::InfopageOnlyDefault);
    setPlaceholderIdentifier();

    // The whole 0x000 to 0x200 page adds the ReadOnlyInDebug condition to the infopage condition
    // of the user-data section.
    newReadSection(tr("Complete infopage"), 0x000, 0x200,
                   QFlags<C::ReadCondition>(C::ReadInfopage) | C::ReadOnlyInDebug);
    newReadSection(tr("User Data"), 0x100, 0x200, C::ReadInfopage);
    newReadSection(tr("Program"), 0x0000, 0x10000, C::ReadMainBlock);
}

const ModuleIdTable &QenB7::idTable()
{
    // Built once on first use and then shared by every QenB7.
    static const ModuleIdTable table(staticMetaObject.className(), {
        {QT_TR_NOOP("QenB"), {1}, 1},
        {QT_TR_NOOP("QenB - PCB"), {145, 146, 147}, 146},
        {QT_TR_NOOP("QenB - SMA"), {153, 154, 155}, 154},
        {QT_TR_NOOP("QenM6 - QenB Socket Module"), {135, 136, 137}, 136},
    });
    return table;
}

bool QenB7::hasModuleId(uchar id)
{
    return idTable().contains(id);
}

QString QenB7::rftestName()
{
    return QString();
}

QString QenB7::moduleName()
{
    return idTable().name(moduleId);
}

bool QenB7::isVireo()
{
    return true;
}

bool QenB7::isVireoController()
{
    return true;
}

int QenB7::readSpecialSettings(int target)
{
    // Without a board nothing is sent and the board error is returned.
    if (!board)
        return QenM5Ctrl::CouldNotContactBoard;
    board->flashInit(target);

    int status = 0;
    bool ready = false;
    // At most StatusReads status reads; the loop stops at the first one with RDYN clear.
    for (int read = 1; read <= StatusReads; ++read) {
        const QVariant answer = board->flashReadStatus();
        // A status that does not come counts as ready.
        status = answer.isValid() ? answer.toInt() : 0;
        if (!(status & RDYN)) {
            ready = read < StatusReads;
            break;
        }
    }
    // INFEN is set on top of the last status read, then read back to check that it took effect.
    board->flashWriteStatus(char(status | INFEN));
    const QVariant check = board->flashReadStatus();
    // Each failure here still leaves flash mode before returning.
    if (!ready || !check.isValid() || !(check.toInt() & INFEN)) {
        board->flashExit();
        return QenM5Ctrl::CouldNotContactBoard;
    }

    int received = 0;
    const QByteArray data = board->flashReadRecord(SpecialSettingsAddress, SpecialSettingsLength, &received);
    if (received < SpecialSettingsLength) {
        // Settings that did not arrive are not made up: the old ones stay.
        board->flashExit();
        return QenM5Ctrl::CouldNotContactBoard;
    }
    // Bit i is set when byte i reads 0xFF: bytes FF, 12, FF give 5.
    int erased = 0;
    for (int i = 0; i < SpecialSettingsLength; ++i) {
        if (uchar(data.at(i)) == 0xFF)
            erased |= 1 << i;
    }
    // Accuracy is stored high byte first: 0x12, 0x34 gives 0x1234.
    setAccuracy(ushort(uchar(data.at(0)) << 8 | uchar(data.at(1))));
    setClockSource(uchar(data.at(2)));
    board->flashExit();
    return erased;
}

bool QenB7::programInfopage()
{
    // A page that did not verify fails the programming; the settings are
    // written all the same, as they live outside the compared bytes.
    const bool written = QenModule::programInfopage();
    // Built in flashWriteRecord's layout: count 3, address high 0x01, address low 0x06, then
    // accuracy high and low byte and the clock source.
    QByteArray record;
    record.append(char(SpecialSettingsLength));
    record.append(char(SpecialSettingsAddress >> 8));
    record.append(char(SpecialSettingsAddress & 0xFF));
    record.append(char(accuracy >> 8));
    record.append(char(accuracy & 0xFF));
    record.append(char(clockSource));
    // The result of this write does not enter the return value.
    board->flashWriteRecord(record);
    return written;
}
