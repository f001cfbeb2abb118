#include "qend8.h"

#include "marlinhexmodel.h"

QenD8::QenD8(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    using C = QenM5Ctrl;
    newReadSection(tr("Complete infopage"), 0x000, 0x200,
                   QFlags<C::ReadCondition>(C::ReadInfopage) | C::ReadOnlyInDebug);
    newReadSection(tr("OTP - Main"), 0x0000, 0x2000, C::ReadMainBlock);
    newReadSection(tr("OTP - Bank 2"), 0x2000, 0x6000, C::ReadMainBlock);
    newReadSection(tr("OTP - Bank 3"), 0x6000, 0x7800, C::ReadMainBlock);
}

bool QenD8::hasModuleId(uchar id)
{
    return id == 2;
}

QString QenD8::moduleName()
{
    return QStringLiteral("Marlin");
}

void QenD8::setUpAccess(SetUpOperation operation, int target)
{
    QenModule::setUpAccess(operation, target);
    addModelFilter(new MarlinHexModel());
}

void QenD8::tearDownAccess(SetUpOperation operation)
{
    QenModule::tearDownAccess(operation);
    removeModelFilter();
}
