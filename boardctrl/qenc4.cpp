/*
 * Matches module ids to QenC4 variants and names them, folds ids 183 to 185 into 184, and refuses
 * programming for every variant.
 */
#include "qenc4.h"

QenC4::QenC4(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    // Ids 183 and 185 become 184 so that moduleName() hits its QenX4/X5 case rather than the base
    // class name.
    if (moduleId >= 183 && moduleId <= 185)
        this->moduleId = 184;
}

bool QenC4::hasModuleId(uchar id)
{
    switch (id) {
    case 183: case 184: case 185:
    case 223: case 224:
    case 227: case 228:
        return true;
    default:
        return false;
    }
}

bool QenC4::canProgram()
{
    return false;
}

QString QenC4::moduleName()
{
    switch (moduleId) {
    case 184:
        return QStringLiteral("QenX4/X5");
    case 223: case 224:
        return QStringLiteral("QenC4A");
    case 227: case 228:
        return QStringLiteral("QenC4B");
    default:
        return QenModule::moduleName();
    }
}
