#include "qenextensionotpmodule.h"

#include "motherboard.h"

const int QenExtensionOTPModule::OTPSupplySpare = 2;

QenExtensionOTPModule::QenExtensionOTPModule(MotherBoard *board, QenM5Ctrl::FlashTarget target,
                                             uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
}

bool QenExtensionOTPModule::hasOTPCapabilities()
{
    return true;
}

bool QenExtensionOTPModule::canProgram()
{
    return false;
}

bool QenExtensionOTPModule::hasPowerCycleNeed()
{
    return true;
}

void QenExtensionOTPModule::eraseChip(bool alsoInfopage) const
{
    // Flash and RAM targets still get the base erase.
    if (targetMemoryType == MemoryTypeOTP)
        return;
    QenModule::eraseChip(alsoInfopage);
}

int QenExtensionOTPModule::sanityCheck()
{
    // The board's own operations refuse to run without a board.
    if (board && board->getModuleID() != 0)
        return QenM5Ctrl::TooManyModules;
    return QenM5Ctrl::OperationOK;
}

void QenExtensionOTPModule::setUpAccess(SetUpOperation operation, int target)
{
    if (operation == SetUpProgram) {
        // The line is driven low before the spares are enabled, so it starts low whatever an
        // earlier access left behind.
        board->setSpare(false, OTPSupplySpare);
        board->spareEnable(true);
        if (targetMemoryType == MemoryTypeOTP)
            board->setSpare(true, OTPSupplySpare);
    }
    // The supply is switched before the base set-up calls flashInit().
    QenModule::setUpAccess(operation, target);
}

void QenExtensionOTPModule::tearDownAccess(SetUpOperation operation)
{
    // The programming supply goes off also when the access stays open for
    // a verify.
    if (operation == SetUpProgram) {
        // Low first, then disabled: the reverse of the set-up order.
        board->setSpare(false, OTPSupplySpare);
        board->spareEnable(false);
    }
    QenModule::tearDownAccess(operation);
}
