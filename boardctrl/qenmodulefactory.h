#pragma once

#include "qenm5ctrl.h"
#include "qenm5ctrl_global.h"

#include <QObject>

class MotherBoard;
class QenModule;

// Makes the chip module for the module id that a motherboard reports on a
// connector. Never instantiated.
class QENM5CTRL_EXPORT QenModuleFactory : public QObject
{
    Q_OBJECT

public:
    // The module of the first chip class that knows the id on that
    // connector, made without parent for the caller to keep; for an id no
    // class knows, one of the shared stand-ins below (never delete them).
    static QenModule *newModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar id);

    // The shared stand-ins for unknown chips: no board, they answer
    // "UNKNOWN MODULE" and run no operation. The extension one cannot
    // program.
    static QenModule *QenModuleInstance;
    static QenModule *QenExtensionModuleInstance;

private:
    QenModuleFactory() = delete;
};
