/*
 * Describes the QenS3 chip. Whatever raw id matched, the constructor fixes the id at 63, so every
 * QenS3 object looks alike. It has one main-block read section up to 0x43F6 and an empty erase.
 */
#include "qens3.h"

QenS3::QenS3(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId)
    : QenModule(board, target, moduleId)
{
    this->moduleId = 63;
    memoryParts = ProgrammableMemoryParts(PartMainBlock | PartNoInfopage);
    newReadSection(tr("Program"), 0x0000, 0x43F6, QenM5Ctrl::ReadMainBlock);
}

bool QenS3::hasModuleId(uchar id, QenM5Ctrl::FlashTarget target)
{
    switch (target) {
    case QenM5Ctrl::FlashTargetModule:
    case QenM5Ctrl::FlashTargetISP:
        // The socket and ISP share ids 191 to 193. The extension board uses 62 to 64, which holds
        // the fixed id 63.
        return id >= 191 && id <= 193;
    case QenM5Ctrl::FlashTargetExtension:
        return id >= 62 && id <= 64;
    default:
        return false;
    }
}

QString QenS3::moduleName()
{
    return QStringLiteral("QenS3");
}

void QenS3::eraseChip(bool alsoInfopage) const
{
    Q_UNUSED(alsoInfopage)
}
