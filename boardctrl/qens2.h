#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

// The QenS2 chip on the ISP connector, a member of the QenS1 family (and
// named so). Programming leaves its information page alone and sends no
// erase.
class QENM5CTRL_EXPORT QenS2 : public QenModule
{
    Q_OBJECT

public:
    QenS2(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    // Only the ISP connector reaches the chip.
    static bool hasModuleId(uchar id, QenM5Ctrl::FlashTarget target);

    QString moduleName() override;
    void eraseChip(bool alsoInfopage) const override;
};
