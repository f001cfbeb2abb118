#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

// A chip on the motherboard's extension board that may be an OTP part. It
// is programmed or read only while the module socket is empty, and the
// spare lines of the board switch its programming supply: spare line 2 is
// driven high for OTP writes.
//
// Made as is, it stands for an unknown chip on the extension board and
// cannot program; QenL3OTP and QenU3OTP build on it.
class QENM5CTRL_EXPORT QenExtensionOTPModule : public QenModule
{
    Q_OBJECT

public:
    QenExtensionOTPModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
                          QObject *parent = nullptr);

    bool hasOTPCapabilities() override;
    bool canProgram() override;
    bool hasPowerCycleNeed() override;

    // OTP memory cannot be erased: nothing is sent for it.
    void eraseChip(bool alsoInfopage) const override;
    // TooManyModules while the module socket holds a module.
    int sanityCheck() override;
    void setUpAccess(SetUpOperation operation, int target) override;
    void tearDownAccess(SetUpOperation operation) override;

protected:
    // The spare line that switches the OTP programming supply.
    static const int OTPSupplySpare;
};
