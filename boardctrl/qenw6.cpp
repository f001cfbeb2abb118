/*
 * Recognises QenW6 ids 175 to 177 and reports the module as not programmable.
 */
#include "qenw6.h"

QenW6::QenW6(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
}

bool QenW6::hasModuleId(uchar id)
{
    return id >= 175 && id <= 177;
}

bool QenW6::canProgram()
{
    return false;
}
