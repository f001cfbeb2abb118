#include "qenmodulefactory.h"

#include "qenl3.h"
#include "qenmodule.h"

QenModule *QenModuleFactory::QenModuleInstance =
    new QenModule(nullptr, QenM5Ctrl::FlashTargetUnknown, 0, nullptr);

QenModule *QenModuleFactory::newModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar id)
{
    switch (target) {
    case QenM5Ctrl::FlashTargetModule:
    case QenM5Ctrl::FlashTargetISP:
        if (QenL3::hasModuleId(id))
            return new QenL3(board, target, id);
        break;
    default:
        break;
    }
    return QenModuleInstance;
}
