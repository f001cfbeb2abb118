#pragma once

#include "qenextensionotpmodule.h"
#include "qenm5ctrl_global.h"

class ModuleIdTable;

// The QenU3+ chip as an OTP or flash part on the extension board (QFN32):
// 32 KiB of memory whose top 1 KiB holds non-volatile data, a 5-byte
// identifier, and a 16 KiB variant.
class QENM5CTRL_EXPORT QenU3OTP : public QenExtensionOTPModule
{
    Q_OBJECT

public:
    QenU3OTP(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
             QObject *parent = nullptr);

    // Whether `id` is one of the module ids of a QenU3+ OTP part.
    static bool hasModuleId(uchar id);

    bool canProgram() override;
    QString moduleName() override;
    bool has16kBAlternativeMemeoryOption() const override;
    // The chip is the 16 KiB variant: a read-out shows its upper half erased.
    void set16kBMemory(bool on) override;
    int deviceSpecificPostReadProcessing() override;
    // Erases in every memory type; with alsoInfopage the information page too.
    void eraseChip(bool alsoInfopage) const override;

private:
    static const ModuleIdTable &idTable();
};
