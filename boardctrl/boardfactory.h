#pragma once

#include "connectable.h"
#include "qenm5ctrl_global.h"

#include <QFlags>
#include <QObject>

class Connection;

// Picks the board class for a transport by the device's USB ids.
class QENM5CTRL_EXPORT BoardFactory : public QObject
{
    Q_OBJECT

public:
    // Tries the board kinds in their fixed order; the first kind whose ids
    // match and whose bit is in the creatable mask yields a new board that
    // owns `connection`. Null when no kind fits (the caller keeps the
    // transport then).
    static Connectable *newConnectable(Connection *connection);

    // Replaces the mask of creatable board kinds.
    static void setCreatableBoards(QFlags<Connectable::TypeConnected> types);

    // The mask of creatable kinds (TypeConnected bits), 0xFFFF at start.
    static int boardTypes;

private:
    BoardFactory() = delete;
};
