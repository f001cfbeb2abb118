#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

class ModuleIdTable;

// The QenL3 radio chip in its 48, 32 and 24 pin packages, on PCB-antenna
// and SMA modules: 16 KiB flash, 1 KiB of non-volatile data at 0x4400 and a
// 38-byte information page.
class QENM5CTRL_EXPORT QenL3 : public QenModule
{
    Q_OBJECT

public:
    QenL3(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    // Whether `id` is one of the module ids of a QenL3 module.
    static bool hasModuleId(uchar id);

    QString rftestName() override;
    QString moduleName() override;

private:
    static const ModuleIdTable &idTable();
};
