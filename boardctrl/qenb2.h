#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

class ModuleIdTable;

// The QenB2 Bluetooth low energy accessory chip (a "Vireo accessory"):
// 16 KiB of flash, 1 KiB of non-volatile data at 0x4400 and a 38-byte
// information page.
class QENM5CTRL_EXPORT QenB2 : public QenModule
{
    Q_OBJECT

public:
    QenB2(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    // Whether `id` is one of the module ids of a QenB2 module.
    static bool hasModuleId(uchar id);

    QString rftestName() override;
    QString moduleName() override;
    bool isVireo() override;
    bool isVireoAccessory() override;

private:
    static const ModuleIdTable &idTable();
};
