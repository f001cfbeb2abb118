#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

class ModuleIdTable;

// The QenB Bluetooth low energy network processor (the "Vireo controller")
// on its modules: 64 KiB of flash, a 38-byte information page, and the
// chip's sleep clock source and accuracy at information page addresses
// 0x0106 to 0x0108.
class QENM5CTRL_EXPORT QenB7 : public QenModule
{
    Q_OBJECT

public:
    QenB7(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    // Whether `id` is one of the module ids of a QenB module.
    static bool hasModuleId(uchar id);

    QString rftestName() override;
    QString moduleName() override;
    bool isVireo() override;
    bool isVireoController() override;
    // Reads clock source and accuracy from the chip, in the caller's thread.
    // Returns a mask of the three bytes still erased (7: never written),
    // or CouldNotContactBoard.
    int readSpecialSettings(int target) override;
    // Writes the page, then clock source and accuracy beside it; false when
    // the page did not verify.
    bool programInfopage() override;

private:
    static const ModuleIdTable &idTable();
};
