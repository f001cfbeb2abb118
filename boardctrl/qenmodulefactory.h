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
    // class knows, the shared stand-in module (never delete it).
    static QenModule *newModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar id);

    // The shared stand-in for unknown chips: no board, answers
    // "UNKNOWN MODULE" and runs no operation.
    static QenModule *QenModuleInstance;

private:
    QenModuleFactory() = delete;
};
