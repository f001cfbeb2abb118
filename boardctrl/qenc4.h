#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

// A QenC4 (or QenX4/X5) module. The chip is programmed through a J-Link
// probe, not through the motherboard, so this module cannot program.
class QENM5CTRL_EXPORT QenC4 : public QenModule
{
    Q_OBJECT

public:
    QenC4(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    static bool hasModuleId(uchar id);

    bool canProgram() override;
    QString moduleName() override;
};
