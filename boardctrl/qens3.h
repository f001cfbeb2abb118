#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

// The QenS3 chip, in the module socket, on the ISP connector or on the
// extension board. Programming leaves its information page alone and sends
// no erase. It shares the meta-object of QenModule.
class QENM5CTRL_EXPORT QenS3 : public QenModule
{
public:
    QenS3(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId);

    static bool hasModuleId(uchar id, QenM5Ctrl::FlashTarget target);

    QString moduleName() override;
    void eraseChip(bool alsoInfopage) const override;
};
