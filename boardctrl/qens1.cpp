/*
 * Describes the QenS1 chip in three packages. The constructor folds the connector-specific ids
 * into one id per package. That id then picks the frequency-trimming byte of the information page
 * layout, and moduleName uses it to pick the package name. hasModuleId tells which raw ids belong
 * to QenS1 on each connector, and erasing does nothing.
 */
#include "qens1.h"

#include <QDateTime>
#include <QRandomGenerator>

QenS1::QenS1(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    // One id per package, whichever connector reported it.
    switch (moduleId) {
    // For example, id 70 from the extension board becomes 5 and is named QFN28, the same as 199
    // from the module socket. Ids not listed, such as 4 from ISP, are kept unchanged.
    case 199: case 200:
        this->moduleId = 199;
        break;
    case 205: case 206: case 207:
        this->moduleId = 206;
        break;
    case 69: case 70: case 71:
        this->moduleId = 5;
        break;
    case 77: case 78: case 79:
        this->moduleId = 4;
        break;
    case 93: case 94: case 95:
        this->moduleId = 6;
        break;
    default:
        break;
    }
    identifierSize = 4;
    memoryParts = ProgrammableMemoryParts(PartMainBlock | PartNoInfopage);

    using C = QenM5Ctrl;
    infopage.initiate(C::Packagetype, 0x00, 0x72, C::InfopageOnlyChipDisplay);
    // Package 6 (QFN32) falls through both branches and gets no frequency-trimming entry.
    if (this->moduleId == 4 || this->moduleId == 206)
        infopage.initiate(C::FrequencyTrimming16MHz, 0x01, 0x22, C::InfopageOnlyChipDisplay);
    else if (this->moduleId == 5 || this->moduleId == 199)
        infopage.initiate(C::FrequencyTrimming16MHz, 0x01, 0xA2, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::VoltageTrimming, 0x02, 0x08, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::ReadDisableMainblock, 0x03, 0xFF, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::Identifier, 0x04, 0x00, C::InfopageOnlyChipDisplay);
    infopage.initiate(C::InfopageFinished, 0x08, 0xFF, C::InfopageOnlyChip);
    infopage.setIdentifierSize(uchar(identifierSize));
    // Until the chip is read, every object shows an identifier of its own.
    QRandomGenerator random{quint32(QDateTime::currentMSecsSinceEpoch())};
    for (int i = 0; i < identifierSize; ++i)
        infopage.setValue(C::Identifier, uchar(random.generate() % 255), uchar(i));

    // The information page section covers bytes 0 to 8, which takes in the finished marker at
    // offset 8.
    newReadSection(tr("Infopage"), 0x000, 0x008, C::ReadInfopage);
    newReadSection(tr("Program"), 0x0000, 0x43F4, C::ReadMainBlock);
}

// The module socket, extension board and ISP connector each have their own id set. The dongle and
// unknown connectors never match.
bool QenS1::hasModuleId(uchar id, QenM5Ctrl::FlashTarget target)
{
    switch (target) {
    case QenM5Ctrl::FlashTargetModule:
        return id == 199 || id == 200 || (id >= 205 && id <= 207);
    case QenM5Ctrl::FlashTargetExtension:
        return (id >= 69 && id <= 71) || (id >= 77 && id <= 79) || (id >= 93 && id <= 95);
    case QenM5Ctrl::FlashTargetISP:
        return id == 4 || id == 5;
    default:
        return false;
    }
}

QString QenS1::moduleName()
{
    switch (moduleId) {
    case 4: case 206:
        return QStringLiteral("QenS1 QFN24");
    case 5: case 199:
        return QStringLiteral("QenS1 QFN28");
    case 6:
        return QStringLiteral("QenS1 QFN32");
    default:
        return QenModule::moduleName();
    }
}

// Left empty, so no erase reaches the chip.
void QenS1::eraseChip(bool alsoInfopage) const
{
    Q_UNUSED(alsoInfopage)
}
