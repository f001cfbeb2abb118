#pragma once

#include "qenextensionotpmodule.h"
#include "qenm5ctrl_global.h"

class ModuleIdTable;

// The QenL3 chip as an OTP or flash part on the extension board, in its
// QFN48, QFN32 and QFN24 packages: 16 KiB of program memory, 1 KiB of
// non-volatile data at 0x4400 and a 38-byte information page.
class QENM5CTRL_EXPORT QenL3OTP : public QenExtensionOTPModule
{
    Q_OBJECT

public:
    QenL3OTP(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
             QObject *parent = nullptr);

    // Whether `id` is one of the module ids of a QenL3 OTP part.
    static bool hasModuleId(uchar id);

    bool canProgram() override;
    QString moduleName() override;

private:
    static const ModuleIdTable &idTable();
};
