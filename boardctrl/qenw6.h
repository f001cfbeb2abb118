#pragma once

#include "qenmodule.h"
#include "qenm5ctrl_global.h"

// A QenW6 module: recognised, but the library cannot program it.
class QENM5CTRL_EXPORT QenW6 : public QenModule
{
    Q_OBJECT

public:
    QenW6(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
          QObject *parent = nullptr);

    static bool hasModuleId(uchar id);

    bool canProgram() override;
};
