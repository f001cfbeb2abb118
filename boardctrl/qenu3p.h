#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

class ModuleIdTable;

// The QenU3+ USB radio chip on PCB-antenna and SMA modules, also as the chip
// of a USB dongle: 32 KiB of flash, a 5-byte identifier and a 16 KiB
// variant on the ISP connector.
class QENM5CTRL_EXPORT QenU3p : public QenModule
{
    Q_OBJECT

public:
    QenU3p(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
           QObject *parent = nullptr);

    // Whether `id` is one of the module ids of a QenU3+ module.
    static bool hasModuleId(uchar id);
    // Whether `id` is a QenU3+ on the USB dongle connector.
    static bool hasDongleId(uchar id);

    // The SMA module carries an external antenna connector.
    bool hasExternalModule() override;
    QString rftestName() override;
    QString moduleName() override;
    bool has16kBAlternativeMemeoryOption() const override;
    // The chip is the 16 KiB variant: a read-out shows its upper half erased.
    void set16kBMemory(bool on) override;
    int deviceSpecificPostReadProcessing() override;
    // With alsoInfopage the information page is erased too.
    void eraseChip(bool alsoInfopage) const override;

private:
    static const ModuleIdTable &idTable();
};
