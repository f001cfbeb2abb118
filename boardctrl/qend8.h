#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

// The Marlin (QenD8) OTP chip. Its memory lies in three address windows that
// the module shows as one compact image (MarlinHexModel) while the chip is
// being accessed.
class QENM5CTRL_EXPORT QenD8 : public QenModule
{
    Q_OBJECT

public:
    QenD8(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    static bool hasModuleId(uchar id);

    QString moduleName() override;
    // The chip's windows as image addresses (the rows of its read sections
    // seen through the window filter).
    QList<QPair<quint64, quint64>> memoryRanges() override;
    // Put the window filter in front of the image for every access, and
    // take it away again at its end.
    void setUpAccess(SetUpOperation operation, int target) override;
    void tearDownAccess(SetUpOperation operation) override;
};
