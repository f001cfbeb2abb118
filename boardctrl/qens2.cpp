/*
 * Describes the QenS2 chip, which is reached only as id 3 on ISP. It has a 4-byte identifier and
 * one main-block read section up to 0x3FFF, reports the name QenS1, and its erase does nothing.
 */
#include "qens2.h"

QenS2::QenS2(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    identifierSize = 4;
    memoryParts = ProgrammableMemoryParts(PartMainBlock | PartNoInfopage);
    newReadSection(tr("Program"), 0x0000, 0x3FFF, QenM5Ctrl::ReadMainBlock);
}

bool QenS2::hasModuleId(uchar id, QenM5Ctrl::FlashTarget target)
{
    return target == QenM5Ctrl::FlashTargetISP && id == 3;
}

QString QenS2::moduleName()
{
    return QStringLiteral("QenS1");
}

void QenS2::eraseChip(bool alsoInfopage) const
{
    Q_UNUSED(alsoInfopage)
}
