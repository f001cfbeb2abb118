#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

// The QenS1 chip in its QFN24, QFN28 and QFN32 packages, in the module
// socket, on the extension board or on the ISP connector. Its information
// page is 8 bytes with a 4-byte identifier and is left alone by programming;
// the chip needs no erase before it is written.
class QENM5CTRL_EXPORT QenS1 : public QenModule
{
    Q_OBJECT

public:
    QenS1(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    // Whether `id` is a QenS1 on the connector `target`.
    static bool hasModuleId(uchar id, QenM5Ctrl::FlashTarget target);

    QString moduleName() override;
    void eraseChip(bool alsoInfopage) const override;
};
